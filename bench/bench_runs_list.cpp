// The runs list of a large logbook: opening the logbook and showing the list
// on the Data tab, scrolling to its end, and a search on the comments,
// against reading the same ids or rows with SQLite alone. The list reads the
// ordered run ids in one query and only the rows on screen, so its first
// showing costs about what the ids cost, and a scroll what a page costs.
#include "LargeLogbook.h"

#include "browse/DataTab.h"
#include "browse/ListModel.h"
#include "logbook/ListQuery.h"
#include "logbook/Logbook.h"
#include "support/FakeDesktop.h"
#include "ui/AppState.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QFile>
#include <QTableView>

#include <cstring>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kestrun;

namespace {

const QString kRunsSql = QStringLiteral("SELECT * FROM [runs]   order by Date desc");
// A search as the search screen keeps it: a word anywhere in the comments.
const QString kCommentSearchSql =
    QStringLiteral("SELECT * FROM [runs]  WHERE [Comments] Like '*cold*' order by Date desc");
constexpr int kRowsOnScreen = 40;

// The floor of showing the list: the run ids in the list's order, read typed
// with the C API and kept.
std::vector<qint64> readIdsWithSqlite(
    const Database& db, const char* sql = "SELECT rowid FROM runs ORDER BY Date DESC") {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.handle(), sql, -1, &st, nullptr);
    std::vector<qint64> ids;
    while (sqlite3_step(st) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    return ids;
}

// All rows and columns of the list read with the C API, nothing kept.
void readWithSqlite(const Database& db, const char* sql = "SELECT * FROM runs ORDER BY Date DESC") {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.handle(), sql, -1, &st, nullptr);
    std::vector<int> columns;
    for (const ListColumn& c : listInfo(ListId::Runs).columns)
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            if (QString::fromUtf8(sqlite3_column_name(st, i))
                    .compare(c.field, Qt::CaseInsensitive) == 0)
                columns.push_back(i);
    qint64 bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c : columns) {
            if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                bytes += sqlite3_column_bytes(st, c);
            else
                benchmark::DoNotOptimize(sqlite3_column_double(st, c));
        }
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(bytes);
}

// The texts of the screenful that starts at `first` (the top by default).
void formatScreen(const ListModel& model, int first = 0) {
    for (int r = first; r < std::min(first + kRowsOnScreen, model.rowCount()); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            benchmark::DoNotOptimize(model.data(model.index(r, c)));
}

// The list's model over the ids of its query, its rows read from `book`.
void fillModel(ListModel& model, const Logbook& book, const QString& sql = kRunsSql) {
    model.setRows(ListPages::read(book.db(), ListId::Runs, sql),
                  [&book]() -> const Database* { return &book.db(); });
}

}  // namespace

static void BM_RunsList_SqliteRead(benchmark::State& state) {
    Logbook book(bench::largeLogbook(state.range(0)), Database::Mode::ReadOnly);
    for (auto _ : state) readWithSqlite(book.db());
    state.SetItemsProcessed(state.iterations() * book.runCount());
}
BENCHMARK(BM_RunsList_SqliteRead)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond);

static void BM_RunsList_SqliteReadIds(benchmark::State& state) {
    Logbook book(bench::largeLogbook(state.range(0)), Database::Mode::ReadOnly);
    for (auto _ : state) benchmark::DoNotOptimize(readIdsWithSqlite(book.db()));
    state.SetItemsProcessed(state.iterations() * book.runCount());
}
BENCHMARK(BM_RunsList_SqliteReadIds)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond);

// The list's ids through the condition translator.
static void BM_RunsList_QueryIds(benchmark::State& state) {
    Logbook book(bench::largeLogbook(state.range(0)), Database::Mode::ReadOnly);
    for (auto _ : state)
        benchmark::DoNotOptimize(ListPages::read(book.db(), ListId::Runs, kRunsSql));
    state.SetItemsProcessed(state.iterations() * book.runCount());
}
BENCHMARK(BM_RunsList_QueryIds)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond);

// Scrolled to the end: the last screenful's texts, its page not yet read.
static void BM_RunsList_ScrollToEnd(benchmark::State& state) {
    Logbook book(bench::largeLogbook(state.range(0)), Database::Mode::ReadOnly);
    ListModel model(ListId::Runs);
    for (auto _ : state) {
        state.PauseTiming();
        fillModel(model, book);
        formatScreen(model);
        state.ResumeTiming();
        formatScreen(model, std::max(0, model.rowCount() - kRowsOnScreen));
    }
}
BENCHMARK(BM_RunsList_ScrollToEnd)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond);

// Every row of the list read at once, as the list did before it read pages.
static void BM_RunsList_Query(benchmark::State& state) {
    Logbook book(bench::largeLogbook(state.range(0)), Database::Mode::ReadOnly);
    for (auto _ : state) benchmark::DoNotOptimize(readList(book.db(), ListId::Runs, kRunsSql));
    state.SetItemsProcessed(state.iterations() * book.runCount());
}
BENCHMARK(BM_RunsList_Query)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond);

// Query, model fill and the texts of one screenful of rows.
static void BM_RunsList_QueryAndModel(benchmark::State& state) {
    Logbook book(bench::largeLogbook(state.range(0)), Database::Mode::ReadOnly);
    ListModel model(ListId::Runs);
    for (auto _ : state) {
        fillModel(model, book);
        formatScreen(model);
    }
    state.SetItemsProcessed(state.iterations() * book.runCount());
}
BENCHMARK(BM_RunsList_QueryAndModel)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond);

// Opening the file, as start-up does, then the list's query, model fill and
// one screenful of texts.
static void BM_RunsList_OpenAndFill(benchmark::State& state) {
    const QString path = bench::largeLogbook(state.range(0));
    ListModel model(ListId::Runs);
    for (auto _ : state) {
        Logbook book(path);
        fillModel(model, book);
        formatScreen(model);
        model.clear();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RunsList_OpenAndFill)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond);

static void BM_CommentSearch_SqliteRead(benchmark::State& state) {
    Logbook book(bench::largeLogbook(state.range(0)), Database::Mode::ReadOnly);
    for (auto _ : state)
        benchmark::DoNotOptimize(readIdsWithSqlite(
            book.db(), "SELECT rowid FROM runs WHERE Comments LIKE '%cold%' ORDER BY Date DESC"));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CommentSearch_SqliteRead)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond);

// The search's text through the condition translator into the list's model.
static void BM_CommentSearch_List(benchmark::State& state) {
    Logbook book(bench::largeLogbook(state.range(0)), Database::Mode::ReadOnly);
    ListModel model(ListId::Runs);
    for (auto _ : state) {
        fillModel(model, book, kCommentSearchSql);
        formatScreen(model);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CommentSearch_List)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond);

// The whole Data tab showing the runs list, painted once.
static void BM_RunsList_DataTab(benchmark::State& state) {
    AppState app;
    app.LogDb =
        std::make_unique<Logbook>(bench::largeLogbook(state.range(0)), Database::Mode::ReadOnly);
    test::FakeDesktop desktop;
    DataTab tab(app, app, desktop);
    tab.resize(1280, 800);
    tab.show();
    for (auto _ : state) {
        tab.DisplayRuns();
        benchmark::DoNotOptimize(tab.grab());
    }
    state.SetItemsProcessed(state.iterations() * app.LogDb->runCount());
}
BENCHMARK(BM_RunsList_DataTab)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond);

// The Data tab showing the runs list, scrolled from the top to the end and
// painted.
static void BM_RunsList_DataTabScrollToEnd(benchmark::State& state) {
    AppState app;
    app.LogDb =
        std::make_unique<Logbook>(bench::largeLogbook(state.range(0)), Database::Mode::ReadOnly);
    test::FakeDesktop desktop;
    DataTab tab(app, app, desktop);
    tab.resize(1280, 800);
    tab.show();
    QTableView* grid = tab.grid(ListId::Runs);
    for (auto _ : state) {
        state.PauseTiming();
        tab.DisplayRuns();
        tab.grab();
        state.ResumeTiming();
        grid->scrollToBottom();
        benchmark::DoNotOptimize(grid->viewport()->grab());
    }
}
BENCHMARK(BM_RunsList_DataTabScrollToEnd)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond);

// The list read in a fresh process, as after a start: this program runs
// itself with one of the words below and the child's CPU time is the time
// shown, its peak memory the counter peak_MB. "none" starts and stops (the
// cost of a process), "floor" opens the file and reads the list's ids with
// SQLite alone, "list" opens it and fills the runs list's model and one
// screenful of texts, "whole" reads every row's columns as the list did
// before it read pages.
struct ChildUsage {
    double cpuSeconds = 0;
    double peakMegabytes = 0;
};

ChildUsage childUsage(const char* what, const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/proc/self/exe", "bench_runs_list", "--fresh", what, file.constData(), nullptr);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return {double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6,
            double(usage.ru_maxrss) / 1024.0};
}

int freshChild(const char* what, const char* file) {
    const QString path = QFile::decodeName(file);
    if (std::strcmp(what, "floor") == 0) {
        Logbook book(path, Database::Mode::ReadOnly);
        benchmark::DoNotOptimize(readIdsWithSqlite(book.db()));
    } else if (std::strcmp(what, "list") == 0) {
        Logbook book(path, Database::Mode::ReadOnly);
        ListModel model(ListId::Runs);
        fillModel(model, book);
        formatScreen(model);
    } else if (std::strcmp(what, "whole") == 0) {
        Logbook book(path, Database::Mode::ReadOnly);
        benchmark::DoNotOptimize(readList(book.db(), ListId::Runs, kRunsSql));
    }
    return 0;
}

static void BM_RunsList_FreshProcess(benchmark::State& state, const char* what) {
    const QString path = bench::largeLogbook(state.range(0));
    double peak = 0;
    for (auto _ : state) {
        const ChildUsage usage = childUsage(what, path);
        state.SetIterationTime(usage.cpuSeconds);
        peak = std::max(peak, usage.peakMegabytes);
    }
    state.counters["peak_MB"] = peak;
}
BENCHMARK_CAPTURE(BM_RunsList_FreshProcess, none, "none")
    ->Apply(bench::atEverySize)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RunsList_FreshProcess, floor, "floor")
    ->Apply(bench::atEverySize)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RunsList_FreshProcess, list, "list")
    ->Apply(bench::atEverySize)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RunsList_FreshProcess, whole, "whole")
    ->Apply(bench::atEverySize)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--fresh") == 0) return freshChild(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
