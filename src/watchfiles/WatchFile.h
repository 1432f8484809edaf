// Activities read from the files a running watch records: FIT, TCX and GPX,
// also inside .gz files and .zip archives. Pure decoding: no logbook, no
// widgets. Units are SI (metres, seconds, degrees Celsius); the import turns
// them into the logbook's units.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace kestrun::watch {

enum class Format { Fit, Tcx, Gpx };

// "FIT", "TCX", "GPX"
QString formatName(Format format);

// True for the name of a watch file: .fit, .tcx or .gpx, each also with .gz
// (any case).
bool isWatchFileName(const QString& name);
// True for a name the import reads: a watch file's or a .zip archive's.
bool isImportableName(const QString& name);

// One lap as the watch recorded it.
struct WatchLap {
    double meters = 0;
    double timerSeconds = 0;    // running time, pauses left out
    double elapsedSeconds = 0;  // wall-clock time from the lap's start to its end
    double startSeconds = 0;    // since the activity's start, wall clock
    std::optional<int> averageHeartRate{};
    std::optional<int> maxHeartRate{};
    std::optional<double> ascentMeters{};
    std::optional<double> descentMeters{};
};

// One recorded point of the track. Fields the file lacks are empty.
struct TrackPoint {
    double seconds = 0;            // since the activity's start, wall clock
    std::optional<double> meters;  // cumulative distance
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<double> altitude;
    std::optional<int> heartRate;
    std::optional<double> cadence;  // steps per minute, both feet
    // The first point after a pause (the watch's timer stopped and started
    // again, or a new segment of a GPX track): the time before it is not moving.
    bool afterPause = false;
};

// One session (FIT), one Activity (TCX) or one track (GPX).
struct WatchActivity {
    QString sport;        // lower case: "running", "cycling", "walking", ... ; empty when unknown
    bool running = true;  // running, or a sport the file leaves unnamed

    QDateTime startUtc;        // Qt::UTC
    int utcOffsetSeconds = 0;  // local time = startUtc + offset
    // True when the file itself gives the local offset (FIT); false when it
    // came from this machine's time zone rules for that date.
    bool offsetFromFile = false;

    double meters = 0;
    double timerSeconds = 0;    // the watch's timer: pauses are not running time
    double elapsedSeconds = 0;  // start to end, pauses included
    double movingSeconds = 0;   // time spent moving; the timer time when the file has no track

    std::vector<WatchLap> laps;  // empty for GPX and files without laps
    std::vector<TrackPoint> track;

    std::optional<double> averageTemperatureC;
    std::optional<int> averageHeartRate;
    std::optional<int> maxHeartRate;
    std::optional<double> ascentMeters;
    std::optional<double> descentMeters;

    QString notes;   // TCX Notes, GPX name/desc
    QString device;  // maker and product as the file names them; empty when unknown

    // The local start, as the logbook stores it.
    QDateTime localStart() const;
};

// What one file, or one member of an archive, gave.
struct WatchFile {
    QString name;  // shown to the runner: "run.fit", "week.zip/run.fit"
    Format format = Format::Fit;
    QByteArray content;  // the file's own bytes, decompressed
    QByteArray sha256;   // of `content`, lower-case hex
    std::vector<WatchActivity> activities;
    // Why the file cannot be used, in the runner's words ("damaged: checksum
    // does not match", "cut short at byte 18,432", ...); empty when it was read.
    QString error;
};

// Limits on what is read at all, in proportion to what a run can be, so
// that no file, however small and however crafted, can take the memory.
constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;       // one watch file, decompressed
constexpr qint64 kMaxExpandedBytes = 256LL * 1024 * 1024;  // an archive, every layer counted
struct ReadLimits {
    qint64 fileBytes = kMaxFileBytes;
    // What every layer of an archive gives together: its members as the zip
    // holds them plus what each .gz among them expands to.
    qint64 archiveBytes = kMaxExpandedBytes;
    int trackPoints = 360'000;  // in one file: 100 hours at a point a second
    int laps = 10'000;          // in one file
    int activities = 1'000;     // in one file; in an archive, its files' runs together
};

// How the time from the point before `i` to point `i` of a track counts:
// not at all (the first point, the gap of a pause, no time passing), as
// moving, or as standing (slower than a walker, by the import's rule).
enum class Step { Untimed, Moving, Standing };
Step trackStep(const std::vector<TrackPoint>& track, size_t i);

// Text of a byte offset or count as the runner reads it: "18,432".
QString byteCountText(qint64 bytes);

// What a file interrupted by Stop or Cancel says.
QString cancelledText();

// Decodes the bytes of one FIT, TCX or GPX file; the format is taken from the
// content (and the name's extension where the content does not tell).
// Starts without an offset in the file get this machine's offset for that date.
WatchFile decodeWatchFile(const QString& name, const QByteArray& bytes);
// The same with the time zone given, for starts without an offset in the
// file; `cancel` is polled as the file is read.
WatchFile decodeWatchFile(const QString& name, const QByteArray& bytes, const QTimeZone& zone,
                          const std::atomic_bool* cancel = nullptr, const ReadLimits& limits = {});

// Reads a file from disk: a plain watch file, a .gz of one, or a .zip of
// several. Gives one entry per watch file found; a file that cannot be read at
// all gives one entry whose `error` says why. Only a regular file is opened:
// a folder, a device or a pipe is refused unread. `cancel` is polled as the
// files are read; an archive stopped by it gives what was read before.
std::vector<WatchFile> readWatchFiles(const QString& path,
                                      const std::atomic_bool* cancel = nullptr);
std::vector<WatchFile> readWatchFiles(const QString& path, const std::atomic_bool* cancel,
                                      const QTimeZone& zone);
// The same, each watch file handed to `use` as soon as it is read, so that
// an archive's members are not all held at once.
void readWatchFiles(const QString& path, const std::atomic_bool* cancel, const QTimeZone& zone,
                    const std::function<void(WatchFile&&)>& use, const ReadLimits& limits = {});

// The same over bytes already in memory; `name` is the file's name.
std::vector<WatchFile> readWatchBytes(const QString& name, const QByteArray& bytes,
                                      const std::atomic_bool* cancel, const QTimeZone& zone,
                                      const ReadLimits& limits = {});
void readWatchBytes(const QString& name, const QByteArray& bytes, const std::atomic_bool* cancel,
                    const QTimeZone& zone, const std::function<void(WatchFile&&)>& use,
                    const ReadLimits& limits = {});

}  // namespace kestrun::watch
