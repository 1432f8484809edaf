// The profiles of a recorded run on a series built here: which bands exist,
// where the mouse lands on the x axis, gaps at pauses, hover and drag.
#include "logbook/Quantities.h"
#include "recorded/ProfilePlot.h"
#include "recorded/Profiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace kestrun::test {
namespace {

// With lap set to i / 60, the 240 points form four laps of 60.
constexpr int kPoints = 240;
constexpr int kPause = 160;         // first point after the pause
constexpr double kPauseJump = 300;  // metres covered while paused
constexpr int kNoPaceFrom = 200;    // the watch lost the pace here...
constexpr int kNoPaceTo = 215;      // ...up to here, while the rest went on
// NaN marks a speed the series lacks, and the gap test expects no pace line drawn there.
const double kNaN = std::nan("");

// A point every 5 s of moving time: slow for the first half, fast for the
// second, so distance and moving time place a point at different pixels.
RecordedSeries makeSeries() {
    RecordedSeries s;
    double meters = 0;
    for (int i = 0; i < kPoints; ++i) {
        const double speed = i < kPoints / 2 ? 2.5 : 3.75;
        // Metres grow by 12.5 per point up to index 119 and by 18.75 after it, plus 300 at index
        // 160. So index 100 sits at 1250 m, index 159 at 2237.5 m, index 160 at 2556.25 m and the
        // last point at 4037.5 m, against 1195 s of moving time.
        if (i > 0) meters += speed * 5 + (i == kPause ? kPauseJump : 0);
        s.meters.push_back(meters);
        s.movingSeconds.push_back(i * 5.0);
        // Only elapsed time gains the 120 s of the pause; moving time runs on in even 5 s steps.
        s.elapsedSeconds.push_back(i * 5.0 + (i >= kPause ? 120 : 0));
        const bool noPace = i == kPause || (i >= kNoPaceFrom && i <= kNoPaceTo);
        // Speed is NaN at the first point after the pause and from index 200 to 215, and wobbles
        // by up to 0.2 m/s elsewhere.
        s.speed.push_back(noPace ? kNaN : speed + 0.2 * std::sin(i / 5.0));
        s.heartRate.push_back(140 + 10 * std::sin(i / 20.0));
        s.elevation.push_back(50 + 20 * std::sin(i / 40.0));
        s.cadence.push_back(170 + 4 * std::sin(i / 7.0));
        s.afterPause.push_back(i == kPause);
        s.lap.push_back(i / 60);
    }
    // Every quantity is flagged present; tests clear a flag or shorten a vector to make one
    // missing.
    s.hasSpeed = s.hasHeartRate = s.hasElevation = s.hasCadence = true;
    return s;
}

// All four profile quantities, for tests that check each band.
constexpr std::array kAll{ProfileQuantity::Pace, ProfileQuantity::HeartRate,
                          ProfileQuantity::Elevation, ProfileQuantity::Cadence};

class ProfilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        widget.resize(1000, 420);
        widget.setSeries(&series, values::Unit::Miles);
        widget.show();
        // Waiting until the window is exposed gives the plot its laid-out area before pixels are
        // computed or grabbed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    }

    ProfilePlot* plot() { return widget.plot(); }
    QCheckBox* check(const char* name) { return widget.findChild<QCheckBox*>(name); }

    // The x of a value on the current axis, in the plot's pixels.
    const std::vector<double> xOnAxis(ProfileX axis) const {
        // Miles match the unit given to setSeries, and both axes are 0 at index 0.
        if (axis == ProfileX::MovingTime) return series.movingSeconds;
        std::vector<double> miles;
        for (double m : series.meters) miles.push_back(m / kMetresPerMile);
        return miles;
    }
    int pixelOf(ProfileX axis, double x) {
        const QRect area = plot()->plotArea();
        // Maps linearly from 0 at the plot area's left to the last value at its right. By
        // distance, index 100 lands at 1250 / 4037.5, about 31 % of the width; by moving time it
        // lands at 500 / 1195, about 42 %.
        return area.left() + int(std::lround(x / xOnAxis(axis).back() * area.width()));
    }
    int pixelOfIndex(ProfileX axis, int index) { return pixelOf(axis, xOnAxis(axis)[index]); }
    QPoint at(int x) { return {x, plot()->plotArea().center().y()}; }

    // Pixels of the quantity's line colour in one column of its band.
    int inkInColumn(const QImage& image, ProfileQuantity q, int x) {
        // Only pixels exactly equal to the line colour count, row by row over the band's height.
        const QRect band = plot()->bandRect(q);
        const QRgb ink = ProfilePlot::lineColor(q).rgb();
        int count = 0;
        for (int y = band.top(); y <= band.bottom(); ++y) count += image.pixel(x, y) == ink ? 1 : 0;
        return count;
    }

    RecordedSeries series = makeSeries();
    Profiles widget;
};

TEST_F(ProfilesTest, QuantitiesTheFileLacksAreDisabledAndLeaveNoBand) {
    const struct {
        const char* box;
        ProfileQuantity quantity;
        // A pointer to the series' flag for that quantity, so one loop can clear each flag in
        // turn.
        bool RecordedSeries::*flag;
    } cases[] = {
        {"chkPace", ProfileQuantity::Pace, &RecordedSeries::hasSpeed},
        {"chkHeartRate", ProfileQuantity::HeartRate, &RecordedSeries::hasHeartRate},
        {"chkElevation", ProfileQuantity::Elevation, &RecordedSeries::hasElevation},
        {"chkCadence", ProfileQuantity::Cadence, &RecordedSeries::hasCadence},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        RecordedSeries lacking = makeSeries();
        // Exactly one flag is cleared in each round, on a fresh copy, so the other quantities stay
        // present.
        lacking.*c.flag = false;
        widget.setSeries(&lacking, values::Unit::Miles);
        for (const auto& other : cases) {
            QCheckBox* box = check(other.box);
            ASSERT_NE(box, nullptr);
            // Both loops walk the same array, so equal pointers to the box name mean the same row.
            const bool missing = other.box == c.box;
            EXPECT_EQ(box->isEnabled(), !missing) << other.box;
            EXPECT_EQ(box->isChecked(), !missing) << other.box;
            EXPECT_EQ(box->toolTip().contains(QStringLiteral("has no")), missing) << other.box;
            EXPECT_EQ(plot()->bandRect(other.quantity).isEmpty(), missing) << other.box;
        }
        // The smoothing label is expected to be visible only while the pace is present.
        EXPECT_EQ(widget.findChild<QWidget*>("lblSmoothing")->isVisible(),
                  c.quantity != ProfileQuantity::Pace);
    }
    // Hands back the fixture's series, which outlives the loop's local copy.
    widget.setSeries(&series, values::Unit::Miles);
}

TEST_F(ProfilesTest, ASeriesWithoutATrackSaysSoAndIgnoresTheMouse) {
    RecordedSeries onePoint = makeSeries();
    // Only the six value vectors shrink to one point; elapsed times, pause marks and laps keep 240
    // entries.
    for (auto* v : {&onePoint.meters, &onePoint.movingSeconds, &onePoint.speed, &onePoint.heartRate,
                    &onePoint.elevation, &onePoint.cadence})
        v->resize(1);
    RecordedSeries noTimes = makeSeries();
    noTimes.movingSeconds.clear();
    QSignalSpy hovered(&widget, &Profiles::pointHovered);
    QSignalSpy selected(&widget, &Profiles::stretchSelected);
    // No series, a single point and no moving times each count as having no track; as_const makes
    // all three const pointers of one type.
    for (const RecordedSeries* s : {static_cast<const RecordedSeries*>(nullptr),
                                    &std::as_const(onePoint), &std::as_const(noTimes)}) {
        widget.setSeries(s, values::Unit::Kilometres);
        EXPECT_FALSE(plot()->caption().isEmpty());
        for (const char* box : {"chkPace", "chkHeartRate", "chkElevation", "chkCadence"})
            EXPECT_FALSE(check(box)->isEnabled()) << box;
        // A hover, a drag from x 300 to 500 and a repaint must neither emit a signal nor fail.
        QTest::mouseMove(plot(), QPoint(300, 150));
        QTest::mousePress(plot(), Qt::LeftButton, {}, QPoint(300, 150));
        QTest::mouseRelease(plot(), Qt::LeftButton, {}, QPoint(500, 150));
        plot()->grab();
    }
    EXPECT_TRUE(hovered.isEmpty());
    EXPECT_TRUE(selected.isEmpty());

    // A flag set over values that do not cover every point leaves that band out.
    RecordedSeries shortHeartRate = makeSeries();
    // There are ten heart-rate values against 240 points, while hasHeartRate stays true.
    shortHeartRate.heartRate.resize(10);
    widget.setSeries(&shortHeartRate, values::Unit::Kilometres);
    EXPECT_FALSE(check("chkHeartRate")->isEnabled());
    EXPECT_TRUE(check("chkPace")->isEnabled());
    widget.setSeries(&series, values::Unit::Miles);
}

TEST_F(ProfilesTest, UntickingABandHidesItAndGivesTheOthersItsRoom) {
    const int paceHeight = plot()->bandRect(ProfileQuantity::Pace).height();
    check("chkHeartRate")->click();
    EXPECT_FALSE(plot()->isShown(ProfileQuantity::HeartRate));
    EXPECT_TRUE(plot()->bandRect(ProfileQuantity::HeartRate).isEmpty());
    // The height freed by the hidden band goes to the remaining bands.
    EXPECT_GT(plot()->bandRect(ProfileQuantity::Pace).height(), paceHeight);
    // No heart-rate line anywhere in the picture.
    const QImage image = plot()->grab().toImage();
    const QRgb ink = ProfilePlot::lineColor(ProfileQuantity::HeartRate).rgb();
    int inked = 0;
    // Scans the whole picture for that exact colour, not just the heart-rate band.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) inked += image.pixel(x, y) == ink ? 1 : 0;
    EXPECT_EQ(inked, 0);

    // Unticking the other three leaves no band at all.
    for (const char* box : {"chkPace", "chkElevation", "chkCadence"}) check(box)->click();
    EXPECT_FALSE(plot()->caption().isEmpty());  // nothing ticked: says so
    check("chkHeartRate")->click();
    EXPECT_TRUE(plot()->caption().isEmpty());
    EXPECT_FALSE(plot()->bandRect(ProfileQuantity::HeartRate).isEmpty());
}

TEST_F(ProfilesTest, TheMouseFindsThePointAtItsPixelOnEitherAxis) {
    QSignalSpy hovered(&widget, &Profiles::pointHovered);
    auto* combo = widget.findChild<QComboBox*>("cmbProfileX");
    ASSERT_NE(combo, nullptr);
    // Combo index 0 is distance and 1 is moving time. The indices cover the slow half, the fast
    // half, a point after the pause and the last point.
    for (ProfileX axis : {ProfileX::Distance, ProfileX::MovingTime}) {
        combo->setCurrentIndex(axis == ProfileX::Distance ? 0 : 1);
        EXPECT_EQ(plot()->xAxis(), axis);
        for (int index : {0, 60, 130, 185, kPoints - 1}) {
            SCOPED_TRACE(testing::Message() << "axis " << int(axis) << " index " << index);
            QTest::mouseMove(plot(), at(pixelOfIndex(axis, index)));
            ASSERT_FALSE(hovered.isEmpty());
            EXPECT_EQ(hovered.last().at(0).toInt(), index);
        }
    }
    // The axes really differ: after the slow half, distance lags moving time.
    EXPECT_LT(pixelOfIndex(ProfileX::Distance, 100), pixelOfIndex(ProfileX::MovingTime, 100) - 20);

    // Leaving the plot reports index -1.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(plot(), &leave);
    EXPECT_EQ(hovered.last().at(0).toInt(), -1);
}

TEST_F(ProfilesTest, PausesAndMissingValuesAreGapsNotLines) {
    const std::vector<double> miles = xOnAxis(ProfileX::Distance);
    // Midway between indices 159 and 160, which lie 318.75 m apart because of the 300 m jump:
    // about 2397 m, or 59 % of the width.
    const int inGap = pixelOf(ProfileX::Distance, (miles[kPause - 1] + miles[kPause]) / 2);
    // Index 90 is in the slow half, well away from any gap.
    const int running = pixelOfIndex(ProfileX::Distance, 90);
    const QImage image = plot()->grab().toImage();
    for (ProfileQuantity q : kAll) {
        SCOPED_TRACE(int(q));
        EXPECT_GT(inkInColumn(image, q, running), 0);
        EXPECT_EQ(inkInColumn(image, q, inGap), 0);
    }
    // Where only the pace was lost, only the pace line breaks: no zero pace.
    const int noPace =
        pixelOf(ProfileX::Distance, (miles[kNoPaceFrom + 2] + miles[kNoPaceTo - 2]) / 2);
    // noPace lies between indices 202 and 213, two points inside each end of the stretch without
    // pace.
    EXPECT_EQ(inkInColumn(image, ProfileQuantity::Pace, noPace), 0);
    EXPECT_GT(inkInColumn(image, ProfileQuantity::HeartRate, noPace), 0);
}

TEST_F(ProfilesTest, DraggingSelectsAStretchAndAClickClearsIt) {
    QSignalSpy selected(&widget, &Profiles::stretchSelected);
    const struct {
        int from, to;  // indices pressed and released at
    } drags[] = {{40, 90}, {200, 120}};
    // The second drag runs backwards and across the pause; either way the signal carries the lower
    // index first.
    for (const auto& d : drags) {
        QTest::mousePress(plot(), Qt::LeftButton, {}, at(pixelOfIndex(ProfileX::Distance, d.from)));
        QTest::mouseMove(plot(), at(pixelOfIndex(ProfileX::Distance, (d.from + d.to) / 2)));
        QTest::mouseRelease(plot(), Qt::LeftButton, {}, at(pixelOfIndex(ProfileX::Distance, d.to)));
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected.last().at(0).toInt(), std::min(d.from, d.to));
        EXPECT_EQ(selected.last().at(1).toInt(), std::max(d.from, d.to));
        selected.clear();
    }
    // A press and release at one point, with no move between them, clears the selection and
    // reports -1 for both ends.
    QTest::mouseClick(plot(), Qt::LeftButton, {}, at(pixelOfIndex(ProfileX::Distance, 50)));
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.last().at(0).toInt(), -1);
    EXPECT_EQ(selected.last().at(1).toInt(), -1);
}

}  // namespace
}  // namespace kestrun::test
