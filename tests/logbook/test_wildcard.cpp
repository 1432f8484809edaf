/*
 * Checks WildcardPattern against a table of pattern and text pairs: case is ignored, also beyond
 * ASCII; '*' takes any run of characters; '?' takes exactly one UTF-8 character; and % and _ are
 * plain characters. Long texts of one repeated letter then check answers where a star could stop
 * at thousands of places.
 */
#include "logbook/Wildcard.h"

#include <gtest/gtest.h>

#include <string>

using kestrun::WildcardPattern;

TEST(Wildcard, MatchesLikePatterns) {
    const struct {
        const char* pattern;
        const char* text;
        bool matches;
    } cases[] = {
        {"rain", "rain", true},
        {"rain", "Rain", true},  // without regard to case
        {"rain", "rains", false},
        {"rain", "", false},
        {"", "", true},
        {"*", "", true},
        {"*", "anything", true},
        {"*rain*", "Heavy RAIN today", true},
        {"*rain*", "Heavy snow", false},
        {"r?in", "rain", true},
        {"r?in", "rin", false},
        {"?", "", false},
        {"*a*a*b", "aab", true},
        {"*a*a*b", "ab", false},
        {"*a*a*b", "aaaaaaab", true},
        {"*a*a*b", "aaaaaaa", false},
        {"*a*a*b", "abab", true},
        {"a*a", "a", false},  // the two ends may not overlap
        {"a*a", "aa", true},
        {"ab*ba", "aba", false},
        {"*ab*ba*", "xabxbax", true},
        {"*ab*ba*", "xbaxabx", false},
        {"*ab?d*", "abcdabxd", true},
        {"100%_", "100%_", true},  // % and _ are plain characters
        {"100%_", "100xy", false},
        {"*", "\xC3\xA9t\xC3\xA9", true},
        {"?t?", "\xC3\xA9t\xC3\xA9", true},                // ? is one character
        {"\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9", true},  // also beyond ASCII
        {"*stra\xC3\x9F"
         "e*",
         "Hauptstra\xC3\x9F"
         "e 5",
         true},
    };
    // With a failed expectation, the pattern and the text are printed so the table row can be
    // found.
    for (const auto& c : cases) {
        EXPECT_EQ(WildcardPattern(c.pattern).matches(c.text), c.matches)
            << c.pattern << " / " << c.text;
    }
}

TEST(Wildcard, LongTextsWithStarsAreAnsweredCorrectly) {
    const std::string many(20000, 'a');
    EXPECT_FALSE(WildcardPattern("*a*a*b").matches(many));
    EXPECT_TRUE(WildcardPattern("*a*a*b").matches(many + "b"));
    EXPECT_TRUE(WildcardPattern("*a*a*a").matches(many));
    // 'aab' can only end at the final b, which leaves nothing for the trailing 'a'.
    EXPECT_FALSE(WildcardPattern("*aab*a").matches(many + "b"));
    // 'a*?*?' needs a leading a and then two more characters anywhere after it.
    EXPECT_TRUE(WildcardPattern("a*?*?").matches(many));
}
