// SPDX-License-Identifier: MIT
// The nodelist entry record's check under the built-in rules, exactly as the
// checker has always made it: field by field, each field that passes stored
// in the record, every problem one report, and the current zone and network
// moved by Zone, Region and Host lines. Today's rules ("profile fts-5000")
// are a check of their own (check/today_entry.h); nothing of them runs here.
#include "Orvek.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "Config.h"
#include "check/entry_steps.h"
#include "check/fieldsyntax.h"
#include "check/fieldtext.h"
#include "regexp.h"
#include "report/output.h"

Config* cfg = nullptr;

void ndlStr::print() {
    std::printf("%s\n%d\n%s\n%s\n%s\n%s\n%ld\n%s\n", Prefix, static_cast<int>(Number), System,
                Location, Sysop, Phone, static_cast<long>(Speed), Flags);
}

namespace {

// A field pattern, compiled during static initialisation, before any error
// function or new-handler is installed. Its text is fixed and compiles, so
// only memory can fail it, and that ends the process at once with the
// message and status of a located run: whatever the call, a checker without
// its field patterns could only report every field.
RegExp fieldPattern(const char* text) {
    std::new_handler before = std::set_new_handler(output::outOfMemory);
    RegExp re(text);
    if (!re.compiled()) output::outOfMemory();
    std::set_new_handler(before);
    return re;
}

}  // namespace

// The six field patterns. Each is anchored at both ends because a pattern
// matches anywhere in a text. They define the built-in field syntax; the
// check asks the same questions of fieldsyntax.h, which answers them with a
// table of character classes (and whose tests hold it to these patterns).
RegExp possiblePrefixes = fieldPattern("^(Zone|Region|Host|Hub|Hold|Down|Pvt)?$");
RegExp rdigs = fieldPattern("^[0-9]+$");
RegExp rname = fieldPattern("^[^ ]+$");
RegExp rsysop(rname);
RegExp rflag = fieldPattern("^[0-9a-zA-Z#!:@_.-]+$");
RegExp rphone = fieldPattern("^((-|[0-9])+|(-Unpublished-))$");

namespace {

using EntryKind = EntryFacts::Kind;
using fieldtext::LineFields;
using fieldtext::storeField;

// Step of the prefix. A failed prefix leaves the previous line's prefix, and
// every comparison after it sees that one.
void checkPrefix(ndlStr& e, const char* field) {
    if (fieldsyntax::prefix(field)) storeField(e.Prefix, sizeof e.Prefix, field);
    else
        report({.code = ERR_FIELD_SYNTAX, .echo = "prefix",
                .readable = "prefix %v: must be empty or one of Zone Region Host Hub Hold Down Pvt (letter case counts)",
                .value = field});
}

// Step of the node number: a Zone line sets zone and network, a Region or
// Host line the network, and the Number of those three is 0. Any value above
// 65535 is refused, however many digits it has.
void checkNumber(ndlStr& e, EntryKind kind, const char* field) {
    uint32_t value = 0;
    if (!fieldsyntax::digits(field)) {
        report({.code = ERR_FIELD_SYNTAX, .echo = "node number", .readable = "node number %v: must be digits",
                .value = field});
        return;
    }
    if (!fieldtext::digitsValue(field, UINT16_MAX, value)) {
        report({.code = ERR_FIELD_SYNTAX, .echo = "node number", .readable = "node number %v: at most %1",
                .value = field, .args = {UINT16_MAX}});
        return;
    }
    auto number = static_cast<uint16_t>(value);
    e.Number = 0;
    if (kind == EntryKind::zone) {
        ndlStr::currNet = number;
        ndlStr::currZone = number;
    } else if (kind == EntryKind::region || kind == EntryKind::host) {
        ndlStr::currNet = number;
    } else {
        e.Number = number;
    }
}

// Step of a system name, location or sysop name: no blank (fieldsyntax::name,
// answered from the classes the split gathered).
void checkName(char* to, std::size_t size, const char* field, std::size_t n, unsigned classes, const char* what) {
    if (n > 0 && (classes & fieldtext::fieldBlank) == 0) storeField(to, size, field, n);
    else if (n == 0) report({.code = ERR_FIELD_SYNTAX, .echo = what, .readable = "%1 is empty", .value = field, .args = {what}});
    else
        report({.code = ERR_FIELD_SYNTAX, .echo = what, .readable = "%1 %v: has a blank (write _ for a blank)",
                .value = field, .args = {what}});
}

// Step of the phone: "-Unpublished-" (or the list's own spelling of it) is for
// private entries only and is never stored; a published phone is stored
// without its "-" and put to the rules of the current network.
void checkPhone(ndlStr& e, EntryKind kind, const char* field) {
    bool hidden = steps::unpublished(cfg, field);
    if (!hidden && !fieldsyntax::phone(field)) {
        report({.code = ERR_FIELD_SYNTAX, .echo = "phone number",
                .readable = "phone %v: must be digits and dashes, or -Unpublished-", .value = field});
        return;
    }
    if (hidden) {
        if (kind != EntryKind::pvt)
            report({.code = ERR_FIELD_SYNTAX, .echo = "-Unpublished- but not Pvt",
                    .readable = "phone %v: only a Pvt entry may be unpublished", .value = field});
        return;
    }
    steps::storePhone(e, field);
    if (cfg == nullptr || !cfg->testPhone(e)) steps::reportIllegalPhone(cfg, field, steps::NetName{.net = ndlStr::currNet});
}

// Step of the flags: every field after the baud rate. Each flag is read behind
// a "U" in `tmp`, so the syntax test sees "U" and the flag; a flag that begins
// with "U" switches user flags on and is itself dropped, and from then on every
// flag is named, tested and recorded with its "U".
void checkFlags(steps::FlagList& list, LineFields& fields, char* spare) {
    boolean uFlags = 0;
    while (fields.more()) {
        std::size_t n;
        unsigned classes;
        char* flag = fields.next(spare, n, classes);
        char* tmp = flag - 1;
        tmp[0] = 'U';
        // fieldsyntax::flag of the "U" and the flag: the "U" is a flag character.
        if ((classes & fieldtext::notFlagChar) != 0) {
            report({.code = ERR_FIELD_SYNTAX, .echo = flag,
                    .readable = "flag %v: %1 is not a flag character (letters, digits and # ! : @ _ . -)",
                    .value = {flag, n}, .args = {ReasonArg::byte(static_cast<unsigned char>(flag[fieldsyntax::flagRun(flag)]))}});
            continue;
        }
        if (flag[0] == 'U') {
            uFlags = 1;
            continue;
        }
        const char* name = uFlags ? tmp : flag;
        std::size_t length = uFlags ? n + 1 : n;
        steps::FlagAnswer answer = steps::lookFlag(cfg, name, length);
        if (!answer.legal) {
            steps::reportIllegalFlag(cfg, name);
            continue;
        }
        list.accept(name, length, answer.id);
    }
    list.close();
}

}  // namespace

boolean ndlStr::parse(char* input) {
    char spare[fieldBufferSize + 1];  // a field of a text too long to be read in place, behind one byte
    std::size_t n = 0;
    LineFields fields(input);

    Number = noNodeNumber;
    const char* field = fields.next(spare);
    if (input[0] == ';') return 1;

    checkPrefix(*this, field);
    EntryKind kind = steps::kindOf(Prefix);  // the later steps compare the Prefix the record now has

    checkNumber(*this, kind, fields.next(spare));

    unsigned classes = 0;
    field = fields.next(spare, n, classes);
    checkName(System, sizeof System, field, n, classes, "system name");
    field = fields.next(spare, n, classes);
    checkName(Location, sizeof Location, field, n, classes, "location");
    field = fields.next(spare, n, classes);
    checkName(Sysop, sizeof Sysop, field, n, classes, "sysop name");

    checkPhone(*this, kind, fields.next(spare));
    steps::checkSpeed(cfg, *this, fields.next(spare));

    steps::FlagList list(*this);
    checkFlags(list, fields, spare);

    if (!list.obeysImplies(cfg)) return 0;  // reported as 104 by the rule itself
    if (kind == EntryKind::pvt && (cfg == nullptr || !cfg->testLegalPvt(*this))) {
        steps::reportIllegalPvt(Prefix, steps::NetName{.net = currNet});
        return 0;
    }
    return 1;
}
