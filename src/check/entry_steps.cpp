// SPDX-License-Identifier: MIT
// The steps both rule sets take; see entry_steps.h.
#include "check/entry_steps.h"

#include <cstring>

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

bool unpublished(const Config* config, const char* phone) {
    return std::strcmp(phone, "-Unpublished-") == 0 || (config != nullptr && config->testUnpublished(phone));
}

void storePhone(ndlStr& e, const char* field) {
    std::size_t n = 0;
    for (const char* p = field; *p != '\0' && n + 1 < sizeof e.Phone; ++p)
        if (*p != '-') e.Phone[n++] = *p;
    e.Phone[n] = '\0';
}

void checkSpeed(const Config* config, ndlStr& e, const char* field) {
    uint32_t value = 0;
    if (fieldsyntax::digits(field) && fieldtext::digitsValue(field, INT32_MAX, value) && legalBaud(config, value))
        e.Speed = static_cast<int32_t>(value);
    else
        toLog(ERR_FIELD_SYNTAX, "baud rate");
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
    std::memcpy(entry.Flags + used, name, length);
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
