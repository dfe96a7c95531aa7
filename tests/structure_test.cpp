// SPDX-License-Identifier: MIT
// The structure checks of a segment (duplicates, placement, no cascade) on
// made-up segments, one a row. A segment is written as its entries, each a
// letter and a number: Z zone, R region, H host, B hub, P Pvt, . a node
// (no keyword, Hold or Down), ? a line whose keyword was refused; the number
// "x" is one that did not pass its check. Each row lists the reports of its
// entries, the empty text for an entry without.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "check/structure.h"
#include "report/report.h"
#include "support/stdout_capture.h"

namespace {

EntryFacts factsOf(const std::string& token) {
    using Kind = EntryFacts::Kind;
    EntryFacts e;
    switch (token[0]) {
    case 'Z': e.kind = Kind::zone; break;
    case 'R': e.kind = Kind::region; break;
    case 'H': e.kind = Kind::host; break;
    case 'B': e.kind = Kind::hub; break;
    case 'P': e.kind = Kind::pvt; break;
    case '.': e.kind = Kind::node; break;
    default: e.kind = Kind::unknown; break;
    }
    std::string number = token.substr(1, token.find('=') - 1);
    e.numberValid = !number.empty() && number != "x";
    if (e.numberValid) e.number = static_cast<uint16_t>(std::stoi(number));
    return e;
}

// The reports of each entry of `segment`, in order, the segment declared
// as `declared` ("net:2:5020"; "zone 2" for a zone alone; empty: not).
std::vector<std::string> check(const std::string& segment, const std::string& declared = "") {
    ListStructure s;
    SegmentDeclaration d;
    if (declared.rfind("zone ", 0) == 0) {
        d.zoneGiven = SegmentDeclaration::readZone(declared.c_str() + 5, d.zone);
    } else if (!declared.empty()) {
        EXPECT_TRUE(SegmentDeclaration::read(declared.c_str(), d)) << declared;
    }
    s.reset(d);
    std::vector<std::string> reports;
    std::istringstream entries(segment);
    std::string token;
    while (entries >> token) {
        EntryFacts e = factsOf(token);
        // "=NEC:Ann": the entry carries a coordinator flag, its sysop Ann.
        std::size_t eq = token.find('=');
        std::string sysop;
        if (eq != std::string::npos) {
            std::string flag = token.substr(eq + 1, token.find(':') - eq - 1);
            sysop = token.substr(token.find(':') + 1);
            e.coordinators = flag == "ZEC" ? EntryFacts::zec : flag == "REC" ? EntryFacts::rec
                                                           : flag == "NEC" ? EntryFacts::nec
                                                                           : EntryFacts::nc;
            e.sysop = sysop.c_str();
        }
        reports.push_back(stdoutOf([&] { s.check(e); }));
    }
    return reports;
}

struct Row {
    const char* segment;
    std::vector<std::string> reports;  // one for each entry
    const char* declared = "";
};

void checkRows(const std::vector<Row>& rows) {
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.segment) + " declared " + r.declared);
        EXPECT_EQ(check(r.segment, r.declared), r.reports);
    }
}

std::string e107(const std::string& reason) { return "***Error 107 -- " + reason + "\n"; }
std::string e108(const std::string& reason) { return "***Error 108 -- " + reason + "\n"; }

TEST(Structure, Duplicates) {
    checkRows({
        {"Z2 H5020 .100 .100", {"", "", "", e107("node 2:5020/100")}},
        // Hubs and nodes share one list: the same number under two hubs.
        {"Z2 H5020 B1 .100 B2 .100", {"", "", "", "", "", e107("node 2:5020/100")}},
        {"Z2 H5020 .5 B5", {"", "", "", e107("node 2:5020/5")}},
        {"Z2 H5020 P7 .7", {"", "", "", e107("node 2:5020/7")}},
        {"Z2 H5020 .100 H5030 .100", {"", "", "", "", ""}},
        {"Z1 H100 Z2 H100", {"", "", "", ""}},
        {"Z2 H5020 H5020", {"", "", e107("net 2:5020")}},
        {"Z2 R24 R24", {"", "", e107("region 2:24")}},
        // A Region line is the net of its number too.
        {"Z2 R24 H24", {"", "", e107("net 2:24")}},
        {"Z2 H24 R24", {"", "", e107("region 2:24")}},
        {"Z2 Z1 Z2", {"", "", e107("zone 2")}},
        // fsxNet and tqwNet list a Region of their zone's number.
        {"Z21 R21 H1", {"", "", ""}},
        // Zone and region independents.
        {"Z2 .1 .1", {"", "", e107("node 2:2/1")}},
        {"Z2 .1 R24 .1", {"", "", "", ""}},
        // The number was refused: nothing to compare.
        {"Z2 H5020 .x .x", {"", "", "", ""}},
        // A net met again is a duplicate, and a net of its own: its nodes are
        // not those of the first one.
        {"Z2 H5020 .1 H5030 .2 H5020 .1 .1", {"", "", "", "", "", e107("net 2:5020"), "", e107("node 2:5020/1")}},
        // So is a zone, with its nets.
        {"Z2 H10 .1 Z3 H10 .1 Z2 H10 .1", {"", "", "", "", "", "", e107("zone 2"), "", ""}},
        // The ends of the range.
        {"Z32767 R32767 H1 .32767 .1 .32767", {"", "", "", "", "", e107("node 32767:1/32767")}},
    });
}

// The stamps of the units come round after 2^32 - 1 units. The new round
// must not take the stamp 0, which marks a slot no unit has used (every
// number would then be a duplicate), nor keep a number of the last unit
// before the wrap.
TEST(Structure, StampsThatComeRound) {
    NumberStamps s(UINT32_MAX - 2);
    unsigned long line = 0;
    unsigned long first = 0;
    auto isNew = [&](uint16_t number) { return s.isNew(number, ++line, first); };
    s.open();
    EXPECT_TRUE(isNew(7));
    s.open();  // the last stamp of the round
    EXPECT_TRUE(isNew(7));
    EXPECT_FALSE(isNew(7));
    EXPECT_EQ(first, 2u);
    EXPECT_TRUE(isNew(maxListNumber));
    s.open();  // the next round
    EXPECT_TRUE(isNew(123));  // a slot no unit has used
    EXPECT_TRUE(isNew(7));
    EXPECT_TRUE(isNew(maxListNumber));
    EXPECT_FALSE(isNew(7));
    EXPECT_EQ(first, 6u);
    s.open();
    EXPECT_TRUE(isNew(7));
    EXPECT_TRUE(isNew(123));
}

TEST(Structure, DuplicatesInSegmentsThatBeginBelowAZone) {
    checkRows({
        {"R24 H5020 H5020", {"", "", e107("net ?:5020")}},
        {"H5020 .1 .1", {"", "", e107("node ?:5020/1")}},
        {"B100 .1 .1", {"", "", e107("node ?:?/1")}},
        {".1 .1", {"", e107("node ?:?/1")}},
        {"P1 .1", {"", e107("node ?:?/1")}},
    });
}

TEST(Structure, Placement) {
    checkRows({
        {"Z2 P5", {"", e108("Pvt under Zone 2, outside any net")}},
        {"Z2 R24 P5", {"", "", e108("Pvt under Region 2:24, outside any net")}},
        // One report for a misplaced hub, none for its members.
        {"Z2 B5 .6 P7", {"", e108("Hub under Zone 2, outside any net"), "", ""}},
        {"Z2 R24 B5", {"", "", e108("Hub under Region 2:24, outside any net")}},
        {"Z2 H5020 P5 B1 P6", {"", "", "", "", ""}},
        {"Z2 R24 H5020 P5 R25 P6", {"", "", "", "", "", e108("Pvt under Region 2:25, outside any net")}},
        {"Z2 H5020 .1 Z1 P5", {"", "", "", "", e108("Pvt under Zone 1, outside any net")}},
        // What lies above the first entry is unknown, not wrong.
        {"P5 P6", {"", ""}},
        {"B5 P6", {"", ""}},
        {"H5020 P5", {"", ""}},
        {"R24 P5", {"", e108("Pvt under Region ?:24, outside any net")}},
        {"R24 H5020 R25 H5030", {"", "", "", ""}},
    });
}

TEST(Structure, EntriesBeforeTheFirstZoneLine) {
    checkRows({
        {"R24 H5020 .1 Z2", {"", "", "", e108("Region 24 and the entries after it stand outside any zone")}},
        {"H5020 .1 Z2 Z1", {"", "", e108("Host 5020 and the entries after it stand outside any zone"), ""}},
        {".5 Z2", {"", e108("node 5 and the entries after it stand outside any zone")}},
        {"B5 Z2", {"", e108("Hub 5 and the entries after it stand outside any zone")}},
        {"Hx .1 Z2", {"", "", e108("Host and the entries after it stand outside any zone")}},
        {"Z2 R24 Z1", {"", "", ""}},
        // A refused keyword may have been the Zone line.
        {"? .1 Z2", {"", "", ""}},
        {"H5020 ?1 Z2", {"", "", ""}},
    });
}

TEST(Structure, NoCascade) {
    checkRows({
        // A refused Host line: its nodes are a net of their own, and not
        // misplaced under the region before it.
        {"Z2 H5020 .100 Hx .100", {"", "", "", "", ""}},
        {"Z2 R24 Hx P5 B6", {"", "", "", "", ""}},
        {"Z2 R24 Hx P5 R25 P6", {"", "", "", "", "", e108("Pvt under Region 2:25, outside any net")}},
        // A refused Region line.
        {"Z2 R24 .1 Rx .1 P5", {"", "", "", "", "", ""}},
        {"Z2 R24 Rx R24", {"", "", "", e107("region 2:24")}},
        // A refused Zone line: its regions are not compared with the zone
        // before, and they are regions of an unknown zone.
        {"Z2 R24 Zx R24 P5", {"", "", "", "", e108("Pvt under Region ?:24, outside any net")}},
        {"Z2 R24 Zx P5", {"", "", "", ""}},
        {"Z2 Zx Z2", {"", "", e107("zone 2")}},
        // A duplicate Host line is reported once, not again for each node.
        {"Z2 H5020 .1 .2 H5020 .1 .2", {"", "", "", "", e107("net 2:5020"), "", ""}},
        {"Z2 H5020 .1 Z2 H5020 .1", {"", "", "", e107("zone 2"), "", ""}},
        // A duplicate Zone or Region line is still a Zone or Region line of
        // a known number: what stands directly under it is outside any net.
        {"Z2 Z2 B9", {"", e107("zone 2"), e108("Hub under Zone 2, outside any net")}},
        {"Z2 R24 R24 P5", {"", "", e107("region 2:24"), e108("Pvt under Region 2:24, outside any net")}},
        // A refused keyword: nothing is known of where the next entries stand.
        {"Z2 H5020 .1 ? .1", {"", "", "", "", ""}},
        {"Z2 R24 ? P5", {"", "", "", ""}},
        {"Z2 R24 ?5020 R24 H5020", {"", "", "", "", ""}},
        {"Z2 R24 ? H5020 P5 .5", {"", "", "", "", "", e107("node ?:5020/5")}},
    });
}

// A declared segment: its first data line must be its own, a later line at
// its level or above is misplaced (and then acts as what it says), and no
// entry of a declared zone stands outside it.
TEST(Structure, DeclaredSegments) {
    const std::string net = "the segment of net 2:5020";
    checkRows({
        {"H5020 .1 B100 .101", {"", "", "", ""}, "net:2:5020"},
        {"H5020 H5021 .1", {"", e108("Host 5021 in the segment of net 2:5020"), ""}, "net:2:5020"},
        {"H5020 .1 H5020", {"", "", e108("Host 5020 in the segment of net 2:5020")}, "net:2:5020"},
        // A Zone line in a net's segment: one report, on its line.
        {"H5020 .1 Z2 .2", {"", "", e108("Zone 2 in the segment of net 2:5020"), ""}, "net:2:5020"},
        {"H5020 R24", {"", e108("Region 24 in the segment of net 2:5020")}, "net:2:5020"},
        // The wrong first line; a refused number of the right kind has its own report.
        {".1 H5020", {e108(net + " begins with node 1, not with Host 5020"), e108("Host 5020 in " + net)},
         "net:2:5020"},
        {"H5021 .1", {e108(net + " begins with Host 5021, not with Host 5020"), ""}, "net:2:5020"},
        {"Hx .1", {"", ""}, "net:2:5020"},
        // Its members are known to be the declared net's: duplicates as in any net.
        {"H5020 .1 .1", {"", "", e107("node 2:5020/1")}, "net:2:5020"},
        // A hub's segment: a second Hub, and a Host, are misplaced.
        {"B100 .101 B200", {"", "", e108("Hub 200 in the segment of hub 2:5020/100")}, "hub:2:5020/100"},
        {"B100 H5020", {"", e108("Host 5020 in the segment of hub 2:5020/100")}, "hub:2:5020/100"},
        {"B100 .101 .101", {"", "", e107("node 2:5020/101")}, "hub:2:5020/100"},
        // A region's and a zone's segment.
        {"R24 H5020 .1 R25", {"", "", "", e108("Region 25 in the segment of region 2:24")}, "region:2:24"},
        {"R24 P5", {"", e108("Pvt under Region 2:24, outside any net")}, "region:2:24"},
        {"Z2 R24 H5020 Z3", {"", "", "", e108("Zone 3 in the segment of zone 2")}, "zone:2"},
        // A zone alone: a segment that begins below it stands in it, and
        // only a Zone line of another zone is misplaced.
        {"H5020 .1 Z2", {"", "", ""}, "zone 2"},
        {"H5020 .1 Z3", {"", "", e108("Zone 3 in a segment of zone 2")}, "zone 2"},
        {"H5020 .1 .1", {"", "", e107("node 2:5020/1")}, "zone 2"},
        // The declared zone's own Zone line, met later, is the same zone:
        // the nets before it are its nets, even after another zone between.
        {"H5020 .1 Z2 H5020", {"", "", "", e107("net 2:5020")}, "zone 2"},
        {"H5020 Z3 H5020 Z2 H5020", {"", e108("Zone 3 in a segment of zone 2"), "", "", e107("net 2:5020")}, "zone 2"},
        {"H5020 ? H5020 Z2 H5020 Z2 H5020", {"", "", "", "", e107("net 2:5020"), e107("zone 2"), ""}, "zone 2"},
        {"H5020 .1 Z2 H5020", {e108("the segment of zone 2 begins with Host 5020, not with Zone 2"), "",
                               e108("Zone 2 in the segment of zone 2"), e107("net 2:5020")}, "zone:2"},
    });
}

// A coordinator flag once in its unit: the current zone's, region's or
// net's, each unit met once, but the declared zone, whose Zone line met
// later is the same zone.
TEST(Structure, CoordinatorFlagsOnceInTheirUnit) {
    auto twice = [](const char* flag, const char* unit, const char* first, const char* second) {
        return e107(std::string(flag) + " twice in " + unit + ": " + first + " and " + second);
    };
    checkRows({
        {"Z2 H10 .1=NEC:Ann .2=NEC:Bob", {"", "", "", twice("NEC", "net 2:10", "2:10/1", "2:10/2")}},
        {"Z2 H10 .1=NEC:Ann .2=NEC:ann", {"", "", "", ""}},  // one sysop, in any letter case
        {"Z2 H10 .1=NEC:Ann .2=NC:Bob", {"", "", "", ""}},
        {"Z2 H10 .1=NEC:Ann H11 .2=NEC:Bob", {"", "", "", "", ""}},
        {"Z2 H10 .1=NEC:Ann ? .2=NEC:Bob", {"", "", "", "", ""}},
        {"Z2 R24 .1=REC:Ann H10 .2=REC:Bob", {"", "", "", "", twice("REC", "region 2:24", "2:24/1", "2:10/2")}},
        {"Z2 R24 .1=REC:Ann R25 .2=REC:Bob", {"", "", "", "", ""}},
        {"Z2 .1=ZEC:Ann R24 H10 .2=ZEC:Bob", {"", "", "", "", twice("ZEC", "zone 2", "2:2/1", "2:10/2")}},
        {"Z2 .1=ZEC:Ann Z3 .2=ZEC:Bob", {"", "", "", ""}},
        {"Z2 .1=ZEC:Ann Z3 Z2 .2=ZEC:Bob", {"", "", "", e107("zone 2"), ""}},
        {"H10 .1=ZEC:Ann Z2 .2=ZEC:Bob", {"", "", "", twice("ZEC", "zone 2", "2:10/1", "2:2/2")}, "zone 2"},
        {"H10 .1=ZEC:Ann ? H11 .2=ZEC:Bob Z2 .3=ZEC:Cid",
         {"", "", "", "", "", "", twice("ZEC", "zone 2", "2:10/1", "2:2/3")}, "zone 2"},
    });
}

// Segments checked as one list, each declared in turn ("net:2:5020 H5020
// .1", a segment of no declaration as "- Z2 ..."): the numbers stay from one
// segment to the next, the open net stays open for a hub's segment in it, and
// a first use is named by the book (here, as the entry's place in the list).
TEST(Structure, SegmentsOfOneList) {
    struct Book : PlaceBook {
        unsigned long at = 0;
        unsigned long here() const override { return at; }
        std::string named(unsigned long first) const override { return "entry " + std::to_string(first); }
    };
    struct ListRow {
        std::vector<std::string> segments;
        std::string reports;  // in the gnu format, at "l:ENTRY"
    };
    const ListRow rows[] = {
        // A net and its hubs: a node under two hubs, and a hub's number again.
        {{"net:2:5020 H5020 .1 B100 .101", "hub:2:5020/200 B200 .201 .1 .101", "hub:2:5020/300 B300 B100"},
         "l:7: error 107: node 2:5020/1 is listed twice: first on entry 2\n"
         "l:8: error 107: node 2:5020/101 is listed twice: first on entry 4\n"
         "l:10: error 108: Hub 100 in the segment of hub 2:5020/300\n"},
        // A region and its nets: a net in two files; nodes of two nets are not compared.
        {{"region:2:24 R24 .1", "net:2:5020 H5020 .1", "net:2:5021 H5021 .1", "net:2:5020 H5020"},
         "l:7: error 107: net 2:5020 is listed twice: first on entry 3\n"},
        {{"region:2:24 R24", "net:2:24 H24"}, "l:2: error 107: net 2:24 is listed twice: first on entry 1\n"},
        // A hub's segment in a net that is not the open one opens a net of its own.
        {{"net:2:5020 H5020 .1", "hub:2:5021/100 B100 .1"}, ""},
        // Zones of a composite, and a list of zones among them.
        {{"zone:1 Z1 R10 H100 .1", "zone:2 Z2 H100 .1", "zone:1 Z1"},
         "l:8: error 107: zone 1 is listed twice: first on entry 1\n"},
        {{"zone:2 Z2 .1", "- Z3 H5 .1 Z2 .2"}, "l:6: error 107: zone 2 is listed twice: first on entry 1\n"},
        {{"zone:2 Z2 .1", "- H5 .1 Z3"}, "l:5: error 108: Host 5 and the entries after it stand outside any zone\n"},
    };
    reportSetup(ReportFormat::gnu, false);
    for (const ListRow& r : rows) {
        ListStructure s;
        Book book;
        s.notePlacesIn(&book);
        std::string printed = stdoutOf([&] {
            bool firstSegment = true;
            for (const std::string& segment : r.segments) {
                std::istringstream entries(segment);
                std::string declared, token;
                entries >> declared;
                SegmentDeclaration d;
                if (declared != "-") {
                    EXPECT_TRUE(SegmentDeclaration::read(declared.c_str(), d)) << declared;
                }
                if (firstSegment) s.reset(d);
                else s.declare(d);
                firstSegment = false;
                while (entries >> token) {
                    ++book.at;
                    reportPlace("l", book.at, nullptr, 0);
                    s.check(factsOf(token));
                }
            }
        });
        EXPECT_EQ(printed, r.reports) << r.segments[0];
    }
    reportPlace(nullptr, 0, nullptr, 0);
    reportSetup(ReportFormat::echo, true);
}

TEST(Structure, DeclarationsAreRead) {
    struct DeclRow {
        const char* text;
        bool ok;
        const char* name;
    };
    const DeclRow rows[] = {
        {"zone:2", true, "zone 2"},
        {"region:2:24", true, "region 2:24"},
        {"net:2:240", true, "net 2:240"},
        {"hub:2:240/100", true, "hub 2:240/100"},
        {"net:32767:32767", true, "net 32767:32767"},
        {"net:2:32768", false, ""},
        {"net:0:240", false, ""},
        {"net:2:0", false, ""},
        {"net:2", false, ""},
        {"net:2:240/1", false, ""},
        {"hub:2:240", false, ""},
        {"zone:2:1", false, ""},
        {"node:2:240/1", false, ""},
        {"Net:2:240", false, ""},
        {"net:2:0240", true, "net 2:240"},
        {"net:2:0000240", false, ""},
        {"net::240", false, ""},
        {"", false, ""},
    };
    for (const DeclRow& r : rows) {
        SCOPED_TRACE(r.text);
        SegmentDeclaration d;
        EXPECT_EQ(SegmentDeclaration::read(r.text, d), r.ok);
        if (r.ok) {
            EXPECT_EQ(d.name(), r.name);
        } else {
            EXPECT_EQ(d.level, SegmentDeclaration::Level::none);
        }
    }
}

TEST(Structure, ResetStartsAFreshSegment) {
    ListStructure s;
    s.reset();
    std::string printed = stdoutOf([&] {
        s.check(factsOf("Z2"));
        s.check(factsOf("H5020"));
        s.check(factsOf(".1"));
        s.reset();
        s.check(factsOf("Z2"));
        s.check(factsOf("H5020"));
        s.check(factsOf(".1"));
        s.reset();
        s.check(factsOf("R24"));  // the first entry of this segment, not the one before
        s.check(factsOf("Z2"));
    });
    EXPECT_EQ(printed, e108("Region 24 and the entries after it stand outside any zone"));
}

}  // namespace
