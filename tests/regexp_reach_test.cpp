// SPDX-License-Identifier: MIT
// The shortest text over an alphabet that a program matches: what the
// configuration check uses to find values that can never match.
#include <gtest/gtest.h>

#include <string>

#include "regexp.h"
#include "support/regexp_recording.h"

namespace {

struct Alphabet {
    bool has[256] = {};
    explicit Alphabet(const char* chars) {
        for (const char* c = chars; *c != '\0'; ++c) has[static_cast<unsigned char>(*c)] = true;
    }
};

TEST(Reach, ShortestTextOverAnAlphabet) {
    struct Row {
        const char* pattern;
        const char* alphabet;
        long shortest;  // -1: no text at all
    };
    const Row rows[] = {
        {"", "a", 0},
        {"abc", "abc", 3},
        {"abc", "ab", -1},           // a literal needs every one of its characters
        {"^(V34|V32[Bb])$", "V320B", 4},  // V34 needs a 4
        {"^(a|bcd)$", "bcd", 3},     // the first alternative is not available
        {"x*y", "y", 1},             // no repeat needed
        {"x+y", "y", -1},            // at least one x
        {"(ab)+c", "abc", 3},
        {"[^0-9]", "0123456789", -1},
        {"[^0-9]", "09a", 1},
        {".", "", -1},
        {"^^a", "a", 1},             // ^ twice at the start holds
        {"a^b", "ab", -1},           // ^ after a character never holds
        {"a$b", "ab", -1},           // nothing after $
        {"a$$", "a", 1},
        {"(a|b$)c", "abc", 2},       // only the first alternative leads on
        {"^(12|3)4", "01234", 2},
        {"(x|y)?(x|y)?z", "z", 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.pattern);
        RegExp re(r.pattern);
        EXPECT_EQ(re.shortestOver(Alphabet(r.alphabet).has), r.shortest);
    }
}

TEST_F(RecordingTest, ReachIsUnknownWithoutACompiledPattern) {
    Alphabet abc("abc");
    EXPECT_EQ(regshortest(nullptr, abc.has), -2);
    RegExp broken("(ab");  // reported once, by the compile
    EXPECT_EQ(broken.shortestOver(abc.has), -2);
    EXPECT_EQ(reports, std::vector<std::string>{"unmatched ()"});  // the search itself reports nothing
}

}  // namespace
