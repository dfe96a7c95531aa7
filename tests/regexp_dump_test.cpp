// SPDX-License-Identifier: MIT
// The readable form of a program: one node per line with its offset, opcode,
// link target and operand, for sound programs and for damaged ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/regprog.h"
#include "support/regexp_recording.h"

namespace {

class Dump : public RecordingTest {};

struct DumpCase {
    const char* pattern;
    const char* dump;
};

TEST_F(Dump, Programs) {
    const DumpCase cases[] = {
        {"",
         "    1  CHOICE       -> 7\n"
         "    4  EMPTY        -> 7\n"
         "    7  MATCHED      -> -\n"},
        {"a|b",
         "    1  CHOICE       -> 9\n"
         "    4  LITERAL      -> 17     \"a\"\n"
         "    9  CHOICE       -> 17\n"
         "   12  LITERAL      -> 17     \"b\"\n"
         "   17  MATCHED      -> -\n"},
        // a repeat's operand node has no link of its own
        {"^[0-9]+$",
         "    1  CHOICE       -> 27\n"
         "    4  TEXT_START   -> 7\n"
         "    7  ONE_OR_MORE  -> 24\n"
         "   10  IN_SET       -> -      \"0123456789\"\n"
         "   24  TEXT_END     -> 27\n"
         "   27  MATCHED      -> -\n"},
        {"x*.",
         "    1  CHOICE       -> 15\n"
         "    4  ZERO_OR_MORE -> 12\n"
         "    7  LITERAL      -> -      \"x\"\n"
         "   12  ANY_CHAR     -> 15\n"
         "   15  MATCHED      -> -\n"},
        // the loop back leads to the choice that opens the loop
        {"(ab)*c",
         "    1  CHOICE       -> 36\n"
         "    4  CHOICE       -> 25\n"
         "    7  GROUP_OPEN   -> 10     1\n"
         "   10  CHOICE       -> 19\n"
         "   13  LITERAL      -> 19     \"ab\"\n"
         "   19  GROUP_CLOSE  -> 22     1\n"
         "   22  LOOP_BACK    -> 4\n"
         "   25  CHOICE       -> 28\n"
         "   28  EMPTY        -> 31\n"
         "   31  LITERAL      -> 36     \"c\"\n"
         "   36  MATCHED      -> -\n"},
        // quote, backslash and bytes outside printable ASCII are escaped
        {"[^\"\\\x01\xff]",
         "    1  CHOICE       -> 12\n"
         "    4  NOT_IN_SET   -> 12     \"\\\"\\\\\\x01\\xff\"\n"
         "   12  MATCHED      -> -\n"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.pattern);
        Compiled r(regcomp(tc.pattern));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(regdump(r.get()), tc.dump);
    }
    EXPECT_TRUE(reports.empty());
}

TEST_F(Dump, GroupNumbersUpToTheLast) {
    std::string pattern;
    for (int i = 0; i < NSUBEXP - 1; i++) pattern += "()";
    Compiled r(regcomp(pattern.c_str()));
    ASSERT_NE(r, nullptr);
    const std::string dump = regdump(r.get());
    EXPECT_NE(dump.find("GROUP_OPEN   -> "), std::string::npos);
    // the 99th group opens and closes, and no node reads as unknown
    std::size_t last = 0;
    for (std::size_t at = dump.find("  99\n"); at != std::string::npos; at = dump.find("  99\n", at + 1)) last++;
    EXPECT_EQ(last, 2u);
    EXPECT_EQ(dump.find("?"), std::string::npos);
}

struct DamageCase {
    const char* what;
    int at;
    std::vector<unsigned char> bytes;  // written over the program of "a" from `at` on
    const char* dump;
};

// The program of "a": a choice at 1, the literal at 4 (its characters at 7
// and 8), the end at 9, 12 bytes with the mark.
TEST_F(Dump, DamagedPrograms) {
    const DamageCase cases[] = {
        {"unknown opcode", 9, {250},
         "    1  CHOICE       -> 9\n"
         "    4  LITERAL      -> 9      \"a\"\n"
         "    9  ?            -> -      250\n"},
        {"operand without its 0", 8, {'b', 'c', 'd', 'e'},
         "    1  CHOICE       -> 9\n"
         "    4  LITERAL      -> 9      \"abcde\" (unterminated)\n"},
        {"link out of the program", 2, {0x7f, 0xff},
         "    1  CHOICE       -> 32768\n"
         "    4  LITERAL      -> 9      \"a\"\n"
         "    9  MATCHED      -> -\n"},
        {"loop back before the start", 4, {OP_LOOP_BACK, 0, 5},
         "    1  CHOICE       -> 9\n"
         "    4  LOOP_BACK    -> -1\n"
         "    7  GROUP_OPEN   -> -      77\n"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        Compiled r(regcomp("a"));
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->regplen, 12);
        for (std::size_t i = 0; i < tc.bytes.size(); i++) {
            r->program[static_cast<std::size_t>(tc.at) + i] = static_cast<char>(tc.bytes[i]);
        }
        EXPECT_EQ(regdump(r.get()), tc.dump);
    }
}

}  // namespace
