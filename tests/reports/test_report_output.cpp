// Each report template printed from a small fixed logbook, compared with the
// text kept beside this file: a change of a template or of the engine shows
// as a difference. Set KESTRUN_WRITE_EXPECTED=1 to write the files afresh
// after a deliberate change, and read the diff before committing it.
#include "ReportFixture.h"

#include "logbook/Clock.h"
#include "logbook/MultiLine.h"
#include "logbook/Reports.h"
#include "reports/PrintOpt.h"
#include "reports/ReportEngine.h"
#include "ui/AppState.h"
#include "ui/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

namespace kestrun::test {
namespace {

// The words of each printed line, blank lines dropped: the printed text,
// not where the layout placed it.
QStringList printedLines(const QString& text) {
    // simplified() trims each line and collapses runs of spaces to one. Column positions and blank
    // lines therefore drop out, and only the words and their line order are compared.
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString words = line.simplified();
        if (!words.isEmpty()) lines << words;
    }
    return lines;
}

class ReportOutput : public ReportTest {
  protected:
    void SetUp() override {
        ReportTest::SetUp();
        // A fixed clock keeps every date the reports print the same on each run; TearDown resets
        // it with a null QDateTime.
        Clock::setNow(QDateTime(QDate(2026, 1, 15), QTime(9, 30)));
        Logbook log(logPath);
        // The runner keeps notes and a heart rate: the full log prints them.
        Runner me;
        me.runner = QStringLiteral("Pat O'Brien");
        me.logName = QStringLiteral("log.mdb");
        me.starttab = 3;
        me.useText = true;
        me.optionalText = QStringLiteral("Notes");
        me.use1 = true;
        me.field1 = QStringLiteral("Pulse");
        // Writes the runner record into the logbook. The Notes and Pulse captions name the optText
        // and pulse fields filled on the run below.
        RunnersFile::writeLogbookCopy(log.db(), me);

        CatalogItem bridge = CatalogItem::blank(CatalogKind::Milestone, QStringLiteral("Bridge"));
        // Multi-line text is converted with toStoredText before storing, so reports must print
        // both lines of the route.
        bridge.route = toStoredText(QStringLiteral("Old stone bridge\nat the mill"));
        log.insertCatalogItem(bridge);
        CatalogItem tower = CatalogItem::blank(CatalogKind::Milestone, QStringLiteral("Tower"));
        tower.distance = QStringLiteral("2.50");
        tower.noRuns = 1;
        tower.bestTime = QStringLiteral("   21:40");
        tower.worstTime = QStringLiteral("   21:40");
        tower.lastTime = QStringLiteral("   21:40");
        tower.isDefault = true;
        const qint64 towerId = log.insertCatalogItem(tower);
        CatalogItem easy = CatalogItem::blank(CatalogKind::Type, QStringLiteral("Easy"));
        easy.display = QStringLiteral("Calendar");
        easy.distance = QStringLiteral("17.40");
        easy.noRuns = 4;
        easy.totalTime = QStringLiteral("  2:27:03");
        easy.bestPace = QStringLiteral("   7:59");
        easy.worstPace = QStringLiteral("   9:00");
        easy.remarks = toStoredText(QStringLiteral("Conversational pace"));
        log.insertCatalogItem(easy);
        CatalogItem shoe = CatalogItem::blank(CatalogKind::Shoe, QStringLiteral("Trail Blazers"));
        shoe.date = QDate(2000, 11, 20);
        shoe.distance = QStringLiteral("17.40");
        shoe.noRuns = 4;
        shoe.totalTime = QStringLiteral("  2:27:03");
        shoe.bestPace = QStringLiteral("   7:59");
        shoe.worstPace = QStringLiteral("   9:00");
        shoe.remarks = toStoredText(QStringLiteral("Size 10\nBought in the sale"));
        log.insertCatalogItem(shoe);
        CatalogItem park = CatalogItem::blank(CatalogKind::Course, QStringLiteral("Park Loop"));
        park.route = toStoredText(QStringLiteral("Round the pond twice"));
        // updateCatalogItem rewrites the course row with this id instead of adding a new one.
        park.id = 1;  // the first course made
        park.distance = QStringLiteral("3.10");
        park.noRuns = 2;
        park.isDefault = true;
        log.updateCatalogItem(park);
        // Runs 2 and 4 get a split, a pulse and a note.
        Statement st = log.db().prepare(QStringLiteral("SELECT * FROM runs ORDER BY Run"));
        std::vector<kestrun::Run> runs;
        while (st.step()) runs.push_back(Logbook::readRun(st));
        // Replacing the statement with an empty one ends the read before updateRun writes to the
        // same database.
        st = Statement();
        kestrun::Run& hill = runs.at(1);
        hill.milestone = QStringLiteral("Tower");
        hill.milestoneId = towerId;
        hill.msMins = 21;
        hill.msSecs = 40;
        hill.milestoneTime = QStringLiteral("   21:40");
        hill.pulse = 152;
        hill.optText = QStringLiteral("Strong finish");
        hill.comments = toStoredText(QStringLiteral("Hill repeats\nLegs heavy on the last one"));
        log.updateRun(hill);
    }
    void TearDown() override { Clock::setNow(QDateTime()); }

    // Each report is printed from the list it belongs to, taken from info.table, to a PDF named
    // after its option.
    QString print(const ReportInfo& info) {
        app.ProgramDir = folder.path();
        app.CurrentLogFile = QStringLiteral("log.mdb");
        app.ListMode = info.table;
        PrintOpt screen(app, app, desktop);
        screen.findChild<QRadioButton*>(info.option)->setChecked(true);
        const QString pdf = folder.file(info.option + QStringLiteral(".pdf"));
        screen.report().printer().setOutputFormat(QPrinter::PdfFormat);
        screen.report().printer().setOutputFileName(pdf);
        QTest::mouseClick(screen.findChild<QPushButton*>(QStringLiteral("Print_List")),
                          Qt::LeftButton);
        return pdfText(pdf);
    }

    AppState app;
    FakeDesktop desktop;
};

// One test a template, named after it.
class TemplateOutput : public ReportOutput, public ::testing::WithParamInterface<std::size_t> {};

// When KESTRUN_WRITE_EXPECTED is set, to any value, the printed text is written as the expected
// file and the comparison is skipped. Otherwise both texts are reduced by printedLines and must
// match.
TEST_P(TemplateOutput, PrintsItsExpectedText) {
    const ReportInfo& info = reportInfos().at(GetParam());
    const QString text = print(info);
    // Any message means the report was refused; its text is printed with the failure.
    ASSERT_TRUE(MessageBox::shown().empty()) << MessageBox::shown().back().text.toStdString();
    // KESTRUN_EXPECTED_REPORTS is a string-literal macro naming the folder of expected texts; each
    // file is the template's name plus ".txt".
    const QString path = QDir(QStringLiteral(KESTRUN_EXPECTED_REPORTS))
                             .filePath(info.templateFile + QStringLiteral(".txt"));
    QFile file(path);
    if (qEnvironmentVariableIsSet("KESTRUN_WRITE_EXPECTED")) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(printedLines(text).join(QLatin1Char('\n')),
              printedLines(QString::fromUtf8(file.readAll())).join(QLatin1Char('\n')));
}

// One instance per reportInfos() index. The test name is the template file with '.' replaced by
// '_', since GoogleTest names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryTemplate, TemplateOutput,
                         ::testing::Range(std::size_t(0), reportInfos().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             QString name = reportInfos().at(info.param).templateFile;
                             return name.replace(QLatin1Char('.'), QLatin1Char('_')).toStdString();
                         });

}  // namespace
}  // namespace kestrun::test
