// SPDX-License-Identifier: MIT
// The matcher: where a match lies and which passage of each group it records,
// what regexec leaves in startp/endp, its error reports, and long texts that
// would overflow a recursive matcher.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/regexp_recording.h"
#include "support/spans.h"
#include "engine/regprog.h"

namespace {

class Match : public RecordingTest {
protected:
    void TearDown() override {
        RecordingTest::TearDown();
        regsetstacklimit(0);
    }
};

struct MatchCase {
    const char* pattern;
    const char* text;
    bool matches;
    Span whole;
    std::vector<Span> groups;  // groups 1..n; every later entry must be null
};

TEST_F(Match, SpansAndGroups) {
    const MatchCase cases[] = {
        // $ is the terminating 0, also of the empty text
        {"$", "abc", true, {3, 3}, {}},
        {"$", "", true, {0, 0}, {}},
        {"abc$", "abc\n", false, {}, {}},
        {"abc$", "xabc", true, {1, 4}, {}},
        {"a$b", "ab", false, {}, {}},
        {"x*$", "abc", true, {3, 3}, {}},
        // an empty match at the first position
        {"a*", "bbb", true, {0, 0}, {}},
        {"", "abc", true, {0, 0}, {}},
        {"|", "x", true, {0, 0}, {}},
        {"()", "x", true, {0, 0}, {{0, 0}}},
        {"a?", "", true, {0, 0}, {}},
        // ^ allows one attempt only
        {"^abc", "xabc", false, {}, {}},
        {"^abc", "abcx", true, {0, 3}, {}},
        {"^", "abc", true, {0, 0}, {}},
        {"a^", "aa", false, {}, {}},
        {"^a|^b", "xb", false, {}, {}},
        // a negated set never matches the end
        {"[^a]", "", false, {}, {}},
        {"x[^a]", "x", false, {}, {}},
        {"[^a]", "ab", true, {1, 2}, {}},
        {"[^a]", "\xff", true, {0, 1}, {}},
        {"[\x80-\xff]+", "a\xc3\xa9z", true, {1, 3}, {}},
        // the first alternative that leads to a match wins
        {"^(a)?|(b)", "zzz", true, {0, 0}, {NONE, NONE}},
        {"a|ab", "ab", true, {0, 1}, {}},
        {"(b|bb)c", "abbc", true, {1, 4}, {{1, 3}}},
        {"(a|ab)(c|bcd)(d*)", "abcd", true, {0, 4}, {{0, 1}, {1, 4}, {4, 4}}},
        {"(a)|b", "b", true, {0, 1}, {NONE}},
        // a repeated group reports its last passage
        {"((a)|b)+", "ab", true, {0, 2}, {{1, 2}, {0, 1}}},
        {"(ab)*", "abab", true, {0, 4}, {{2, 4}}},
        {"((a)|(b))*", "ab", true, {0, 2}, {{1, 2}, {0, 1}, {1, 2}}},
        {"((a)|(b))*", "ba", true, {0, 2}, {{1, 2}, {1, 2}, {0, 1}}},
        {"(a|b)*c", "ababc", true, {0, 5}, {{3, 4}}},
        {"(a|bc)+d", "abcad", true, {0, 5}, {{3, 4}}},
        {"x(a*)?y", "xy", true, {0, 2}, {{1, 1}}},
        {"(a*)?", "aa", true, {0, 2}, {{0, 2}}},
        // a pattern that is one literal run: its first whole occurrence
        {" XA ", " XAB AXA XA ", true, {8, 12}, {}},
        {"aab", "aaaab", true, {2, 5}, {}},
        {"abc", "ababab", false, {}, {}},
        {"a", "a", true, {0, 1}, {}},
        // repeats give back one character at a time
        {"a*ab", "aaab", true, {0, 4}, {}},
        {"(a+)(a+)", "aaaa", true, {0, 4}, {{0, 3}, {3, 4}}},
        {"[ab]*b", "abab", true, {0, 4}, {}},
        {".*c", "abcbc", true, {0, 5}, {}},
        {"a+", "", false, {}, {}},
        // a repeat followed by a literal that cannot follow anywhere
        {"a*b", "aaa", false, {}, {}},
        // literal runs and escapes
        {"a\\.b", "a.b", true, {0, 3}, {}},
        {"a\\.b", "axb", false, {}, {}},
        {"abc", "ab", false, {}, {}},
        {"ab", "aab", true, {1, 3}, {}},
        {"a.c", "ac", false, {}, {}},
        {"^[0-9]+$", "123", true, {0, 3}, {}},
        {"^[0-9]+$", "12a", false, {}, {}},
        {"^[0-9]+$", "", false, {}, {}},
        // groups that do not lie on the successful path stay null
        {"(x)?(y)?z", "yz", true, {0, 2}, {NONE, {0, 1}}},
        {"(a)(b)(c)", "abc", true, {0, 3}, {{0, 1}, {1, 2}, {2, 3}}},
        // a long list of alternatives: the first that leads to a match wins
        {"^((IBN)|(ITN)|(IFC)|(IBNX)|(INA)|(CM)|(MO)|(XA)|(IB)|(I.*)|())$", "IBNX", true, {0, 4},
         {{0, 4}, NONE, NONE, NONE, {0, 4}, NONE, NONE, NONE, NONE, NONE, NONE, NONE}},
        {"^((IBN)|(ITN)|(IFC)|(IBNX)|(INA)|(CM)|(MO)|(XA)|(IB)|(I.*)|())$", "IBM", true, {0, 3},
         {{0, 3}, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, {0, 3}, NONE}},
        {"^((IBN)|(ITN)|(IFC)|(IBNX)|(INA)|(CM)|(MO)|(XA)|(IB)|(I.*)|())$", "", true, {0, 0},
         {{0, 0}, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, {0, 0}}},
        {"^((IBN)|(ITN)|(IFC)|(IBNX)|(INA)|(CM)|(MO)|(XA)|(IB)|(I.*))$", "XX", false, {}, {}},
        {"a|b|c|d|e|f|g|h|i|j", "zzj", true, {2, 3}, {}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(std::string(tc.pattern) + " ~ '" + tc.text + "'");
        Compiled r(regcomp(tc.pattern));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(regexec(r.get(), tc.text), tc.matches ? 1 : 0);
        if (tc.matches) expectSpans(r.get(), tc.text, tc.whole, tc.groups);
        // The rest of the checker matches through the handle: same answer.
        EXPECT_EQ(RegExp(tc.pattern).test(tc.text), tc.matches ? 1 : 0) << "through a RegExp handle";
    }
    EXPECT_TRUE(reports.empty());
}

bool allNull(const regexp* r) {
    for (int n = 0; n < NSUBEXP; n++) {
        if (r->startp[n] != nullptr || r->endp[n] != nullptr) return false;
    }
    return true;
}

struct Positions {
    std::vector<char*> startp, endp;
    explicit Positions(const regexp* r)
        : startp(r->startp, r->startp + NSUBEXP), endp(r->endp, r->endp + NSUBEXP) {}
    bool operator==(const Positions&) const = default;
};

// regexec returns before any attempt when the regmust literal or the
// regstart character is missing, and then leaves the arrays as they were.
TEST_F(Match, NoAttemptLeavesPositionsAlone) {
    struct Case {
        const char* pattern;
        const char* good;
        const char* text;
    };
    const Case cases[] = {
        {".*abc.*de", "abcde", "abxde"},  // no abc
        {"x*(a)bc", "abc", "xyz"},        // regmust bc missing
        {"abc(d)", "abcd", "xyz"},        // regstart a missing
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.pattern);
        Compiled r(regcomp(tc.pattern));
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(regexec(r.get(), tc.good), 1);
        Positions before(r.get());
        EXPECT_EQ(regexec(r.get(), tc.text), 0);
        EXPECT_TRUE(Positions(r.get()) == before);
    }
}

// After a failed regexec that made an attempt, nothing of an earlier match
// is left; after a success, only that attempt's entries.
TEST_F(Match, AttemptsLeaveOnlyTheirOwnPositions) {
    const std::pair<const char*, const char*> failing[] = {
        {"^(a)(b)", "ac"},  // anchored: one attempt
        {"(a)(b)", "ac"},   // every position
        {"a(b)", "ac"},     // at each a
    };
    for (const auto& [pattern, text] : failing) {
        SCOPED_TRACE(pattern);
        Compiled r(regcomp(pattern));
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(regexec(r.get(), "ab"), 1);
        EXPECT_FALSE(allNull(r.get()));
        EXPECT_EQ(regexec(r.get(), text), 0);
        EXPECT_TRUE(allNull(r.get()));
    }

    Compiled r(regcomp("(a)|(b)"));
    ASSERT_NE(r, nullptr);
    const char* first = "a";
    const char* second = "b";
    ASSERT_EQ(regexec(r.get(), first), 1);
    ASSERT_EQ(regexec(r.get(), second), 1);
    EXPECT_EQ(r->startp[1], nullptr);
    EXPECT_EQ(r->endp[1], nullptr);
    EXPECT_EQ(spanOf(r.get(), 2, second), Span(0, 1));
}

TEST_F(Match, NullParameterAndCorruptedProgram) {
    Compiled r(regcomp("abc"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(regexec(r.get(), nullptr), 0);
    EXPECT_EQ(regexec(nullptr, "abc"), 0);
    r->program[0] = 0;
    EXPECT_EQ(regexec(r.get(), "abc"), 0);
    EXPECT_EQ(reports,
              (std::vector<std::string>{"NULL parameter", "NULL parameter", "corrupted program"}));
}

// A damaged node fails only itself: the search goes on and may report again.
struct DamageCase {
    const char* pattern;
    int offset;         // first program byte to overwrite
    std::string bytes;  // what to write there
    const char* text;
    int result;
    std::vector<std::string> reports;
};

TEST_F(Match, DamagedNodesFailAndReport) {
    const std::string mc = "memory corruption", cp = "corrupted pointers", fu = "internal foulup";
    const std::string zero(1, '\0');
    const DamageCase cases[] = {
        // "ab|cd": choice at 1, ab at 4, choice at 10, cd at 13; every position reaches cd
        {"ab|cd", 13, "\x0f", "xcd", 0, {mc, mc, mc, mc}},
        {"ab|cd", 13, "\x78", "ab", 1, {}},  // the first alternative matches first
        {"ab|cd", 13, "\xdc", "zab", 1, {mc}},
        // cd lost its link: the walk ends after cd has matched
        {"ab|cd", 15, zero, "cdcd", 0, {cp, cp}},
        // "a*b": the repeat's operand is no longer a one-character node
        {"a*b", 7, "\x06", "ab", 1, {fu, fu}},
        {"a+", 7, zero, "a", 0, {fu, fu}},
        // an operand that runs off the end of the program
        {"a", 8, "xxxx", "a", 0, {mc}},
        // the set's 0 and the final node overwritten: the repeat fails to
        // count, and what follows it is no node
        {"[ab]*", 12, "xxxx", "a", 0, {fu, mc, fu, mc}},
        // a link that leaves the program is no link
        {"a|b", 6, "\x7f", "aa", 0, {cp, cp}},
        {"a|b", 2, "\x7f", "b", 0, {}},  // the first choice now looks like the only one
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(std::string(tc.pattern) + " byte " + std::to_string(tc.offset));
        Compiled r(regcomp(tc.pattern));
        ASSERT_NE(r, nullptr);
        std::memcpy(r->program + tc.offset, tc.bytes.data(), tc.bytes.size());
        reports.clear();
        EXPECT_EQ(regexec(r.get(), tc.text), tc.result);
        EXPECT_EQ(reports, tc.reports);
    }
}

// A damaged program may record groups the sound one does not have; once it
// is repaired, a failed match still leaves every entry null.
TEST_F(Match, RepairedProgramClearsWhatTheDamagedOneRecorded) {
    Compiled r(regcomp("(a)"));
    ASSERT_NE(r, nullptr);
    // open 1 at byte 4 and close 1 at byte 15 become open 50 and close 50
    r->program[4] = static_cast<char>(OP_GROUP_OPEN + 50);
    r->program[15] = static_cast<char>(OP_GROUP_CLOSE + 50);
    const char* text = "a";
    ASSERT_EQ(regexec(r.get(), text), 1);
    EXPECT_EQ(spanOf(r.get(), 50, text), Span(0, 1));
    r->program[4] = static_cast<char>(OP_GROUP_OPEN + 1);
    r->program[15] = static_cast<char>(OP_GROUP_CLOSE + 1);
    EXPECT_EQ(regexec(r.get(), "b"), 0);
    EXPECT_TRUE(allNull(r.get()));
    EXPECT_TRUE(reports.empty());
}

TEST_F(Match, DamagedNodeIsSilentWithoutErrorFunction) {
    set_regerror_func(nullptr);
    Compiled r(regcomp("ab|cd"));
    ASSERT_NE(r, nullptr);
    r->program[13] = 15;
    EXPECT_EQ(regexec(r.get(), "cd"), 0);
    EXPECT_EQ(regexec(r.get(), "ab"), 1);
}

// Texts far longer than any C stack would survive with one frame per pass.
struct LongCase {
    const char* pattern;
    std::string text;
    Span whole;
    std::vector<Span> groups;
};

TEST_F(Match, LongTextsAgainstLoopingGroups) {
    const int n = 200000;
    std::string ab;
    for (int i = 0; i < n / 2; i++) ab += "ab";
    const LongCase cases[] = {
        {"(ab)*", ab, {0, n}, {{n - 2, n}}},
        {"((a)|b)+", ab, {0, n}, {{n - 1, n}, {n - 2, n - 1}}},
        {"(a|b)*c", ab + "c", {0, n + 1}, {{n - 1, n}}},
        {"(a|bc)+d", std::string(n, 'a') + "bcd", {0, n + 3}, {{n, n + 2}}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.pattern);
        Compiled r(regcomp(tc.pattern));
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(regexec(r.get(), tc.text.c_str()), 1);
        EXPECT_EQ(spanOf(r.get(), 0, tc.text.c_str()), tc.whole);
        for (std::size_t g = 0; g < tc.groups.size(); g++) {
            EXPECT_EQ(spanOf(r.get(), static_cast<int>(g + 1), tc.text.c_str()), tc.groups[g]);
        }
    }
    EXPECT_TRUE(reports.empty());
}

// When the backtracking stack cannot grow, the match is abandoned: one
// report, no match, and no positions left behind.
TEST_F(Match, ExhaustedStackAbandonsTheMatch) {
    regsetstacklimit(100);
    Compiled r(regcomp("(ab)*c"));
    ASSERT_NE(r, nullptr);
    std::string text;
    for (int i = 0; i < 40; i++) text += "ab";
    EXPECT_EQ(regexec(r.get(), (text.substr(0, 20) + "c").c_str()), 1);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(regexec(r.get(), (text + "c").c_str()), 0);
    EXPECT_EQ(reports, std::vector<std::string>{"out of space"});
    EXPECT_TRUE(allNull(r.get()));
}

}  // namespace
