// SPDX-License-Identifier: MIT
// The node facts of the program format (regprog.h) that every executor
// reads through: where the group opcodes begin and end, what a
// one-character node takes, and which literals a program is made of or
// must hold. The expected values come from the format, not from the code.
#include <gtest/gtest.h>

#include <string>

#include "engine/regprog.h"
#include "support/regexp_recording.h"

namespace {

class Facts : public RecordingTest {};

// Group n opens with opcode 20 + n and closes with 120 + n, n in 1..99; the
// bytes just outside either range are no group node.
TEST_F(Facts, GroupOpcodesAtTheEndsOfTheirRanges) {
    struct Row {
        int op;
        int opened;  // the group it opens, or 0
        int closed;  // the group it closes, or 0
    };
    const Row rows[] = {
        {0, 0, 0},     {11, 0, 0},  // the plain opcodes
        {20, 0, 0},                 // group 0, the whole match, has no node
        {21, 1, 0},    {119, 99, 0},
        {120, 0, 0},                // group 0 again
        {121, 0, 1},   {219, 0, 99},
        {220, 0, 0},   {255, 0, 0},  // a hundredth group is refused
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.op);
        EXPECT_EQ(reggroupopened(r.op), r.opened);
        EXPECT_EQ(reggroupclosed(r.op), r.closed);
        EXPECT_EQ(isgroupop(r.op), r.opened != 0 || r.closed != 0);
    }
}

// Every byte from `lo` to `hi`.
std::string bytes(int lo, int hi) {
    std::string s;
    for (int c = lo; c <= hi; c++) s += static_cast<char>(c);
    return s;
}

// What the first node of each pattern takes, for every byte, against the
// members written out here: a literal counts with its first character, and
// no node takes the text's 0 (a set's terminator is no member).
TEST_F(Facts, OneCharacterNodeTakes) {
    struct Row {
        const char* pattern;
        std::string members;  // what the node takes, or (negated) what it does not
        bool negated;
    };
    const Row rows[] = {
        {"a", "a", false},
        {"abc", "a", false},
        {"\\.", ".", false},
        {".", "", true},
        {"[abc]", "abc", false},
        {"[^abc]", "abc", true},
        {"[]-]", "]-", false},
        // bytes above 127, whatever the sign of char
        {"[\x80\xe9\xff]", "\x80\xe9\xff", false},
        {"[^\x80-\xff]", bytes(0x80, 0xff), true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.pattern);
        Compiled re(regcomp(r.pattern));
        ASSERT_NE(re, nullptr);
        const char* node = regsolebranch(re->program);
        ASSERT_NE(node, nullptr);
        for (int c = 0; c < 256; c++) {
            bool listed = r.members.find(static_cast<char>(c)) != std::string::npos;
            EXPECT_EQ(regtakes(node, static_cast<char>(c)), c != 0 && listed != r.negated) << "byte " << c;
        }
    }
    EXPECT_TRUE(reports.empty());
}

// The operand of a program that is one literal and nothing else; the
// compiler keeps an escaped character apart from the literal before it.
TEST_F(Facts, SoleLiteral) {
    struct Row {
        const char* pattern;
        const char* literal;  // null: the program is more than one literal
    };
    const Row rows[] = {
        {"abc", "abc"}, {"a", "a"},        {"\\.", "."},    {"", nullptr},   {"abc|d", nullptr},
        {"(abc)", nullptr}, {"abc*", nullptr}, {"^abc", nullptr}, {"abc$", nullptr}, {"ab\\.c", nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.pattern);
        Compiled re(regcomp(r.pattern));
        ASSERT_NE(re, nullptr);
        std::size_t at = regsoleliteral(re->program);
        if (r.literal == nullptr) {
            EXPECT_EQ(at, 0u);
        } else {
            ASSERT_NE(at, 0u);
            EXPECT_STREQ(re->program + at, r.literal);
        }
    }
}

// The longest literal in the sequence of the only alternative, of equal
// lengths the later; the compiler's regmust is this literal where it keeps
// one (a program that begins with an optional piece), and the automaton's
// literal search uses it for every program.
TEST_F(Facts, RequiredLiteralTakesTheLaterOfEqualLengths) {
    struct Row {
        const char* pattern;
        const char* literal;  // null: none
        bool regmust;         // the compiler keeps it as regmust
    };
    const Row rows[] = {
        {".*ab.*cd", "cd", true},
        {".*abc.*de", "abc", true},
        {"ab.*cd", "cd", false},      // the same tie where regmust is not kept
        {"a.b.c", "c", false},        // three of length 1: the last
        {"x*(abc)d", "d", true},      // a literal inside a group is not in the sequence
        {"a|bc", nullptr, false},     // two alternatives: nothing every match holds
        {"(a|b)*", nullptr, false},
        {"", nullptr, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.pattern);
        Compiled re(regcomp(r.pattern));
        ASSERT_NE(re, nullptr);
        std::size_t at = regrequiredliteral(re->program);
        if (r.literal == nullptr) {
            EXPECT_EQ(at, 0u);
        } else {
            ASSERT_NE(at, 0u);
            EXPECT_STREQ(re->program + at, r.literal);
        }
        EXPECT_EQ(re->regmust, r.regmust ? re->program + at : nullptr);
    }
}

}  // namespace
