// A long report the runner cancels: the core stops with QueryCancelled at
// whatever step the cancel comes, nothing half-made is printed or shown, and
// the screen leaves the search as it was.
#include "ReportFixture.h"

#include "logbook/Logbook.h"
#include "logbook/QueryProgress.h"
#include "logbook/Reports.h"
#include "reports/PrintOpt.h"
#include "reports/ReportEngine.h"
#include "reports/ReportPreview.h"
#include "reports/ReportPrinter.h"
#include "support/FakeDesktop.h"
#include "ui/AppState.h"
#include "ui/BusyDialog.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest/QTest>

namespace kestrun::test {
namespace {

// A callback that says stop at its n-th question (never for 0), and counts.
struct StopAt {
    // Compared with the running count of questions. The count starts at 1 on the first call, so 0
    // never matches.
    int n = 0;
    // Shared, so every copy of the callback counts into one number that the test reads after
    // printing.
    std::shared_ptr<int> asked = std::make_shared<int>(0);
    QueryProgress progress() const {
        // Returns true to go on and false when this call is the n-th. A call after that would push
        // the count past n, which the test checks for.
        return [n = n, asked = asked](qint64) { return ++*asked != n; };
    }
};

// SHA-256 of the whole file, or empty if it cannot be opened; used to prove a report leaves the
// logbook bytes unchanged.
QByteArray hashOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class ReportCancel : public ReportTest {
  protected:
    void SetUp() override {
        // Adds runs 5 to 3000, which with the fixture's first four makes the "3000 runs" the
        // report totals. Dates repeat every 700 days from 2002-01-01, and each run gets one lap.
        // All inserts share one transaction, committed after the loop.
        ReportTest::SetUp();
        Logbook log(logPath);
        Transaction tx(log.db());
        for (int i = 5; i <= 3000; ++i) {
            const qint64 id =
                log.insertRun(reportRun(i, QDate(2002, 1, 1).addDays(i % 700),
                                        QStringLiteral("Park Loop"), 3.1, 24, i % 60));
            log.replaceLaps(id, {Lap{id, 1, 1.55, 0, 12, 30, QStringLiteral("8:04")}});
        }
        tx.commit();
    }
    // A Full Log Book request over Runs with a fixed printed date and the template from the
    // fixture folder.
    ReportRequest request(const QString& templateFile) {
        ReportRequest r;
        r.templatePath = folder.file(templateFile);
        r.table = QStringLiteral("Runs");
        r.title = QStringLiteral("Full Log Book");
        r.printed = QDate(2026, 1, 1);
        return r;
    }
};

TEST_F(ReportCancel, ACancelAtAnyStepOfTheLayoutGivesNoReport) {
    const QByteArray before = hashOf(logPath);
    // Opened read-only, and the file's hash is compared at the end to show cancelled reports wrote
    // nothing to it.
    const Logbook log(logPath, Database::Mode::ReadOnly);
    const QString pdf = folder.file(QStringLiteral("full.pdf"));
    const auto print = [&](const QueryProgress& progress) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        ReportRequest r = request(QStringLiteral("kestrun.rpt"));
        r.progress = progress;
        // The same callback goes in the request and as printReport's own argument, so both count
        // into one total.
        return printReport(log, r, &printer, progress);
    };
    StopAt never;
    // A run that never stops counts every question the layout asks. The steps >= pages + 3 check
    // shows it asks per row and per page, not once.
    const int pages = print(never.progress());
    ASSERT_TRUE(pdfText(pdf).contains(QStringLiteral("3000 runs")));
    const int steps = *never.asked;
    ASSERT_GE(steps, pages + 3) << "the rows and the pages are asked as they go";
    QFile::remove(pdf);

    // The first question, one in the middle, the one before the last page
    // and the very last.
    for (const int n : {1, steps / 2, steps - 1, steps}) {
        SCOPED_TRACE(n);
        StopAt stop{n};
        EXPECT_THROW(print(stop.progress()), QueryCancelled);
        EXPECT_EQ(*stop.asked, n);  // nothing more was asked after the no
    }
    EXPECT_EQ(hashOf(logPath), before);
}

// A long report's preview shows its first page before the rest is laid
// out, pages on as the runner asks, and says of how many pages once counted.
TEST_F(ReportCancel, PreviewShowsTheFirstPageAndCountsTheRestAsItIsPaged) {
    // Drives a real preview from previewOpened. The first page shows with "Page 1 of …" before any
    // count. Pressing LastPage lays out and counts every page, and going back repaints earlier
    // pages with the total in their label.
    AppState app;
    app.ProgramDir = folder.path();
    app.CurrentLogFile = QStringLiteral("log.mdb");
    app.ListMode = QStringLiteral("Runs");
    FakeDesktop desktop;
    PrintOpt screen(app, app, desktop);
    screen.findChild<QRadioButton*>(QStringLiteral("Option1"))->setChecked(true);
    bool checked = false;
    QObject::connect(&screen.report(), &ReportEngine::previewOpened, [&](QWidget* window) {
        auto* preview = qobject_cast<ReportPreview*>(window);
        ASSERT_TRUE(preview);
        preview->resize(1366, 768);
        preview->show();
        EXPECT_FALSE(preview->counted()) << "the first page waits for no count";
        EXPECT_FALSE(preview->pageImage().isNull());
        const auto label = [&] {
            return preview->findChild<QLabel*>(QStringLiteral("PageNumber"))->text();
        };
        EXPECT_EQ(label(), QStringLiteral("Page 1 of …"));
        QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("NextPage")),
                          Qt::LeftButton);
        // page() is zero-based: 1 is the second page.
        EXPECT_EQ(preview->page(), 1);
        const QImage second = preview->pageImage();
        QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("LastPage")),
                          Qt::LeftButton);
        EXPECT_TRUE(preview->counted());
        const int last = preview->page();
        EXPECT_GT(last, 100);
        // The label numbers from one, so the zero-based last index plus one is the page count.
        EXPECT_EQ(label(), QStringLiteral("Page %1 of %1").arg(last + 1));
        EXPECT_FALSE(preview->findChild<QPushButton*>(QStringLiteral("NextPage"))->isEnabled());
        // Back to a page already shown: painted again from its own rows,
        // now saying of how many pages.
        const auto click = [&](const char* name) {
            QTest::mouseClick(preview->findChild<QPushButton*>(QLatin1String(name)),
                              Qt::LeftButton);
        };
        click("FirstPage");
        click("NextPage");
        const QImage again = preview->pageImage();
        // The first image of page 2 was drawn while the total was unknown, so the repaint differs
        // from it.
        EXPECT_NE(again, second);
        click("LastPage");
        click("PreviousPage");
        EXPECT_EQ(preview->page(), last - 1);
        click("FirstPage");
        click("NextPage");
        // A third visit after the count gives the same image as the second: repainting a page from
        // its rows is repeatable.
        EXPECT_EQ(preview->pageImage(), again);
        const QString keep = qEnvironmentVariable("KESTRUN_KEEP_REPORTS");
        if (!keep.isEmpty())
            preview->grab().save(QDir(keep).filePath(QStringLiteral("preview.png")));
        checked = true;
        QTimer::singleShot(0, preview, &QWidget::close);
    });
    QTest::mouseClick(screen.findChild<QPushButton*>(QStringLiteral("PreView")), Qt::LeftButton);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(MessageBox::shown().empty());
}

// Clicks Cancel in the busy window as soon as the event loop runs, which is
// inside the report.
void cancelTheReport() {
    // A zero-delay timer fires once, on the next pass of the event loop, which comes while the
    // report is running. If no visible BusyDialog exists at that moment, nothing is clicked.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("BusyDialog") && w->isVisible()) {
                if (auto* cancel = w->findChild<QPushButton*>("cmdCancel")) cancel->click();
            }
        }
    });
}

// Courses, which would reset the runs list's search, and the Full Log Book are each cancelled.
// Each must leave the list state, the desktop counts and an earlier file at the output path
// untouched, with no ".part" file left. An uncancelled print then overwrites that file.
TEST_F(ReportCancel, ACancelledReportLeavesTheSearchAndAnyEarlierPdf) {
    AppState app;
    app.ProgramDir = folder.path();
    app.CurrentLogFile = QStringLiteral("log.mdb");
    app.ListMode = QStringLiteral("Runs");
    app.SearchWhere = QStringLiteral(" [Course]= 'Park Loop'");
    app.SearchCaption = QStringLiteral("Course= 'Park Loop'");
    app.SearchActive = 1;
    app.SortCaption = QStringLiteral("Date (d)");
    app.HeaderMenuFlags = QStringList{"000", "001"};
    // Copies the list fields, to compare after each cancelled print.
    const ListState before = app;
    FakeDesktop desktop;

    const QString pdf = folder.file(QStringLiteral("report.pdf"));
    {
        QFile earlier(pdf);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier report");
    }
    // With no delay, the busy window is visible at once, so cancelTheReport's single check finds
    // it.
    BusyDialog::setDelayMs(0);
    // "Courses" would clear the runs list's search; cancelled, it does not.
    for (const char* option : {"Option2", "Option1"}) {
        SCOPED_TRACE(option);
        PrintOpt screen(app, app, desktop);
        screen.findChild<QRadioButton*>(QLatin1String(option))->setChecked(true);
        screen.report().printer().setOutputFormat(QPrinter::PdfFormat);
        screen.report().printer().setOutputFileName(pdf);
        cancelTheReport();
        QTest::mouseClick(screen.findChild<QPushButton*>(QStringLiteral("Print_List")),
                          Qt::LeftButton);
        EXPECT_EQ(app.SearchWhere, before.SearchWhere);
        EXPECT_EQ(app.SearchCaption, before.SearchCaption);
        EXPECT_EQ(app.SearchActive, before.SearchActive);
        EXPECT_EQ(app.SortCaption, before.SortCaption);
        EXPECT_EQ(app.HeaderMenuFlags, before.HeaderMenuFlags);
        EXPECT_EQ(desktop.runs, 0);
        EXPECT_EQ(desktop.lifetime, 0);
        QFile after(pdf);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), QByteArray("an earlier report"));
        // No partly written output file may remain beside the target.
        EXPECT_FALSE(QFile::exists(pdf + QStringLiteral(".part")));
        EXPECT_TRUE(MessageBox::shown().empty());
    }
    // The delay is a static setting, so it is set to 500 ms again before the uncancelled print and
    // for later tests.
    BusyDialog::setDelayMs(500);

    // Not cancelled, the same report replaces the file.
    PrintOpt screen(app, app, desktop);
    screen.findChild<QRadioButton*>(QStringLiteral("Option6"))->setChecked(true);
    screen.report().printer().setOutputFormat(QPrinter::PdfFormat);
    screen.report().printer().setOutputFileName(pdf);
    QTest::mouseClick(screen.findChild<QPushButton*>(QStringLiteral("Print_List")), Qt::LeftButton);
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("Park Loop")));
}

}  // namespace
}  // namespace kestrun::test
