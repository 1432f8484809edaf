/*
 * Matches SQL Like patterns with * and ? against UTF-8 text without backtracking, and offers this
 * as the SQLite function kestrun_like. The WildcardPattern constructor decodes the pattern into
 * case-folded code points and cuts it at each star. matches folds the text the same way, pins the
 * first and last pieces to the two ends and finds each middle piece at its first place. The SQL
 * function keeps one compiled pattern per statement through SQLite auxdata, so rows only decode
 * and scan their text.
 */
#include "logbook/Wildcard.h"

#include <QChar>

#include <sqlite3.h>

#include <cstring>

namespace kestrun {

namespace {

constexpr char32_t kAnyOne = 0xFFFFFFFF;  // never a code point

// The next code point of UTF-8 text; a broken sequence reads as U+FFFD.
char32_t nextCodePoint(std::string_view s, size_t& i) {
    const auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    // The lead byte sets the count of continuation bytes. A stray continuation byte (0x80 to 0xBF)
    // becomes U+FFFD and consumes only itself.
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // The mask keeps the lead byte's payload. "é" is C3 A9: extra is 1, so c = 0xC3 & 0x1F = 0x03,
    // then (0x03 << 6) | 0x29 = 0xE9.
    char32_t c = b & (0x3F >> extra);
    while (extra-- > 0) {
        // On a bad continuation byte the index is not advanced, so that byte is read again as the
        // start of the next code point.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return c;
}

char32_t folded(char32_t c) {
    // ASCII is folded directly; everything else goes through Qt's Unicode case folding, which
    // pattern and text share.
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

void decodeFolded(std::string_view s, std::u32string& out) {
    out.clear();
    for (size_t i = 0; i < s.size();) out.push_back(folded(nextCodePoint(s, i)));
}

// The caller must ensure at + piece.size() <= text.size(); kAnyOne matches any one code point.
bool pieceAt(const std::u32string& text, size_t at, const std::u32string& piece) {
    for (size_t k = 0; k < piece.size(); ++k)
        if (piece[k] != kAnyOne && piece[k] != text[at + k]) return false;
    return true;
}

}  // namespace

WildcardPattern::WildcardPattern(std::string_view utf8Pattern) {
    // There is always at least one piece: "a*b" gives ["a","b"], "*" gives ["",""] and "a**b"
    // gives ["a","","b"]. No escape exists, so a literal * or ? cannot be written.
    pieces_.emplace_back();
    for (size_t i = 0; i < utf8Pattern.size();) {
        const char32_t c = nextCodePoint(utf8Pattern, i);
        if (c == U'*')
            pieces_.emplace_back();
        else
            pieces_.back().push_back(c == U'?' ? kAnyOne : folded(c));
    }
}

bool WildcardPattern::matches(std::string_view utf8Text) const {
    // The buffer is per thread and reused, so rows after the first decode without allocating
    // again.
    thread_local std::u32string text;
    decodeFolded(utf8Text, text);
    const size_t n = text.size();
    const std::u32string& first = pieces_.front();
    // With no star the whole text must be exactly the one piece.
    if (pieces_.size() == 1) return n == first.size() && pieceAt(text, 0, first);

    const std::u32string& last = pieces_.back();
    // This length check keeps the first and last pieces from overlapping. Pattern "ab*ba" cannot
    // match "aba", which has 3 < 2 + 2.
    if (n < first.size() + last.size()) return false;
    if (!pieceAt(text, 0, first) || !pieceAt(text, n - last.size(), last)) return false;
    // The middle pieces, each at its first place between the two ends: taking
    // the first place always leaves the most room for the rest.
    size_t from = first.size();
    const size_t end = n - last.size();
    for (size_t p = 1; p + 1 < pieces_.size(); ++p) {
        const std::u32string& piece = pieces_[p];
        bool found = false;
        // Example: "a*b*c" against "axbyc" pins "a" at 0 and "c" at 4, then searches for "b" from
        // 1 up to 4 and finds it at 2. An empty middle piece matches at once.
        for (; from + piece.size() <= end; ++from) {
            if (pieceAt(text, from, piece)) {
                found = true;
                break;
            }
        }
        if (!found) return false;
        from += piece.size();
    }
    return true;
}

namespace {

void deletePattern(void* p) {
    delete static_cast<WildcardPattern*>(p);
}

void likeFunction(sqlite3_context* context, int, sqlite3_value** args) {
    // Returning without setting a result makes the SQL value null. The pattern is argument 0 and
    // the text is argument 1.
    if (sqlite3_value_type(args[0]) == SQLITE_NULL || sqlite3_value_type(args[1]) == SQLITE_NULL)
        return;  // null, as LIKE gives
    // The pattern is a bound value: compiled once per statement, not per row.
    auto* pattern = static_cast<WildcardPattern*>(sqlite3_get_auxdata(context, 0));
    if (!pattern) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
        pattern = new WildcardPattern(
            std::string_view(p ? p : "", static_cast<size_t>(sqlite3_value_bytes(args[0]))));
        sqlite3_set_auxdata(context, 0, pattern, deletePattern);
        // SQLite may destroy the object at once when it cannot store the auxdata, so the pointer
        // is fetched again, and a null means it is already gone.
        pattern = static_cast<WildcardPattern*>(sqlite3_get_auxdata(context, 0));
        if (!pattern) {
            sqlite3_result_error_nomem(context);
            return;
        }
    }
    // value_text is called before value_bytes, so the length is that of the UTF-8 text just
    // produced.
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(args[1]));
    const std::string_view text(t ? t : "", static_cast<size_t>(sqlite3_value_bytes(args[1])));
    sqlite3_result_int(context, pattern->matches(text) ? 1 : 0);
}

}  // namespace

bool registerWildcardFunction(sqlite3* db) {
    // Being deterministic lets SQLite treat the results as fixed for fixed arguments. The
    // innocuous flag is added only when the SQLite header defines it.
    int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
#ifdef SQLITE_INNOCUOUS
    flags |= SQLITE_INNOCUOUS;
#endif
    return sqlite3_create_function_v2(db, kLikeFunction, 2, flags, nullptr, likeFunction, nullptr,
                                      nullptr, nullptr) == SQLITE_OK;
}

}  // namespace kestrun
