// SPDX-License-Identifier: MIT
// The pattern warnings of --check-config. Whether a pattern is slow is the
// engine's count of its work, the same on every machine; the tests lower
// the limits to see which texts are probed, what is counted and what the
// warnings say.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "Config.h"
#include "config/cfglint.h"
#include "regexp.h"
#include "report/report.h"
#include "support/stdout_capture.h"
#include "support/temp_dir.h"

namespace {

// The warnings probe a compiled rule, as the reader hands it over.
unsigned long long lintText(const char* pattern, PatternUse use, const char* shown) {
    return lintWork(RegExp(pattern), pattern, use, shown);
}

class Lint : public testing::Test {
protected:
    void SetUp() override {
        reportSetup(ReportFormat::gnu, false);
        reportPlace("net.cfg", 7, nullptr, 0);
    }
    void TearDown() override {
        lintSetSlowLimit(-1);
        lintSetLineLimit(-1);
        reportPlace(nullptr, 0, nullptr, 0);
        reportSetup(ReportFormat::echo, true);
    }
};

TEST_F(Lint, ASlowPatternIsNamedAtItsStatement) {
    lintSetSlowLimit(0);  // every probe is too slow
    struct Row {
        PatternUse use;
        const char* tried;
    };
    const Row rows[] = {
        {PatternUse::flag, "every flag"},
        {PatternUse::phone, "every published phone"},
        {PatternUse::flagList, "every entry"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tried);
        std::string out = stdoutOf([&] { lintText("^((V3[24]))$", r.use, "V3[24]"); });
        std::regex line(R"(net\.cfg:7: warning: the pattern "V3\[24\]" takes \d+ steps of the pattern engine on a probe text of \d+ characters \(".*\.\.\."\), and it is tried for )" +
                        std::string(r.tried) + "\n");
        EXPECT_TRUE(std::regex_match(out, line)) << out;
    }
}

TEST_F(Lint, AQuickPatternGetsNoWarning) {
    lintSetSlowLimit(-1);
    EXPECT_EQ(stdoutOf([] { lintText("^((CM)|(XA))$", PatternUse::flag, "CM XA"); }), "");
}

// The probe texts are as long as the texts the check asks the pattern about:
// a field of 198 characters, or a flag list of as many.
TEST_F(Lint, ProbesAreAsLongAsTheChecksTexts) {
    lintSetSlowLimit(0);
    std::string flag = stdoutOf([] { lintText("x", PatternUse::flag, "x"); });
    EXPECT_NE(flag.find("of 198 characters (\"xxxxxxxxxxxx...\")"), std::string::npos) << flag;
    std::string list = stdoutOf([] { lintText(" x ", PatternUse::flagList, "x"); });
    EXPECT_NE(list.find("of 200 characters (\" xxxxxxxxxxx...\")"), std::string::npos) << list;
}

// Under --check-config each pattern of a rule is probed at the place of its
// statement, in an included file as well, and the legal-flags pattern as a
// whole at its slowest statement (here the only one).
TEST_F(Lint, RulesAreProbedAtTheirStatements) {
    TempDir dir("lint-places");
    CurrentDirectory inDir(dir.path());
    writeFile("Orvek.cfg", "; rules\ninclude sub.cfg\nimplies XA = XB\n");
    writeFile("sub.cfg", "\nflags XA XB\nnetwork 1 - 12\n");
    lintSetSlowLimit(0);
    ConfigOptions options;
    options.locate = true;
    options.check = true;
    std::string out = stdoutOf([&] { Config cfg("Orvek.cfg", options); });
    std::regex took(R"(takes \d+ steps of the pattern engine on a probe text of \d+ characters \("[^"]*\.\.\."\))");
    EXPECT_EQ(std::regex_replace(out, took, "takes T"),
              "sub.cfg:2: warning: the pattern \"^((XA)|(XB))$\" takes T, and it is tried for every flag\n"
              "sub.cfg:3: warning: the pattern \"^((12))\" takes T, and it is tried for every published phone\n"
              "Orvek.cfg:3: warning: the pattern \" XA \" takes T, and it is tried for every entry\n"
              "Orvek.cfg:3: warning: the pattern \"( XB )\" takes T, and it is tried for every entry\n"
              "sub.cfg:2: warning: the legal-flags pattern of all flags statements together (this one is the "
              "slowest of them alone) takes T, and it is tried for every flag\n");
}

// The work is the engine's count, not a time: the same pattern and probe
// take the same work on every call, whatever the machine does meanwhile.
TEST_F(Lint, TheWorkOfAProbeIsTheSameEveryTime) {
    const char* pattern = "^(((.|.|.|.)[a-z]*)*y)$";  // the automaton reads each probe to its end
    unsigned long long first = lintText(pattern, PatternUse::flag, pattern);
    EXPECT_GT(first, 100u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(lintText(pattern, PatternUse::flag, pattern), first);
}

// The checks of one line are warned about when their parts together pass
// the bound, not when they reach it.
TEST_F(Lint, TheCostOfALineIsWarnedAboutPastItsBound) {
    struct Row {
        LineCost cost;
        bool warned;
    };
    const Row rows[] = {
        {{lintLineWork, 0, 0}, false},
        {{lintLineWork - 2, 1, 1}, false},
        {{lintLineWork, 0, 1}, true},
        {{1, lintLineWork, 0}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.cost.flags);
        std::string out = stdoutOf([&] { warnLineCost(r.cost); });
        EXPECT_EQ(!out.empty(), r.warned) << out;
    }
    EXPECT_EQ(stdoutOf([] { warnLineCost(LineCost{1, 2, lintLineWork}); }),
              "net.cfg:7: warning: the checks of one line may take " + std::to_string(lintLineWork + 3) +
                  " steps of the pattern engine, more than " + std::to_string(lintLineWork) +
                  ": 1 for its flags, 2 for the implication rules, " + std::to_string(lintLineWork) +
                  " for the phone rules of one net\n");
}

// The estimate of a line counts what the check will ask: the legal-flags
// pattern, the patterns of the rules that the index cannot answer (here
// only the first pattern of the first rule: the other names are flag names),
// and the phone rules of the net whose rules take the most.
TEST_F(Lint, TheCostOfALineIsWhatTheCheckAsks) {
    TempDir dir("lint-line");
    CurrentDirectory inDir(dir.path());
    writeFile("Orvek.cfg",
              "flags XA XB\n"
              "implies (XA|XB). = XC\n"
              "implies XA = XB XC\n"
              "network 1 - 1 2\n"
              "network 1 - 3\n"
              "network 2 - 4\n");
    lintSetLineLimit(0);
    ConfigOptions options;
    options.locate = true;
    options.check = true;
    std::string out = stdoutOf([&] { Config cfg("Orvek.cfg", options); });
    unsigned long long flags = lintText("^((XA)|(XB))$", PatternUse::flag, "");
    unsigned long long implies = lintText(" (XA|XB). ", PatternUse::flagList, "");
    unsigned long long phones = lintText("^((1)|(2))", PatternUse::phone, "") + lintText("^((3))", PatternUse::phone, "");
    std::string expected = "Orvek.cfg: warning: the checks of one line may take " +
                           std::to_string(flags + implies + phones) +
                           " steps of the pattern engine, more than 0: " + std::to_string(flags) +
                           " for its flags, " + std::to_string(implies) + " for the implication rules, " +
                           std::to_string(phones) + " for the phone rules of one net\n";
    EXPECT_EQ(out, expected);
}

}  // namespace
