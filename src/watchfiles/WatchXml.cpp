#include "watchfiles/WatchXml.h"

#include "watchfiles/WatchTrack.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

// Elements are matched by local name whatever their namespace: the writers
// disagree on prefixes and on versions of the extension schemas (Garmin's
// TrackPointExtension v1 and v2, ActivityExtension), and the names do not
// clash within one document.

namespace kestrun::watch::detail {

namespace {

using Reader = QXmlStreamReader;

// What one document may hold. A limit passed or a cancel stops the reader
// with its reason as the document's error.
class Budget {
  public:
    Budget(const std::atomic_bool* cancel, const ReadLimits& limits)
        : cancel_(cancel), limits_(limits) {}

    // Counts one more point, lap or activity; false when reading must stop.
    bool point(Reader& xml) { return take(xml, points_, limits_.trackPoints, "track points"); }
    bool lap(Reader& xml) { return take(xml, laps_, limits_.laps, "laps"); }
    bool activity(Reader& xml) { return take(xml, activities_, limits_.activities, "activities"); }

  private:
    bool take(Reader& xml, int& count, int limit, const char* what) {
        if (cancel_ && cancel_->load(std::memory_order_relaxed)) {
            xml.raiseError(cancelledText());
            return false;
        }
        if (++count > limit) {
            xml.raiseError(QStringLiteral("too many %1 (over %2)")
                               .arg(QLatin1String(what), byteCountText(limit)));
            return false;
        }
        return true;
    }

    const std::atomic_bool* cancel_;
    const ReadLimits& limits_;
    int points_ = 0;
    int laps_ = 0;
    int activities_ = 0;
};

bool is(const Reader& xml, const char* name) {
    return xml.name() == QLatin1String(name);
}

QString text(Reader& xml) {
    return xml.readElementText(Reader::SkipChildElements).trimmed();
}

std::optional<double> number(const QString& s) {
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<double> numberWithin(const QString& s, double low, double high) {
    auto v = number(s);
    if (v && within(*v, low, high)) return v;
    return std::nullopt;
}

// Times in these files are UTC; one written without a zone is read as UTC too.
QDateTime utcTime(const QString& s) {
    QDateTime t = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!t.isValid()) return {};
    if (t.timeSpec() == Qt::LocalTime) t = QDateTime(t.date(), t.time(), Qt::UTC);
    return t.toUTC();
}

double secondsBetween(const QDateTime& from, const QDateTime& to) {
    return from.msecsTo(to) / 1000.0;
}

// A heart rate in beats a minute, when plausible.
std::optional<int> heartRate(const QString& s) {
    auto v = numberWithin(s, 1, 255);
    if (!v) return std::nullopt;
    return int(std::lround(*v));
}

// The Value child of TCX's *HeartRateBpm elements.
std::optional<int> heartRateValue(Reader& xml) {
    std::optional<int> value;
    while (xml.readNextStartElement()) {
        if (is(xml, "Value"))
            value = heartRate(text(xml));
        else
            xml.skipCurrentElement();
    }
    return value;
}

// Sport names of the files, in the lower-case names the FIT profile uses.
// Files that leave the sport open ("Other", no type) count as running.
void setSport(WatchActivity& activity, QString name) {
    name = name.trimmed().toLower();
    if (name.isEmpty() || name == u"other" || name == u"generic" || name == u"9") {
        activity.sport = name == u"9" ? QStringLiteral("running") : QString();
        activity.running = true;
        return;
    }
    if (name.contains(u"run")) {
        activity.sport = QStringLiteral("running");
    } else if (name.contains(u"bik") || name.contains(u"cycl") || name.contains(u"ride") ||
               name == u"1") {
        activity.sport = QStringLiteral("cycling");
    } else if (name.contains(u"walk")) {
        activity.sport = QStringLiteral("walking");
    } else if (name.contains(u"hik")) {
        activity.sport = QStringLiteral("hiking");
    } else if (name.contains(u"swim")) {
        activity.sport = QStringLiteral("swimming");
    } else {
        activity.sport = name;
    }
    activity.running = activity.sport == u"running";
}

// ------------------------------------------------------------------ TCX

struct TcxPoint {
    QDateTime time;
    TrackPoint point;
};

struct TcxLap {
    QDateTime start;
    double meters = 0;
    double timerSeconds = 0;
    std::optional<int> averageHeartRate;
    std::optional<int> maxHeartRate;
    std::vector<TcxPoint> points;
};

// A step cadence from a count of strides a minute (one foot), when plausible.
std::optional<double> stepsFromStrides(const QString& s) {
    auto v = numberWithin(s, 0, 254);
    if (!v) return std::nullopt;
    return 2 * *v;
}

// The running cadence of the TPX extension (strides a minute) under a point's
// Extensions; walked without recursion, as a hostile file may nest deeply.
void readTcxPointExtensions(Reader& xml, TrackPoint& point) {
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (is(xml, "RunCadence"))
                point.cadence = stepsFromStrides(text(xml));
            else
                ++depth;
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
}

TcxPoint readTcxPoint(Reader& xml) {
    TcxPoint p;
    while (xml.readNextStartElement()) {
        if (is(xml, "Time")) {
            p.time = utcTime(text(xml));
        } else if (is(xml, "Position")) {
            while (xml.readNextStartElement()) {
                if (is(xml, "LatitudeDegrees"))
                    p.point.latitude = numberWithin(text(xml), -90, 90);
                else if (is(xml, "LongitudeDegrees"))
                    p.point.longitude = numberWithin(text(xml), -180, 180);
                else
                    xml.skipCurrentElement();
            }
        } else if (is(xml, "AltitudeMeters")) {
            p.point.altitude = numberWithin(text(xml), -1000, 10000);
        } else if (is(xml, "DistanceMeters")) {
            p.point.meters = numberWithin(text(xml), 0, 1e8);
        } else if (is(xml, "HeartRateBpm")) {
            p.point.heartRate = heartRateValue(xml);
        } else if (is(xml, "Extensions")) {
            readTcxPointExtensions(xml, p.point);
        } else {
            xml.skipCurrentElement();
        }
    }
    return p;
}

TcxLap readTcxLap(Reader& xml, Budget& budget) {
    TcxLap lap;
    lap.start = utcTime(xml.attributes().value(QLatin1String("StartTime")).toString());
    bool firstTrack = true;
    while (xml.readNextStartElement()) {
        if (is(xml, "TotalTimeSeconds")) {
            lap.timerSeconds = numberWithin(text(xml), 0, 1e7).value_or(0);
        } else if (is(xml, "DistanceMeters")) {
            lap.meters = numberWithin(text(xml), 0, 1e8).value_or(0);
        } else if (is(xml, "AverageHeartRateBpm")) {
            lap.averageHeartRate = heartRateValue(xml);
        } else if (is(xml, "MaximumHeartRateBpm")) {
            lap.maxHeartRate = heartRateValue(xml);
        } else if (is(xml, "Track")) {
            // A watch starts a new Track within the lap when its timer is
            // started again after a pause.
            bool firstPoint = true;
            while (xml.readNextStartElement()) {
                if (is(xml, "Trackpoint")) {
                    if (!budget.point(xml)) break;
                    TcxPoint p = readTcxPoint(xml);
                    p.point.afterPause = firstPoint && !firstTrack;
                    firstPoint = false;
                    lap.points.push_back(p);
                } else {
                    xml.skipCurrentElement();
                }
            }
            if (!firstPoint) firstTrack = false;
        } else {
            xml.skipCurrentElement();
        }
    }
    return lap;
}

WatchActivity readTcxActivity(Reader& xml, Budget& budget) {
    WatchActivity activity;
    setSport(activity, xml.attributes().value(QLatin1String("Sport")).toString());
    QDateTime id;
    std::vector<TcxLap> laps;
    while (xml.readNextStartElement()) {
        if (is(xml, "Id")) {
            id = utcTime(text(xml));
        } else if (is(xml, "Lap")) {
            if (!budget.lap(xml)) break;
            laps.push_back(readTcxLap(xml, budget));
        } else if (is(xml, "Notes")) {
            activity.notes = text(xml);
        } else if (is(xml, "Creator")) {
            while (xml.readNextStartElement()) {
                if (is(xml, "Name"))
                    activity.device = text(xml);
                else
                    xml.skipCurrentElement();
            }
        } else {
            xml.skipCurrentElement();
        }
    }

    // The start: the activity's Id is its start time; older writers put
    // something else there, so the first lap or point stands in.
    QDateTime start = id;
    if (!start.isValid() && !laps.empty()) start = laps.front().start;
    for (const auto& lap : laps) {
        if (start.isValid()) break;
        for (const auto& p : lap.points) {
            if (p.time.isValid()) {
                start = p.time;
                break;
            }
        }
    }
    activity.startUtc = start;

    QDateTime end = start;
    double lapMeters = 0;
    double lapTimer = 0;
    double heartWeighted = 0;
    double heartWeight = 0;
    std::optional<int> heartMax;
    double trackMeters = 0;
    QDateTime previousEnd;  // the last point of the laps so far
    for (size_t i = 0; i < laps.size(); ++i) {
        const TcxLap& lap = laps[i];
        QDateTime lapEnd;
        for (const auto& p : lap.points) {
            if (p.time.isValid() && (!lapEnd.isValid() || p.time > lapEnd)) lapEnd = p.time;
            if (p.point.meters) trackMeters = std::max(trackMeters, *p.point.meters);
            TrackPoint point = p.point;
            point.seconds = start.isValid() && p.time.isValid() ? secondsBetween(start, p.time) : 0;
            activity.track.push_back(point);
        }
        WatchLap out;
        out.meters = lap.meters;
        out.timerSeconds = lap.timerSeconds;
        // Without its StartTime a lap begins where the lap before ended: at
        // that lap's last point.
        if (start.isValid() && lap.start.isValid())
            out.startSeconds = std::max(0.0, secondsBetween(start, lap.start));
        else if (start.isValid() && previousEnd.isValid())
            out.startSeconds = std::max(0.0, secondsBetween(start, previousEnd));
        if (lapEnd.isValid()) previousEnd = lapEnd;
        out.averageHeartRate = lap.averageHeartRate;
        out.maxHeartRate = lap.maxHeartRate;
        // A lap lasts until the next one starts; the last one until its last
        // point, or for its timer time when it has no points.
        if (i + 1 < laps.size() && lap.start.isValid() && laps[i + 1].start.isValid())
            out.elapsedSeconds = std::max(0.0, secondsBetween(lap.start, laps[i + 1].start));
        else if (lap.start.isValid() && lapEnd.isValid())
            out.elapsedSeconds = std::max(0.0, secondsBetween(lap.start, lapEnd));
        out.elapsedSeconds = std::max(out.elapsedSeconds, out.timerSeconds);
        activity.laps.push_back(out);

        if (lap.start.isValid()) {
            const QDateTime lapStop = lap.start.addMSecs(qint64(out.elapsedSeconds * 1000));
            if (!end.isValid() || lapStop > end) end = lapStop;
        }
        if (lapEnd.isValid() && (!end.isValid() || lapEnd > end)) end = lapEnd;
        lapMeters += lap.meters;
        lapTimer += lap.timerSeconds;
        if (lap.averageHeartRate && lap.timerSeconds > 0) {
            heartWeighted += *lap.averageHeartRate * lap.timerSeconds;
            heartWeight += lap.timerSeconds;
        }
        if (lap.maxHeartRate) heartMax = std::max(heartMax.value_or(0), *lap.maxHeartRate);
    }
    activity.meters = lapMeters > 0 ? lapMeters : trackMeters;
    activity.timerSeconds = lapTimer;
    activity.elapsedSeconds =
        start.isValid() && end.isValid() ? std::max(0.0, secondsBetween(start, end)) : lapTimer;
    activity.elapsedSeconds = std::max(activity.elapsedSeconds, activity.timerSeconds);
    if (heartWeight > 0) activity.averageHeartRate = int(std::lround(heartWeighted / heartWeight));
    activity.maxHeartRate = heartMax;
    summariseTrack(activity);
    return activity;
}

void readTcx(Reader& xml, WatchFile& file, Budget& budget) {
    while (xml.readNextStartElement()) {
        if (is(xml, "Activities")) {
            while (xml.readNextStartElement()) {
                if (is(xml, "Activity")) {
                    if (!budget.activity(xml)) break;
                    file.activities.push_back(readTcxActivity(xml, budget));
                } else
                    xml.skipCurrentElement();
            }
        } else {
            xml.skipCurrentElement();
        }
    }
}

// ------------------------------------------------------------------ GPX

struct GpxPoint {
    QDateTime time;
    TrackPoint point;
};

// Heart rate and cadence anywhere in a point's extensions: Garmin's
// TrackPointExtension writes <hr> and <cad> (strides a minute), others
// <heartrate>.
void readGpxExtensions(Reader& xml, TrackPoint& point) {
    // Walked without recursion: a hostile file may nest without end.
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (is(xml, "hr") || is(xml, "heartrate"))
                point.heartRate = heartRate(text(xml));
            else if (is(xml, "cad"))
                point.cadence = stepsFromStrides(text(xml));
            else
                ++depth;
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
}

GpxPoint readGpxPoint(Reader& xml) {
    GpxPoint p;
    const auto attrs = xml.attributes();
    p.point.latitude = numberWithin(attrs.value(QLatin1String("lat")).toString(), -90, 90);
    p.point.longitude = numberWithin(attrs.value(QLatin1String("lon")).toString(), -180, 180);
    while (xml.readNextStartElement()) {
        if (is(xml, "time"))
            p.time = utcTime(text(xml));
        else if (is(xml, "ele"))
            p.point.altitude = numberWithin(text(xml), -1000, 10000);
        else if (is(xml, "extensions"))
            readGpxExtensions(xml, p.point);
        else
            xml.skipCurrentElement();
    }
    return p;
}

// A GPX track has no laps and no timer. Its segments are the pauses: a
// watch closes a segment when its timer stops and opens another when it
// starts again. So the timer time is the sum of the segments' spans, the
// elapsed time runs from the first point to the last, and the distance is
// measured along each segment, not across the gap between two.
WatchActivity readGpxTrack(Reader& xml, const QString& creator, Budget& budget) {
    WatchActivity activity;
    activity.device = creator;
    QString name;
    QString desc;
    std::vector<std::vector<GpxPoint>> segments;
    while (xml.readNextStartElement()) {
        if (is(xml, "name")) {
            name = text(xml);
        } else if (is(xml, "desc")) {
            desc = text(xml);
        } else if (is(xml, "type")) {
            setSport(activity, text(xml));
        } else if (is(xml, "trkseg")) {
            std::vector<GpxPoint> segment;
            while (xml.readNextStartElement()) {
                if (is(xml, "trkpt")) {
                    if (!budget.point(xml)) break;
                    segment.push_back(readGpxPoint(xml));
                } else
                    xml.skipCurrentElement();
            }
            if (!segment.empty()) segments.push_back(std::move(segment));
        } else {
            xml.skipCurrentElement();
        }
    }
    activity.notes = name.isEmpty() ? desc : desc.isEmpty() ? name : name + u'\n' + desc;

    QDateTime first;
    QDateTime last;
    double timer = 0;
    for (const auto& segment : segments) {
        QDateTime segFirst;
        QDateTime segLast;
        for (const auto& p : segment) {
            if (!p.time.isValid()) continue;
            if (!segFirst.isValid() || p.time < segFirst) segFirst = p.time;
            if (!segLast.isValid() || p.time > segLast) segLast = p.time;
        }
        if (!segFirst.isValid()) continue;
        timer += secondsBetween(segFirst, segLast);
        if (!first.isValid() || segFirst < first) first = segFirst;
        if (!last.isValid() || segLast > last) last = segLast;
    }
    activity.startUtc = first;
    activity.timerSeconds = timer;
    activity.elapsedSeconds = first.isValid() ? secondsBetween(first, last) : 0;

    // Distances are cumulative along the segments, never across a gap.
    double along = 0;
    for (size_t s = 0; s < segments.size(); ++s) {
        std::optional<double> lat;
        std::optional<double> lon;
        for (size_t i = 0; i < segments[s].size(); ++i) {
            const GpxPoint& p = segments[s][i];
            TrackPoint point = p.point;
            if (point.latitude && point.longitude) {
                if (lat && lon)
                    along += haversineMeters(*lat, *lon, *point.latitude, *point.longitude);
                lat = point.latitude;
                lon = point.longitude;
                point.meters = along;
            }
            point.seconds = first.isValid() && p.time.isValid() ? secondsBetween(first, p.time) : 0;
            point.afterPause = s > 0 && i == 0;
            activity.track.push_back(point);
        }
    }
    activity.meters = along;
    summariseTrack(activity);
    return activity;
}

void readGpx(Reader& xml, WatchFile& file, Budget& budget) {
    const QString creator = xml.attributes().value(QLatin1String("creator")).toString().trimmed();
    while (xml.readNextStartElement()) {
        if (is(xml, "trk")) {
            if (!budget.activity(xml)) break;
            file.activities.push_back(readGpxTrack(xml, creator, budget));
        } else
            xml.skipCurrentElement();
    }
}

}  // namespace

bool looksLikeXml(const QByteArray& bytes) {
    qsizetype i = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) i = 3;
    while (i < bytes.size() &&
           (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return i < bytes.size() && bytes[i] == '<';
}

void readWatchXml(const QByteArray& bytes, WatchFile& file, const QTimeZone& zone,
                  const std::atomic_bool* cancel, const ReadLimits& limits) {
    Reader xml(bytes);
    Budget budget(cancel, limits);
    bool known = false;
    if (xml.readNextStartElement()) {
        if (is(xml, "TrainingCenterDatabase")) {
            known = true;
            file.format = Format::Tcx;
            readTcx(xml, file, budget);
        } else if (is(xml, "gpx")) {
            known = true;
            file.format = Format::Gpx;
            readGpx(xml, file, budget);
        }
    }
    if (xml.hasError() || !known) {
        file.activities.clear();
        if (xml.error() == Reader::CustomError)
            file.error = xml.errorString();
        else if (xml.error() == Reader::PrematureEndOfDocumentError)
            file.error = cutShortText(bytes.size());
        else if (xml.hasError())
            file.error =
                QStringLiteral("damaged: not readable XML at line %1").arg(xml.lineNumber());
        else
            file.error = QStringLiteral("not a FIT, TCX or GPX file");
        return;
    }
    for (auto& activity : file.activities) applyZone(activity, zone);
    if (file.activities.empty()) file.error = QStringLiteral("no activity in the file");
}

}  // namespace kestrun::watch::detail
