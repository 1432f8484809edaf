/*
 * Encrypts and decrypts a byte image under a password-derived key, in the layout of magic bytes,
 * random salt, random nonce, then the secretbox output. seal sizes the whole output once and fills
 * the header and ciphertext in place. unseal checks the length and magic, rebuilds the key from
 * the stored salt and opens the rest. Both start the crypto library first, and each Key is wiped
 * when it leaves scope.
 */
#include "logbook/Sealed.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

namespace kestrun::sealed {

namespace {

// The byte offsets below rely on the header constants; these asserts stop the build if they ever
// differ from the library's sizes.
static_assert(kSaltSize == crypto_pwhash_SALTBYTES);
static_assert(kNonceSize == crypto_secretbox_NONCEBYTES);
static_assert(kMacSize == crypto_secretbox_MACBYTES);

void startSodium() {
    // Safe to call again; negative only when no random source is available.
    if (sodium_init() < 0) throw std::runtime_error("the crypto library could not start");
}

// Wiped when it goes out of scope.
struct Key {
    unsigned char bytes[crypto_secretbox_KEYBYTES];
    ~Key() { sodium_memzero(bytes, sizeof bytes); }
};

// The same password and salt always give the same key, which is what lets unseal rebuild it from
// the salt stored in the header.
bool deriveKey(Key& key, const QByteArray& password, const unsigned char* salt) {
    return crypto_pwhash(key.bytes, sizeof key.bytes, password.constData(),
                         static_cast<unsigned long long>(password.size()), salt,
                         crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN,
                         crypto_pwhash_ALG_ARGON2ID13) == 0;
}

const unsigned char* bytesOf(const QByteArray& a, qsizetype offset = 0) {
    return reinterpret_cast<const unsigned char*>(a.constData()) + offset;
}

}  // namespace

QByteArray seal(const QByteArray& plain, const QByteArray& password) {
    startSodium();
    // Header (5 + 16 + 24 = 45 bytes) plus MAC plus the plain bytes, so 100 plain bytes give 161
    // bytes out.
    QByteArray out(kHeaderSize + kMacSize + plain.size(), Qt::Uninitialized);
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    std::copy(kMagic, kMagic + kMagicSize, reinterpret_cast<char*>(p));
    unsigned char* salt = p + kMagicSize;
    unsigned char* nonce = salt + kSaltSize;
    // A fresh salt and nonce on each call make two seals of the same image differ.
    randombytes_buf(salt, kSaltSize);
    randombytes_buf(nonce, kNonceSize);
    Key key;
    if (!deriveKey(key, password, salt)) throw std::runtime_error("out of memory");
    // Writes the MAC and ciphertext straight after the header, filling the rest of out exactly.
    crypto_secretbox_easy(p + kHeaderSize, bytesOf(plain),
                          static_cast<unsigned long long>(plain.size()), nonce, key.bytes);
    return out;
}

std::optional<QByteArray> unseal(const QByteArray& in, const QByteArray& password,
                                 Problem* problem) {
    startSodium();
    *problem = Problem::Damaged;
    // Anything shorter than 61 bytes cannot hold a header and a MAC, so it is reported as Damaged
    // without deriving a key.
    if (in.size() < kHeaderSize + kMacSize || !in.startsWith(QByteArray(kMagic, kMagicSize))) {
        return std::nullopt;
    }
    const unsigned char* salt = bytesOf(in, kMagicSize);
    const unsigned char* nonce = salt + kSaltSize;
    Key key;
    if (!deriveKey(key, password, salt)) throw std::runtime_error("out of memory");
    // sealedSize counts the MAC, so plain is 16 bytes shorter; 161 bytes in give 116 sealed and
    // 100 plain.
    const qsizetype sealedSize = in.size() - kHeaderSize;
    QByteArray plain(sealedSize - kMacSize, Qt::Uninitialized);
    // A non-zero result means the MAC did not match: a wrong password or a changed byte.
    if (crypto_secretbox_open_easy(
            reinterpret_cast<unsigned char*>(plain.data()), bytesOf(in, kHeaderSize),
            static_cast<unsigned long long>(sealedSize), nonce, key.bytes) != 0) {
        *problem = Problem::WrongPassword;
        return std::nullopt;
    }
    *problem = Problem::None;
    return plain;
}

}  // namespace kestrun::sealed
