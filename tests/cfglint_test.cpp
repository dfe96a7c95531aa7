// SPDX-License-Identifier: MIT
// The pattern warnings of --check-config. Whether a pattern is slow depends on
// the machine, so the tests lower the limit below any time instead of looking
// for a slow pattern: what matters is which texts are probed and what the
// warning says.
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
double lintText(const char* pattern, PatternUse use, const char* shown) {
    return lintSpeed(RegExp(pattern), pattern, use, shown);
}

class Lint : public testing::Test {
protected:
    void SetUp() override {
        reportSetup(ReportFormat::gnu, false);
        reportPlace("net.cfg", 7, nullptr, 0);
    }
    void TearDown() override {
        lintSetSlowLimit(-1);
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
        std::regex line(R"(net\.cfg:7: warning: the pattern "V3\[24\]" takes \d+ ms on a probe text of \d+ characters \(".*\.\.\."\), and it is tried for )" +
                        std::string(r.tried) + "\n");
        EXPECT_TRUE(std::regex_match(out, line)) << out;
    }
}

TEST_F(Lint, AQuickPatternGetsNoWarning) {
    lintSetSlowLimit(1e9);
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
    std::regex took(R"(takes \d+ ms on a probe text of \d+ characters \("[^"]*\.\.\."\))");
    EXPECT_EQ(std::regex_replace(out, took, "takes T"),
              "sub.cfg:2: warning: the pattern \"^((XA)|(XB))$\" takes T, and it is tried for every flag\n"
              "sub.cfg:3: warning: the pattern \"^((12))\" takes T, and it is tried for every published phone\n"
              "Orvek.cfg:3: warning: the pattern \" XA \" takes T, and it is tried for every entry\n"
              "Orvek.cfg:3: warning: the pattern \"( XB )\" takes T, and it is tried for every entry\n"
              "sub.cfg:2: warning: the legal-flags pattern of all flags statements together (this one is the "
              "slowest of them alone) takes T, and it is tried for every flag\n");
}

}  // namespace
