// The five heart-rate zones made from a runner's settings, and the settings
// kept in the runners file.
#include "logbook/HeartRateZones.h"

#include "logbook/LogbookFiles.h"
#include "logbook/Runners.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace kestrun;

namespace {

// Builds settings that use only the two rates, leaving custom and the own limits at their
// defaults, so these cases take the heart-rate-reserve path.
HeartRateSettings karvonen(std::optional<int> max, std::optional<int> rest) {
    HeartRateSettings s;
    s.maxHeartRate = max;
    s.restingHeartRate = rest;
    return s;
}

// Builds settings that ask for the runner's own four zone starts and leaves both rates empty; a
// zero in the array counts as a limit not given, as the cases further down show.
HeartRateSettings own(std::array<int, 4> limits) {
    HeartRateSettings s;
    s.custom = true;
    s.customLimits = limits;
    return s;
}

// Each case gives the lower bounds of zones 2 to 5 and the heading shown above them. For max 190
// and rest 50 the reserve is 140, so 60 % adds 84 to the resting rate for 134, and 90 % adds 126
// for 176.
TEST(HeartRateZones, LimitsFromTheReserveOrTheRunnersOwn) {
    struct Case {
        const char* what;
        HeartRateSettings settings;
        std::array<int, 4> lower;
        const char* heading;
    };
    // Worked by hand: rest + percent of (max - rest), halves rounded up.
    const Case cases[] = {
        {"reserve 140",
         karvonen(190, 50),
         {134, 148, 162, 176},
         "Karvonen: 60/70/80/90% of heart-rate reserve (max 190, rest 50)"},
        // 123 * 0.6 = 73.8, * 0.7 = 86.1, * 0.8 = 98.4, * 0.9 = 110.7
        {"fractions",
         karvonen(185, 62),
         {136, 148, 160, 173},
         "Karvonen: 60/70/80/90% of heart-rate reserve (max 185, rest 62)"},
        // 155 * 0.7 = 108.5 and * 0.9 = 139.5: the halves go up
        {"halves",
         karvonen(200, 45),
         {138, 154, 169, 185},
         "Karvonen: 60/70/80/90% of heart-rate reserve (max 200, rest 45)"},
        {"own limits", own({110, 125, 150, 171}), {110, 125, 150, 171}, "Your own limits"},
    };
    // SCOPED_TRACE labels any failure with the case name, since every case shares these
    // assertions.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto zones = zoneLimits(c.settings);
        ASSERT_TRUE(zones.has_value());
        EXPECT_EQ(zones->lower, c.lower);
        EXPECT_EQ(zones->heading, QString::fromUtf8(c.heading));
    }
    // Own limits win over the rates when both are given.
    HeartRateSettings both = own({100, 120, 140, 160});
    // Rates added to own-limit settings must be ignored, so the expected starts are the given
    // array unchanged.
    both.maxHeartRate = 190;
    both.restingHeartRate = 50;
    EXPECT_EQ(zoneLimits(both)->lower, (std::array<int, 4>{100, 120, 140, 160}));
    // The text joins the four starts with slashes; this one is worked from the 190/50 reserve
    // case.
    EXPECT_EQ(zoneStartsText(*zoneLimits(karvonen(190, 50))),
              "Zones 2 to 5 from: 134 / 148 / 162 / 176 bpm");
}

// Every case must yield no zones at all, never a partial or guessed set.
TEST(HeartRateZones, NoZonesFromMissingOrImpossibleSettings) {
    // own({}) value-initialises the array to four zeros, which reads as no limits entered.
    HeartRateSettings ownWithoutLimits = own({});
    ownWithoutLimits.maxHeartRate = 190;  // the rates do not stand in for them
    ownWithoutLimits.restingHeartRate = 50;
    const std::pair<const char*, HeartRateSettings> cases[] = {
        {"nothing", HeartRateSettings{}},
        {"no resting rate", karvonen(190, std::nullopt)},
        {"no maximum", karvonen(std::nullopt, 50)},
        {"maximum equal to rest", karvonen(60, 60)},
        {"maximum below rest", karvonen(55, 60)},
        {"no resting rate at all", karvonen(190, 0)},
        {"own limits not given", ownWithoutLimits},
        {"own limits repeat one", own({100, 120, 120, 160})},
        {"own limits fall", own({160, 140, 120, 100})},
        {"own limits partly given", own({100, 120, 140, 0})},
    };
    // Structured bindings give each case's label for the failure message.
    for (const auto& [what, settings] : cases) {
        EXPECT_FALSE(zoneLimits(settings).has_value()) << what;
    }
}

// heartRateProblem checks what the user typed and reports one bad field: 0 for the maximum, 1 for
// the resting rate, and the zone number for an own limit, so the second array entry is field 3 and
// the fourth is field 5.
TEST(HeartRateZones, SettingsAsEnteredAreCheckedInPlainWords) {
    HeartRateSettings offWithOddLimits = own({300, 0, 20, 1});
    // With custom off, even out-of-range and falling limits must pass, because they are not used.
    offWithOddLimits.custom = false;  // limits not in use are not checked
    for (const HeartRateSettings& fine : {HeartRateSettings{}, karvonen(190, 50), karvonen(250, 30),
                                          own({30, 31, 32, 250}), offWithOddLimits}) {
        const auto problem = heartRateProblem(fine);
        // The streamed message is only built when the check fails, which is when problem holds a
        // value, so the dereference is reached only then.
        EXPECT_FALSE(problem) << problem->message.toStdString();
    }
    // The bounds are inclusive: 250 and 30 pass above, while 251 and 29 fail below.
    const QString range = QStringLiteral("a whole number of beats per minute from 30 to 250.");
    struct Case {
        HeartRateSettings settings;
        int field;
        QString message;
    };
    // When only one rate is given, the field reported is the empty one, which sends the user to
    // what still needs entering.
    const Case cases[] = {
        {karvonen(251, 50), 0, "The maximum heart rate must be " + range},
        {karvonen(190, 29), 1, "The resting heart rate must be " + range},
        {karvonen(190, std::nullopt), 1,
         "Please enter both the maximum and the resting heart rate, or leave both empty."},
        {karvonen(std::nullopt, 50), 0,
         "Please enter both the maximum and the resting heart rate, or leave both empty."},
        {karvonen(60, 60), 0, "The maximum heart rate must be higher than the resting heart rate."},
        {own({100, 0, 140, 160}), 3, "Please enter where zone 3 starts: " + range},
        {own({100, 120, 140, 251}), 5, "Please enter where zone 5 starts: " + range},
        {own({100, 120, 120, 160}), 4,
         "Zone 4 must start above zone 3 (above 120 beats per minute)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        const auto problem = heartRateProblem(c.settings);
        ASSERT_TRUE(problem.has_value());
        EXPECT_EQ(problem->field, c.field);
        EXPECT_EQ(problem->message, c.message);
    }
}

// Each test gets a fresh runners file holding two runners, Ann and Bo, whose row ids are kept for
// the heart-rate calls.
class HeartRateFile : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        RunnersFile made = RunnersFile::create(path());
        Runner r;
        r.runner = QStringLiteral("Ann");
        ann = made.insertRunner(r);
        r.runner = QStringLiteral("Bo");
        bo = made.insertRunner(r);
    }
    QString path() const { return dir.filePath(QStringLiteral("preferences.mdb")); }
    // The temporary folder and its files are removed when the fixture is destroyed.
    QTemporaryDir dir;
    qint64 ann = 0;
    qint64 bo = 0;
};

// Reading from a file that has no HeartRate table must neither create the table nor change the
// file, so the bytes are compared before and after.
TEST_F(HeartRateFile, AFileWithoutTheTableReadsAsNoSettingsAndStaysAsItWas) {
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    {
        // The inner scope closes the runners file before its bytes are read again.
        RunnersFile runners(path());
        EXPECT_EQ(readHeartRateSettings(runners.db(), ann), HeartRateSettings{});
        EXPECT_FALSE(runners.db().hasTable(QStringLiteral("HeartRate")));
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

// Ann first gets own limits plus both rates and then only a maximum; Bo starts with nothing and
// then gets Ann's first set.
TEST_F(HeartRateFile, SettingsComeBackPerRunnerAfterReopening) {
    HeartRateSettings first = own({110, 125, 150, 171});
    first.maxHeartRate = 192;
    first.restingHeartRate = 48;
    const HeartRateSettings second = karvonen(181, std::nullopt);
    {
        RunnersFile runners(path());
        writeHeartRateSettings(runners.db(), ann, first);
    }
    {
        RunnersFile runners(path());
        EXPECT_EQ(readHeartRateSettings(runners.db(), ann), first);
        EXPECT_EQ(readHeartRateSettings(runners.db(), bo), HeartRateSettings{});
        // Written again: replaced, the missing rate stored as none.
        writeHeartRateSettings(runners.db(), ann, second);
        writeHeartRateSettings(runners.db(), bo, first);
    }
    RunnersFile runners(path());
    EXPECT_EQ(readHeartRateSettings(runners.db(), ann), second);
    EXPECT_EQ(readHeartRateSettings(runners.db(), bo), first);
    // Two rows in all show that a second write replaces a runner's row, and the one null resting
    // rate is Ann's second set.
    Statement st = runners.db().prepare(
        QStringLiteral("SELECT COUNT(*), SUM(RestingHeartRate IS NULL) FROM HeartRate"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.integer(0), 2);
    EXPECT_EQ(st.integer(1), 1);
}

// The Transaction is destroyed without a commit, so the table the write created is rolled back
// along with its row.
TEST_F(HeartRateFile, AWriteInsideARolledBackTransactionLeavesNothing) {
    {
        RunnersFile runners(path());
        Transaction tx(runners.db());
        writeHeartRateSettings(runners.db(), ann, karvonen(190, 50));
        // no commit: the runner's save failed after the settings were written
    }
    RunnersFile runners(path());
    EXPECT_FALSE(runners.db().hasTable(QStringLiteral("HeartRate")));
    EXPECT_EQ(readHeartRateSettings(runners.db(), ann), HeartRateSettings{});
}

// The first delete happens before the HeartRate table exists and must still succeed.
TEST_F(HeartRateFile, ADeletedRunnersSettingsGoWithTheRow) {
    RunnersFile runners(path());
    logbooks::deleteRunnerAndLogbook(runners, dir.path(), *runners.runner(bo));  // no table yet
    writeHeartRateSettings(runners.db(), ann, karvonen(190, 50));
    Runner third;
    third.runner = QStringLiteral("Cy");
    // The id from insertRunner is kept on the struct so settings can be written against it.
    third.id = runners.insertRunner(third);
    writeHeartRateSettings(runners.db(), third.id, own({100, 120, 140, 160}));
    // Deleting Ann must remove her settings row while Cy's stays.
    logbooks::deleteRunnerAndLogbook(runners, dir.path(), *runners.runner(ann));
    EXPECT_FALSE(runners.runner(ann));
    EXPECT_EQ(readHeartRateSettings(runners.db(), ann), HeartRateSettings{});
    EXPECT_EQ(readHeartRateSettings(runners.db(), third.id), own({100, 120, 140, 160}));
}

}  // namespace
