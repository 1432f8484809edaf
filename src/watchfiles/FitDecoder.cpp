/*
 * Decodes a FIT activity file, or several FIT files chained back to back, into the activities of a
 * WatchFile. readFit builds a Parser over the bytes and calls parse, then build. parse checks each
 * file's header and checksums and walks its messages. It keeps one Definition per local message
 * type and gathers records, laps, sessions, timer events and device names into member vectors,
 * stopping early on a limit or a cancel. build then assigns laps and records to sessions by time,
 * works out the device name and UTC offset, and emits one WatchActivity per session. build moves
 * the records out when there is one session, so it is run once and only after a successful parse.
 */
#include "watchfiles/FitDecoder.h"

#include "watchfiles/FitProfile.h"
#include "watchfiles/WatchTrack.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace kestrun::watch::detail {

namespace {

// FIT times are seconds since 1989-12-31 00:00:00 UTC.
constexpr qint64 kFitEpoch = 631065600;
// Smaller date_time values count from the device's power-on, not a date.
constexpr quint32 kMinAbsoluteTime = 0x10000000;

// Global message numbers the decoder reads fields from; every other message is only scanned for
// its timestamp field.
constexpr quint16 kFileId = 0;
constexpr quint16 kSession = 18;
constexpr quint16 kLap = 19;
constexpr quint16 kRecord = 20;
constexpr quint16 kEvent = 21;
constexpr quint16 kDeviceInfo = 23;
constexpr quint16 kActivity = 34;
// The timestamp field number shared by all message types; data() takes it apart from the other
// fields and does not pass it to the per-message handlers.
constexpr quint8 kTimestampField = 253;

// CRC-16 of the protocol (polynomial 0x8005, reflected), one table per byte.
constexpr std::array<quint16, 256> makeCrcTable() {
    // Each entry is the CRC of one byte value after eight shift-and-xor steps, built at compile
    // time so crc16 needs one lookup per byte.
    std::array<quint16, 256> table{};
    for (int i = 0; i < 256; ++i) {
        quint16 crc = quint16(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
        table[i] = crc;
    }
    return table;
}
constexpr auto kCrcTable = makeCrcTable();

// Starts from zero and folds in one byte per table lookup; parseOne compares the result over a
// span with the little-endian value stored right after that span.
quint16 crc16(const uchar* p, qsizetype n) {
    quint16 crc = 0;
    for (qsizetype i = 0; i < n; ++i) crc = quint16((crc >> 8) ^ kCrcTable[(crc ^ p[i]) & 0xFF]);
    return crc;
}

// Little-endian reads for the file header and for little-endian definition headers; p must have 2
// or 4 readable bytes.
quint16 le16(const uchar* p) {
    return quint16(p[0] | (p[1] << 8));
}
quint32 le32(const uchar* p) {
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

// One field of a definition message, its three bytes as stored: field number, size in bytes and
// base type, whose low five bits select the type in rawValue.
struct FieldDef {
    quint8 number = 0;
    quint8 size = 0;
    quint8 baseType = 0;
};

// The layout the latest definition gave one local message type; data messages of that type are cut
// with it, and message() rejects data for a type whose defined flag is still false.
struct Definition {
    bool defined = false;
    bool bigEndian = false;
    quint16 global = 0;
    std::vector<FieldDef> fields;
    int bytes = 0;  // of one data message, developer fields included
};

// One field's value as the file stores it, before scale and offset;
// empty for the protocol's invalid value or a size that does not fit the type.
std::optional<double> rawValue(const uchar* p, const FieldDef& f, bool bigEndian) {
    // The low five bits of the base type index kSizes: a base type byte of 0x84 gives type 4, a
    // two-byte uint16.
    const int type = f.baseType & 0x1F;
    static constexpr int kSizes[] = {1, 1, 1, 2, 2, 4, 4, 1, 4, 8, 1, 2, 4, 1, 8, 8, 8};
    // Strings and byte arrays are not numbers; stringValue reads type 7.
    if (type > 16 || type == 7 || type == 13) return std::nullopt;  // strings, bytes
    const int size = kSizes[type];
    // A field shorter than its type cannot be read; a longer one, an array, yields only its first
    // element.
    if (f.size < size) return std::nullopt;
    quint64 bits = 0;
    for (int i = 0; i < size; ++i) {
        // Bytes are put together in the definition's order: a little-endian uint16 stored as 0x34
        // 0x12 gives 0x1234.
        const int shift = bigEndian ? (size - 1 - i) * 8 : i * 8;
        bits |= quint64(p[i]) << shift;
    }
    // Each type has one marker value meaning no value; signed types are reinterpreted from the low
    // bits by the narrowing cast.
    switch (type) {
        case 0:  // enum
        case 2:  // uint8
            if (bits == 0xFF) return std::nullopt;
            return double(bits);
        case 1:  // sint8
            if (bits == 0x7F) return std::nullopt;
            return double(qint8(bits));
        case 3:  // sint16
            if (bits == 0x7FFF) return std::nullopt;
            return double(qint16(bits));
        case 4:  // uint16
            if (bits == 0xFFFF) return std::nullopt;
            return double(bits);
        case 5:  // sint32
            if (bits == 0x7FFFFFFF) return std::nullopt;
            return double(qint32(bits));
        case 6:  // uint32
            if (bits == 0xFFFFFFFF) return std::nullopt;
            return double(bits);
        case 8: {  // float32
            if (bits == 0xFFFFFFFF) return std::nullopt;
            float v;
            const quint32 b32 = quint32(bits);
            std::memcpy(&v, &b32, 4);
            // NaN and infinities are dropped like the marker.
            if (!std::isfinite(v)) return std::nullopt;
            return double(v);
        }
        case 9: {  // float64
            if (bits == ~quint64(0)) return std::nullopt;
            double v;
            std::memcpy(&v, &bits, 8);
            if (!std::isfinite(v)) return std::nullopt;
            return v;
        }
        // The z types mark no value with zero instead of all ones.
        case 10:  // uint8z
        case 11:  // uint16z
        case 12:  // uint32z
        case 16:  // uint64z
            if (bits == 0) return std::nullopt;
            return double(bits);
        case 14:  // sint64
            if (bits == 0x7FFFFFFFFFFFFFFFULL) return std::nullopt;
            return double(qint64(bits));
        case 15:  // uint64
            if (bits == ~quint64(0)) return std::nullopt;
            return double(bits);
    }
    return std::nullopt;
}

// Stops at the first zero byte or at the field size, decodes UTF-8 and trims; a non-string field
// gives an empty string, which callers treat as no name.
QString stringValue(const uchar* p, const FieldDef& f) {
    if ((f.baseType & 0x1F) != 7) return {};
    const auto* end = static_cast<const uchar*>(std::memchr(p, 0, f.size));
    const int n = end ? int(end - p) : f.size;
    return QString::fromUtf8(reinterpret_cast<const char*>(p), n).trimmed();
}

// What the messages give, each field empty where the file has none.
struct Session {
    // timestamp and start are FIT times; elapsed and timer are seconds and meters metres after the
    // scaling in data(); the rest are as stored.
    std::optional<quint32> timestamp, start;
    std::optional<double> sport, elapsed, timer, meters, avgHeart, maxHeart, ascent, descent,
        temperature;
};
struct Lap {
    std::optional<quint32> timestamp, start;
    std::optional<double> elapsed, timer, meters, avgHeart, maxHeart, ascent, descent;
};

using Opt = std::optional<double>;

// A raw value as a FIT time, empty when absent or outside the unsigned 32-bit range; fractions are
// cut off.
std::optional<quint32> time(const Opt& v) {
    if (!v || *v < 0 || *v > 4294967295.0) return std::nullopt;
    return quint32(*v);
}
// Divides by the scale, then subtracts the offset: an altitude stored as 2600 with scale 5 and
// offset 500 gives 2600 / 5 - 500 = 20. An empty value stays empty.
Opt scaled(const Opt& v, double scale, double offset = 0) {
    if (!v) return v;
    return *v / scale - offset;
}

// A whole number within [low, high], or nothing.
std::optional<int> whole(const Opt& v, int low, int high) {
    // The negated test also rejects NaN; the int conversion truncates toward zero.
    if (!v || !(*v >= low && *v <= high)) return std::nullopt;
    return int(*v);
}

// Adds the FIT epoch to make Unix seconds, read as UTC.
QDateTime utc(quint32 fitTime) {
    return QDateTime::fromSecsSinceEpoch(kFitEpoch + fitTime, Qt::UTC);
}

class Parser {
  public:
    // Keeps a pointer into bytes and a reference to limits, so both must outlive the Parser;
    // readFit holds them for the Parser's whole life.
    Parser(const QByteArray& bytes, const std::atomic_bool* cancel, const ReadLimits& limits)
        : data_(reinterpret_cast<const uchar*>(bytes.constData())),
          size_(bytes.size()),
          cancel_(cancel),
          limits_(limits) {}

    // Reads every FIT file of a chain; empty on success, else why not.
    QString parse() {
        // parseOne moves at past each file's checksum; another file is read only if 12 more bytes
        // follow with a header size of 12 or 14 and the ".FIT" tag, so other trailing bytes are
        // ignored.
        qsizetype at = 0;
        do {
            if (QString error = parseOne(at); !error.isEmpty()) return error;
        } while (at + 12 <= size_ && (data_[at] == 12 || data_[at] == 14) &&
                 std::memcmp(data_ + at + 8, ".FIT", 4) == 0);
        return {};
    }

    void build(WatchFile& file, const QTimeZone& zone);

  private:
    QString parseOne(qsizetype& at);
    bool message(qsizetype& pos, qsizetype end);
    void data(const Definition& d, const uchar* p, std::optional<quint32> compressedTime);

    const uchar* data_;
    qsizetype size_;
    const std::atomic_bool* cancel_;
    const ReadLimits& limits_;
    // Why reading stopped before the end: a limit passed, or a cancel.
    QString stop_;
    // Indexed by local message type: normal headers address all 16 entries, compressed-timestamp
    // headers only the first four.
    std::array<Definition, 16> defs_;
    // The latest full time seen, to which compressed timestamps add their five bits.
    quint32 lastTime_ = 0;
    // Set by a timer stop event and cleared by the next record, which gets afterPause.
    bool paused_ = false;

    std::vector<Session> sessions_;
    std::vector<Lap> laps_;
    // The records as track points (time still to be set), and their times.
    std::vector<TrackPoint> records_;
    std::vector<quint32> recordTimes_;
    // The activity message's own time and its local time; build derives the UTC offset from their
    // difference.
    std::optional<quint32> activityTime_, localTime_;
    std::optional<int> fileType_, maker_, product_;
    // productName_ comes from the file_id message, creatorName_ from the device_info message of
    // device index 0.
    QString productName_, creatorName_;
};

QString Parser::parseOne(qsizetype& at) {
    const uchar* h = data_ + at;
    const qsizetype available = size_ - at;
    const int headerSize = h[0];
    // The header size byte must be at least the 12-byte minimum and fit in what is left.
    if (headerSize < 12 || headerSize > available) return cutShortText(size_);
    // A 14-byte header has its own checksum over its first 12 bytes; zero there means none was
    // written.
    if (headerSize >= 14 && le16(h + 12) != 0 && le16(h + 12) != crc16(h, 12))
        return QStringLiteral("damaged: checksum does not match");
    const qint64 dataSize = le32(h + 4);
    // Header, data and the two-byte file checksum: a 14-byte header with 1000 data bytes spans
    // 1016 bytes.
    const qint64 total = headerSize + dataSize + 2;
    if (total > available) return cutShortText(size_);
    if (crc16(h, headerSize + dataSize) != le16(h + headerSize + dataSize))
        return QStringLiteral("damaged: checksum does not match");

    // Local types do not carry over into a chained file, so every definition is cleared.
    for (auto& d : defs_) d = Definition{};
    // Records take most of an activity file, some 20 to 40 bytes each.
    if (records_.empty()) {
        // One slot per 24 data bytes, capped at 131072, on the first file only: 240000 data bytes
        // reserve 10000 points.
        const auto guess = size_t(std::min<qint64>(dataSize / 24, 1 << 17));
        records_.reserve(guess);
        recordTimes_.reserve(guess);
    }
    qsizetype pos = at + headerSize;
    const qsizetype end = at + headerSize + dataSize;
    // count numbers messages from 1 so the cancel flag is read only on every 4096th message.
    for (quint32 count = 1; pos < end; ++count) {
        const qsizetype start = pos;
        if (!message(pos, end))
            return QStringLiteral("damaged: unreadable record at byte %1")
                .arg(byteCountText(start));
        // data() sets stop_ when a limit is passed; returning it here ends the read at the first
        // excess, and readFit reports it as the error.
        if (!stop_.isEmpty()) return stop_;
        // Messages can be a byte each: a large file is millions of them.
        if ((count & 0xFFF) == 0 && cancel_ && cancel_->load(std::memory_order_relaxed))
            return cancelledText();
    }
    // Past this file's checksum, where parse looks for a chained file.
    at += total;
    return {};
}

bool Parser::message(qsizetype& pos, qsizetype end) {
    const quint8 header = data_[pos++];
    // Bit 7 set: bits 5 and 6 give local types 0 to 3, bits 0 to 4 the low five bits of the time.
    if (header & 0x80) {  // compressed timestamp: local type and 5 bits of time
        const Definition& d = defs_[(header >> 5) & 0x03];
        if (!d.defined || end - pos < d.bytes) return false;
        const quint32 offset = header & 0x1F;
        // The time only moves forward: with lastTime_ 1000 (low bits 8) and offset 3, 3 < 8 so t =
        // 992 + 3 + 32 = 1027; offset 12 would give 1004.
        quint32 t = (lastTime_ & ~quint32(0x1F)) + offset;
        if (offset < (lastTime_ & 0x1F)) t += 0x20;
        lastTime_ = t;
        data(d, data_ + pos, t);
        pos += d.bytes;
        return true;
    }
    // Normal header: the low four bits are the local type, and bit 6 marks a definition.
    Definition& d = defs_[header & 0x0F];
    if (header & 0x40) {  // definition
        // Five fixed bytes: one unread, the architecture, the two-byte global number and the field
        // count.
        if (end - pos < 5) return false;
        const uchar* p = data_ + pos;
        Definition def;
        def.defined = true;
        // Architecture 1 is big-endian; the global number and every field of this type follow that
        // order.
        def.bigEndian = p[1] == 1;
        def.global = def.bigEndian ? quint16((p[2] << 8) | p[3]) : le16(p + 2);
        const int count = p[4];
        pos += 5;
        if (end - pos < count * 3) return false;
        def.fields.reserve(count);
        for (int i = 0; i < count; ++i, pos += 3) {
            const FieldDef f{data_[pos], data_[pos + 1], data_[pos + 2]};
            // bytes sums all field sizes so each data message of this type is stepped over whole,
            // unread fields included.
            def.bytes += f.size;
            def.fields.push_back(f);
        }
        // Bit 5 adds developer fields, three bytes each, whose second byte is the size.
        if (header & 0x20) {  // developer fields: only their sizes matter
            if (end - pos < 1) return false;
            const int devCount = data_[pos++];
            if (end - pos < devCount * 3) return false;
            for (int i = 0; i < devCount; ++i, pos += 3) def.bytes += data_[pos + 1];
        }
        // Replaces any earlier layout of this local type for the data messages that follow.
        d = std::move(def);
        return true;
    }
    // Data with no definition, or fewer bytes left than the layout needs, is reported by parseOne
    // as damage.
    if (!d.defined || end - pos < d.bytes) return false;
    data(d, data_ + pos, std::nullopt);
    pos += d.bytes;
    return true;
}

void Parser::data(const Definition& d, const uchar* p, std::optional<quint32> compressedTime) {
    // A compressed time, if any, unless the message has its own timestamp field.
    std::optional<quint32> timestamp = compressedTime;
    const bool big = d.bigEndian;
    // Calls `use(number, field, bytes)` for each field; keeps the timestamp.
    auto fields = [&](auto&& use) {
        const uchar* q = p;
        for (const FieldDef& f : d.fields) {
            // In every message type the timestamp field also moves lastTime_, so later compressed
            // headers count from it.
            if (f.number == kTimestampField) {
                if (auto t = time(rawValue(q, f, big))) {
                    timestamp = t;
                    lastTime_ = *t;
                }
            } else {
                use(f.number, f, q);
            }
            // Advances by the declared size, so array and ignored fields are skipped correctly.
            q += f.size;
        }
    };

    switch (d.global) {
        case kRecord: {
            // 2^31 semicircles make 180 degrees: 1073741824 gives 90.
            constexpr double kDegreesPerSemicircle = 180.0 / 2147483648.0;
            TrackPoint point;
            std::optional<double> enhancedAltitude;
            std::optional<double> strides, fractionalStrides;
            fields([&](quint8 n, const FieldDef& f, const uchar* q) {
                switch (n) {
                    case 0:
                        if (auto v = rawValue(q, f, big))
                            point.latitude = *v * kDegreesPerSemicircle;
                        break;
                    case 1:
                        if (auto v = rawValue(q, f, big))
                            point.longitude = *v * kDegreesPerSemicircle;
                        break;
                    case 2:
                        point.altitude = scaled(rawValue(q, f, big), 5, 500);
                        break;
                    case 3:
                        point.heartRate = whole(rawValue(q, f, big), 1, 255);
                        break;
                    case 4:
                        strides = rawValue(q, f, big);
                        break;
                    case 5:
                        // Distance is stored in hundredths of a metre.
                        point.meters = scaled(rawValue(q, f, big), 100);
                        break;
                    case 53:
                        // The fractional part is stored in 128ths.
                        fractionalStrides = scaled(rawValue(q, f, big), 128);
                        break;
                    case 78:
                        enhancedAltitude = scaled(rawValue(q, f, big), 5, 500);
                        break;
                }
            });
            // A record without a time is dropped, since build places points by time.
            if (!timestamp) return;
            // Enhanced altitude wins whatever the field order; cadence is then doubled, so 85
            // strides with fraction 64 (0.5) becomes 171.
            if (enhancedAltitude) point.altitude = enhancedAltitude;
            // Running cadence is kept per foot, in strides a minute.
            if (strides) point.cadence = 2 * (*strides + fractionalStrides.value_or(0));
            // Both coordinates are kept only together and in range, so a point never has half a
            // position.
            if (!point.latitude || !point.longitude || !within(*point.latitude, -90, 90) ||
                !within(*point.longitude, -180, 180)) {
                point.latitude.reset();
                point.longitude.reset();
            }
            point.afterPause = paused_;
            paused_ = false;
            // At most limits_.trackPoints points are kept; the next one sets stop_ and the whole
            // read fails.
            if (records_.size() >= size_t(limits_.trackPoints)) {
                stop_ = QStringLiteral("too many track points (over %1)")
                            .arg(byteCountText(limits_.trackPoints));
                return;
            }
            records_.push_back(point);
            recordTimes_.push_back(*timestamp);
            return;
        }
        case kLap: {
            Lap lap;
            fields([&](quint8 n, const FieldDef& f, const uchar* q) {
                // Lap fields: 2 start, 7 and 8 elapsed and timer time, 9 distance, 15 and 16 heart
                // rates, 21 and 22 ascent and descent.
                if (n == 2) lap.start = time(rawValue(q, f, big));
                if (n == 7) lap.elapsed = scaled(rawValue(q, f, big), 1000);
                if (n == 8) lap.timer = scaled(rawValue(q, f, big), 1000);
                if (n == 9) lap.meters = scaled(rawValue(q, f, big), 100);
                if (n == 15) lap.avgHeart = rawValue(q, f, big);
                if (n == 16) lap.maxHeart = rawValue(q, f, big);
                if (n == 21) lap.ascent = rawValue(q, f, big);
                if (n == 22) lap.descent = rawValue(q, f, big);
            });
            // The message time, which lapStart counts back from by elapsed when the lap has no
            // start.
            lap.timestamp = timestamp;
            // Same limit pattern as records: the lap over limits_.laps fails the read.
            if (laps_.size() >= size_t(limits_.laps)) {
                stop_ = QStringLiteral("too many laps (over %1)").arg(byteCountText(limits_.laps));
                return;
            }
            laps_.push_back(lap);
            return;
        }
        case kSession: {
            Session session;
            fields([&](quint8 n, const FieldDef& f, const uchar* q) {
                // Session fields follow the lap ones, with 5 the sport and 57 the temperature.
                if (n == 2) session.start = time(rawValue(q, f, big));
                if (n == 5) session.sport = rawValue(q, f, big);
                if (n == 7) session.elapsed = scaled(rawValue(q, f, big), 1000);
                if (n == 8) session.timer = scaled(rawValue(q, f, big), 1000);
                if (n == 9) session.meters = scaled(rawValue(q, f, big), 100);
                if (n == 16) session.avgHeart = rawValue(q, f, big);
                if (n == 17) session.maxHeart = rawValue(q, f, big);
                if (n == 22) session.ascent = rawValue(q, f, big);
                if (n == 23) session.descent = rawValue(q, f, big);
                if (n == 57) session.temperature = rawValue(q, f, big);
            });
            session.timestamp = timestamp;
            if (sessions_.size() >= size_t(limits_.activities)) {
                stop_ = QStringLiteral("too many activities (over %1)")
                            .arg(byteCountText(limits_.activities));
                return;
            }
            sessions_.push_back(session);
            return;
        }
        case kEvent: {
            std::optional<double> event, eventType;
            fields([&](quint8 n, const FieldDef& f, const uchar* q) {
                if (n == 0) event = rawValue(q, f, big);
                if (n == 1) eventType = rawValue(q, f, big);
            });
            // The timer's events: 0 start; 1 stop, 4 stop all, 8 and 9 stop
            // and disable. The first record after a stop follows a pause.
            if (event && *event == 0 && eventType) {
                // A start event does not clear the flag; only the next record does, so several
                // stops mark one point.
                const int type = whole(eventType, 0, 255).value_or(-1);
                if (type == 1 || type == 4 || type == 8 || type == 9) paused_ = true;
            }
            return;
        }
        case kActivity:
            fields([&](quint8 n, const FieldDef& f, const uchar* q) {
                // Field 5 is the local time matching the message's own UTC timestamp.
                if (n == 5) localTime_ = time(rawValue(q, f, big));
            });
            activityTime_ = timestamp;
            return;
        case kFileId:
            fields([&](quint8 n, const FieldDef& f, const uchar* q) {
                if (n == 0) {
                    fileType_ = whole(rawValue(q, f, big), 0, 255);
                }
                if (n == 1) {
                    maker_ = whole(rawValue(q, f, big), 0, 65535);
                }
                if (n == 2) {
                    product_ = whole(rawValue(q, f, big), 0, 65535);
                }
                if (n == 8) {
                    if (QString name = stringValue(q, f); !name.isEmpty()) productName_ = name;
                }
            });
            return;
        case kDeviceInfo: {
            std::optional<double> index;
            QString name;
            fields([&](quint8 n, const FieldDef& f, const uchar* q) {
                if (n == 0) index = rawValue(q, f, big);
                if (n == 27) name = stringValue(q, f);
            });
            // Only device index 0 names the creator; other devices in the file are ignored.
            if (index && *index == 0 && !name.isEmpty()) creatorName_ = name;
            return;
        }
        default:
            // Other messages still carry the time for compressed timestamps.
            fields([](quint8, const FieldDef&, const uchar*) {});
            return;
    }
}

void Parser::build(WatchFile& file, const QTimeZone& zone) {
    // A file with no file_id type passes; any type other than 4 is refused.
    if (fileType_ && *fileType_ != 4) {
        file.error = QStringLiteral("not an activity file");
        return;
    }
    // A file without sessions still has laps or a track: one activity from them.
    if (sessions_.empty() && (!records_.empty() || !laps_.empty())) {
        // The made-up session runs from the first to the last record time, with an earlier first
        // lap start taking precedence.
        Session s;
        if (!recordTimes_.empty()) {
            s.start = recordTimes_.front();
            s.timestamp = recordTimes_.back();
        }
        if (!laps_.empty() && laps_.front().start && (!s.start || *laps_.front().start < *s.start))
            s.start = laps_.front().start;
        sessions_.push_back(s);
    }

    QString device;
    // Maker, then product: the file_id product name, else the creator name, else the product
    // number as text, joined with a space.
    if (maker_) device = fitMakerName(*maker_);
    const QString product = !productName_.isEmpty()   ? productName_
                            : !creatorName_.isEmpty() ? creatorName_
                            : product_                ? QString::number(*product_)
                                                      : QString();
    if (!product.isEmpty()) device = device.isEmpty() ? product : device + u' ' + product;

    std::optional<int> offset;
    // Local minus UTC is the offset the file was written under.
    if (localTime_ && activityTime_) {
        const qint64 diff = qint64(*localTime_) - qint64(*activityTime_);
        // Zones are whole quarter hours off UTC; a writer that rounded one
        // of the two times differently is off by a second.
        const qint64 quarters = std::llround(double(diff) / 900.0);
        if (std::abs(diff) <= 18 * 3600) offset = int(quarters * 900);
    }

    // Laps and records belong to the session they fall in: from its start to
    // the next session's start.
    auto startOf = [](const Session& s) -> std::optional<quint32> {
        // The start field first; else timestamp minus elapsed when that stays at or above zero;
        // else the timestamp alone.
        if (s.start) return s.start;
        if (s.timestamp && s.elapsed && *s.elapsed >= 0 && *s.elapsed <= *s.timestamp)
            return quint32(*s.timestamp - *s.elapsed);
        return s.timestamp;
    };
    auto lapStart = [](const Lap& l) -> std::optional<quint32> {
        if (l.start) return l.start;
        if (l.timestamp && l.elapsed && *l.elapsed >= 0 && *l.elapsed <= *l.timestamp)
            return quint32(*l.timestamp - *l.elapsed);
        return l.timestamp;
    };
    const size_t count = sessions_.size();
    // The session of a time: the one with the latest start not after it
    // (the first session takes what comes before every start).
    std::vector<std::pair<quint32, size_t>> starts;
    // A session with no time gets no entry, so sessionOf picks it only as the index-0 fallback.
    for (size_t i = 0; i < count; ++i)
        if (auto t = startOf(sessions_[i])) starts.emplace_back(*t, i);
    // Stable, so equal starts keep file order and upper_bound lands on the last of them.
    std::stable_sort(starts.begin(), starts.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    auto sessionOf = [&](std::optional<quint32> t) -> size_t {
        if (!t || starts.empty()) return 0;
        // With starts 100 for session 0 and 500 for session 1, times 50 and 499 go to 0 and 700 to
        // 1.
        auto it = std::upper_bound(starts.begin(), starts.end(), *t,
                                   [](quint32 v, const auto& e) { return v < e.first; });
        return it == starts.begin() ? 0 : std::prev(it)->second;
    };
    std::vector<std::vector<const Lap*>> laps(count);
    for (const Lap& l : laps_) laps[sessionOf(lapStart(l))].push_back(&l);
    // Most files hold one session: its track is the records as they are.
    std::vector<std::vector<size_t>> records(count);
    // With one session every record is its own, so grouping is skipped and the vector is moved
    // whole below.
    if (count > 1)
        for (size_t r = 0; r < records_.size(); ++r)
            records[sessionOf(recordTimes_[r])].push_back(r);

    for (size_t i = 0; i < count; ++i) {
        const Session& s = sessions_[i];
        WatchActivity a;
        // Sport 0 is generic: no name, yet counted as running like sport 1.
        const int sport = whole(s.sport, 0, 255).value_or(0);
        // A generic session is one the file leaves unnamed.
        a.sport = sport == 0 ? QString() : fitSportName(sport);
        a.running = sport == 0 || sport == 1;
        a.device = device;

        const auto start = startOf(s);
        // A start below kMinAbsoluteTime counts from power-on, so startUtc is left unset.
        if (start && *start >= kMinAbsoluteTime) a.startUtc = utc(*start);
        if (offset) {
            // The file's offset is the one at the end of the activity: a run
            // across a change of the clocks started under the other one.
            a.utcOffsetSeconds = offsetAtStart(a.startUtc, utc(*activityTime_), *offset, zone);
            a.offsetFromFile = true;
        } else {
            // Without a usable offset from the file, the given zone decides it.
            applyZone(a, zone);
        }

        double lapMeters = 0, lapTimer = 0, lapElapsed = 0;
        for (const Lap* l : laps[i]) {
            WatchLap out;
            // Negatives become zero and elapsed is at least the timer time.
            out.meters = std::max(0.0, l->meters.value_or(0));
            out.timerSeconds = std::max(0.0, l->timer.value_or(0));
            out.elapsedSeconds = std::max(out.timerSeconds, l->elapsed.value_or(0));
            if (const auto lapStarts = lapStart(*l); lapStarts && start)
                out.startSeconds = std::max(0.0, double(qint64(*lapStarts) - qint64(*start)));
            out.averageHeartRate = whole(l->avgHeart, 1, 255);
            out.maxHeartRate = whole(l->maxHeart, 1, 255);
            out.ascentMeters = l->ascent;
            out.descentMeters = l->descent;
            lapMeters += out.meters;
            lapTimer += out.timerSeconds;
            lapElapsed += out.elapsedSeconds;
            a.laps.push_back(out);
        }
        if (count == 1) {
            // records_ is emptied here, so build must not run twice; without a start every point
            // gets 0 seconds.
            a.track = std::move(records_);
            for (size_t r = 0; r < a.track.size(); ++r)
                a.track[r].seconds = start ? double(qint64(recordTimes_[r]) - qint64(*start)) : 0;
        } else {
            a.track.reserve(records[i].size());
            for (size_t r : records[i]) {
                a.track.push_back(records_[r]);
                a.track.back().seconds =
                    start ? double(qint64(recordTimes_[r]) - qint64(*start)) : 0;
            }
        }
        double trackMeters = 0;
        // The track distance is the largest cumulative meters of any point.
        for (const TrackPoint& p : a.track)
            if (p.meters) trackMeters = std::max(trackMeters, *p.meters);

        // Distance falls back from the session to the lap sum when positive, then to the track.
        a.meters = std::max(0.0, s.meters.value_or(lapMeters > 0 ? lapMeters : trackMeters));
        a.timerSeconds = std::max(0.0, s.timer.value_or(lapTimer));
        double elapsed = lapElapsed;
        // Elapsed falls back to the lap sum or the last point's seconds, whichever is larger.
        if (!a.track.empty()) elapsed = std::max(elapsed, a.track.back().seconds);
        a.elapsedSeconds = std::max(0.0, s.elapsed.value_or(elapsed));
        a.averageHeartRate = whole(s.avgHeart, 1, 255);
        a.maxHeartRate = whole(s.maxHeart, 1, 255);
        if (s.ascent) a.ascentMeters = *s.ascent;
        if (s.descent) a.descentMeters = *s.descent;
        if (s.temperature) a.averageTemperatureC = *s.temperature;
        summariseTrack(a);
        file.activities.push_back(std::move(a));
    }
    // Reached when the file had no sessions, laps or records.
    if (file.activities.empty()) file.error = QStringLiteral("no activity in the file");
}

}  // namespace

// A quick test of the header size byte and the ".FIT" tag at byte 8; checksums are left to
// parseOne.
bool looksLikeFit(const QByteArray& bytes) {
    return bytes.size() >= 12 && (quint8(bytes[0]) == 12 || quint8(bytes[0]) == 14) &&
           bytes.mid(8, 4) == ".FIT";
}

// A parse error skips build, leaving file.activities untouched; build may set its own error.
void readFit(const QByteArray& bytes, WatchFile& file, const QTimeZone& zone,
             const std::atomic_bool* cancel, const ReadLimits& limits) {
    Parser parser(bytes, cancel, limits);
    file.error = parser.parse();
    if (!file.error.isEmpty()) return;
    parser.build(file, zone);
}

}  // namespace kestrun::watch::detail
