// A small logbook whose runs each search should find or leave out, among
// them a course with apostrophes in its name.
#pragma once

#include "logbook/ChartSeries.h"
#include "logbook/Condition.h"
#include "logbook/ListQuery.h"
#include "logbook/Logbook.h"
#include "logbook/Search.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace kestrun::test {

inline Run fixtureRun(int runNo, QDate date, const QString& course, const QString& type,
                      double dist, const QString& totalTime, const QString& comments) {
    Run r;
    r.runNo = runNo;
    r.date = date;
    r.time = QStringLiteral("07:30:00");
    r.course = course;
    r.type = type;
    r.shoe = QStringLiteral("Trainers");
    r.milestone = QStringLiteral(" ");
    r.disttot = dist;
    r.totalTime = totalTime;
    r.paceTot = QStringLiteral("   9:00");
    r.comments = comments;
    r.temp = 40 + runNo;
    return r;
}

// The chart's statement and subtitle for a search state, as the Chart tab
// hands it over.
struct ChartQuery {
    QString sql;
    QString subtitle;
};
inline ChartQuery chartRunsQuery(const ListState& list, const RunSearch& search) {
    ChartRequest r;
    r.searchActive = list.SearchActive;
    r.searchWhere = list.SearchWhere;
    r.searchCaption = list.SearchCaption;
    r.searchField = search.SearchField;
    r.searchOperator = search.SearchOperator;
    r.searchValue = search.SearchValue;
    r.searchFieldCaption = search.SearchFieldCaption;
    return {chartQueryText(r), chartBottomTitle(r)};
}

class SearchLogbook {
  public:
    SearchLogbook() : book(Logbook::create(dir.filePath(QStringLiteral("search.mdb")))) {
        book.insertRun(
            fixtureRun(1, QDate(2001, 1, 15), "Park", "Easy", 3, "   27:00", "light rain"));
        book.insertRun(
            fixtureRun(2, QDate(2001, 3, 1), "Track", "Tempo", 5, "   45:30", "snow on the bends"));
        book.insertRun(fixtureRun(3, QDate(2001, 3, 31), "O'Brien's Loop", "Easy", 6.2, "   52:10",
                                  "O'Brien's hill in the rain"));
        book.insertRun(fixtureRun(4, QDate(2001, 12, 31), "Road", "Long", 13.1, " 1:55:00", "dry"));
        book.insertRun(fixtureRun(5, QDate(2002, 1, 1), "Park", "Tempo", 4, "   44:59",
                                  "*rain* in the notes"));
    }

    // The run numbers the runs list shows for this state, in its order.
    QStringList runNos(ListState state) {
        const ListQueryText q = prepareListQuery(ListId::Runs, state);
        const ListRows rows = readList(book.db(), ListId::Runs, q.sql);
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r) out << rows.text(r, 1);
        return out;
    }
    // The run numbers a whole statement finds, in its order.
    QStringList runNosOf(const QString& select) {
        const BoundSql q = translateSelect(select);
        const ListRows rows = readListRows(book.db(), q.sql, q.params, {QStringLiteral("RunNo")});
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r) out << rows.text(r, 0);
        return out;
    }

    QTemporaryDir dir;
    Logbook book;
};

}  // namespace kestrun::test
