// Reports of a large logbook: each printed to PDF through the program's own
// Letter printer, beside the time SQLite needs to read what the report
// prints, and the first page of the preview.
#include "LargeLogbook.h"

#include "logbook/Logbook.h"
#include "logbook/Reports.h"
#include "reports/ReportEngine.h"
#include "reports/ReportPreview.h"
#include "reports/ReportPrinter.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QPrinter>
#include <QTemporaryDir>

using namespace kestrun;

namespace {

// Joins the template's file name onto the folder the build gives in KESTRUN_BENCH_TEMPLATES, so
// the benchmarks read the same report templates from any working directory.
QString templatePath(const QString& name) {
    return QDir(QStringLiteral(KESTRUN_BENCH_TEMPLATES)).filePath(name);
}

// The request the preview lays out: the runs table, its sort and title set as printToPdf sets them
// for the PDF, so preview and print order the same rows.
ReportRequest runsRequest(const QString& templateFile) {
    ReportRequest request;
    request.templatePath = templatePath(templateFile);
    request.table = QStringLiteral("Runs");
    request.sortFields = {QStringLiteral("-{Runs.Date }")};
    request.title = QStringLiteral("List of Runs");
    // A fixed printed date, so every round lays out the same request.
    request.printed = QDate(2026, 1, 1);
    return request;
}

// The least SQLite does for the report: one prepared statement, a typed
// read of only the columns it prints.
qint64 typedRead(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    // The length -1 makes SQLite read the SQL up to its terminating NUL; the statement is prepared
    // again in every call, so its preparation is part of each timed round.
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    const int columns = sqlite3_column_count(st);
    qint64 n = 0;
    // Every value is folded into n so the reads cannot be dropped: integers are added, reals are
    // truncated then added, and text, blobs and NULLs add their byte length. A row of 3, 2.7 and
    // "abc" adds 3 + 2 + 3 = 8.
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER:
                    n += sqlite3_column_int64(st, c);
                    break;
                case SQLITE_FLOAT:
                    n += qint64(sqlite3_column_double(st, c));
                    break;
                default:
                    n += sqlite3_column_bytes(st, c);
                    // Asking for the text makes SQLite produce the string, as a report that prints
                    // it would.
                    benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            }
        }
    }
    sqlite3_finalize(st);
    return n;
}

sqlite3* openReadOnly(const QString& path) {
    sqlite3* db = nullptr;
    // The path goes to SQLite as UTF-8; opened read-only, so no benchmark can change the shared
    // large logbook.
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    return db;
}

void printToPdf(benchmark::State& state, const QString& templateFile, const char* title) {
    // The size from bench::atEverySize picks the logbook; the PDF goes into a temporary folder
    // removed when the function returns.
    const QString book = bench::largeLogbook(state.range(0));
    QTemporaryDir dir;
    // The report screen's own engine and printer (Letter, 15 mm margins).
    ReportEngine engine;
    engine.dataFile = book;
    engine.reportFileName = templatePath(templateFile);
    engine.table = QStringLiteral("Runs");
    engine.title = QString::fromUtf8(title);
    engine.sortFields = {QStringLiteral("-{Runs.Date }")};
    engine.destination = ReportEngine::Printer;
    // PDF output to a file makes the printer write the report to disk rather than to a device.
    engine.printer().setOutputFormat(QPrinter::PdfFormat);
    engine.printer().setOutputFileName(dir.filePath(QStringLiteral("report.pdf")));
    int pages = 0;
    // The page count of the last print is kept and reported as the counter pages.
    for (auto _ : state) pages = engine.run(nullptr);
    state.counters["pages"] = pages;
}

}  // namespace

static void BM_Report_SqliteReadListOfRuns(benchmark::State& state) {
    // The database is opened once, outside the loop, so the rounds time only the query and the
    // typed read.
    sqlite3* db = openReadOnly(bench::largeLogbook(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            typedRead(db,
                      "SELECT RunNo, Date, Course, disttot, TotalTime, PaceTot, Type, Shoe, "
                      "hrstot, mintot, sectot FROM runs ORDER BY Date DESC"));
    sqlite3_close(db);
}
BENCHMARK(BM_Report_SqliteReadListOfRuns)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond);

static void BM_Report_ListOfRunsToPdf(benchmark::State& state) {
    printToPdf(state, QStringLiteral("runlist.rpt"), "List of Runs");
}
// One print per logbook size.
BENCHMARK(BM_Report_ListOfRunsToPdf)
    ->Apply(bench::atEverySize)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

static void BM_Report_SqliteReadFullLogBook(benchmark::State& state) {
    sqlite3* db = openReadOnly(bench::largeLogbook(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            typedRead(db,
                      "SELECT Run, RunNo, Date, Time, Course, disttot, hrstot, mintot, sectot, "
                      "TotalTime, PaceTot, Milestone, MilestoneId, MilestoneTime, Comments, Type, "
                      "Shoe, temp FROM runs ORDER BY Date DESC"));
        // The laps are read in the same round, since the Full Log Book prints them beside the
        // runs.
        benchmark::DoNotOptimize(typedRead(
            db, "SELECT Run, Lap, Dist, Hrs, Min, Sec, pace FROM Laps ORDER BY Run, Lap"));
    }
    sqlite3_close(db);
}
BENCHMARK(BM_Report_SqliteReadFullLogBook)
    ->Apply(bench::atEverySize)
    ->Unit(benchmark::kMillisecond);

static void BM_Report_FullLogBookToPdf(benchmark::State& state) {
    printToPdf(state, QStringLiteral("kestrun.rpt"), "Full Log Book");
}
BENCHMARK(BM_Report_FullLogBookToPdf)
    ->Apply(bench::atEverySize)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// From the click to the first page painted in the preview.
static void BM_Report_PreviewFirstPage(benchmark::State& state) {
    const Logbook book(bench::largeLogbook(state.range(0)), Database::Mode::ReadOnly);
    // Letter with 15 mm margins, as the report screen's printer, so the preview lays out the same
    // pages; the layout and preview are built anew in each round.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    for (auto _ : state) {
        ReportLayout layout(book, runsRequest(QStringLiteral("runlist.rpt")), printer);
        ReportPreview preview(layout);
        // Asking for the image's bits makes the first page actually paint.
        benchmark::DoNotOptimize(preview.pageImage().constBits());
    }
}
BENCHMARK(BM_Report_PreviewFirstPage)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Set before QApplication is built, as the platform is chosen then; offscreen needs no
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
