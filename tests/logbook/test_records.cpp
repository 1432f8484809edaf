// Records and race predictions: the published worked examples of each
// method, the best-stretch search against a brute-force search, and the
// record board kept over a real logbook.
#include "TotalsFixture.h"

#include "logbook/ImportRuns.h"
#include "logbook/Predictions.h"
#include "logbook/ProgressStore.h"
#include "logbook/ProgressTexts.h"
#include "logbook/RecordBoard.h"
#include "logbook/Records.h"
#include "watchfiles/WatchFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>

#include <cmath>

using namespace kestrun;
using namespace kestrun::records;
using kestrun::test::TotalsBook;

namespace {

constexpr double kMile = 1609.344;

// The definition searched in full: every pair of steps of the track, one
// holding the start and the other the end, with the runner at an even pace
// within a step. For a pair the time changes linearly with where the start
// is, so the ends of the range of starts the pair allows are its best.
std::optional<double> bruteForceStretch(const std::vector<TrackSample>& t, double meters) {
    std::optional<double> best;
    // The moment of a distance within step a -> b: standing still, the start
    // is the last moment there and the end the first.
    const auto at = [](const TrackSample& a, const TrackSample& b, double m, bool start) {
        if (b.meters == a.meters) return start ? b.seconds : a.seconds;
        return a.seconds + (b.seconds - a.seconds) * (m - a.meters) / (b.meters - a.meters);
    };
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        for (size_t j = i; j + 1 < t.size(); ++j) {
            const double low = std::max(t[i].meters, t[j].meters - meters);
            const double high = std::min(t[i + 1].meters, t[j + 1].meters - meters);
            if (low > high) continue;
            for (double m : {low, high}) {
                const double s = at(t[i], t[i + 1], m, true);
                const double e = at(t[j], t[j + 1], m + meters, false);
                if (e - s > 0 && (!best || e - s < *best)) best = e - s;
            }
        }
    }
    return best;
}

}  // namespace

TEST(Predictions, PublishedWorkedExamples) {
    using namespace kestrun::predictions;
    // Daniels and Gilbert: a 5 km in 20:00 is a VDOT of 49.8 ...
    EXPECT_NEAR(vdot(5000, 20 * 60), 49.8, 0.05);
    // ... and that VDOT runs a marathon in about 3:11 (tables: 3:11:0x).
    const double marathon = vdotSeconds(vdot(5000, 20 * 60), 42195);
    EXPECT_NEAR(marathon, 3 * 3600 + 11 * 60 + 17, 20);
    // The tables' row for VDOT 50: 5 km 19:57, 10 km 41:21, half 1:31:35, marathon 3:10:49.
    EXPECT_NEAR(vdotSeconds(50, 5000), 19 * 60 + 57, 2);
    EXPECT_NEAR(vdotSeconds(50, 10000), 41 * 60 + 21, 3);
    EXPECT_NEAR(vdotSeconds(50, 21097.5), 3600 + 31 * 60 + 35, 6);
    EXPECT_NEAR(vdotSeconds(50, 42195), 3 * 3600 + 10 * 60 + 49, 12);
    // Riegel: T2 = T1 x (D2/D1)^1.06; 20:00 for 5 km gives 41:41.9 for 10 km
    // and 3:11:49 for the marathon.
    EXPECT_NEAR(riegelSeconds(5000, 1200, 10000), 2501.9, 0.1);
    EXPECT_NEAR(riegelSeconds(5000, 1200, 42195), 11509.0, 1.0);
    EXPECT_EQ(riegelSeconds(0, 1200, 10000), 0);
}

TEST(Predictions, FittedExponentAndRangeFromTheBestRace) {
    using namespace kestrun::predictions;
    // Races that follow k = 1.09 exactly give k back.
    std::vector<Race> races;
    for (double d : {5000.0, 10000.0, 21097.5})
        races.push_back({0, 0, {}, {}, d, 1300 * std::pow(d / 5000, 1.09)});
    ASSERT_TRUE(fittedExponent(races));
    EXPECT_NEAR(*fittedExponent(races), 1.09, 1e-9);
    // One distance, or distances within 5 %, fit nothing; wild ones are held in the band.
    EXPECT_FALSE(fittedExponent({races[0], races[0]}));
    EXPECT_FALSE(fittedExponent({races[0], {0, 0, {}, {}, 5100, 1330}}));
    EXPECT_EQ(fittedExponent({races[0], {0, 0, {}, {}, 10000, 2000}}), kFittedLow);

    // A slow 10 km beside a fast 5 km: the 5 km is the source of every row.
    const PredictionSet set =
        predict({{1, 1, {}, {}, 10000, 50 * 60}, {2, 2, {}, {}, 5000, 20 * 60}}, raceDistances());
    ASSERT_EQ(set.bestRace, 1);
    ASSERT_EQ(set.rows.size(), 4u);
    const Prediction& m = set.rows[3];
    EXPECT_NEAR(m.riegel, 11509.0, 1.0);
    EXPECT_NEAR(m.vdot, 11477, 20);
    ASSERT_TRUE(m.fitted);
    EXPECT_NEAR(*m.fitted, 1200 * std::pow(42195 / 5000.0, kFittedHigh), 1.0);
    EXPECT_EQ(m.low(), std::min({m.riegel, m.vdot, *m.fitted}));
    EXPECT_EQ(m.high(), *m.fitted);
    EXPECT_TRUE(predict({}, raceDistances()).rows.empty());
    // The table says when the exponent is held: 50:00 over 20:00 at twice the
    // distance is k = log 2.5 / log 2 = 1.322.
    ASSERT_TRUE(set.exponentHeld());
    EXPECT_NEAR(*set.unheld, std::log(2.5) / std::log(2.0), 1e-9);
    EXPECT_EQ(progress::exponentText(set),
              QStringLiteral("Your exponent from 2 races: 1.200, held at the top of the band "
                             "1.000 to 1.200 (the races alone give 1.322)"));
    EXPECT_EQ(progress::predictionHeaders(set).value(2),
              QStringLiteral("Riegel, your exponent (held)"));
    const PredictionSet even = predict({races[0], races[1]}, raceDistances());
    EXPECT_FALSE(even.exponentHeld());
    EXPECT_EQ(progress::exponentText(even), QStringLiteral("Your exponent from 2 races: 1.090"));
    EXPECT_EQ(progress::predictionHeaders(even).value(2), QStringLiteral("Riegel, your exponent"));
}

TEST(Records, FastestStretchMatchesBruteForceSearch) {
    // Dense tracks with standing still, and sparse ones: a point every
    // kilometre or so, where the best stretch starts between two points.
    for (quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        for (const bool sparse : {false, true}) {
            QRandomGenerator rng(seed);
            std::vector<TrackSample> track{{0, 0}};
            const int n = sparse ? 4 + int(rng.bounded(20)) : 50 + int(rng.bounded(400));
            for (int i = 1; i < n; ++i) {
                if (sparse) {
                    const double dm = 800 + rng.bounded(400.0);
                    track.push_back({track.back().seconds + dm * (0.18 + rng.bounded(0.2)),
                                     track.back().meters + dm});
                    continue;
                }
                const double dt = 1 + rng.bounded(10);
                const double dm = rng.bounded(5) == 0 ? 0 : rng.bounded(45.0);  // standing still
                track.push_back({track.back().seconds + dt, track.back().meters + dm});
            }
            for (double d : {400.0, kMile, 5000.0, track.back().meters, track.back().meters + 1}) {
                const auto fast = fastestStretch(track, d);
                const auto brute = bruteForceStretch(track, d);
                ASSERT_EQ(fast.has_value(), brute.has_value()) << seed << " " << d;
                if (fast) {
                    EXPECT_NEAR(*fast, *brute, 1e-9) << seed << " " << sparse << " " << d;
                }
            }
        }
    }
    // By hand: 4 m/s, with 2 km at 5 m/s in the middle: the mile in 321.87 s.
    std::vector<TrackSample> t;
    double s = 0, m = 0;
    for (int i = 0; i <= 3000; ++i) {
        t.push_back({s, m});
        const double v = (m >= 3000 && m < 5000) ? 5 : 4;
        s += 1;
        m += v;
    }
    EXPECT_NEAR(*fastestStretch(t, kMile), kMile / 5, 1e-9);
    // A point each kilometre, in 4:00, 3:20 and 5:00: the best mile ends at
    // 2 km and starts 390.656 m in, 609.344 m at 4:00 and 1 km at 3:20 =
    // 346.24 s (5:46). From a recorded point the best is 361.87 s (6:02).
    const std::vector<TrackSample> km{{0, 0}, {240, 1000}, {440, 2000}, {740, 3000}};
    EXPECT_NEAR(*fastestStretch(km, kMile), (kMile - 1000) * 0.24 + 200, 1e-9);
}

TEST(Records, LapsWithinOnePercentAndTheKindOfEachBest) {
    const std::vector<Split> laps{{1000, 250}, {1000, 240}, {1000, 230}, {1000, 245},
                                  {1000, 255}, {1000, 260}, {40, 9}};
    EXPECT_EQ(fastestLaps(laps, 5000), 1220);   // laps 1-5; 2-6 is 1230
    EXPECT_EQ(fastestLaps(laps, 3000), 715);    // 240 + 230 + 245
    EXPECT_EQ(fastestLaps(laps, 2970.3), 715);  // 3000 is within 1 % of it
    EXPECT_FALSE(fastestLaps(laps, 2960));      // 1.35 % off
    EXPECT_FALSE(fastestLaps(laps, 10000));

    // The watch's own total can be below the sum of its laps.
    RunFacts run{6040, 1470, laps, {}, {}};
    const auto bests = runBests(run, {5000, 6000, kMile});
    ASSERT_EQ(bests.size(), 2u);  // no mile of laps, no track
    EXPECT_EQ(bests[0].kind, Kind::Laps);
    EXPECT_EQ(bests[0].seconds, 1220);
    EXPECT_EQ(bests[1].kind, Kind::WholeRun);  // 6040 within 1 % of 6000
    EXPECT_EQ(bests[1].seconds, 1470);         // laps 1-6 make 6000 in 1480
    // A track beats both where it is faster.
    run.track = {{0, 0}, {1000, 5000}, {1470, 6040}};
    EXPECT_EQ(runBests(run, {5000})[0].kind, Kind::Track);
    EXPECT_EQ(runBests(run, {5000})[0].seconds, 1000);
}

namespace {

// A logbook in miles with runs saved through the save of the entry screen.
struct RecordBook : TotalsBook {
    qint64 save(const QDate& date, double miles, int h, int m, int s,
                std::vector<std::pair<double, int>> laps = {}) {
        RunSave r = newRun(date, miles, h, m, s);
        if (!laps.empty()) {
            r.laps.clear();
            for (const auto& [d, secs] : laps)
                r.laps.push_back(Lap{0, 0, d, 0, double(secs / 60), double(secs % 60), {}});
        }
        return saveRun(book(), r).run;
    }
    std::vector<progress::BoardRow> board(const progress::RecordFilter& f = {}) {
        progress::prepareRecords(book().db(), values::Unit::Miles);
        return progress::recordBoard(book().db(), values::Unit::Miles, f);
    }
};

const double k5kMiles = 5000 / kMile;  // 3.10686

}  // namespace

TEST(RecordBoard, TopThreeByKindWithFiltersAndKeptAcrossSaves) {
    RecordBook t;
    progress::ensureTables(t.book().db());
    const qint64 a = t.save({2024, 3, 12}, 3.11, 0, 21, 46);  // whole run
    const qint64 b = t.save({2024, 6, 1}, 6.21, 0, 44, 0,     // laps: 3.1 + 3.11
                            {{3.1, 21 * 60 + 50}, {3.11, 22 * 60 + 10}});
    const qint64 c = t.save({2025, 3, 12}, 3.1, 0, 22, 30);     // whole run
    const qint64 slow = t.save({2025, 4, 1}, 3.107, 0, 25, 0);  // fourth: off the board

    auto rows = t.board();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1].target.name, QStringLiteral("5 km"));
    const auto& five = rows[1].entries;
    ASSERT_EQ(five.size(), 3u);
    EXPECT_EQ(five[0].run, a);
    EXPECT_EQ(five[0].kind, Kind::WholeRun);
    EXPECT_EQ(five[1].run, b);
    EXPECT_EQ(five[1].kind, Kind::Laps);
    EXPECT_EQ(five[1].seconds, 21 * 60 + 50);
    EXPECT_EQ(five[2].run, c);
    EXPECT_TRUE(rows[3].entries.empty());  // no half marathon
    // 10 km: the laps add up to 6.21 miles (9,994 m), within 1 %.
    ASSERT_EQ(rows[2].entries.size(), 1u);
    EXPECT_EQ(rows[2].entries[0].run, b);

    // Filters: the year, and a type marked as not counting leaves by default.
    progress::RecordFilter y2025;
    y2025.year = 2025;
    EXPECT_EQ(t.board(y2025)[1].entries[0].run, c);
    EXPECT_EQ(t.board(y2025)[1].entries[1].run, slow);
    RunSave edit = t.edit(a);
    edit.run.type = QStringLiteral("Tempo");
    edit.run.typeId = t.otherTypeId;
    saveRun(t.book(), edit);
    progress::writeTypeMark(t.book().db(), {t.otherTypeId, true, false});
    EXPECT_EQ(t.board()[1].entries[0].run, b);
    progress::RecordFilter all;
    all.allTypes = true;
    EXPECT_EQ(t.board(all)[1].entries[0].run, a);
    progress::RecordFilter onlyTempo;
    onlyTempo.typeId = t.otherTypeId;
    ASSERT_EQ(t.board(onlyTempo)[1].entries.size(), 1u);
    progress::RecordFilter otherCourse;
    otherCourse.courseId = t.otherCourseId;
    EXPECT_TRUE(t.board(otherCourse)[1].entries.empty());

    // A save keeps the table: a faster edit moves up, a deleted run leaves.
    RunSave faster = t.edit(slow);
    faster.run.mintot = 20;
    faster.run.sectot = 0;
    saveRun(t.book(), faster);
    EXPECT_TRUE(progress::recordsReady(t.book().db(), values::Unit::Miles));
    EXPECT_EQ(progress::recordBoard(t.book().db(), values::Unit::Miles, {})[1].entries[0].run,
              slow);
    deleteRun(t.book(), slow);
    EXPECT_EQ(progress::recordBoard(t.book().db(), values::Unit::Miles, {})[1].entries[0].run, b);

    // A milestone adds its distance; the table is filled again for it.
    CatalogItem ms = t.item(CatalogKind::Milestone, t.milestoneId);
    ms.distance = QStringLiteral("6.21");
    t.book().updateCatalogItem(ms);
    EXPECT_FALSE(progress::recordsReady(t.book().db(), values::Unit::Miles));
    rows = t.board();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[5].target.name, QStringLiteral("Bridge"));
    EXPECT_EQ(rows[5].entries[0].run, b);
    EXPECT_EQ(rows[5].entries[0].kind, Kind::WholeRun);
}

TEST(RecordBoard, SplitsRecordedAtAMilestoneAreCandidates) {
    RecordBook t;
    progress::ensureTables(t.book().db());
    CatalogItem bridge = t.item(CatalogKind::Milestone, t.milestoneId);
    bridge.distance = QStringLiteral("2");
    t.book().updateCatalogItem(bridge);
    const auto withSplit = [&](const QDate& date, int h, int m, int s) {
        RunSave r = t.newRun(date, 6.2, 0, 50, 0);
        r.run.milestone = QStringLiteral("Bridge");
        r.run.milestoneId = t.milestoneId;
        r.run.msHrs = h;
        r.run.msMins = m;
        r.run.msSecs = s;
        return saveRun(t.book(), r).run;
    };
    const qint64 split = withSplit({2025, 4, 1}, 0, 13, 10);
    const qint64 whole = t.save({2025, 4, 5}, 2.0, 0, 14, 0);
    withSplit({2025, 4, 9}, 0, 0, 0);  // no split time given: no candidate

    const auto rows = t.board();
    ASSERT_EQ(rows.size(), 6u);
    ASSERT_EQ(rows[5].target.name, QStringLiteral("Bridge"));
    const auto& entries = rows[5].entries;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].run, split);
    EXPECT_EQ(entries[0].kind, Kind::Split);
    EXPECT_EQ(entries[0].seconds, 13 * 60 + 10);
    EXPECT_EQ(entries[1].run, whole);
    EXPECT_EQ(kindText(Kind::Split), QStringLiteral("Split"));
}

TEST(RecordBoard, NewRecordTextOnSaveOnlyWhenFasterThanTheRest) {
    RecordBook t;
    progress::ensureTables(t.book().db());
    t.save({2025, 3, 12}, k5kMiles, 0, 21, 46);
    progress::prepareRecords(t.book().db(), values::Unit::Miles);

    const qint64 slower = t.save({2025, 5, 1}, k5kMiles, 0, 22, 0);
    EXPECT_TRUE(progress::newRecordTexts(t.book().db(), values::Unit::Miles, slower).isEmpty());
    const qint64 faster = t.save({2025, 6, 1}, k5kMiles, 0, 21, 14);
    EXPECT_EQ(
        progress::newRecordTexts(t.book().db(), values::Unit::Miles, faster),
        QStringList{QStringLiteral("New record: 5 km in 21:14, 0:32 faster than 12 March 2025")});
    // Saved again unchanged, it is no news.
    const auto before = progress::keptBests(t.book().db(), faster);
    saveRun(t.book(), t.edit(faster));
    EXPECT_TRUE(
        progress::newRecordTexts(t.book().db(), values::Unit::Miles, faster, before).isEmpty());
    // A first run at a distance is a record with nothing to compare.
    const qint64 mile = t.save({2025, 6, 2}, 1.0, 0, 6, 5);
    EXPECT_EQ(progress::newRecordTexts(t.book().db(), values::Unit::Miles, mile),
              QStringList{QStringLiteral("New record: 1 mile in 6:05")});
}

TEST(RecordBoard, ImportedTrackGivesTheFastestStretch) {
    // A TCX of 6 km, 4 m/s with 2 km at 5 m/s inside, distance every 5 s.
    QString points;
    const QDateTime start(QDate(2025, 5, 4), QTime(8, 0), Qt::UTC);
    double m = 0;
    for (int s = 0; m <= 6000; s += 5) {
        points += QStringLiteral(
                      "<Trackpoint><Time>%1</Time><DistanceMeters>%2</DistanceMeters>"
                      "</Trackpoint>")
                      .arg(start.addSecs(s).toString(Qt::ISODate))
                      .arg(m, 0, 'f', 1);
        m += (m >= 2000 && m < 4000) ? 25 : 20;
    }
    const QString tcx =
        QStringLiteral(
            "<?xml version=\"1.0\"?><TrainingCenterDatabase "
            "xmlns=\"http://www.garmin.com/xmlschemas/"
            "TrainingCenterDatabase/v2\"><Activities><Activity Sport=\"Running\"><Id>%1</Id>"
            "<Lap StartTime=\"%1\"><TotalTimeSeconds>1300</TotalTimeSeconds><DistanceMeters>6000"
            "</DistanceMeters><Track>%2</Track></Lap></Activity></Activities>"
            "</TrainingCenterDatabase>")
            .arg(start.toString(Qt::ISODate), points);
    RecordBook t;
    progress::ensureTables(t.book().db());
    progress::prepareRecords(t.book().db(), values::Unit::Miles);
    QFile f(t.dir() + QStringLiteral("/run.tcx"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(tcx.toUtf8());
    f.close();
    importing::ImportSettings settings;
    settings.unit = values::Unit::Miles;
    settings.courses = {{QStringLiteral("Park Loop"), 3.73}};
    settings.defaultType = QStringLiteral("Easy");
    auto rows = importing::readRows(f.fileName(), settings);
    ASSERT_EQ(rows.size(), 1u);
    importing::checkRows(t.book(), rows);
    ASSERT_TRUE(rows[0].ticked) << rows[0].status.toStdString();
    const auto outcome = importing::importRows(t.book(), {&rows[0]}, {});
    ASSERT_EQ(outcome.runs.size(), 1u);

    const auto track = progress::importedTrack(t.book().db(), outcome.runs[0]);
    ASSERT_GT(track.size(), 250u);
    const auto board = progress::recordBoard(t.book().db(), values::Unit::Miles, {});
    ASSERT_EQ(board[0].entries.size(), 1u);
    EXPECT_EQ(board[0].entries[0].kind, Kind::Track);
    EXPECT_NEAR(board[0].entries[0].seconds, kMile / 5, 1e-6);  // inside the fast 2 km
    ASSERT_EQ(board[1].entries.size(), 1u);
    // 5 km: the 2 km at 5 m/s and 3 km at 4 m/s.
    EXPECT_NEAR(board[1].entries[0].seconds, 2000 / 5.0 + 3000 / 4.0, 1e-6);
    EXPECT_EQ(
        progress::newRecordTexts(t.book().db(), values::Unit::Miles, outcome.runs[0]).value(1),
        QStringLiteral("New record: 5 km in 19:10"));
}

TEST(RecordBoard, WatchFixturesFastestStretchesAsTheirTracksGive) {
    RecordBook t;
    progress::ensureTables(t.book().db());
    CatalogItem quarter = t.item(CatalogKind::Milestone, t.milestoneId);
    quarter.distance = QStringLiteral("0.25");  // 402.3 m: inside every short fixture
    t.book().updateCatalogItem(quarter);
    progress::prepareRecords(t.book().db(), values::Unit::Miles);
    importing::ImportSettings settings;
    settings.unit = values::Unit::Miles;
    settings.courses = {{QStringLiteral("Park Loop"), 0.5}};
    settings.defaultType = QStringLiteral("Easy");
    const QString dir = QStringLiteral(KESTRUN_WATCH_FIXTURES);
    for (const char* name : {"pause.gpx", "pause.fit", "pause.tcx", "laps.fit", "laps.tcx"}) {
        const QString path = dir + u'/' + QLatin1String(name);
        auto rows = importing::readRows(path, settings);
        ASSERT_EQ(rows.size(), 1u) << name;
        for (auto& r : rows) {
            r.state = importing::RowState::New;  // the same activity in several formats
            r.run.course = QStringLiteral("Park Loop");
        }
        const auto outcome = importing::importRows(t.book(), {&rows[0]}, {});
        ASSERT_EQ(outcome.runs.size(), 1u) << name;

        // Independently: the file decoded again, its track searched in full.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const auto decoded = watch::decodeWatchFile(QLatin1String(name), f.readAll());
        std::vector<TrackSample> track;
        for (const auto& p : decoded.activities.at(0).track)
            if (p.meters) track.push_back({p.seconds, *p.meters});
        const auto brute = bruteForceStretch(track, 0.25 * kMile);
        const auto kept = progress::keptBests(t.book().db(), outcome.runs[0]);
        const auto it = kept.find(0.25 * kMile);
        ASSERT_EQ(it != kept.end(), brute.has_value()) << name;
        if (brute) {
            EXPECT_NEAR(it->second, *brute, 1e-9) << name;
        }
        // Worked out apart from the GPX text (haversine, the two minutes at
        // the lights inside every quarter): 228.55 s.
        if (QLatin1String(name) == QLatin1String("pause.gpx")) {
            ASSERT_TRUE(brute);
            EXPECT_NEAR(it->second, 228.5487, 1e-3);
        }
    }
}
