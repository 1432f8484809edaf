// Reports of a large logbook: filling the template (beside the time SQLite
// needs to read the same rows) and printing the list of all runs to PDF.
#include "LargeLogbook.h"

#include "logbook/Logbook.h"
#include "logbook/Reports.h"
#include "reports/ReportPrinter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QPrinter>
#include <QTemporaryDir>

using namespace kestrun;

namespace {

QString templatePath(const QString& name) {
    return QDir(QStringLiteral(KESTRUN_BENCH_TEMPLATES)).filePath(name);
}

ReportRequest runsRequest(const QString& templateFile) {
    ReportRequest request;
    request.templatePath = templatePath(templateFile);
    request.table = QStringLiteral("Runs");
    request.sortFields = {QStringLiteral("-{Runs.Date }")};
    request.title = QStringLiteral("List of Runs");
    request.printed = QDate(2026, 1, 1);
    return request;
}

}  // namespace

static void BM_SqliteReadRunsAndLaps(benchmark::State& state) {
    Logbook book(bench::largeLogbook(state.range(0)), Database::Mode::ReadOnly);
    for (auto _ : state) {
        qint64 n = 0;
        for (const char* sql : {"SELECT * FROM runs ORDER BY Date DESC", "SELECT * FROM Laps"}) {
            Statement st = book.db().prepare(QString::fromUtf8(sql));
            while (st.step()) {
                for (int c = 0; c < st.columnCount(); ++c) benchmark::DoNotOptimize(st.value(c));
                ++n;
            }
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_SqliteReadRunsAndLaps)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond);

static void BM_FillListOfRuns(benchmark::State& state) {
    Logbook book(bench::largeLogbook(state.range(0)), Database::Mode::ReadOnly);
    for (auto _ : state) benchmark::DoNotOptimize(renderReport(book, runsRequest("runlist.rpt")));
}
BENCHMARK(BM_FillListOfRuns)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond);

static void BM_FillFullLogBook(benchmark::State& state) {
    Logbook book(bench::largeLogbook(state.range(0)), Database::Mode::ReadOnly);
    for (auto _ : state) benchmark::DoNotOptimize(renderReport(book, runsRequest("kestrun.rpt")));
}
BENCHMARK(BM_FillFullLogBook)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond);

static void BM_PrintListOfRunsToPdf(benchmark::State& state) {
    Logbook book(bench::largeLogbook(state.range(0)), Database::Mode::ReadOnly);
    QTemporaryDir dir;
    for (auto _ : state) {
        const RenderedReport report = renderReport(book, runsRequest("runlist.rpt"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("runs.pdf")));
        benchmark::DoNotOptimize(
            printReport(report.html, {report.runner, "List of Runs", "1/1/2026"}, &printer));
    }
}
BENCHMARK(BM_PrintListOfRunsToPdf)
    ->Apply(bench::atEverySize)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
