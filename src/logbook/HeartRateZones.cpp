/*
 * Makes the four zone limits from a runner's heart-rate settings, finds the first thing wrong with
 * settings as entered, and reads, writes and deletes them in the runners file's HeartRate table,
 * one row per runner. zoneLimits only says whether zones can be made, while heartRateProblem also
 * checks the allowed range and names the field at fault. Only writeHeartRateSettings creates the
 * table; reading and deleting first check that it exists and otherwise do nothing.
 */
#include "logbook/HeartRateZones.h"

#include "logbook/Database.h"

#include <QStringList>

namespace kestrun {

namespace {

const QString kTable = QStringLiteral("HeartRate");

// Rates are whole beats; halves round up, as a runner rounds them.
int karvonenLimit(int rest, int max, int percent) {
    // Adding 50 before the integer division rounds halves up; with rest 50, max 190 and 60%: (5000
    // + 60 × 140 + 50) / 100 = 13450 / 100 = 134, and 70% gives 148.
    return (rest * 100 + percent * (max - rest) + 50) / 100;
}

std::optional<int> optionalRate(const Statement& st, int column) {
    // A NULL column is a rate not given; any other value goes through saturatingInt on its way to
    // int.
    if (st.isNull(column)) return std::nullopt;
    return saturatingInt(st.integer(column));
}

}  // namespace

std::optional<ZoneLimits> zoneLimits(const HeartRateSettings& s) {
    if (s.custom) {
        const auto& l = s.customLimits;
        // Own limits must start above 0 and rise strictly, so {120, 120, 150, 170} gives no zones;
        // the 30 to 250 range is checked only by heartRateProblem.
        if (l[0] <= 0) return std::nullopt;
        for (size_t k = 1; k < l.size(); ++k) {
            if (l[k] <= l[k - 1]) return std::nullopt;
        }
        return ZoneLimits{l, QStringLiteral("Your own limits")};
    }
    if (!s.maxHeartRate || !s.restingHeartRate) return std::nullopt;
    const int max = *s.maxHeartRate;
    const int rest = *s.restingHeartRate;
    // Karvonen needs a positive resting rate and a maximum above it, because the reserve (max −
    // rest) must be positive.
    if (rest <= 0 || max <= rest) return std::nullopt;
    ZoneLimits z;
    QStringList percents;
    for (size_t k = 0; k < kKarvonenPercent.size(); ++k) {
        z.lower[k] = karvonenLimit(rest, max, kKarvonenPercent[k]);
        percents << QString::number(kKarvonenPercent[k]);
    }
    z.heading = QStringLiteral("Karvonen: %1% of heart-rate reserve (max %2, rest %3)")
                    .arg(percents.join(QLatin1Char('/')))
                    .arg(max)
                    .arg(rest);
    return z;
}

QString zoneStartsText(const ZoneLimits& zones) {
    QStringList starts;
    for (int limit : zones.lower) starts << QString::number(limit);
    return QStringLiteral("Zones 2 to 5 from: %1 bpm").arg(starts.join(QStringLiteral(" / ")));
}

std::optional<HeartRateProblem> heartRateProblem(const HeartRateSettings& s) {
    const auto outside = [](int rate) {
        // 0 stands for a rate not given, so it is never reported as out of range here; missing
        // values are handled by the checks below.
        return rate != 0 && (rate < kLowestHeartRate || rate > kHighestHeartRate);
    };
    const QString range = QStringLiteral("a whole number of beats per minute from %1 to %2")
                              .arg(kLowestHeartRate)
                              .arg(kHighestHeartRate);
    const int max = s.maxHeartRate.value_or(0);
    const int rest = s.restingHeartRate.value_or(0);
    if (outside(max))
        return HeartRateProblem{0, QStringLiteral("The maximum heart rate must be ") + range + '.'};
    if (outside(rest))
        return HeartRateProblem{1, QStringLiteral("The resting heart rate must be ") + range + '.'};
    // Exactly one of the two rates given: the problem points at the missing one, field 0 when the
    // maximum is absent, else field 1.
    if ((max == 0) != (rest == 0)) {
        return HeartRateProblem{max == 0 ? 0 : 1,
                                QStringLiteral("Please enter both the maximum and the resting "
                                               "heart rate, or leave both empty.")};
    }
    if (max != 0 && max <= rest) {
        return HeartRateProblem{
            0,
            QStringLiteral("The maximum heart rate must be higher than the resting heart rate.")};
    }
    if (!s.custom) return std::nullopt;
    // Limits map to fields 2 to 5 in order, and the first bad one is returned, so a missing zone 3
    // start is reported before a zone 4 that does not rise.
    for (int k = 0; k < 4; ++k) {
        const int limit = s.customLimits[k];
        const int field = 2 + k;
        if (limit == 0 || outside(limit)) {
            return HeartRateProblem{
                field,
                QStringLiteral("Please enter where zone %1 starts: ").arg(k + 2) + range + '.'};
        }
        if (k > 0 && limit <= s.customLimits[k - 1]) {
            return HeartRateProblem{field, QStringLiteral("Zone %1 must start above zone %2 "
                                                          "(above %3 beats per minute).")
                                               .arg(k + 2)
                                               .arg(k + 1)
                                               .arg(s.customLimits[k - 1])};
        }
    }
    return std::nullopt;
}

HeartRateSettings readHeartRateSettings(const Database& runnersDb, qint64 runnerId) {
    HeartRateSettings s;
    // A runners file made before heart rates were kept has no table yet.
    if (!runnersDb.hasTable(kTable)) return s;
    Statement st = runnersDb.prepare(
        QStringLiteral("SELECT MaxHeartRate, RestingHeartRate, Custom, Limit1, Limit2, Limit3, "
                       "Limit4 FROM HeartRate WHERE RunnerId = ?"));
    st.bind(1, runnerId);
    if (!st.step()) return s;
    s.maxHeartRate = optionalRate(st, 0);
    s.restingHeartRate = optionalRate(st, 1);
    s.custom = st.integer(2) != 0;
    for (int k = 0; k < 4; ++k) s.customLimits[k] = optionalRate(st, 3 + k).value_or(0);
    return s;
}

void writeHeartRateSettings(const Database& runnersDb, qint64 runnerId,
                            const HeartRateSettings& s) {
    // The table is created inside the transaction, so a failed save leaves no half-made table
    // behind.
    Transaction tx(runnersDb);
    runnersDb.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS HeartRate (RunnerId INTEGER PRIMARY KEY, "
        "MaxHeartRate INTEGER, RestingHeartRate INTEGER, Custom INTEGER NOT NULL DEFAULT 0, "
        "Limit1 INTEGER, Limit2 INTEGER, Limit3 INTEGER, Limit4 INTEGER)"));
    // RunnerId is the primary key, so INSERT OR REPLACE overwrites the runner's earlier row
    // instead of adding a second one.
    Statement st = runnersDb.prepare(
        QStringLiteral("INSERT OR REPLACE INTO HeartRate (RunnerId, MaxHeartRate, "
                       "RestingHeartRate, Custom, Limit1, Limit2, Limit3, Limit4) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    // An empty optional is bound as NULL, which optionalRate reads back as none.
    const auto rate = [](std::optional<int> v) { return v ? QVariant(*v) : QVariant(); };
    st.bind(1, runnerId);
    st.bind(2, rate(s.maxHeartRate));
    st.bind(3, rate(s.restingHeartRate));
    st.bind(4, s.custom ? 1 : 0);
    // A limit not given (0) is stored as no value.
    for (int k = 0; k < 4; ++k) {
        st.bind(5 + k,
                rate(s.customLimits[k] > 0 ? std::optional<int>(s.customLimits[k]) : std::nullopt));
    }
    st.run();
    tx.commit();
}

void deleteHeartRateSettings(const Database& runnersDb, qint64 runnerId) {
    if (!runnersDb.hasTable(kTable)) return;
    Statement st = runnersDb.prepare(QStringLiteral("DELETE FROM HeartRate WHERE RunnerId = ?"));
    st.bind(1, runnerId);
    st.run();
}

}  // namespace kestrun
