// The month and year calendars of a 20,000-run logbook: each reads only the
// runs and events of its period through the date index, so drawing a
// month or a year costs about what SQLite needs to read that period's rows
// and stays the same however many years the logbook holds.
#include "LargeLogbook.h"

#include "browse/CalendarPages.h"
#include "browse/MonthCalendar.h"
#include "browse/YearCalendar.h"
#include "logbook/Calendar.h"
#include "logbook/Logbook.h"
#include "support/FakeDesktop.h"
#include "ui/AppState.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QVBoxLayout>

using namespace kestrun;

namespace {

const QDate kMonth(2000, 6, 1);

// The floor of a page: one statement reading, typed, the fields of the
// period's runs the page draws, and one the events it shows.
void readWithSqlite(const Database& db, const char* runs, const char* first, const char* last,
                    const char* events, int eventValue) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.handle(), runs, -1, &st, nullptr);
    sqlite3_bind_text(st, 1, first, -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, last, -1, SQLITE_STATIC);
    qint64 bytes = 0;
    double sum = 0;
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        bytes += sqlite3_column_bytes(st, 0);  // the date's text
        for (int c = 1; c < columns; ++c) {
            if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                bytes += sqlite3_column_bytes(st, c);
            else
                sum += sqlite3_column_double(st, c);
        }
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db.handle(), events, -1, &st, nullptr);
    if (eventValue > 0) {
        sqlite3_bind_int(st, 1, eventValue);
    } else {
        sqlite3_bind_text(st, 1, first, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, last, -1, SQLITE_STATIC);
    }
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(st); ++c) bytes += sqlite3_column_bytes(st, c);
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(bytes);
    benchmark::DoNotOptimize(sum);
}

// A month draws each run's type, colour, picture, distance and time.
void readMonthWithSqlite(const Database& db) {
    readWithSqlite(db,
                   "SELECT Date, Type, TypeId, disttot, hrstot, mintot, sectot, TotalTime, "
                   "imageno FROM runs WHERE Date BETWEEN ? AND ? ORDER BY Date, Run",
                   "2000-06-01", "2000-06-30",
                   "SELECT Date, Repeat, Display, Color, Line1, Line2, Line3 FROM Events "
                   "WHERE Month = ?",
                   6);
}

// A year colours each day by type and sums distance and time by month.
void readYearWithSqlite(const Database& db) {
    readWithSqlite(db,
                   "SELECT Date, TypeId, disttot, hrstot, mintot, sectot FROM runs "
                   "WHERE Date BETWEEN ? AND ? ORDER BY Date, Run",
                   "2000-01-01", "2000-12-31",
                   "SELECT Date, Color FROM Events WHERE Date BETWEEN ? AND ? OR Repeat <> 0", 0);
}

}  // namespace

static void BM_Month_SqliteRead(benchmark::State& state) {
    Logbook book(bench::largeLogbook(state.range(0)), Database::Mode::ReadOnly);
    for (auto _ : state) readMonthWithSqlite(book.db());
}
BENCHMARK(BM_Month_SqliteRead)->Apply(bench::atEverySize)->Unit(benchmark::kMicrosecond);

static void BM_Month_SetMon(benchmark::State& state) {
    Logbook book(bench::largeLogbook(state.range(0)), Database::Mode::ReadOnly);
    calendar::TypeColors colors;
    calendar::BuildTypeColors(book, colors);
    for (auto _ : state) benchmark::DoNotOptimize(calendar::SetMon(book, kMonth, colors, {}));
}
BENCHMARK(BM_Month_SetMon)->Apply(bench::atEverySize)->Unit(benchmark::kMicrosecond);

static void BM_Year_SqliteRead(benchmark::State& state) {
    Logbook book(bench::largeLogbook(state.range(0)), Database::Mode::ReadOnly);
    for (auto _ : state) readYearWithSqlite(book.db());
}
BENCHMARK(BM_Year_SqliteRead)->Apply(bench::atEverySize)->Unit(benchmark::kMicrosecond);

static void BM_Year_SetYr(benchmark::State& state) {
    Logbook book(bench::largeLogbook(state.range(0)), Database::Mode::ReadOnly);
    for (auto _ : state) benchmark::DoNotOptimize(calendar::SetYr(book, 2000, {}));
}
BENCHMARK(BM_Year_SetYr)->Apply(bench::atEverySize)->Unit(benchmark::kMicrosecond);

// Both pages drawn and painted once, as a tab change does.
static void BM_CalendarPages_Painted(benchmark::State& state) {
    AppState app;
    app.LogDb =
        std::make_unique<Logbook>(bench::largeLogbook(state.range(0)), Database::Mode::ReadOnly);
    test::FakeDesktop desktop;
    calendar::TypeColors colors;
    calendar::BuildTypeColors(*app.LogDb, colors);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new QHBoxLayout;
    auto* display = new QComboBox(&window);
    display->addItems({QStringLiteral("Runs, Events, Other"), QStringLiteral("Runs Only"),
                       QStringLiteral("Events Only"), QStringLiteral("Non-Running Only")});
    bar->addWidget(display);
    layout->addLayout(bar);
    auto* page = new QVBoxLayout;
    layout->addLayout(page);
    MonthPage month(app, app, app, desktop, colors, bar, display, page, nullptr);
    YearPage year(app, app, app, desktop, page, nullptr);
    year.applyStyles(colors);
    window.resize(1200, 1400);
    window.show();
    for (auto _ : state) {
        month.SetMon(kMonth);
        year.SetYr(2000);
        benchmark::DoNotOptimize(month.calendar()->grab());
        benchmark::DoNotOptimize(year.calendar()->grab());
    }
}
BENCHMARK(BM_CalendarPages_Painted)->Apply(bench::atEverySize)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
