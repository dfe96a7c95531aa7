// SPDX-License-Identifier: MIT
// The entry check under today's rules; see today_entry.h.
#include "check/today_entry.h"

#include <cstring>

#include "orvek_limits.h"

#include "Config.h"
#include "check/phones.h"
#include "check/today.h"

using fieldtext::LineFields;
using fieldtext::storeField;

namespace {

bool is(const char* text, const char* word) { return std::strcmp(text, word) == 0; }

// A system name or location: printable ASCII without blank or comma; a
// sysop name, the same and at most 36 characters (today::printable and
// today::sysopName, answered from the classes the split gathered). The
// reason names the first character that is wrong, or the length. False for
// a field that was reported (and not stored).
bool checkName(char* to, std::size_t size, const char* field, std::size_t n, unsigned classes, bool sysop,
               const char* what) {
    if (fieldtext::printableField(n, classes) && (!sysop || n <= today::sysopNameMax)) {
        storeField(to, size, field, n);
        return true;
    }
    const char* bad = today::firstUnprintable(field);
    if (n == 0) {
        report({.code = ERR_FIELD_SYNTAX, .echo = what, .readable = "%1 is empty", .value = {field, n}, .args = {what}});
    } else if (bad == nullptr) {
        report({.code = ERR_FIELD_SYNTAX, .echo = what, .readable = "%1 %v: %2 characters, at most %3",
                .value = {field, n}, .args = {what, n, today::sysopNameMax}});
    } else if (*bad == ' ') {
        report({.code = ERR_FIELD_SYNTAX, .echo = what, .readable = "%1 %v: has a blank (write _ for a blank)",
                .value = {field, n}, .args = {what}});
    } else {
        report({.code = ERR_FIELD_SYNTAX, .echo = what, .readable = "%1 %v: %2 is not printable ASCII",
                .value = {field, n}, .args = {what, ReasonArg::byte(static_cast<unsigned char>(*bad))}});
    }
    return false;
}

// What the number of a line numbers, for its reason.
const char* numberWord(EntryFacts::Kind k) {
    using Kind = EntryFacts::Kind;
    switch (k) {
    case Kind::zone: return "zone";
    case Kind::region: return "region";
    case Kind::host: return "net";
    default: return "node";
    }
}

// The reason of a phone of neither form says which rule it breaks.
void reportPhoneSyntax(const char* field) {
    unsigned char bad = 0;
    switch (today::phoneFault(field, bad)) {
    case today::PhoneFault::length:
        report({.code = ERR_FIELD_SYNTAX, .echo = "phone number", .readable = "phone %v: %1 characters, must be 3 to 29",
                .value = field, .args = {std::strlen(field)}});
        break;
    case today::PhoneFault::address:
        report({.code = ERR_FIELD_SYNTAX, .echo = "phone number",
                .readable = "phone %v: 000- must be followed by an IPv4 address with dashes for dots, its first number not 0",
                .value = field});
        break;
    case today::PhoneFault::character:
        report({.code = ERR_FIELD_SYNTAX, .echo = "phone number",
                .readable = "phone %v: %1 is neither a digit nor a dash", .value = field,
                .args = {ReasonArg::byte(bad)}});
        break;
    case today::PhoneFault::emptyGroup:
        report({.code = ERR_FIELD_SYNTAX, .echo = "phone number",
                .readable = "phone %v: groups of digits must be joined by single dashes, with none at an end",
                .value = field});
        break;
    case today::PhoneFault::oneGroup:
        report({.code = ERR_FIELD_SYNTAX, .echo = "phone number",
                .readable = "phone %v: one group of digits, where a phone has two or more joined by dashes",
                .value = field});
        break;
    }
}

// A placeholder of older lists for "no phone": whatever the rules of the net
// say of its digits, no one answers it. 102 where its form is none of the
// standard's, as "000-0-0-0-0", 106 otherwise.
void reportPlaceholder(const char* field, bool formBad) {
    if (formBad)
        report({.code = ERR_FIELD_SYNTAX, .echo = "phone number",
                .readable = "phone %v: a placeholder, no phone: write -Unpublished-", .value = field});
    else
        report({.code = ERR_PHONE_ILLEGAL, .echo = "Illegal phone",
                .readable = "phone %v: a placeholder, no phone: write -Unpublished-", .value = field});
}

// The coordinator flags whose holders the structure check counts.
uint8_t coordinatorBit(const char* plain) {
    if (plain[0] == '\0' || plain[1] == '\0') return 0;
    if (is(plain, "NC")) return EntryFacts::nc;
    if (plain[1] != 'E' || plain[2] != 'C' || plain[3] != '\0') return 0;
    switch (plain[0]) {
    case 'Z': return EntryFacts::zec;
    case 'R': return EntryFacts::rec;
    case 'N': return EntryFacts::nec;
    default: return 0;
    }
}

// A flag of a character other than printable ASCII, a blank among them.
void reportFlagSyntax(const char* flag) {
    const char* bad = today::firstUnprintable(flag);
    std::size_t n = std::strlen(flag);
    if (*bad == ' ' && bad + 1 == flag + n)
        report({.code = ERR_FIELD_SYNTAX, .echo = flag, .readable = "flag %v: ends with a blank", .value = {flag, n}});
    else if (*bad == ' ')
        report({.code = ERR_FIELD_SYNTAX, .echo = flag, .readable = "flag %v: has a blank", .value = {flag, n}});
    else
        report({.code = ERR_FIELD_SYNTAX, .echo = flag, .readable = "flag %v: %1 is not printable ASCII",
                .value = {flag, n}, .args = {ReasonArg::byte(static_cast<unsigned char>(*bad))}});
}

}  // namespace

// Nothing is known of where a line stands whose keyword or administrative
// number was refused: the zone as well after a Zone line or an unknown
// keyword (which may have been one), the net after any.
void TodaysEntryCheck::forgetPlace(bool zoneToo, bool regionToo) {
    if (zoneToo) place.zoneKnown = false;
    if (zoneToo || regionToo) place.regionKnown = false;
    place.netKnown = false;
}

// Step of the prefix: the keyword in any letter case, stored as the list
// spells it; a refused one leaves the line without a keyword. The kind
// the later steps go by is that of the Prefix the record now has; most
// lines have none.
void TodaysEntryCheck::checkPrefix(ndlStr& e, const char* field) {
    const char* keyword = today::keyword(field);
    line.prefix = EntryFacts::Kind::node;
    if (keyword == nullptr) {
        report({.code = ERR_FIELD_SYNTAX, .echo = "prefix",
                .readable = "prefix %v: must be empty or one of Zone Region Host Hub Hold Down Pvt, in any letter case",
                .value = field});
        e.Prefix[0] = '\0';
        forgetPlace(true, true);
        return;  // the line's kind stays unknown
    }
    if (keyword[0] == '\0') {
        e.Prefix[0] = '\0';
        line.place.kind = line.prefix;
        return;
    }
    storeField(e.Prefix, sizeof e.Prefix, keyword);
    line.prefix = line.place.kind = steps::kindOf(keyword);
    line.down = is(keyword, "Down");
    line.hold = is(keyword, "Hold");
}

// Step of the node number: one to five digits from 1 to 32767. A Zone line
// sets zone and network, a Region or Host line the network, and the Number
// of those three is 0.
void TodaysEntryCheck::checkNumber(ndlStr& e, const char* field) {
    using Kind = EntryFacts::Kind;
    uint16_t number = 0;
    if (!today::number(field, number)) {
        Kind k = line.place.kind;
        report({.code = ERR_FIELD_SYNTAX, .echo = "node number", .readable = "%1 number %v: must be 1 to %2",
                .value = field, .args = {numberWord(k), maxListNumber}});
        if (k == Kind::zone || k == Kind::region || k == Kind::host) forgetPlace(k == Kind::zone, k == Kind::region);
        return;
    }
    line.place.numberValid = true;
    line.place.number = number;
    e.Number = 0;
    if (line.prefix == Kind::zone) {
        ndlStr::currNet = number;
        ndlStr::currZone = number;
        place.zoneKnown = place.netKnown = true;
        place.regionKnown = false;  // the zone's own entries stand in no region
    } else if (line.prefix == Kind::region || line.prefix == Kind::host) {
        ndlStr::currNet = number;
        place.netKnown = true;
        if (line.prefix == Kind::region) {
            place.regionKnown = true;
            place.region = number;
        }
    } else {
        e.Number = number;
    }
}

PhonePlace TodaysEntryCheck::phonePlace() const {
    return PhonePlace{ndlStr::currZone, place.region, ndlStr::currNet,
                      place.zoneKnown,  place.regionKnown, place.netKnown};
}

boolean TodaysEntryCheck::legalPhone(const ndlStr& e) const {
    if (config == nullptr) return 0;
    return config->testTodaysPhone(e, phonePlace());
}

// A system name that names another node is not the entry's host name, so
// the host-name rule does not make it private.
boolean TodaysEntryCheck::legalPvt(const ndlStr& e) const {
    if (config == nullptr) return 0;
    return place.netKnown ? config->testLegalPvt(e, !internet.namesOtherNode()) : 1;
}

// Step of the phone: "-Unpublished-" (or the list's own spelling of it) on
// any entry, a phone of the standard's two forms, and only a dialled one put
// to the network's rules (an address after "000-" is not dialled).
void TodaysEntryCheck::checkPhone(ndlStr& e, const char* field) {
    if (const char* spelling = steps::unpublishedSpelling(config, field)) {
        line.unpublished = true;
        line.phone = spelling;
        return;
    }
    today::Phone form = today::phoneForm(field);
    bool placeholder = form != today::Phone::internet && phones::placeholder(field);
    if (form == today::Phone::bad) {
        if (placeholder) reportPlaceholder(field, true);
        else reportPhoneSyntax(field);
        return;
    }
    steps::storePhone(e, field);
    if (form != today::Phone::dialled) return;
    if (placeholder) reportPlaceholder(field, false);
    else if (!legalPhone(e)) steps::reportIllegalPhone(config, field, netName());
}

// One flag, read behind a "U" in `tmp`. A flag has two names: its user-flag
// name, with the "U" (the form the configuration lists user flags in), and
// its plain name. After the lone "U" field the user-flag name is its own;
// before it, a flag that begins with "U" is an old-style user flag, "UNEC"
// for "U,NEC" (FTS-5001: still to be read, with the "U" stripped); any other
// is a plain flag. Either name makes it legal, because FTS-5001 advises
// parsers not to treat the two kinds differently and the lists put
// registered user flags among the plain ones (ZEC, REC, SDS in fsxNet's, NC
// in FidoNet's). An illegal flag is reported under the name of its place; a
// legal one is recorded under that name when it is legal so, or else under
// the other, so that the rules of redundancy see a plain flag after the U
// under its plain name.
bool TodaysEntryCheck::legalFlag(const char* tmp, std::size_t n, bool userFlags, FlagName& name) const {
    const char* flag = tmp + 1;
    if (flag[0] == '\0') {  // an empty flag has no user-flag name
        steps::FlagAnswer a = steps::lookFlag(config, flag, 0);
        name = FlagName{flag, 0, a.id};
        return a.legal != 0;
    }
    // Each name as its text and length, chosen one scalar at a time: names
    // built whole and copied were read back as one wide load from halves
    // just stored, which waits for the stores to leave.
    bool oldStyle = !userFlags && flag[0] == 'U';
    bool userPlace = userFlags || oldStyle;
    const char* userText = oldStyle ? flag : tmp;
    const char* plainText = oldStyle ? flag + 1 : flag;
    std::size_t userLength = oldStyle ? n : n + 1;
    std::size_t plainLength = oldStyle ? n - 1 : n;
    for (int which = 0; which < 2; ++which) {
        bool user = userPlace == (which == 0);
        const char* text = user ? userText : plainText;
        std::size_t length = user ? userLength : plainLength;
        steps::FlagAnswer a = steps::lookFlag(config, text, length);
        if (a.legal || which == 0) {
            name.text = text;
            name.length = length;
            name.id = a.id;
        }
        if (a.legal) return true;
    }
    return false;
}

// Step of the flags: flag characters are printable ASCII but blank and comma
// (the character set of every field); only a lone "U" switches user flags
// on, and only once; a comma right after the baud rate of an entry without
// flags is allowed, as the standard allows it.
void TodaysEntryCheck::checkFlags(steps::FlagList& list, LineFields& fields, char* spare) {
    bool userFlags = false;
    bool firstField = true;
    while (fields.more()) {
        std::size_t n;
        unsigned classes;
        char* flag = fields.next(spare, n, classes);
        char* tmp = flag - 1;
        tmp[0] = 'U';
        bool onlyField = firstField && !fields.more();
        firstField = false;
        if (flag[0] == '\0' && onlyField) break;
        if (flag[0] != '\0' && !fieldtext::printableField(n, classes)) {
            reportFlagSyntax(flag);
            continue;
        }
        if (is(flag, "U")) {
            if (userFlags)
                report({.code = ERR_FIELD_SYNTAX, .echo = "U repeated",
                        .readable = "flag %v repeated: user flags are on already", .value = flag});
            userFlags = true;
            continue;
        }
        // Reachability decides a report only for an unpublished entry, and
        // only until one flag makes it reachable.
        if (line.unpublished && !line.reachable &&
            (today::reachable(flag) || (config != nullptr && config->testReachFlag(flag))))
            line.reachable = true;
        // An Internet flag whose value is wrong is reported once, with what
        // is wrong, whether or not the legal flags take it.
        if (internet.flagReported(!userFlags && flag[0] == 'U' ? flag + 1 : flag)) continue;
        FlagName name;
        if (!legalFlag(tmp, n, userFlags, name)) {
            steps::reportIllegalFlag(config, name.text);
            continue;
        }
        internet.flagLegal();
        noteCoordinator(name.text);
        list.accept(name.text, name.length, name.id);
    }
    list.close();
}

// ZEC, REC, NEC and NC, as plain or as user flags: at most one coordinator
// of a unit carries each (the structure check counts them).
void TodaysEntryCheck::noteCoordinator(const char* name) {
    if (name[0] != 'Z' && name[0] != 'R' && name[0] != 'N' && name[0] != 'U') return;
    uint8_t bit = coordinatorBit(name[0] == 'U' ? name + 1 : name);
    line.place.coordinators = static_cast<uint8_t>(line.place.coordinators | bit);
}

boolean TodaysEntryCheck::parse(ndlStr& e, char* input) {
    char spare[fieldBufferSize + 1];  // a field of a text too long to be read in place, behind one byte
    std::size_t n = 0;
    LineFields fields(input);

    line = LineFacts{};
    internet.begin();
    e.Number = noNodeNumber;
    const char* field = fields.next(spare);
    if (input[0] == ';') return 1;
    line.entry = true;

    checkPrefix(e, field);

    checkNumber(e, fields.next(spare));

    unsigned classes = 0;
    field = fields.next(spare, n, classes);
    if (checkName(e.System, sizeof e.System, field, n, classes, false, "system name"))
        internet.systemName(e.System, address(e));
    field = fields.next(spare, n, classes);
    checkName(e.Location, sizeof e.Location, field, n, classes, false, "location");
    field = fields.next(spare, n, classes);
    if (checkName(e.Sysop, sizeof e.Sysop, field, n, classes, true, "sysop name")) line.place.sysop = e.Sysop;

    checkPhone(e, fields.next(spare));
    steps::checkSpeed(config, e, fields.next(spare));

    steps::FlagList list(e);
    checkFlags(list, fields, spare);

    if (!list.obeysImplies(config)) return 0;  // reported as 104 by the rule itself
    if (line.prefix == EntryFacts::Kind::pvt && !legalPvt(e)) {
        steps::reportIllegalPvt(e.Prefix, netName());
        return 0;
    }
    return 1;
}

void TodaysEntryCheck::skipUnknownLine(ndlStr& e) {
    line = LineFacts{};
    internet.begin();
    line.entry = true;  // of unknown kind: it may have been any line
    e.Number = noNodeNumber;
    forgetPlace(true, true);
}

// An entry is called unless it is Pvt (reached through its hub or host),
// Hold (its mail is held until it calls) or Down, or of a kind not known.
void TodaysEntryCheck::checkWhole(const ndlStr& e, bool askAddress) {
    using Kind = EntryFacts::Kind;
    bool called = line.place.kind != Kind::pvt && line.place.kind != Kind::unknown && !line.down && !line.hold;
    internet.endEntry(called && askAddress, address(e));
}

steps::NetName TodaysEntryCheck::netName() const {
    return steps::NetName{.zone = ndlStr::currZone,
                          .net = ndlStr::currNet,
                          .zoneKnown = place.zoneKnown,
                          .netKnown = place.netKnown,
                          .region = place.region,
                          .regionKnown = place.regionKnown,
                          .today = true};
}

EntryAddress TodaysEntryCheck::address(const ndlStr& e) const {
    return EntryAddress{ndlStr::currZone, ndlStr::currNet, e.Number, place.zoneKnown, place.netKnown,
                        e.Number != noNodeNumber};
}
