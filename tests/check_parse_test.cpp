// SPDX-License-Identifier: MIT
// The entry check on the record itself: what parse stores, what it keeps from
// the line before, the boundaries of the record's buffers, the answers of the
// checks without a configuration object, and the prefix pattern.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "support/current_net.h"
#include "support/stdout_capture.h"
#include "support/temp_dir.h"
#include "Config.h"
#include "Orvek.h"
#include "regexp.h"

namespace {

// Runs parse on a fresh record with a chosen configuration (null: none) and
// keeps what it printed. The current zone and net (2:50 at the start of each
// case) and the global cfg are put back afterwards, so cases do not leak into
// one another.
class ParseTest : public testing::Test {
protected:
    void SetUp() override {
        savedCfg = cfg;
        cfg = nullptr;
    }
    void TearDown() override { cfg = savedCfg; }

    // Builds a configuration from `text`; its trace lines are dropped.
    void configure(const char* text) {
        writeFile(files / "Orvek.cfg", text);
        std::string path = (files / "Orvek.cfg").string();
        stdoutOf([&] { owned = std::make_unique<Config>(path.c_str()); });
        cfg = owned.get();
    }

    // Parses `line` on the record `entry`, returning the reports.
    std::string parse(ndlStr& entry, const std::string& line, boolean* result = nullptr) {
        std::string copy = line;
        boolean r = 0;
        std::string printed = stdoutOf([&] { r = entry.parse(copy.data()); });
        if (result != nullptr) *result = r;
        EXPECT_EQ(copy, line) << "parse changed its input";
        return printed;
    }

    ndlStr entry{};

private:
    CurrentNet net{2, 50};
    Config* savedCfg = nullptr;
    TempDir files{"parse"};
    std::unique_ptr<Config> owned;
};

// ---- The prefix pattern ------------------------------------------------------

TEST(PossiblePrefixes, AcceptsExactlyTheEightTexts) {
    const char* keywords[] = {"Zone", "Region", "Host", "Hub", "Hold", "Down", "Pvt"};
    EXPECT_TRUE(possiblePrefixes.test(""));
    for (const char* k : keywords) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(possiblePrefixes.test(k));
    }
    // Near misses of every keyword: each proper part, each with a character
    // added before or after, each in other letter cases, and each pair run
    // together.
    const char* extras[] = {" ", "\t", "e", "s", "Z", "0", "_", ","};
    for (const char* k : keywords) {
        std::string kw = k;
        for (size_t n = 1; n < kw.size(); ++n) {
            SCOPED_TRACE(kw.substr(0, n) + "|" + kw.substr(n));
            EXPECT_FALSE(possiblePrefixes.test(kw.substr(0, n).c_str()));
            EXPECT_FALSE(possiblePrefixes.test(kw.substr(n).c_str()));
        }
        for (const char* x : extras) {
            SCOPED_TRACE(kw + " with '" + x + "'");
            EXPECT_FALSE(possiblePrefixes.test((std::string(x) + kw).c_str()));
            EXPECT_FALSE(possiblePrefixes.test((kw + x).c_str()));
        }
        std::string lower = kw, upper = kw;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_FALSE(possiblePrefixes.test(lower.c_str())) << lower;
        EXPECT_FALSE(possiblePrefixes.test(upper.c_str())) << upper;
        for (const char* other : keywords) {
            std::string both = kw + other;
            EXPECT_FALSE(possiblePrefixes.test(both.c_str())) << both;
        }
    }
    for (const char* other : {"Point", "Boss", "|", "()", "Zone|Host"}) EXPECT_FALSE(possiblePrefixes.test(other)) << other;
}

TEST(FieldPatterns, SysopSharesTheNamePattern) {
    for (const char* s : {"Joe_Sysop", "a", "", "Joe Sysop", " "}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(rsysop.test(s), rname.test(s));
    }
}

// ---- What the record keeps -----------------------------------------------------

TEST_F(ParseTest, StoresEveryFieldThatPasses) {
    configure("flags CM XA UENC\nnetwork 50 - 709\n");
    boolean r = 0;
    EXPECT_EQ(parse(entry, "Hub,17,Sys,Loc,Joe_Sysop,709-123-45,9600,CM,XA,U,ENC\n", &r), "");
    EXPECT_EQ(r, 1);
    EXPECT_STREQ(entry.Prefix, "Hub");
    EXPECT_EQ(entry.Number, 17);
    EXPECT_STREQ(entry.System, "Sys");
    EXPECT_STREQ(entry.Location, "Loc");
    EXPECT_STREQ(entry.Sysop, "Joe_Sysop");
    EXPECT_STREQ(entry.Phone, "70912345");
    EXPECT_EQ(entry.Speed, 9600);
    EXPECT_STREQ(entry.Flags, " CM XA UENC ");
}

TEST_F(ParseTest, AFailedFieldKeepsTheValueOfTheLineBefore) {
    configure("flags CM\nnetwork 50 - 709\n");
    parse(entry, "Hub,17,Sys,Loc,Sysop,709-1,9600,CM\n");
    EXPECT_EQ(parse(entry, "Boss,x,A B,C D,E F,+1,fast,XX\n"),
              "***Error 102 -- prefix\n***Error 102 -- node number\n***Error 102 -- system name\n"
              "***Error 102 -- location\n***Error 102 -- sysop name\n***Error 102 -- phone number\n"
              "***Error 102 -- baud rate\n***Error 103 -- XX\n");
    EXPECT_STREQ(entry.Prefix, "Hub");
    EXPECT_EQ(entry.Number, 65535);
    EXPECT_STREQ(entry.System, "Sys");
    EXPECT_STREQ(entry.Location, "Loc");
    EXPECT_STREQ(entry.Sysop, "Sysop");
    EXPECT_STREQ(entry.Phone, "7091");
    EXPECT_EQ(entry.Speed, 9600);
    EXPECT_STREQ(entry.Flags, " ");  // rebuilt on every line
}

TEST_F(ParseTest, ACommentChangesOnlyTheNumber) {
    parse(entry, "Hub,17,Sys,Loc,Sysop,-Unpublished-,9600,\n");
    EXPECT_EQ(parse(entry, ";S Hub,18,Other,Loc,Sysop,1,300,CM\n"), "");
    EXPECT_EQ(entry.Number, 65535);
    EXPECT_STREQ(entry.Prefix, "Hub");
    EXPECT_STREQ(entry.System, "Sys");
    EXPECT_STREQ(entry.Flags, "  ");  // the empty flag of the line before
}

TEST_F(ParseTest, UnpublishedIsNeverStored) {
    configure("network 50 - \n");
    parse(entry, ",1,Sys,Loc,Sysop,32-3-555,300\n");
    EXPECT_EQ(parse(entry, "Pvt,2,Sys,Loc,Sysop,-Unpublished-,300\n"), "***Error 105 -- \n");
    EXPECT_STREQ(entry.Phone, "323555");
    EXPECT_EQ(parse(entry, ",3,Sys,Loc,Sysop,---,300\n"), "");
    EXPECT_STREQ(entry.Phone, "");
}

TEST_F(ParseTest, ZoneRegionAndHostLinesHaveNumberZero) {
    struct Row {
        const char* line;
        uint16_t number, zone, net;
    } rows[] = {
        {"Zone,3,S,L,S,-Unpublished-,300\n", 0, 3, 3},
        {"Region,40,S,L,S,-Unpublished-,300\n", 0, 3, 40},
        {"Host,41,S,L,S,-Unpublished-,300\n", 0, 3, 41},
        {"Hub,5,S,L,S,-Unpublished-,300\n", 5, 3, 41},
        {"Down,00017,S,L,S,-Unpublished-,300\n", 17, 3, 41},
        {"Host,65536,S,L,S,-Unpublished-,300\n", 65535, 3, 41},
        {"Zone,99999999999999999999999,S,L,S,-Unpublished-,300\n", 65535, 3, 41},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        parse(entry, row.line);
        EXPECT_EQ(entry.Number, row.number);
        EXPECT_EQ(ndlStr::currZone, row.zone);
        EXPECT_EQ(ndlStr::currNet, row.net);
    }
}

// ---- The baud rate beyond 32 bits --------------------------------------------------

TEST_F(ParseTest, BaudRateBeyondInt32IsReportedAndNotStored) {
    struct Row {
        const char* speed;
        const char* report;
        int32_t stored;
    } rows[] = {
        {"2147483647", "", INT32_MAX},
        {"00000000000000000300", "", 300},
        {"2147483648", "***Error 102 -- baud rate\n", 300},
        {"4294967596", "***Error 102 -- baud rate\n", 300},  // 300 after a 32-bit wrap
        {"99999999999999999999999999", "***Error 102 -- baud rate\n", 300},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.speed);
        entry.Speed = 300;
        std::string line = std::string(",1,S,L,S,-Unpublished-,") + row.speed + "\n";
        EXPECT_EQ(parse(entry, line), std::string("***Error 102 -- -Unpublished- but not Pvt\n") + row.report);
        EXPECT_EQ(entry.Speed, row.stored);
    }
}

// ---- The record's buffers at their nominal sizes and beyond ------------------------------

TEST_F(ParseTest, NamesAndPhonesBeyondTheNominalSizesAreKeptWhole) {
    configure("network 50 - \n");
    // 99 and 100 characters straddle the nominal size; 198 is the most a
    // field can carry, in a text longer than the reader ever delivers.
    for (size_t n : {99u, 100u, 196u, 198u}) {
        SCOPED_TRACE(n);
        std::string name(n, 'n');
        std::string line = std::string(",1,") + name + "," + name + "," + name + ",1,300\n";
        EXPECT_EQ(parse(entry, line), "");
        EXPECT_EQ(std::string(entry.System), name);
        EXPECT_EQ(std::string(entry.Location), name);
        EXPECT_EQ(std::string(entry.Sysop), name);
    }
    for (size_t n : {29u, 30u, 198u}) {
        SCOPED_TRACE(n);
        std::string digits(n, '7');
        EXPECT_EQ(parse(entry, std::string(",1,S,L,S,") + digits + ",300\n"), "");
        EXPECT_EQ(std::string(entry.Phone), digits);
    }
    // 198 digits and dashes give fewer digits, all of them kept.
    std::string mixed;
    for (int i = 0; i < 66; ++i) mixed += "12-";
    EXPECT_EQ(parse(entry, std::string(",1,S,L,S,") + mixed + ",300\n"), "");
    EXPECT_EQ(std::string(entry.Phone).size(), 132u);
}

TEST_F(ParseTest, TheLongestFlagListALineCanGiveIsKeptWhole) {
    configure("flags U UX\n");
    // Seven empty fields, the lone U, 188 empty flags and X: 198 characters,
    // and every empty flag is recorded as "U".
    std::string line = std::string(",,,,,,,U") + std::string(189, ',') + "X\n";
    ASSERT_EQ(line.size(), 199u);
    parse(entry, line);
    std::string want = " ";
    for (int i = 0; i < 188; ++i) want += "U ";
    want += "UX ";
    EXPECT_EQ(std::string(entry.Flags), want);
    EXPECT_LT(want.size(), flagsBufferSize);
}

TEST_F(ParseTest, AnOverlongTextStillStaysInsideTheBuffers) {
    configure("flags U\n");
    // Far longer than any line the reader delivers: the flag list is cut at
    // its buffer, never written past it.
    std::string line = std::string(",,,,,,,U") + std::string(2000, ',') + "\n";
    parse(entry, line);
    EXPECT_EQ(std::strlen(entry.Flags), flagsBufferSize - 1);
    std::string fieldTooLong = std::string(",1,") + std::string(500, 's') + ",L,S,1,300\n";
    parse(entry, fieldTooLong);
    EXPECT_EQ(std::strlen(entry.System), fieldBufferSize - 2);  // the field buffer's limit
}

// ---- Without a configuration object ---------------------------------------------------

TEST_F(ParseTest, WithoutAConfigurationTheChecksAnswerAsAnEmptyOne) {
    ASSERT_EQ(cfg, nullptr);
    struct Row {
        const char* line;
        const char* reports;
        boolean result;
    } rows[] = {
        // only the empty flag is legal; no rule of implication exists
        {",1,S,L,S,-Unpublished-,300,\n", "***Error 102 -- -Unpublished- but not Pvt\n", 1},
        {",1,S,L,S,-Unpublished-,300,CM,U,ENC\n",
         "***Error 102 -- -Unpublished- but not Pvt\n***Error 103 -- CM\n***Error 103 -- UENC\n", 1},
        // no network has phone rules
        {",1,S,L,S,32-3-555,300\n", "***Error 106 -- Illegal phone\n", 1},
        // no private entry is allowed
        {"Pvt,1,S,L,S,-Unpublished-,300\n", "***Error 105 -- \n", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        boolean r = 1;
        EXPECT_EQ(parse(entry, row.line, &r), row.reports);
        EXPECT_EQ(r, row.result);
    }
}

TEST_F(ParseTest, ResultIsFalseOnlyAfterAnImplicationOrARefusedPvt) {
    configure("flags XA XB\nimplies XA = XB\nlegal_pvt 50 1\n");
    struct Row {
        const char* line;
        boolean result;
    } rows[] = {
        {",1,S,L,S,-Unpublished-,300,XA,XB\n", 0},
        {"Pvt,1,S,L,S,-Unpublished-,300,XB,XA\n", 0},
        {"Pvt,2,S,L,S,-Unpublished-,300\n", 0},
        {"Pvt,1,S,L,S,-Unpublished-,300,XQ\n", 1},
        {"Hub,x,A B,,,,,,\n", 1},
        {";\n", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        boolean r = 2;
        parse(entry, row.line, &r);
        EXPECT_EQ(r, row.result);
    }
}

}  // namespace
