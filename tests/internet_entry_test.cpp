// SPDX-License-Identifier: MIT
// The Internet part of today's entry check and what it reports, line by
// line through the segment's rules (TodaysLines) in the echo format: each
// row is a short segment in net 2:240 and the reports of its last line.
// What is judged (which flag, which code, which severity) is what these
// rows hold; the readable reasons are the end-to-end case
// profile_internet_net240's.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Config.h"
#include "check/today_segment.h"
#include "report/policy.h"
#include "support/current_net.h"
#include "support/stdout_capture.h"
#include "support/temp_dir.h"

namespace {

// The Internet flags of the shipped configurations, and what the rows use.
const char* const internetFlags =
    "profile fts-5000\n"
    "flags CM XA\n"
    "flags (IBN|IFC|IFT|ITN|IVM|IP)(:([-._0-9A-Za-z]+|\\[[.:0-9A-Fa-f]+\\]))?(:[0-9]+)?\n"
    "flags INA:([-._0-9A-Za-z]+|\\[[.:0-9A-Fa-f]+\\])\n"
    "flags INO4 ICM\n"
    "flags (ITX|IUC|IMI|ISE|EVY|EMA|IEM)(:[-+._@0-9A-Za-z]+)?\n"
    "flags U(ZEC|REC|NEC|NC)\n";

class InternetEntry : public testing::Test {
protected:
    void TearDown() override { reportSetPolicy(nullptr); }

    // Loads Orvek.cfg of `extra` after the flags above, its severities the run's.
    void load(const std::string& extra) {
        writeFile(files / "Orvek.cfg", std::string(internetFlags) + extra);
        std::string path = (files / "Orvek.cfg").string();
        policy = std::make_unique<ReportPolicy>();
        ConfigOptions options;
        options.policy = policy.get();
        stdoutOf([&] { config = std::make_unique<Config>(path.c_str(), options); });
        reportSetPolicy(policy.get());
        lines = std::make_unique<TodaysLines>(config.get());
        lines->startSegment(SegmentDeclaration{});
    }
    // Checks one line; what it reported.
    std::string line(const std::string& text) {
        std::string copy = text + "\n";
        return stdoutOf([&] { lines->checkEntry(record, copy.data(), copy.size()); });
    }
    // The reports of the last of `segment`'s lines, the others checked before it.
    std::string last(const std::vector<std::string>& segment) {
        std::string out;
        for (const std::string& l : segment) out = line(l);
        return out;
    }

    ndlStr record{};

private:
    CurrentNet current;
    TempDir files{"internet-entry"};
    std::unique_ptr<ReportPolicy> policy;
    std::unique_ptr<Config> config;
    std::unique_ptr<TodaysLines> lines;
};

const char* const zone2 = "Zone,2,Zone_2,Europe,Zed_Zone,-Unpublished-,300,CM,IBN:z2.example.org";
const char* const net240 = "Host,240,Net_240,Hamburg,Hanna_Host,-Unpublished-,300,CM,IBN:n240.example.org";

std::string node(const std::string& flags, const char* keyword = "", const char* system = "Some_BBS") {
    std::string entry = keyword;
    entry += ",5,";
    entry += system;
    entry += ",Hamburg,Sam_Sysop,-Unpublished-,300,";
    entry += flags;
    return entry;
}

struct Row {
    std::string entry;
    const char* reports;
};

TEST_F(InternetEntry, FlagValuesByTheirForm) {
    const Row rows[] = {
        {node("IBN:bbs.example.org"), ""},
        {node("IBN:bbs.example.org:24555,ITN:[2a01:4f8::1]:2323"), ""},
        {node("INA:bbs.example.org,IBN,IFC:60177"), ""},
        {node("IBN:bbs_x.org"), "***Error 103 -- IBN:bbs_x.org\n"},
        {node("INA:bbs_x.org,IBN"), "***Error 103 -- INA:bbs_x.org\n"},
        // The legal flags refuse it too: one report; and the IBN has no address.
        {node("INA,IBN"), "***Error 103 -- INA\n***Warning 110 -- IBN without an address\n"},
        {node("ITN:telnet://bbs.example.org"), "***Error 103 -- ITN:telnet://bbs.example.org\n"},
        {node("INO4:x,IBN:a.example.org"), "***Error 103 -- INO4:x\n"},
        {node("IBN:a.example.org:0"), "***Error 103 -- IBN:a.example.org:0\n"},
        {node("IBN:a.example.org,IEM:"), "***Error 103 -- IEM:\n"},
        {node("IBN:a.example.org,IEM:sysop@a.example.org,IMI"), ""},
        {node("IBN:a.example.org,EMA:sysop.a.example.org"), "***Error 103 -- EMA:sysop.a.example.org\n"},
        {node("INA:evg33.ru.,IBN"), "***Warning 103 -- INA:evg33.ru.\n"},  // a resolver takes the root's dot
        {node("ibn:bad_name.org"), "***Error 103 -- ibn:bad_name.org\n"},   // the value first, in any case
        {node("U,IBN:bad_name.org"), "***Error 103 -- IBN:bad_name.org\n"},  // after the U, the same flag
        {node("UINA:bad_name.org,IBN"), "***Error 103 -- INA:bad_name.org\n"},  // an old-style user flag
        {node("IBN:a.example.org,XA,CM"), ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.entry);
        load("");
        EXPECT_EQ(last({zone2, net240, r.entry}), r.reports);
    }
}

TEST_F(InternetEntry, AddressesOutOfReachAreWarnings) {
    const struct {
        const char* extra;
        std::string entry;
        const char* reports;
    } rows[] = {
        {"", node("INA:192.168.1.20,IBN"), "***Warning 113 -- INA:192.168.1.20\n"},
        {"", node("IBN:10.0.0.1:24555"), "***Warning 113 -- IBN:10.0.0.1:24555\n"},
        {"", node("IBN:[::1]"), "***Warning 113 -- IBN:[::1]\n"},
        {"", node("IBN:[2001:db8::1]"), "***Warning 113 -- IBN:[2001:db8::1]\n"},
        {"", node("INA:localhost,IBN"), "***Warning 113 -- INA:localhost\n"},
        {"", node("INA:bbs.lan,IBN"), "***Warning 113 -- INA:bbs.lan\n"},
        {"", node("INA:bbs.dn42,IBN"), "***Warning 113 -- INA:bbs.dn42\n"},
        {"overlay_domain dn42\n", node("INA:bbs.dn42,IBN"), ""},
        {"overlay_domain dn42\n", node("INA:bbs.onion,IBN"), "***Warning 113 -- INA:bbs.onion\n"},
        {"", node("INA:bbs.example.org,IBN"), ""},  // delegated: it answers
        {"", node("IBN:81.169.145.1"), ""},
        {"", node("IEM:sysop@bbs.lan"), ""},  // an e-mail host is not asked
        // The system name is the address of the flags that have none.
        {"", node("IBN", "", "192.168.0.5"), "***Warning 113 -- system name\n"},
        {"", node("IBN,INA:bbs.example.org", "", "192.168.0.5"), ""},
        {"", node("IBN:bbs.example.org", "", "192.168.0.5"), ""},
        // A statement makes it an error.
        {"error 113\n", node("INA:192.168.1.20,IBN"), "***Error 113 -- INA:192.168.1.20\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.extra) + r.entry);
        load(r.extra);
        EXPECT_EQ(last({zone2, net240, r.entry}), r.reports);
    }
}

TEST_F(InternetEntry, ProtocolFlagsWithoutAnAddress) {
    const struct {
        const char* extra;
        std::string entry;
        const char* reports;
    } rows[] = {
        {"", node("IBN"), "***Warning 110 -- IBN without an address\n"},
        {"", node("IBN,IFC"), "***Warning 110 -- IBN without an address\n"},  // the first flag named
        {"", node("IFC:60177"), "***Warning 110 -- IFC without an address\n"},  // a port is no address
        {"", node("IBN,IMI:sysop@a.example.org"), "***Warning 110 -- IBN without an address\n"},
        {"", node("IBN,INA:a.example.org"), ""},
        {"", node("IBN,ITN:a.example.org"), ""},  // one flag's address serves the others
        {"", node("IBN", "", "bbs.example.org"), ""},
        {"", node("IBN,INA:bad_name"), "***Error 103 -- INA:bad_name\n"},  // an address is there, if wrong
        {"", node("IBN", "Pvt"), ""},
        {"", node("IBN", "Hold"), ""},
        {"", node("IBN", "Down"), ""},
        {"", node("IBN", "Hub"), "***Warning 110 -- IBN without an address\n"},
        {"", "Host,241,Net_241,Hamburg,Hal_Host,49-40-555-0241,9600,CM,IBN", "***Warning 110 -- IBN without an address\n"},
        {"", node("IMI,EVY"), ""},  // mail flags ask no host
        // IP names no protocol: the entry is unreachable, and told that alone.
        {"", node("IP"), "***Error 110 -- -Unpublished- and no Internet flag\n"},
        {"node_dns binkp.net\n", node("IBN"), "***Warning 110 -- IBN without an address\n"},
        {"error 110\n", node("IBN"), "***Error 110 -- IBN without an address\n"},
        {"warning 110\n", node("CM"), "***Warning 110 -- -Unpublished- and no Internet flag\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.extra) + r.entry);
        load(r.extra);
        EXPECT_EQ(last({zone2, net240, r.entry}), r.reports);
    }
}

// A system name fN.nM.zZ.DOMAIN names a node; one that is not its entry's is
// 102, and the host-name rule of a net that limits its private entries
// does not make it private.
TEST_F(InternetEntry, SystemNamesThatNameANode) {
    const struct {
        const char* extra;
        std::vector<std::string> segment;
        const char* reports;
    } rows[] = {
        {"", {zone2, net240, "Pvt,28,f45.n240.z2.fidonet.net,Hamburg,Sam,-Unpublished-,300,CM,IBN"},
         "***Error 102 -- system name\n"},
        {"", {zone2, net240, "Pvt,45,f45.n240.z2.fidonet.net,Hamburg,Sam,-Unpublished-,300,CM,IBN"}, ""},
        {"", {zone2, net240, ",46,F46.N240.Z2.BINKP.NET,Hamburg,Sam,-Unpublished-,300,CM,IBN"}, ""},
        {"", {zone2, net240, ",46,f46.n240.z2.dyn.binkp.net,Hamburg,Sam,-Unpublished-,300,CM,IBN"}, ""},
        {"", {zone2, net240, ",46,f46.n241.z2.binkp.net,Hamburg,Sam,-Unpublished-,300,CM,IBN"},
         "***Error 102 -- system name\n"},
        {"", {zone2, net240, ",5,p1.f5.n240.z2.binkp.net,Hamburg,Sam,-Unpublished-,300,CM,IBN"},
         "***Error 102 -- system name\n"},  // a point is never an entry
        {"", {zone2, "Host,240,f0.n240.z2.binkp.net,Hamburg,Sam,-Unpublished-,300,CM,IBN"}, ""},
        {"", {zone2, net240, ",46,f45.n240.z2.fidonet.by,Hamburg,Sam,-Unpublished-,300,CM,IBN"}, ""},  // no node domain
        {"node_dns fidonet.by\n", {zone2, net240, ",46,f45.n240.z2.fidonet.by,Hamburg,Sam,-Unpublished-,300,CM,IBN"},
         "***Error 102 -- system name\n"},
        {"pvt_domain fido.example.org\n",
         {zone2, net240, ",46,f45.n240.z2.fido.example.org,Hamburg,Sam,-Unpublished-,300,CM,IBN"},
         "***Error 102 -- system name\n"},
        // The zone is not known (a net's segment without its Zone line): no
        // name can be said to be another node's.
        {"", {net240, ",46,f45.n240.z2.binkp.net,Hamburg,Sam,-Unpublished-,300,CM,IBN"}, ""},
        // The host-name rule: the entry's own name makes it private, a point
        // under it does not (the rule alone would take it: the name ends in
        // the host name).
        {"legal_pvt 240 99\n", {zone2, net240, "Pvt,6,f6.n240.z2.fidonet.org,Hamburg,Sam,-Unpublished-,300,CM,IBN"}, ""},
        {"legal_pvt 240 99\n", {zone2, net240, "Pvt,6,p1.f6.n240.z2.fidonet.org,Hamburg,Sam,-Unpublished-,300,CM,IBN"},
         "***Error 102 -- system name\n***Error 105 -- \n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.extra) + r.segment.back());
        load(r.extra);
        EXPECT_EQ(last(r.segment), r.reports);
    }
}

// The phone rules of a net, else its region's, else its zone's, else the
// defaults; a part of the address a refused line left unknown is not asked.
TEST_F(InternetEntry, PhoneRulesOfZonesAndRegions) {
    const std::string illegal = "***Error 106 -- Illegal phone\n";
    auto at = [](const char* phone) {
        std::string entry = ",5,Some_BBS,Berlin,Sam,";
        entry += phone;
        entry += ",300,CM";
        return entry;
    };
    const std::string region24 = "Region,24,Region_24,Berlin,Rita,-Unpublished-,300,CM,IBN:r24.example.org";
    const std::string host2400 = "Host,2400,Net_2400,Berlin,Hans,-Unpublished-,300,CM,IBN:n2400.example.org";
    const struct {
        std::vector<std::string> segment;
        std::string reports;
    } rows[] = {
        {{zone2, at("49-40-5550005")}, ""},                         // the zone's own entries: the zone's rules
        {{zone2, at("1-234-5678")}, illegal},                       // the zone's rules replace the defaults
        {{zone2, region24, at("49-30-5550005")}, ""},
        {{zone2, region24, at("49-40-5550005")}, illegal},          // the region's replace the zone's
        {{zone2, region24, host2400, at("49-30-55-50005")}, ""},
        {{zone2, region24, host2400, at("49-30-12-50005")}, illegal},  // the net's replace the region's
        {{zone2, region24, net240, at("49-30-5550005")}, ""},       // a net of the region without rules
        {{zone2, "Region,25,R25,Koeln,Rolf,-Unpublished-,300,CM,IBN:r25.example.org", at("49-40-5550005")}, ""},
        {{zone2, region24, "Region,0,R0,Berlin,Rita,-Unpublished-,300,CM,IBN:r0.example.org", at("49-40-5550005")},
         ""},                                                       // a refused Region: its zone's rules
        {{zone2, "Zone,1,Zone_1,America,Zed,-Unpublished-,300,CM,IBN:z1.example.org", at("1-615-746-2029")}, ""},
        {{"Zone,1,Zone_1,America,Zed,-Unpublished-,300,CM,IBN:z1.example.org", at("615-746-2029")}, illegal},
        {{at("1-234567")}, ""},                                     // nothing known: the defaults
        // Placeholders, whatever the rules say of their digits.
        {{"Zone,1,Zone_1,America,Zed,-Unpublished-,300,CM,IBN:z1.example.org", at("1-000-000-0000")}, illegal},
        {{zone2, at("000-0-0-0-0")}, "***Error 102 -- phone number\n"},
        {{zone2, at("00-00-000000")}, illegal},
        {{zone2, at("000-65-218-223-109")}, ""},                    // an address, not dialled
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.segment.back());
        load("phone_default 7 [1-9]\n"
             "phone_zone 2 11 49\n"
             "phone_region 2:24 11 4930\n"
             "network 2400 11 493055\n"
             "phone_zone 1 11 1\n");
        EXPECT_EQ(last(r.segment), r.reports);
    }
}

// The coordinator flags once in their unit, as user or plain flags; the
// same sysop on several entries is one coordinator.
TEST_F(InternetEntry, CoordinatorFlags) {
    // Joined by appending: g++ 12 at -O3 sees a false overlap in a chain of +.
    auto coordinator = [](int n, const char* sysop, const char* flags) {
        std::string entry = ",";
        entry += std::to_string(n);
        entry += ",Echo_BBS,Hamburg,";
        entry += sysop;
        entry += ",-Unpublished-,300,CM,IBN:e.example.org,";
        entry += flags;
        return entry;
    };
    const struct {
        std::vector<std::string> segment;
        const char* reports;
    } rows[] = {
        {{zone2, net240, coordinator(1, "Ann", "U,NEC"), coordinator(2, "Bob", "U,NEC")},
         "***Error 107 -- NEC twice in net 2:240: 2:240/1 and 2:240/2\n"},
        {{zone2, net240, coordinator(1, "Ann", "UNEC"), coordinator(2, "Bob", "NEC")},
         "***Error 107 -- NEC twice in net 2:240: 2:240/1 and 2:240/2\n"},
        {{zone2, net240, coordinator(1, "Ann", "U,NEC"), coordinator(2, "ANN", "U,NEC")}, ""},
        {{zone2, net240, coordinator(1, "Ann", "U,NEC"), coordinator(2, "Bob", "U,NC")}, ""},
        {{zone2, coordinator(1, "Zed", "U,ZEC"), net240, coordinator(2, "Zoe", "U,ZEC")},
         "***Error 107 -- ZEC twice in zone 2: 2:2/1 and 2:240/2\n"},
        {{zone2, net240, "Host,241,Net_241,Hamburg,Hal,-Unpublished-,300,CM,IBN:n241.example.org,U,NC",
          coordinator(2, "Bob", "U,NC")},
         "***Error 107 -- NC twice in net 2:241: 2:241/0 and 2:241/2\n"},
        {{zone2, net240, coordinator(1, "Ann", "U,NEC"), "Host,241,Net_241,Hamburg,Hal,-Unpublished-,300,CM,IBN:n.example.org",
          coordinator(2, "Bob", "U,NEC")},
         ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.segment.back());
        load("");
        EXPECT_EQ(last(r.segment), r.reports);
    }
}

}  // namespace
