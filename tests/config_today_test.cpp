// SPDX-License-Identifier: MIT
// The statements of today's rules: profile, pvt_domain, phone_default and
// baud_rates, each loaded from a real file, what loading prints, and what the
// configuration's tests answer afterwards, with and without the profile.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Config.h"
#include "Orvek.h"
#include "report/policy.h"
#include "support/current_net.h"
#include "support/entry_record.h"
#include "support/stdout_capture.h"
#include "support/temp_dir.h"

namespace {

// Each test loads in a fresh directory of its own, the current one while it
// runs; the current zone and net come back at its end.
class TodayStatements : public testing::Test {
protected:
    void TearDown() override { cfg.reset(); }

    // Writes `text` as Orvek.cfg, loads it and returns what loading printed.
    std::string load(const std::string& text, const ConfigOptions& options = ConfigOptions{}) {
        writeFile("Orvek.cfg", text);
        cfg.reset();
        return stdoutOf([&] { cfg = std::make_unique<Config>("Orvek.cfg", options); });
    }

    static void at(uint16_t z, uint16_t n) {
        ndlStr::currZone = z;
        ndlStr::currNet = n;
    }

    std::unique_ptr<Config> cfg;

private:
    TempDir dir{"today"};
    CurrentDirectory inDir{dir.path()};
    CurrentNet current;
};

TEST_F(TodayStatements, Profile) {
    struct Row { const char* text; const char* printed; Profile profile; } rows[] = {
        {"", "", Profile::compatible},
        {"profile fts-5000\n", "", Profile::fts5000},
        {"PROFILE FTS-5000\n", "", Profile::fts5000},   // keyword and name in any case
        {"  profile\tfts-5000  ; today\n", "", Profile::fts5000},
        {"profile fts-5001\n", "***Error 03 -- profile\n", Profile::compatible},
        {"profile\n", "***Error 03 -- profile\n", Profile::compatible},
        {"profile fts-5000x\n", "***Error 03 -- profile\n", Profile::compatible},
        {"profile fts-5000\nprofile x\n", "***Error 03 -- profile\n", Profile::fts5000},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(load(r.text), r.printed);
        EXPECT_EQ(cfg->profile(), r.profile);
    }
}

TEST_F(TodayStatements, BaudRates) {
    struct Row {
        const char* text;
        const char* printed;
        bool checked;  // some rate is refused: 7, which no row names
        int32_t rate;
        bool legal;
    } rows[] = {
        {"", "", false, 12345, true},                              // the compatible rule: any rate
        {"profile fts-5000\n", "", true, 33600, true},
        {"profile fts-5000\n", "", true, 4800, true},
        {"profile fts-5000\n", "", true, 12345, false},
        {"profile fts-5000\n", "", true, 38400, false},
        {"baud_rates 300 38400\n", "", true, 38400, true},           // without the profile too
        {"baud_rates 300 38400\n", "", true, 33600, false},
        {"profile fts-5000\nbaud_rates 300 38400\n", "", true, 33600, false},  // replaces the profile's list
        {"baud_rates 300\nbaud_rates 1200 ; old modems\n", "", true, 1200, true},  // adds
        {"baud_rates 300 x 1200\n", "***Error 03 -- baud rate\n", true, 300, true},  // kept before the bad one
        {"baud_rates 300 x 1200\n", "***Error 03 -- baud rate\n", true, 1200, false},
        {"baud_rates 2147483648\n", "***Error 03 -- baud rate\n", false, 1, true},
        {"baud_rates 2147483647\n", "", true, 2147483647, true},
        {"baud_rates\n", "***Error 03 -- baud rate\n", false, 1, true},
        {"profile fts-5000\nbaud_rates ;\n", "***Error 03 -- baud rate\n", true, 300, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.text << " rate " << r.rate);
        EXPECT_EQ(load(r.text), r.printed);
        EXPECT_EQ(cfg->testBaud(7), r.checked ? 0 : 1);
        EXPECT_EQ(cfg->testBaud(r.rate), r.legal ? 1 : 0);
    }
}

TEST_F(TodayStatements, TooManyBaudRates) {
    std::string text = "baud_rates";
    for (int i = 1; i <= 101; ++i) text.append(" ").append(std::to_string(i));
    EXPECT_EQ(load(text + "\n"), "***Error 03 -- too many baud rates\n");
    EXPECT_EQ(cfg->testBaud(100), 1);
    EXPECT_EQ(cfg->testBaud(101), 0);
}

TEST_F(TodayStatements, PhoneDefault) {
    EXPECT_EQ(load("network 450 8 709\n"
                   "legal_pvt 451 1\n"
                   "phone_default 7 [1-9]\n"
                   "phone_default - 44\n"
                   "phone_default x 1\n"
                   "phone_default\n"),
              "450 -> 8 ^((709))\n"
              "default -> 7 ^(([1-9]))\n"
              "default -> 0 ^((44))\n"
              "***Error 03 -- phone length\n"
              "***Error 03 -- phone length\n");
    struct Row { uint16_t net; const char* phone; bool legal; } rows[] = {
        {450, "70912345", true},
        {450, "1234567", false},   // a network's own rules replace the default
        {451, "1234567", true},    // legal_pvt alone gives no phone rules
        {451, "0234567", false},
        {452, "1234567", true},    // no statement at all
        {452, "123456", false},
        {452, "4412", true},       // the second default rule
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.net << " " << r.phone);
        at(2, r.net);
        EXPECT_EQ(cfg->testPhone(entry(1, "x", " ", r.phone)), r.legal ? 1 : 0);
    }
    EXPECT_EQ(cfg->testDefaultPhone(entry(1, "x", " ", "1234567")), 1);
    EXPECT_EQ(cfg->testDefaultPhone(entry(1, "x", " ", "70912345")), 0);
}

TEST_F(TodayStatements, PhonesOfNetsWithoutRules) {
    // Without rules of its own or by default a net has no legal phone; under
    // the profile every phone is legal there.
    struct Row { const char* text; bool legal; } rows[] = {
        {"network 450 8 709\n", false},
        {"profile fts-5000\nnetwork 450 8 709\n", true},
        {"profile fts-5000\nnetwork 452 x 709\n", true},  // a refused statement gives no rules
        {"profile fts-5000\nphone_default 5\n", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        load(r.text);
        at(2, 452);
        EXPECT_EQ(cfg->testPhone(entry(1, "x", " ", "1234567")), r.legal ? 1 : 0);
        EXPECT_EQ(cfg->testDefaultPhone(entry(1, "x", " ", "1234567")), r.legal ? 1 : 0);
    }
}

TEST_F(TodayStatements, PvtDomain) {
    struct Row {
        const char* text;
        const char* printed;
        const char* system;
        bool legal;
    } rows[] = {
        {"legal_pvt 450\n", "", "f12.n450.z2.fidonet.org", true},
        {"legal_pvt 450\npvt_domain binkp.net\n", "", "f12.n450.z2.binkp.net", true},
        {"legal_pvt 450\npvt_domain binkp.net\n", "", "f12.n450.z2.fidonet.org", false},
        {"legal_pvt 450\npvt_domain binkp.net ; the DNS of today\n", "", "f12.n450.z2.binkp.net", true},
        {"legal_pvt 450\npvt_domain\n", "***Error 03 -- pvt_domain\n", "f12.n450.z2.fidonet.org", true},
        // Without legal_pvt for the net the host-name rule is not asked (see below).
        {"profile fts-5000\npvt_domain binkp.net\n", "", "anything", true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.text << r.system);
        EXPECT_EQ(load(r.text), r.printed);
        at(2, r.text[0] == 'p' ? 451 : 450);
        EXPECT_EQ(cfg->testLegalPvt(entry(12, r.system, " CM ", "")), r.legal ? 1 : 0);
    }
    // The longest domain name has 253 characters; a longer one is refused
    // and the domain stays as it was.
    std::string longest = std::string(249, 'a') + ".net";
    EXPECT_EQ(load("pvt_domain " + longest + "\n"), "");
    at(2, 450);
    EXPECT_EQ(load("legal_pvt 450\npvt_domain binkp.net\npvt_domain a" + longest + "\n"), "***Error 03 -- pvt_domain\n");
    EXPECT_EQ(cfg->testLegalPvt(entry(12, "f12.n450.z2.binkp.net", " CM ", "")), 1);
}

TEST_F(TodayStatements, Unpublished) {
    struct Row { const char* text; const char* printed; const char* phone; bool hidden; } rows[] = {
        {"", "", "Unpublished", false},
        {"", "", "-Unpublished-", false},  // the entry check knows this one itself
        {"unpublished Unpublished\n", "", "Unpublished", true},
        {"unpublished Unpublished\n", "", "unpublished", false},  // compared exactly
        {"unpublished Unpublished\n", "", "Unpublished-", false},
        {"unpublished Unpublished None ; two spellings\n", "", "None", true},
        {"unpublished\n", "***Error 03 -- unpublished\n", "", false},
        {"unpublished ; nothing\n", "***Error 03 -- unpublished\n", ";", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.text << r.phone);
        EXPECT_EQ(load(r.text), r.printed);
        EXPECT_EQ(cfg->testUnpublished(r.phone), r.hidden ? 1 : 0);
    }
    std::string text = "unpublished";
    for (int i = 1; i <= 17; ++i) text.append(" U").append(std::to_string(i));
    EXPECT_EQ(load(text + "\n"), "***Error 03 -- too many unpublished texts\n");
    EXPECT_EQ(cfg->testUnpublished("U16"), 1);
    EXPECT_EQ(cfg->testUnpublished("U17"), 0);
}

TEST_F(TodayStatements, PrivateEntriesUnderTheProfile) {
    // Under the profile only a net with legal_pvt statements restricts its
    // private entries.
    struct Row { const char* text; uint16_t net; uint16_t node; bool legal; } rows[] = {
        {"legal_pvt 450 12\n", 451, 12, false},
        {"profile fts-5000\nlegal_pvt 450 12\n", 451, 12, true},
        {"profile fts-5000\nnetwork 451 - 1\n", 451, 12, true},
        {"profile fts-5000\nlegal_pvt 450 12\n", 450, 12, true},
        {"profile fts-5000\nlegal_pvt 450 12\n", 450, 13, false},
        {"profile fts-5000\nlegal_pvt 450\n", 450, 13, false},  // no node, but the net is named
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.text << r.net << "/" << r.node);
        load(r.text);
        at(2, r.net);
        EXPECT_EQ(cfg->testLegalPvt(entry(r.node, "x", " ", "")), r.legal ? 1 : 0);
    }
}

// The statements of the run's severities and suppressions fill the policy
// the load is given; a later statement wins, and only the codes of the
// segment checks can be named.
TEST_F(TodayStatements, SeveritiesAndIgnores) {
    const EntryAddress node{2, 240, 1512, true, true, true};
    const EntryAddress other{2, 240, 7, true, true, true};
    const EntryAddress elsewhere{2, 241, 7, true, true, true};
    struct Row {
        const char* text;
        const char* printed;
        Severity s104;
        bool ignored110;
        bool at1512, at7, at241;  // 103 dropped for each of the three
    };
    const Row rows[] = {
        {"", "", Severity::error, false, false, false, false},
        {"warning 104\n", "", Severity::warning, false, false, false, false},
        {"WARNING 104 110 ; pedantic\n", "", Severity::warning, false, false, false, false},
        {"warning 104\nerror 104\n", "", Severity::error, false, false, false, false},
        {"warning 3\n", "***Error 03 -- warning\n", Severity::error, false, false, false, false},
        {"warning 104 x 110\n", "***Error 03 -- warning\n", Severity::warning, false, false, false, false},
        {"warning\n", "***Error 03 -- warning\n", Severity::error, false, false, false, false},
        {"error 1\n", "***Error 03 -- error\n", Severity::error, false, false, false, false},
        {"ignore 110\n", "", Severity::error, true, false, false, false},
        {"ignore 103 2:240/1512\n", "", Severity::error, false, true, false, false},
        {"ignore 103 110 2:240\n", "", Severity::error, false, true, true, false},
        {"ignore 103 2:240/1512 2:241\n", "", Severity::error, false, true, false, true},
        {"ignore 2:240\n", "***Error 03 -- ignore\n", Severity::error, false, false, false, false},
        // A statement with a fault drops nothing, not even what came before it.
        {"ignore 103 2:240 104\n", "***Error 03 -- ignore\n", Severity::error, false, false, false, false},
        {"ignore 103 2:240 2:241/x\n", "***Error 03 -- ignore\n", Severity::error, false, false, false, false},
        {"ignore 103 2:240:1\n", "***Error 03 -- ignore\n", Severity::error, false, false, false, false},
        {"ignore 111111\n", "***Error 03 -- ignore\n", Severity::error, false, false, false, false},
        {"ignore\n", "***Error 03 -- ignore\n", Severity::error, false, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        ReportPolicy policy;
        ConfigOptions options;
        options.policy = &policy;
        EXPECT_EQ(load(r.text, options), r.printed);
        EXPECT_EQ(policy.severity(ERR_IMPLIES), r.s104);
        EXPECT_EQ(policy.ignored(ERR_UNREACHABLE), r.ignored110);
        EXPECT_EQ(policy.ignoredAt(ERR_FLAG_ILLEGAL, node), r.at1512);
        EXPECT_EQ(policy.ignoredAt(ERR_FLAG_ILLEGAL, other), r.at7);
        EXPECT_EQ(policy.ignoredAt(ERR_FLAG_ILLEGAL, elsewhere), r.at241);
    }
}

TEST_F(TodayStatements, ReachFlags) {
    EXPECT_EQ(load("reach_flags OBN ITOR ; over Tor\n"), "");
    struct Row {
        const char* flag;
        bool reaches;
    };
    const Row rows[] = {
        {"OBN", true}, {"obn", true}, {"OBN:x.onion", true}, {"ITOR:1", true},
        {"OBNX", false}, {"OB", false}, {"UOBN", false}, {"IBN", false}, {"", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.flag);
        EXPECT_EQ(cfg->testReachFlag(r.flag) != 0, r.reaches);
    }
    EXPECT_EQ(load("reach_flags\n"), "***Error 03 -- reach_flags\n");
    EXPECT_EQ(load("reach_flags OBN:x\n"), "***Error 03 -- reach_flags\n");
    EXPECT_EQ(cfg->testReachFlag("OBN"), 0);
}

// "phone_zone ZONE LENGTH PREFIX..." and "phone_region ZONE:REGION ...":
// the rest is a network statement's, with its trace line; a zone or region
// that is no number from 1 to 32767 is error 03 with the keyword.
TEST_F(TodayStatements, ZoneAndRegionPhoneStatements) {
    struct Row { const char* text; const char* printed; } rows[] = {
        {"phone_zone 1 11 1\n", "zone 1 -> 11 ^((1))\n"},
        {"PHONE_ZONE 2 - 49 43 ; Germany, Austria\n", "zone 2 -> 0 ^((49)|(43))\n"},
        {"phone_zone 32767 7\n", "zone 32767 -> 7 ^(())\n"},  // as a network statement without prefixes
        {"phone_region 2:24 11 4930\n", "region 2:24 -> 11 ^((4930))\n"},
        {"phone_zone\n", "***Error 03 -- phone_zone\n"},
        {"phone_zone 0 11 1\n", "***Error 03 -- phone_zone\n"},
        {"phone_zone 32768 11 1\n", "***Error 03 -- phone_zone\n"},
        {"phone_zone 1x 11 1\n", "***Error 03 -- phone_zone\n"},
        {"phone_zone 1\n", "***Error 03 -- phone length\n"},
        {"phone_zone 1 x 1\n", "***Error 03 -- phone length\n"},
        {"phone_region 2 11 1\n", "***Error 03 -- phone_region\n"},
        {"phone_region 2: 11 1\n", "***Error 03 -- phone_region\n"},
        {"phone_region :24 11 1\n", "***Error 03 -- phone_region\n"},
        {"phone_region 2:24:1 11 1\n", "***Error 03 -- phone_region\n"},
        {"phone_region 2:0 11 1\n", "***Error 03 -- phone_region\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(load(r.text), r.printed);
    }
}

// Which rules a published phone is held to under today's rules: the net's,
// else its region's, else its zone's, else the defaults, each only where
// that part of the address is known; the compatible rules never ask a zone
// or region.
TEST_F(TodayStatements, ThePhoneRulesOfAPlace) {
    // Two statements of one zone: the second adds to the first one's rules
    // (a lookup kept from the first once left it a table that was freed).
    load("phone_default 7 [1-9]\n"
         "phone_zone 2 11 49\n"
         "phone_region 2:24 11 4930\n"
         "network 2400 11 493055\n"
         "phone_zone 2 12 49\n");
    struct Row {
        PhonePlace place;
        const char* phone;
        bool legal;
        const char* words;
    } rows[] = {
        {{2, 24, 2400, true, true, true}, "49305512345", true, "11 digits beginning with 493055"},
        {{2, 24, 2400, true, true, true}, "49301212345", false, "11 digits beginning with 493055"},
        {{2, 24, 2401, true, true, true}, "49301212345", true, "11 digits beginning with 4930 (the rules of region 2:24)"},
        {{2, 24, 2401, true, true, true}, "49401212345", false, "11 digits beginning with 4930 (the rules of region 2:24)"},
        {{2, 25, 2501, true, true, true}, "49401212345", true, "11 or 12 digits beginning with 49 (the rules of zone 2)"},
        {{2, 25, 2501, true, true, true}, "494012123456", true, "11 or 12 digits beginning with 49 (the rules of zone 2)"},
        {{2, 24, 2401, true, false, true}, "49401212345", true, "11 or 12 digits beginning with 49 (the rules of zone 2)"},
        {{2, 0, 2, true, false, true}, "1234567", false, "11 or 12 digits beginning with 49 (the rules of zone 2)"},
        {{3, 0, 300, true, false, true}, "1234567", true, "7 digits beginning with [1-9]"},
        {{2, 24, 2401, false, true, true}, "1234567", true, "7 digits beginning with [1-9]"},  // the zone not known
        {{2, 24, 2400, true, true, false}, "49301212345", true, "11 digits beginning with 4930 (the rules of region 2:24)"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.place.zone << ":" << r.place.region << ":" << r.place.net << " " << r.phone);
        EXPECT_EQ(cfg->testTodaysPhone(entry(1, "x", " ", r.phone), r.place), r.legal ? 1 : 0);
        std::string words;
        cfg->describePhoneRules(r.place, true, words);
        EXPECT_EQ(words, r.words);
    }
    // The compatible rules: the net's own, else the defaults.
    std::string words;
    cfg->describePhoneRules(PhonePlace{2, 24, 2401, true, true, true}, false, words);
    EXPECT_EQ(words, "7 digits beginning with [1-9]");
    at(2, 2401);
    EXPECT_EQ(cfg->testPhone(entry(1, "x", " ", "49301212345")), 0);
}

// "node_dns DOMAIN..." and "overlay_domain DOMAIN...": host names (an
// overlay's may be a single label), at most 16 of each kind; the node
// domains are the built-in ones, the pvt_domain and the node_dns ones,
// each once.
TEST_F(TodayStatements, NodeDnsAndOverlayDomains) {
    struct Row {
        const char* text;
        const char* printed;
        std::vector<std::string_view> nodeDomains;
        std::vector<std::string_view> overlays;
        const char* dns;
    };
    const std::vector<std::string_view> builtIn = {"binkp.net", "fidonet.net", "fidonet.org"};
    const Row rows[] = {
        {"", "", builtIn, {}, nullptr},
        {"node_dns binkp.net\n", "", builtIn, {}, "binkp.net"},
        {"node_dns fido.example.org ; our own\nnode_dns binkp.net\n", "",
         {"binkp.net", "fidonet.net", "fidonet.org", "fido.example.org"}, {}, "fido.example.org"},
        {"pvt_domain fsxnet.nz\nnode_dns fsxnet.nz\n", "", {"binkp.net", "fidonet.net", "fidonet.org", "fsxnet.nz"}, {},
         "fsxnet.nz"},
        {"node_dns\n", "***Error 03 -- node_dns\n", builtIn, {}, nullptr},
        {"node_dns dn42\n", "***Error 03 -- node_dns\n", builtIn, {}, nullptr},
        {"node_dns bad_name.net\n", "***Error 03 -- node_dns\n", builtIn, {}, nullptr},
        {"node_dns a.net bad_name.net\n", "***Error 03 -- node_dns\n", {"binkp.net", "fidonet.net", "fidonet.org", "a.net"},
         {}, "a.net"},  // the domains before the fault are kept
        {"overlay_domain dn42 onion\n", "", builtIn, {"dn42", "onion"}, nullptr},
        {"overlay_domain zt.erb.pw\n", "", builtIn, {"zt.erb.pw"}, nullptr},
        {"overlay_domain\n", "***Error 03 -- overlay_domain\n", builtIn, {}, nullptr},
        {"overlay_domain -dn42\n", "***Error 03 -- overlay_domain\n", builtIn, {}, nullptr},
        {"overlay_domain .dn42\n", "***Error 03 -- overlay_domain\n", builtIn, {}, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(load(r.text), r.printed);
        auto nodes = cfg->nodeNameDomains();
        EXPECT_EQ(std::vector<std::string_view>(nodes.begin(), nodes.end()), r.nodeDomains);
        auto overlays = cfg->overlayDomains();
        EXPECT_EQ(std::vector<std::string_view>(overlays.begin(), overlays.end()), r.overlays);
        EXPECT_STREQ(cfg->nodeDns(), r.dns);
    }
    std::string many = "overlay_domain";
    for (int i = 0; i < 16; ++i) many += " o" + std::to_string(i);
    EXPECT_EQ(load(many + "\n"), "");
    EXPECT_EQ(load(many + " o16\n"), "***Error 03 -- overlay_domain\n");
    EXPECT_EQ(cfg->overlayDomains().size(), 16u);
}

// What the phone rules of a net accept, as the reasons say it: rules of one
// set of prefixes together, their lengths in runs.
TEST_F(TodayStatements, PhoneRulesInWords) {
    struct Row {
        const char* text;
        uint16_t net;
        bool netKnown;
        const char* words;
    };
    const Row rows[] = {
        {"network 5020 11 7495 7499\n", 5020, true, "11 digits beginning with 7495 or 7499"},
        {"network 5020 - 7\n", 5020, true, "digits beginning with 7"},
        {"network 5020 8\n", 5020, true, "8 digits"},
        {"network 100 10 32\nnetwork 100 9 32\nnetwork 100 11 1 2 3\n", 100, true,
         "9 or 10 digits beginning with 32; or 11 digits beginning with 1, 2 or 3"},
        {"phone_default 7 [1-9]\nphone_default 8 [1-9]\nphone_default 9 [1-9]\nphone_default 12 [1-9]\n", 5020, true,
         "7 to 9 or 12 digits beginning with [1-9]"},
        {"phone_default 7 [1-9]\nnetwork 5020 11 7495\n", 5021, true, "7 digits beginning with [1-9]"},
        {"phone_default 7 [1-9]\nnetwork 5020 11 7495\n", 5020, false, "7 digits beginning with [1-9]"},
        {"network 5020 11 7495\n", 5021, true, ""},
        {"", 5020, true, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        load(r.text);
        std::string words;
        cfg->describePhoneRules(PhonePlace{.net = r.net, .netKnown = r.netKnown}, false, words);
        EXPECT_EQ(words, r.words);
    }
}

}  // namespace
