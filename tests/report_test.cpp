// SPDX-License-Identifier: MIT
// The report unit: how a value is shown in a readable reason, the
// arguments of a reason, the echo reason that no readable one may change,
// severities, reports held until their entry's address and dropped by it,
// the bounds of held reports, and the names of files in gnu and json.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "orvek_limits.h"
#include "report/policy.h"
#include "report/report.h"
#include "support/stdout_capture.h"

namespace {

// Reports in one format at the place "seg.ndl:3", and the echo format
// again afterwards, with no policy.
class Reports : public testing::Test {
protected:
    void use(ReportFormat format, const ReportPolicy* policy = nullptr) {
        reportSetup(format, false);
        reportSetPolicy(policy);
        reportPlace("seg.ndl", 3, nullptr, 0);
    }
    void TearDown() override {
        reportPlace(nullptr, 0, nullptr, 0);
        reportSetPolicy(nullptr);
        reportSetup(ReportFormat::echo, true);
    }
};

// What the gnu format writes for a reason of `templ` with `value`.
std::string gnuReason(const char* templ, ReportValue value, ReasonArg a1 = {}, ReasonArg a2 = {}) {
    std::string line = stdoutOf([&] {
        report({.code = ERR_FIELD_SYNTAX, .echo = "echo", .readable = templ, .value = value, .args = {a1, a2}});
    });
    const std::string head = "seg.ndl:3: error 102: ";
    if (line.compare(0, head.size(), head) != 0 || line.empty() || line.back() != '\n') return "malformed: " + line;
    return line.substr(head.size(), line.size() - head.size() - 1);
}

TEST_F(Reports, AValueIsShownAsItIsOrQuotedWithEscapes) {
    use(ReportFormat::gnu);
    struct Row {
        std::string value;
        const char* shown;
    };
    const Row rows[] = {
        {"V34", "V34"},
        {"INA:bbs.example.org", "INA:bbs.example.org"},
        {"", "\"\""},                                  // empty: the quotes show it
        {"Old Timer BBS", "\"Old Timer BBS\""},        // a blank
        {"ENC ", "\"ENC \""},                          // a trailing blank, visible
        {"A\tB", "\"A\\tB\""},
        {"A\nB", "\"A\\nB\""},
        {std::string("X\x1AY"), "\"X\\x1AY\""},
        {std::string("\x1B[2J"), "\"\\x1B[2J\""},      // an escape sequence reaches no terminal
        {"\x7F", "\"\\x7F\""},
        {"Say \"hi\"", "\"Say \\\"hi\\\"\""},
        {"a\\b", "\"a\\\\b\""},
        {"Jos\xC3\xA9", "Jos\xC3\xA9"},               // UTF-8 of a printable character
        {"Jos\xE9", "\"Jos\\xE9\""},                   // a Windows-1252 byte
        {"\xC2\x85", "\"\\xC2\\x85\""},                // U+0085, a C1 control, in UTF-8
        {"\xE2\x80\xA8", "\"\\xE2\\x80\\xA8\""},       // U+2028, a line separator
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},      // a character beyond the BMP
        {"\xC0\xAF", "\"\\xC0\\xAF\""},                // an overlong form is no character
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        EXPECT_EQ(gnuReason("flag %v: x", ReportValue(r.value.data(), r.value.size())), std::string("flag ") + r.shown + ": x");
    }
}

TEST_F(Reports, TheArgumentsOfAReason) {
    use(ReportFormat::gnu);
    EXPECT_EQ(gnuReason("%1 %v: at most %2", "99999", "node number", 65535ULL), "node number 99999: at most 65535");
    EXPECT_EQ(gnuReason("in net %1:%2", {}, ReasonArg::numberIf(2, false), 240ULL), "in net ?:240");
    EXPECT_EQ(gnuReason("%1", {}, ReasonArg::byte(' ')), "a blank");
    EXPECT_EQ(gnuReason("%1", {}, ReasonArg::byte('/')), "\"/\"");
    EXPECT_EQ(gnuReason("%1", {}, ReasonArg::byte(0xE9)), "byte 0xE9");
    EXPECT_EQ(gnuReason("%1 is implied", {}, ReasonArg::shown("A B")), "\"A B\" is implied");
    // Words of the configuration are written as they are, but no control.
    EXPECT_EQ(gnuReason("rule %1", {}, "V34 = V22\x1B"), "rule V34 = V22\\x1B");
    EXPECT_EQ(gnuReason("100%% %v", "x"), "100% x");
}

// The echo format writes the reason it always wrote, whatever the readable
// one says; the located formats never write the echo reason of a report
// that has a readable one.
TEST_F(Reports, TheEchoReasonIsUntouched) {
    const Report r{.code = ERR_IMPLIES, .echo = "V34 = V22 V32\n", .readable = "%v is already implied by %1",
                   .value = "V32", .args = {ReasonArg::shown("V34")}};
    use(ReportFormat::echo);
    EXPECT_EQ(stdoutOf([&] { report(r); }), "***Error 104 -- V34 = V22 V32\n\n");
    use(ReportFormat::gnu);
    EXPECT_EQ(stdoutOf([&] { report(r); }), "seg.ndl:3: error 104: V32 is already implied by V34\n");
    use(ReportFormat::json);
    EXPECT_EQ(stdoutOf([&] { report(r); }),
              "{\"file\":\"seg.ndl\",\"line\":3,\"address\":null,\"code\":104,\"severity\":\"error\","
              "\"reason\":\"V32 is already implied by V34\",\"value\":\"V32\",\"entry\":null}\n");
    // Without a readable reason the echo reason serves, to its line end.
    use(ReportFormat::gnu);
    EXPECT_EQ(stdoutOf([&] { report({ERR_IMPLIES, "V34 = V22\n"}); }), "seg.ndl:3: error 104: V34 = V22\n");
}

TEST_F(Reports, AWarningIsNamedSoInEachFormat) {
    ReportPolicy policy;
    policy.setSeverity(ERR_IMPLIES, Severity::warning);
    const Report r{.code = ERR_IMPLIES, .echo = "V34 = V32", .readable = "%v is implied", .value = "V32"};
    struct Row {
        ReportFormat format;
        const char* line;
    };
    const Row rows[] = {
        {ReportFormat::echo, "***Warning 104 -- V34 = V32\n"},
        {ReportFormat::gnu, "seg.ndl:3: warning 104: V32 is implied\n"},
        {ReportFormat::json,
         "{\"file\":\"seg.ndl\",\"line\":3,\"address\":null,\"code\":104,\"severity\":\"warning\","
         "\"reason\":\"V32 is implied\",\"value\":\"V32\",\"entry\":null}\n"},
    };
    for (const Row& row : rows) {
        use(row.format, &policy);
        unsigned long errors = errorTotal(), warnings = warningTotal();
        EXPECT_EQ(stdoutOf([&] { report(r); }), row.line);
        EXPECT_EQ(errorTotal(), errors);
        EXPECT_EQ(warningTotal(), warnings + 1);
    }
    // A later statement makes it an error again.
    policy.setSeverity(ERR_IMPLIES, Severity::error);
    use(ReportFormat::gnu, &policy);
    EXPECT_EQ(stdoutOf([&] { report(r); }), "seg.ndl:3: error 104: V32 is implied\n");
}

// The reports of an entry wait for its address, where an ignore by node or
// by net drops them; an ignore of a code drops it everywhere.
TEST_F(Reports, IgnoresByCodeAndByPlace) {
    ReportPolicy policy;
    IgnoredPlace node, net;
    ASSERT_TRUE(ReportPolicy::readPlace("2:240/1512", node));
    ASSERT_TRUE(ReportPolicy::readPlace("2:241", net));
    policy.ignoreAt(ERR_FLAG_ILLEGAL, node);
    policy.ignoreAt(ERR_UNREACHABLE, net);
    policy.ignore(ERR_PHONE_ILLEGAL);
    auto entry = [&](const EntryAddress& a) {
        return stdoutOf([&] {
            reportEntryBegin();
            report({ERR_FLAG_ILLEGAL, "V22B"});
            report({ERR_UNREACHABLE, "unreachable"});
            report({ERR_PHONE_ILLEGAL, "Illegal phone"});
            reportEntryEnd(a);
        });
    };
    struct Row {
        EntryAddress address;
        ReportFormat format;
        const char* printed;
    };
    const Row rows[] = {
        {{2, 240, 1512, true, true, true}, ReportFormat::gnu, "seg.ndl:3: error 110: unreachable [2:240/1512]\n"},
        {{2, 240, 1513, true, true, true}, ReportFormat::gnu,
         "seg.ndl:3: error 103: V22B [2:240/1513]\nseg.ndl:3: error 110: unreachable [2:240/1513]\n"},
        {{2, 241, 7, true, true, true}, ReportFormat::gnu, "seg.ndl:3: error 103: V22B [2:241/7]\n"},
        {{2, 241, 0, true, true, true}, ReportFormat::gnu, "seg.ndl:3: error 103: V22B [2:241/0]\n"},
        // A part that is not known matches no ignore.
        {{2, 240, 1512, false, true, true}, ReportFormat::gnu,
         "seg.ndl:3: error 103: V22B [?:240/1512]\nseg.ndl:3: error 110: unreachable [?:240/1512]\n"},
        // The echo format holds them too, and writes them with no address.
        {{2, 240, 1512, true, true, true}, ReportFormat::echo, "***Error 110 -- unreachable\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.printed);
        use(r.format, &policy);
        unsigned long before = reportTotal();
        EXPECT_EQ(entry(r.address), r.printed);
        std::string printed = r.printed;
        EXPECT_EQ(reportTotal() - before, static_cast<unsigned long>(std::count(printed.begin(), printed.end(), '\n')));
    }
}

// The tap hears an entry's reports as they are written: after the policy
// (an ignore by place drops one), with the severity of the run and the
// readable reason; a report outside an entry is no entry's.
TEST_F(Reports, TheTapHearsAnEntrysReportsAsWritten) {
    struct Heard : EntryReportTap {
        std::string all;
        void entryReport(const EntryReport& r) override {
            all += std::to_string(r.code) + (r.warning ? " warning " : " error ") +
                   std::string(r.reason, r.reasonLength) + "\n";
        }
    } heard;
    ReportPolicy policy;
    policy.setSeverity(ERR_IMPLIES, Severity::warning);
    policy.ignoreAt(ERR_UNREACHABLE, IgnoredPlace{2, 240, 7, false});
    use(ReportFormat::gnu, &policy);
    reportSetTap(&heard);
    std::string printed = stdoutOf([] {
        reportEntryBegin();
        report({.code = ERR_FLAG_ILLEGAL, .echo = "V22B", .readable = "flag %v is not legal", .value = "V22B"});
        report({.code = ERR_IMPLIES, .echo = "V34 = V32B", .readable = "V32B is already implied by V34"});
        report({.code = ERR_UNREACHABLE, .echo = "unreachable"});
        reportEntryEnd({2, 240, 7, true, true, true});
        report({.code = ERR_HEADER, .echo = "no check value in the header"});
    });
    reportSetTap(nullptr);
    EXPECT_EQ(heard.all, "103 error flag V22B is not legal\n104 warning V32B is already implied by V34\n");
    EXPECT_EQ(printed,
              "seg.ndl:3: error 103: flag V22B is not legal [2:240/7]\n"
              "seg.ndl:3: warning 104: V32B is already implied by V34 [2:240/7]\n"
              "seg.ndl:3: error 109: no check value in the header\n");
}

// At most heldReportsMax reports of one entry are kept, each reason cut at
// heldReasonSize - 1 bytes with "..." at its end, and the arena of their
// texts is never passed.
TEST_F(Reports, HeldReportsAreBounded) {
    use(ReportFormat::gnu);
    std::string longValue(600, 'x');
    std::string printed = stdoutOf([&] {
        reportEntryBegin();
        for (std::size_t i = 0; i < heldReportsMax + 10; ++i)
            report({.code = ERR_FLAG_ILLEGAL, .echo = "x", .readable = "%v %v", .value = longValue.c_str()});
        reportEntryEnd({2, 240, 1, true, true, true});
    });
    std::size_t lines = 0, at = 0;
    for (std::size_t nl; (nl = printed.find('\n', at)) != std::string::npos; at = nl + 1, ++lines) {
        std::string line = printed.substr(at, nl - at);
        ASSERT_LE(line.size(), std::string("seg.ndl:3: error 103: ").size() + heldReasonSize - 1 + 13);
    }
    EXPECT_LE(lines, heldReportsMax);
    EXPECT_GE(lines, heldTextSize / heldReasonSize);  // the arena holds this many whole reasons at least
    std::string first = printed.substr(0, printed.find('\n'));
    EXPECT_NE(first.find("... [2:240/1]"), std::string::npos) << first;
}

TEST_F(Reports, GnuFileNames) {
    use(ReportFormat::gnu);
    struct Row {
        const char* name;
        const char* shown;
    };
    const Row rows[] = {
        {"seg.ndl", "seg.ndl"},
        {"net 5020.seg", "net 5020.seg"},            // a blank is no separator of the place
        {"a:b.ndl", "\"a:b.ndl\""},                  // a colon would end the name
        {"new\nline", "\"new\\nline\""},
        {"tab\there", "\"tab\\there\""},
        {"\"quoted\"", "\"\\\"quoted\\\"\""},         // a name that begins with a quote is quoted
        {"a\"b", "a\"b"},
        {"\xC3\xA9.ndl", "\xC3\xA9.ndl"},
        {"\xE9.ndl", "\"\\xE9.ndl\""},
        {"-", "./-"},                                // a file named "-" is not standard input
        {"(standard input)", "(standard input)"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        reportPlace(r.name, 3, nullptr, 0);
        EXPECT_EQ(stdoutOf([] { report({ERR_FLAG_ILLEGAL, "X"}); }), std::string(r.shown) + ":3: error 103: X\n");
        EXPECT_EQ(shownFileName(r.name), r.shown);
    }
    reportPlace(standardInputName, 3, nullptr, 0);
    EXPECT_EQ(stdoutOf([] { report({ERR_FLAG_ILLEGAL, "X"}); }), "-:3: error 103: X\n");
}

// JSON escapes what JSON asks for and what readers take as a line end or a
// control: C0, DEL, C1 (as bytes of the list and as characters of a name)
// and U+2028 and U+2029.
TEST_F(Reports, JsonEscapesWhatReadersTakeAsLineEnds) {
    use(ReportFormat::json);
    std::string entry = "A\x85" "B\x9F" "C\xA0" "D\x7F";
    std::string name = "n\xE2\x80\xA8" "m\xC2\x85" "\xC3\xA9";
    reportPlace(name.c_str(), 1, entry.data(), entry.size());
    std::string printed = stdoutOf([&] { report({.code = ERR_FLAG_ILLEGAL, .echo = "X", .value = entry.c_str()}); });
    EXPECT_EQ(printed,
              "{\"file\":\"n\\u2028m\\u0085\xC3\xA9\",\"line\":1,\"address\":null,\"code\":103,\"severity\":\"error\","
              "\"reason\":\"X\",\"value\":\"A\\u0085B\\u009fC\xC2\xA0" "D\\u007f\","
              "\"entry\":\"A\\u0085B\\u009fC\xC2\xA0" "D\\u007f\"}\n");
}

TEST(Policy, Places) {
    struct Row {
        const char* text;
        bool ok;
        IgnoredPlace place;
    };
    const Row rows[] = {
        {"2:240", true, {2, 240, 0, true}},
        {"2:240/1512", true, {2, 240, 1512, false}},
        {"2:240/0", true, {2, 240, 0, false}},
        {"65535:65535/65535", true, {65535, 65535, 65535, false}},
        {"2:65536", false, {}},
        {"2", false, {}},
        {"2:", false, {}},
        {":240", false, {}},
        {"2:240/", false, {}},
        {"2:240/1.5", false, {}},
        {"2:240/1 ", false, {}},
        {"a:b/c", false, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        IgnoredPlace p{9, 9, 9, false};
        EXPECT_EQ(ReportPolicy::readPlace(r.text, p), r.ok);
        if (!r.ok) continue;
        EXPECT_EQ(p.zone, r.place.zone);
        EXPECT_EQ(p.net, r.place.net);
        EXPECT_EQ(p.wholeNet, r.place.wholeNet);
        if (!p.wholeNet) {
            EXPECT_EQ(p.node, r.place.node);
        }
    }
}

// The configuration's own codes stay errors and are never dropped.
TEST(Policy, OnlyTheCodesOfTheSegmentChecksChange) {
    ReportPolicy p;
    for (int code : {int{ERR_CFG_OPEN}, int{ERR_CFG_STATEMENT}, int{ERR_CFG_MEMORY}, 101, int{ERR_DIFF}, 114}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(ReportPolicy::changeable(code));
        p.setSeverity(code, Severity::warning);
        p.ignore(code);
        EXPECT_EQ(p.severity(code), Severity::error);
        EXPECT_FALSE(p.ignored(code));
    }
    for (int code = ERR_FIELD_SYNTAX; code <= ERR_UNREACHABLE; ++code) EXPECT_TRUE(ReportPolicy::changeable(code));
    EXPECT_FALSE(ReportPolicy::changeable(ERR_DIFF));  // a diff that does not apply is never silent
    EXPECT_TRUE(ReportPolicy::changeable(ERR_INPUT_CUT));
    EXPECT_TRUE(ReportPolicy::changeable(ERR_OUT_OF_REACH));
    EXPECT_FALSE(p.dropsByPlace());
    p.ignoreAt(ERR_IMPLIES, IgnoredPlace{2, 240, 1, false});
    EXPECT_TRUE(p.dropsByPlace());
    EXPECT_TRUE(p.ignoredAt(ERR_IMPLIES, {2, 240, 1, true, true, true}));
    EXPECT_FALSE(p.ignoredAt(ERR_IMPLIES, {2, 240, 1, true, true, false}));  // the node is not known
    EXPECT_FALSE(p.ignoredAt(ERR_FLAG_ILLEGAL, {2, 240, 1, true, true, true}));
}

// A report may be a warning by default (the IBN without an address among
// the errors of 110), and 113 is one; a statement of the code decides for
// every report of it, whichever came last; the configuration's codes never
// warn.
TEST(Policy, DefaultSeveritiesAndTheStatementsThatDecide) {
    constexpr Severity E = Severity::error, W = Severity::warning;
    struct Row {
        std::vector<std::pair<int, Severity>> statements;
        int code;
        bool warningByDefault;
        Severity expected;
    } rows[] = {
        {{}, ERR_UNREACHABLE, false, E},
        {{}, ERR_UNREACHABLE, true, W},
        {{}, ERR_OUT_OF_REACH, false, W},
        {{}, ERR_IMPLIES, false, E},
        {{}, ERR_CFG_STATEMENT, true, E},  // never a warning
        {{{ERR_UNREACHABLE, E}}, ERR_UNREACHABLE, true, E},
        {{{ERR_UNREACHABLE, W}}, ERR_UNREACHABLE, false, W},
        {{{ERR_OUT_OF_REACH, E}}, ERR_OUT_OF_REACH, false, E},
        {{{ERR_OUT_OF_REACH, E}, {ERR_OUT_OF_REACH, W}}, ERR_OUT_OF_REACH, false, W},
        {{{ERR_UNREACHABLE, W}, {ERR_UNREACHABLE, E}}, ERR_UNREACHABLE, true, E},
        {{{ERR_IMPLIES, W}}, ERR_UNREACHABLE, true, W},  // another code's statement changes nothing
        {{{ERR_IMPLIES, W}}, ERR_OUT_OF_REACH, false, W},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.code << (r.warningByDefault ? " by default a warning" : ""));
        ReportPolicy p;
        for (const auto& [code, severity] : r.statements) p.setSeverity(code, severity);
        EXPECT_EQ(p.severity(r.code, r.warningByDefault), r.expected);
        if (r.statements.empty()) {
            EXPECT_EQ(ReportPolicy::defaultSeverity(r.code, r.warningByDefault), r.expected);
        }
    }
}

}  // namespace
