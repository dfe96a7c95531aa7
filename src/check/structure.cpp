// SPDX-License-Identifier: MIT
// The structure checks of a segment; see structure.h for what they know.
#include "check/structure.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "allocation.h"
#include "built.h"
#include "orvek_limits.h"
#include "report/report.h"

namespace {

using Kind = EntryFacts::Kind;

const char* kindName(Kind k) {
    switch (k) {
    case Kind::zone: return "Zone";
    case Kind::region: return "Region";
    case Kind::host: return "Host";
    case Kind::hub: return "Hub";
    case Kind::pvt: return "Pvt";
    case Kind::node: return "node";
    case Kind::unknown: break;
    }
    return "line";
}

// "Host 100", or "Host" for a number that did not pass.
std::string describe(const EntryFacts& e) {
    std::string text = kindName(e.kind);
    if (e.numberValid) text += ' ' + std::to_string(e.number);
    return text;
}

// A misplaced entry: the reason reads the same in every format; the value
// is the entry as described.
void misplaced(const std::string& reason, const std::string& entry) {
    report({.code = ERR_HIERARCHY, .echo = reason.c_str(), .value = entry.c_str()});
}

}  // namespace

// A number used before: "node 2:5020/2", with the place where it was first.
void ListStructure::duplicate(const std::string& what, const std::string& address, unsigned long firstUse) const {
    if (places == nullptr) {
        report({.code = ERR_DUPLICATE, .echo = what.c_str(), .readable = "%1 is listed twice: first on line %2",
                .value = address.c_str(), .args = {what.c_str(), firstUse}});
        return;
    }
    std::string where = places->named(firstUse);
    report({.code = ERR_DUPLICATE, .echo = what.c_str(), .readable = "%1 is listed twice: first on %2",
            .value = address.c_str(), .args = {what.c_str(), where.c_str()}});
}

unsigned long ListStructure::placeNow() const { return places != nullptr ? places->here() : reportPlaceLine(); }

std::string ListStructure::placeNamed(unsigned long at) const {
    return places != nullptr ? places->named(at) : "line " + std::to_string(at);
}

NumberStamps::~NumberStamps() {
    std::free(stamps);
    std::free(lines);
}

// When the stamps come round, every slot is cleared once, so that no slot
// keeps a stamp that a new unit could take again.
void NumberStamps::open() {
    if (++stamp != 0) return;
    if (stamps != nullptr) std::memset(stamps, 0, structureSlots * sizeof *stamps);
    stamp = 1;
}

bool NumberStamps::isNew(uint16_t number, unsigned long line, unsigned long& firstLine) {
    if (number >= structureSlots) return true;  // no list number: the checks never pass one
    if (stamps == nullptr) {
        if (unavailable) return true;
        stamps = static_cast<uint32_t*>(allocation::zeroed(structureSlots, sizeof *stamps));
        lines = static_cast<unsigned long*>(allocation::block(structureSlots * sizeof *lines));
        if (stamps == nullptr || lines == nullptr) {
            std::free(stamps);
            std::free(lines);
            stamps = nullptr;
            lines = nullptr;
            unavailable = true;
            return true;
        }
    }
    if (stamp == 0) stamp = 1;  // a unit recorded into before any open
    if (stamps[number] == stamp) {
        firstLine = lines[number];
        return false;
    }
    stamps[number] = stamp;
    lines[number] = line;
    return true;
}

void ListStructure::reset(const SegmentDeclaration& d) {
    zones.open();
    declaredZec.held = false;
    started = false;
    first = EntryFacts{};
    zoneLineSeen = false;
    forgetContext();
    declared = d;
    listZoneGiven = d.zoneGiven;
    listZone = d.zone;
    if (!d.zoneGiven) return;
    // What the declaration gives is known, as after its own lines; the line
    // of its level, when it comes first, then opens it as any such line.
    using L = SegmentDeclaration::Level;
    zoneLineSeen = true;  // no entry of a declared zone stands outside it
    zoneKnown = true;
    zone = d.zone;
    declaredNets.open();
    inDeclaredZone = true;
    if (d.level == L::zone) {
        net = d.zone;
        netKnown = true;
        under = Under::zone;
    } else if (d.netGiven()) {
        net = d.number;
        netKnown = true;
        under = d.level == L::region ? Under::region : Under::net;
        if (d.level == L::region) {
            region = d.number;
            regionKnown = true;
        }
    }
}

// The declared zone and net become current; a unit stays open where the
// declaration names the one open (a hub's segment in the net its net's
// segment opened), and any other is a unit of its own, whose numbers are
// compared with none: no report that could be false.
void ListStructure::declare(const SegmentDeclaration& d) {
    using L = SegmentDeclaration::Level;
    bool sameZone = d.zoneGiven && zoneKnown && zone == d.zone;
    bool sameNet = sameZone && d.level == L::hub && netKnown && net == d.number && under == Under::net;
    declared = d;
    first = EntryFacts{};
    misplacedLine = false;
    if (!d.zoneGiven) {  // a list of zones: nothing of it is known before its lines
        started = false;
        zoneLineSeen = false;
        forgetContext();
        return;
    }
    started = true;
    zoneLineSeen = true;
    if (!sameZone) {
        openZone();
        zone = d.zone;
        zoneKnown = true;
        openRegion();
        regionKnown = false;
    }
    if (d.level == L::region) {  // its Region line opens the region's unit
        region = d.number;
        regionKnown = true;
    }
    if (sameNet) return;
    openNet();
    netKnown = true;
    net = d.level == L::zone ? d.zone : d.number;
    under = d.level == L::zone ? Under::zone : d.level == L::region ? Under::region : Under::net;
}

// Nothing is known of where the next entries stand: the start of a segment,
// or a line whose keyword was refused (it may have been any of them).
void ListStructure::forgetContext() {
    under = Under::unknown;
    openZone();
    zoneKnown = false;
    openNet();
    netKnown = false;
    openRegion();
    regionKnown = false;
}

// A zone of its own: its nets, and its coordinator, are compared with no
// other zone's.
void ListStructure::openZone() {
    inDeclaredZone = false;
    nets.open();
    holders[0].held = false;
}

void ListStructure::openRegion() { holders[1].held = false; }

void ListStructure::openNet() {
    nodes.open();
    holders[2].held = holders[3].held = false;
}

// "2:5020" or, with the node, "2:5020/100"; a part not known is "?".
std::string ListStructure::address(bool withNode, uint16_t node) const {
    std::string text = zoneKnown ? std::to_string(zone) : "?";
    text += ':';
    text += netKnown ? std::to_string(net) : "?";
    if (withNode) text += '/' + std::to_string(node);
    return text;
}

int levelOf(Kind k) {
    switch (k) {
    case Kind::zone: return 0;
    case Kind::region: return 1;
    case Kind::host: return 2;
    case Kind::hub: return 3;
    default: return 4;
    }
}

int levelOf(SegmentDeclaration::Level l) {
    using L = SegmentDeclaration::Level;
    switch (l) {
    case L::zone: return 0;
    case L::region: return 1;
    case L::net: return 2;
    case L::hub: return 3;
    case L::none: break;
    }
    return -1;
}

namespace {

// The line that opens a declared segment: "Host 240" for net 2:240.
std::string openingLine(const SegmentDeclaration& d) {
    using L = SegmentDeclaration::Level;
    switch (d.level) {
    case L::zone: return "Zone " + std::to_string(d.zone);
    case L::region: return "Region " + std::to_string(d.number);
    case L::net: return "Host " + std::to_string(d.number);
    case L::hub: return "Hub " + std::to_string(d.hub);
    case L::none: break;
    }
    return "";
}

}  // namespace

// A line at the declared level or above it: only the declared segment's
// own first line may be one.
bool ListStructure::aboveDeclared(const EntryFacts& e) const {
    if (e.kind == Kind::unknown) return false;
    if (declared.level == SegmentDeclaration::Level::none)  // a zone alone: only another zone is foreign
        return e.kind == Kind::zone && e.numberValid && e.number != declared.zone;
    return levelOf(e.kind) <= levelOf(declared.level);
}

// The declared segment's first line and the lines above its level; true
// when the entry was reported.
bool ListStructure::checkDeclared(const EntryFacts& e) {
    if (!declared.zoneGiven || e.kind == Kind::unknown) return false;
    std::string segment = declared.name();
    if (first.kind == Kind::unknown && declared.level != SegmentDeclaration::Level::none) {
        first = e;  // the first line whose kind is known opens the segment
        std::string opening = openingLine(declared);
        // A refused number has its own report; the kind is what counts then.
        if (describe(e) == opening || (!e.numberValid && levelOf(e.kind) == levelOf(declared.level))) return false;
        misplaced("the segment of " + segment + " begins with " + describe(e) + ", not with " + opening, describe(e));
        return true;
    }
    if (!aboveDeclared(e)) return false;
    misplaced(describe(e) + (declared.level == SegmentDeclaration::Level::none ? " in a segment of " : " in the segment of ") +
                  segment,
              describe(e));
    return true;
}

void ListStructure::check(const EntryFacts& e) {
    if (!started) {
        started = true;
        first = declared.level != SegmentDeclaration::Level::none ? EntryFacts{} : e;
    }
    // Each branch builds texts only for a report, and a report that cannot
    // be built is not made.
    built([&] {
        // A misplaced line is reported once: as misplaced, not as a
        // duplicate as well.
        misplacedLine = checkDeclared(e);
        switch (e.kind) {
        case Kind::zone: checkZoneLine(e); break;
        case Kind::region: checkNetLine(e, "region"); break;
        case Kind::host: checkNetLine(e, "net"); break;
        case Kind::hub:
        case Kind::pvt:
        case Kind::node: checkMember(e); break;
        case Kind::unknown:
            zoneLineSeen = true;  // it may have been the Zone line
            forgetContext();
            break;
        }
        if (e.coordinators != 0) checkCoordinators(e);
    });
}

// The first Zone line of a segment that began below it: the entries before
// it stood outside any zone of a list that has zones.
void ListStructure::checkFirstZone() {
    if (zoneLineSeen) return;
    zoneLineSeen = true;
    if (first.kind == Kind::zone) return;
    misplaced(describe(first) + " and the entries after it stand outside any zone", describe(first));
}

void ListStructure::checkZoneLine(const EntryFacts& e) {
    checkFirstZone();
    openNet();
    openRegion();  // the zone's own entries: a region of their own
    regionKnown = false;
    if (!e.numberValid) {  // the zone is not known, nor where the next entries stand
        openZone();
        zoneKnown = netKnown = false;
        under = Under::unknown;
        return;
    }
    zone = net = e.number;
    zoneKnown = netKnown = true;
    under = Under::zone;
    unsigned long firstLine = 0;
    if (!zones.isNew(e.number, placeNow(), firstLine)) {
        if (!misplacedLine) duplicate("zone " + std::to_string(e.number), std::to_string(e.number), firstLine);
        openZone();  // its nets are not compared with those of the first one
        return;
    }
    if (listZoneGiven && e.number == listZone) {
        inDeclaredZone = true;  // its own line: the nets known before it are its nets
        return;
    }
    openZone();
}

// A Region or Host line: a number of the zone's space of nets.
void ListStructure::checkNetLine(const EntryFacts& e, const char* word) {
    openNet();
    if (e.kind == Kind::region) {
        openRegion();
        regionKnown = e.numberValid;
        region = e.number;
    }
    if (!e.numberValid) {
        netKnown = false;
        under = Under::unknown;
        return;
    }
    net = e.number;
    netKnown = true;
    under = e.kind == Kind::region ? Under::region : Under::net;
    unsigned long firstLine = 0;
    if (!zoneNets().isNew(e.number, placeNow(), firstLine))
        if (!misplacedLine) duplicate(std::string(word) + ' ' + address(false, 0), address(false, 0), firstLine);
}

// A Hub, Pvt or other entry of a net: it must stand in a net where that is
// known (FTS-5000: hubs and private nodes are members of local nets), and
// its number must be new in the net.
void ListStructure::checkMember(const EntryFacts& e) {
    if ((e.kind == Kind::hub || e.kind == Kind::pvt) && (under == Under::zone || under == Under::region)) {
        std::string above = under == Under::zone ? "Zone " + std::string(zoneKnown ? std::to_string(zone) : "?")
                                                 : "Region " + address(false, 0);
        misplaced(std::string(kindName(e.kind)) + " under " + above + ", outside any net", describe(e));
    }
    // After a hub, misplaced or not, its members are taken as a net's, so that
    // one misplaced Hub line is one report.
    if (e.kind == Kind::hub && under != Under::unknown) under = Under::net;
    unsigned long firstLine = 0;
    if (e.numberValid && !nodes.isNew(e.number, placeNow(), firstLine))
        if (!misplacedLine) duplicate("node " + address(true, e.number), address(true, e.number), firstLine);
}

namespace {

constexpr const char* coordinatorFlags[] = {"ZEC", "REC", "NEC", "NC"};

bool sameSysop(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return i == a.size() && b[i] == '\0';
}

}  // namespace

// "zone 2", "region 2:24", "net 2:240": the unit a coordinator flag is
// unique in, a part not known "?".
std::string ListStructure::unitName(int flag) const {
    std::string z = zoneKnown ? std::to_string(zone) : "?";
    if (flag == 0) return "zone " + z;
    if (flag == 1) return "region " + z + ':' + (regionKnown ? std::to_string(region) : "?");
    return "net " + address(false, 0);
}

// Each coordinator flag of the entry against the first holder in its unit.
// An entry whose sysop name was refused cannot be told from the first
// holder's, and is not reported.
void ListStructure::checkCoordinators(const EntryFacts& e) {
    uint16_t node = e.kind == Kind::zone || e.kind == Kind::region || e.kind == Kind::host ? 0 : e.number;
    for (int flag = 0; flag < 4; ++flag) {
        if ((e.coordinators & (1u << flag)) == 0 || e.sysop == nullptr) continue;
        std::string here = address(true, node);
        if (!e.numberValid) here = address(false, 0) + "/?";
        Holder& holder = holderOf(flag);
        if (!holder.held) {
            holder.line = placeNow();
            holder.address = here;
            holder.sysop = e.sysop;
            holder.held = true;  // last: a holder whose texts could not be made is none
            continue;
        }
        if (sameSysop(holder.sysop, e.sysop)) continue;
        const char* name = coordinatorFlags[flag];
        std::string where = unitName(flag);
        std::string echo = std::string(name) + " twice in " + where + ": " + holder.address + " and " + here;
        std::string earlier = holder.address + " (" + placeNamed(holder.line) + ")";
        report({.code = ERR_DUPLICATE, .echo = echo.c_str(), .readable = "%v twice in %1: on %2 and on %3",
                .value = name, .args = {where.c_str(), earlier.c_str(), here.c_str()}});
    }
}
