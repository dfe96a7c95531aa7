// SPDX-License-Identifier: MIT
// The entry check under today's rules ("profile fts-5000"): the fields of one
// entry as FTS-5000 revision 5 and FTS-5001 revision 6 describe them (the
// pure tests of each field are in today.h), and what the check learns of
// the entry for the checks that look beyond its fields: where it stands in
// the list, and whether anyone can reach it.
//
// It fills the same record as the compatible check (ndlStr::parse) and moves
// the same current zone and network; where it differs:
//  - keywords count in any letter case; a refused one leaves the line
//    without a keyword, so that it cannot act as the line before it did;
//  - what is known of the address: a part of an entry's address is known
//    once a valid Zone (zone and net), Region or Host (net) line has given
//    it, and a refused one, or a line whose keyword is refused, makes it
//    unknown again; an entry whose net is not known is held to the rules of
//    no particular net (the default phone rules, no limit on Pvt);
//  - numbers 1 to 32767, printable ASCII names, the standard's phone forms,
//    "-Unpublished-" on any entry, old-style user flags;
//  - the region is known as well, after a valid Region line (and in a
//    declared region's segment), for the phone rules of a region;
//  - the Internet part of the entry (internet_entry.h), and the placeholder
//    phones of older lists ("000-0-0-0-0", "00-00-000000"), which are no
//    phone whatever the rules of the net.
#ifndef ORVEK_TODAY_ENTRY_H
#define ORVEK_TODAY_ENTRY_H

#include <cstddef>

#include "boolean.h"
#include "check/declaration.h"
#include "check/entry_steps.h"
#include "check/fieldtext.h"
#include "check/internet_entry.h"
#include "check/structure.h"
#include "config/netrules.h"
#include "entry.h"
#include "report/report.h"

class Config;

/// What the check of one line has found out for the checks that look
/// beyond its fields.
struct LineFacts {
    EntryFacts::Kind prefix{};  // what the record's Prefix makes of the line, once the prefix step ran
    bool entry = false;         // the line is an entry, not a comment
    EntryFacts place;           // for the structure checks
    bool down = false;          // the keyword is Down
    bool hold = false;          // the keyword is Hold: mail is held for it, it is not called
    bool unpublished = false;   // the phone is "-Unpublished-"
    const char* phone = nullptr;  // its spelling, while the configuration lives
    bool reachable = false;     // an Internet protocol or mail flag, looked for only when unpublished
};

class TodaysEntryCheck {
public:
    /// Checks against `config` (null: as an empty configuration would).
    explicit TodaysEntryCheck(const Config* rules) : config(rules), internet(rules) {}

    /// A segment begins: the parts of the address `declared` gives are
    /// known (a zone's own net with its zone, a region's number), no other.
    void startSegment(const SegmentDeclaration& declared) {
        bool region = declared.level == SegmentDeclaration::Level::region;
        place = Place{declared.zoneGiven, declared.netGiven() || declared.level == SegmentDeclaration::Level::zone,
                      region, region ? declared.number : uint16_t{0}};
    }
    /// Checks one entry or comment line and fills the record; false after
    /// error 104 or 105.
    boolean parse(ndlStr& e, char* input);
    /// A line too long to be read whole, which is not checked: it may have
    /// been any line, so nothing is known of where the lines after it stand.
    void skipUnknownLine(ndlStr& e);

    /// The checks of the entry just checked that judge it as a whole, after
    /// those of its place in the list: its Internet addresses (113, and 110
    /// where `askAddress`).
    void checkWhole(const ndlStr& e, bool askAddress);

    const LineFacts& facts() const { return line; }
    /// The address of the entry just checked, as far as the list has given it.
    EntryAddress address(const ndlStr& e) const;

private:
    struct Place {
        bool zoneKnown = false;
        bool netKnown = false;
        bool regionKnown = false;
        uint16_t region = 0;
    };
    // One of a flag's two names: its text (which ends where the flag ends),
    // its length and, once looked up, its number in the implication index.
    struct FlagName {
        const char* text = nullptr;
        std::size_t length = 0;
        std::uint32_t id = ImplicationIndex::noName;
    };

    void forgetPlace(bool zoneToo, bool regionToo);
    void checkPrefix(ndlStr& e, const char* field);
    void checkNumber(ndlStr& e, const char* field);
    void checkPhone(ndlStr& e, const char* field);
    boolean legalPhone(const ndlStr& e) const;
    boolean legalPvt(const ndlStr& e) const;
    steps::NetName netName() const;
    bool legalFlag(const char* tmp, std::size_t n, bool userFlags, FlagName& name) const;
    void checkFlags(steps::FlagList& list, fieldtext::LineFields& fields, char* spare);
    void noteCoordinator(const char* name);
    PhonePlace phonePlace() const;

    const Config* config;
    Place place;
    LineFacts line;
    InternetEntryCheck internet;
};

#endif
