/*
 * Implements the conversion rules declared in the header. Most are transforms of their arguments
 * alone: names, catalog names, time and pace texts, comments, dates and times of day. The
 * exception is oldFilePath, which reads the folder's listing. The conversion calls these rules row
 * by row while it copies the old tables. IdMap records each old id with its new row id and name,
 * so later rows can be linked through it.
 */
#include "versiontwo/UpgradeRules.h"

#include "logbook/MultiLine.h"
#include "logbook/Values.h"

#include <QDateTime>
#include <QDir>

#include <cmath>

namespace kestrun::upgrade {

using values::formatMask;

// Only one blank is dropped, so "  Ann" gives " Ann".
QString runnerNameFromStored(const QString& stored) {
    if (stored.startsWith(QLatin1Char(' '))) return stored.mid(1);
    return stored;
}

QString suggestedShortName(const QString& runnerName) {
    QString s = runnerName;
    s.remove(QLatin1Char('.'));
    s.remove(QLatin1Char(','));
    s.replace(QLatin1Char(' '), QLatin1Char('_'));
    // Only one trailing "_" is chopped: "Ann  " becomes "Ann__" and then "Ann_".
    if (s.endsWith(QLatin1Char('_'))) s.chop(1);
    return s;
}

std::optional<QString> oldFolderOf(const QString& path) {
    // The search runs on a lower-cased copy, so "KESTRUN.MDB" also matches, and the first match is
    // taken; its position is then used to cut the original path.
    const qsizetype at = path.toLower().indexOf(kOldLogFile);
    if (at < 0) return std::nullopt;
    QString folder = path.left(at);
    // Exactly one separator is dropped: "C:\old\kestrun.mdb" gives "C:\old".
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))) folder.chop(1);
    return folder;
}

QString oldFilePath(const QString& folder, const QString& fileName) {
    // An empty folder is taken as the root directory.
    const QDir dir(folder.isEmpty() ? QStringLiteral("/") : folder);
    if (dir.exists(fileName)) return dir.filePath(fileName);
    // When the exact name is absent, the folder's files are scanned without regard to case, and
    // the first match in the listing wins.
    const QStringList entries = dir.entryList(QDir::Files);
    for (const QString& e : entries) {
        if (e.compare(fileName, Qt::CaseInsensitive) == 0) return dir.filePath(e);
    }
    // With no match, a path to a file that does not exist is still returned, so opening it is
    // where the failure shows.
    return dir.filePath(fileName);
}

CatalogName catalogName(const QString& oldName) {
    // "Home*Park" gives {"Park", true}: the text before the star is dropped and the rest is not
    // cut to 50.
    const qsizetype star = oldName.indexOf(QLatin1Char('*'));
    if (star >= 0) return {oldName.mid(star + 1), true};
    return {oldName.left(50), false};
}

namespace {

QString trimmedHours(const QString& hours) {
    return hours.trimmed();
}

// Minutes of a time without hours: "    0" below 10, "   00" from 10.
QString spacedMinutes(double minutes) {
    return formatMask(minutes, minutes >= 10 ? QStringLiteral("   00") : QStringLiteral("    0"));
}

}  // namespace

QString catalogTimeText(const QString& hours, double minutes, double seconds) {
    // Hours count only when their leading number is above 0, so "0" or blank hours give the
    // minutes-only form.
    if (values::leadingNumber(hours) > 0) {
        const QString h = hours;
        // The hours text is used untrimmed and padded on the left to width 5: "12" gives "
        // 12:07:03"; hours of 5 or more characters get no padding.
        return QString(std::max<qsizetype>(0, 5 - h.size()), QLatin1Char(' ')) + h +
               QLatin1Char(':') + formatMask(minutes, QStringLiteral("00")) + QLatin1Char(':') +
               formatMask(seconds, QStringLiteral("00"));
    }
    return spacedMinutes(minutes) + QLatin1Char(':') + formatMask(seconds, QStringLiteral("00"));
}

QString runTimeText(const QString& hours, double minutes, double seconds) {
    if (values::leadingNumber(hours) > 0) {
        const QString h = trimmedHours(hours);
        // The trimmed hours are padded to width 2: "1", 5, 9 gives " 1:05:09".
        return QString(std::max<qsizetype>(0, 2 - h.size()), QLatin1Char(' ')) + h +
               QLatin1Char(':') + formatMask(minutes, QStringLiteral("00")) + QLatin1Char(':') +
               formatMask(seconds, QStringLiteral("00"));
    }
    return spacedMinutes(minutes) + QLatin1Char(':') + formatMask(seconds, QStringLiteral("00"));
}

QString milestoneTimeText(const QString& hours, double minutes, double seconds) {
    if (values::leadingNumber(hours) > 0) {
        // The split text pads neither hours nor minutes: "1", 2, 30 gives "1:02:30".
        return trimmedHours(hours) + QLatin1Char(':') + formatMask(minutes, QStringLiteral("00")) +
               QLatin1Char(':') + formatMask(seconds, QStringLiteral("00"));
    }
    // Without hours, minutes under 10 get a leading blank: 5, 9 gives " 5:09" and 15, 9 gives
    // "15:09".
    return formatMask(minutes, minutes < 10 ? QStringLiteral(" 0") : QStringLiteral("00")) +
           QLatin1Char(':') + formatMask(seconds, QStringLiteral("00"));
}

QString paceText(const QString& oldPace) {
    const qsizetype colon = oldPace.indexOf(QLatin1Char(':'));
    if (colon < 0) return oldPace;
    // The parts before and after the first colon are read as numbers: "7:5" gives minutes 7 and
    // seconds 5, and so " 7:05".
    const double minutes = values::leadingNumber(oldPace.left(colon));
    const double seconds = values::leadingNumber(oldPace.mid(colon + 1));
    return formatMask(minutes, minutes < 10 ? QStringLiteral(" 0") : QStringLiteral("#0")) +
           QLatin1Char(':') + formatMask(seconds, QStringLiteral("00"));
}

QString commentsText(const QString& oldComments) {
    // The cut to 255 is applied after the conversion, so it limits the length of the stored form.
    return toStoredText(oldComments).left(255);
}

namespace {

QDateTime dateTimeOf(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime();
    // A date alone becomes midnight of that day.
    if (value.typeId() == QMetaType::QDate) return QDateTime(value.toDate(), QTime(0, 0));
    const QString t = value.toString().trimmed();
    // The formats are tried in order and the first valid parse wins, so the year-first forms are
    // tried before the month/day forms.
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd", "M/d/yyyy H:mm:ss", "M/d/yyyy"}) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(f));
        if (dt.isValid()) return dt;
    }
    return {};
}

}  // namespace

QDate dateOf(const QVariant& value) {
    return dateTimeOf(value).date();
}

QString timeOfDayOf(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QString(QLatin1String(""));
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().time().toString(QStringLiteral("HH:mm:ss"));
    const QString t = value.toString().trimmed();
    if (t.isEmpty()) return t;
    const QTime time = values::parseTimeOfDay(t);
    // A text that cannot be parsed is returned as it stands rather than emptied.
    return time.isValid() ? time.toString(QStringLiteral("HH:mm:ss")) : t;
}

void IdMap::add(qint64 oldId, qint64 newId, const QString& name) {
    // A duplicate old id keeps its first mapping; later adds are ignored.
    if (!map_.contains(oldId)) map_.insert(oldId, {newId, name});
}

std::optional<IdMap::Link> IdMap::find(double oldValue) const {
    // An empty map gives none even for 0, so the caller's fields stay unchanged.
    if (map_.isEmpty()) return std::nullopt;
    // The value 0 means "none chosen" and gives the empty link without a lookup.
    if (oldValue == 0) return Link{0, QString(QLatin1String(""))};
    const qint64 key = static_cast<qint64>(oldValue);
    // A fractional value such as 2.5 matches nothing rather than being truncated to 2.
    if (static_cast<double>(key) != oldValue) return std::nullopt;
    const auto it = map_.constFind(key);
    if (it == map_.constEnd()) return std::nullopt;
    return *it;
}

}  // namespace kestrun::upgrade
