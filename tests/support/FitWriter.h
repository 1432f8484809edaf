// A small writer of FIT files for tests and benchmarks: the protocol's
// features the maker's encoder never writes (big-endian messages,
// compressed timestamps, 12-byte headers), with values given as stored.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace kestrun::test {

class FitWriter {
  public:
    // Base types by their protocol numbers.
    enum Base : std::uint8_t {
        Enum = 0x00,
        Sint8 = 0x01,
        Uint8 = 0x02,
        Sint16 = 0x83,
        Uint16 = 0x84,
        Sint32 = 0x85,
        Uint32 = 0x86,
        String = 0x07,
        Uint32z = 0x8C,
    };
    struct Field {
        std::uint8_t number;
        std::uint8_t size;
        std::uint8_t base;
    };

    // Seconds since 1989-12-31 00:00:00 UTC of a Unix time.
    static std::uint32_t fitTime(std::int64_t unixSeconds) {
        return std::uint32_t(unixSeconds - 631065600);
    }

    // Defines a local message type; `developerSizes` are developer fields.
    void define(int local, std::uint16_t global, std::vector<Field> fields, bool bigEndian = false,
                std::vector<std::uint8_t> developerSizes = {}) {
        defs_[local] = {fields, bigEndian, developerSizes};
        body_.push_back(char(0x40 | (developerSizes.empty() ? 0 : 0x20) | local));
        body_.push_back(char(0));
        body_.push_back(char(bigEndian ? 1 : 0));
        putInt(global, 2, bigEndian);
        body_.push_back(char(fields.size()));
        for (const Field& f : fields) {
            body_.push_back(char(f.number));
            body_.push_back(char(f.size));
            body_.push_back(char(f.base));
        }
        if (!developerSizes.empty()) {
            body_.push_back(char(developerSizes.size()));
            for (size_t i = 0; i < developerSizes.size(); ++i) {
                body_.push_back(char(i));
                body_.push_back(char(developerSizes[i]));
                body_.push_back(char(0));
            }
        }
    }

    // A data message; one value per field, in order, as stored (strings: 0).
    void data(int local, std::initializer_list<std::uint64_t> values) {
        body_.push_back(char(local & 0x0F));
        put(local, values);
    }

    // A data message under a compressed-timestamp header.
    void compressed(int local, std::uint32_t timeOffset5,
                    std::initializer_list<std::uint64_t> values) {
        body_.push_back(char(0x80 | ((local & 0x03) << 5) | (timeOffset5 & 0x1F)));
        put(local, values);
    }

    void raw(const QByteArray& bytes) { body_.append(bytes); }

    // The whole file: header (12 or 14 bytes), messages, checksum.
    QByteArray finish(int headerSize = 14) const {
        QByteArray file;
        file.push_back(char(headerSize));
        file.push_back(0x20);
        file.push_back(char(0x08));  // profile version 21.xx
        file.push_back(char(0x08));
        const std::uint32_t size = std::uint32_t(body_.size());
        for (int i = 0; i < 4; ++i) file.push_back(char(size >> (8 * i)));
        file.append(".FIT");
        if (headerSize == 14) {
            const std::uint16_t crc = crc16(file);
            file.push_back(char(crc & 0xFF));
            file.push_back(char(crc >> 8));
        }
        file.append(body_);
        const std::uint16_t crc = crc16(file);
        file.push_back(char(crc & 0xFF));
        file.push_back(char(crc >> 8));
        return file;
    }

    static std::uint16_t crc16(const QByteArray& bytes) {
        std::uint16_t crc = 0;
        for (char c : bytes) {
            crc ^= std::uint8_t(c);
            for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
        }
        return crc;
    }

    // Puts the right checksums on a file whose bytes were changed.
    static void fixChecksums(QByteArray& file) {
        if (file.size() < 14) return;
        const int header = std::uint8_t(file[0]);
        if (header == 14) {
            const std::uint16_t crc = crc16(file.left(12));
            file[12] = char(crc & 0xFF);
            file[13] = char(crc >> 8);
        }
        const std::uint16_t crc = crc16(file.left(file.size() - 2));
        file[file.size() - 2] = char(crc & 0xFF);
        file[file.size() - 1] = char(crc >> 8);
    }

  private:
    struct Def {
        std::vector<Field> fields;
        bool bigEndian = false;
        std::vector<std::uint8_t> developerSizes;
    };

    void putInt(std::uint64_t v, int size, bool bigEndian) {
        for (int i = 0; i < size; ++i) {
            const int shift = bigEndian ? (size - 1 - i) * 8 : i * 8;
            body_.push_back(char((v >> shift) & 0xFF));
        }
    }

    void put(int local, std::initializer_list<std::uint64_t> values) {
        const Def& d = defs_[local];
        auto v = values.begin();
        for (const Field& f : d.fields) {
            const std::uint64_t value = v != values.end() ? *v++ : 0;
            if (f.base == String || f.size > 8)
                body_.append(QByteArray(f.size, '\0'));
            else
                putInt(value, f.size, d.bigEndian);
        }
        for (std::uint8_t size : d.developerSizes) body_.append(QByteArray(size, '\x5a'));
    }

    Def defs_[16];
    QByteArray body_;
};

}  // namespace kestrun::test
