// SPDX-License-Identifier: MIT
// The pattern compiler: programs byte for byte, the hints, the size and group
// limits at plus and minus one, and every reachable compile error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/regexp_recording.h"
#include "engine/regprog.h"

namespace {

class Compile : public RecordingTest {};

// The length of a sound program, found without trusting the record: the last
// node in memory is the OP_MATCHED that ends the chain of top-level choices.
std::size_t programLength(regexp* r) {
    char* scan = r->program + 1;
    while (regop(scan) != OP_MATCHED) scan = regnext(scan);
    return static_cast<std::size_t>(scan - r->program) + NODE_HEADER;
}

std::vector<int> programBytes(regexp* r) {
    std::vector<int> bytes;
    for (std::size_t i = 0; i < programLength(r); i++) {
        bytes.push_back(static_cast<unsigned char>(r->program[i]));
    }
    return bytes;
}

constexpr int a = 'a', b = 'b', c = 'c', dot = '.';

struct ProgramCase {
    const char* pattern;
    std::vector<int> bytes;
};

TEST_F(Compile, ProgramBytes) {
    const ProgramCase cases[] = {
        // mark; choice -> matched; empty -> matched; matched
        {"", {156, 6, 0, 6, 9, 0, 3, 0, 0, 0}},
        // two empty alternatives
        {"|", {156, 6, 0, 6, 9, 0, 9, 6, 0, 6, 9, 0, 3, 0, 0, 0}},
        {"^[0-9]+$",
         {156, 6, 0, 26, 1, 0, 3, 11, 0, 17, 4, 0, 0, '0', '1', '2', '3', '4', '5', '6', '7',
          '8', '9', 0, 2, 0, 3, 0, 0, 0}},
        // literal run ab, then c+ with its one-character operand
        {"abc+", {156, 6, 0, 17, 8, 0, 6, a, b, 0, 11, 0, 8, 8, 0, 0, c, 0, 0, 0, 0}},
        {"a*", {156, 6, 0, 11, 10, 0, 8, 8, 0, 0, a, 0, 0, 0, 0}},
        // top choice, C1, open 1, choice, ab, close 1, loop back to C1, C2, empty, c, matched
        {"(ab)*c",
         {156, 6, 0, 35, 6, 0, 21, 21, 0, 3, 6, 0, 9, 8, 0, 6, a, b, 0, 121, 0, 3, 7, 0, 18,
          6, 0, 3, 9, 0, 3, 8, 0, 5, c, 0, 0, 0, 0}},
        // x, C1, loop back to x, C2, empty
        {"(a)+",
         {156, 6, 0, 29, 21, 0, 3, 6, 0, 8, 8, 0, 5, a, 0, 121, 0, 3, 6, 0, 6, 7, 0, 17, 6, 0,
          3, 9, 0, 3, 0, 0, 0}},
        // C1, x, C2, empty
        {"a?", {156, 6, 0, 17, 6, 0, 8, 8, 0, 8, a, 0, 6, 0, 3, 9, 0, 3, 0, 0, 0}},
        // an escaped character is a literal of its own between two runs
        {"a\\.b",
         {156, 6, 0, 18, 8, 0, 5, a, 0, 8, 0, 5, dot, 0, 8, 0, 5, b, 0, 0, 0, 0}},
        {"()", {156, 6, 0, 15, 21, 0, 3, 6, 0, 6, 9, 0, 3, 121, 0, 3, 0, 0, 0}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.pattern);
        Compiled r(regcomp(tc.pattern));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(programBytes(r.get()), tc.bytes);
        EXPECT_EQ(r->regplen, tc.bytes.size());
    }
    EXPECT_TRUE(reports.empty());
}

struct SetCase {
    const char* pattern;
    int op;
    const char* members;
};

TEST_F(Compile, SetMembers) {
    const SetCase cases[] = {
        {"[]a]", OP_IN_SET, "]a"},
        {"[a-]", OP_IN_SET, "a-"},
        {"[-a]", OP_IN_SET, "-a"},
        {"[^-a]", OP_NOT_IN_SET, "-a"},
        {"[^]a]", OP_NOT_IN_SET, "]a"},
        {"[a-a]", OP_IN_SET, "a"},
        {"[a-c-e]", OP_IN_SET, "abcde"},
        {"[xa-c]", OP_IN_SET, "xabc"},
        {"[aa]", OP_IN_SET, "aa"},           // repeats stay in
        {"[\\]", OP_IN_SET, "\\"},           // a backslash is an ordinary member
        {"[a-b-]", OP_IN_SET, "ab-"},        // a dash before ] is a member
        {"[\xfe-\xff]", OP_IN_SET, "\xfe\xff"},  // ranges work on unsigned values
        {"[\x01-\x03]", OP_IN_SET, "\x01\x02\x03"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.pattern);
        Compiled r(regcomp(tc.pattern));
        ASSERT_NE(r, nullptr);
        char* set = regopnd(r->program + 1);
        EXPECT_EQ(regop(set), tc.op);
        EXPECT_STREQ(regopnd(set), tc.members);
    }
    EXPECT_TRUE(reports.empty());
}

struct HintCase {
    const char* pattern;
    char regstart;
    char reganch;
    const char* regmust;  // null: no regmust
};

TEST_F(Compile, Hints) {
    const HintCase cases[] = {
        {"^[0-9]+$", 0, 1, nullptr},
        {"abc+", 'a', 0, nullptr},
        {"(ab)*c", 0, 0, "c"},
        {".*ab.*cd", 0, 0, "cd"},  // equal lengths: the later literal
        {".*abc.*de", 0, 0, "abc"},
        {"x?y", 0, 0, "y"},        // the first node is the choice of the ?
        {"a*bc(def)", 0, 0, "bc"},  // literals inside groups are not seen
        {"a|b", 0, 0, nullptr},
        {"^a|^b", 0, 0, nullptr},
        {"abc|", 0, 0, nullptr},
        {"", 0, 0, nullptr},
        {"^?a", 0, 0, "a"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.pattern);
        Compiled r(regcomp(tc.pattern));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->regstart, tc.regstart);
        EXPECT_EQ(r->reganch, tc.reganch);
        if (tc.regmust == nullptr) {
            EXPECT_EQ(r->regmust, nullptr);
            EXPECT_EQ(r->regmlen, 0);
        } else {
            ASSERT_NE(r->regmust, nullptr);
            EXPECT_STREQ(r->regmust, tc.regmust);
            EXPECT_EQ(r->regmlen, static_cast<int>(std::strlen(tc.regmust)));
            // It points at a literal operand inside the record's own program.
            EXPECT_GT(r->regmust, r->program);
            EXPECT_LT(r->regmust, r->program + programLength(r.get()));
            EXPECT_EQ(regop(r->regmust - NODE_HEADER), OP_LITERAL);
        }
    }
}

TEST_F(Compile, LiteralRunCostsElevenBytesMore) {
    // The largest program is 32766 bytes, the mark included.
    const std::size_t sizes[] = {1, 2, 100, 32755};
    for (std::size_t n : sizes) {
        SCOPED_TRACE(n);
        std::string pattern(n, 'x');
        Compiled r(regcomp(pattern.c_str()));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(programLength(r.get()), n + 11);
        EXPECT_EQ(r->regplen, n + 11);
    }
    EXPECT_TRUE(reports.empty());
}

TEST_F(Compile, ProgramOf32767BytesIsTooBig) {
    std::string pattern(32756, 'x');
    EXPECT_EQ(regcomp(pattern.c_str()), nullptr);
    EXPECT_EQ(reports, std::vector<std::string>{"regexp too big"});
}

std::string groups(int n) {
    std::string s;
    for (int i = 0; i < n; i++) s += "(a)";
    return s;
}

TEST_F(Compile, NinetyNineGroups) {
    Compiled r(regcomp(groups(99).c_str()));
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(reports.empty());
    // The last group's nodes carry the highest opcodes.
    const std::vector<int> bytes = programBytes(r.get());
    EXPECT_NE(std::find(bytes.begin(), bytes.end(), OP_GROUP_OPEN + 99), bytes.end());
    EXPECT_NE(std::find(bytes.begin(), bytes.end(), OP_GROUP_CLOSE + 99), bytes.end());

    Compiled nested(regcomp((std::string(99, '(') + std::string(99, ')')).c_str()));
    EXPECT_NE(nested, nullptr);
    EXPECT_TRUE(reports.empty());
}

TEST_F(Compile, HundredthGroupIsTooMany) {
    const std::string patterns[] = {groups(100), std::string(100, '(') + std::string(100, ')')};
    for (const auto& pattern : patterns) {
        reports.clear();
        EXPECT_EQ(regcomp(pattern.c_str()), nullptr);
        EXPECT_EQ(reports, std::vector<std::string>{"too many ()"});
    }
}

struct ErrorCase {
    const char* pattern;
    const char* message;
};

TEST_F(Compile, EveryErrorReportedOnce) {
    const ErrorCase cases[] = {
        {nullptr, "NULL argument"},
        {"(", "unmatched ()"},
        {")", "unmatched ()"},
        {"(ab", "unmatched ()"},
        {"ab)", "unmatched ()"},
        {"^*", "*+ operand could be empty"},
        {"$+", "*+ operand could be empty"},
        {"()*", "*+ operand could be empty"},
        {"(a*)+", "*+ operand could be empty"},
        {"(a*)*", "*+ operand could be empty"},
        {"(a|)*", "*+ operand could be empty"},  // one empty alternative is enough
        {"a**", "nested *?+"},
        {"a+?", "nested *?+"},
        {"a?*", "nested *?+"},
        {"(a)??", "nested *?+"},
        {"[b-a]", "invalid [] range"},
        {"[a-c-b]", "invalid [] range"},  // the second range starts above c
        {"[", "unmatched []"},
        {"[]", "unmatched []"},   // the first ] is a member
        {"[^]", "unmatched []"},
        {"[a-", "unmatched []"},
        {"*", "?+* follows nothing"},
        {"*a", "?+* follows nothing"},
        {"a|*b", "?+* follows nothing"},
        {"(+a)", "?+* follows nothing"},
        {"\\", "trailing \\"},
        {"x\\", "trailing \\"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.pattern == nullptr ? "(null)" : tc.pattern);
        reports.clear();
        EXPECT_EQ(regcomp(tc.pattern), nullptr);
        EXPECT_EQ(reports, std::vector<std::string>{tc.message});
    }
}

TEST_F(Compile, QuantifiedOperandsThatAreAccepted) {
    const char* patterns[] = {"^?", "$?", "(a*)?", "()?", "", "|", "()", "]{}-", "\\*+"};
    for (const char* pattern : patterns) {
        SCOPED_TRACE(pattern);
        Compiled r(regcomp(pattern));
        EXPECT_NE(r, nullptr);
    }
    EXPECT_TRUE(reports.empty());
}

TEST_F(Compile, PatternMayChangeAfterCompile) {
    char pattern[] = "abc";
    Compiled r(regcomp(pattern));
    ASSERT_NE(r, nullptr);
    std::memset(pattern, 'z', 3);
    EXPECT_STREQ(regopnd(regopnd(r->program + 1)), "abc");
}

}  // namespace
