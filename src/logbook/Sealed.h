// The encrypted container of the defaults file, a format other tools can read:
//
//   "KZPX" 0x01 | salt (16 bytes) | nonce (24 bytes) | crypto_secretbox_easy(image)
//
// The key is crypto_pwhash (Argon2id 1.3, OPSLIMIT_MIN, MEMLIMIT_MIN) of the
// password with the salt, 32 bytes. The password is a build setting, so
// stretching it buys nothing and the minimum keeps start-up fast.
#pragma once

#include <QByteArray>

#include <optional>

namespace kestrun::sealed {

inline constexpr char kMagic[] = {'K', 'Z', 'P', 'X', '\x01'};
inline constexpr int kMagicSize = 5;
inline constexpr int kSaltSize = 16;
inline constexpr int kNonceSize = 24;
inline constexpr int kMacSize = 16;
inline constexpr int kHeaderSize = kMagicSize + kSaltSize + kNonceSize;

enum class Problem {
    None,
    // Too short, or not this format: the bytes were changed or cut.
    Damaged,
    // The format is right but the contents do not open with this password. A
    // changed byte inside the sealed part looks the same, which no format
    // without a second check can tell apart.
    WrongPassword,
};

// Seals with a fresh random salt and nonce. Throws std::runtime_error when
// the crypto library cannot start or derive the key (out of memory).
QByteArray seal(const QByteArray& plain, const QByteArray& password);

// The plain bytes, or nothing with the reason in *problem.
std::optional<QByteArray> unseal(const QByteArray& sealedBytes, const QByteArray& password,
                                 Problem* problem);

}  // namespace kestrun::sealed
