// SPDX-License-Identifier: MIT
// The implication rules looked up by their implying flag must report exactly
// what trying every rule in reading order reports: the same first broken
// rule, or none. Random flag lists, drawn from the names of the rules and
// their near misses, are put to a configuration of rules of every kind the
// index treats differently, and to the plain scan, built here from the same
// statements with the engine's handles.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Config.h"
#include "support/stdout_capture.h"
#include "support/temp_dir.h"

namespace {

struct Rule {
    const char* name;      // the implying name, as written
    const char* implied;   // the implied names, as written
};

// Plain names, names that spell a few (sets), patterns tested in full, a name
// twice, an empty list of implied names (every entry with the flag breaks it),
// escapes, and lists of implied names of each kind.
const Rule rules[] = {
    {"CM", "ICM"},
    {"V32[Bb]", "V22 V32"},
    {"V34", "V22 V32 V32[Bb]"},
    {"V.FC", "V32"},
    {"XA", "XB XC XX"},
    {"CM", "MO"},
    {"[Tt][Ee]", "X2"},
    {"H1[46]", "HST"},
    {"IBN(:[0-9]+)?", "ITN"},
    {"a\\.b", "c"},
    {"LO", ""},
    {"[Bb]", "V22"},
    {"X.*", "Q"},
    {"MO", "[#!][0-9][0-9].* U?T[A-Xa-x][A-Xa-x]"},  // implied names tested as a pattern
    {"V42", "MNP a\\.b V4[2]"},                       // implied names spelled, an escape among them
    {"H14", "H1[46]"},                                 // an implied name that is another rule's first
};

const char* const pool[] = {"CM",   "ICM", "MO",  "V22",  "V32",  "V32B", "V32b",  "V34", "VFFC",
                            "V.FC", "XA",  "XB",  "XC",   "XX",   "TE",   "te",    "tE",  "X2",
                            "H14",  "H16", "HST", "IBN",  "IBN:1", "ITN", "a.b",   "axb", "c",
                            "LO",   "B",   "b",   "Q",    "XQ",   "CMX",  "ACM",   "",    "V32BB",
                            "#02",  "!09x", "UTAB", "TAB", "Tab",  "V42",  "MNP",   "V4"};

// The reason a rule reports: its statement text after the keyword.
std::string statementOf(const Rule& r) { return std::string(r.name) + " = " + r.implied; }

// The plain scan: each rule's two patterns as the loader builds them.
struct PlainRule {
    std::unique_ptr<RegExp> first, second;
    std::string reason;
};

std::vector<PlainRule> plainRules() {
    std::vector<PlainRule> plain;
    for (const Rule& r : rules) {
        std::string second;
        std::string implied = r.implied;
        for (size_t at = 0; at < implied.size();) {
            size_t end = implied.find(' ', at);
            if (end == std::string::npos) end = implied.size();
            if (!second.empty()) second += '|';
            second += "( ";
            second.append(implied, at, end - at);
            second += " )";
            at = end + 1;
        }
        std::string first = " ";
        first += r.name;
        first += ' ';
        plain.push_back(PlainRule{std::make_unique<RegExp>(first.c_str()), std::make_unique<RegExp>(second.c_str()),
                                  statementOf(r)});
    }
    return plain;
}

std::string plainReport(const std::vector<PlainRule>& plain, const std::string& flags) {
    for (const PlainRule& p : plain)
        if (p.first->test(flags.c_str()) && p.second->test(flags.c_str())) return "***Error 104 -- " + p.reason + "\n\n";
    return "";
}

TEST(ImplicationIndex, ReportsWhatThePlainScanReports) {
    TempDir dir("implication-index");
    std::string text;
    for (const Rule& r : rules) text += "implies " + statementOf(r) + "\n";
    writeFile(dir / "Orvek.cfg", text);
    std::string path = (dir / "Orvek.cfg").string();
    std::unique_ptr<Config> cfg;
    stdoutOf([&] { cfg = std::make_unique<Config>(path.c_str()); });
    std::vector<PlainRule> plain = plainRules();

    std::mt19937 random(20261222);
    std::uniform_int_distribution<size_t> count(0, 6), pick(0, sizeof pool / sizeof pool[0] - 1);
    int broken = 0;
    for (int draw = 0; draw < 20000; ++draw) {
        std::string flags = " ";
        for (size_t k = count(random); k > 0; --k) (flags += pool[pick(random)]) += ' ';
        SCOPED_TRACE("flags \"" + flags + "\"");
        boolean result = 1;
        std::string got = stdoutOf([&] { result = cfg->testImplies(flags.c_str()); });
        std::string want = plainReport(plain, flags);
        ASSERT_EQ(got, want);
        EXPECT_EQ(result, want.empty() ? 1 : 0);
        broken += !want.empty();
    }
    // Both outcomes are common, so the draws compare real answers.
    EXPECT_GT(broken, 2000);
    EXPECT_LT(broken, 18000);
}

// Lists that are not what the entry check builds (no blank at an end,
// blanks in a row) are answered as the patterns answer them.
TEST(ImplicationIndex, OddListsAreAnsweredAsThePatternsAnswer) {
    TempDir dir("implication-index-odd");
    writeFile(dir / "Orvek.cfg", "implies CM = ICM\nimplies V32[Bb] = V22\n");
    std::string path = (dir / "Orvek.cfg").string();
    std::unique_ptr<Config> cfg;
    stdoutOf([&] { cfg = std::make_unique<Config>(path.c_str()); });
    struct Row {
        const char* flags;
        bool breaks;
    };
    const Row rows[] = {
        {"CM ICM ", false},   // CM has no blank before it
        {" CM ICM", false},   // ICM has none after it
        {" CM  ICM ", true},  // an empty flag between them
        {" V32b V22 ", true},
        {" V32bV22 ", false},
        {"", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.flags);
        boolean result = 1;
        stdoutOf([&] { result = cfg->testImplies(r.flags); });
        EXPECT_EQ(result, r.breaks ? 0 : 1);
    }
}

}  // namespace
