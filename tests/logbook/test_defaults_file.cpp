// The sealed defaults file: its exact format, read and written by code that
// shares nothing with ours but libsodium and SQLite themselves.
#include "logbook/Database.h"
#include "logbook/Runners.h"
#include "logbook/Sealed.h"
#include "support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <sodium.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using namespace kestrun;
using kestrun::test::ProgramFolder;

namespace {

// Empty when the file cannot be opened.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // Truncates, so each case replaces the whole file instead of writing over its start.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Another tool's writer, straight from the format's description: a SQLite
// image holding one Preferences row, sealed with raw libsodium calls.
QByteArray independentlySealed(const char* password, const char* logFile, int runner) {
    // Builds the payload in an in-memory SQLite database and takes its serialized image. The
    // output is a 5-byte header, a 16-byte salt, a 24-byte nonce, then the secretbox output, which
    // is the image plus a 16-byte tag. The 32-byte key comes from Argon2id with the limits shown,
    // the same ones the reader below uses.
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    const std::string sql =
        std::string(
            "CREATE TABLE Preferences (defaultfile TEXT, DefaultRunner INTEGER);"
            "INSERT INTO Preferences VALUES ('") +
        logFile + "', " + std::to_string(runner) + ")";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_int64 size = 0;
    // With no flags, sqlite3_serialize returns its own copy, which sqlite3_free releases below.
    unsigned char* image = sqlite3_serialize(db, "main", &size, 0);
    sqlite3_close(db);

    EXPECT_GE(sodium_init(), 0);
    unsigned char salt[16], nonce[24], key[32];
    randombytes_buf(salt, sizeof salt);
    randombytes_buf(nonce, sizeof nonce);
    EXPECT_EQ(crypto_pwhash(key, sizeof key, password, strlen(password), salt, 1, 8192,
                            crypto_pwhash_ALG_ARGON2ID13),
              0);
    std::vector<unsigned char> box(size + 16);
    crypto_secretbox_easy(box.data(), image, size, nonce, key);
    sqlite3_free(image);
    QByteArray out("KZPX\x01", 5);
    out.append(reinterpret_cast<const char*>(salt), 16);
    out.append(reinterpret_cast<const char*>(nonce), 24);
    out.append(reinterpret_cast<const char*>(box.data()), static_cast<qsizetype>(box.size()));
    return out;
}

// Another tool's reader: opens our file with raw calls and reads the row.
QString independentlyRead(const QByteArray& file, const char* password) {
    // 61 bytes is the header, salt, nonce and tag around an empty image, so anything shorter
    // cannot hold a sealed file.
    if (file.size() < 61 || !file.startsWith(QByteArray("KZPX\x01", 5))) return "bad header";
    const auto* p = reinterpret_cast<const unsigned char*>(file.constData());
    unsigned char key[32];
    // The salt starts right after the 5-byte header, at offset 5.
    if (crypto_pwhash(key, sizeof key, password, strlen(password), p + 5, 1, 8192,
                      crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return "no key";
    }
    // Everything from offset 45 on is the box; the nonce sits at 21, after the header and salt.
    const qsizetype boxSize = file.size() - 45;
    // The plaintext buffer comes from sqlite3_malloc64 so that SQLITE_DESERIALIZE_FREEONCLOSE can
    // hand its ownership to the database.
    auto* image = static_cast<unsigned char*>(sqlite3_malloc64(boxSize - 16));
    // A wrong key or altered bytes fail the tag check here.
    if (crypto_secretbox_open_easy(image, p + 45, boxSize, p + 21, key) != 0) {
        sqlite3_free(image);
        return "no open";
    }
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_deserialize(db, "main", image, boxSize - 16, boxSize - 16,
                        SQLITE_DESERIALIZE_FREEONCLOSE);
    sqlite3_stmt* st = nullptr;
    QString row = "no row";
    // Joins both fields with a slash so one string can be compared.
    if (sqlite3_prepare_v2(db, "SELECT defaultfile || '/' || DefaultRunner FROM Preferences", -1,
                           &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        row = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return row;
}

// Returns the error text of a failed open, or (opened) when the constructor does not throw.
QString openMessage(const QString& path) {
    try {
        DefaultsFile file(path);
    } catch (const DbError& e) {
        return e.message();
    }
    return "(opened)";
}

}  // namespace

TEST(DefaultsFileFormat, RoundTripsInTheSealedFormat) {
    ProgramFolder folder(ProgramFolder::Empty{});
    const QString path = folder.file("defaults.zpx");
    // create writes the file, and setRow then seals the row into it.
    DefaultsFile::create(path).setRow({"O'Brien.mdb", 7});
    const QByteArray first = readAll(path);
    EXPECT_EQ(independentlyRead(first, KESTRUN_DEFAULTS_KEY), "O'Brien.mdb/7");
    // A wrong password still derives a key, so the failure shows when the box is opened, not at
    // key derivation.
    EXPECT_EQ(independentlyRead(first, "not-the-key"), "no open");

    DefaultsFile again(path);
    ASSERT_TRUE(again.row().has_value());
    EXPECT_EQ(again.row()->defaultFile, "O'Brien.mdb");
    EXPECT_EQ(again.row()->defaultRunner, 7);
    again.setRow({"sample.mdb", 1});
    const QByteArray second = readAll(path);
    EXPECT_EQ(independentlyRead(second, KESTRUN_DEFAULTS_KEY), "sample.mdb/1");
    // Every save seals with a fresh salt and nonce.
    EXPECT_NE(first.mid(5, 16), second.mid(5, 16));
    // Offsets 5 and 21 hold the salt and the nonce.
    EXPECT_NE(first.mid(21, 24), second.mid(21, 24));
    EXPECT_EQ(DefaultsFile(path).row()->defaultFile, "sample.mdb");
}

TEST(DefaultsFileFormat, AFileWrittenByAnotherToolOpens) {
    ProgramFolder folder(ProgramFolder::Empty{});
    const QString path = folder.file("defaults.zpx");
    writeAll(path, independentlySealed(KESTRUN_DEFAULTS_KEY, "other.mdb", 3));
    DefaultsFile file(path);
    ASSERT_TRUE(file.row().has_value());
    EXPECT_EQ(file.row()->defaultFile, "other.mdb");
    EXPECT_EQ(file.row()->defaultRunner, 3);
}

TEST(DefaultsFileFormat, WrongPasswordAndDamageEachSaySo) {
    ProgramFolder folder(ProgramFolder::Empty{});
    const QString path = folder.file("defaults.zpx");
    const QByteArray good = independentlySealed(KESTRUN_DEFAULTS_KEY, "x.mdb", 1);
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* says;
    };
    QByteArray badMagic = good;
    // Changes the last byte of the 5-byte header and leaves the rest intact.
    badMagic[4] = '\x02';
    const Case cases[] = {
        {"another password", independentlySealed("not-the-key", "x.mdb", 1), "another password"},
        {"cut short", good.left(50), "is damaged"},
        {"another format", badMagic, "is damaged"},
        {"empty", QByteArray(), "is damaged"},
        {"a sealed text that is no database", sealed::seal("hello", KESTRUN_DEFAULTS_KEY),
         "is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeAll(path, c.bytes);
        const QString message = openMessage(path);
        // Every message names the file, whatever the cause.
        EXPECT_TRUE(message.contains("defaults.zpx")) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.says))) << message.toStdString();
    }
    writeAll(path, good);
    EXPECT_EQ(openMessage(path), "(opened)");
}

TEST(DefaultsFileFormat, SavingKeepsPermissionsAndLinks) {
    ProgramFolder folder(ProgramFolder::Empty{});
    const QString real = folder.file("real.zpx");
    const QString link = folder.file("defaults.zpx");
    DefaultsFile::create(real);
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    // defaults.zpx is a symbolic link to real.zpx, and the save goes through it.
    ASSERT_TRUE(QFile::link(real, link));
    DefaultsFile(link).setRow({"linked.mdb", 2});
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(DefaultsFile(real).row()->defaultFile, "linked.mdb");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Hidden is included so a dot-named leftover would be counted too.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2)
        << "a temporary file was left behind";
}
