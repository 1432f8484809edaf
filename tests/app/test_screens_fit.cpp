// Every window of both programs, opened on the screen of the run (the fit_*
// tests give the offscreen screen a laptop's size, and one of them a scale
// factor of 1.5): no label, button, check box, radio button, date edit or
// combo box shows less than its whole text, no control is cut off by the
// window around it, no chart label is elided, and no window is bigger than
// the screen. Each window is saved as a picture in KESTRUN_FIT_SHOTS.
#include "AppFixture.h"

#include "app/RestoreSnapshot.h"
#include "app/ShowRuns.h"
#include "browse/DataTab.h"
#include "browse/MonthCalendar.h"
#include "help/Aboutzpx.h"
#include "help/Splash.h"
#include "logbook/HeartRateZones.h"
#include "logbook/ImportRuns.h"
#include "logbook/ProgressStore.h"
#include "search/Search_Any.h"
#include "search/Search_Date.h"
#include "search/Search_Table.h"
#include "support/VersionTwo.h"
#include "upgrade/UpgradeDesktop.h"
#include "upgrade/UpgradeStart.h"
#include "upgrade/UpgradeStatus.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace kestrun;
using kestrun::test::AppFixture;

namespace {

// Folder for the window pictures; when it is empty, every ScreensFit test skips and no picture is
// saved.
QString shotsFolder() {
    return qEnvironmentVariable("KESTRUN_FIT_SHOTS");
}

// Gives "ClassName objectName", used to name a control in failure messages.
QString describe(const QWidget* w) {
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()),
                                       w->objectName());
}

// The text a control shows, or an empty text for controls this check leaves
// alone.
QString shownText(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    // QToolButton is a QAbstractButton, so it has to be tested before the general button case to
    // be left alone.
    if (qobject_cast<const QToolButton*>(w)) return {};  // arrows and tab scrollers
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* d = qobject_cast<const QDateTimeEdit*>(w)) return d->text();
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    return {};
}

// Text the program put there and the runner reads whole: a box the runner
// cannot type into, or a figure (typed names and comments may scroll).
bool mustShowWhole(const QLineEdit* e) {
    // The pattern accepts only digits, signs, separators and spaces, so "3.1" and "19:10" count as
    // figures and "Park Loop" does not.
    static const QRegularExpression figure(QStringLiteral("^[-+0-9.,:/ ]+$"));
    return e->isReadOnly() || !e->isEnabled() || figure.match(e->text().trimmed()).hasMatch();
}

// Why the control shows less than its text, or an empty text when it shows it all.
QString cutOff(const QWidget* w) {
    // For a combo box, the edit field rectangle the style gives is compared with the width of the
    // current text.
    if (auto* c = qobject_cast<const QComboBox*>(w)) {
        QStyleOptionComboBox option;
        option.initFrom(c);
        option.editable = c->isEditable();
        const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, c);
        const int needed = c->fontMetrics().horizontalAdvance(c->currentText());
        if (field.width() < needed)
            return QStringLiteral("field %1 < text %2").arg(field.width()).arg(needed);
        return {};
    }
    if (auto* e = qobject_cast<const QLineEdit*>(w)) {
        // A line edit inside a combo box is skipped, since the combo branch measures it, and so is
        // typed text that may scroll.
        if (!mustShowWhole(e) || qobject_cast<const QComboBox*>(e->parentWidget())) return {};
        // The box's frame and the two pixels the line edit keeps on each side.
        const int frame =
            e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
        const QMargins margins = e->textMargins();
        // Example: a contents width of 100, no text margins and a frame of 1 leave 100 - 2 - 4 =
        // 94 pixels for the text.
        const int room =
            e->contentsRect().width() - margins.left() - margins.right() - 2 * frame - 2 * 2;
        const int needed = e->fontMetrics().horizontalAdvance(e->text());
        if (room < needed) return QStringLiteral("room %1 < text %2").arg(room).arg(needed);
        return {};
    }
    if (auto* l = qobject_cast<const QLabel*>(w); l && l->wordWrap()) {
        // A wrapping label is cut when it is shorter than the height its text needs at its current
        // width.
        const int needed = l->heightForWidth(l->width());
        if (l->height() < needed)
            return QStringLiteral("height %1 < %2").arg(l->height()).arg(needed);
        return {};
    }
    // Any other control is cut when it is narrower than its size hint.
    int hint = w->sizeHint().width();
    if (auto* b = qobject_cast<const QPushButton*>(w)) {
        // The style widens every button with text to a least width; a "?"
        // button narrower than that still shows its text whole.
        const QStyle* style = b->style();
        const int text =
            b->fontMetrics().horizontalAdvance(QString(b->text()).remove(QLatin1Char('&')));
        // The hint is capped at text plus margins and frames: a text of 8 px, a margin of 6 and a
        // frame of 1 give 8 + 12 + 2 = 22, even if the style's least width is larger.
        hint = qMin(hint, text + 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b) +
                              2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b));
    }
    if (w->width() < hint) return QStringLiteral("width %1 < %2").arg(w->width()).arg(hint);
    return {};
}

// A control lying partly outside a widget around it is clipped, unless that
// widget scrolls.
QString clippedBy(const QWidget* w) {
    // The control's rectangle is moved into each ancestor's coordinates in turn and tested against
    // that ancestor's own rectangle.
    QRect r = w->rect();
    const QWidget* child = w;
    for (const QWidget* p = w->parentWidget(); p; child = p, p = p->parentWidget()) {
        r.translate(child->pos());
        // The walk stops at the window, and at a scroll area's viewport, where a control lying
        // outside can be scrolled into view.
        if (child->isWindow()) break;
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(p);
            area && child == area->viewport())
            break;
        // Names the first ancestor that does not fully contain the control.
        if (!p->rect().contains(r)) return describe(p);
    }
    return {};
}

// Text is elided when it ends in three dots or in the single ellipsis character.
bool elided(const QString& text) {
    return text.endsWith(QStringLiteral("...")) || text.endsWith(QChar(0x2026));
}

// Looks at every visible item of each visible chart scene; items that are not text leave an empty
// string, which never counts as elided.
void expectChartTextsWhole(QWidget* window, const QString& shot) {
    for (QGraphicsView* view : window->findChildren<QGraphicsView*>()) {
        if (!view->isVisible() || !view->scene()) continue;
        for (QGraphicsItem* item : view->scene()->items()) {
            if (!item->isVisible()) continue;
            QString text;
            if (auto* t = dynamic_cast<QGraphicsTextItem*>(item)) text = t->toPlainText();
            if (auto* t = dynamic_cast<QGraphicsSimpleTextItem*>(item)) text = t->text();
            EXPECT_FALSE(elided(text))
                << shot.toStdString() << ": chart text " << text.toStdString();
        }
    }
}

// A grid shows every column heading whole, and every figure in its cells
// (texts such as remarks may end in "..." where the column is narrow).
void expectGridWhole(const QAbstractItemView* view, const QString& shot) {
    const QAbstractItemModel* model = view->model();
    if (!model) return;
    // Only tables and trees are checked, since the column widths come from their header; any other
    // view returns without checks.
    const auto* table = qobject_cast<const QTableView*>(view);
    const auto* tree = qobject_cast<const QTreeView*>(view);
    const QHeaderView* header = table ? table->horizontalHeader() : tree ? tree->header() : nullptr;
    if (!header) return;
    const QString name = describe(view);
    // Room the view keeps on each side of a cell's text, plus one pixel.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    static const QRegularExpression figure(QStringLiteral("^[-+0-9.,:/ ]+$"));
    for (int c = 0; c < model->columnCount(); ++c) {
        // Hidden columns and columns of zero width are skipped.
        if (header->isSectionHidden(c) || header->sectionSize(c) == 0) continue;
        const int width = header->sectionSize(c);
        // Headings are measured only when the header shows.
        if (header->isVisible()) {
            const QString heading = model->headerData(c, Qt::Horizontal).toString();
            const int needed =
                header->fontMetrics().horizontalAdvance(heading) +
                2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            EXPECT_GE(width, needed) << shot.toStdString() << ": " << name.toStdString()
                                     << " heading \"" << heading.toStdString() << "\" is cut";
        }
        // At most 200 rows are measured, whatever the model holds.
        const int rows = std::min(model->rowCount(), 200);
        for (int r = 0; r < rows; ++r) {
            if (table && table->isRowHidden(r)) continue;
            // Spaces before a figure take room as well.
            const QString text = model->index(r, c).data().toString();
            // Only cells whose trimmed text is a figure are checked; the untrimmed text is
            // measured, so leading spaces count.
            if (text.trimmed().isEmpty() || !figure.match(text.trimmed()).hasMatch()) continue;
            const int needed = view->fontMetrics().horizontalAdvance(text) + 2 * margin;
            EXPECT_GE(width, needed)
                << shot.toStdString() << ": " << name.toStdString() << " row " << r << " column "
                << c << " \"" << text.toStdString() << "\" is cut";
        }
    }
}

// Checks one window as it is on screen, and saves its picture.
void expectFits(QWidget* window, const QString& shot) {
    SCOPED_TRACE(shot.toStdString());
    // The check always works on the top-level window that holds the given widget.
    window = window->window();
    ASSERT_TRUE(window->isVisible());
    // Lets pending timers, events and layout passes run before anything is measured.
    QTest::qWait(30);
    QApplication::processEvents();
    // A text set by a timer inside that wait (the import window's reading
    // progress) has its layout pass still queued: measure after it.
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The outer frame of the window is compared with the screen's available area, not its full
    // size.
    const QRect screen = window->screen()->availableGeometry();
    EXPECT_LE(window->frameGeometry().width(), screen.width()) << "window wider than the screen";
    EXPECT_LE(window->frameGeometry().height(), screen.height()) << "window taller than the screen";
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        // Hidden controls are skipped, and so are controls that belong to another window, such as
        // a dialog opened from this one.
        if (!w->isVisible() || w->window() != window) continue;
        const QString text = shownText(w);
        // Controls without visible text, including those shownText leaves alone, are not checked.
        if (text.trimmed().isEmpty()) continue;
        const QString cut = cutOff(w);
        EXPECT_TRUE(cut.isEmpty()) << describe(w).toStdString() << " \"" << text.toStdString()
                                   << "\" is cut: " << cut.toStdString();
        const QString clip = clippedBy(w);
        EXPECT_TRUE(clip.isEmpty()) << describe(w).toStdString() << " \"" << text.toStdString()
                                    << "\" is clipped by " << clip.toStdString();
    }
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>())
        if (view->isVisible() && view->window() == window) expectGridWhole(view, shot);
    expectChartTextsWhole(window, shot);
    // A picture is saved only when a folder is set, and the folder is created if needed.
    if (!shotsFolder().isEmpty()) {
        QDir().mkpath(shotsFolder());
        EXPECT_TRUE(
            window->grab().save(QDir(shotsFolder()).filePath(shot + QStringLiteral(".png"))));
    }
}

class ScreensFit : public AppFixture {
  protected:
    // Skips before the fixture starts, so no program is set up when no shots folder is set.
    void SetUp() override {
        if (shotsFolder().isEmpty())
            GTEST_SKIP() << "run by the fit_* tests, which give the screen its size";
        AppFixture::SetUp();
    }

    // Runs open(); the first modal window it shows is checked and closed.
    void checkModal(const QString& shot, const std::function<void()>& open,
                    const std::function<void(QWidget*)>& also = {}) {
        // The timer is started before open() because open() runs the window's modal loop and does
        // not return while it is open; the timer's ticks run inside that loop.
        bool seen = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            // seen makes only the first modal window count, even if another appears before the
            // timer stops.
            if (!w || seen) return;
            seen = true;
            poll.stop();
            expectFits(w, shot);
            if (also) also(w);
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            else
                w->close();
        });
        poll.start();
        open();
        // Fails after 5 s if no modal window ever appeared.
        EXPECT_TRUE(QTest::qWaitFor([&] { return seen; }, 5000)) << shot.toStdString();
    }
};

TEST_F(ScreensFit, MainWindowAndItsTabs) {
    ASSERT_TRUE(start());
    ShowRuns* main = desk->mainWindow();
    ASSERT_NE(main, nullptr);
    auto* tabs = main->findChild<QTabWidget*>(QStringLiteral("rTab"));
    ASSERT_NE(tabs, nullptr);
    // Each tab of the main tab widget is checked in turn, with the tab's object name in the
    // picture's name.
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        expectFits(desk.get(), QStringLiteral("main-") + tabs->widget(i)->objectName());
    }

    // The Chart tab's captions that change, and its crowded axes.
    main->selectTab(ShowRuns::Chart);
    const auto click = [&](const char* name) {
        auto* b = main->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
    };
    click("Graph_WK");
    expectFits(desk.get(), QStringLiteral("chart-weeks"));
    click("Graph_Line");
    expectFits(desk.get(), QStringLiteral("chart-weeks-lines"));
    click("Graph_3");
    expectFits(desk.get(), QStringLiteral("chart-3d"));
    click("Graph_2");
    click("Graph_Mon");
    click("Graph_Pies");
    expectFits(desk.get(), QStringLiteral("chart-pie"));

    // The month calendar with a narrow window: its texts shorten by themselves.
    main->selectTab(ShowRuns::Month);
    expectFits(desk.get(), QStringLiteral("main-month"));

    // The shoes list with each pair's share of its limit, and every page of
    // the Progress tab.
    const auto shoes = state.LogDb->catalogItems(CatalogKind::Shoe);
    progress::ensureTables(state.LogDb->db());
    // Shoe i gets a limit of 250 × (i + 1), so the first three shoes get 250, 500 and 750, and
    // only the first has the last field set.
    for (size_t i = 0; i < shoes.size(); ++i)
        progress::writeShoeLimit(state.LogDb->db(), {shoes[i].id, 250.0 * double(i + 1), i == 0});
    main->selectTab(ShowRuns::Data);
    click("List_Shoes");
    // "Used" comes after the long remarks.
    QScrollBar* across = main->dataTab()->grid(ListId::Shoes)->horizontalScrollBar();
    // Scrolls the shoes grid fully to the right so the columns past the remarks are on screen.
    across->setValue(across->maximum());
    expectFits(desk.get(), QStringLiteral("main-data-shoes"));
    // The Progress page is one place after the tab it is numbered by in ShowRuns.
    tabs->setCurrentIndex(ShowRuns::Progress - 1);  // a tab of our own, after the four
    auto* pages = main->findChild<QTabWidget*>(QStringLiteral("tabProgress"));
    ASSERT_NE(pages, nullptr);
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        expectFits(desk.get(), QStringLiteral("progress-") + pages->widget(i)->objectName());
    }
}

TEST_F(ScreensFit, ScreensOfTheLogbook) {
    ASSERT_TRUE(start());
    // Builds an opener that starts the editor for a new catalog item of the given kind.
    const auto editor = [this](CatalogKind kind) {
        return [this, kind] { desk->editCatalogItem(CatalogRequest{kind, std::nullopt, false}); };
    };
    checkModal(QStringLiteral("RunLog"), [this] { desk->openRunEntry(RunRequest{}); });
    // A run with its course, milestone and shoes filled in, and the lists
    // of its pickers dropped down.
    const std::optional<kestrun::Run> run = state.LogDb->lastAddedRun();
    ASSERT_TRUE(run);
    checkModal(
        QStringLiteral("RunLog-run"),
        [&] { desk->openRunEntry(RunRequest::existing(RunId(run->run), run->date)); },
        [](QWidget* w) {
            // Each visible editable picker is dropped down, its list is checked as a grid, and it
            // is closed again; exactly four must be found.
            int dropped = 0;
            for (QComboBox* picker : w->findChildren<QComboBox*>()) {
                if (!picker->isVisible() || !picker->isEditable()) continue;
                ++dropped;
                picker->showPopup();
                QApplication::processEvents();
                expectGridWhole(picker->view(),
                                QStringLiteral("RunLog-run ") + picker->objectName());
                picker->hidePopup();
            }
            EXPECT_EQ(dropped, 4) << "the course, milestone, type and shoe pickers";
        });
    checkModal(QStringLiteral("Course"), editor(CatalogKind::Course));
    checkModal(QStringLiteral("Milestone"), editor(CatalogKind::Milestone));
    checkModal(QStringLiteral("Type"), editor(CatalogKind::Type));
    checkModal(QStringLiteral("Shoe"), editor(CatalogKind::Shoe));
    checkModal(QStringLiteral("Event"), [this] { desk->editEvent(EventRequest{}); });
    checkModal(QStringLiteral("ResetTotals"), [this] { desk->resetTotals(std::nullopt); });
    checkModal(QStringLiteral("PrintOpt"), [this] { desk->openPrintOptions(); });
    checkModal(QStringLiteral("Run_Search"), [this] { desk->searchRuns(); });
    desk->openAbout();
    auto* about = desk->findChild<Aboutzpx*>();
    ASSERT_NE(about, nullptr);
    expectFits(about, QStringLiteral("About"));
    about->close();
    bool listChecked = false;
    // listAction receives the logbook list dialog when it opens; the flag shows that the hook ran.
    listAction = [&listChecked](QDialog& d) {
        expectFits(&d, QStringLiteral("List_Logs"));
        listChecked = true;
    };
    desk->openLogbookList();
    EXPECT_TRUE(listChecked);

    // The windows inside the desktop.
    desk->openCalculator();
    expectFits(desk.get(), QStringLiteral("Calculator"));
    desk->openPreferences(LogbookMode::Edit);
    expectFits(desk.get(), QStringLiteral("Preference"));

    desk->openHelpContents();
    QWidget* help = nullptr;
    // Takes the last visible top-level window whose name contains "Help".
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName().contains(QStringLiteral("Help"))) help = w;
    ASSERT_NE(help, nullptr);
    expectFits(help, QStringLiteral("Help"));
    help->close();

    desk->openImport({QStringLiteral(KESTRUN_WATCH_FIXTURES "/laps.tcx")});
    // The import window is found as the active modal window once openImport returns.
    QWidget* import = QApplication::activeModalWidget();
    ASSERT_NE(import, nullptr);
    expectFits(import, QStringLiteral("ImportRuns"));
    import->close();

    // What the watch recorded, with the runner's zones, on each of its tabs.
    {
        // Imports the FIT file directly, then stores a maximum heart rate of 190 and a resting
        // rate of 50 so the recorded run has zones to show.
        const auto settings =
            importing::readSettings(*state.LogDb, values::Unit::Miles, kestrun::Runner());
        auto rows =
            importing::readRows(QStringLiteral(KESTRUN_WATCH_FIXTURES "/recorded.fit"), settings);
        ASSERT_EQ(rows.size(), 1u);
        rows[0].run.course = QStringLiteral("Recorded Loop");
        const auto outcome = importing::importRows(*state.LogDb, {&rows[0]}, {});
        HeartRateSettings hr;
        hr.maxHeartRate = 190;
        hr.restingHeartRate = 50;
        writeHeartRateSettings(state.RunnersDb->db(), state.CurrentRunnerId, hr);
        desk->openRecordedRun(RunId(outcome.runs.at(0)));
    }
    QWidget* recorded = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String("RecordedRun")) recorded = w;
    ASSERT_NE(recorded, nullptr);
    auto* tabs = recorded->findChild<QTabWidget*>(QStringLiteral("tabRecorded"));
    ASSERT_NE(tabs, nullptr);
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        expectFits(recorded, QStringLiteral("RecordedRun-") + QString::number(i + 1));
    }
    recorded->close();
}

TEST_F(ScreensFit, PickersOfTheSearchAndSmallWindows) {
    ASSERT_TRUE(start());
    const auto shown = [](QWidget* w, const QString& shot) {
        w->show();
        expectFits(w, shot);
        w->close();
    };
    {
        Search_Date dates(desk.get());
        shown(&dates, QStringLiteral("Search_Date"));
    }
    // Each search table of kinds 1 to 4, and each search window of kinds 1 to 3, is built, shown,
    // checked and closed.
    for (int kind : {1, 2, 3, 4}) {
        Search_Table table(state, kind, desk.get());
        shown(&table, QStringLiteral("Search_Table-%1").arg(kind));
    }
    for (int kind : {1, 2, 3}) {
        Search_Any any(state.FilterColumn, kind, desk.get());
        shown(&any, QStringLiteral("Search_Any-%1").arg(kind));
    }
    {
        // Two snapshot entries, the second with -1 in its last field.
        RestoreSnapshot restore({{QStringLiteral("/tmp/sample 2026-12-01 101500.mdb"),
                                  QDateTime::currentDateTime(), 612},
                                 {QStringLiteral("/tmp/sample 2026-11-30 090000.mdb"),
                                  QDateTime::currentDateTime(), -1}},
                                desk.get());
        shown(&restore, QStringLiteral("RestoreSnapshot"));
    }
    Splash splash;
    shown(&splash, QStringLiteral("Splash"));
}

TEST_F(ScreensFit, WindowsOfTheUpgradeProgram) {
    // A small old installation, converted for real so the status shows its counts.
    QTemporaryDir oldDir;
    // Creates the old installation's files empty; the data the upgrade reads comes from VersionTwo
    // through its opener.
    for (const char* name : {"KESTRUN.MDB", "options.mdb", "user.mdb"}) {
        QFile f(QDir(oldDir.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    kestrun::test::VersionTwo old;
    old.setUser({{QStringLiteral("UserName"), QStringLiteral("Hill Runner")}});
    old.add(old.log, QStringLiteral("places"),
            {{QStringLiteral("id"), 3},
             {QStringLiteral("Name"), QStringLiteral("Park Loop")},
             {QStringLiteral("dist"), 3.1}});
    old.add(old.log, QStringLiteral("runs"),
            {{QStringLiteral("id"), 100},
             {QStringLiteral("date"), QDateTime(QDate(2001, 1, 2), QTime(0, 0))},
             {QStringLiteral("disttot"), 3.1},
             {QStringLiteral("mintot"), 24},
             {QStringLiteral("Where"), 3}});
    upgrade::UpgradeDesktop upgradeDesk(folder.path(), old.opener());
    upgradeDesk.showMaximized();
    // The start form is created after the desktop shows, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return upgradeDesk.startForm() != nullptr; }));
    expectFits(&upgradeDesk, QStringLiteral("ferrox3-start"));

    upgrade::UpgradeStart* start = upgradeDesk.startForm();
    auto* file = start->findChild<QLineEdit*>(QStringLiteral("file1"));
    ASSERT_NE(file, nullptr);
    file->setText(QDir(oldDir.path()).filePath(QStringLiteral("KESTRUN.MDB")));
    // Looks up the chosen old file, names the new logbook "Hill", and starts the conversion.
    start->lookup();
    start->findChild<QLineEdit*>(QStringLiteral("FileName"))->setText(QStringLiteral("Hill"));
    start->findChild<QPushButton*>(QStringLiteral("cmdProceed"))->click();
    ASSERT_NE(upgradeDesk.statusForm(), nullptr);
    upgrade::UpgradeStatus* status = upgradeDesk.statusForm();
    // Waits up to 30 s for the conversion to finish, so the status window shows its final counts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return status->finished(); }, 30000));
    expectFits(&upgradeDesk, QStringLiteral("ferrox3-status"));
}

}  // namespace
