// The reports printed to PDF through the real screen and read back.
#include "ReportFixture.h"

#include "logbook/Reports.h"

#include "reports/PrintOpt.h"
#include "reports/ReportEngine.h"
#include "support/FakeDesktop.h"
#include "ui/AppState.h"
#include "ui/MessageBox.h"
#include "ui/PdfOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest/QTest>

namespace kestrun::test {
namespace {

class PrintReports : public ReportTest {
  protected:
    // SetUp points ProgramDir at the fixture folder, and the tests below reach the screen's
    // templates by removing or overwriting runlist.rpt and Course.rpt there. The starting state is
    // the runs list sorted by date, newest first.
    void SetUp() override {
        ReportTest::SetUp();
        app.ProgramDir = folder.path();
        app.CurrentLogFile = QStringLiteral("log.mdb");
        app.ListMode = QStringLiteral("Runs");
        app.SortCaption = QStringLiteral("Date (d)");
    }
    void TearDown() override {}

    // Chooses the report on the screen, prints it to a PDF and reads it.
    QString print(const QString& option) {
        // The same AppState is passed for both of the first two parameters. The fake desktop
        // stands in for the main window the screen reports back to.
        PrintOpt screen(app, app, desktop);
        // Options are found by object name, such as "Option6", not by caption. A missing one fails
        // the test and returns an empty string, so the caller's checks fail too rather than crash.
        auto* button = screen.findChild<QRadioButton*>(option);
        EXPECT_TRUE(button) << option.toStdString();
        if (!button) return {};
        button->setChecked(true);
        const QString pdf = folder.file(option + QStringLiteral(".pdf"));
        // With the output format set to PDF and a file name in the fixture folder, the Print_List
        // click writes the report there. That file is named after the option, so one test can
        // print several reports side by side.
        screen.report().printer().setOutputFormat(QPrinter::PdfFormat);
        screen.report().printer().setOutputFileName(pdf);
        QTest::mouseClick(screen.findChild<QPushButton*>(QStringLiteral("Print_List")),
                          Qt::LeftButton);
        // When a template is refused, nothing is printed; the damaged-template test relies on the
        // text read back then being empty.
        return pdfText(pdf);
    }

    // The list state the screen reads and may change; tests set it before calling print() and
    // check it afterwards.
    AppState app;
    // Counts what the screen asked of the desktop in its runs and lifetime fields; the catalog
    // test expects one of each.
    FakeDesktop desktop;
};

// The object names are not in screen order: Option6 is "List of Runs" and is shown second. The
// check expects it to be the only one preselected because ListMode is "Runs".
TEST_F(PrintReports, ScreenOffersTheSixReportsAndPreselectsTheList) {
    PrintOpt screen(app, app, desktop);
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("Report Options"));
    const std::pair<const char*, const char*> options[] = {
        {"Option1", "Full Log Book"}, {"Option6", "List of Runs"},  {"Option2", "Courses"},
        {"Option3", "Milestones"},    {"Option4", "Types of Runs"}, {"Option5", "Shoes"}};
    for (const auto& [name, caption] : options) {
        auto* option = screen.findChild<QRadioButton*>(QString::fromUtf8(name));
        ASSERT_TRUE(option) << name;
        EXPECT_EQ(option->text().toStdString(), caption);
        // For each option, checked must equal "this is Option6", so exactly one radio button is
        // on.
        EXPECT_EQ(option->isChecked(), QString::fromUtf8(name) == QStringLiteral("Option6"));
    }
    for (const auto& [name, caption] : {std::pair{"Print_List", "&Print to Selected Printer"},
                                        {"PreView", "Preview on &Screen"},
                                        {"ChgPrinter", "&Change Printer"},
                                        {"Exit", "E&xit"}}) {
        auto* b = screen.findChild<QPushButton*>(QString::fromUtf8(name));
        ASSERT_TRUE(b) << name;
        EXPECT_EQ(b->text().toStdString(), caption);
    }
    // "Events" matches no report's list, so a new screen preselects nothing.
    app.ListMode = QStringLiteral("Events");
    PrintOpt none(app, app, desktop);
    for (auto* option : none.findChildren<QRadioButton*>()) EXPECT_FALSE(option->isChecked());
}

// Both reports that list runs honour SearchWhere. Each must print just the two Park Loop runs, the
// runner's name and a single page, and leave the filter as it was. No message box may appear.
TEST_F(PrintReports, CourseFilterPrintsOnlyThatCoursesRunsInBothRunReports) {
    // The filter text keeps the list's own form, including the trailing space.
    app.SearchWhere = QStringLiteral("[Course]= 'Park Loop' ");
    for (const QString& option : {QStringLiteral("Option6"), QStringLiteral("Option1")}) {
        const QString text = print(option);
        EXPECT_TRUE(text.contains(QStringLiteral("Park Loop"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("O'Malley"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("River Path"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("2 runs"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Pat O'Brien")));
        EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of 1")));
    }
    // Running a runs report must not touch the filter; compare the catalog test below, where the
    // Courses report clears it.
    EXPECT_EQ(app.SearchWhere, QStringLiteral("[Course]= 'Park Loop' "));
    EXPECT_TRUE(MessageBox::shown().empty());
}

// With "Date (d)", River Path's newer run prints before O'Malley's. With " Course, date(d)",
// courses print alphabetically and each course's runs newest first. The caption is given with a
// leading space and a lower-case second field.
TEST_F(PrintReports, RunsFollowTheSortOfTheList) {
    const QString newestFirst = print(QStringLiteral("Option6"));
    EXPECT_LT(newestFirst.indexOf(QStringLiteral("River Path")),
              newestFirst.indexOf(QStringLiteral("O'Malley")));
    app.SortCaption = QStringLiteral(" Course, date(d)");
    const QString byCourse = print(QStringLiteral("Option6"));
    // Alphabetical course order puts O'Malley's Hill before Park Loop before River Path.
    const qsizetype hill = byCourse.indexOf(QStringLiteral("O'Malley"));
    const qsizetype park = byCourse.indexOf(QStringLiteral("Park Loop"));
    const qsizetype river = byCourse.indexOf(QStringLiteral("River Path"));
    EXPECT_LT(hill, park);
    EXPECT_LT(park, river);
    // Park Loop's later run first: the second sort field is descending.
    const QRegularExpression order(
        QStringLiteral("3 +\\S+ +Park Loop[^\\n]*\\n *1 +\\S+ +Park Loop"));
    // The pattern needs run 3's Park Loop row followed directly by run 1's. Each row is the run
    // number, one non-space token and then the course.
    EXPECT_TRUE(order.match(byCourse).hasMatch()) << byCourse.toStdString();
}

// The Full Log Book prints each run's laps, with time and pace, and its comments. It also prints
// the run count and distance totals, and its own title.
TEST_F(PrintReports, FullLogBookPrintsLapsCommentsAndTotals) {
    const QString text = print(QStringLiteral("Option1"));
    EXPECT_TRUE(text.contains(QStringLiteral("Windy start")));
    EXPECT_TRUE(text.contains(QStringLiteral("12:30")));  // a lap time
    EXPECT_TRUE(text.contains(QStringLiteral("8:04")));   // its pace
    EXPECT_TRUE(text.contains(QStringLiteral("4 runs")));
    EXPECT_TRUE(text.contains(QStringLiteral("17.40")));  // total distance
    EXPECT_TRUE(text.contains(QStringLiteral("Full Log Book")));
}

// Printing the Courses catalog ignores the runs filter and lists all three courses. It then resets
// the runs list's search, sort, position and header-menu flags, and tells the desktop once each
// about runs and lifetime.
TEST_F(PrintReports, CatalogReportPrintsAllAndClearsTheRunsFilter) {
    // The runs list as a header-menu filter on Course leaves it.
    app.SearchWhere = QStringLiteral(" [Course]= 'Park Loop'");
    app.SearchCaption = QStringLiteral("Course= 'Park Loop'");
    app.SearchActive = 1;
    app.ListPosition = 2;
    app.SortOrder = QStringLiteral(" [date] asc");
    app.SortColumns = QStringLiteral("date");
    // The flags only need to be non-empty here, so the test can see them cleared.
    app.HeaderMenuFlags = QStringList{"110", "000", "000", "000", "000", "000", "001"};
    const QString text = print(QStringLiteral("Option2"));
    for (const char* course : {"Park Loop", "O'Malley's Hill", "River Path"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(course))) << course;
    EXPECT_TRUE(text.contains(QStringLiteral("3 courses")));
    EXPECT_TRUE(app.SearchWhere.isEmpty());
    EXPECT_TRUE(app.SortCaption.isEmpty());
    EXPECT_TRUE(app.SearchCaption.isEmpty());
    EXPECT_TRUE(app.SortOrder.isEmpty());
    EXPECT_EQ(app.SearchActive, 0);
    EXPECT_EQ(app.ListPosition, 0);
    EXPECT_TRUE(app.HeaderMenuFlags.isEmpty());  // "Filter for..." is offered again
    // One refresh of each is asked after the list state is reset.
    EXPECT_EQ(desktop.runs, 1);
    EXPECT_EQ(desktop.lifetime, 1);
}

// The braces end this Logbook before the screen opens the same file. Bridge is blank and never
// run. Tower has one run with best and worst times, which must print.
TEST_F(PrintReports, AMilestoneNeverRunPrintsNoBestOrWorst) {
    {
        Logbook log(logPath);
        log.insertCatalogItem(CatalogItem::blank(CatalogKind::Milestone, QStringLiteral("Bridge")));
        CatalogItem run = CatalogItem::blank(CatalogKind::Milestone, QStringLiteral("Tower"));
        run.noRuns = 1;
        // Times are stored right-aligned with leading spaces, as the list keeps them.
        run.bestTime = QStringLiteral("   12:30");
        run.worstTime = QStringLiteral("   14:05");
        log.insertCatalogItem(run);
    }
    app.ListMode = QStringLiteral("Milestones");
    app.SortCaption.clear();  // the milestones' own order
    const QString text = print(QStringLiteral("Option3"));
    // On failure this prints the text of the last message box shown.
    ASSERT_TRUE(MessageBox::shown().empty()) << MessageBox::shown().back().text.toStdString();
    // MultilineOption lets ^ and $ match at each printed line. \b stops at "Bridge" as a whole
    // word, and group 1 is the rest of Bridge's line.
    const QRegularExpression bridge(QStringLiteral("^ *Bridge\\b(.*)$"),
                                    QRegularExpression::MultilineOption);
    const QRegularExpressionMatch line = bridge.match(text);
    ASSERT_TRUE(line.hasMatch()) << text.toStdString();
    // A time would contain a colon, so Bridge's row must show no best or worst time.
    EXPECT_FALSE(line.captured(1).contains(QLatin1Char(':'))) << line.captured(0).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("12:30")));
    EXPECT_TRUE(text.contains(QStringLiteral("14:05")));
}

// The List of Runs' column heads stand over their columns: the left edge of
// each left-aligned head is that of its data.
TEST_F(PrintReports, ListOfRunsHeadsStandOverTheirColumns) {
    print(QStringLiteral("Option6"));
    // Runs the Poppler tool pdftotext with -bbox, which writes each word with its box coordinates
    // to standard output ("-"). If the tool cannot start, waitForFinished returns false and the
    // assertion fails.
    QProcess p;
    p.start(
        QStringLiteral("pdftotext"),
        {QStringLiteral("-bbox"), folder.file(QStringLiteral("Option6.pdf")), QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString boxes = QString::fromUtf8(p.readAllStandardOutput());
    // The first box of a word, its left edge.
    const auto left = [&](const QString& word) {
        // The word is escaped before it goes into the pattern. match() finds only the first
        // occurrence, so a head word must come before any data cell with the same text.
        const QRegularExpression box(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>%1</word>")
                                         .arg(QRegularExpression::escape(word)));
        const QRegularExpressionMatch m = box.match(boxes);
        EXPECT_TRUE(m.hasMatch()) << word.toStdString();
        return m.captured(1).toDouble();
    };
    // Easy, Trail and River are the first data words under the Type, Shoes and Course heads. Their
    // left edges must agree within half a point.
    EXPECT_NEAR(left(QStringLiteral("Type")), left(QStringLiteral("Easy")), 0.5);
    EXPECT_NEAR(left(QStringLiteral("Shoes")), left(QStringLiteral("Trail")), 0.5);
    EXPECT_NEAR(left(QStringLiteral("Course")), left(QStringLiteral("River")), 0.5);
}

// Milestones, Types of Runs and Shoes each print one page without a message. ListMode is set back
// to Runs before each print, so every catalog report starts from the runs list.
TEST_F(PrintReports, EveryTemplatePrints) {
    for (const QString& option :
         {QStringLiteral("Option3"), QStringLiteral("Option4"), QStringLiteral("Option5")}) {
        app.ListMode = QStringLiteral("Runs");
        const QString text = print(option);
        EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of 1"))) << option.toStdString();
    }
    EXPECT_TRUE(MessageBox::shown().empty());
}

// Three failures, each reported in exactly one message box: a missing runlist.rpt named in the
// text, a malformed Course.rpt called damaged, and a filter naming an unknown field. clearShown
// between cases keeps each count to that case.
TEST_F(PrintReports, BrokenTemplateOrFormulaIsToldNotPrinted) {
    QFile::remove(folder.file(QStringLiteral("runlist.rpt")));
    print(QStringLiteral("Option6"));
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_TRUE(MessageBox::shown().back().text.contains(QStringLiteral("runlist.rpt")));

    QFile broken(folder.file(QStringLiteral("Course.rpt")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // An HTML template whose {{#items}} section is never closed.
    broken.write("<html>{{#items}}unclosed</html>");
    broken.close();
    app.ListMode = QStringLiteral("Courses");
    MessageBox::clearShown();
    print(QStringLiteral("Option2"));
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_TRUE(MessageBox::shown().back().text.contains(QStringLiteral("damaged")));

    app.ListMode = QStringLiteral("Runs");
    // The filter names a field the runs table lacks; the message must name it.
    app.SearchWhere = QStringLiteral("[Nonsense]= 1");
    MessageBox::clearShown();
    print(QStringLiteral("Option1"));
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_TRUE(MessageBox::shown().back().text.contains(QStringLiteral("Nonsense")));
}

// A template the runner edited wrongly is refused with its file and the
// line named; nothing is printed.
TEST_F(PrintReports, DamagedTemplatesAreRefusedWithTheFileNamed) {
    // Each pair is a runlist.rpt text and a fragment its error message must contain. Bands are
    // bare lines such as "detail", each followed by indented "cell width text" lines whose {field}
    // names are filled from the run.
    const std::pair<const char*, const char*> cases[] = {
        {"detail\n  cell 10 \"{runNo}\"\nfooter\n", "line 3"},        // no such band
        {"  cell 10 \"{runNo}\"\ndetail\n", "line 1"},                // cell before a band
        {"detail\n  cell 10 \"{runNo}\n", "line 2"},                  // unclosed quote
        {"detail\n  cell 10 \"{runNo\"\n", "line 2"},                 // unclosed field
        {"detail\n  cell 60 \"a\"\n  cell 60 \"b\"\n", "line 3"},     // wider than the page
        {"detail size=huge\n  cell 10 \"a\"\n", "line 1"},            // not a number
        {"detail\n  cell 10 \"{nonsense}\"\n", "{nonsense}"},         // no such field
        {"detail\neach shoes\n  cell 10 \"{line}\"\n", "\"shoes\""},  // no such list
        {"heading\n  cell 10 \"x\"\n", "no detail band"},
        {"<html>{{#runs}}{{runNo}}{{/runs}}</html>", "line 1"},  // the old kind of template
    };
    for (const auto& [text, where] : cases) {
        SCOPED_TRACE(text);
        QFile damaged(folder.file(QStringLiteral("runlist.rpt")));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(text);
        damaged.close();
        MessageBox::clearShown();
        // A refused template prints nothing, so the text read back is empty.
        EXPECT_TRUE(print(QStringLiteral("Option6")).isEmpty());
        ASSERT_EQ(MessageBox::shown().size(), 1u);
        const QString message = MessageBox::shown().back().text;
        // The message carries the template's full path, not just its file name.
        EXPECT_TRUE(message.contains(folder.file(QStringLiteral("runlist.rpt"))))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("damaged"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(where))) << message.toStdString();
    }
    // A template of the runner's own: bands side by side, however many.
    QFile own(folder.file(QStringLiteral("runlist.rpt")));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // One comment line, then 500 identical detail bands. Each band is a single right-aligned cell
    // 5 wide printing the run number and a comma.
    own.write("# numbers only\n" +
              QByteArray("detail\n  cell 5 right \"{runNo},\"\n").repeated(500));
    own.close();
    MessageBox::clearShown();
    const QString printed = print(QStringLiteral("Option6"));
    // Newest first, the first row is run 4, so the page begins with its band repeated ("4, 4,
    // 4,").
    EXPECT_TRUE(printed.simplified().startsWith(QStringLiteral("4, 4, 4,")))
        << printed.left(200).toStdString();
    // Run numbers here are 1 to 4, so "1," occurs only in run 1's bands: all 500 of them must
    // print.
    EXPECT_EQ(printed.count(QStringLiteral("1,")), 500);  // the last row's every band
    EXPECT_TRUE(MessageBox::shown().empty());
}

// Offscreen test machines have no printer: "Print" says so and offers the
// PDF; "Save as PDF..." writes the same pages as the paper copy.
TEST_F(PrintReports, WithoutAPrinterTheReportIsSavedAsPdf) {
    // Only meaningful without a printer, since it relies on Print_List asking to save a PDF
    // instead.
    if (pdf::printerInstalled()) GTEST_SKIP() << "a printer is installed here";
    // print() sets PDF output on the screen's printer directly, so this paper copy is made even
    // with no printer; it is the text the saved files must match.
    const QString paper = print(QStringLiteral("Option6"));
    ASSERT_TRUE(paper.contains(QStringLiteral("List of Runs"))) << paper.toStdString();
    MessageBox::clearShown();

    PrintOpt screen(app, app, desktop);
    const auto click = [&](const char* name) {
        QTest::mouseClick(screen.findChild<QPushButton*>(QString::fromLatin1(name)),
                          Qt::LeftButton);
    };
    // Declined, then a cancelled file dialog: nothing is written.
    MessageBox::setNextAnswer(QMessageBox::No);
    const qsizetype asked = pdf::suggestedFiles().size();
    click("Print_List");
    EXPECT_EQ(pdf::suggestedFiles().size(), asked);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    pdf::setNextFile(QString());
    click("Print_List");
    pdf::setNextFile(QString());
    click("SavePdf");
    EXPECT_EQ(pdf::suggestedFiles().size(), asked + 2);
    EXPECT_EQ(pdf::suggestedFiles().back(), QStringLiteral("List of Runs.pdf"));
    EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("*.pdf")}).size() == 1);
    // Two questions in all, both from Print_List; SavePdf asks nothing before its file dialog.
    ASSERT_EQ(MessageBox::shown().size(), 2u);
    for (const auto& box : MessageBox::shown()) {
        EXPECT_EQ(box.text, QStringLiteral("No printer is installed on this computer, so the "
                                           "report cannot be printed. Save it as a PDF file "
                                           "instead?"));
        EXPECT_EQ(box.icon, QMessageBox::Question);
    }

    // Accepted: the PDF has the paper copy's text; ".pdf" is added.
    MessageBox::clearShown();
    MessageBox::setNextAnswer(QMessageBox::Yes);
    // The name is given without an extension, and printed.pdf is expected.
    pdf::setNextFile(folder.file(QStringLiteral("printed")));
    click("Print_List");
    EXPECT_EQ(pdfText(folder.file(QStringLiteral("printed.pdf"))), paper);
    pdf::setNextFile(folder.file(QStringLiteral("saved.pdf")));
    click("SavePdf");
    EXPECT_EQ(pdfText(folder.file(QStringLiteral("saved.pdf"))), paper);
    // Only Print_List's question was shown; the direct save raised no box.
    EXPECT_EQ(MessageBox::shown().size(), 1u);

    // A folder that does not exist: told, not silently lost.
    MessageBox::clearShown();
    // The file dialog returns a path under folders that do not exist.
    pdf::setNextFile(folder.file(QStringLiteral("no/such/folder/x.pdf")));
    click("SavePdf");
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_TRUE(MessageBox::shown().back().text.contains(QStringLiteral("could not be written")));
}

TEST_F(PrintReports, PreviewOpensMaximised) {
    PrintOpt screen(app, app, desktop);
    bool maximised = false;
    // The handler runs while the preview is open. The close is queued on a zero timer, so it runs
    // after the handler returns, once control is back in the event loop.
    QObject::connect(&screen.report(), &ReportEngine::previewOpened, [&](QWidget* preview) {
        maximised = preview->windowState() & Qt::WindowMaximized;
        QTimer::singleShot(0, preview, &QWidget::close);
    });
    QTest::mouseClick(screen.findChild<QPushButton*>(QStringLiteral("PreView")), Qt::LeftButton);
    EXPECT_TRUE(maximised);
    EXPECT_TRUE(MessageBox::shown().empty());
}

}  // namespace
}  // namespace kestrun::test

namespace kestrun::test {
namespace {

// The demonstration logbook prints every report; set KESTRUN_KEEP_REPORTS to a
// folder to keep the PDFs for a look.
TEST_F(PrintReports, SampleLogbookPrintsEveryReport) {
    // The demonstration logbook replaces the test one. For each report, ListMode is set to the
    // table it lists and the sort is cleared. It must print at least one page with its title and
    // raise no message.
    app.CurrentLogFile = QStringLiteral("sample.mdb");
    const QString keep = qEnvironmentVariable("KESTRUN_KEEP_REPORTS");
    for (const ReportInfo& info : reportInfos()) {
        app.ListMode = info.table;
        app.SortCaption.clear();
        const QString text = print(info.option);
        EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of"))) << info.caption.toStdString();
        EXPECT_TRUE(text.contains(info.title)) << info.caption.toStdString();
        // When the variable is set, each PDF is copied under its template's name. QFile::copy does
        // not replace a file that already exists there.
        if (!keep.isEmpty())
            QFile::copy(folder.file(info.option + QStringLiteral(".pdf")),
                        QDir(keep).filePath(info.templateFile + QStringLiteral(".pdf")));
    }
    EXPECT_TRUE(MessageBox::shown().empty());
}

}  // namespace
}  // namespace kestrun::test
