// SPDX-License-Identifier: MIT
// The structure of one segment under today's rules: the numbers it has used
// (error 107, a duplicate) and where each entry stands in the hierarchy of
// zones, regions, nets and hubs (error 108, a misplaced entry).
//
// What it knows:
//  - A segment may begin at any level: a zone's segment with its Zone line, a
//    net's with its Host line, a hub's with its Hub line. What lies above the
//    first entry is unknown, not wrong; only a later Zone line shows that the
//    entries before it stood outside any zone.
//  - Node numbers are unique in a net, hubs and nodes together, so the same
//    number under two hubs of one net is a duplicate; net and region numbers
//    share one space in a zone (a Region line is also the net of its number);
//    zone numbers are unique in the segment. The zone's own number is not in
//    its space of nets: the lists of fsxNet and tqwNet have a Region line of
//    their zone's number.
//  - A declared segment (declaration.h) is known from its start: its zone,
//    and its net where it has one. Its first data line must be the line of
//    its level and number (Host 240 for net 2:240), and a later line at
//    that level or above (a second Host, a foreign Host, a Zone or Region
//    line in a net's segment) is misplaced; each such line then acts as what
//    it says. With a zone alone, a Zone line of another zone is misplaced.
//  - No cascade: after a Zone, Region or Host line whose number was refused,
//    after a duplicate one, or after a line whose keyword was refused, the
//    entries that follow are checked in a net of their own, and no placement
//    is reported until the next valid Zone, Region or Host line.
//  - The coordinator flags: at most one ZEC in a zone, one REC in a region,
//    one NEC and one NC in a net (FTS-5001 section 6), 107 on the second
//    holder, naming both. A coordinator may list several entries of his
//    own (a Region or Host line and his node), so a holder with the same
//    sysop name as the first, in any letter case, is no second holder.
//    The region of the entries directly under a Zone line is the zone's
//    own, and so, in a segment without Region line, is the one unknown
//    region the segment stands in.
//
// Memory does not grow with the list: what the duplicate checks need is one
// slot per number of the list's range (structureSlots in orvek_limits.h), for
// the zones, the current zone's nets and regions, and the current net's nodes,
// each slot with the line of the number's first use; and the first holder
// of each coordinator flag in its current unit. A compile checks its
// segments as one list, declaring each in turn (declare), so that a number
// used in two of them is one duplicate, its first use named with its file.
#ifndef ORVEK_STRUCTURE_H
#define ORVEK_STRUCTURE_H

#include <cstdint>
#include <string>

#include "check/declaration.h"
#include "orvek_limits.h"

/// Where the numbers of one list were first used, when the list is checked
/// as several files (the segments of a compile): a place is a number the
/// book gives the current line, and the book puts it in words again.
class PlaceBook {
public:
    virtual ~PlaceBook() = default;
    /// The current place of the reports, as a number.
    virtual unsigned long here() const = 0;
    /// Place `at` in words for a reason: "line 4", or "line 4 of NET240.SEG"
    /// when it lies in another file than the current place.
    virtual std::string named(unsigned long at) const = 0;
};

/// The numbers used in the current unit of a segment (its zones, a zone's
/// nets and regions, or a net's nodes), each with the line of its first use.
/// Each number's slot holds the stamp of the unit that last used it, so a
/// new unit begins by taking a new stamp, not by clearing the slots, and
/// only a unit that is current is ever asked: once a unit has been left it
/// is never opened again. The slots are allocated with the first number
/// recorded.
class NumberStamps {
public:
    /// `firstStamp` only for the tests of the stamps' wrap-around.
    explicit NumberStamps(uint32_t firstStamp = 0) : stamp(firstStamp) {}
    ~NumberStamps();
    NumberStamps(const NumberStamps&) = delete;
    NumberStamps& operator=(const NumberStamps&) = delete;

    /// A new unit begins: no number is used in it yet.
    void open();
    /// Records `number` (at most maxListNumber) in the current unit, used on
    /// `line`; false when the unit had it already, and then `firstLine` is
    /// the line of its first use. Without memory for the slots every number
    /// is new: no report that could be false.
    bool isNew(uint16_t number, unsigned long line, unsigned long& firstLine);

private:
    // The stamps apart from the lines: every number asks its stamp, and only
    // a duplicate its line, so the stamps alone are the part that must stay
    // in the caches.
    uint32_t* stamps = nullptr;  // the unit that last used each number; 0: none has
    unsigned long* lines = nullptr;
    bool unavailable = false;  // the slots could not be allocated
    uint32_t stamp;            // the current unit's
};

/// What the structure checks need to know of one entry.
struct EntryFacts {
    enum class Kind {
        unknown,  // the keyword was refused, or the line was not checked
        zone,
        region,
        host,
        hub,
        pvt,
        node,  // no keyword, Hold or Down
    };
    Kind kind = Kind::unknown;
    bool numberValid = false;  // the number passed its check
    uint16_t number = 0;
    /// The coordinator flags the entry carries, as plain or as user flags.
    enum Coordinator : uint8_t { zec = 1, rec = 2, nec = 4, nc = 8 };
    uint8_t coordinators = 0;
    const char* sysop = nullptr;  // the sysop name, where it passed its check; valid during check()
};

/// The level of an entry's line: 0 for a Zone line to 3 for a Hub line, 4
/// for the entries below them all.
int levelOf(EntryFacts::Kind kind);
/// The level of a declared segment on the same scale; -1 for none.
int levelOf(SegmentDeclaration::Level level);

class ListStructure {
public:
    /// Forgets everything: a new segment begins, declared as `declared`.
    void reset(const SegmentDeclaration& declared = SegmentDeclaration{});
    /// Goes on with the same list in a segment declared as `declared` (the
    /// next segment of a compile): the numbers used so far stay, so that a
    /// duplicate across segments is found; the declared zone and net become
    /// the current ones, and a unit that is open stays open where the
    /// declaration names it (a hub's segment goes on in its net).
    void declare(const SegmentDeclaration& declared);
    /// First uses are noted and named through `book` from here on (null: by
    /// their line, the file being one).
    void notePlacesIn(const PlaceBook* book) { places = book; }
    /// Checks where the entry stands and whether its number is new, reports
    /// 108 and 107, and records the entry.
    void check(const EntryFacts& entry);

private:
    // The innermost unit the entries stand in, as far as it is known.
    enum class Under { unknown, zone, region, net };

    void checkZoneLine(const EntryFacts& e);
    void checkNetLine(const EntryFacts& e, const char* word);
    void checkMember(const EntryFacts& e);
    void checkCoordinators(const EntryFacts& e);
    std::string unitName(int flag) const;
    void checkFirstZone();
    bool checkDeclared(const EntryFacts& e);
    bool aboveDeclared(const EntryFacts& e) const;
    void forgetContext();
    void openZone();
    void openRegion();
    void openNet();
    NumberStamps& zoneNets() { return inDeclaredZone ? declaredNets : nets; }
    std::string address(bool withNode, uint16_t node) const;
    unsigned long placeNow() const;
    std::string placeNamed(unsigned long at) const;
    void duplicate(const std::string& what, const std::string& address, unsigned long firstUse) const;

    SegmentDeclaration declared;
    const PlaceBook* places = nullptr;
    bool misplacedLine = false;  // the line being checked was reported misplaced
    bool started = false;
    EntryFacts first;            // the segment's first entry
    bool zoneLineSeen = false;   // the part before the first Zone line has ended
    Under under = Under::unknown;

    // The current zone and net, where known. Each Zone line opens a zone of
    // its own (a zone seen a second time or not at all never shares the nets
    // of the one seen first), and each Zone, Region or Host line a net of its
    // own; only the declared zone, whose nets are known before its Zone line,
    // is the same zone again when that line is first met.
    bool zoneKnown = false;
    uint16_t zone = 0;
    bool netKnown = false;
    uint16_t net = 0;
    bool regionKnown = false;
    uint16_t region = 0;
    bool inDeclaredZone = false;  // the current zone's nets are declaredNets
    // The zone the list was declared in when it began (reset): the one zone
    // whose nets may be met again after it was left, when its Zone line
    // comes; a later segment's declared zone is a unit of its own.
    bool listZoneGiven = false;
    uint16_t listZone = 0;

    // The numbers used, each with the line of its first use (the place of
    // the reports when it is met again).
    NumberStamps zones;         // the segment's zone numbers
    NumberStamps nets;          // the current zone's net and region numbers
    NumberStamps declaredNets;  // the declared zone's, kept apart until its Zone line
    NumberStamps nodes;         // the current net's node numbers

    // The first holder of a coordinator flag in its unit: where, and whose.
    // A unit that has been left is never met again (each Zone, Region and
    // Host line opens its own), so only the current units' holders are
    // kept, and the declared zone's, until its Zone line.
    struct Holder {
        bool held = false;
        unsigned long line = 0;
        std::string address;
        std::string sysop;
    };
    Holder holders[4];   // by flag: ZEC of the current zone, REC of its region, NEC and NC of its net
    Holder declaredZec;  // ZEC of the declared zone
    Holder& holderOf(int flag) { return flag == 0 && inDeclaredZone ? declaredZec : holders[flag]; }
};

#endif
