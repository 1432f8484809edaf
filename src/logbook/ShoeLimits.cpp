/*
 * Works out how much of each shoe pair's distance limit is used and builds the texts around that
 * figure. It reads limits, distances and type defaults through the progress store helpers and
 * through direct queries. A save warns in two steps: shoeBefore must run before the save and
 * shoeWarningAfterSave after it. A limit of zero or less means no limit throughout.
 */
#include "logbook/ShoeLimits.h"

#include "logbook/Database.h"
#include "logbook/Logbook.h"

#include <cmath>

namespace kestrun::progress {

std::optional<double> shoeShare(double distance, double limit) {
    // This keeps a zero or negative limit from being divided by.
    if (limit <= 0) return std::nullopt;
    return distance / limit;
}

QString shareText(std::optional<double> share) {
    if (!share) return {};
    // A share of 0.867 is formatted from 86.7 with the whole-number mask.
    return values::formatMask(*share * 100.0, QStringLiteral("0")) + QStringLiteral(" %");
}

std::map<qint64, double> shoeShares(const Database& db) {
    std::map<qint64, double> out;
    for (const auto& [id, limit] : shoeLimits(db))
        if (limit.limit > 0) out[id] = *shoeShare(shoeDistance(db, id), limit.limit);
    return out;
}

QString shoeWarning(const QString& shoe, double limit, double before, double after,
                    values::Unit unit) {
    if (limit <= 0) return {};
    // A threshold is crossed only when the save moves the distance from below it to at or above
    // it. With a limit of 500, going from 420 to 433.5 crosses 425 (85 %).
    const auto crossed = [&](double share) {
        return before < limit * share && after >= limit * share;
    };
    QString past;
    // 100 % is tested first, so a save that jumps from below 85 % to past 100 % gives only the 100
    // % warning.
    if (crossed(1.0)) {
        past = QStringLiteral("100 %");
    } else if (crossed(kShoeWarnShare)) {
        past = QStringLiteral("85 %");
    } else {
        return {};
    }
    return QStringLiteral("The shoes %1 are past %2 of their limit: %3 of %4 %5.")
        .arg(shoe.trimmed(), past, values::formatMask(after, QStringLiteral("0.0")),
             values::plainNumberText(limit), values::distanceCaption(unit));
}

ShoeBefore shoeBefore(const Database& db, qint64 shoeId, qint64 run) {
    ShoeBefore b;
    b.shoeId = shoeId;
    if (shoeId <= 0) return b;
    b.others = shoeDistance(db, shoeId, run);
    // A new run (key 0 or less) has no stored distance, so ownBefore stays 0. A stored run that
    // was on another pair also gives 0, since ShoeId must match.
    if (run > 0) {
        Statement st =
            db.prepare(QStringLiteral("SELECT disttot FROM runs WHERE Run = ? AND ShoeId = ?"));
        st.bind(1, run).bind(2, shoeId);
        if (st.step()) b.ownBefore = st.real(0);
    }
    return b;
}

QString shoeWarningAfterSave(const Database& db, const ShoeBefore& before, double distance,
                             values::Unit unit) {
    if (before.shoeId <= 0) return {};
    const auto limits = shoeLimits(db);
    const auto it = limits.find(before.shoeId);
    if (it == limits.end() || it->second.limit <= 0) return {};
    Statement st = db.prepare(QStringLiteral("SELECT Shoes FROM Shoes WHERE Id = ?"));
    st.bind(1, before.shoeId);
    const QString name = st.step() ? st.text(0) : QString();
    // The old total is others + ownBefore and the new one is others + the saved distance. With
    // others 420, ownBefore 0 and distance 13.5, the total goes from 420 to 433.5.
    return shoeWarning(name, it->second.limit, before.others + before.ownBefore,
                       before.others + distance, unit);
}

qint64 proposedShoe(const Database& db, qint64 typeId) {
    const auto defaults = typeDefaultShoes(db);
    const auto it = defaults.find(typeId);
    if (it == defaults.end()) return 0;
    const auto limits = shoeLimits(db);
    const auto l = limits.find(it->second);
    // A type with no default pair, or a retired one, gives 0. A default pair with no limits entry
    // is still proposed.
    if (l != limits.end() && l->second.retired) return 0;
    return it->second;
}

QString shoeUsedText(const Database& db, qint64 shoeId, values::Unit unit) {
    const auto limits = shoeLimits(db);
    const auto it = limits.find(shoeId);
    const double limit = it == limits.end() ? 0 : it->second.limit;
    const double used = shoeDistance(db, shoeId);
    QString text = limit > 0
                       ? QStringLiteral("Used: %1 of %2 %3 (%4)")
                             .arg(shareText(shoeShare(used, limit)), values::plainNumberText(limit),
                                  values::distanceCaption(unit),
                                  values::formatMask(used, QStringLiteral("0.00")))
                       : QStringLiteral("No distance limit");
    if (it != limits.end() && it->second.retired) text += QStringLiteral(", retired");
    return text;
}

std::set<qint64> retiredShoes(const Database& db) {
    std::set<qint64> out;
    for (const auto& [id, limit] : shoeLimits(db))
        if (limit.retired) out.insert(id);
    return out;
}

bool hiddenFromPicker(const Database& db, qint64 shoeId, qint64 runShoeId) {
    // The edited run's own pair stays in the picker even when retired, and an id of 0 or less is
    // never hidden.
    if (shoeId <= 0 || shoeId == runShoeId) return false;
    const auto limits = shoeLimits(db);
    const auto it = limits.find(shoeId);
    return it != limits.end() && it->second.retired;
}

}  // namespace kestrun::progress
