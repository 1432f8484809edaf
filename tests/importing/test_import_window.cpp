/*
 * Tests for the import window, driven through ImportFixture. Each test reads files into the window
 * with read() and inspects its rows with list(), cell() and ticked(). It then edits cells, ticks
 * rows or clicks Import, and checks the message shown and the logbook left behind (runs, laps,
 * catalogs, import records, records, shoe limits, snapshots). A few local helpers reduce laps to
 * plain numbers, dump a database to text for before/after comparison, and write synthetic TCX
 * files of known pace.
 */
#include "ImportFixture.h"

#include "logbook/ImportRecord.h"
#include "logbook/ProgressStore.h"
#include "logbook/RecordBoard.h"
#include "logbook/SaveNotes.h"
#include "logbook/Snapshots.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>

#include <sys/stat.h>

using namespace kestrun;
using namespace kestrun::test;

namespace {

// A lap reduced to its distance and whole seconds, so the assertions compare plain numbers instead
// of hour/minute/second parts.
struct LapSeen {
    double dist;
    int seconds;
};
// Folds each lap's hrs/min/sec into seconds and truncates with int(); for example 0 h 4 min 55 s
// gives 295.
std::vector<LapSeen> lapsOf(const Logbook& book, qint64 run) {
    std::vector<LapSeen> out;
    for (const Lap& l : book.laps(run))
        out.push_back({l.dist, int(l.hrs * 3600 + l.min * 60 + l.sec)});
    return out;
}

// Every row of every table, as text.
QString contentsOf(const QString& path) {
    // Opened read-only so that taking the dump never changes the file it is meant to compare.
    Database db(path, Database::Mode::ReadOnly);
    QString out;
    // Internal sqlite_ tables are left out, and ordering by name keeps the table order of two
    // dumps the same.
    Statement tables = db.prepare(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
        "ORDER BY name"));
    while (tables.step()) {
        const QString table = tables.text(0);
        out += table + u'\n';
        // The table name is quoted so that any name read from sqlite_master can be used as an
        // identifier.
        Statement rows = db.prepare(QStringLiteral("SELECT * FROM \"%1\"").arg(table));
        while (rows.step()) {
            // Each value is followed by '|' and each row by a newline, so an empty value still
            // shows as its own field.
            for (int c = 0; c < rows.columnCount(); ++c) out += rows.value(c).toString() + u'|';
            out += u'\n';
        }
    }
    return out;
}

// A TCX of one 6 km lap at an even pace, a distance every 5 s, started at
// 08:00 UTC on `day`.
QString evenTcx(const QString& path, const QDate& day, int seconds) {
    // The start is fixed in UTC so the local date and start time the window shows depend only on
    // the fixture's time zone handling.
    const QDateTime start(day, QTime(8, 0), Qt::UTC);
    QString points;
    // Writes one trackpoint every 5 s from 0 up to and including `seconds`; with seconds = 1500
    // that is 301 points, and at s = 750 the distance is 3000.000.
    for (int s = 0; s <= seconds; s += 5)
        points += QStringLiteral(
                      "<Trackpoint><Time>%1</Time><DistanceMeters>%2</DistanceMeters>"
                      "</Trackpoint>")
                      .arg(start.addSecs(s).toString(Qt::ISODate))
                      .arg(6000.0 * s / seconds, 0, 'f', 3);
    QFile f(path);
    // EXPECT and not ASSERT, because googletest's ASSERT macros can only be used in functions
    // returning void.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // The activity Id and the lap StartTime are both the start time, and TotalTimeSeconds is the
    // whole run, so the file holds one lap of 6000 m.
    f.write(QStringLiteral("<?xml version=\"1.0\"?><TrainingCenterDatabase "
                           "xmlns=\"http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2\">"
                           "<Activities><Activity Sport=\"Running\"><Id>%1</Id>"
                           "<Lap StartTime=\"%1\"><TotalTimeSeconds>%2</TotalTimeSeconds>"
                           "<DistanceMeters>6000</DistanceMeters><Track>%3</Track></Lap>"
                           "</Activity></Activities></TrainingCenterDatabase>")
                .arg(start.toString(Qt::ISODate))
                .arg(seconds)
                .arg(points)
                .toUtf8());
    // Returns the path so the call can sit directly inside the list handed to read().
    return path;
}

}  // namespace

TEST_F(ImportFixture, WindowListsTheRunsOfEveryFileKind) {
    // Seven inputs make nine rows: the zip gives two files, and multisport.fit gives a running row
    // plus a rejected cycling row.
    ImportRuns& w =
        read({fixture("laps.fit"), gzipOf("pause.fit"),
              zipOf("week.zip", {"midnight.fit", "multisport.fit"}), fixture("laps.tcx"),
              fixture("badcrc.fit"), fixture("truncated.fit"), fixture("damaged.tcx")});
    EXPECT_EQ(w.objectName(), QStringLiteral("ImportRuns"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Import Runs"));
    QStringList headers;
    for (int c = 0; c < list()->columnCount(); ++c)
        headers << list()->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers, QStringList({"Import", "File", "Date", "Start", "Distance", "Time", "Pace",
                                    "Laps", "Course", "Type", "Shoes", "Status"}));
    // The nine rows in order are laps.fit, pause.fit.gz, midnight, multisport run, multisport
    // cycling, laps.tcx, badcrc, truncated and damaged.tcx.
    ASSERT_EQ(list()->rowCount(), 9);

    // One expected row as text; an empty date means the date and start cells are not compared for
    // that row.
    struct Row {
        const char* file;
        const char* date;
        const char* start;
        const char* distance;
        const char* time;
        const char* laps;
        const char* course;
        const char* status;
        bool ticked;
    };
    // Only the first five rows are listed here; the duplicate and damaged rows are checked one by
    // one below.
    const Row expected[] = {
        {"laps.fit", "5/4/2024", "04:00:00", "2.40", "11:54", "3", "Track 2.4K", "New", true},
        {"pause.fit.gz", "5/4/2024", "04:00:00", "2.00", "10:00", "2", "", "New", true},
        {"week.zip/midnight.fit", "12/31/2023", "23:30:00", "5.00", "30:00", "1", "River 5K", "New",
         true},
        {"week.zip/multisport.fit", "6/1/2024", "03:00:00", "5.00", "25:00", "1", "River 5K", "New",
         true},
        {"week.zip/multisport.fit", "", "", "", "", "", "", "not a running activity (cycling)",
         false},
    };
    int r = 0;
    for (const Row& e : expected) {
        SCOPED_TRACE(e.file);
        EXPECT_EQ(cell(r, ImportRuns::ColFile), QString::fromUtf8(e.file));
        // A row with no date (the cycling one) skips the date and start checks.
        if (*e.date) {
            EXPECT_EQ(cell(r, ImportRuns::ColDate), QString::fromUtf8(e.date));
            EXPECT_EQ(cell(r, ImportRuns::ColStart), QString::fromUtf8(e.start));
        }
        EXPECT_EQ(cell(r, ImportRuns::ColDistance), QString::fromUtf8(e.distance));
        EXPECT_EQ(cell(r, ImportRuns::ColTime), QString::fromUtf8(e.time));
        EXPECT_EQ(cell(r, ImportRuns::ColLaps), QString::fromUtf8(e.laps));
        EXPECT_EQ(cell(r, ImportRuns::ColCourse), QString::fromUtf8(e.course));
        EXPECT_EQ(cell(r, ImportRuns::ColStatus), QString::fromUtf8(e.status));
        EXPECT_EQ(ticked(r), e.ticked);
        ++r;
    }
    // Type, shoes and pace are checked on row 0 alone: 11:54 is 714 s over 2.40, which is 297.5 s
    // per unit, shown as 4:58.
    EXPECT_EQ(cell(0, ImportRuns::ColType), QStringLiteral("Easy"));
    EXPECT_EQ(cell(0, ImportRuns::ColShoes), QStringLiteral("Blue Trainers"));
    EXPECT_EQ(cell(0, ImportRuns::ColPace), QStringLiteral("4:58"));
    // The pause is no running time; the wall-clock time is one hover away.
    EXPECT_EQ(list()->item(1, ImportRuns::ColTime)->toolTip(),
              QStringLiteral("Elapsed time 12:00, pauses included"));
    // A run without a pause gets no elapsed-time tooltip.
    EXPECT_TRUE(list()->item(0, ImportRuns::ColTime)->toolTip().isEmpty());
    // The TCX of the run the FIT above holds is that run again.
    EXPECT_EQ(cell(5, ImportRuns::ColFile), QStringLiteral("laps.tcx"));
    // A duplicate within the list starts unticked, yet it stays checkable so the runner can still
    // choose it.
    EXPECT_EQ(cell(5, ImportRuns::ColStatus), QStringLiteral("Duplicate of laps.fit in this list"));
    EXPECT_FALSE(ticked(5));
    EXPECT_TRUE(list()->item(5, ImportRuns::ColImport)->flags() & Qt::ItemIsUserCheckable);
    // Damaged files are named with their reason, and cannot be ticked.
    EXPECT_EQ(cell(6, ImportRuns::ColStatus), QStringLiteral("damaged: checksum does not match"));
    EXPECT_EQ(cell(7, ImportRuns::ColStatus), QStringLiteral("cut short at byte 657"));
    EXPECT_EQ(cell(8, ImportRuns::ColFile), QStringLiteral("damaged.tcx"));
    EXPECT_FALSE(cell(8, ImportRuns::ColStatus).isEmpty());
    // The cycling row and the three damaged rows can neither be ticked nor given a course.
    for (int u : {4, 6, 7, 8}) {
        EXPECT_FALSE(list()->item(u, ImportRuns::ColImport)->flags() & Qt::ItemIsUserCheckable);
        EXPECT_FALSE(list()->item(u, ImportRuns::ColCourse)->flags() & Qt::ItemIsEditable);
    }
}

TEST_F(ImportFixture, ImportSavesTheTickedRunsWithTheirLapsOnTheLocalDate) {
    // badcrc.fit adds a fourth row that is never ticked, so three runs are offered.
    read({fixture("laps.fit"), gzipOf("pause.fit"), zipOf("week.zip", {"midnight.fit"}),
          fixture("badcrc.fit")});
    ASSERT_EQ(list()->rowCount(), 4);
    // The 2 km run has no course: the import is refused, naming it.
    clickImport();
    // The refusal message has to name the file whose run lacks a course.
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("pause.fit.gz")))
        << lastMessage().toStdString();
    // A refused import writes no run and leaves the window open for correction.
    EXPECT_EQ(book().runCount(), 0);
    EXPECT_TRUE(window->isVisible());

    // A new course name typed for it makes the course, as the run entry's pickers do.
    list()->clearSelection();
    // The edit goes to row 1 (pause.fit.gz), the one run that had no course proposal.
    editCell(1, ImportRuns::ColCourse, QStringLiteral("Canal 2K"));
    EXPECT_EQ(cell(1, ImportRuns::ColCourse), QStringLiteral("Canal 2K"));

    // Clears earlier messages so lastMessage() reports this import alone.
    MessageBox::clearShown();
    clickImport();
    // The first runs of a logbook are its first records.
    EXPECT_EQ(lastMessage(), QStringLiteral("3 runs imported.\nNew record: 5 km in 30:00\n"
                                            "New record: 1 mile in 7:56"));
    // A successful import closes the window and sends one change notice that flags runs.
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(desktop.changes.size(), 1u);
    EXPECT_TRUE(desktop.changes[0].runs);

    Logbook log = book();
    const std::vector<kestrun::Run> runs = log.allRunsByDate();
    ASSERT_EQ(runs.size(), 3u);
    // Run numbers follow the starts; the New York run of 23:30 stays on 31 December.
    EXPECT_EQ(runs[0].date, QDate(2023, 12, 31));
    EXPECT_EQ(runs[0].time, QStringLiteral("23:30:00"));
    EXPECT_EQ(runs[0].runNo, 1);
    EXPECT_EQ(runs[0].course, QStringLiteral("River 5K"));
    // Total time is stored padded to a fixed width, hence the leading spaces.
    EXPECT_EQ(runs[0].totalTime, QStringLiteral("   30:00"));
    EXPECT_EQ(runs[0].temp, -3);  // °C in a kilometre logbook
    const kestrun::Run* laps = nullptr;
    const kestrun::Run* pause = nullptr;
    for (const kestrun::Run& r : runs) {
        // The two 2024 runs are told apart by their exact stored distances, 2.4 and 2.0.
        if (r.disttot == 2.4) laps = &r;
        if (r.disttot == 2.0) pause = &r;
    }
    ASSERT_TRUE(laps && pause);
    EXPECT_EQ(laps->date, QDate(2024, 5, 4));
    EXPECT_EQ(laps->time, QStringLiteral("04:00:00"));
    EXPECT_EQ(laps->totalTime, QStringLiteral("   11:54"));
    EXPECT_EQ(laps->paceTot, QStringLiteral("   4:58"));
    // The run's comments field holds the name of the file it came from.
    EXPECT_EQ(laps->comments, QStringLiteral("laps.fit"));
    const auto lapRows = lapsOf(log, laps->run);
    ASSERT_EQ(lapRows.size(), 3u);
    EXPECT_EQ(lapRows[0].dist, 1.0);
    // The three laps add back to the run: 300 + 295 + 119 = 714 s, which is 11:54.
    EXPECT_EQ(lapRows[0].seconds, 300);
    EXPECT_EQ(lapRows[1].seconds, 295);
    EXPECT_EQ(lapRows[2].dist, 0.4);  // the short last lap stays short
    EXPECT_EQ(lapRows[2].seconds, 119);
    EXPECT_EQ(pause->totalTime, QStringLiteral("   10:00"));  // the pause is left out
    EXPECT_EQ(pause->course, QStringLiteral("Canal 2K"));
    // Typing Canal 2K made a new course catalog item, now counted with one run.
    const auto canal = log.catalogItem(CatalogKind::Course, pause->courseId);
    ASSERT_TRUE(canal);
    EXPECT_EQ(canal->noRuns, 1);
    // Statistics as a typed run gives them: the lifetime totals are recomputed
    // on display, the catalogs counted.
    EXPECT_EQ(log.catalogItem(CatalogKind::Course, courseId)->noRuns, 1);
    // The fixture's course (Track 2.4K) counts the laps.fit run and keeps its time as the last
    // time.
    EXPECT_EQ(log.catalogItem(CatalogKind::Course, courseId)->lastTime, QStringLiteral("   11:54"));
    // The stored lifetime row is left at "0" because those totals are recomputed on display.
    EXPECT_EQ(log.lifetimeRow()->noRuns, QStringLiteral("0"));
    // The first type catalog item counts all three imported runs.
    EXPECT_EQ(log.catalogItems(CatalogKind::Type).front().noRuns, 3);

    // One import record is written for each imported run.
    const std::vector<ImportRecord> records = importRecords(log.db());
    ASSERT_EQ(records.size(), 3u);
    for (const ImportRecord& rec : records) {
        EXPECT_TRUE(log.run(rec.run)) << rec.fileName.toStdString();
        EXPECT_EQ(rec.format, QStringLiteral("FIT"));
        // The hash is kept as 64 hex characters, the width of a SHA-256 digest.
        EXPECT_EQ(rec.sha256.size(), 64);
        EXPECT_FALSE(rec.compressedFile.isEmpty());
    }
    const auto pauseRecord = std::find_if(
        records.begin(), records.end(), [&](const ImportRecord& r) { return r.run == pause->run; });
    // 720 s elapsed less 600 s timer time is the 120 s pause that the run total leaves out.
    EXPECT_EQ(pauseRecord->elapsedSeconds, 720);
    EXPECT_EQ(pauseRecord->timerSeconds, 600);
    // −14400 s is UTC−4, so a start of 08:00 UTC shows as the 04:00:00 local start.
    EXPECT_EQ(pauseRecord->utcOffsetSeconds, -14400);
    EXPECT_EQ(pauseRecord->startUtc, QDateTime(QDate(2024, 5, 4), QTime(8, 0), Qt::UTC));
    QFile original(fixture("pause.fit"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // The stored blob is qCompress of the file's own bytes, not of the .gz that was read.
    EXPECT_EQ(qUncompress(pauseRecord->compressedFile), original.readAll());
}

TEST_F(ImportFixture, SameFilesTwiceAddNothing) {
    read({fixture("laps.fit"), fixture("midnight.fit")});
    clickImport();
    ASSERT_EQ(book().runCount(), 2);
    read({fixture("laps.fit"), fixture("midnight.fit")});
    // On the second read both files are recognised from their import records.
    EXPECT_EQ(cell(0, ImportRuns::ColStatus), QStringLiteral("Already imported"));
    EXPECT_EQ(cell(1, ImportRuns::ColStatus), QStringLiteral("Already imported"));
    EXPECT_FALSE(ticked(0));
    EXPECT_FALSE(ticked(1));
    MessageBox::clearShown();
    clickImport();
    // With nothing ticked, Import only reports this and writes nothing.
    EXPECT_EQ(lastMessage(), QStringLiteral("No run is ticked for import."));
    EXPECT_EQ(book().runCount(), 2);
    EXPECT_TRUE(listSnapshots(logPath).empty());  // two runs are no risky work

    // A row imported before shows what its run's watch recorded.
    const auto imported = importRecords(book().db());
    // Finds the import record of laps.fit so its run id can be compared with what the double-click
    // asks for.
    const auto lapsRun = std::find_if(imported.begin(), imported.end(), [](const ImportRecord& r) {
        return r.fileName == QLatin1String("laps.fit");
    });
    ASSERT_NE(lapsRun, imported.end());
    const int row = rowOf(QStringLiteral("laps.fit"));
    // A click followed by a double-click on the Date cell of the already imported row asks the
    // desktop for that run's recorded data, and only that run.
    const QRect cellRect = list()->visualItemRect(list()->item(row, ImportRuns::ColDate));
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, cellRect.center());
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, cellRect.center());
    EXPECT_EQ(desktop.recordedRuns, std::vector<RunId>{RunId(lapsRun->run)});
}

// A run typed by hand on the same day, with close figures (2.41 for 12:05), is offered as a
// duplicate, not blocked.
TEST_F(ImportFixture, TypedRunOfTheSameDayMakesADuplicateThatMayBeTicked) {
    {
        Logbook log(logPath);
        RunSave save;
        save.run.date = QDate(2024, 5, 4);
        save.run.course = QStringLiteral("Track 2.4K");
        save.run.courseId = courseId;
        save.run.disttot = 2.41;
        save.run.mintot = 12;
        save.run.sectot = 5;
        save.run.paceTot = QStringLiteral(" 5:01");
        save.laps = {Lap{0, 0, 2.41, 0, 12, 5, QStringLiteral("5:01")}};
        // Saved through saveRun, as the entry screen does, before the window is opened.
        saveRun(log, save);
    }
    read({fixture("laps.fit")});
    // The status names the typed run's number, date, distance and time.
    EXPECT_EQ(cell(0, ImportRuns::ColStatus),
              QStringLiteral("Duplicate of run 1 (5/4/2024, 2.41, 12:05)"));
    EXPECT_FALSE(ticked(0));
    // Ticked by the runner, it is imported all the same.
    list()->item(0, ImportRuns::ColImport)->setCheckState(Qt::Checked);
    clickImport();
    // Only the mile record is announced, since the 2.4 run is too short to hold a 5 km.
    EXPECT_EQ(lastMessage(), QStringLiteral("1 run imported.\nNew record: 1 mile in 7:56"));
    EXPECT_EQ(book().runCount(), 2);
    // The imported run is numbered after the typed run 1.
    EXPECT_EQ(book().run(importRecords(book().db()).front().run)->runNo, 2);
}

TEST_F(ImportFixture, FailureInTheMiddleLeavesTheLogbookAsItWas) {
    {
        // This logbook refuses the record of one file.
        Logbook log(logPath);
        // Imports is rebuilt with a CHECK that rejects midnight.fit, so the second file's record
        // fails after laps.fit has already been written.
        log.db().exec(QStringLiteral("DROP TABLE Imports"));
        log.db().exec(QStringLiteral(
            "CREATE TABLE Imports (Id INTEGER PRIMARY KEY AUTOINCREMENT, Run INTEGER, FileName "
            "TEXT CHECK (FileName <> 'midnight.fit'), Format TEXT, Session INTEGER, Sha256 TEXT, "
            "Device TEXT, StartUtc TEXT, UtcOffset INTEGER, ElapsedSecs REAL, TimerSecs REAL, "
            "MovingSecs REAL, AvgHeartRate INTEGER, MaxHeartRate INTEGER, Ascent REAL, FileData "
            "BLOB)"));
        // The kept best times are made whole first, in a transaction of their
        // own; what the import writes is what must not stay.
        progress::prepareNotes(log, values::Unit::Kilometres);
    }
    // Both databases are dumped before the import so any leftover write shows as a difference.
    const QString before = contentsOf(logPath);
    const QString runnerBefore = contentsOf(runnersPath);
    // laps.fit comes first, so its writes have to be rolled back when midnight.fit fails.
    read({fixture("laps.fit"), fixture("midnight.fit"), fixture("multisport.fit")});
    clickImport();
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("nothing was written")));
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("\"midnight.fit\"")))
        << lastMessage().toStdString();
    // The failure is shown with the critical icon, and the window stays open.
    EXPECT_EQ(MessageBox::shown().back().icon, QMessageBox::Critical);
    EXPECT_TRUE(window->isVisible());
    // The window and the app's logbook handle are released before the files are dumped again.
    window.reset();
    app.LogDb.reset();
    EXPECT_EQ(contentsOf(logPath), before);
    EXPECT_EQ(contentsOf(runnersPath), runnerBefore);
}

// Rows 1 and 2 are selected, and a name typed into one selected row is applied to every selected
// row.
TEST_F(ImportFixture, NamesGoToAllSelectedRowsWithCompletion) {
    read({fixture("laps.fit"), gzipOf("pause.fit"), fixture("midnight.fit")});
    list()->clearSelection();
    list()->selectRow(1);
    // Adds row 2 to the selection without dropping row 1.
    list()->selectionModel()->select(list()->model()->index(2, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // A prefix of a name, in any case, completes to the name.
    editCell(2, ImportRuns::ColShoes, QStringLiteral("red"));
    // "red" completes to the existing shoe name without regard to case.
    EXPECT_EQ(cell(2, ImportRuns::ColShoes), QStringLiteral("Red Racers"));
    EXPECT_EQ(cell(1, ImportRuns::ColShoes), QStringLiteral("Red Racers"));
    EXPECT_EQ(cell(0, ImportRuns::ColShoes), QStringLiteral("Blue Trainers"));  // not selected

    editCell(2, ImportRuns::ColCourse, QStringLiteral("TRACK"));
    EXPECT_EQ(cell(2, ImportRuns::ColCourse), QStringLiteral("Track 2.4K"));
    EXPECT_EQ(cell(1, ImportRuns::ColCourse), QStringLiteral("Track 2.4K"));
    // Row 0 was not selected; it already held Track 2.4K as its own proposal.
    EXPECT_EQ(cell(0, ImportRuns::ColCourse), QStringLiteral("Track 2.4K"));  // its own proposal
    clickImport();
    EXPECT_EQ(lastMessage(), QStringLiteral("3 runs imported.\nNew record: 5 km in 30:00\n"
                                            "New record: 1 mile in 7:56"));
    Logbook log = book();
    // All three runs land on the fixture's course, whose run count is now 3.
    EXPECT_EQ(log.catalogItem(CatalogKind::Course, courseId)->noRuns, 3);
    // Completion picked existing names, so neither catalog grew.
    EXPECT_EQ(log.catalogItems(CatalogKind::Course).size(), 2u);  // nothing new made
    EXPECT_EQ(log.catalogItems(CatalogKind::Shoe).size(), 2u);
    // Three runs at once: the logbook as it was is kept as a snapshot first.
    const std::vector<Snapshot> snapshots = listSnapshots(logPath);
    ASSERT_EQ(snapshots.size(), 1u);
    // The snapshot is taken before any import write, so it holds no runs.
    EXPECT_EQ(snapshots.front().runs, 0);
}

TEST_F(ImportFixture, NoSnapshotNoImportOfSeveralRuns) {
    // A file where the snapshots' folder belongs: no snapshot can be taken.
    QFile blocker(QFileInfo(logPath).dir().filePath(QStringLiteral("backups")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    read({fixture("laps.fit"), gzipOf("pause.fit"), fixture("midnight.fit")});
    // Both runs get a course, so the missing snapshot is the only thing that can stop the import.
    editCell(1, ImportRuns::ColCourse, QStringLiteral("Track 2.4K"));
    editCell(2, ImportRuns::ColCourse, QStringLiteral("Track 2.4K"));
    clickImport();
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("Nothing was imported")))
        << lastMessage().toStdString();
    EXPECT_TRUE(window->isVisible());
    // The import is refused as a whole: no run is written and the window stays open.
    EXPECT_EQ(book().runCount(), 0);
}

TEST_F(ImportFixture, ReadingShowsProgressAndCanBeCancelled) {
    open();
    QStringList many;
    // 400 copies of one file keep reading busy long enough for Cancel to arrive mid-way.
    for (int i = 0; i < 400; ++i) many << fixture("laps.tcx");
    // The spy is attached before addFiles so the finish signal cannot be missed.
    QSignalSpy done(window.get(), &ImportRuns::readingFinished);
    window->addFiles(many);
    auto* frame = window->findChild<QWidget*>(QStringLiteral("ReadingFrame"));
    EXPECT_TRUE(frame->isVisible());
    // The bar's maximum is the number of files given.
    EXPECT_EQ(window->findChild<QProgressBar*>(QStringLiteral("ReadProgress"))->maximum(), 400);
    // Import stays disabled while files are still being read.
    EXPECT_FALSE(window->findChild<QPushButton*>(QStringLiteral("cmdImport"))->isEnabled());
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdStopReading")),
                      Qt::LeftButton);
    // Waits up to 20 s for readingFinished after Cancel.
    ASSERT_TRUE(done.wait(20000));
    EXPECT_FALSE(frame->isVisible());
    // Every file has its row: the first read is offered, the same content
    // again is not, and the files left when Cancel came say so.
    ASSERT_EQ(list()->rowCount(), 400);
    bool stopped = false;
    // Once a cancelled row is seen, every later row must be cancelled too; rows read before it are
    // either the first copy or "Same file as row 1", counting rows from 1.
    for (int r = 0; r < 400; ++r) {
        const QString status = cell(r, ImportRuns::ColStatus);
        if (status == QLatin1String("not read: cancelled")) {
            stopped = true;
            EXPECT_FALSE(ticked(r));
            continue;
        }
        EXPECT_FALSE(stopped) << "row " << r << " read after Cancel";
        EXPECT_EQ(status,
                  r == 0 ? QStringLiteral("New") : QStringLiteral("Same file as row 1 (laps.tcx)"));
    }
}

TEST_F(ImportFixture, APipeIsRefusedWithoutWaitingForAWriter) {
    const QString pipe = dir.filePath(QStringLiteral("x.fit"));
    // A named pipe blocks any reader until a writer opens it, so the test finishes only if the
    // window checks the file type before reading.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // The file after the pipe still has to be read normally.
    read({pipe, fixture("laps.fit")});
    ASSERT_EQ(list()->rowCount(), 2);
    EXPECT_EQ(cell(0, ImportRuns::ColFile), QStringLiteral("x.fit"));
    EXPECT_EQ(cell(0, ImportRuns::ColStatus),
              QStringLiteral("not an ordinary file: a folder, a device or a pipe is not read"));
    EXPECT_FALSE(list()->item(0, ImportRuns::ColImport)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_EQ(cell(1, ImportRuns::ColStatus), QStringLiteral("New"));
}

// Renders the window as the runner sees it; KESTRUN_IMPORT_SHOTS names a
// folder to keep the picture in.
TEST_F(ImportFixture, WindowRendersWithoutCutTexts) {
    read({fixture("laps.fit"), gzipOf("pause.fit"),
          zipOf("week.zip", {"midnight.fit", "multisport.fit"}), fixture("laps.tcx"),
          fixture("badcrc.fit"), fixture("truncated.fit")});
    // A 1366×768 screen less room for the desktop's panels and the window frame.
    window->resize(1366 - 40, 768 - 120);
    // Lets the resize and layout take effect before widths are measured.
    QApplication::processEvents();
    // Every header but the last column's must fit its column width.
    for (int c = 0; c < list()->columnCount() - 1; ++c) {
        const QString header = list()->horizontalHeaderItem(c)->text();
        EXPECT_GE(list()->columnWidth(c),
                  list()->horizontalHeader()->fontMetrics().horizontalAdvance(header))
            << header.toStdString();
    }
    const QImage shot = window->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    const QString folder = qEnvironmentVariable("KESTRUN_IMPORT_SHOTS");
    // The picture is kept only when the environment variable names a folder.
    if (!folder.isEmpty()) shot.save(folder + QStringLiteral("/import_runs.png"));
}

TEST_F(ImportFixture, ImportTellsNewRecordsAndWornShoesOnce) {
    {
        Logbook log(logPath);
        // A 6 km course, added to the fixture's catalog before the runs are read.
        addCourse(log, QStringLiteral("Loop 6K"), QStringLiteral("6"));
        // The id of Blue Trainers is found by name; it stays 0 if the fixture has no such shoe.
        qint64 blue = 0;
        for (const CatalogItem& s : log.catalogItems(CatalogKind::Shoe))
            if (s.name == QLatin1String("Blue Trainers")) blue = s.id;
        // Typed before: a 5 km in 21:22 and a mile in 6:00 in the same pair.
        const auto typed = [&](int no, QDate date, double km, int min, int sec) {
            kestrun::Run r;
            r.runNo = no;
            r.date = date;
            r.courseId = courseId;
            r.disttot = km;
            r.mintot = min;
            r.sectot = sec;
            r.shoeId = blue;
            log.insertRun(r);
        };
        // The typed runs give 5 + 1.609 = 6.609 km on the pair, and the records before the import:
        // 5 km in 1282 s, mile in 360 s.
        typed(1, QDate(2024, 3, 12), 5, 21, 22);
        typed(2, QDate(2024, 3, 20), 1.609, 6, 0);
        // Builds the progress tables and fills the records from the typed runs before the limit is
        // set.
        progress::ensureTables(log.db());
        progress::prepareRecords(log.db(), values::Unit::Kilometres);
        // 6.609 km of 20 before; 85 % is 17 km.
        progress::writeShoeLimit(log.db(), {blue, 20, false});
    }
    // Two runs of 6 km: 5 km in 20:50 and in 20:00 inside them; the mile in
    // 6:42 and 6:26, slower than the typed one.
    read({evenTcx(dir.filePath("a.tcx"), QDate(2024, 6, 1), 1500),
          evenTcx(dir.filePath("b.tcx"), QDate(2024, 6, 2), 1440)});
    // One row per file, both offered.
    ASSERT_EQ(list()->rowCount(), 2);
    MessageBox::clearShown();
    // 6.609 + 12 = 18.6 km is past 17 km (85 % of 20), so the warning is given once after both
    // runs.
    clickImport();
    // One record, against the one before the import, not against the other
    // new run; the pair is told once for both runs: 18.6 km.
    EXPECT_EQ(lastMessage(),
              QStringLiteral("2 runs imported.\n"
                             "New record: 5 km in 20:00, 1:22 faster than 12 March 2024\n"
                             "The shoes Blue Trainers are past 85 % of their limit: 18.6 of 20 "
                             "Kilometers."));
    // Board entry 1 is expected to hold three times, the two imported 5 km times ahead of the
    // typed 1282 s.
    const auto board = progress::recordBoard(book().db(), values::Unit::Kilometres, {});
    ASSERT_EQ(board[1].entries.size(), 3u);
    EXPECT_NEAR(board[1].entries[0].seconds, 1200, 1e-6);
    EXPECT_NEAR(board[1].entries[1].seconds, 1250, 1e-6);

    // A slower third run takes the pair past its limit: told again, no record.
    read({evenTcx(dir.filePath("c.tcx"), QDate(2024, 6, 3), 1560)});
    MessageBox::clearShown();
    clickImport();
    // Passing 100 % is told even though 85 % was told before, and no record is listed.
    EXPECT_EQ(lastMessage(),
              QStringLiteral("1 run imported.\n"
                             "The shoes Blue Trainers are past 100 % of their limit: 24.6 of 20 "
                             "Kilometers."));
}
