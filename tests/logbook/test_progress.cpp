/*
 * Checks that long logbook reads report progress and can be cancelled. queryList, readList and
 * searchTotals take a callback that receives the elapsed time and returns false to stop, which
 * ends the read with QueryCancelled. A cancelled read must leave both the caller's list state and
 * the file's bytes unchanged. A read that completes takes on its new state. The fixture fills a
 * logbook with 3,000 runs and a saved search for wet runs on the track.
 */
#include "logbook/LifetimeTotals.h"
#include "logbook/ListQuery.h"
#include "logbook/Logbook.h"
#include "logbook/QueryProgress.h"
#include "support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>

#include <optional>

using namespace kestrun;
using kestrun::test::ProgramFolder;

namespace {

class WatchedReads : public ::testing::Test {
  protected:
    // Odd runs are on "Park Loop" and even runs on "Track", and every comment contains "rain", so
    // the search matches the 1,500 even runs. Distances are 3 + i % 7, from 3 to 9, and all the
    // inserts share one transaction.
    void SetUp() override {
        path_ = folder_.file("t.mdb");
        book_.emplace(Logbook::create(path_));
        Transaction tx(book_->db());
        for (int i = 1; i <= 3000; ++i) {
            kestrun::Run r;
            r.runNo = i;
            r.date = QDate(2000, 1, 1).addDays(i);
            r.course = i % 2 ? "Park Loop" : "Track";
            r.comments = QString("run %1 in the rain").arg(i);
            r.disttot = 3 + i % 7;
            book_->insertRun(r);
        }
        tx.commit();
        state_.SearchWhere = "[Comments] Like '*rain*' and [Course] = 'Track'";
        state_.SearchCaption = "Track in the rain";
        state_.SortOrder = " [disttot] desc";
        state_.SortColumns = "Dist (d)";
    }

    // A SHA-256 of the whole file, compared before and after a read to show that the read wrote
    // nothing.
    QByteArray fileHash() const {
        QFile f(path_);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

    static void expectSame(const ListState& a, const ListState& b) {
        EXPECT_EQ(a.SearchWhere, b.SearchWhere);
        EXPECT_EQ(a.SortOrder, b.SortOrder);
        EXPECT_EQ(a.SortCaption, b.SortCaption);
        EXPECT_EQ(a.SearchCaption, b.SearchCaption);
        EXPECT_EQ(a.SortColumns, b.SortColumns);
        EXPECT_EQ(a.SearchActive, b.SearchActive);
        EXPECT_EQ(a.ListPosition, b.ListPosition);
        EXPECT_EQ(a.HeaderMenuFlags, b.HeaderMenuFlags);
    }

    ProgramFolder folder_{ProgramFolder::Empty{}};
    QString path_;
    // Held in an optional so that SetUp can emplace it once the folder path exists.
    std::optional<Logbook> book_;
    ListState state_;
};

}  // namespace

TEST_F(WatchedReads, ACancelledSearchChangesNothing) {
    const ListState before = state_;
    const QByteArray hash = fileHash();
    for (const int cancelAt : {1, 3}) {
        SCOPED_TRACE(cancelAt);
        int calls = 0;
        // The callback returns false on call number cancelAt. With 1 the first call cancels; with
        // 3, two calls pass and the third cancels. The call count shows that no call follows a
        // false.
        EXPECT_THROW(queryList(book_->db(), ListId::Runs, state_,
                               [&](qint64) { return ++calls < cancelAt; }),
                     QueryCancelled);
        EXPECT_EQ(calls, cancelAt);
        expectSame(state_, before);
    }
    EXPECT_EQ(fileHash(), hash);

    // The file is free and unwatched again: the same search, not cancelled,
    // reads its runs and only then takes the new state.
    const ListRead read = queryList(book_->db(), ListId::Runs, state_);
    EXPECT_EQ(read.rows.rowCount(), 1500);
    EXPECT_EQ(state_.SearchActive, 1);
    // With distances of 3 + i % 7, the longest runs are those with i % 7 == 6, so a descending
    // sort puts one of them first.
    EXPECT_EQ(read.rows.integer(0, 1) % 7, 6);  // the longest first
    EXPECT_EQ(fileHash(), hash);
}

TEST_F(WatchedReads, ALongReadIsFollowedWithTheTimeSpent) {
    int calls = 0;
    qint64 last = -1;
    bool ordered = true;
    const ListRows rows =
        readList(book_->db(), ListId::Runs, "SELECT * FROM [runs]  WHERE [Comments] Like '*rain*'",
                 [&](qint64 elapsed) {
                     // The elapsed time must never be negative or go backwards between calls.
                     ordered = ordered && elapsed >= last && elapsed >= 0;
                     last = elapsed;
                     ++calls;
                     return true;
                 });
    EXPECT_EQ(rows.rowCount(), 3000);
    EXPECT_GT(calls, 0);
    EXPECT_TRUE(ordered);
}

TEST_F(WatchedReads, AFailureThatIsNoCancelStaysItself) {
    state_.SearchWhere = "[NoSuchField] = 1";
    const ListState refused = state_;
    // A condition naming a field the table lacks fails, and the state keeps its earlier values.
    // Even with a callback that would cancel, the error must not come out as QueryCancelled; any
    // other exception is accepted.
    EXPECT_ANY_THROW(queryList(book_->db(), ListId::Runs, state_, [](qint64) { return true; }));
    expectSame(state_, refused);
    try {
        queryList(book_->db(), ListId::Runs, state_, [](qint64) { return false; });
    } catch (const QueryCancelled&) {
        ADD_FAILURE() << "a refused condition is not a cancel";
    } catch (...) {
    }
}

// The totals of a search are read the same way.
TEST_F(WatchedReads, SearchTotalsCanBeCancelled) {
    const QString sql = "SELECT * FROM [runs]  WHERE [Comments] Like '*rain*'";
    const QByteArray hash = fileHash();
    EXPECT_THROW(searchTotals(*book_, {}, sql, "Rain", [](qint64) { return false; }),
                 QueryCancelled);
    EXPECT_EQ(fileHash(), hash);
    int calls = 0;
    const LifetimeFigures figures = searchTotals(*book_, {}, sql, "Rain", [&](qint64) {
        ++calls;
        return true;
    });
    EXPECT_GT(calls, 0);
    // The total run count comes grouped and padded, hence the trim before comparing it with
    // "3,000".
    EXPECT_EQ(figures.totruns.trimmed(), "3,000");
}
