// Like patterns matched by our own code: SQLite's LIKE backtracks over every
// further %, so three * against one long comment could run for minutes.
//
// A pattern is literal text with * (any run of characters, also none) and ?
// (one character). Letters compare without regard to case. The text between
// the stars is matched left to right, each piece at its first place, which is
// all a pattern of this shape needs: the time is linear in the text for a
// given pattern.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace kestrun {

class WildcardPattern {
  public:
    explicit WildcardPattern(std::string_view utf8Pattern);
    bool matches(std::string_view utf8Text) const;

  private:
    // The pieces between the stars, folded; kAnyOne stands for ?.
    std::vector<std::u32string> pieces_;
};

// The SQL function the condition translator calls for Like:
// kestrun_like(pattern, value) is 1 or 0, null when either is null.
inline constexpr char kLikeFunction[] = "kestrun_like";

// Registers kestrun_like on the connection; false when SQLite refused.
bool registerWildcardFunction(sqlite3* db);

}  // namespace kestrun
