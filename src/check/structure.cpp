// SPDX-License-Identifier: MIT
// The structure checks of a segment; see structure.h for what they know.
#include "check/structure.h"

#include <cstdlib>
#include <cstring>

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

void report(int code, const std::string& reason) { toLog(code, reason.c_str()); }

}  // namespace

NumberStamps::~NumberStamps() { std::free(slots); }

// When the stamps come round, every slot is cleared once, so that no slot
// keeps a stamp that a new unit could take again.
void NumberStamps::open() {
    if (++stamp != 0) return;
    if (slots != nullptr) std::memset(slots, 0, structureSlots * sizeof *slots);
    stamp = 1;
}

bool NumberStamps::isNew(uint16_t number) {
    if (number >= structureSlots) return true;  // no list number: the checks never pass one
    if (slots == nullptr) {
        if (unavailable) return true;
        slots = static_cast<uint32_t*>(std::calloc(structureSlots, sizeof *slots));
        if (slots == nullptr) {
            unavailable = true;
            return true;
        }
    }
    if (stamp == 0) stamp = 1;  // a unit recorded into before any open
    uint32_t& slot = slots[number];
    if (slot == stamp) return false;
    slot = stamp;
    return true;
}

void ListStructure::reset() {
    zones.reset();
    started = false;
    first = EntryFacts{};
    zoneLineSeen = false;
    forgetContext();
}

// Nothing is known of where the next entries stand: the start of a segment,
// or a line whose keyword was refused (it may have been any of them).
void ListStructure::forgetContext() {
    under = Under::unknown;
    nets.open();
    zoneKnown = false;
    nodes.open();
    netKnown = false;
}

// "2:5020" or, with the node, "2:5020/100"; a part not known is "?".
std::string ListStructure::address(bool withNode, uint16_t node) const {
    std::string text = zoneKnown ? std::to_string(zone) : "?";
    text += ':';
    text += netKnown ? std::to_string(net) : "?";
    if (withNode) text += '/' + std::to_string(node);
    return text;
}

void ListStructure::check(const EntryFacts& e) {
    if (!started) {
        started = true;
        first = e;
    }
    // Each branch builds texts only for a report, and a report that cannot
    // be built is not made.
    built([&] {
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
    });
}

// The first Zone line of a segment that began below it: the entries before
// it stood outside any zone of a list that has zones.
void ListStructure::checkFirstZone() {
    if (zoneLineSeen) return;
    zoneLineSeen = true;
    if (first.kind == Kind::zone) return;
    report(ERR_HIERARCHY, describe(first) + " and the entries after it stand outside any zone");
}

void ListStructure::checkZoneLine(const EntryFacts& e) {
    checkFirstZone();
    nodes.open();
    nets.open();  // a duplicate zone's nets are not compared with those of the first one
    if (!e.numberValid) {  // the zone is not known, nor where the next entries stand
        zoneKnown = netKnown = false;
        under = Under::unknown;
        return;
    }
    zone = net = e.number;
    zoneKnown = netKnown = true;
    under = Under::zone;
    if (zones[e.number]) {
        report(ERR_DUPLICATE, "zone " + std::to_string(e.number));
        return;
    }
    zones[e.number] = true;
}

// A Region or Host line: a number of the zone's space of nets.
void ListStructure::checkNetLine(const EntryFacts& e, const char* word) {
    nodes.open();
    if (!e.numberValid) {
        netKnown = false;
        under = Under::unknown;
        return;
    }
    net = e.number;
    netKnown = true;
    under = e.kind == Kind::region ? Under::region : Under::net;
    if (!nets.isNew(e.number)) report(ERR_DUPLICATE, std::string(word) + ' ' + address(false, 0));
}

// A Hub, Pvt or other entry of a net: it must stand in a net where that is
// known (FTS-5000: hubs and private nodes are members of local nets), and
// its number must be new in the net.
void ListStructure::checkMember(const EntryFacts& e) {
    if ((e.kind == Kind::hub || e.kind == Kind::pvt) && (under == Under::zone || under == Under::region)) {
        std::string above = under == Under::zone ? "Zone " + std::string(zoneKnown ? std::to_string(zone) : "?")
                                                 : "Region " + address(false, 0);
        report(ERR_HIERARCHY, std::string(kindName(e.kind)) + " under " + above + ", outside any net");
    }
    // After a hub, misplaced or not, its members are taken as a net's, so that
    // one misplaced Hub line is one report.
    if (e.kind == Kind::hub && under != Under::unknown) under = Under::net;
    if (e.numberValid && !nodes.isNew(e.number))
        report(ERR_DUPLICATE, "node " + address(true, e.number));
}
