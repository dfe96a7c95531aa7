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
//    "-Unpublished-" on any entry, old-style user flags.
#ifndef ORVEK_TODAY_ENTRY_H
#define ORVEK_TODAY_ENTRY_H

#include <cstddef>

#include "boolean.h"
#include "check/declaration.h"
#include "check/entry_steps.h"
#include "check/fieldtext.h"
#include "check/structure.h"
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
    bool reachable = false;     // an Internet protocol or mail flag
};

class TodaysEntryCheck {
public:
    /// Checks against `config` (null: as an empty configuration would).
    explicit TodaysEntryCheck(const Config* rules) : config(rules) {}

    /// A segment begins: the parts of the address `declared` gives are
    /// known (a zone's own net with its zone), no other.
    void startSegment(const SegmentDeclaration& declared) {
        place = Place{declared.zoneGiven, declared.netGiven() || declared.level == SegmentDeclaration::Level::zone};
    }
    /// Checks one entry or comment line and fills the record; false after
    /// error 104 or 105.
    boolean parse(ndlStr& e, char* input);
    /// A line too long to be read whole, which is not checked: it may have
    /// been any line, so nothing is known of where the lines after it stand.
    void skipUnknownLine(ndlStr& e);

    const LineFacts& facts() const { return line; }
    /// The address of the entry just checked, as far as the list has given it.
    EntryAddress address(const ndlStr& e) const;

private:
    struct Place {
        bool zoneKnown = false;
        bool netKnown = false;
    };

    void forgetPlace(bool zoneToo);
    void checkPrefix(ndlStr& e, const char* field);
    void checkNumber(ndlStr& e, const char* field);
    void checkPhone(ndlStr& e, const char* field);
    boolean legalPhone(const ndlStr& e) const;
    boolean legalPvt(const ndlStr& e) const;
    steps::NetName netName() const;
    bool legalFlag(const char* tmp, bool userFlags, const char*& name) const;
    void checkFlags(steps::FlagList& list, fieldtext::LineFields& fields, char* spare);

    const Config* config;
    Place place;
    LineFacts line;
};

#endif
