/*
 * Checks the texts of the Recorded Run window built from StretchFigures: the caption, the summary
 * line, a dragged stretch's line, the splits table and the zone rows, each in the logbook's unit.
 * Optional figures that are unset drop out of the texts.
 */
#include "logbook/RecordedTexts.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace kestrun;
using values::Unit;

namespace {

// Moving and elapsed time are equal and every optional figure is left unset, so only distance,
// times and pace reach the texts.
StretchFigures stretch(double meters, double seconds) {
    StretchFigures f;
    f.meters = meters;
    f.movingSeconds = seconds;
    f.elapsedSeconds = seconds;
    return f;
}

}  // namespace

TEST(RecordedTexts, CaptionSummaryAndStretchInTheLogbooksUnit) {
    // The locale gives the month-first date and the decimal point the expected texts use;
    // setDefault changes it for the rest of the process.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(recorded::windowCaption(QDate(2024, 5, 1), 6.2, Unit::Miles),
              QStringLiteral("Recorded Run: 5/1/2024, 6.20 miles"));
    EXPECT_EQ(recorded::windowCaption(QDate(2024, 5, 1), 10, Unit::Kilometres),
              QStringLiteral("Recorded Run: 5/1/2024, 10.00 km"));

    RecordedRun run;
    run.total = stretch(10000, 2700);  // 10 km in 45:00: 4:30 a km, 7:14 a mile
    run.total.elapsedSeconds = 2765;
    run.total.averageHeartRate = 151.6;
    run.total.maxHeartRate = 174;
    run.total.ascentMeters = 42.4;
    run.total.descentMeters = 40.6;
    // Figures are rounded for display: 151.6 to 152 bpm, 40.6 to 41 m, 171.5 to 172 spm.
    run.total.averageCadence = 171.5;
    run.device = QStringLiteral("Acme Runner 5");
    const QString dot = QStringLiteral("  \u00b7  ");
    EXPECT_EQ(recorded::summaryText(run, Unit::Kilometres),
              QStringList({"10.00 km", "moving 45:00", "elapsed 46:05", "4:30 /km",
                           "heart rate 152 bpm avg, 174 max", "up 42 m, down 41 m",
                           "cadence 172 spm", "Acme Runner 5"})
                  .join(dot));
    // Without heart rate, heights, cadence and device only distance and times remain.
    RecordedRun bare;
    // One mile exactly in 480 s: 8:00 a mile.
    bare.total = stretch(1609.344, 480);
    EXPECT_EQ(recorded::summaryText(bare, Unit::Miles),
              QStringList({"1.00 miles", "moving 8:00", "elapsed 8:00", "8:00 /mi"}).join(dot));

    // Half a mile in 240 s also makes 8:00 a mile; the unset cadence and descent leave no part of
    // their own.
    StretchFigures dragged = stretch(804.672, 240);
    dragged.averageHeartRate = 160;
    dragged.ascentMeters = 5;
    EXPECT_EQ(
        recorded::stretchText(dragged, Unit::Miles),
        QStringList({"Selected: 0.50 miles", "4:00", "8:00 /mi", "160 bpm", "up 5 m"}).join(dot));
}

TEST(RecordedTexts, SplitsNumberWholeUnitsAndGiveTheLastPartItsLength) {
    RecordedRun run;
    run.splits = {stretch(1000, 270), stretch(1000, 280), stretch(420, 120)};
    run.splits[0].averageHeartRate = 150;
    const recorded::TableTexts t = recorded::splitsTable(run, Unit::Kilometres);
    ASSERT_EQ(t.rows.size(), 3u);
    EXPECT_EQ(t.headers.first(), QStringLiteral("Km"));
    // The first cells are the split's number, its time and its pace; figures left unset give empty
    // cells.
    EXPECT_EQ(t.rows[0], QStringList({"1", "4:30", "4:30", "150", "", "", ""}));
    EXPECT_EQ(t.rows[1][0], QStringLiteral("2"));
    // The short last split is named by its length: 420 m shows as 0.42 km.
    EXPECT_EQ(t.rows[2][0], QStringLiteral("0.42"));
    EXPECT_EQ(t.rows[2][2], QStringLiteral("4:46"));  // 120 s over 420 m
}

TEST(RecordedTexts, ZoneRowsGiveRangesAndShares) {
    ZoneTimes zones;
    zones.limits.lower = {134, 148, 162, 176};
    // The times total 3000 s, so 1200 s is a share of 0.4.
    zones.seconds = {600, 1200, 900, 300, 0};
    const std::vector<recorded::ZoneRow> rows = recorded::zoneRows(zones);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].range, QStringLiteral("below 134 bpm"));
    // A middle range ends one below the next lower limit.
    EXPECT_EQ(rows[1].range, QStringLiteral("134\u2013147 bpm"));
    EXPECT_EQ(rows[4].range, QStringLiteral("176 bpm and above"));
    EXPECT_EQ(rows[1].time, QStringLiteral("20:00"));
    EXPECT_DOUBLE_EQ(rows[1].share, 0.4);
    EXPECT_DOUBLE_EQ(rows[4].share, 0.0);
    // No time at all: every share is nought, not a division by zero.
    zones.seconds = {};
    for (const auto& row : recorded::zoneRows(zones)) EXPECT_EQ(row.share, 0.0);
}
