// The Jet reader on real Access 97 and Access 2000 files.
#include "upgrade/JetReader.h"

#include "support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

using kestrun::OldDataError;
using kestrun::OldRow;
using kestrun::test::ProgramFolder;
using kestrun::upgrade::JetDatabase;

namespace {

QString fixture(const QString& name) {
    const QString shared = ProgramFolder::sharedDir();
    if (shared.isEmpty()) return {};
    const QString path = QDir(shared).filePath("fixtures/jet/" + name);
    return QFileInfo::exists(path) ? path : QString();
}

#define NEED_FIXTURE(path, name)                                                            \
    const QString path = fixture(name);                                                     \
    if (path.isEmpty())                                                                     \
    GTEST_SKIP() << "The Jet fixture " << name                                              \
                 << " is not there (looked in the shared folder's fixtures/jet beside the " \
                    "project); the Jet reader is not tested"

class JetReaderTest : public ::testing::TestWithParam<const char*> {};

// Both files hold the same two rows of every simple type.
TEST_P(JetReaderTest, SimpleTypesComeThroughFaithfully) {
    NEED_FIXTURE(path, GetParam());
    JetDatabase db(path);
    EXPECT_TRUE(db.tables().contains("Table1"));
    EXPECT_FALSE(db.tables().contains("MSysObjects"));
    EXPECT_TRUE(db.hasTable("table1"));  // without regard to case
    EXPECT_EQ(db.columns("Table1"), (QStringList{"A", "B", "C", "D", "E", "F", "G", "H", "I"}));
    EXPECT_EQ(db.rowCount("Table1"), 2);
    EXPECT_EQ(db.rowCount("Table2"), 0);
    EXPECT_EQ(db.columns("Table2").size(), 89);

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
    EXPECT_EQ(r.value("PROJ_PROP_AUTHOR").toString().toUtf8().size(), 348);
    for (const char* field :
         {"PROJ_PROP_CATEGORY", "PROJ_PROP_KEYWORDS", "PROJ_INFO_STATUS_DATE", "PROJ_VERSION"}) {
        SCOPED_TRACE(field);
        EXPECT_TRUE(r.has(field));
        EXPECT_TRUE(r.value(field).isNull());
        EXPECT_EQ(r.text(field), "");
    }
    EXPECT_EQ(r.value("PROJ_OPT_CURRENCY_SYMBOL"), QVariant(QString::fromUtf8("£")));
    EXPECT_EQ(r.value("PROJ_LAST_SAVED").toDateTime(),
              QDateTime(QDate(2006, 2, 3), QTime(22, 11, 0)));
}

INSTANTIATE_TEST_SUITE_P(Jet3AndJet4, JetMemoTest,
                         ::testing::Values("jet3_test2V1997.mdb", "jet4_test2V2000.mdb"));

TEST(JetReader, MissingTablesAndFilesAreErrorsThatSayWhat) {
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
        EXPECT_TRUE(e.message().contains("runs"));
    }
}

}  // namespace
