/*
 * Checks how logbook files are handled: file names proposed from a runner's name, the rule that
 * only plain names inside the program folder become paths, new logbooks made by copying a template
 * and emptying its run and catalog tables, deleting a runner along with its logbook file, and how
 * the start tab stores both page and unit. Tests that touch files work in a ProgramFolder, copying
 * its sample.mdb or runlog.mdb as needed.
 */
#include "logbook/LogbookFiles.h"

#include "logbook/Reports.h"
#include "logbook/Runners.h"
#include "support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kestrun;
using namespace kestrun::logbooks;
using kestrun::test::ProgramFolder;

namespace {

// Counts the rows of a table; COUNT(*) always yields one row, so the result of step is not
// checked.
int rows(Logbook& log, const char* table) {
    Statement st = log.db().prepare(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    st.step();
    return static_cast<int>(st.integer(0));
}

TEST(LogbookFiles, ProposedFileNames) {
    // Punctuation is dropped and spaces become "_", with at most one trailing "_" removed. Slashes
    // and backslashes become "_", so a proposed name never leads out of the folder.
    const std::pair<const char*, const char*> cases[] = {
        {"Tuesday Club, Group A.", "Tuesday_Club_Group_A.mdb"},
        {"O'Brien", "O'Brien.mdb"},
        {"Ann Lee ", "Ann_Lee.mdb"},  // one trailing "_" dropped
        {"Ann  ", "Ann_.mdb"},        // only one
        {"../x", "_x.mdb"},           // never a path
        {"a\\b/c", "a_b_c.mdb"},
    };
    for (const auto& [name, file] : cases) {
        EXPECT_EQ(proposedFileName(QString::fromUtf8(name)), QString::fromUtf8(file)) << name;
    }
}

TEST(LogbookFiles, OnlyPlainNamesOfTheProgramFolderArePaths) {
    // logbookPath gives a path only for a plain file name. Apostrophes are allowed, but
    // separators, "." and "..", or an empty name give no value.
    EXPECT_EQ(logbookPath("/p", "O'Brien.mdb"), QStringLiteral("/p/O'Brien.mdb"));
    for (const char* bad : {"../x", "..", ".", "", "a/b.mdb", "/etc/passwd", "..\\x.mdb"}) {
        EXPECT_FALSE(logbookPath("/p", QString::fromUtf8(bad)).has_value()) << bad;
    }
}

TEST(LogbookFiles, NewLogbookIsTheTemplateEmptiedOfRunsAndCatalogs) {
    ProgramFolder folder;
    // A template with something in every table, so emptying shows.
    const QString templ = folder.file(QStringLiteral("full.mdb"));
    // A copy of the full sample serves as the template, so its bytes can be compared after the
    // logbook is created.
    ASSERT_TRUE(QFile::copy(folder.file(QStringLiteral("sample.mdb")), templ));
    const QString target = folder.file(QStringLiteral("Tuesday_Club_Group_A.mdb"));
    int eventsBefore = 0;
    {
        Logbook sample(templ);
        ASSERT_GT(rows(sample, "runs"), 0);
        ASSERT_GT(rows(sample, "Laps"), 0);
        eventsBefore = rows(sample, "Events");
    }
    const QByteArray templateBytes = [&] {
        QFile f(templ);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    createLogbook(templ, target);
    Logbook made(target);
    // The runs, laps and catalog tables are emptied in the new logbook.
    for (const char* table : {"runs", "Laps", "Courses", "Milestones", "Types", "Shoes"}) {
        EXPECT_EQ(rows(made, table), 0) << table;
    }
    // Events is not emptied, so its row count matches the template's.
    EXPECT_EQ(rows(made, "Events"), eventsBefore);  // other tables keep their rows
    // The new logbook has every table a logbook needs.
    EXPECT_TRUE(made.missingTable().isEmpty());
    QFile f(templ);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), templateBytes);  // the template is never written
    // No ".new" working file is left next to the new logbook.
    EXPECT_FALSE(QFile::exists(target + ".new"));

    // An existing file is never replaced; a missing template leaves nothing.
    EXPECT_THROW(createLogbook(templ, target), DbError);
    EXPECT_EQ(rows(made, "runs"), 0);
    const QString other = folder.file(QStringLiteral("other.mdb"));
    // A missing template throws and leaves neither the target nor its ".new" file.
    EXPECT_THROW(createLogbook(folder.file(QStringLiteral("gone.mdb")), other), DbError);
    EXPECT_FALSE(QFile::exists(other));
    EXPECT_FALSE(QFile::exists(other + ".new"));
}

TEST(LogbookFiles, DeletingARunnerRemovesItsRowAndFileOnly) {
    ProgramFolder folder;
    RunnersFile runners(folder.file(QStringLiteral("preferences.mdb")));
    auto add = [&](const char* name, const char* file) {
        Runner r;
        r.runner = QString::fromUtf8(name);
        r.logName = QString::fromUtf8(file);
        r.id = runners.insertRunner(r);
        // A logbook file is copied only for plain names. The "../" runner gets none, and the
        // second Shared copy finds the file already there.
        if (*file && !QString::fromUtf8(file).contains('/')) {
            QFile::copy(folder.file(QStringLiteral("runlog.mdb")), folder.file(r.logName));
        }
        return r;
    };
    const Runner obrien = add("O'Brien", "O'Brien.mdb");
    const Runner keep = add("Keep", "Keep.mdb");
    const Runner shared1 = add("Shared One", "Shared.mdb");
    const Runner shared2 = add("Shared Two", "Shared.mdb");
    const Runner gone = add("Gone", "NoSuchFile.mdb");
    // Gone's file is removed, so deleting that runner meets a missing file.
    QFile::remove(folder.file(QStringLiteral("NoSuchFile.mdb")));
    const Runner outside = add("Outside", "../preferences.mdb");

    deleteRunnerAndLogbook(runners, folder.path(), obrien);
    EXPECT_FALSE(runners.runner(obrien.id).has_value());
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("O'Brien.mdb"))));
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("Keep.mdb"))));
    EXPECT_TRUE(runners.runner(keep.id).has_value());

    // A file another runner still uses stays; so does one outside the folder.
    deleteRunnerAndLogbook(runners, folder.path(), shared1);
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("Shared.mdb"))));
    // A runner whose file is missing is still deleted without an error.
    EXPECT_NO_THROW(deleteRunnerAndLogbook(runners, folder.path(), gone));
    EXPECT_FALSE(runners.runner(gone.id).has_value());
    QDir parent(folder.path());
    parent.cdUp();
    // Records whether a file exists in the parent folder, so the check below shows it was left as
    // it was.
    const bool outsideExisted = QFile::exists(parent.filePath(QStringLiteral("preferences.mdb")));
    deleteRunnerAndLogbook(runners, folder.path(), outside);
    EXPECT_EQ(QFile::exists(parent.filePath(QStringLiteral("preferences.mdb"))), outsideExisted);
    // Deleting the other runners leaves Shared Two in place.
    EXPECT_TRUE(runners.runner(shared2.id).has_value());
}

TEST(LogbookFiles, StartTabsAndFieldNames) {
    // Page 2 in kilometres is stored as 7 and page 3 in miles as 3. Reading 7 gives back page 2 in
    // kilometres, and 0 reads as page 1.
    EXPECT_EQ(startTabValue({2, true}), 7);
    EXPECT_EQ(startTabValue({3, false}), 3);
    EXPECT_EQ(startPage(7).page, 2);
    EXPECT_TRUE(startPage(7).kilometres);
    EXPECT_EQ(startPage(0).page, 1);
    EXPECT_FALSE(startPage(4).kilometres);
    // A blank or empty stored field name is shown as "Not used", and an empty one is stored as a
    // single space. "Not used" is stored as it stands.
    EXPECT_EQ(shownFieldName(" "), "Not used");
    EXPECT_EQ(shownFieldName(""), "Not used");
    EXPECT_EQ(shownFieldName("Pulse"), "Pulse");
    EXPECT_EQ(storedFieldName(""), " ");
    EXPECT_EQ(storedFieldName("Not used"), "Not used");
}

// The stored start tab names the unit in one way for every reader: the
// run entry screen and the reports must not disagree at 5.
TEST(LogbookFiles, StartTabFiveAndAboveMeansKilometres) {
    const std::pair<int, const char*> cases[] = {
        {4, "Miles"}, {5, "Kilometers"}, {7, "Kilometers"}};
    for (const auto& [starttab, unit] : cases) {
        // A start tab above 4 means kilometres, which is checked against the unit a report prints.
        EXPECT_EQ(startPage(starttab).kilometres, starttab > 4) << starttab;
        QTemporaryDir dir;
        Logbook log = Logbook::create(dir.filePath(QStringLiteral("log.mdb")));
        Runner r;
        r.runner = QStringLiteral("Kim");
        r.starttab = starttab;
        // The runner's settings, start tab included, are written into the logbook that the report
        // reads.
        RunnersFile::writeLogbookCopy(log.db(), r);
        const QString tmpl = dir.filePath(QStringLiteral("unit.rpt"));
        QFile f(tmpl);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A one-cell template whose cell holds only the unit placeholder between brackets.
        f.write("detail\n  cell 100 \"[{unit}]\"\n");
        f.close();
        ReportRequest request;
        request.templatePath = tmpl;
        request.table = QStringLiteral("runs");
        // The first cell of the rendered report shows the unit name for this start tab.
        EXPECT_EQ(ReportSource(log, request).text(0, 0), QStringLiteral("[%1]").arg(unit))
            << starttab;
    }
}

}  // namespace
