// The Recorded Run window on runs imported into a real logbook from the
// recorded fixtures: what it shows, in the logbook's unit, with and without
// the runner's heart-rate settings, and what it says of a run without data.
#include "logbook/HeartRateZones.h"
#include "logbook/ImportRuns.h"
#include "logbook/Logbook.h"
#include "logbook/Runners.h"
#include "recorded/Profiles.h"
#include "recorded/RecordedRunWindow.h"
#include "recorded/RouteMap.h"
#include "support/Printers.h"
#include "ui/AppState.h"
#include "ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cmath>

using namespace kestrun;

namespace {

// Joins a fixture name onto the folder in KESTRUN_WATCH_FIXTURES, so "recorded.fit" becomes that
// folder followed by "/recorded.fit".
QString fixture(const char* name) {
    return QStringLiteral(KESTRUN_WATCH_FIXTURES "/") + QString::fromLatin1(name);
}

// "8:20" or "1:02:03" as seconds.
int secondsOf(const QString& clock) {
    int seconds = 0;
    // Each colon-separated part multiplies the total so far by 60 before being added: "1:02:03"
    // gives (1*60+2)*60+3 = 3723, and "8:20" gives 500; a part that is not a number counts as 0
    // through toInt.
    for (const QString& part : clock.split(u':')) seconds = seconds * 60 + part.toInt();
    return seconds;
}

// Each test gets a fresh logbook and runners file in its own temporary directory, with the
// AppState pointed at them, so no test sees another's runs or settings.
class RecordedWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString logPath = dir.filePath(QStringLiteral("log.mdb"));
        Logbook::create(logPath);
        const QString runnersPath = dir.filePath(QStringLiteral("preferences.mdb"));
        RunnersFile runners = RunnersFile::create(runnersPath);
        Runner r;
        r.runner = QStringLiteral("Pat");
        r.logName = QStringLiteral("log.mdb");
        r.starttab = 8;  // kilometres
        // The id returned here is the one setZones later writes heart-rate settings under;
        // state.RunnersDb then opens the same file a second time.
        state.CurrentRunnerId = runners.insertRunner(r);
        state.RunnersDb = std::make_unique<RunnersFile>(runnersPath);
        state.LogDb = std::make_unique<Logbook>(logPath);
        // Kilometres to match the runner's start tab; the miles test changes this only after its
        // imports.
        state.UseKilometres = 1;
        state.CurrentLogFile = logPath;
    }
    void TearDown() override {
        // open() turns WA_DeleteOnClose off, so the fixture owns every window it opened and
        // deletes each one here.
        for (RecordedRunWindow* w : opened) delete w;
    }

    // Reads the fixture with the logbook's settings in kilometres and a default Runner, and
    // expects exactly one row; when reading or importing yields nothing it returns an empty RunId,
    // which the tests check with ASSERT_TRUE.
    RunId import(const char* name) {
        const importing::ImportSettings settings =
            importing::readSettings(*state.LogDb, values::Unit::Kilometres, Runner());
        std::vector<importing::ImportRow> rows = importing::readRows(fixture(name), settings);
        EXPECT_EQ(rows.size(), 1u) << name;
        if (rows.empty()) return RunId();
        rows[0].run.course = QStringLiteral("Park Loop");  // made by the import
        const auto outcome = importing::importRows(*state.LogDb, {&rows[0]}, {});
        EXPECT_EQ(outcome.runs.size(), 1u);
        return outcome.runs.empty() ? RunId() : RunId(outcome.runs.front());
    }
    // A std::nullopt leaves that value unset; the transaction is committed before any window is
    // opened, so the window reads the new settings.
    void setZones(std::optional<int> max, std::optional<int> rest) {
        HeartRateSettings hr;
        hr.maxHeartRate = max;
        hr.restingHeartRate = rest;
        Database& db = state.RunnersDb->db();
        Transaction transaction(db);
        writeHeartRateSettings(db, state.CurrentRunnerId, hr);
        transaction.commit();
    }
    // Returns nullptr when RecordedRunWindow::open declines, as for a run typed by hand; only
    // windows that did open are kept for deletion.
    RecordedRunWindow* open(RunId run) {
        RecordedRunWindow* w = RecordedRunWindow::open(state, run, nullptr);
        if (w) {
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            opened.push_back(w);
        }
        return w;
    }
    template <typename T>
    static T* child(QWidget* w, const char* name) {
        // A missing widget is recorded as a failure with its name, but nullptr is still returned
        // and most callers dereference it at once.
        T* found = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QTemporaryDir dir;
    AppState state;
    std::vector<RecordedRunWindow*> opened;
};

}  // namespace

TEST_F(RecordedWindow, ShowsTheFitRunInKilometresWithItsZones) {
    const RunId run = import("recorded.fit");
    ASSERT_TRUE(run);
    setZones(190, 50);  // zones 2 to 5 from 134, 148, 162 and 176 bpm
    RecordedRunWindow* w = open(run);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), QStringLiteral("RecordedRun"));
    // The title is built from the stored run, so its date text and two-decimal distance come from
    // the logbook rather than from fixed text.
    const kestrun::Run stored = *state.LogDb->run(run.value);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Recorded Run: ") +
                                    values::shortDateText(stored.date) + QStringLiteral(", ") +
                                    QString::number(stored.disttot, 'f', 2) +
                                    QStringLiteral(" km"));
    EXPECT_FALSE(w->isModal());

    // 4.5 km: four whole kilometres and the last half.
    auto* splits = child<QTableWidget>(w, "tblSplits");
    ASSERT_EQ(splits->rowCount(), 5);
    EXPECT_EQ(splits->item(0, 0)->text(), QStringLiteral("1"));
    // The last split is labelled with its own length rather than a number.
    EXPECT_EQ(splits->item(4, 0)->text(), QStringLiteral("0.50"));
    auto* laps = child<QTableWidget>(w, "tblRecordedLaps");
    EXPECT_EQ(laps->rowCount(), 3);
    EXPECT_EQ(laps->item(0, 1)->text(), QStringLiteral("2.00"));

    // Moving time with heart rate: 500 s at 140, 400 s at 160 and 480 s at
    // 175 bpm; the 30 s of standing at 120 are not moving.
    auto* zones = child<QTableWidget>(w, "tblZones");
    ASSERT_EQ(zones->rowCount(), 5);
    EXPECT_FALSE(zones->isHidden());
    // With the thresholds set above, 140 bpm falls in zone 2, 160 in zone 3 and 175 in zone 4
    // (just under 176), which leaves zones 1 and 5 at zero; 2 s of slack allows for rounding in
    // the clock text.
    const int expected[5] = {0, 500, 400, 480, 0};
    for (int z = 0; z < 5; ++z)
        EXPECT_NEAR(secondsOf(zones->item(z, 2)->text()), expected[z], 2) << "zone " << z + 1;
    EXPECT_TRUE(
        child<QLabel>(w, "lblZonesHeading")->text().contains(QStringLiteral("60/70/80/90")));

    const QString summary = child<QLabel>(w, "lblRecordedSummary")->text();
    EXPECT_TRUE(summary.startsWith(QStringLiteral("4.50 km"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("spm"))) << summary.toStdString();

    // Every series of the FIT can be shown.
    for (const char* box : {"chkPace", "chkHeartRate", "chkElevation", "chkCadence"})
        EXPECT_TRUE(child<QCheckBox>(w, box)->isEnabled()) << box;

    // A stretch dragged over the profiles is summed up under them.
    auto* profiles = child<Profiles>(w, "Profiles");
    // Emitting the signal directly drives the window's handling of a selection without a mouse
    // drag.
    emit profiles->stretchSelected(0, 200);
    EXPECT_TRUE(child<QLabel>(w, "lblStretch")->text().startsWith(QStringLiteral("Selected: ")));
}

TEST_F(RecordedWindow, SaysWhatIsMissing) {
    // GPX: no laps; without the runner's heart-rate settings no zones.
    const RunId gpx = import("recorded.gpx");
    ASSERT_TRUE(gpx);
    RecordedRunWindow* w = open(gpx);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(child<QTableWidget>(w, "tblRecordedLaps")->rowCount(), 0);
    auto* heading = child<QLabel>(w, "lblZonesHeading");
    const RecordedRun& recorded = w->recorded();
    // The heading depends on whether the GPX carried heart rate: with it, the window points to
    // Preferences for the missing settings; without it, it says the run has none.
    if (recorded.series.hasHeartRate)
        EXPECT_TRUE(heading->text().contains(QStringLiteral("Preferences")));
    else
        EXPECT_TRUE(heading->text().contains(QStringLiteral("without heart rate")));
    EXPECT_TRUE(child<QTableWidget>(w, "tblZones")->isHidden());

    // A run typed by hand has nothing to show, and says so.
    kestrun::Run typed;
    typed.date = QDate(2024, 6, 3);
    typed.disttot = 5;
    // A run inserted straight into the logbook has no recorded data behind it.
    const RunId byHand(state.LogDb->insertRun(typed));
    // Cleared first, so that only the message from this open counts.
    MessageBox::clearShown();
    EXPECT_EQ(open(byHand), nullptr);
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_TRUE(MessageBox::shown().front().text.contains(QStringLiteral("not imported")));
    // Cleared again, so the message does not carry over into later tests.
    MessageBox::clearShown();
}

TEST_F(RecordedWindow, SeveralStayOpenAndTheMilesFollowTheLogbook) {
    const RunId fit = import("recorded.fit");
    const RunId tcx = import("recorded.tcx");
    ASSERT_TRUE(fit && tcx);
    state.UseKilometres = 0;
    RecordedRunWindow* first = open(fit);
    RecordedRunWindow* second = open(tcx);
    ASSERT_TRUE(first && second);
    // Opening the second window leaves the first one showing.
    EXPECT_TRUE(first->isVisible() && second->isVisible());
    // 4.5 km is 2.80 miles: two whole miles and the rest.
    auto* splits = child<QTableWidget>(second, "tblSplits");
    ASSERT_EQ(splits->rowCount(), 3);
    EXPECT_EQ(splits->horizontalHeaderItem(0)->text(), QStringLiteral("Mile"));
    // 4500 m less two miles of 1609.344 m leaves 1281.312 m, which is 0.7962 miles and prints as
    // "0.80".
    EXPECT_EQ(splits->item(2, 0)->text(),
              QString::number((4500 - 2 * 1609.344) / 1609.344, 'f', 2));
    EXPECT_TRUE(child<QLabel>(second, "lblRecordedSummary")
                    ->text()
                    .startsWith(QStringLiteral("2.80 miles")));
}
