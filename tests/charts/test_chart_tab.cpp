// The Chart tab driven through its buttons on a copy of the sample logbook.
#include "charts/ChartTab.h"
#include "charts/ChartWidget.h"
#include "support/FakeDesktop.h"
#include "support/Printers.h"
#include "support/ProgramFolder.h"
#include "ui/AppState.h"
#include "ui/BusyDialog.h"
#include "ui/MessageBox.h"
#include "ui/PdfOutput.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace kestrun::test {
namespace {

// Each test gets its own ProgramFolder holding the sample logbook, one AppState passed to the tab
// in all four state slots, and a FakeDesktop that counts what the tab asks it to open.
class ChartTabTest : public ::testing::Test {
  protected:
    // ProgramDir and LogDb must be set before the ChartTab is built. A YearDate of 1 June 2025
    // makes the first drawing cover 1 January to 31 December 2025.
    void SetUp() override {
        app.ProgramDir = folder.path();
        app.LogDb = std::make_unique<Logbook>(folder.file(QStringLiteral("sample.mdb")));
        app.YearDate = QDate(2025, 6, 1);
        tab = std::make_unique<ChartTab>(app, app, app, app, desktop);
        tab->resize(1100, 700);
        // This Runner is destroyed when SetUp returns, so the tests check only what load() left in
        // the tab and in app: the optional button's caption and OptionalFieldNames.
        Runner runner;
        runner.use1 = true;
        runner.field1 = QStringLiteral("Heart rate at rest");
        tab->load(&runner);
        tab->show();
        tab->DisplayChart();
    }
    // Resets the tab inside TearDown. Because tab is the last member declared, it would also be
    // destroyed first if the fixture were simply torn down.
    void TearDown() override { tab.reset(); }
    // Finds a child by object name, as a QPushButton unless another type is given. If no child has
    // that name, it records a non-fatal failure that names it and returns nullptr.
    template <class W = QPushButton>
    W* find(const char* name) {
        W* w = tab->findChild<W*>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    // Sends a real left-button click through QTest, so the button's own click handling runs rather
    // than a slot being called directly.
    void click(const char* name) { QTest::mouseClick(find(name), Qt::LeftButton); }
    // Reads the dynamic "selected" property that the tab keeps on its option buttons. A property
    // that was never set reads as false.
    bool selected(const char* name) { return find(name)->property("selected").toBool(); }

    ProgramFolder folder;
    AppState app;
    // Its year and lifetime counters and its opened list show whether a click reached the rest of
    // the program.
    FakeDesktop desktop;
    std::unique_ptr<ChartTab> tab;
};

// Checks the state after SetUp's single DisplayChart(): monthly totals of distance with 12 points,
// and a range taken from YearDate's year.
TEST_F(ChartTabTest, FirstDrawingChartsTheYearShown) {
    EXPECT_EQ(app.ChartSum, chart::Sum::Total);
    EXPECT_EQ(app.ChartReady, 1);
    EXPECT_EQ(find<QLineEdit>("SetYear")->text(), QStringLiteral("2025"));
    EXPECT_EQ(find<QDateEdit>("StartDate")->date(), QDate(2025, 1, 1));
    EXPECT_EQ(find<QDateEdit>("EndDate")->date(), QDate(2025, 12, 31));
    const ChartSeries& s = tab->chart()->series();
    EXPECT_EQ(s.title, QStringLiteral("Total Distance by Months"));
    EXPECT_EQ(s.points.size(), 12u);
    EXPECT_TRUE(selected("Graph_Total"));
    EXPECT_TRUE(selected("Graph_Mon"));
    // The runner's optional field: captioned with its first ten characters.
    EXPECT_FALSE(find("Graph_Optional1")->isHidden());
    // "Heart rate" is the first ten characters of "Heart rate at rest" (five letters, a space,
    // four letters).
    EXPECT_EQ(find("Graph_Optional1")->text(), QStringLiteral("Heart rate"));
    EXPECT_TRUE(find("Graph_Weight")->isHidden());
    EXPECT_EQ(app.OptionalFieldNames.value(5), QStringLiteral("Heart rate at rest"));
}

// Clicks Cancel in the busy window as soon as the event loop runs, which is
// inside the chart's read.
void cancelTheChart() {
    // singleShot(0) fires only when an event loop runs. click() does not run one itself, so the
    // lambda runs inside the chart's read while the busy window's loop is spinning. It must be
    // armed before the click. If no visible BusyDialog exists when it fires, it does nothing.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("BusyDialog") && w->isVisible()) {
                if (auto* cancel = w->findChild<QPushButton*>("cmdCancel")) cancel->click();
            }
        }
    });
}

// Cancels the read started by six different buttons. After each cancel, every chart option, the
// button selections, the year fields, the search and the desktop counters must still be as they
// were before the click.
TEST_F(ChartTabTest, ACancelledChartKeepsTheChartAndItsOptions) {
    const ChartSeries before = tab->chart()->series();
    ASSERT_EQ(before.points.size(), 12u);
    app.SearchActive = 1;
    // This WHERE matches every run, so the read takes long enough for the busy window to ask.
    app.SearchWhere = QStringLiteral("[disttot] >= 0");  // every run: a read long enough to ask
    // With a delay of 0 the busy window appears at once, so cancelTheChart always finds it. This
    // is a static setting and is set to 500 again after the loop.
    BusyDialog::setDelayMs(0);
    for (const char* button :
         {"Graph_WK", "Graph_Pies", "Graph_3", "Graph_Time", "YrUp", "Graph_All"}) {
        SCOPED_TRACE(button);
        cancelTheChart();
        click(button);
        // Only the title and the point count are compared, against the copy taken before the first
        // cancel.
        EXPECT_EQ(tab->chart()->series().title, before.title);
        EXPECT_EQ(tab->chart()->series().points.size(), before.points.size());
        EXPECT_EQ(app.ChartPeriod, chart::Period::Months);
        EXPECT_EQ(app.ChartStyle, chart::Style::Bar);
        EXPECT_EQ(app.ChartDims, 2);
        EXPECT_EQ(app.ChartField, QStringLiteral("Dist"));
        EXPECT_EQ(app.ChartSum, chart::Sum::Total);
        for (const char* on : {"Graph_Mon", "Graph_Bar", "Graph_2", "Graph_Dist", "Graph_Total"})
            EXPECT_TRUE(selected(on)) << on;
        for (const char* off : {"Graph_WK", "Graph_Pies", "Graph_3", "Graph_Time", "Graph_Ave"})
            EXPECT_FALSE(selected(off)) << off;
        EXPECT_EQ(find<QLineEdit>("SetYear")->text(), QStringLiteral("2025"));
        EXPECT_EQ(find<QDateEdit>("StartDate")->date(), QDate(2025, 1, 1));
        EXPECT_EQ(find<QDateEdit>("EndDate")->date(), QDate(2025, 12, 31));
        EXPECT_EQ(app.YearDate, QDate(2025, 6, 1));
        EXPECT_EQ(app.SearchActive, 1);
        EXPECT_FALSE(app.SearchWhere.isEmpty());
        // YrUp and Graph_All would bump these counters; a cancelled click must not reach the
        // desktop.
        EXPECT_EQ(desktop.year, 0);
        EXPECT_EQ(desktop.lifetime, 0);
        EXPECT_TRUE(MessageBox::shown().empty());
    }
    // With the delay at 500 and no cancel armed, the same kind of click completes. This shows that
    // the cancelled clicks failed only because of the cancel.
    BusyDialog::setDelayMs(500);
    click("Graph_WK");
    EXPECT_EQ(app.ChartPeriod, chart::Period::Weeks);
    EXPECT_GT(tab->chart()->series().points.size(), 12u);
}

// Pace forces an average, so Total is refused while Pace is shown. Time then switches the sum back
// to Total. The optional field is charted as an average under its full name, even though Total was
// active just before.
TEST_F(ChartTabTest, PaceAveragesTimeTotalsAndTotalsOfPaceAreRefused) {
    click("Graph_Pace");
    EXPECT_EQ(app.ChartSum, chart::Sum::Average);
    EXPECT_EQ(tab->chart()->series().title, QStringLiteral("Average Pace by Months"));
    click("Graph_Total");
    EXPECT_EQ(app.ChartSum, chart::Sum::Average);
    EXPECT_TRUE(selected("Graph_Ave"));
    EXPECT_FALSE(selected("Graph_Total"));
    click("Graph_Time");
    EXPECT_EQ(app.ChartSum, chart::Sum::Total);
    EXPECT_EQ(tab->chart()->series().title, QStringLiteral("Total Time by Months"));
    click("Graph_Optional1");
    EXPECT_EQ(tab->chart()->series().title, QStringLiteral("Average Heart rate at rest by Months"));
}

TEST_F(ChartTabTest, ActivitiesHideDistanceAndPaceAndCountActivities) {
    // Index 1 of ChartOptions switches the chart to non-run activities. Distance and pace buttons
    // hide, and the count button is recaptioned.
    find<QComboBox>("ChartOptions")->setCurrentIndex(1);
    EXPECT_TRUE(find("Graph_Dist")->isHidden());
    EXPECT_TRUE(find("Graph_Pace")->isHidden());
    EXPECT_EQ(find("Graph_runs")->text(), QStringLiteral("#Non Runs"));
    EXPECT_EQ(app.ChartField, QStringLiteral("Runs"));
    const ChartSeries& s = tab->chart()->series();
    // Either a title or a no-data caption is accepted, so the check holds whether or not the
    // sample range has any non-run entries.
    EXPECT_TRUE(s.title.startsWith(QStringLiteral("#Non Runs vs. Months ran")) ||
                !s.noDataCaption.isEmpty());
    // Index 0 restores the run buttons and the "# Runs" count chart.
    find<QComboBox>("ChartOptions")->setCurrentIndex(0);
    EXPECT_FALSE(find("Graph_Dist")->isHidden());
    EXPECT_EQ(find("Graph_runs")->text(), QStringLiteral("# Runs"));
    EXPECT_EQ(tab->chart()->series().title, QStringLiteral("# Runs vs. Months ran"));
}

// Each click moves the stat-line mode one step through six states and ends on off. The value for
// "All Stat Lines", 31, equals 1 + 2 + 16 + 12, the sum of the four single settings.
TEST_F(ChartTabTest, ToggleLinesCyclesAndThreeDimensionsDisableIt) {
    const char* captions[] = {"Mean Line",     "Min/Max Lines",  "Best Fit Curve",
                              "Std Deviation", "All Stat Lines", "Stat Lines Off"};
    const int settings[] = {1, 2, 16, 12, 31, 0};
    for (int i = 0; i < 6; ++i) {
        click("cmdStatLines");
        EXPECT_EQ(find("cmdStatLines")->text().toStdString(), captions[i]);
        EXPECT_EQ(tab->chart()->statLines(), settings[i]);
    }
    // The six clicks ended on "Stat Lines Off", so this click wraps round to "Mean Line".
    click("cmdStatLines");
    click("cmdStatLines");  // Min/Max Lines
    // In 3D the button is disabled and recaptioned, and the series reports chartType 4.
    click("Graph_3");
    EXPECT_FALSE(find("cmdStatLines")->isEnabled());
    EXPECT_EQ(find("cmdStatLines")->text(), QStringLiteral("Disabled for 3D"));
    EXPECT_TRUE(tab->chart()->isThreeDimensional());
    EXPECT_EQ(tab->chart()->series().chartType, 4);
    click("Graph_2");
    EXPECT_TRUE(find("cmdStatLines")->isEnabled());
    EXPECT_EQ(find("cmdStatLines")->text(), QStringLiteral("Toggle Lines"));
    // After the 3D round trip, statLines reads 17 rather than the 2 of "Min/Max Lines", and the
    // next click shows "Best Fit Curve".
    EXPECT_EQ(tab->chart()->statLines(), 17);
    click("cmdStatLines");
    EXPECT_EQ(find("cmdStatLines")->text(), QStringLiteral("Best Fit Curve"));
}

// Moving EndDate before StartDate drags the start along with it, and moving the start past the end
// pushes the end. YrUp steps from the typed year: 1999 + 1 = 2000, with a full-year range.
TEST_F(ChartTabTest, RangeNeverRunsBackwardsAndYearsStep) {
    auto* start = find<QDateEdit>("StartDate");
    auto* end = find<QDateEdit>("EndDate");
    end->setDate(QDate(2024, 6, 1));
    EXPECT_EQ(start->date(), QDate(2024, 6, 1));
    start->setDate(QDate(2024, 7, 1));
    EXPECT_EQ(end->date(), QDate(2024, 7, 1));

    find<QLineEdit>("SetYear")->setText(QStringLiteral("1999"));
    // The year count before YrUp is not fixed by this test, so it is compared relatively.
    const int calendars = desktop.year;
    click("YrUp");
    EXPECT_EQ(find<QLineEdit>("SetYear")->text(), QStringLiteral("2000"));
    EXPECT_EQ(start->date(), QDate(2000, 1, 1));
    EXPECT_EQ(end->date(), QDate(2000, 12, 31));
    EXPECT_GT(desktop.year, calendars);
    // Nothing in the sample logbook falls in 2000, so the chart shows its no-data caption.
    EXPECT_EQ(tab->chart()->caption(),
              QStringLiteral("no data to display (change search or date)"));
    click("YrDn");
    EXPECT_EQ(find<QLineEdit>("SetYear")->text(), QStringLiteral("1999"));
}

// ChartReady set to false stands for leaving the tab and coming back. DisplayChart() then rebuilds
// the range from YearDate (2026, giving 1 January to 31 December) and drops the edited StartDate,
// but keeps the chosen period.
TEST_F(ChartTabTest, ComingBackResetsTheRangeToTheYearShown) {
    click("Graph_WK");
    find<QDateEdit>("StartDate")->setDate(QDate(2025, 3, 1));
    app.ChartReady = false;  // a tab switch
    app.YearDate = QDate(2026, 2, 1);
    tab->DisplayChart();
    EXPECT_EQ(find<QDateEdit>("StartDate")->date(), QDate(2026, 1, 1));
    EXPECT_EQ(find<QDateEdit>("EndDate")->date(), QDate(2026, 12, 31));
    EXPECT_EQ(app.ChartPeriod, chart::Period::Weeks);
    EXPECT_TRUE(tab->chart()->series().title.endsWith(QStringLiteral("by Weeks")));
}

// Walks the remaining buttons in one test. It checks the search caption under the chart, Graph_All
// clearing the search, the Search and Calculator screens opening in click order, one landscape PDF
// page, and a picture on the clipboard.
TEST_F(ChartTabTest, SearchAllCalculatorPrintAndCopy) {
    app.SearchActive = 1;
    app.SearchWhere = QStringLiteral("[Course]= 'Park Loop' ");
    app.SearchCaption = QStringLiteral("Course=Park Loop");
    tab->DisplayChart();
    // The search caption appears in parentheses as the chart's bottom title.
    EXPECT_EQ(tab->chart()->series().bottomTitle, QStringLiteral("(Course=Park Loop)"));
    click("Graph_All");
    EXPECT_EQ(app.SearchActive, 0);
    EXPECT_TRUE(app.SearchWhere.isEmpty());
    // Graph_All clears the search, asks the desktop for one lifetime update, and drops the bottom
    // title.
    EXPECT_EQ(desktop.lifetime, 1);
    EXPECT_TRUE(tab->chart()->series().bottomTitle.isEmpty());
    click("Graph_Search");
    click("cmdCalc");
    EXPECT_EQ(desktop.opened, (std::vector<Screen>{Screen::Search, Screen::Calculator}));

    const QString pdf = folder.file(QStringLiteral("chart.pdf"));
    // Setting the tab's QPrinter to PDF with a file name makes Print_Graph write chart.pdf into
    // the test folder rather than to a device.
    tab->printer().setOutputFormat(QPrinter::PdfFormat);
    tab->printer().setOutputFileName(pdf);
    click("Print_Graph");
    QProcess info;
    // pdfinfo must be on the PATH. The wait is capped at 30 seconds, and its "Pages:" and "Page
    // size: W x H" lines are parsed below.
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(30000);
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")).match(text).hasMatch())
        << text.toStdString();
    // Printed in landscape: wider than high.
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(text);
    ASSERT_TRUE(size.hasMatch()) << text.toStdString();
    // The first capture is the width and the second the height, in points.
    EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble());

    // The clipboard is cleared first, so an image left there earlier cannot pass the check.
    QApplication::clipboard()->clear();
    click("Graph_copy");
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
}

// Every style in two and three dimensions draws; set KESTRUN_KEEP_CHARTS to a
// folder to keep the pictures for a look.
TEST_F(ChartTabTest, EveryStyleDraws) {
    // Tries all six combinations of two dimension settings and three styles. Dimensions are
    // clicked before style each time, and every frame must grab a non-null image with points. Kept
    // pictures are named like "Graph_3-Graph_Pies.png".
    const QString keep = qEnvironmentVariable("KESTRUN_KEEP_CHARTS");
    for (const char* dims : {"Graph_2", "Graph_3"})
        for (const char* style : {"Graph_Bar", "Graph_Line", "Graph_Pies"}) {
            click(dims);
            click(style);
            const QImage image = tab->grab().toImage();
            EXPECT_FALSE(image.isNull());
            EXPECT_FALSE(tab->chart()->series().points.empty());
            if (!keep.isEmpty())
                image.save(QDir(keep).filePath(QStringLiteral("%1-%2.png").arg(dims, style)));
        }
    // Drawing any combination must raise no message box.
    EXPECT_TRUE(MessageBox::shown().empty());
}

// Offscreen test machines have no printer: "Print" says so and offers the
// PDF, drawn as text and lines rather than a picture.
TEST_F(ChartTabTest, WithoutAPrinterTheChartIsSavedAsPdf) {
    // Runs only where pdf::printerInstalled() is false.
    if (pdf::printerInstalled()) GTEST_SKIP() << "a printer is installed here";
    const QString title = tab->chart()->series().title;
    ASSERT_FALSE(title.isEmpty());
    // pdftotext writes the PDF's text to standard output when given "-" as the output name. The
    // text is compared rather than the bytes.
    const auto pdfText = [](const QString& file) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    // The count of suggested file names is taken before the clicks, so only the two added here are
    // checked.
    const qsizetype asked = pdf::suggestedFiles().size();
    pdf::setNextFile(QString());
    click("Print_Graph");  // answered Yes, then the file dialog is cancelled
    pdf::setNextFile(QString());
    click("Graph_Pdf");
    EXPECT_EQ(pdf::suggestedFiles().size(), asked + 2);
    // The no-printer offer from Print_Graph is the only message. Graph_Pdf adds a suggestion but
    // no message box, and the cancelled dialogs write no PDF.
    EXPECT_EQ(pdf::suggestedFiles().back(), QStringLiteral("Chart.pdf"));
    EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("*.pdf")}).isEmpty());
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_TRUE(MessageBox::shown().front().text.startsWith(
        QStringLiteral("No printer is installed on this computer, so the chart")));

    pdf::setNextFile(folder.file(QStringLiteral("printed.pdf")));
    click("Print_Graph");
    pdf::setNextFile(folder.file(QStringLiteral("saved.pdf")));
    click("Graph_Pdf");
    const QString printed = pdfText(folder.file(QStringLiteral("printed.pdf")));
    EXPECT_TRUE(printed.contains(title)) << printed.toStdString();
    // Printing without a printer and saving as PDF must give the same text.
    EXPECT_EQ(pdfText(folder.file(QStringLiteral("saved.pdf"))), printed);
    EXPECT_EQ(MessageBox::shown().size(), 2u);  // only the two offers
}

}  // namespace
}  // namespace kestrun::test
