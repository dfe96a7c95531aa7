// SPDX-License-Identifier: MIT
// The entry check under today's rules, on the record: which name each flag
// is recorded under (the rules of redundancy see those names: the name of
// its place where that is legal, else the other), and what the record keeps
// of a line whose keyword is refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "Config.h"
#include "check/today_entry.h"
#include "support/current_net.h"
#include "support/stdout_capture.h"
#include "support/temp_dir.h"

namespace {

class ParseToday : public testing::Test {
protected:
    void SetUp() override {
        writeFile(files / "Orvek.cfg",
                  "profile fts-5000\n"
                  "flags CM XA IBN V34 V32B T[A-Xa-x][A-Xa-x] U(NEC|ENC)\n"
                  "implies CM = U?T[A-Xa-x][A-Xa-x]\n"
                  "implies V34 = V32B\n");
        std::string path = (files / "Orvek.cfg").string();
        stdoutOf([&] { owned = std::make_unique<Config>(path.c_str()); });
        check = std::make_unique<TodaysEntryCheck>(owned.get());
    }
    std::string parse(const std::string& line) {
        std::string copy = line;
        return stdoutOf([&] { check->parse(entry, copy.data()); });
    }
    // What the segment's check of reachability (110) is given by the line.
    bool unreachable() const { return check->facts().unpublished && !check->facts().reachable; }

    ndlStr entry{};

private:
    CurrentNet current;  // restored at the end
    TempDir files{"parse-today"};
    std::unique_ptr<Config> owned;
    std::unique_ptr<TodaysEntryCheck> check;
};

TEST_F(ParseToday, FlagsAreRecordedUnderTheNameOfTheirPlace) {
    struct Row { const char* flags; const char* recorded; const char* reports; } rows[] = {
        {"", " ", ""},
        {",", " ", ""},                              // a comma after the baud rate
        {",XA,", " XA ", "***Error 103 -- \n"},      // a comma after a flag
        {",XA,U,NEC", " XA UNEC ", ""},
        {",UNEC,XA", " UNEC XA ", ""},               // old style: XA stays plain
        {",NEC,XA", " UNEC XA ", ""},                // a user flag among the plain ones
        {",U,XA,IBN", " XA IBN ", ""},               // plain flags after the U
        {",UXA", " XA ", ""},                        // an old-style user flag that is a plain one
        {",U,NEC,U,ENC", " UNEC UENC ", "***Error 102 -- U repeated\n"},
        {",UFOO,U,BAR", " ", "***Error 103 -- UFOO\n***Error 103 -- UBAR\n"},
        {",IBN:[::1]", " ", "***Error 103 -- IBN:[::1]\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.flags);
        EXPECT_EQ(parse(std::string("Hub,1,S,L,S,-Unpublished-,300") + r.flags + "\n"), r.reports);
        EXPECT_STREQ(entry.Flags, r.recorded);
    }
}

TEST_F(ParseToday, TheRulesOfRedundancySeeTheRecordedNames) {
    // An online time after the U is recorded with it, so a rule written for
    // both places catches it; a plain V32B beside V34 as well.
    EXPECT_EQ(parse(",1,S,L,S,-Unpublished-,300,CM,U,TVd\n"), "***Error 104 -- CM = U?T[A-Xa-x][A-Xa-x]\n\n");
    EXPECT_EQ(parse(",2,S,L,S,-Unpublished-,300,CM,TVd\n"), "***Error 104 -- CM = U?T[A-Xa-x][A-Xa-x]\n\n");
    EXPECT_EQ(parse(",3,S,L,S,-Unpublished-,300,V34,V32B\n"), "***Error 104 -- V34 = V32B\n\n");
    // A plain flag after the U, or written old-style, is recorded as plain.
    EXPECT_EQ(parse(",4,S,L,S,-Unpublished-,300,V34,U,V32B\n"), "***Error 104 -- V34 = V32B\n\n");
    EXPECT_EQ(parse(",5,S,L,S,-Unpublished-,300,UV34,V32B\n"), "***Error 104 -- V34 = V32B\n\n");
}

TEST_F(ParseToday, ARefusedKeywordLeavesTheLineWithout) {
    parse("Host,5020,S,L,S,-Unpublished-,300,IBN\n");
    EXPECT_EQ(ndlStr::currNet, 5020);
    EXPECT_EQ(parse("Hots,5030,S,L,S,-Unpublished-,300,IBN\n"), "***Error 102 -- prefix\n");
    EXPECT_STREQ(entry.Prefix, "");      // not the Host of the line before
    EXPECT_EQ(entry.Number, 5030);       // a node number, then
    EXPECT_EQ(ndlStr::currNet, 5020);    // which moves no net
    EXPECT_EQ(parse("hOsT,5040,S,L,S,-Unpublished-,300,IBN\n"), "");
    EXPECT_STREQ(entry.Prefix, "Host");
    EXPECT_EQ(ndlStr::currNet, 5040);
}

// Only an unpublished entry needs a flag that reaches it, and the search
// ends at the first such flag, wherever it stands among the others.
TEST_F(ParseToday, AnUnpublishedEntryIsReachedByAnyOfItsFlags) {
    struct Row { const char* phoneAndFlags; bool unreachable; } rows[] = {
        {"-Unpublished-,300", true},
        {"-Unpublished-,300,CM,XA", true},
        {"-Unpublished-,300,IBN", false},
        {"-Unpublished-,300,CM,XA,IBN", false},             // the last flag
        {"-Unpublished-,300,IBN,CM,XA", false},             // the first
        {"-Unpublished-,300,FOO,ibn:host.example", false},  // after an illegal flag, any letter case
        {"-Unpublished-,300,XA,U,ENC,IBN", false},          // a plain flag after the U
        {"-Unpublished-,300,INA:host.example,CM", true},    // an address alone
        {"-Unpublished-,300,IBNX,IB", true},
        {"7-3-4,300,CM", false},                            // published: reached by its phone
        {"7-3-4,300,IBN", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.phoneAndFlags);
        parse(std::string(",1,S,L,S,") + r.phoneAndFlags + "\n");
        EXPECT_EQ(unreachable(), r.unreachable);
    }
}

}  // namespace
