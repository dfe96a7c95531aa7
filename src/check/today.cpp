// SPDX-License-Identifier: MIT
// The field rules of today's distribution nodelist; see today.h.
#include "check/today.h"

#include <cstring>

#include "orvek_limits.h"

namespace today {

namespace {

// The letter case of ASCII, which is all the C locale that the checker runs
// in folds, inline: the C library's tolower is a call a character, and the
// keyword and every flag are folded.
char foldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `field` is `word` (letters of one case) in any letter case, both ending there.
bool sameWord(const char* field, const char* word) {
    std::size_t i = 0;
    for (; word[i] != '\0'; ++i)
        if (foldCase(field[i]) != word[i]) return false;
    return field[i] == '\0';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Values of digit runs are capped here: each test below needs to know only
// whether a value is above a bound of at most five digits.
constexpr unsigned valueCap = 100000;

// A run of digits at `p`: its length, and its value, or valueCap when the
// value is larger (so no run, however long, can overflow).
std::size_t digitRun(const char* p, unsigned& value) {
    std::size_t n = 0;
    value = 0;
    for (; isDigit(p[n]); ++n) {
        if (value < valueCap) value = value * 10 + static_cast<unsigned>(p[n] - '0');
        if (value > valueCap) value = valueCap;
    }
    return n;
}

// Groups of digits joined by single "-", making up the whole text, each
// group's value at most `maxValue`; counts the groups.
bool digitGroups(const char* p, unsigned maxValue, std::size_t& groups) {
    groups = 0;
    for (;;) {
        unsigned value = 0;
        std::size_t n = digitRun(p, value);
        if (n == 0 || value > maxValue) return false;
        ++groups;
        p += n;
        if (*p == '\0') return true;
        if (*p != '-') return false;
        ++p;
    }
}

// The dashes-for-dots IPv4 address after "000-": four groups, each 0 to 255,
// the first not 0: no host has an address in 0.0.0.0/8, and "000-0-0-0-0"
// is the stand-in some lists wrote for "no phone" before FTS-5000 revision 5
// gave every entry "-Unpublished-".
bool dashedAddress(const char* p) {
    std::size_t groups = 0;
    if (!digitGroups(p, 255, groups) || groups != 4) return false;
    unsigned first = 0;
    digitRun(p, first);
    return first != 0;
}

}  // namespace

// The first letters tell which keyword the field can be, and one compare
// in place says whether it is.
const char* keyword(const char* field) {
    struct Word {
        const char* folded;
        const char* spelt;
    };
    static constexpr Word zone{"zone", "Zone"}, region{"region", "Region"}, host{"host", "Host"}, hub{"hub", "Hub"},
        hold{"hold", "Hold"}, down{"down", "Down"}, pvt{"pvt", "Pvt"};
    const Word* w = nullptr;
    switch (foldCase(field[0])) {
    case '\0': return "";
    case 'z': w = &zone; break;
    case 'r': w = &region; break;
    case 'd': w = &down; break;
    case 'p': w = &pvt; break;
    case 'h':
        switch (foldCase(field[1])) {
        case 'o': w = foldCase(field[2]) == 's' ? &host : &hold; break;
        case 'u': w = &hub; break;
        default: return nullptr;
        }
        break;
    default: return nullptr;
    }
    return sameWord(field, w->folded) ? w->spelt : nullptr;
}

bool number(const char* field, uint16_t& value) {
    unsigned v = 0;
    std::size_t n = digitRun(field, v);
    if (n == 0 || n > 5 || field[n] != '\0' || v == 0 || v > maxListNumber) return false;
    value = static_cast<uint16_t>(v);
    return true;
}

Phone phoneForm(const char* field) {
    std::size_t length = std::strlen(field);
    if (length < 3 || length > 29) return Phone::bad;
    if (std::strncmp(field, "000-", 4) == 0) return dashedAddress(field + 4) ? Phone::internet : Phone::bad;
    std::size_t groups = 0;
    if (!digitGroups(field, valueCap, groups) || groups < 2) return Phone::bad;
    return Phone::dialled;
}

// The first fault found in the order of phoneForm's tests.
PhoneFault phoneFault(const char* field, unsigned char& bad) {
    std::size_t length = std::strlen(field);
    if (length < 3 || length > 29) return PhoneFault::length;
    if (std::strncmp(field, "000-", 4) == 0) return PhoneFault::address;
    std::size_t n = std::strspn(field, "0123456789-");
    if (field[n] != '\0') {
        bad = static_cast<unsigned char>(field[n]);
        return PhoneFault::character;
    }
    std::size_t groups = 0;
    if (!digitGroups(field, valueCap, groups)) return PhoneFault::emptyGroup;
    return PhoneFault::oneGroup;
}

bool standardBaud(int32_t speed) {
    static const int32_t rates[] = {300, 1200, 2400, 4800, 9600, 14400, 16800, 19200, 28800, 33600};
    for (int32_t r : rates)
        if (r == speed) return true;
    return false;
}

const char* standardBaudRates() { return "300 1200 2400 4800 9600 14400 16800 19200 28800 33600"; }

bool sysopName(const char* field) { return printable(field) && std::strlen(field) <= sysopNameMax; }

const char* firstUnprintable(const char* field) {
    for (const char* p = field; *p != '\0'; ++p) {
        auto c = static_cast<unsigned char>(*p);
        if (c <= ' ' || c >= 0x7F || c == ',') return p;
    }
    return nullptr;
}

bool controlCharacters(const char* line, std::size_t n) { return controlCharacter(line, n) != nullptr; }

const char* controlCharacter(const char* line, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        auto c = static_cast<unsigned char>(line[i]);
        if ((c < ' ' && !(c == '\n' && i + 1 == n)) || c == 0x7F) return line + i;
    }
    return nullptr;
}

bool printable(const char* field) {
    if (*field == '\0') return false;
    for (const char* p = field; *p != '\0'; ++p) {
        auto c = static_cast<unsigned char>(*p);
        if (c <= ' ' || c >= 0x7F || c == ',') return false;
    }
    return true;
}

bool reachable(const char* flag) {
    // The protocol flags that name a protocol a caller can use (IP names
    // none, INA only an address) and the mail flags: three letters, folded
    // and packed into one number each, so that a flag is one compare a name.
    constexpr auto packed = [](const char* n) {
        return static_cast<uint32_t>(n[0]) << 16 | static_cast<uint32_t>(n[1]) << 8 | static_cast<uint32_t>(n[2]);
    };
    static constexpr uint32_t names[] = {packed("ibn"), packed("ifc"), packed("itn"), packed("ivm"),
                                         packed("ift"), packed("itx"), packed("iuc"), packed("imi"),
                                         packed("ise"), packed("evy"), packed("ema"), packed("iem")};
    // The name before the first ":" has three characters; a 0 among the
    // first three ends the flag before that (and no name holds a 0 or a ":").
    if (flag[0] == '\0' || flag[1] == '\0' || flag[2] == '\0' || (flag[3] != '\0' && flag[3] != ':')) return false;
    char folded[3] = {foldCase(flag[0]), foldCase(flag[1]), foldCase(flag[2])};
    uint32_t key = packed(folded);
    for (uint32_t name : names)
        if (name == key) return true;
    return false;
}

}  // namespace today
