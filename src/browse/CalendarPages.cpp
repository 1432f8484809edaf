/*
 * Builds and drives the Month and Year pages. Each page creates its calendar widget and wires its
 * signals. SetMon and SetYr query the logbook behind a BusyDialog, draw the result and emit
 * periodShown with the summary panel. Each page keeps its last drawn view in shown_, so a
 * cancelled query redraws that view and returns false. On false the caller does not store the new
 * date in CalendarPosition. Opening, deleting and the day menu share the helpers here: lookUpDay
 * finds what a day holds, then the run entry or event editor opens through DesktopApi, and a
 * screen that is not available is announced. MonthPage also owns its toolbar buttons and printing.
 */
#include "browse/CalendarPages.h"

#include "browse/Deleting.h"
#include "browse/MonthCalendar.h"
#include "browse/RecordedMenu.h"
#include "browse/YearCalendar.h"
#include "logbook/QueryProgress.h"
#include "logbook/Values.h"
#include "ui/AppState.h"
#include "ui/BusyDialog.h"
#include "ui/DesktopApi.h"
#include "ui/Failures.h"
#include "ui/MessageBox.h"
#include "ui/PdfOutput.h"
#include "ui/Product.h"
#include "ui/ReadOnly.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace kestrun {

namespace {

QPushButton* toolButton(QWidget* parent, const char* name, const QString& caption,
                        const QString& tip) {
    // The buttons are parented to the toolbar's widget.
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(tip);
    // TabFocus: a button is reached by Tab but does not take focus when clicked.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// A command whose screen is not built yet says so instead of doing nothing.
bool screenReady(DesktopApi& desktop, Screen screen, QWidget* parent) {
    if (desktop.hasScreen(screen)) return true;
    // Example: Screen::RunEntry gives "The run entry screen is not available in this version
    // yet."; screens other than the two named get "This screen".
    const QString what = screen == Screen::RunEntry ? QStringLiteral("The run entry screen")
                         : screen == Screen::EventEditor
                             ? QStringLiteral("The special events editor")
                             : QStringLiteral("This screen");
    MessageBox::information(parent, product::kName,
                            what + QStringLiteral(" is not available in this version yet."));
    return false;
}

bool openRunEntry(const Session& session, DesktopApi& desktop, QWidget* parent,
                  const RunRequest& request) {
    if (!screenReady(desktop, Screen::RunEntry, parent)) return false;
    // Refused before the main window is hidden, which would leave an empty desktop.
    if (writesRefused(session, parent)) return false;
    desktop.showMainWindow(false);
    desktop.openRunEntry(request);
    return true;
}

bool openEventEditor(Lists& lists, DesktopApi& desktop, QWidget* parent, qint64 eventId,
                     const QDate& date) {
    if (!screenReady(desktop, Screen::EventEditor, parent)) return false;
    // The Data tab turns to the events list, as from the menu.
    lists.ListMode = QStringLiteral("Events");
    desktop.editEvent(EventRequest{EventId(eventId), date, false});
    return true;
}

// The day's run, event or yearly event; a database failure is told and
// gives nothing to open.
std::optional<calendar::DayItem> lookUpDay(Session& state, QWidget* parent, const QDate& date) {
    // Without an open logbook an empty DayItem comes back. nullopt means only that a database
    // error has already been shown.
    if (!state.LogDb) return calendar::DayItem{};
    try {
        return calendar::findDayItem(*state.LogDb, date);
    } catch (const Error& e) {
        tellFailure(parent, e);
        return std::nullopt;
    }
}

// The menu of a day whose run was imported from a watch file.
void showDayMenu(Session& state, DesktopApi& desktop, QWidget* calendar, const QDate& date,
                 const QPoint& globalPos) {
    const auto item = lookUpDay(state, calendar, date);
    // Only a day holding a run gets the menu; a failure or any other kind of day gives none.
    if (!item || item->kind != calendar::DayItem::Run) return;
    popUpRecordedMenu(state, desktop, calendar, RunId(item->id), globalPos);
}

QFont runnerFont(const Runner& runner, const QFont& fallback) {
    QFont font = fallback;
    // With no font name the fallback is returned as it is, even when a size is set. A size of zero
    // or less keeps the fallback's size.
    if (runner.font.trimmed().isEmpty()) return font;
    font.setFamily(runner.font.trimmed());
    if (runner.fontSize > 0) font.setPointSizeF(runner.fontSize);
    return font;
}

}  // namespace

// ------------------------------------------------------------------ month

MonthPage::MonthPage(Session& session, Lists& lists, CalendarPosition& calendars,
                     DesktopApi& desktop, const calendar::TypeColors& colors, QBoxLayout* toolbar,
                     QComboBox* display, QBoxLayout* page, QObject* parent)
    : QObject(parent),
      session_(session),
      lists_(lists),
      calendars_(calendars),
      desktop_(desktop),
      colors_(colors),
      display_(display) {
    QWidget* bar = toolbar->parentWidget();
    btNewRun_ = toolButton(bar, "btNewRun", QStringLiteral("Ne&w Run"),
                           QStringLiteral("Add a new record to this list"));
    btDelRun_ = toolButton(bar, "btDelRun", QStringLiteral("Delete Run"),
                           QStringLiteral("Delete currently selected record"));
    btAddEvent_ = toolButton(bar, "btAddEvent", QStringLiteral("New E&vent"),
                             QStringLiteral("Add a new record to this list"));
    btPrtCal_ = toolButton(bar, "btPrtCal", QStringLiteral("Print Month"),
                           QStringLiteral("Print one of the 5 lists of records"));
    btPdfCal_ = toolButton(bar, "btPdfCal", QStringLiteral("Save as PDF..."),
                           QStringLiteral("Save the month as a PDF file"));
    bt1Calc_ =
        toolButton(bar, "bt1Calc", QStringLiteral("&Calculator"), QStringLiteral("List all runs"));
    // The five buttons go in just before the display combo, which pushes it right. The calculator
    // goes one place past at, after the combo. Example: with the combo at 2, the buttons take 2–6,
    // the combo moves to 7 and the calculator goes to 8.
    int at = toolbar->indexOf(display);
    for (QPushButton* b : {btNewRun_, btDelRun_, btAddEvent_, btPrtCal_, btPdfCal_})
        toolbar->insertWidget(at++, b);
    toolbar->insertWidget(at + 1, bt1Calc_);

    calendar_ = new MonthCalendar(page->parentWidget());
    page->addWidget(calendar_, 1);

    connect(btNewRun_, &QPushButton::clicked, this, [this] { newRun(calendar_->selectedDate()); });
    connect(btAddEvent_, &QPushButton::clicked, this, &MonthPage::addEvent);
    connect(btPrtCal_, &QPushButton::clicked, this, &MonthPage::print);
    connect(btPdfCal_, &QPushButton::clicked, this, &MonthPage::savePdf);
    connect(bt1Calc_, &QPushButton::clicked, this, [this] { desktop_.openCalculator(); });
    // An index of -1, as when the list is emptied, is ignored as well.
    connect(display_, &QComboBox::currentIndexChanged, this, [this] {
        // Filling the list at load is no change of the filter.
        if (drawn_ && display_->currentIndex() >= 0) SetMon(calendar_->selectedDate());
    });
    connect(calendar_, &MonthCalendar::monthChanged, this, &MonthPage::monthChanged);
    connect(calendar_, &MonthCalendar::dayActivated, this, &MonthPage::openDay);
    connect(calendar_, &MonthCalendar::dayMenuRequested, this,
            [this](const QDate& date, const QPoint& at) {
                // Only days with text get the menu; the database is not read for an empty day.
                if (calendar_->day(date.day()).hasText())
                    showDayMenu(session_, desktop_, calendar_, date, at);
            });
    // The Delete key and the button share the same checks.
    connect(calendar_, &MonthCalendar::deletePressed, this, &MonthPage::delrecordmon);
    connect(btDelRun_, &QPushButton::clicked, this, &MonthPage::delrecordmon);
    // Sets the first enabled state; updateCommands is called again when screens become available.
    updateCommands();
}

void MonthPage::applyRunner(const Runner& runner) {
    // Without a font name only the week start changes; the day layout values are then ignored.
    calendar_->setMondayFirst(runner.calStart);
    if (runner.font.trimmed().isEmpty()) return;
    calendar_->setDayLayout(runnerFont(runner, calendar_->font()), qRound(runner.textTop),
                            qRound(runner.pictX), qRound(runner.pictY));
}

void MonthPage::updateCommands() {
    btNewRun_->setEnabled(desktop_.hasScreen(Screen::RunEntry));
    btAddEvent_->setEnabled(desktop_.hasScreen(Screen::EventEditor));
    bt1Calc_->setEnabled(desktop_.hasScreen(Screen::Calculator));
}

bool MonthPage::SetMon(const QDate& date) {
    // An invalid date draws nothing and counts as success.
    if (!date.isValid()) return true;
    calendar::MonthOptions options;
    options.kilometres = session_.UseKilometres;
    options.mondayFirst = session_.WeekStartsMonday;
    options.average = calendars_.SummaryMode == SummaryMode::Ave;
    // The combo's index is clamped to a filter from 0 to 3, so -1 gives filter 0.
    options.filter = static_cast<calendar::DisplayFilter>(qBound(0, display_->currentIndex(), 3));
    calendar_->setMondayFirst(options.mondayFirst);
    // The calendar is cleared and moved to the month before the logbook check, so with no logbook
    // the month shows empty days and drawn_ still turns true.
    calendar_->clearDays();
    calendar_->setMonth(date.year(), date.month(), date.day());
    drawn_ = true;
    if (!session_.LogDb) return true;
    try {
        BusyDialog busy(calendar_);
        // A cancel from the busy dialog arrives below as QueryCancelled.
        const calendar::MonthView view = watched(session_.LogDb->db(), busy.progress(), [&] {
            return calendar::SetMon(*session_.LogDb, date, colors_, options);
        });
        calendar_->setDays(view.days);
        emit periodShown(view.panel);
        // Keeps what was drawn together with the filter index and week start, so a later cancel
        // can bring back exactly this month.
        shown_ =
            Shown{view, calendar_->selectedDate(), display_->currentIndex(), options.mondayFirst};
    } catch (const QueryCancelled&) {
        // The display's signals are blocked so that restoring the filter index does not call
        // SetMon again. With no earlier view the cleared month stays. false tells monthChanged not
        // to store the date.
        if (shown_) {
            const QSignalBlocker quiet(display_);
            display_->setCurrentIndex(shown_->filter);
            calendar_->setMondayFirst(shown_->mondayFirst);
            calendar_->setMonth(shown_->view.year, shown_->view.month, shown_->selected.day());
            calendar_->setDays(shown_->view.days);
            emit periodShown(shown_->view.panel);
        }
        return false;
    } catch (const Error& e) {
        // The error is shown and the new month stays, drawn without days. It counts as done, so
        // the caller stores the date.
        tellFailure(calendar_, e);
    }
    return true;
}

void MonthPage::monthChanged(int year, int month) {
    // Only the month number is compared. Example: going from March 2024 to April selects day 1,
    // while going to March of another year keeps the selected day.
    const bool otherMonth =
        !calendars_.MonthDate.isValid() || month != calendars_.MonthDate.month();
    const int selected = otherMonth ? 1 : calendar_->selectedDay();
    const QDate first(year, month, 1);
    if (!SetMon(first)) return;  // cancelled: the month drawn before is back
    calendar_->setSelectedDay(selected);
    // Stored only after a successful draw.
    calendars_.MonthDate = first;
}

void MonthPage::openDay(int day) {
    // Day 0 is no day cell.
    if (day == 0) return;
    const QDate date(calendar_->year(), calendar_->month(), day);
    // An empty day opens a new run without reading the logbook.
    if (calendar_->day(day).hasText()) {
        const auto item = lookUpDay(session_, calendar_, date);
        // A database failure has already been shown, so nothing opens.
        if (!item) return;
        if (item->kind == calendar::DayItem::Run) {
            // dayOpened is emitted only when the run entry really opened, not when it was refused.
            if (openRunEntry(session_, desktop_, calendar_,
                             RunRequest::existing(RunId(item->id), date)))
                emit dayOpened(date);
            return;
        }
        if (item->kind == calendar::DayItem::Event) {
            if (openEventEditor(lists_, desktop_, calendar_, item->id, date)) emit dayOpened(date);
            return;
        }
    }
    // Reached for days without text and for any day item that is neither a run nor an event.
    openRunEntry(session_, desktop_, calendar_, RunRequest::newRun(date));
}

// A day without a second line (no run with a distance, no event line) is
// left alone.
void MonthPage::delrecordmon() {
    const int day = calendar_->selectedDay();
    // A day with no second line has nothing to delete.
    if (day < 1 || calendar_->day(day).line2.isEmpty()) return;
    const QDate date(calendar_->year(), calendar_->month(), day);
    // The month is redrawn at that date through the callback passed to deleteCalendarDay.
    deleteCalendarDay(session_, desktop_, calendar_, date, [this, date] { SetMon(date); });
}

void MonthPage::newRun(const QDate& date) {
    openRunEntry(session_, desktop_, calendar_, RunRequest::newRun(date));
}

void MonthPage::addEvent() {
    // The Data tab turns to the events list, as when the event editor is opened from a day.
    lists_.ListMode = QStringLiteral("Events");
    // The event editor starts on the date of the request, as the run entry does.
    desktop_.editEvent(EventRequest{std::nullopt, calendar_->selectedDate(), false});
}

namespace {
QString monthPdfName(const QDate& month) {
    // The month's name and four-digit year, with ".pdf" added.
    return month.toString(QStringLiteral("MMMM yyyy")) + QStringLiteral(".pdf");
}
}  // namespace

void MonthPage::print() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    // printerOrPdf also receives the painting routine. The print dialog appears only when it
    // returns true, and printMonth then draws on the printer chosen.
    const pdf::PaintPages paint = [this](QPrinter* p) { return printMonth(*p); };
    if (!pdf::printerOrPdf(calendar_, printer, QStringLiteral("the month"),
                           monthPdfName(QDate(calendar_->year(), calendar_->month(), 1)), paint))
        return;
    QPrintDialog dialog(&printer, calendar_);
    // Closing the dialog without accepting prints nothing.
    if (dialog.exec() != QDialog::Accepted) return;
    printMonth(printer);
}

void MonthPage::savePdf() {
    QPrinter paper(QPrinter::HighResolution);
    paper.setPageOrientation(QPageLayout::Landscape);
    pdf::save(calendar_, paper, monthPdfName(QDate(calendar_->year(), calendar_->month(), 1)),
              [this](QPrinter* p) { return printMonth(*p); });
}

bool MonthPage::printMonth(QPrinter& printer) const {
    // The page carries the runner's name; the result reports whether printing succeeded.
    return calendar_->print(printer, session_.RunnerName);
}

// ------------------------------------------------------------------- year

YearPage::YearPage(Session& session, Lists& lists, CalendarPosition& calendars, DesktopApi& desktop,
                   QBoxLayout* page, QObject* parent)
    : QObject(parent), session_(session), lists_(lists), calendars_(calendars), desktop_(desktop) {
    calendar_ = new YearCalendar(page->parentWidget());
    // The calendar gets stretch 1, so it fills the page.
    page->addWidget(calendar_, 1);
    connect(calendar_, &YearCalendar::yearShown, this, [this](int year) {
        // YearDate is stored only when SetYr did not cancel.
        if (SetYr(year)) calendars_.YearDate = QDate(year, 1, 1);
    });
    connect(calendar_, &YearCalendar::dayActivated, this, &YearPage::openDay);
    connect(calendar_, &YearCalendar::dayMenuRequested, this,
            [this](const QDate& date, const QPoint& at) {
                // Only painted days get the menu.
                if (!calendar_->dayStyle(date).isEmpty())
                    showDayMenu(session_, desktop_, calendar_, date, at);
            });
    connect(calendar_, &YearCalendar::deletePressed, this, &YearPage::delrecordyr);
}

void YearPage::applyRunner(const Runner& runner) {
    calendar_->setMondayFirst(runner.calStart);
}

void YearPage::applyStyles(const calendar::TypeColors& colors) {
    for (const auto& [name, rgb] : colors.yearStyles) {
        // kNoColour becomes an invalid QColor. Other values are made fully opaque: 0x336699
        // becomes 0xFF336699.
        calendar_->setStyleColour(
            name, rgb == calendar::kNoColour ? QColor() : QColor::fromRgb(QRgb(rgb | 0xFF000000u)));
    }
}

bool YearPage::SetYr(int year) {
    // The year is shown before the logbook check, so with no logbook an unpainted year appears and
    // the call counts as success.
    calendar_->setMondayFirst(session_.WeekStartsMonday);
    calendar_->showYear(year);
    if (!session_.LogDb) return true;
    calendar::YearOptions options;
    options.kilometres = session_.UseKilometres;
    options.average = calendars_.SummaryMode == SummaryMode::Ave;
    try {
        BusyDialog busy(calendar_);
        const calendar::YearView view = watched(session_.LogDb->db(), busy.progress(), [&] {
            return calendar::SetYr(*session_.LogDb, calendar_->year(), options);
        });
        // Only the days listed in view.styles are painted.
        for (const auto& [date, style] : view.styles) calendar_->setDayStyle(date, style);
        emit periodShown(view.panel);
        shown_ = Shown{view, calendar_->selectedDate()};
    } catch (const QueryCancelled&) {
        // Restores the year, the selection and the styles that were drawn before. false keeps
        // YearDate unchanged.
        if (shown_) {
            calendar_->showYear(shown_->view.year);
            calendar_->setSelectedDate(shown_->selected);
            for (const auto& [date, style] : shown_->view.styles)
                calendar_->setDayStyle(date, style);
            emit periodShown(shown_->view.panel);
        }
        return false;
    } catch (const Error& e) {
        // The error is shown and the year stays unpainted, but the call counts as done, so
        // YearDate is stored.
        tellFailure(calendar_, e);
    }
    return true;
}

void YearPage::openDay(const QDate& date) {
    if (!date.isValid()) return;
    // An unpainted day opens a new run without reading the logbook.
    if (!calendar_->dayStyle(date).isEmpty()) {
        const auto item = lookUpDay(session_, calendar_, date);
        if (!item) return;
        if (item->kind == calendar::DayItem::Run) {
            // After a run or event opens, the day's style is cleared on the calendar.
            if (openRunEntry(session_, desktop_, calendar_,
                             RunRequest::existing(RunId(item->id), date)))
                clearDay(date);
            return;
        }
        if (item->kind == calendar::DayItem::Event) {
            if (openEventEditor(lists_, desktop_, calendar_, item->id, date)) clearDay(date);
            return;
        }
    }
    openRunEntry(session_, desktop_, calendar_, RunRequest::newRun(date));
}

void YearPage::delrecordyr(const QDate& date) {
    // Invalid dates and unpainted days hold nothing to delete.
    if (!date.isValid() || calendar_->dayStyle(date).isEmpty()) return;
    // After deleting, the whole year shown is redrawn.
    deleteCalendarDay(session_, desktop_, calendar_, date, [this] { SetYr(calendar_->year()); });
}

void YearPage::clearDay(const QDate& date) {
    calendar_->clearDayStyle(date);
}

}  // namespace kestrun
