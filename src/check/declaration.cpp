// SPDX-License-Identifier: MIT
// Reading and naming a declared segment; see declaration.h.
#include "check/declaration.h"

#include <cstring>

#include "orvek_limits.h"

namespace {

// A list number, 1 to 32767, ended by `end`; `p` moves past the end.
bool readNumber(const char*& p, char end, uint16_t& value) {
    uint32_t v = 0;
    const char* start = p;
    // At most six digits are taken, so v cannot overflow; a seventh stays at p and fails the test
    // for `end`. Leading zeros count: "000024" gives 24, "0000024" is refused.
    for (; *p >= '0' && *p <= '9' && p - start < 6; ++p) v = v * 10 + static_cast<uint32_t>(*p - '0');
    if (p == start || *p != end || v == 0 || v > maxListNumber) return false;
    if (end != '\0') ++p;
    value = static_cast<uint16_t>(v);
    return true;
}

struct LevelWord {
    const char* word;
    SegmentDeclaration::Level level;
};
constexpr LevelWord levelWords[] = {
    {"zone:", SegmentDeclaration::Level::zone},
    {"region:", SegmentDeclaration::Level::region},
    {"net:", SegmentDeclaration::Level::net},
    {"hub:", SegmentDeclaration::Level::hub},
};

}  // namespace

bool SegmentDeclaration::read(const char* text, SegmentDeclaration& into) {
    using L = Level;
    // Parsed into a local copy, so a failure halfway, as in "net:2:x", leaves `into` untouched;
    // success overwrites all its fields.
    SegmentDeclaration d;
    const char* p = nullptr;
    for (const LevelWord& w : levelWords) {
        if (std::strncmp(text, w.word, std::strlen(w.word)) == 0) {
            d.level = w.level;
            p = text + std::strlen(w.word);
        }
    }
    if (p == nullptr) return false;
    // Only a zone may end the text here; the other levels need ":" and go on behind it.
    if (!readNumber(p, d.level == L::zone ? '\0' : ':', d.zone)) return false;
    d.zoneGiven = true;
    if (d.level == L::region || d.level == L::net) {
        if (!readNumber(p, '\0', d.number)) return false;
    } else if (d.level == L::hub) {
        // "hub:2:240/100" gives zone 2, number 240 and hub 100; the second read relies on the
        // first having moved p past "/".
        if (!readNumber(p, '/', d.number) || !readNumber(p, '\0', d.hub)) return false;
    }
    into = d;
    return true;
}

bool SegmentDeclaration::readZone(const char* text, uint16_t& zone) { return readNumber(text, '\0', zone); }

std::string SegmentDeclaration::name() const {
    std::string z = std::to_string(zone);
    switch (level) {
    case Level::none:
    case Level::zone: return "zone " + z;
    case Level::region: return "region " + z + ':' + std::to_string(number);
    case Level::net: return "net " + z + ':' + std::to_string(number);
    case Level::hub: return "hub " + z + ':' + std::to_string(number) + '/' + std::to_string(hub);
    }
    // Reached only by a value outside the enumeration, as every enumerator returns above.
    return z;
}
