// SPDX-License-Identifier: MIT
// The configuration reader and its rules: each statement loaded from a real
// file, what loading prints (trace lines and error reports), and what the
// flag, phone, private-node and implication tests answer afterwards.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/current_net.h"
#include "support/entry_record.h"
#include "support/stdout_capture.h"
#include "support/temp_dir.h"
#include "Config.h"
#include "config/implication_index.h"
#include "Orvek.h"

namespace {

// Each test runs in a fresh directory of its own, the current directory while
// it runs, so that configuration names resolve as they do for the program.
class ConfigFiles : public testing::Test {
protected:
    void TearDown() override { cfg.reset(); }

    static void write(const std::string& name, const std::string& text) { writeFile(name, text); }

    // Writes `text` as Orvek.cfg, loads it into cfg and returns what loading printed.
    std::string load(const std::string& text) {
        write("Orvek.cfg", text);
        return loadFile("Orvek.cfg");
    }
    std::string loadFile(const char* name) {
        cfg.reset();
        return stdoutOf([&] { cfg = std::make_unique<Config>(name); });
    }
    // What testImplies prints, with its result.
    std::string implies(const char* flags, boolean* result) {
        return stdoutOf([&] { *result = cfg->testImplies(flags); });
    }

    TempDir dir{"config"};
    CurrentDirectory inDir{dir.path()};
    std::unique_ptr<Config> cfg;
};

// ---- The reader and the "flags" statement ------------------------------------

TEST_F(ConfigFiles, StatementsAreFoundAndFlagListsRead) {
    struct Row {
        const char* config;
        const char* flag;
        bool legal;
    };
    const Row rows[] = {
        // keyword case, leading blanks, tabs and carriage returns
        {"flags CM\n", "CM", true},
        {"FLAGS CM\n", "CM", true},
        {"Flags CM\n", "CM", true},
        {"  \t flags CM\n", "CM", true},
        {"\r\rflags CM\n", "CM", true},  // of two CRs the second reaches the line and is skipped
        {"flags CM\r\nflags XA\r\n", "XA", true},
        // the keyword's characters are enough: what follows them is the list
        {"flagsCM\n", "CM", true},
        {"flag CM\n", "CM", false},
        {"; flags CM\n", "CM", false},
        {"  ;flags CM\n", "CM", false},
        // flag names are case-sensitive
        {"flags CM\n", "cm", false},
        // a comment after the list
        {"flags CM ; XA\n", "XA", false},
        {"flags CM ; XA\n", "CM", true},
        {"flags CM;XA\n", "CM", true},
        {"flags CM;XA\n", "XA", false},
        // runs of blanks and tabs give no empty alternative
        {"flags  CM \t XA  \n", "", false},
        {"flags  CM \t XA  \n", "XA", true},
        {"flags CM XA", "XA", true},  // no line end
        // an empty list is one empty alternative
        {"flags\n", "", true},
        {"flags ; nothing\n", "", true},
        {"flags\n", "CM", false},
        // without any "flags" statement only the empty text is legal
        {"legal_pvt 1 1\n", "", true},
        {"legal_pvt 1 1\n", "CM", false},
        // a whole-text match, but names are pattern text
        {"flags CM\n", "CMX", false},
        {"flags CM\n", "XCM", false},
        {"flags V3?\n", "V", true},
        {"flags V3?\n", "V33", false},
        {"flags U[A-Z]+\n", "UENC", true},
        // every statement of every line adds to the one alternation
        {"flags CM\nflags XA XB\n\nflags XC\n", "CM", true},
        {"flags CM\nflags XA XB\n\nflags XC\n", "XB", true},
        {"flags CM\nflags XA XB\n\nflags XC\n", "XC", true},
        // a Ctrl-Z ends the file
        {"flags CM\n\x1a" "flags XA\n", "XA", false},
        {"flags CM\n\x1a" "flags XA\n", "CM", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "config '" << row.config << "' flag '" << row.flag << "'");
        EXPECT_EQ(load(row.config), "");
        EXPECT_EQ(cfg->testFlag(row.flag), row.legal ? 1 : 0);
    }
}

// The names a flags statement spells out are answered by a lookup, the rest
// by the pattern: both against the pattern itself, compiled here, on the
// names, their spellings, near misses and other letter cases.
TEST_F(ConfigFiles, SpeltOutNamesAnswerAsThePattern) {
    const char* names[] = {"CM", "V32[Bb]", "XA\\.B", "U(NEC|ZEC)", "T[A-X][a-x]", "V3?", "[Hh]16", "IBN(:[0-9]+)?"};
    std::string config = "flags";
    std::string pattern = "^(";
    for (const char* n : names) {
        config += std::string(" ") + n;
        pattern += std::string(pattern.size() > 2 ? "|(" : "(") + n + ")";
    }
    pattern += ")$";
    load(config + "\nimplies CM = XA.B V32b\n");
    RegExp oracle(pattern.c_str());
    const char* flags[] = {"CM", "cm", "CMX", "C", "V32B", "V32b", "V32", "V3", "V", "V32BB", "XA.B", "XA\\.B", "XAxB",
                           "UNEC", "UZEC", "NEC", "TAa", "TXx", "TAA", "H16", "h16", "16", "IBN", "IBN:24554", "IBN:",
                           "", "U", "XA.", "V32[Bb]"};
    for (const char* f : flags) {
        SCOPED_TRACE(f);
        EXPECT_EQ(cfg->testFlag(f), oracle.test(f));
        EXPECT_EQ(cfg->lookupFlag(f, std::strlen(f)).legal, oracle.test(f));
    }
}

// The names the lookup takes from a flags statement's pattern are names the
// pattern matches: every text over the statements' own characters, up to
// three of them, asked of the index and of the pattern compiled here. The
// statements hold every piece the sampling reads (sets with ranges, "]" and
// "-" as members, groups, empty alternatives, the three quantifiers) and
// what it leaves to the pattern (".", anchors, families too large).
TEST(LegalNameSampling, EveryNameTheIndexKnowsTheStatementMatches) {
    struct Row {
        const char* statement;
        std::vector<const char*> sampled;  // some of the names the index must know
    } rows[] = {
        {"([#!]([01][0-9]|2[0-3]))+", {"#00", "!23", "#19", "!20"}},
        {"(IB|IF|I)(:([-._0-9A-Za-z]+|\\[[.:0-9]+\\]))?(:[0-9]+)?", {"IB", "IF", "I"}},
        {"U(NC|ZE|)", {"UNC", "UZE", "U"}},
        {"A|B:", {"A", "B:"}},
        {"(|D)", {"", "D"}},  // the empty flag as well
        {"[]a][-b][c-][A-C-E]", {"]-cA", "ab-E", "a-cD"}},
        {"X\\.Y?Z*", {"X."}},  // the shortest rounds only
        {"Q+R", {"QR"}},
        {"(AB)+C", {"ABC"}},
        {"A.B", {}},
        {"(^A|B)C", {"BC"}},
        {"T[A-Za-z][A-Za-z]", {}},
        {"[^A]B", {}},
    };
    const std::string alphabet = "#!0129:-.]ABCDEFIQRTUXYZabc\\";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.statement);
        ImplicationIndex index;
        ASSERT_TRUE(index.addLegal(r.statement));
        index.seal();
        RegExp oracle((std::string("^((") + r.statement + "))$").c_str());
        ASSERT_TRUE(oracle.compiled());
        for (const char* name : r.sampled) EXPECT_TRUE(index.lookup(name, std::strlen(name)).legal) << name;
        std::vector<std::string> texts{""};
        for (std::size_t length = 0, from = 0; length < 3; ++length) {
            std::size_t to = texts.size();
            for (std::size_t i = from; i < to; ++i)
                for (char c : alphabet) texts.push_back(texts[i] + c);
            from = to;
        }
        std::size_t known = 0;
        for (const std::string& t : texts) {
            if (!index.lookup(t.c_str(), t.size()).legal) continue;
            ++known;
            EXPECT_TRUE(oracle.test(t.c_str())) << '"' << t << "\" is known legal but does not match";
        }
        if (r.sampled.empty()) {
            EXPECT_EQ(known, 0u);
        }
    }
}

// A name spelt out is legal only by the pattern it is part of: one that does
// not compile (too many groups) makes no flag legal, the spelt-out ones
// included.
TEST_F(ConfigFiles, SpeltOutNamesAreNotLegalWhenThePatternFails) {
    std::string config = "flags CM XA\n";
    for (int i = 0; i < 50; ++i) config += "flags N" + std::to_string(i) + "(x)\n";
    load(config);
    EXPECT_EQ(cfg->testFlag("CM"), 0);
    EXPECT_EQ(cfg->lookupFlag("XA", 2).legal, 0);
    EXPECT_EQ(cfg->testFlag("N1x"), 0);
}

TEST_F(ConfigFiles, ALongLineIsReadInPieces) {
    // 399 characters fill the first piece; the rest of the line is a line of
    // its own, and a statement only because it begins with a keyword.
    std::string config = std::string("flags A") + std::string(392, ' ') + "flags B\n" + "flags C" +
                         std::string(392, 'x') + " D\n";
    load(config);
    EXPECT_EQ(cfg->testFlag("A"), 1);
    EXPECT_EQ(cfg->testFlag("B"), 1);
    EXPECT_EQ(cfg->testFlag("D"), 0);
    EXPECT_EQ(cfg->testFlag((std::string("C") + std::string(392, 'x')).c_str()), 1);
}

TEST_F(ConfigFiles, FlagListsAreNotLimitedByABuffer) {
    // 98 names of 40 characters: a pattern text of over 4000 characters, and
    // the most names one pattern can hold (the outer group takes the 99th).
    std::string config;
    for (int i = 0; i < 98; ++i) {
        char name[41];
        std::snprintf(name, sizeof name, "N%039d", i);
        config += std::string("flags ") + name + "\n";
    }
    load(config);
    for (int i = 0; i < 98; ++i) {
        char name[41];
        std::snprintf(name, sizeof name, "N%039d", i);
        SCOPED_TRACE(name);
        EXPECT_EQ(cfg->testFlag(name), 1);
    }
    EXPECT_EQ(cfg->testFlag("N"), 0);
}

// A mode's own statements: each line that no statement of the
// configuration begins is offered to them by prefix in any letter case,
// with the text after the keyword and the file it stands in; a line that
// begins none of them is theirs to refuse, and without them the line is
// warned about as before.
TEST_F(ConfigFiles, AModeAddsStatementsOfItsOwn) {
    struct Extra : ExtraStatements {
        std::string heard;
        std::span<const char* const> keywords() const override {
            static constexpr const char* words[] = {"make", "segment"};
            return words;
        }
        void load(std::size_t which, char* rest, const char* file) override {
            heard += std::string(keywords()[which]) + "|" + rest + "|" + file + "\n";
        }
        bool unknown(const char* line) override {
            heard += std::string("unknown|") + line;
            return true;
        }
    };
    write("net.cfg", "flags CM\nSEGMENT hub 100 HUB.SEG\n");
    const char* text = "make net 2:240\ninclude net.cfg\n  Segments x\nsegmnet net 241 N.SEG\n; a comment\n\n";
    Extra extra;
    ConfigOptions options;
    options.withOptions = true;
    options.locate = true;
    options.extra = &extra;
    write("ctl", text);
    std::string printed = stdoutOf([&] { cfg = std::make_unique<Config>("ctl", options); });
    EXPECT_EQ(printed, "");
    EXPECT_EQ(extra.heard,
              "make| net 2:240\n|ctl\n"
              "segment| hub 100 HUB.SEG\n|net.cfg\n"
              "segment|s x\n|ctl\n"  // a run-on keyword is the statement, as everywhere
              "unknown|segmnet net 241 N.SEG\n");
    EXPECT_EQ(cfg->testFlag("CM"), 1);

    // Without them the same lines are warned about.
    ConfigOptions plain;
    plain.withOptions = true;
    plain.locate = true;
    reportSetup(ReportFormat::gnu, false);
    printed = stdoutOf([&] { cfg = std::make_unique<Config>("ctl", plain); });
    reportSetup(ReportFormat::echo, true);
    EXPECT_EQ(printed,
              "ctl:1: warning: no statement begins with \"make\": the line is ignored\n"
              "net.cfg:2: warning: no statement begins with \"SEGMENT\": the line is ignored\n"
              "ctl:3: warning: no statement begins with \"Segments\": the line is ignored\n"
              "ctl:4: warning: no statement begins with \"segmnet\": the line is ignored\n");
}

TEST_F(ConfigFiles, WithoutItsFileTheConfigurationIsEmpty) {
    EXPECT_EQ(loadFile("Orvek.cfg"), "***Error 01 -- Orvek.cfg\n");
    EXPECT_EQ(cfg->testFlag(""), 1);
    EXPECT_EQ(cfg->testFlag("CM"), 0);
    EXPECT_EQ(cfg->getNetCfg(50), nullptr);
    boolean holds = 0;
    EXPECT_EQ(implies(" CM ", &holds), "");
    EXPECT_EQ(holds, 1);
}

// ---- What loading prints ------------------------------------------------------

TEST_F(ConfigFiles, NetworkAndPvtStatementsReportAndTrace) {
    const std::string digits48 = std::string(46, '0') + "12";  // exactly 48 characters: kept whole
    const std::string digits49 = std::string(47, '0') + "12";  // 49: the last one is cut
    const std::string long60(60, '9');
    std::string manyPrefixes;  // 150 prefixes: a pattern text far over 200 characters
    std::string manyPattern = "^(";
    for (int i = 0; i < 150; ++i) {
        manyPrefixes += ' ';
        manyPrefixes += std::to_string(i % 10);
        manyPattern += std::string(i ? "|" : "") + "(" + std::to_string(i % 10) + ")";
    }
    manyPattern += ")";
    struct Row {
        std::string config;
        std::string printed;
        uint16_t net;  // looked up afterwards
        bool made;     // whether the statement left a NetCfg for it
    };
    const Row rows[] = {
        {"network 450 8 709 781\n", "450 -> 8 ^((709)|(781))\n", 450, true},
        {"NeTwOrK\t450\t\t8  709 \t 781  \n", "450 -> 8 ^((709)|(781))\n", 450, true},
        {"network 450 - 709\n", "450 -> 0 ^((709))\n", 450, true},
        {"network 450 0 709\n", "450 -> 0 ^((709))\n", 450, true},
        {"network 450 8\n", "450 -> 8 ^(())\n", 450, true},
        {"network 450 8   \n", "450 -> 8 ^(())\n", 450, true},
        {"network 450 8 ; 709\n", "450 -> 8 ^(())\n", 450, true},
        {"network 450 8 709 ; 781\n", "450 -> 8 ^((709))\n", 450, true},
        {"network 450 8 709;781\n", "450 -> 8 ^((709))\n", 450, true},
        {"network 450 8 [0-9]9 (1|2)\n", "450 -> 8 ^(([0-9]9)|((1|2)))\n", 450, true},
        {"network 450 8 709", "450 -> 8 ^((709))\n", 450, true},
        // numbers modulo 65536; tokens cut at 48 characters, prefixes copied whole
        {"network 65986 7 1\n", "450 -> 7 ^((1))\n", 450, true},
        {"network 65536 7 1\n", "0 -> 7 ^((1))\n", 0, true},
        {"network 65535 7 1\n", "65535 -> 7 ^((1))\n", 65535, true},
        {std::string("network ") + digits48 + " 7 1\n", "12 -> 7 ^((1))\n", 12, true},
        {std::string("network ") + digits49 + " 7 1\n", "1 -> 7 ^((1))\n", 1, true},
        {std::string("network 1 ") + digits49 + " 1\n", "1 -> 1 ^((1))\n", 1, true},
        {std::string("network 1 - ") + long60 + "\n", std::string("1 -> 0 ^((") + long60 + "))\n", 1, true},
        {std::string("network 1 -") + manyPrefixes + "\n", std::string("1 -> 0 ") + manyPattern + "\n", 1, true},
        // a length no phone can have stays one
        {"network 1 99999999999 5\n", "1 -> 4294967295 ^((5))\n", 1, true},
        // error 3: the network is made once its number is read
        {"network\n", "***Error 03 -- network number\n", 0, false},
        {"network x450 8 1\n", "***Error 03 -- network number\n", 450, false},
        {"network 450x 8 1\n", "***Error 03 -- network number\n", 450, false},
        {"network -1 8 1\n", "***Error 03 -- network number\n", 1, false},
        {"network 450\n", "***Error 03 -- phone length\n", 450, true},
        {"network 450   \n", "***Error 03 -- phone length\n", 450, true},
        {"network 450 x 709\n", "***Error 03 -- phone length\n", 450, true},
        {"network 450 8a 709\n", "***Error 03 -- phone length\n", 450, true},
        {"network 450 -- 709\n", "***Error 03 -- phone length\n", 450, true},
        {"legal_pvt\n", "***Error 03 -- network number\n", 0, false},
        {"legal_pvt ; 450\n", "***Error 03 -- network number\n", 450, false},
        {"legal_pvt 450\n", "", 450, true},
        {"legal_pvt 450 12 13 x 14\n", "***Error 03 -- pvt_node number\n", 450, true},
        {"legal_pvt 450 12 ; comment\n", "***Error 03 -- pvt_node number\n", 450, true},
        {"LEGAL_PVT 450 12 \t\n", "", 450, true},
        // several statements: reports and traces in reading order
        {"network 1 - 1\nnetwork x\nnetwork 2 5 2\nlegal_pvt 2 y\n",
         "1 -> 0 ^((1))\n***Error 03 -- network number\n2 -> 5 ^((2))\n***Error 03 -- pvt_node number\n", 2, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("config '") + row.config + "'");
        EXPECT_EQ(load(row.config), row.printed);
        EXPECT_EQ(cfg->getNetCfg(row.net) != nullptr, row.made);
    }
}

TEST_F(ConfigFiles, ImpliesStatementsReport) {
    struct Row {
        const char* config;
        const char* printed;
    };
    const Row rows[] = {
        {"implies XA = XB\n", ""},
        {"IMPLIES\tXA\t=\tXB XC ; comment\n", ""},
        {"implies XA =\n", ""},
        {"implies XA\n", "***Error 03 -- implies\n"},
        {"implies XA  \n", "***Error 03 -- implies\n"},
        {"implies\n", "***Error 03 -- implies\n"},
        {"implies XA XB\n", "***Error 03 -- implies\n"},
        {"implies XA =XB\n", "***Error 03 -- implies\n"},
        {"implies XA= XB\n", "***Error 03 -- implies\n"},
        {"implies XA ; = XB\n", "***Error 03 -- implies\n"},
        {"implies XA == XB\n", "***Error 03 -- implies\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.config);
        EXPECT_EQ(load(row.config), row.printed);
    }
}

// ---- Network rules ------------------------------------------------------------

TEST_F(ConfigFiles, PhonesArePutToTheRulesOfTheCurrentNetwork) {
    load("network 450 8 709 781\n"
         "network 451 - 1[23]\n"
         "network 452 8\n"
         "network 450 5 0\n"
         "network 453 x 1\n");
    struct Row {
        uint16_t net;
        const char* phone;
        bool legal;
    };
    const Row rows[] = {
        {450, "70912345", true},
        {450, "78112345", true},
        {450, "7091234", false},    // one short
        {450, "709123456", false},  // one long
        {450, "74912345", false},   // other prefix
        {450, "17091234", false},   // the prefix must begin the phone
        {450, "01234", true},       // the second rule of the same network
        {450, "012345", false},
        {451, "12", true},          // any length
        {451, "1399999999999", true},
        {451, "14", false},
        {452, "99999999", true},    // no prefix: every phone of that length
        {452, "9999999", false},
        {453, "1", false},          // the rule was refused
        {454, "12345678", false},   // no network statement at all
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "net " << row.net << " phone " << row.phone);
        CurrentNet current(2, row.net);
        EXPECT_EQ(cfg->testPhone(entry(1, "x", " ", row.phone)), row.legal ? 1 : 0);
    }
}

TEST_F(ConfigFiles, NetworksAreLookedUpInTheOrderRead) {
    load("legal_pvt 7 1\n"
         "network 450 8 709\n"
         "legal_pvt 450 12\n"
         "legal_pvt 65986 13\n"   // 450 again
         "network 7 - 2\n");
    const NetCfg* net450 = cfg->getNetCfg(450);
    const NetCfg* net7 = cfg->getNetCfg(7);
    ASSERT_NE(net450, nullptr);
    ASSERT_NE(net7, nullptr);
    EXPECT_NE(net450, net7);
    EXPECT_EQ(net450->Number, 450);
    EXPECT_EQ(net7->Number, 7);
    EXPECT_EQ(net450->testPvt(12), 1);
    EXPECT_EQ(net450->testPvt(13), 1);
    EXPECT_EQ(net7->testPvt(1), 1);
    EXPECT_EQ(net7->testPvt(12), 0);
    EXPECT_EQ(net450->testPhone("70912345"), 1);
    EXPECT_EQ(net7->testPhone("2"), 1);
    EXPECT_EQ(net7->testPhone("70912345"), 0);
    EXPECT_EQ(cfg->getNetCfg(8), nullptr);
}

TEST_F(ConfigFiles, PrivateNodesByList) {
    const std::string digits49 = std::string(47, '0') + "12";
    load(std::string("legal_pvt 450 12 13 x 14\n"
                     "legal_pvt 450 65551 ") +
         digits49 + "\n"  // 15, and the cut token's 1
         "legal_pvt 451\n");
    struct Row {
        uint16_t net;
        uint16_t node;
        bool legal;
    };
    const Row rows[] = {
        {450, 12, true}, {450, 13, true}, {450, 14, false}, {450, 15, true}, {450, 1, true},
        {450, 16, false}, {451, 12, false}, {452, 12, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "net " << row.net << " node " << row.node);
        CurrentNet current(2, row.net);
        EXPECT_EQ(cfg->testLegalPvt(entry(row.node, "f12.n450.z2.fidonet.org", " ", "")), row.legal ? 1 : 0);
    }
}

TEST_F(ConfigFiles, PrivateNodesByHostName) {
    load("legal_pvt 450 20\n");
    struct Row {
        uint16_t zone;
        uint16_t net;
        uint16_t node;
        const char* system;
        const char* flags;
        bool legal;
    };
    const Row rows[] = {
        {2, 450, 12, "f12.n450.z2.fidonet.org", " CM ", true},
        {2, 450, 12, "f12.n450.z2.fidonet.org", " XA CM MO ", true},
        {2, 450, 12, "f12.n450.z2.fidonet.org", " XCMX ", true},  // a plain search for the letters
        {2, 450, 12, "f12.n450.z2.fidonet.org", " XA ", false},   // without CM the name counts for nothing
        {2, 450, 12, "bbs.f12.n450.z2.fidonet.org", " CM ", true},  // text before the "f"
        {2, 450, 12, "f12.n450.z2.fidonet.org.x", " CM ", false},   // text after the domain
        {2, 450, 12, "f12xn450_z2-fidonet.org", " CM ", true},      // any character for a dot
        {2, 450, 12, "f12.n450.z2.fidonetxorg", " CM ", true},      // the domain's dot too
        {2, 450, 12, "f12.n450.z2.fidonet.com", " CM ", false},
        {2, 450, 13, "f12.n450.z2.fidonet.org", " CM ", false},     // another node
        {3, 450, 12, "f12.n450.z2.fidonet.org", " CM ", false},     // the current zone decides
        {2, 451, 12, "f12.n450.z2.fidonet.org", " CM ", false},     // the current net decides
        {2, 452, 12, "f12.n452.z2.fidonet.org", " CM ", true},      // no NetCfg needed
        {2, 450, 20, "anything", " CM ", true},                     // no name match: the list decides
        {2, 450, 20, "anything", " ", true},
        {65535, 65535, 65535, "f65535.n65535.z65535.fidonet.org", " CM ", true},
        {0, 0, 0, "f0.n0.z0.fidonet.org", " CM ", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.zone << ":" << row.net << "/" << row.node << " '" << row.system
                                        << "' flags '" << row.flags << "'");
        CurrentNet current(row.zone, row.net);
        EXPECT_EQ(cfg->testLegalPvt(entry(row.node, row.system, row.flags, "")), row.legal ? 1 : 0);
    }
}

// ---- Implication rules --------------------------------------------------------

TEST_F(ConfigFiles, TheFirstBrokenImplicationIsReported) {
    load("implies XA = XB XC ; comment\n"
         "implies XD = XA\n"
         "  implies\tXE =\n"
         "implies X. = YY\n");
    struct Row {
        const char* flags;
        const char* printed;  // empty: the list breaks no rule
    };
    const Row rows[] = {
        {" XA XB ", "***Error 104 -- XA = XB XC ; comment\n\n"},  // the reason keeps the line end
        {" XB XA ", "***Error 104 -- XA = XB XC ; comment\n\n"},
        {" XC MO XA ", "***Error 104 -- XA = XB XC ; comment\n\n"},
        {" XA ", ""},
        {" XB ", ""},
        {" XB XC ", ""},
        {" XAB XB ", ""},   // whole flags only
        {" AXA XB ", ""},
        {" XA XBC ", ""},
        {" XA comment ", ""},  // the comment is no implied name
        {" ", ""},
        // both rules broken: the one read first
        {" XD XA XB ", "***Error 104 -- XA = XB XC ; comment\n\n"},
        {" XD XA ", "***Error 104 -- XD = XA\n\n"},
        // nothing after "=": every list with the flag breaks the rule
        {" XE ", "***Error 104 -- XE =\n\n"},
        // names are pattern text
        {" XZ YY ", "***Error 104 -- X. = YY\n\n"},
        {" XZ YYY ", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "flags '" << row.flags << "'");
        boolean holds = 0;
        EXPECT_EQ(implies(row.flags, &holds), row.printed);
        EXPECT_EQ(holds, *row.printed == '\0' ? 1 : 0);
    }
}

// The compiled patterns of one load have a budget. The rules within it load
// and apply; the statement whose patterns pass it gets error 01 (with the
// name of its file) and is dropped; from there on nothing is compiled, and
// the rest of the load goes on: a phone rule that shares a pattern compiled
// before still loads, one with a new pattern is dropped as if never
// written, and a statement that compiles nothing loads as ever.
TEST_F(ConfigFiles, ThePatternsOfALoadHaveABudget) {
    // Every rule's patterns are " Fnnnn " and "( X )", all of one size.
    const std::size_t prefix = RegExp("^((1))").bytes();
    const std::size_t rule = RegExp(" F0000 ").bytes() + RegExp("( X )").bytes();
    const std::size_t fit = (maxLoadProgramBytes - prefix) / rule;  // the rules within the budget
    ASSERT_LT(fit, 9999u);
    auto name = [](std::size_t i) {
        char text[8];
        std::snprintf(text, sizeof text, "F%04zu", i);
        return std::string(text);
    };
    std::string rules;
    for (std::size_t i = 0; i <= fit + 1; ++i) rules += "implies " + name(i) + " = X\n";
    write("rules.cfg", rules);
    EXPECT_EQ(load("network 1 - 1\ninclude rules.cfg\nnetwork 2 - 1\nnetwork 3 - 2\nphone_default - 1\n"
                   "legal_pvt 3 7\n"),
              "1 -> 0 ^((1))\n***Error 01 -- rules.cfg\n2 -> 0 ^((1))\n3 -> 0 ^((2))\ndefault -> 0 ^((1))\n");
    for (std::size_t i : {std::size_t{0}, fit - 1, fit, fit + 1}) {
        SCOPED_TRACE(name(i));
        boolean holds = 0;
        std::string flags = " " + name(i) + " X ";
        implies(flags.c_str(), &holds);
        EXPECT_EQ(holds, i < fit ? 0 : 1);
    }
    CurrentNet net2(2, 2);
    EXPECT_EQ(cfg->testPhone(entry(1, "Node_1", "", "123")), 1);
    CurrentNet net3(2, 3);  // without its dropped rule: the defaults decide
    EXPECT_EQ(cfg->testPhone(entry(1, "Node_1", "", "123")), 1);
    EXPECT_EQ(cfg->testPhone(entry(1, "Node_1", "", "234")), 0);
    EXPECT_EQ(cfg->testLegalPvt(entry(7, "Node_7", "", "")), 1);
    EXPECT_EQ(cfg->testLegalPvt(entry(8, "Node_8", "", "")), 0);
}

TEST_F(ConfigFiles, LongImplicationStatements) {
    // The reason keeps 99 characters and then has no line end.
    std::string names;
    for (int i = 0; i < 60; ++i) {
        names += " N";
        names += std::to_string(i);
    }
    const std::string longName(250, 'A');  // cut to 198 characters
    load(std::string("implies XA =") + names + "\n" + "implies " + longName + " = B\n");
    const std::string statement = std::string("XA =") + names + "\n";

    boolean holds = 1;
    EXPECT_EQ(implies(" XA N59 ", &holds), std::string("***Error 104 -- ") + statement.substr(0, 99) + "\n");
    EXPECT_EQ(holds, 0);
    EXPECT_EQ(implies(" XA N60 ", &holds), "");
    EXPECT_EQ(holds, 1);

    const std::string cut = std::string(" ") + std::string(198, 'A') + " B ";
    EXPECT_EQ(implies(cut.c_str(), &holds), std::string("***Error 104 -- ") + std::string(99, 'A') + "\n");
    EXPECT_EQ(holds, 0);
}

// ---- Includes -----------------------------------------------------------------

TEST_F(ConfigFiles, IncludedStatementsTakeEffectAtTheIncludeLine) {
    write("a.cfg", "network 2 - 2\ninclude b.cfg\nnetwork 4 - 4");  // no line end at its end
    write("b.cfg", "network 3 - 3\n");
    EXPECT_EQ(load("network 1 - 1\n  INCLUDE\ta.cfg  ; comment\nnetwork 5 - 5\n"),
              "1 -> 0 ^((1))\n2 -> 0 ^((2))\n3 -> 0 ^((3))\n4 -> 0 ^((4))\n5 -> 0 ^((5))\n");
}

TEST_F(ConfigFiles, IncludeNames) {
    write("a.cfg", "network 2 - 2\n");
    write("a.cfg;x", "network 3 - 3\n");
    struct Row {
        const char* config;
        const char* printed;
    };
    const Row rows[] = {
        {"include a.cfg\n", "2 -> 0 ^((2))\n"},
        {"include a.cfg ;x\n", "2 -> 0 ^((2))\n"},
        {"include a.cfg;x\n", "3 -> 0 ^((3))\n"},      // a ";" is part of the name
        {"include a.cfg", "2 -> 0 ^((2))\n"},
        {"includea.cfg\n", "2 -> 0 ^((2))\n"},
        {"include\n", "***Error 01 -- \n"},
        {"include   \n", "***Error 01 -- \n"},
        {"include ; a.cfg\n", "***Error 01 -- ;\n"},
        {"include b.cfg\nnetwork 1 - 1\n", "***Error 01 -- b.cfg\n1 -> 0 ^((1))\n"},
        {"include A.CFG\n", "***Error 01 -- A.CFG\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.config);
        EXPECT_EQ(load(row.config), row.printed);
    }
}

TEST_F(ConfigFiles, IncludeCyclesAreReadOnce) {
    write("self.cfg", "network 1 - 1\ninclude self.cfg\nnetwork 2 - 2\n");
    write("a.cfg", "network 3 - 3\ninclude b.cfg\nnetwork 5 - 5\n");
    write("b.cfg", "network 4 - 4\ninclude a.cfg\ninclude Orvek.cfg\n");
    write("alias.cfg", std::string("network 6 - 6\ninclude ./alias.cfg\ninclude ") + (dir / "alias.cfg").string() + "\n");
    struct Row {
        const char* config;
        const char* printed;
    };
    const Row rows[] = {
        {"include self.cfg\n", "1 -> 0 ^((1))\n***Error 01 -- self.cfg\n2 -> 0 ^((2))\n"},
        {"include a.cfg\nnetwork 9 - 9\n",
         "3 -> 0 ^((3))\n4 -> 0 ^((4))\n***Error 01 -- a.cfg\n***Error 01 -- Orvek.cfg\n5 -> 0 ^((5))\n"
         "9 -> 0 ^((9))\n"},
        {"include alias.cfg\n", ""},  // filled in below: the name as written
        {"include Orvek.cfg\n", "***Error 01 -- Orvek.cfg\n"},
        {"include ./Orvek.cfg\n", "***Error 01 -- ./Orvek.cfg\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.config);
        std::string printed = row.printed;
        if (printed.empty())
            printed = std::string("6 -> 0 ^((6))\n***Error 01 -- ./alias.cfg\n***Error 01 -- ") +
                      (dir / "alias.cfg").string() + "\n";
        EXPECT_EQ(load(row.config), printed);
    }
}

TEST_F(ConfigFiles, AFileMayBeIncludedAgainWhenItIsNotBeingRead) {
    // Not cycles: the same file twice in a row, and twice below one file.
    write("leaf.cfg", "network 7 - 7\n");
    write("a.cfg", "include leaf.cfg\n");
    write("b.cfg", "include leaf.cfg\n");
    EXPECT_EQ(load("include leaf.cfg\ninclude leaf.cfg\ninclude a.cfg\ninclude b.cfg\n"),
              "7 -> 0 ^((7))\n7 -> 0 ^((7))\n7 -> 0 ^((7))\n7 -> 0 ^((7))\n");
}

TEST_F(ConfigFiles, EachFileIsClosedAtItsEnd) {
    // With few file handles, 100 includes in a row all work only when each
    // file is closed before the next one is opened.
    write("leaf.cfg", "legal_pvt 7 1\n");
    std::string config;
    for (int i = 0; i < 100; ++i) config += "include leaf.cfg\n";
    write("Orvek.cfg", config);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit few = saved;
    few.rlim_cur = 24;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
    std::string printed = loadFile("Orvek.cfg");
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(printed, "");
}

}  // namespace
