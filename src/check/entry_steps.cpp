// SPDX-License-Identifier: MIT
// The steps both rule sets take; see entry_steps.h.
#include "check/entry_steps.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "Config.h"
#include "check/fieldsyntax.h"
#include "check/fieldtext.h"
#include "report/report.h"

namespace steps {

namespace {

bool is(const char* text, const char* keyword) { return std::strcmp(text, keyword) == 0; }

boolean legalBaud(const Config* config, uint32_t speed) {
    return config == nullptr || config->testBaud(static_cast<int32_t>(speed));
}

}  // namespace

// One switch on the first letter rather than a chain of compares, as the
// check asks it for every line.
EntryFacts::Kind kindOf(const char* keyword) {
    using Kind = EntryFacts::Kind;
    switch (keyword[0]) {
    case 'Z': return is(keyword, "Zone") ? Kind::zone : Kind::node;
    case 'R': return is(keyword, "Region") ? Kind::region : Kind::node;
    case 'H': return is(keyword, "Host") ? Kind::host : is(keyword, "Hub") ? Kind::hub : Kind::node;
    case 'P': return is(keyword, "Pvt") ? Kind::pvt : Kind::node;
    default: return Kind::node;
    }
}

boolean legalFlag(const Config* config, const char* flag) {
    return config != nullptr ? config->testFlag(flag) : flag[0] == '\0';
}

FlagAnswer lookFlag(const Config* config, const char* flag, std::size_t length) {
    if (config == nullptr) return FlagAnswer{flag[0] == '\0', ImplicationIndex::noName};
    Config::FlagAnswer a = config->lookupFlag(flag, length);
    return FlagAnswer{a.legal, a.id};
}

bool unpublished(const Config* config, const char* phone) { return unpublishedSpelling(config, phone) != nullptr; }

const char* unpublishedSpelling(const Config* config, const char* phone) {
    static const char standard[] = "-Unpublished-";
    if (std::strcmp(phone, standard) == 0) return standard;
    return config != nullptr ? config->unpublishedText(phone) : nullptr;
}

void storePhone(ndlStr& e, const char* field) {
    std::size_t n = 0;
    for (const char* p = field; *p != '\0' && n + 1 < sizeof e.Phone; ++p)
        if (*p != '-') e.Phone[n++] = *p;
    e.Phone[n] = '\0';
}

// The reason says what was wrong: not digits, too large, or not a rate of
// the list, which the configuration writes out.
void checkSpeed(const Config* config, ndlStr& e, const char* field) {
    uint32_t value = 0;
    bool digits = fieldsyntax::digits(field);
    bool inRange = digits && fieldtext::digitsValue(field, INT32_MAX, value);
    if (inRange && legalBaud(config, value)) {
        e.Speed = static_cast<int32_t>(value);
        return;
    }
    const char* rates = config != nullptr ? config->baudRatesText() : nullptr;
    if (rates != nullptr && rates[0] != '\0') {
        report({.code = ERR_FIELD_SYNTAX, .echo = "baud rate", .readable = "baud rate %v: not one of %1",
                .value = field, .args = {rates}});
    } else if (!digits) {
        report({.code = ERR_FIELD_SYNTAX, .echo = "baud rate", .readable = "baud rate %v: must be digits",
                .value = field});
    } else {
        report({.code = ERR_FIELD_SYNTAX, .echo = "baud rate", .readable = "baud rate %v: at most %1",
                .value = field, .args = {static_cast<unsigned long long>(INT32_MAX)}});
    }
}

namespace {

// "net 2:5020", "net 5020" where the zone is not known.
struct NetWords {
    char text[32];
    explicit NetWords(const NetName& n) {
        if (n.zoneKnown) std::snprintf(text, sizeof text, "net %u:%u", unsigned{n.zone}, unsigned{n.net});
        else std::snprintf(text, sizeof text, "net %u", unsigned{n.net});
    }
};

}  // namespace

void reportIllegalPhone(const Config* config, const char* field, const NetName& net) {
    if (!reasonsReadable()) {
        report({.code = ERR_PHONE_ILLEGAL, .echo = "Illegal phone"});
        return;
    }
    std::string rules;
    PhonePlace place{net.zone, net.region, net.net, net.zoneKnown, net.regionKnown, net.netKnown};
    if (config != nullptr) config->describePhoneRules(place, net.today, rules);
    if (rules.empty()) rules = "no phone is legal there without a network statement";
    if (!net.netKnown) {
        report({.code = ERR_PHONE_ILLEGAL, .echo = "Illegal phone",
                .readable = "phone %v is not legal where the net is not known: %2", .value = field,
                .args = {"", rules.c_str()}});
        return;
    }
    NetWords where(net);
    report({.code = ERR_PHONE_ILLEGAL, .echo = "Illegal phone", .readable = "phone %v is not legal in %1: %2",
            .value = field, .args = {where.text, rules.c_str()}});
}

// The flag in capitals, or in the letter case of its first letter alone
// ("V32b" for "v32B"), may be the legal spelling; tried only for the
// readable reason.
void reportIllegalFlag(const Config* config, const char* name) {
    if (name[0] == '\0') {
        report({.code = ERR_FLAG_ILLEGAL, .echo = name,
                .readable = "empty flag: a comma after the last flag, or two in a row", .value = name});
        return;
    }
    char other[fieldBufferSize + 1];
    bool hint = false;
    if (reasonsReadable() && std::strlen(name) < sizeof other) {
        std::size_t n = 0;
        for (; name[n] != '\0'; ++n) other[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[n])));
        other[n] = '\0';
        hint = std::strcmp(other, name) != 0 && legalFlag(config, other);
    }
    if (hint) {
        report({.code = ERR_FLAG_ILLEGAL, .echo = name,
                .readable = "flag %v is not legal (%1 is: letter case counts)", .value = name,
                .args = {ReasonArg::shown(other)}});
    } else {
        report({.code = ERR_FLAG_ILLEGAL, .echo = name, .readable = "flag %v is not legal", .value = name});
    }
}

void reportIllegalPvt(const char* prefix, const NetName& net) {
    if (!net.netKnown) {  // not reported so by today's rules; the compatible ones always know a net
        report({.code = ERR_PVT_ILLEGAL, .echo = "", .readable = "%v is not allowed here", .value = prefix});
        return;
    }
    NetWords where(net);
    report({.code = ERR_PVT_ILLEGAL, .echo = "", .readable = "%v is not allowed in %1", .value = prefix,
            .args = {where.text}});
}

FlagList::FlagList(ndlStr& e) : entry(e) { e.Flags[0] = '\0'; }

void FlagList::accept(const char* name, std::size_t length, std::uint32_t id) {
    std::size_t room = flagsBufferSize - 1 - used;  // the guard of appendFlags
    if (room > 0) {
        entry.Flags[used++] = ' ';
        --room;
    }
    std::size_t asked = length;
    if (length > room) length = room;
    std::size_t at = used;
    fieldtext::copyShort(entry.Flags + used, name, length);
    used += length;
    entry.Flags[used] = '\0';
    // A flag cut by the guard is not the name that was looked up.
    if (length != asked) id = ImplicationIndex::notLookedUp;
    if (n < flagsBufferSize) list[n++] = ImplicationIndex::Flag{entry.Flags + at, length, id};
}

void FlagList::close() {
    fieldtext::appendFlags(entry.Flags, used, " ");
    if (used == flagsBufferSize - 1) whole = false;  // the guard may have cut it
}

boolean FlagList::obeysImplies(const Config* config) const {
    if (config == nullptr) return 1;
    return whole ? config->testImplies(entry.Flags, list, n) : config->testImplies(entry.Flags);
}

}  // namespace steps
