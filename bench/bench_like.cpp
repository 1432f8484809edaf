// Like searches. Our matcher against SQLite's LIKE on one long comment as it
// grows ("*a*a*b" over a text of a's: SQLite backtracks, ours is one pass),
// and a comment search over the runs of a 20,000-run logbook against reading
// the same rows with SQLite alone.
#include "LargeLogbook.h"

#include "logbook/ListQuery.h"
#include "logbook/Logbook.h"
#include "logbook/Wildcard.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>

#include <string>

using namespace kestrun;

namespace {

// One text matched once per iteration through a prepared statement.
void matchInSql(benchmark::State& state, const char* sql) {
    Database db(QStringLiteral(":memory:"), Database::Mode::Create);
    const std::string text(static_cast<size_t>(state.range(0)), 'a');
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.handle(), sql, -1, &st, nullptr);
    sqlite3_bind_text(st, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    for (auto _ : state) {
        sqlite3_step(st);
        benchmark::DoNotOptimize(sqlite3_column_int(st, 0));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    state.SetComplexityN(state.range(0));
}

}  // namespace

static void BM_Like_SqliteLike(benchmark::State& state) {
    matchInSql(state, "SELECT ?1 LIKE '%a%a%b'");
}
// Beyond a few thousand characters SQLite's LIKE takes seconds to minutes.
BENCHMARK(BM_Like_SqliteLike)
    ->RangeMultiplier(2)
    ->Range(250, 2000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

static void BM_Like_OurMatcher(benchmark::State& state) {
    matchInSql(state, "SELECT kestrun_like('*a*a*b', ?1)");
}
BENCHMARK(BM_Like_OurMatcher)
    ->RangeMultiplier(2)
    ->Range(250, 32000)
    ->Complexity()
    ->Unit(benchmark::kMicrosecond);

static void BM_Like_RunsRead(benchmark::State& state) {
    Logbook book(bench::largeLogbook(state.range(0)), Database::Mode::ReadOnly);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            readList(book.db(), ListId::Runs, QStringLiteral("SELECT * FROM [runs]  ")));
    state.SetItemsProcessed(state.iterations() * book.runCount());
}
BENCHMARK(BM_Like_RunsRead)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond);

// Three Like terms with stars over every comment of the logbook.
static void BM_Like_RunsSearch(benchmark::State& state) {
    Logbook book(bench::largeLogbook(state.range(0)), Database::Mode::ReadOnly);
    const QString sql = QStringLiteral(
        "SELECT * FROM [runs]  WHERE [Comments] Like '*rain*' or [Comments] Like '*a*e*r' or "
        "[Course] Like '*park*'");
    for (auto _ : state) benchmark::DoNotOptimize(readList(book.db(), ListId::Runs, sql));
    state.SetItemsProcessed(state.iterations() * book.runCount());
}
BENCHMARK(BM_Like_RunsSearch)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
