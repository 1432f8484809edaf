/*
 * Turns watch files into rows of an import list, checks those rows against the logbook and against
 * each other, and saves the chosen ones as runs together with their import records. readRows hands
 * each file read to rowsOfFile, and rowOf builds each activity's Run as the entry screen would
 * prefill it, with laps rounded so they add up exactly to the run's totals. checkRows then marks
 * every usable row as new, already imported or duplicate, and ticks only the new ones. importRows
 * saves the given rows in order of their start inside one SaveBatch and turns any DbError into
 * ImportFailed naming the file being handled.
 */
#include "logbook/ImportRuns.h"

#include "logbook/LapSheet.h"
#include "logbook/Logbook.h"
#include "logbook/MultiLine.h"
#include "logbook/Pickers.h"
#include "logbook/Quantities.h"
#include "logbook/RecordBoard.h"
#include "logbook/SaveRun.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace kestrun::importing {

namespace {

constexpr int kCommentsLength = 255;

// Halves go away from zero before llround makes the integer; the result is hundredths of the
// chosen unit.
qint64 roundedHundredths(double distance) {
    return qint64(std::llround(values::roundHalfAway(distance * 100.0)));
}
// Whole seconds, with halves away from zero: 2.5 s becomes 3.
qint64 roundedSeconds(double seconds) {
    return qint64(std::llround(values::roundHalfAway(seconds)));
}

// Lap boundaries rounded where they fall on the run, not lap by lap: the
// rounded laps then add up exactly to the rounded run, and no lap takes
// the rounding of all the others (a short last lap stays short).
std::vector<qint64> roundedParts(const std::vector<double>& parts, qint64 total,
                                 const std::function<qint64(double)>& round) {
    // Three laps of 1.4 s in a run of 4 s: boundaries 1, 3 and then the total 4 give laps of 1, 2
    // and 1 s, which sum to 4, while rounding each lap alone would give 1 + 1 + 1 = 3.
    std::vector<qint64> out;
    out.reserve(parts.size());
    double cumulative = 0;
    qint64 previous = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        cumulative += parts[i];
        qint64 boundary = i + 1 == parts.size() ? total : round(cumulative);
        // Clamping keeps boundaries from falling back or passing the total, so no lap can come out
        // negative, and the last boundary is always the run's total.
        boundary = std::clamp(boundary, previous, total);
        out.push_back(boundary - previous);
        previous = boundary;
    }
    return out;
}

// The laps as the runner would type them, with each lap's pace as the entry
// screen computes it.
std::vector<Lap> lapsOf(const watch::WatchActivity& a, values::Unit unit, qint64 distanceH,
                        qint64 seconds) {
    std::vector<double> metres;
    std::vector<double> timer;
    for (const watch::WatchLap& lap : a.laps) {
        metres.push_back(lap.meters);
        timer.push_back(lap.timerSeconds);
    }
    // A file without laps becomes a single lap covering the whole activity.
    if (metres.empty()) {
        metres.push_back(a.meters);
        timer.push_back(a.timerSeconds);
    }
    const double perUnit = Distance::metresPer(unit);
    // The metres of each lap become hundredths of the unit, matching how distanceH was rounded, so
    // the last boundary lands exactly on it.
    const std::vector<qint64> dist = roundedParts(
        metres, distanceH, [perUnit](double m) { return roundedHundredths(m / perUnit); });
    const std::vector<qint64> secs = roundedParts(timer, seconds, roundedSeconds);
    std::vector<Lap> laps;
    for (size_t i = 0; i < dist.size(); ++i) {
        // Nothing left of a lap after rounding (a lap button pressed twice).
        if (dist[i] == 0 && secs[i] == 0) continue;
        Lap lap;
        // Laps are numbered from 0 in the order kept, so dropped laps leave no gaps.
        lap.lap = int(laps.size());
        lap.dist = double(dist[i]) / 100.0;
        const values::TimeParts t = values::splitSeconds(double(secs[i]));
        lap.hrs = t.hours;
        lap.min = t.minutes;
        lap.sec = t.seconds;
        // A lap gets a pace text only when Pace::of returns one; otherwise its pace stays as the
        // Lap default.
        if (const auto pace = Pace::of(Duration{double(secs[i])}, lap.dist))
            lap.pace = values::lapPaceText(pace->seconds);
        laps.push_back(lap);
    }
    return laps;
}

QString sportName(const watch::WatchActivity& a) {
    return a.sport.isEmpty() ? QStringLiteral("unknown sport") : a.sport;
}

ImportRow rowOf(const watch::WatchFile& file, int session, const watch::WatchActivity& a,
                const ImportSettings& settings, const QByteArray& compressed) {
    ImportRow row;
    row.file = file.name;
    ImportRecord& rec = row.record;
    rec.fileName = file.name;
    rec.format = watch::formatName(file.format);
    rec.session = session;
    rec.sha256 = QString::fromLatin1(file.sha256);
    rec.device = a.device;
    rec.startUtc = a.startUtc;
    rec.utcOffsetSeconds = a.utcOffsetSeconds;
    rec.elapsedSeconds = a.elapsedSeconds;
    rec.timerSeconds = a.timerSeconds;
    rec.movingSeconds = a.movingSeconds;
    rec.averageHeartRate = a.averageHeartRate;
    rec.maxHeartRate = a.maxHeartRate;
    rec.ascentMeters = a.ascentMeters;
    rec.compressedFile = compressed;

    Run& r = row.run;
    // The wall-clock reading at the start, read in UTC so that no zone of
    // this machine can move it (a time in its own daylight-saving gap).
    const QDateTime local = a.startUtc.toUTC().addSecs(a.utcOffsetSeconds);
    r.date = local.date();
    r.time = local.time().toString(QStringLiteral("HH:mm:ss"));
    // A row that is not a run still gets its date and time for the list, but no laps or totals.
    if (!a.running) {
        row.state = RowState::Unusable;
        row.status = QStringLiteral("not a running activity (%1)").arg(sportName(a));
        return row;
    }
    const values::Unit unit = settings.unit;
    const qint64 distanceH = roundedHundredths(Distance::ofMetres(a.meters, unit).value);
    const qint64 seconds = roundedSeconds(a.timerSeconds);
    if (distanceH <= 0 || seconds <= 0) {
        row.state = RowState::Unusable;
        // Say what is missing: a track of positions alone gives a distance
        // but no time.
        if (distanceH > 0)
            row.status = a.track.empty() ? QStringLiteral("no time in the file")
                                         : QStringLiteral("no times in the track");
        else if (seconds > 0)
            row.status = QStringLiteral("no distance in the file");
        else
            row.status = QStringLiteral("no distance or time");
        return row;
    }
    // Totals come from summing the laps in a LapSheet, so a saved run matches what the entry
    // screen would show for the same laps.
    row.laps = lapsOf(a, unit, distanceH, seconds);
    // The totals exactly as the entry screen sums the laps.
    LapSheet sheet;
    sheet.load(row.laps);
    const RunTotals totals = sheet.totals(unit);
    r.disttot = totals.distance;
    r.hrstot = totals.time.hours;
    r.mintot = totals.time.minutes;
    r.sectot = totals.time.seconds;
    r.totalTime = values::runTimeText(r.hrstot, r.mintot, r.sectot);
    r.paceTot = values::padPaceText(totals.paceText);

    const Runner& rn = settings.runner;
    if (a.averageTemperatureC) {
        const double c = *a.averageTemperatureC;
        // The watch reports Celsius; with miles the text is in Fahrenheit, so 20 °C shows as 68.
        row.tempText = QString::number(
            values::roundToInt(unit == values::Unit::Miles ? c * 9.0 / 5.0 + 32.0 : c));
    } else {
        // What the entry screen proposes for a new run.
        row.tempText = values::temperatureText(rn.lastTemp);
    }
    r.temp = values::leadingNumber(row.tempText);
    row.timeText = values::timeOfDayText(local.time(), rn.calStart);

    // Blank notes fall back to the file's name without its folder; Windows line ends become plain
    // newlines before the text is cut to 255 characters and converted for storage.
    QString comments = a.notes.trimmed().isEmpty() ? QFileInfo(file.name).fileName() : a.notes;
    comments.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    r.comments = toStoredText(comments.left(kCommentsLength));

    r.course = closestCourse(settings.courses, r.disttot);
    r.type = settings.defaultType;
    r.shoe = settings.defaultShoe;

    // The personal fields as the entry screen prefills them for a new run.
    if (rn.useWeight || rn.use5) r.weight = values::leadingNumber(rn.currentWeight);
    if (rn.useWeight) {
        r.calories =
            values::calories(r.weight, r.hrstot, r.mintot, r.sectot, totals.paceText, unit);
    }
    if (rn.use1) {
        // The watch's average heart rate wins; without one the runner's usual pulse is proposed.
        row.pulseText = a.averageHeartRate
                            ? QString::number(*a.averageHeartRate)
                            : values::plainNumberText(values::leadingNumber(rn.avePulse));
        r.pulse = values::leadingNumber(row.pulseText);
    }
    row.state = RowState::New;
    row.status = QStringLiteral("New");
    return row;
}

}  // namespace

ImportSettings readSettings(const Logbook& book, values::Unit unit, const Runner& runner) {
    ImportSettings s;
    s.unit = unit;
    s.runner = runner;
    // A course's distance is the leading number of its text, so a course whose text does not start
    // with a number has no usable distance and is skipped by closestCourse.
    for (const CatalogItem& c : book.catalogItems(CatalogKind::Course))
        s.courses.push_back({c.name, values::leadingNumber(c.distance)});
    s.defaultType = readPickerList(book, CatalogKind::Type).defaultName;
    s.defaultShoe = readPickerList(book, CatalogKind::Shoe).defaultName;
    return s;
}

QString closestCourse(const std::vector<ImportSettings::Course>& courses, double distance) {
    QString best;
    double bestGap = 0;
    for (const auto& c : courses) {
        if (!(c.distance > 0)) continue;
        const double gap = std::abs(c.distance - distance);
        // A course matches only within 2% of the run: for 10.00, a course of 10.15 qualifies and
        // 10.25 does not; the strict < below keeps the earlier of two equally close courses, and
        // no match gives an empty name.
        if (gap > 0.02 * distance + 1e-9) continue;
        if (best.isEmpty() || gap < bestGap) {
            best = c.name;
            bestGap = gap;
        }
    }
    return best;
}

ImportRow unusableRow(const QString& file, const QString& reason) {
    ImportRow row;
    row.file = file;
    row.state = RowState::Unusable;
    row.status = reason;
    return row;
}

std::vector<ImportRow> rowsOfFile(const watch::WatchFile& file, const ImportSettings& settings) {
    std::vector<ImportRow> rows;
    // A file that failed to read, or holds no activity, still gets exactly one row, so every file
    // given shows up in the list.
    if (!file.error.isEmpty()) {
        rows.push_back(unusableRow(file.name, file.error));
        return rows;
    }
    if (file.activities.empty()) {
        rows.push_back(unusableRow(file.name, QStringLiteral("no activity in the file")));
        return rows;
    }
    // Compressed here, off the window's thread, so the import's transaction
    // only writes.
    const QByteArray compressed = qCompress(file.content);
    for (size_t i = 0; i < file.activities.size(); ++i)
        rows.push_back(rowOf(file, int(i), file.activities[i], settings, compressed));
    return rows;
}

std::vector<ImportRow> readRows(const QString& path, const ImportSettings& settings,
                                const std::atomic_bool* cancel) {
    std::vector<ImportRow> rows;
    // Each file becomes rows as soon as it is read, and its bytes are let go:
    // only their compressed copy stays, for the import record.
    watch::readWatchFiles(path, cancel, QTimeZone::systemTimeZone(), [&](watch::WatchFile&& file) {
        std::vector<ImportRow> more = rowsOfFile(file, settings);
        // Clearing the file frees its raw bytes now instead of when reading ends.
        file = {};
        std::move(more.begin(), more.end(), std::back_inserter(rows));
    });
    // Every file given gets a row, also one whose reading was stopped.
    if (rows.empty() && cancel && cancel->load())
        rows.push_back(unusableRow(QFileInfo(path).fileName(), watch::cancelledText()));
    return rows;
}

QString duplicateStatus(const Run& existing) {
    return QStringLiteral("Duplicate of run %1 (%2, %3, %4)")
        .arg(existing.runNo)
        .arg(values::shortDateText(existing.date),
             values::formatMask(existing.disttot, QStringLiteral("0.00")),
             values::runTimeText(existing.hrstot, existing.mintot, existing.sectot).trimmed());
}

void checkRows(const Logbook& book, std::vector<ImportRow>& rows, size_t from) {
    std::map<QDate, std::vector<Run>> byDate;
    std::map<std::pair<QString, int>, size_t> listed;
    // The usable rows above, by date: the watch's FIT and its GPX of one run
    // dropped together are one run.
    std::map<QDate, std::vector<size_t>> listedOn;
    const auto near = [](double v, double existing) {
        // Runs count as the same within 3% of the existing value: an existing 10.00 accepts 9.70
        // to 10.30, in distance and in duration alike.
        return std::abs(v - existing) <= 0.03 * existing + 1e-9;
    };
    const auto sameRun = [&](const Run& a, const Run& b) {
        return near(a.disttot, b.disttot) && near(runDuration(a).seconds, runDuration(b).seconds);
    };
    // Rows before `from` were checked earlier; they are not checked again but still count as
    // earlier rows for the rows after them.
    for (size_t i = 0; i < from && i < rows.size(); ++i) {
        if (rows[i].state == RowState::Unusable) continue;
        listed.emplace(std::make_pair(rows[i].record.sha256, rows[i].record.session), i);
        listedOn[rows[i].run.date].push_back(i);
    }
    for (size_t i = from; i < rows.size(); ++i) {
        ImportRow& row = rows[i];
        if (row.state == RowState::Unusable) {
            row.ticked = false;
            continue;
        }
        // State and status are reset so a row checked again, for instance against a changed
        // logbook, starts from New.
        row.state = RowState::New;
        row.status = QStringLiteral("New");
        const auto key = std::make_pair(row.record.sha256, row.record.session);
        // Checks run in order: an import record in the logbook, the same file and session higher
        // in the list, a run on the same date in the logbook, then a row on the same date higher
        // in the list; the first that matches decides.
        if (isImported(book.db(), row.record.sha256, row.record.session)) {
            row.state = RowState::AlreadyImported;
            row.status = QStringLiteral("Already imported");
        } else if (const auto it = listed.find(key); it != listed.end()) {
            row.state = RowState::AlreadyImported;
            // it->second + 1 turns the stored 0-based index into the 1-based row number the user
            // sees.
            row.status = QStringLiteral("Same file as row %1 (%2)")
                             .arg(it->second + 1)
                             .arg(rows[it->second].file);
        } else {
            auto found = byDate.find(row.run.date);
            // The logbook's runs are fetched once per date and cached in byDate for later rows on
            // that date.
            if (found == byDate.end())
                found = byDate.emplace(row.run.date, book.runsOnDate(row.run.date)).first;
            for (const Run& r : found->second) {
                if (sameRun(row.run, r)) {
                    row.state = RowState::Duplicate;
                    row.status = duplicateStatus(r);
                    break;
                }
            }
            if (row.state == RowState::New) {
                for (size_t earlier : listedOn[row.run.date]) {
                    if (sameRun(row.run, rows[earlier].run)) {
                        row.state = RowState::Duplicate;
                        row.status =
                            QStringLiteral("Duplicate of %1 in this list").arg(rows[earlier].file);
                        break;
                    }
                }
            }
        }
        // emplace does not overwrite, so the first row with a given file and session stays the one
        // named; rows marked duplicate are still listed, so later rows can match them too.
        listed.emplace(key, i);
        listedOn[row.run.date].push_back(i);
        // Only new rows start ticked; already imported and duplicate rows stay listed but
        // unticked.
        row.ticked = row.state == RowState::New;
    }
}

QStringList rowsWithoutCourse(const std::vector<const ImportRow*>& rows) {
    QStringList out;
    for (const ImportRow* row : rows) {
        if (row->run.course.trimmed().isEmpty()) out << row->file;
    }
    return out;
}

ImportFailed::ImportFailed(QString file, QString reason)
    : Error(QStringLiteral("%1: %2").arg(file, reason).toStdString(),
            QStringLiteral("The runs were not imported; nothing was written.\n\nThe file \"%1\" "
                           "failed: %2")
                .arg(file, reason)),
      file_(std::move(file)),
      reason_(std::move(reason)) {}

namespace {

// The item named in a cell, created when new, as the entry screen's pickers do.
void chooseItem(Logbook& book, PickerList& list, const QString& text, const QDate& today,
                QString& name, qint64& id, bool& created) {
    name = text;
    id = 0;
    // A cell meaning no item keeps its text as the name with id 0.
    if (isNoItem(text)) return;
    // created is only ever set, never cleared, so it ends up true once any row created an item.
    if (chooseByName(book, list, text, today)) created = true;
    id = list.chosenId();
    // The name takes the list's own spelling of the item chosen.
    if (list.chosen >= 0) name = list.PickerNames.at(list.chosen);
}

}  // namespace

ImportOutcome importRows(Logbook& book, std::vector<const ImportRow*> rows,
                         const ImportOptions& options) {
    // Runs are saved oldest first; stable_sort keeps the given order for rows with equal start
    // times.
    std::stable_sort(rows.begin(), rows.end(), [](const ImportRow* a, const ImportRow* b) {
        return a->record.startUtc < b->record.startUtc;
    });
    ImportOutcome outcome;
    // current names what is being handled, so a DbError can be reported against the right file or
    // against the logbook.
    QString current = QStringLiteral("the logbook");
    try {
        SaveBatch batch(book, options.runnersFile, options.runnerId);
        ensureImportTable(book.db());
        // The three picker lists are read once before the loop and passed to every chooseItem
        // call.
        PickerList courses = readPickerList(book, CatalogKind::Course);
        PickerList types = readPickerList(book, CatalogKind::Type);
        PickerList shoes = readPickerList(book, CatalogKind::Shoe);
        for (const ImportRow* row : rows) {
            current = row->file;
            RunSave save;
            save.run = row->run;
            Run& r = save.run;
            // A zero key makes each row a new run rather than an edit of an existing one.
            r.run = 0;
            // A blank course is passed as an empty string, so whitespace alone never names a
            // course.
            chooseItem(book, courses, r.course.trimmed().isEmpty() ? QString() : r.course,
                       options.today, r.course, r.courseId, outcome.createdItems);
            chooseItem(book, types, r.type, options.today, r.type, r.typeId, outcome.createdItems);
            chooseItem(book, shoes, r.shoe, options.today, r.shoe, r.shoeId, outcome.createdItems);
            save.laps = row->laps;
            save.last = {QString(), row->pulseText, row->timeText, row->tempText};
            const SaveResult saved = batch.save(save);
            // Thrown inside the try but not a DbError, so it leaves the function as it is, before
            // the commit.
            if (saved.refused) throw ImportFailed(row->file, saveCheckMessage());
            ImportRecord record = row->record;
            // The record points at the key the save gave the new run.
            record.run = saved.run;
            insertImportRecord(book.db(), record);
            // The recorded track can hold a faster stretch than the laps.
            progress::refreshRunBests(book.db(), saved.run);
            outcome.runs.push_back(saved.run);
        }
        // From here any failure belongs to the commit, so it is reported against the logbook and
        // not the last file.
        current = QStringLiteral("the logbook");
        batch.commit();
    } catch (const DbError& e) {
        throw ImportFailed(current, e.message());
    }
    return outcome;
}

}  // namespace kestrun::importing
