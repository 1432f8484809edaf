// Arbitrary bytes into every entry of the condition translator. A refusal
// (ConditionError) is fine; anything else is a fault, and so is a statement
// that SQLite cannot prepare or whose placeholders do not match its values.
#include "logbook/Condition.h"
#include "logbook/Database.h"
#include "logbook/Schema.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace kestrun;

namespace {

// One in-memory database with the logbook schema is built on first use and then shared by every
// input. No rows are inserted, so statements run against empty tables.
const Database& logbook() {
    static Database db = [] {
        Database d(QStringLiteral(":memory:"), Database::Mode::Create);
        schema::createLogbook(d);
        return d;
    }();
    return db;
}

// Aborting makes the fuzzer record the input that caused the failure.
[[noreturn]] void fault(const char* what, const QString& sql) {
    std::fprintf(stderr, "%s: %s\n", what, sql.toUtf8().constData());
    std::abort();
}

// Both checks are needed: a raw SQLite prepare catches unparseable text and wrong placeholder
// counts, and prepareBound with stepping catches binding and execution errors.
void check(const QString& sql, const QVariantList& params) {
    sqlite3_stmt* raw = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // A length of -1 makes SQLite read up to the terminating NUL of utf8.
    if (sqlite3_prepare_v2(logbook().handle(), utf8.constData(), -1, &raw, nullptr) != SQLITE_OK)
        fault("SQLite refused the translation", sql);
    // SQLite reports the largest parameter index here, not the number of distinct placeholders.
    const int count = sqlite3_bind_parameter_count(raw);
    // The raw statement is finalized before any fault, so it is never leaked.
    sqlite3_finalize(raw);
    if (count != params.size()) fault("placeholders and values differ", sql);
    try {
        Statement st = prepareBound(logbook(), {sql, params});
        while (st.step()) {
        }
    } catch (const DbError& e) {
        fault(e.what(), sql);
    }
}

}  // namespace

// Byte 0 picks one of the six tables, and the remaining bytes, read as UTF-8, are given to every
// translator.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char* const tables[] = {"runs",  "Courses", "Milestones",
                                         "Types", "Shoes",   "Events"};
    const TableColumns& table = logbookTable(QString::fromLatin1(tables[data[0] % 6]));
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1),
                                           static_cast<qsizetype>(size - 1));
    const QString from = QStringLiteral("SELECT * FROM ") + table.table;

    // Each translator has its own try block, so a refusal by one still lets the others run.
    try {
        const BoundSql q = translateWhere(text, table);
        // An empty translation adds no clause, so it is skipped. translateSelect and selectRows
        // are always checked.
        if (!q.isEmpty()) check(from + QStringLiteral(" WHERE ") + q.sql, q.params);
    } catch (const ConditionError&) {
    }
    try {
        const BoundSql q = translateOrder(text, table);
        if (!q.isEmpty()) check(from + QStringLiteral(" ORDER BY ") + q.sql, q.params);
    } catch (const ConditionError&) {
    }
    try {
        const BoundSql q = translateReportFormula(text, table);
        if (!q.isEmpty()) check(from + QStringLiteral(" WHERE ") + q.sql, q.params);
    } catch (const ConditionError&) {
    }
    try {
        // The report sort takes one key per line.
        const BoundSql q = translateReportSort(text.split(QLatin1Char('\n')), table);
        if (!q.isEmpty()) check(from + QStringLiteral(" ORDER BY ") + q.sql, q.params);
    } catch (const ConditionError&) {
    }
    try {
        const BoundSql q = translateSelect(text);
        check(q.sql, q.params);
    } catch (const ConditionError&) {
    }
    try {
        // The same text serves as both arguments.
        const BoundSql q = selectRows(table, text, text);
        check(q.sql, q.params);
    } catch (const ConditionError&) {
    }
    return 0;
}
