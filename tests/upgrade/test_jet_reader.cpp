// The Jet reader on real Access 97 and Access 2000 files.
#include "upgrade/JetReader.h"
#include "upgrade/LimitedChild.h"

#include "support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <vector>

using kestrun::OldDataError;
using kestrun::OldRow;
using kestrun::test::ProgramFolder;
using kestrun::upgrade::ChildLimits;
using kestrun::upgrade::ChildResult;
using kestrun::upgrade::JetDatabase;
using kestrun::upgrade::runLimited;

namespace {

// Path to the named file under the shared folder's fixtures/jet. It is empty when the shared
// folder is unknown or the file is missing.
QString fixture(const QString& name) {
    const QString shared = ProgramFolder::sharedDir();
    if (shared.isEmpty()) return {};
    const QString path = QDir(shared).filePath("fixtures/jet/" + name);
    return QFileInfo::exists(path) ? path : QString();
}

// Skips rather than fails when the fixture is absent. GTEST_SKIP returns from the test, so the
// rest of the body runs only with a real path.
#define NEED_FIXTURE(path, name)                                                            \
    const QString path = fixture(name);                                                     \
    if (path.isEmpty())                                                                     \
    GTEST_SKIP() << "The Jet fixture " << name                                              \
                 << " is not there (looked in the shared folder's fixtures/jet beside the " \
                    "project); the Jet reader is not tested"

// Parameterised by fixture file name, so each check runs once for each file format.
class JetReaderTest : public ::testing::TestWithParam<const char*> {};

// Both files hold the same two rows of every simple type.
TEST_P(JetReaderTest, SimpleTypesComeThroughFaithfully) {
    NEED_FIXTURE(path, GetParam());
    JetDatabase db(path);
    EXPECT_TRUE(db.tables().contains("Table1"));
    // System tables are left out of the listing.
    EXPECT_FALSE(db.tables().contains("MSysObjects"));
    EXPECT_TRUE(db.hasTable("table1"));  // without regard to case
    EXPECT_EQ(db.columns("Table1"), (QStringList{"A", "B", "C", "D", "E", "F", "G", "H", "I"}));
    EXPECT_EQ(db.rowCount("Table1"), 2);
    EXPECT_EQ(db.rowCount("Table2"), 0);
    // Table2 has no rows, yet all 89 of its columns are still read.
    EXPECT_EQ(db.columns("Table2").size(), 89);

    // The table name in capitals still finds Table1.
    const std::vector<OldRow> rows = db.rows("TABLE1");
    ASSERT_EQ(rows.size(), 2u);
    // The two files return the rows in different orders.
    const OldRow& full = rows[0].text("a") == "abcdefg" ? rows[0] : rows[1];
    const OldRow& zero = rows[0].text("a") == "abcdefg" ? rows[1] : rows[0];
    EXPECT_EQ(full.value("A"), QVariant("abcdefg"));
    EXPECT_EQ(full.value("b"), QVariant("hijklmnop"));
    EXPECT_EQ(full.value("C").toLongLong(), 2);
    EXPECT_EQ(full.value("D").toLongLong(), 222);
    EXPECT_EQ(full.value("E").toLongLong(), 333333333);
    EXPECT_DOUBLE_EQ(full.value("F").toDouble(), 444.555);
    // F stays a double rather than being turned into an integer or string.
    EXPECT_EQ(full.value("F").typeId(), QMetaType::Double);
    EXPECT_EQ(full.value("G").toDateTime(), QDateTime(QDate(1974, 9, 21), QTime(0, 0)));
    EXPECT_DOUBLE_EQ(full.value("H").toDouble(), 3.5);
    EXPECT_EQ(full.value("I").toLongLong(), 1);
    EXPECT_EQ(full.number("e"), 333333333);

    EXPECT_EQ(zero.value("A"), QVariant("a"));
    EXPECT_EQ(zero.value("C").toLongLong(), 0);
    EXPECT_FALSE(zero.value("C").isNull());  // a zero is not a NULL
    EXPECT_EQ(zero.value("G").toDateTime(), QDateTime(QDate(1981, 12, 12), QTime(0, 0)));
    EXPECT_EQ(zero.value("I").toLongLong(), 0);
    // An absent field fails has() and gives an invalid QVariant, unlike a NULL field, which exists
    // and is null.
    EXPECT_FALSE(zero.has("nosuchfield"));
    EXPECT_FALSE(zero.value("nosuchfield").isValid());
}

INSTANTIATE_TEST_SUITE_P(Jet3AndJet4, JetReaderTest,
                         ::testing::Values("jet3_V1997_test.mdb", "jet4_V2000_test.mdb"));

class JetMemoTest : public ::testing::TestWithParam<const char*> {};

// Memos whole, NULLs as NULL, dates with their time, non-ASCII text.
TEST_P(JetMemoTest, MemosNullsDatesAndAccents) {
    NEED_FIXTURE(path, GetParam());
    JetDatabase db(path);
    const std::vector<OldRow> rows = db.rows("MSP_PROJECTS");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(db.columns("MSP_PROJECTS").size(), 74);
    const OldRow& r = rows[0];
    // The memo's length is counted in UTF-8 bytes, so a cut memo or a lost non-ASCII character
    // would change it.
    EXPECT_EQ(r.value("PROJ_PROP_AUTHOR").toString().toUtf8().size(), 348);
    for (const char* field :
         {"PROJ_PROP_CATEGORY", "PROJ_PROP_KEYWORDS", "PROJ_INFO_STATUS_DATE", "PROJ_VERSION"}) {
        SCOPED_TRACE(field);
        EXPECT_TRUE(r.has(field));
        EXPECT_TRUE(r.value(field).isNull());
        // text() of a NULL is the empty string.
        EXPECT_EQ(r.text(field), "");
    }
    EXPECT_EQ(r.value("PROJ_OPT_CURRENCY_SYMBOL"), QVariant(QString::fromUtf8("£")));
    EXPECT_EQ(r.value("PROJ_LAST_SAVED").toDateTime(),
              QDateTime(QDate(2006, 2, 3), QTime(22, 11, 0)));
}

INSTANTIATE_TEST_SUITE_P(Jet3AndJet4, JetMemoTest,
                         ::testing::Values("jet3_test2V1997.mdb", "jet4_test2V2000.mdb"));

TEST(JetReader, MissingTablesAndFilesAreErrorsThatSayWhat) {
    // A missing file fails at construction, before any table is asked for.
    EXPECT_THROW(JetDatabase("/nonexistent/kestrun.mdb"), OldDataError);
    ProgramFolder folder;
    // A file that is not a Jet file.
    EXPECT_THROW(JetDatabase(folder.file("sample.mdb")), OldDataError);
    NEED_FIXTURE(path, "jet3_V1997_test.mdb");
    JetDatabase db(path);
    try {
        db.rows("runs");
        FAIL() << "a missing table must be an error";
    } catch (const OldDataError& e) {
        // The error names the missing table.
        EXPECT_TRUE(e.message().contains("runs"));
    }
}

// The copy the reader's child writes, read back: each kind of value as the
// fixtures' files give it, the rows one at a time in stored order or at the
// positions asked for, in that order.
TEST(JetReader, TheCopyReadsBackEveryKindOfValueInAnyOrder) {
    // Writes a copy in the child's format by hand: one unreadable table, then Runs with three rows
    // covering each kind of value and some odd inputs. The copy is then read back through
    // fromCopy.
    QTemporaryDir dir;
    const QString copy = dir.filePath("copy");
    {
        QFile out(copy);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        kestrun::upgrade::JetCopyWriter w(out.handle());
        w.opened(2);
        w.unreadableTable("Broken");
        w.table("Runs", 3, {"id", "Money", "Done", "Name", "Dist", "When"});
        // Ids with surrounding blanks or a sign still read as 22 and -3.
        const char* ids[] = {"1", " 22 ", "-3"};
        for (int i = 0; i < 3; ++i) {
            w.row();
            w.integer(ids[i]);
            // Row 0 gets "1.5000", row 1 a NULL, and row 2 the non-number "x", which reads back as
            // 0.0.
            i == 1 ? w.null() : w.number(i == 0 ? "1.5000" : "x");
            w.yesNo(i == 0 ? "1" : "0");
            w.text(i == 2 ? "" : "Park £");
            // Dist is 0, 0.25 and 0.5 for rows 0 to 2.
            w.real(0.25 * i);
            // Each row adds one day, so row 1 reads 2000-01-02 18:00 as checked below.
            w.date(36526.75 + i);  // 2000-01-01 18:00
        }
        w.endTable();
        ASSERT_TRUE(w.finish());
    }
    const auto db = JetDatabase::fromCopy("kestrun.mdb", copy);
    // Broken is listed although its rows cannot be read; rowCount matches "runs" whatever its
    // case.
    EXPECT_EQ(db->tables(), (QStringList{"Broken", "Runs"}));
    EXPECT_EQ(db->rowCount("runs"), 3);
    EXPECT_THROW(db->rows("Broken"), OldDataError);
    const std::vector<OldRow> rows = db->rows("Runs");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].value("id"), QVariant(qlonglong(22)));
    EXPECT_EQ(rows[2].value("id"), QVariant(qlonglong(-3)));
    EXPECT_EQ(rows[0].value("Money"), QVariant(1.5));
    EXPECT_TRUE(rows[1].value("Money").isNull());
    EXPECT_EQ(rows[2].value("Money"), QVariant(0.0));  // not a number
    EXPECT_EQ(rows[0].value("Done"), QVariant(qlonglong(1)));
    EXPECT_EQ(rows[0].value("Name"), QVariant(QString::fromUtf8("Park £")));
    EXPECT_EQ(rows[2].text("Name"), "");
    EXPECT_EQ(rows[2].value("Dist"), QVariant(0.5));
    EXPECT_EQ(rows[1].value("When").toDateTime(), QDateTime(QDate(2000, 1, 2), QTime(18, 0)));
    // plainValue reads by a position that position() finds once, and gives the same date and time
    // as value().
    const int when = rows[1].position("When");
    EXPECT_EQ(rows[1].plainValue(when).toDateTime().date(), QDate(2000, 1, 2));
    EXPECT_EQ(rows[1].plainValue(when).toDateTime().time(), QTime(18, 0));

    std::vector<std::pair<int, qint64>> seen;
    // eachRowAt visits rows in the order the positions are given and passes each position with its
    // row. A position past the last row throws OldDataError.
    db->eachRowAt("runs", {2, 0, 1}, [&seen](int at, const OldRow& r) {
        seen.emplace_back(at, r.value("id").toLongLong());
    });
    EXPECT_EQ(seen, (std::vector<std::pair<int, qint64>>{{2, -3}, {0, 1}, {1, 22}}));
    EXPECT_THROW(db->eachRowAt("runs", {3}, [](int, const OldRow&) {}), OldDataError);
}

// A copy cut short is damaged, whatever it holds up to the cut.
TEST(JetReader, ACopyCutShortIsDamaged) {
    // The writer finishes normally; dropping the last two bytes afterwards must make fromCopy
    // throw rather than return what precedes the cut.
    QTemporaryDir dir;
    const QString copy = dir.filePath("copy");
    QFile out(copy);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    {
        kestrun::upgrade::JetCopyWriter w(out.handle());
        w.opened(1);
        w.table("T", 1, {"a"});
        w.row();
        w.text("abc");
        w.endTable();
        ASSERT_TRUE(w.finish());
    }
    out.resize(out.size() - 2);
    out.close();
    EXPECT_THROW(JetDatabase::fromCopy("user.mdb", copy), OldDataError);
}

// Hash of a file's contents, or empty when it cannot be opened; it shows that reading left the
// files unchanged.
QByteArray sha256(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Cut short, these files send libmdb into an endless loop: the reader stops
// at its limit and calls the file damaged, by name, leaving it as it was.
TEST(JetReader, ATruncatedFileIsDamagedInsteadOfAHang) {
    // Each case keeps only the first keep bytes of a fixture.
    struct Case {
        const char* fixture;
        qint64 keep;
    } cases[] = {{"jet3_V1997_test.mdb", 95027}, {"jet4_test2V2000.mdb", 131072}};
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        NEED_FIXTURE(source, c.fixture);
        const QByteArray sourceHash = sha256(source);
        QFile in(source);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        // The cut copy is named user.mdb, so the message can be checked for that name; each case
        // overwrites it.
        const QString cut = dir.filePath(QStringLiteral("user.mdb"));
        QFile out(cut);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(in.read(c.keep));
        out.close();
        const QByteArray cutHash = sha256(cut);
        try {
            // These limits bound the reader's child; reaching one must end in OldDataError with
            // the damaged-file message.
            JetDatabase db(cut, ChildLimits{3, qint64(256) << 20});
            FAIL() << "a truncated file must not read as sound";
        } catch (const OldDataError& e) {
            EXPECT_TRUE(
                e.message().startsWith(QStringLiteral("The old file \"user.mdb\" could not "
                                                      "be read: the file is damaged (")))
                << e.what();
        }
        // Both the cut copy and its source are byte for byte as they were before the failed read.
        EXPECT_EQ(sha256(cut), cutHash);
        EXPECT_EQ(sha256(source), sourceHash);
    }
}

// The child's way out of every kind of trouble, and its output whole.
TEST(LimitedChild, EndsLoopsCrashesAndHogsAndBringsBackWhatItMade) {
    // Each child below breaks a different limit; 64 << 20 is 67,108,864.
    const ChildLimits limits{2, qint64(64) << 20};
    const ChildResult loop = runLimited(
        [] {
            // volatile keeps the loop from being optimised away, so only the limit can end it.
            volatile int spin = 0;
            while (spin == 0) {
            }
            return std::string();
        },
        limits);
    EXPECT_EQ(loop.outcome, ChildResult::Outcome::TimedOut);
    const ChildResult crash = runLimited(
        [] {
            // A crash gives Failed with no bytes, even though the lambda names a result after the
            // raise.
            std::raise(SIGSEGV);
            return std::string("never");
        },
        limits);
    EXPECT_EQ(crash.outcome, ChildResult::Outcome::Failed);
    EXPECT_TRUE(crash.bytes.empty());
    const ChildResult hog = runLimited(
        [] {
            std::vector<std::string> heap;
            // Allocates strings of 16 << 20 bytes without end, so only the memory limit stops it;
            // the outcome is Failed, not TimedOut.
            for (;;) heap.emplace_back(std::size_t(16) << 20, 'x');
            return std::string();
        },
        limits);
    EXPECT_EQ(hog.outcome, ChildResult::Outcome::Failed);
    // More than a pipe holds at once.
    const ChildResult big =
        runLimited([] { return std::string(std::size_t(8) << 20, 'k'); }, limits);
    // Finished, with every byte returned: the parent drained the whole output, none lost or cut.
    ASSERT_EQ(big.outcome, ChildResult::Outcome::Finished);
    EXPECT_EQ(big.bytes, std::string(std::size_t(8) << 20, 'k'));
}

}  // namespace
