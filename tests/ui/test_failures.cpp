// Every failure of the program's own kinds is told the same way, whichever
// kind it is; a cancelled read is no failure.
#include "logbook/Condition.h"
#include "logbook/Database.h"
#include "logbook/ImportRuns.h"
#include "logbook/QueryProgress.h"
#include "logbook/Reports.h"
#include "ui/Failures.h"
#include "ui/MessageBox.h"
#include "ui/Product.h"
#include "versiontwo/OldData.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kestrun;

namespace {

using Failures = ::testing::Test;

}  // namespace

// Each case throws one kind of error through tryOrTell with a consequence. Every box must be
// Critical, titled product::kName, and read as the error's message, a blank line, then the
// consequence.
TEST_F(Failures, EveryKindIsToldWithItsMessageThenWhatItMeans) {
    // Only the file name "log.mdb" appears in the expected text; the folder part of the path and
    // the code 5 are not shown.
    const DbError db(QStringLiteral("save the run"), QStringLiteral("/home/pat/runs/log.mdb"),
                     QStringLiteral("database is locked"), 5);
    struct Case {
        const char* kind;
        std::function<void()> fail;
        QString message;
    };
    const Case cases[] = {
        {"database", [&] { throw db; },
         QStringLiteral("Could not save the run (file \"log.mdb\"): database is locked.")},
        {"condition", [] { throw ConditionError(QStringLiteral("[Mood] is not a field.")); },
         QStringLiteral("[Mood] is not a field.")},
        {"report", [] { throw ReportError(QStringLiteral("No template.")); },
         QStringLiteral("No template.")},
        {"old data", [] { throw OldDataError(QStringLiteral("Old file gone.")); },
         QStringLiteral("Old file gone.")},
        {"import",
         [] { throw importing::ImportFailed(QStringLiteral("a.fit"), QStringLiteral("full")); },
         QStringLiteral("The runs were not imported; nothing was written.\n\nThe file \"a.fit\" "
                        "failed: full")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Cleared for each case, so the size check counts only the box that this case raised.
        MessageBox::clearShown();
        // tryOrTell returns false once it has told a failure.
        EXPECT_FALSE(tryOrTell(nullptr, c.fail,
                               {QStringLiteral("Nothing was written."), QMessageBox::Critical}));
        ASSERT_EQ(MessageBox::shown().size(), 1u);
        EXPECT_EQ(MessageBox::shown().back().title, product::kName);
        EXPECT_EQ(MessageBox::shown().back().icon, QMessageBox::Critical);
        EXPECT_EQ(MessageBox::shown().back().text,
                  c.message + QStringLiteral("\n\nNothing was written."));
    }
    // Without a consequence the message stands alone, as a warning.
    MessageBox::clearShown();
    // The box's text here must equal db.message(). Together with the first case, that ties
    // DbError::message() to the full sentence "Could not save the run (file ...): database is
    // locked.".
    EXPECT_FALSE(tryOrTell(nullptr, [&] { throw db; }));
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_EQ(MessageBox::shown().back().icon, QMessageBox::Warning);
    EXPECT_EQ(MessageBox::shown().back().text, db.message());
}

// A success runs the action exactly once, returns true and shows nothing. QueryCancelled is not
// told but rethrown to the caller, and still no box appears.
TEST_F(Failures, SuccessIsSilentAndACancelReachesTheCaller) {
    int runs = 0;
    EXPECT_TRUE(tryOrTell(nullptr, [&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    EXPECT_THROW(tryOrTell(nullptr, [] { throw QueryCancelled(); }), QueryCancelled);
    EXPECT_TRUE(MessageBox::shown().empty());
}
