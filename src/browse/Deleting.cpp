/*
 * Deletes runs, catalog items and events, then refreshes the views. Each entry point first checks
 * that the session has a database and that writes are allowed. It then deletes through the logbook
 * functions and catches Error so the failure can be shown to the user. A catalog item that runs
 * still use is not deleted; instead the NoDelete window lists those runs. After a run or a
 * calendar day is deleted, afterDeletion tells the desktop what changed, and after a run it also
 * offers Reset Totals.
 */
#include "browse/Deleting.h"

#include "logbook/Logbook.h"
#include "logbook/SaveRun.h"
#include "logbook/Values.h"
#include "ui/AppState.h"
#include "ui/DesktopApi.h"
#include "ui/Failures.h"
#include "ui/MessageBox.h"
#include "ui/Product.h"
#include "ui/ReadOnly.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kestrun {

namespace {

// A widget's palette is replaced as a whole, so this copies it, changes only the text colour and
// sets it back.
void textColour(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    w->setPalette(p);
}

// The views after a run is gone: its day on the year calendar, the lifetime
// figures, the runs list; then Reset Totals rebuilds the statistics that
// still count the run.
void afterDeletion(DesktopApi& desktop, const QDate& date, bool run,
                   const std::function<void()>& redraw = {}) {
    // The change notice is sent while the main window is hidden. The optional redraw runs only
    // after the window has been shown again.
    desktop.showMainWindow(false);
    // An event's deletion changes the events list and the calendars' lines.
    desktop.logbookChanged({.runs = run, .catalogs = !run, .daysCleared = {date}});
    desktop.showMainWindow(true);
    if (redraw) redraw();
    // Only a run's deletion offers Reset Totals, and only when that screen is available. An
    // event's deletion never does.
    if (run && desktop.hasScreen(Screen::ResetTotals)) desktop.resetTotals(std::nullopt);
}

}  // namespace

// Builds a fixed dialog. It has a warning icon beside a red heading, the item's name in bold
// italic, a blue explanation, the list of runs and a centred green OK button that accepts the
// dialog.
NoDelete::NoDelete(const InUse& inUse, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("nodelete"));
    setWindowTitle(QStringLiteral("Can't Delete"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setStyleSheet(QStringLiteral("QDialog#nodelete { background-color: #c0c0c0; }"));

    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(40, 40));
    auto* label1 =
        new QLabel(QStringLiteral("Kestrun is unable to delete the following item:"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setAlignment(Qt::AlignCenter);
    textColour(label1, QColor(255, 0, 0));
    head->addWidget(picture);
    head->addWidget(label1, 1);
    layout->addLayout(head);

    auto* item = new QLabel(inUse.itemName, this);
    item->setObjectName(QStringLiteral("itemname"));
    item->setTextFormat(Qt::PlainText);  // a name from the file, never markup
    item->setAlignment(Qt::AlignCenter);
    QFont bold = item->font();
    bold.setBold(true);
    bold.setItalic(true);
    item->setFont(bold);
    layout->addWidget(item);

    auto* label2 = new QLabel(
        QStringLiteral("This item is currently being used in the following places and can not "
                       "be deleted until these runs listed below no longer use it:"),
        this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setWordWrap(true);
    textColour(label2, QColor(0, 0, 192));
    layout->addWidget(label2);

    auto* list = new QListWidget(this);
    list->setObjectName(QStringLiteral("List1"));
    list->setToolTip(QStringLiteral("List of runs that use this item you are trying to delete"));
    // The list gets one row per entry of inUse.runs, in the order given.
    list->addItems(inUse.runs);
    layout->addWidget(list);

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    QPalette green = ok->palette();
    green.setColor(QPalette::Button, QColor(192, 255, 192));
    ok->setPalette(green);
    // As the default button, OK also answers Enter.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    resize(420, 300);
}

bool deleteedit(Session& state, QWidget* parent, qint64 id, const QString& list,
                const QString& name) {
    // An id of 0, a missing database or refused writes all return false without touching the
    // logbook.
    if (id == 0 || !state.LogDb || writesRefused(state, parent)) return false;
    try {
        // The list name must match exactly. Any other name is looked up as a catalog table.
        if (list == QLatin1String("Events")) {
            // An event is never in use.
            deleteEvent(*state.LogDb, id);
            return true;
        }
        const auto kind = catalogOfTable(list);
        // A list name with no catalog returns false, and no window is shown.
        if (!kind) return false;
        const InUse inUse = inUseCheck(*state.LogDb, *kind, id, name);
        if (inUse.empty() && deleteCatalogItem(*state.LogDb, *kind, id)) return true;
        // In use (or taken by a run since the check): say which runs.
        NoDelete window(inUse.empty() ? inUseCheck(*state.LogDb, *kind, id, name) : inUse, parent);
        window.exec();
        return false;
    } catch (const Error& e) {
        tellFailure(parent, e);
        return false;
    }
}

bool delrecordlist(Session& state, DesktopApi& desktop, QWidget* parent, qint64 id) {
    // Ids at or below zero are rejected here, which is stricter than deleteedit.
    if (id <= 0 || !state.LogDb || writesRefused(state, parent)) return false;
    QDate date;
    try {
        // The run is read first so that its date can be used to refresh that day. A missing run
        // returns false without a message.
        const auto run = state.LogDb->run(id);
        if (!run) return false;
        date = run->date;
        deleteRun(*state.LogDb, id);
    } catch (const Error& e) {
        tellFailure(parent, e);
        return false;
    }
    // The refresh runs outside the try block, so only the read and the delete are guarded by the
    // Error handler.
    afterDeletion(desktop, date, true);
    return true;
}

DayDeletion deleteCalendarDay(Session& state, DesktopApi& desktop, QWidget* parent,
                              const QDate& date, const std::function<void()>& redraw) {
    // Every refusal returns a default-constructed DayDeletion.
    if (!state.LogDb || !date.isValid() || writesRefused(state, parent)) return {};
    DayDeletion done;
    try {
        done = deleteDayRecord(*state.LogDb, date);
    } catch (const Error& e) {
        tellFailure(parent, e);
        return {};
    }
    // Nothing stored on the day means no refresh, and the redraw callback is not called. A run
    // refreshes the runs views, while an event refreshes the catalogs.
    if (done.kind != DayDeletion::None)
        afterDeletion(desktop, date, done.kind == DayDeletion::Run, redraw);
    return done;
}

}  // namespace kestrun
