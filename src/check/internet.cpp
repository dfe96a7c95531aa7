// SPDX-License-Identifier: MIT
// The Internet part of an entry; see internet.h.
#include "check/internet.h"

#include <array>
#include <cstring>
#include <iterator>
#include <utility>

#include "orvek_limits.h"

namespace internet {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Letter case folded in ASCII alone: names and flags are ASCII, and the
// locale's tolower is a call for every character of every flag.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
unsigned hexValue(char c) {
    if (isDigit(c)) return static_cast<unsigned>(c - '0');
    return static_cast<unsigned>(lower(c) - 'a' + 10);
}

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool allOf(std::string_view text, bool (*test)(char)) {
    for (char c : text)
        if (!test(c)) return false;
    return true;
}

bool digitOrDot(char c) { return isDigit(c) || c == '.'; }

Verdict fault(Fault f, Part p, std::size_t at) { return Verdict{f, p, at}; }

// The verdict of a test run on a part that begins at `offset` of the
// caller's text, its offset made one into that text.
Verdict shifted(Verdict v, std::size_t offset) {
    v.at += offset;
    return v;
}

// A run of one to five digits with a value of at most `max`; false otherwise.
bool smallNumber(std::string_view digits, unsigned max, unsigned& value) {
    if (digits.empty() || digits.size() > 5 || !allOf(digits, isDigit)) return false;
    value = 0;
    for (char c : digits) value = value * 10 + static_cast<unsigned>(c - '0');
    return value <= max;
}

// ---- Host names

// The characters of a host name by class, one load a character.
enum NameClass : uint8_t { notInName = 0, nameLetter = 1, nameDigit = 2, nameHyphen = 4, nameDot = 8 };

constexpr std::array<uint8_t, 256> nameClasses = [] {
    std::array<uint8_t, 256> classes{};
    for (int c = 'a'; c <= 'z'; ++c) classes[static_cast<std::size_t>(c)] = nameLetter;
    for (int c = 'A'; c <= 'Z'; ++c) classes[static_cast<std::size_t>(c)] = nameLetter;
    for (int c = '0'; c <= '9'; ++c) classes[static_cast<std::size_t>(c)] = nameDigit;
    classes['-'] = nameHyphen;
    classes['.'] = nameDot;
    return classes;
}();

// The end of a label whose characters have passed: at most 63 of them, and
// hyphens inside it only.
Verdict labelEnd(std::string_view name, std::size_t at, std::size_t end) {
    if (end - at > maxLabelLength) return fault(Fault::labelTooLong, Part::hostName, at);
    if (name[at] == '-') return fault(Fault::labelHyphen, Part::hostName, at);
    if (name[end - 1] == '-') return fault(Fault::labelHyphen, Part::hostName, end - 1);
    return Verdict{};
}

// ---- IPv6

// One side of an IPv6 address (before or after its "::"), at `offset` of
// the whole: groups of one to four hex digits joined by single ":", the
// last perhaps a dotted quad (when `quadAllowed`), which gives two groups.
// Side by side, the two sides may give at most eight.
struct V6Side {
    uint16_t groups[8] = {};
    std::size_t count = 0;
};

Verdict v6Side(std::string_view text, std::size_t offset, bool quadAllowed, V6Side& side) {
    if (text.empty()) return Verdict{};
    std::size_t start = 0;
    for (;;) {
        std::size_t colon = text.find(':', start);
        std::size_t end = colon == std::string_view::npos ? text.size() : colon;
        std::string_view group = text.substr(start, end - start);
        if (group.empty()) return fault(Fault::v6EmptyGroup, Part::ipv6, offset + start);
        if (group.find('.') != std::string_view::npos) {
            uint8_t quad[4];
            if (colon != std::string_view::npos || !quadAllowed) return fault(Fault::v6BadIpv4, Part::ipv6, offset + start);
            if (!ipv4(group, quad).ok()) return fault(Fault::v6BadIpv4, Part::ipv6, offset + start);
            if (side.count + 2 > 8) return fault(Fault::v6GroupCount, Part::ipv6, offset);
            side.groups[side.count++] = static_cast<uint16_t>(quad[0] << 8 | quad[1]);
            side.groups[side.count++] = static_cast<uint16_t>(quad[2] << 8 | quad[3]);
            return Verdict{};
        }
        if (group.size() > 4) return fault(Fault::v6GroupTooLong, Part::ipv6, offset + start);
        if (side.count == 8) return fault(Fault::v6GroupCount, Part::ipv6, offset);
        unsigned value = 0;
        for (char c : group) value = value * 16 + hexValue(c);
        side.groups[side.count++] = static_cast<uint16_t>(value);
        if (colon == std::string_view::npos) return Verdict{};
        start = colon + 1;
    }
}

// ---- E-mail

// The characters of a dot-atom besides letters, digits and the dot (RFC
// 5322 section 3.2.3, atext).
bool atext(char c) {
    return isLetter(c) || isDigit(c) || (c != '\0' && std::strchr("!#$%&'*+-/=?^_`{|}~", c) != nullptr);
}

// ---- The Internet flags

// FTS-5001 revision 6, section 5.9: the protocol flags with their default
// ports (5.9.1), INA (5.9.2), the flags of the Internet's operating
// condition (5.9.3), the mail flags (5.9.4, 5.9.5). IP, deprecated, names
// no protocol of its own, so no default port; its address still tells a
// caller where to go. The old names (BND, TEL, TELNET, VMD, TCP) are no
// flags of today's lists and are left to the legal flags.
//
//   flag   value                    default port  needs
//   IBN    [:address][:port]        24554         an address
//   IFC    [:address][:port]        60179         an address
//   IFT    [:address][:port]        21            an address
//   ITN    [:address][:port]        23            an address
//   IVM    [:address][:port]        3141          an address
//   IP     [:address][:port]        -             an address
//   INA    :address                 -             (is the address)
//   INO4   nothing                  -
//   ICM    nothing                  -
//   ITX    [:e-mail]                -             an e-mail address
//   IUC    [:e-mail]                -             an e-mail address
//   IMI    [:e-mail]                -             an e-mail address
//   ISE    [:e-mail]                -             an e-mail address
//   EVY    [:e-mail]                -             an e-mail address
//   EMA    [:e-mail]                -             an e-mail address
//   IEM    [:e-mail]                -             (is the e-mail address; bare: the old tunnel)
constexpr FlagForm flagForms[] = {
    {"IBN", Takes::hostPort, 24554, true, false}, {"IFC", Takes::hostPort, 60179, true, false},
    {"IFT", Takes::hostPort, 21, true, false},    {"ITN", Takes::hostPort, 23, true, false},
    {"IVM", Takes::hostPort, 3141, true, false},  {"IP", Takes::hostPort, 0, true, false},
    {"INA", Takes::address, 0, false, false},     {"INO4", Takes::nothing, 0, false, false},
    {"ICM", Takes::nothing, 0, false, false},     {"ITX", Takes::mail, 0, false, true},
    {"IUC", Takes::mail, 0, false, true},         {"IMI", Takes::mail, 0, false, true},
    {"ISE", Takes::mail, 0, false, true},         {"EVY", Takes::mail, 0, false, true},
    {"EMA", Takes::mail, 0, false, true},         {"IEM", Takes::mail, 0, false, true},
};

// Where the parts of a flag's value lie: the address and the port as views
// into the flag, each empty when absent, or the fault of the value's shape.
struct ValueParts {
    std::string_view addressText;
    std::string_view portText;
    bool portGiven = false;
};

Verdict splitValue(std::string_view flag, std::size_t v0, const FlagForm& form, ValueParts& parts) {
    std::string_view value = flag.substr(v0);
    if (value.empty()) return fault(Fault::valueEmpty, Part::value, v0);
    std::size_t afterAddress = 0;
    if (value[0] == '[') {
        std::size_t close = value.find(']');
        if (close == std::string_view::npos) return fault(Fault::v6NoClosingBracket, Part::ipv6, v0);
        parts.addressText = value.substr(0, close + 1);
        afterAddress = close + 1;
        if (afterAddress < value.size() && value[afterAddress] != ':')
            return fault(Fault::tooManyParts, Part::value, v0 + afterAddress);
    } else {
        std::size_t colon = value.find(':');
        if (colon == std::string_view::npos) {
            // A number alone is a port where the flag takes one.
            if (form.takes == Takes::hostPort && allOf(value, isDigit)) {
                parts.portText = value;
                parts.portGiven = true;
                return Verdict{};
            }
            parts.addressText = value;
            return Verdict{};
        }
        std::size_t second = value.find(':', colon + 1);
        if (second != std::string_view::npos) {
            uint8_t bytes[16];
            if (ipv6(value, bytes).ok()) return fault(Fault::unbracketedIpv6, Part::value, v0);
            return fault(Fault::tooManyParts, Part::value, v0 + second);
        }
        parts.addressText = value.substr(0, colon);
        if (parts.addressText.empty()) return fault(Fault::valueEmpty, Part::value, v0);
        afterAddress = colon;
    }
    if (afterAddress < value.size()) {  // value[afterAddress] is the ":" before a port
        parts.portText = value.substr(afterAddress + 1);
        parts.portGiven = true;
        if (form.takes != Takes::hostPort) return fault(Fault::portNotAllowed, Part::port, v0 + afterAddress + 1);
        if (value.find(':', afterAddress + 1) != std::string_view::npos)
            return fault(Fault::tooManyParts, Part::value, v0 + value.find(':', afterAddress + 1));
    }
    return Verdict{};
}

}  // namespace

const char* describe(Fault f) {
    switch (f) {
    case Fault::none: return "";
    case Fault::valueMissing: return "no address after the flag";
    case Fault::valueEmpty: return "nothing after the colon";
    case Fault::valueNotAllowed: return "the flag takes no value";
    case Fault::portNotAllowed: return "the flag takes no port";
    case Fault::tooManyParts: return "more than an address and a port";
    case Fault::unbracketedIpv6: return "an IPv6 address without its brackets";
    case Fault::url: return "a URL, where the flag takes an address and a port";
    case Fault::nameTooLong: return "more than 253 characters";
    case Fault::labelEmpty: return "an empty label";
    case Fault::trailingDot: return "a dot at the end";
    case Fault::labelTooLong: return "a label of more than 63 characters";
    case Fault::nameCharacter: return "a character other than a letter, a digit, '-' and '.'";
    case Fault::labelHyphen: return "a label that begins or ends with '-'";
    case Fault::noDot: return "no dot";
    case Fault::numericTop: return "a last label of digits only";
    case Fault::v4Character: return "a character other than a digit and '.'";
    case Fault::v4PartCount: return "not four numbers";
    case Fault::v4EmptyPart: return "an empty number";
    case Fault::v4LeadingZero: return "a number with a leading zero";
    case Fault::v4TooLarge: return "a number above 255";
    case Fault::v6NoClosingBracket: return "no closing bracket";
    case Fault::v6Character: return "a character other than a hex digit, ':' and '.'";
    case Fault::v6GroupTooLong: return "a group of more than four hex digits";
    case Fault::v6GroupCount: return "not eight groups";
    case Fault::v6TwoGaps: return "'::' twice";
    case Fault::v6EmptyGroup: return "an empty group";
    case Fault::v6BadIpv4: return "a dotted quad that is no IPv4 address at the end";
    case Fault::v6ZoneIndex: return "a zone index";
    case Fault::portCharacter: return "not a number";
    case Fault::portZero: return "no service listens on it";
    case Fault::portTooLarge: return "above 65535";
    case Fault::mailNoAt: return "no '@'";
    case Fault::mailTooLong: return "more than 254 characters";
    case Fault::localEmpty: return "nothing before the '@'";
    case Fault::localTooLong: return "more than 64 characters before the '@'";
    case Fault::localCharacter: return "a character an address cannot hold before the '@'";
    case Fault::localDot: return "a misplaced dot before the '@'";
    case Fault::hostEmpty: return "nothing after the '@'";
    }
    return "";
}

const char* describe(Part p) {
    switch (p) {
    case Part::none: return "";
    case Part::value: return "value";
    case Part::hostName: return "host name";
    case Part::ipv4: return "IPv4 address";
    case Part::ipv6: return "IPv6 address";
    case Part::port: return "port";
    case Part::mailLocal: return "e-mail address";
    case Part::mailHost: return "e-mail host";
    }
    return "";
}

// One pass over the name, label by label: a label's faults, its characters
// first (the very character named), then its length and hyphens, come before
// any of the next label's.
Verdict hostName(std::string_view text) {
    if (text.empty()) return fault(Fault::labelEmpty, Part::hostName, 0);
    std::size_t at = 0;  // the current label's first character
    std::size_t labels = 0;
    unsigned seen = 0;  // the classes of the current label's characters
    for (std::size_t i = 0;; ++i) {
        unsigned k = i < text.size() ? unsigned{nameClasses[static_cast<unsigned char>(text[i])]} : unsigned{nameDot};
        if (k == notInName) return fault(Fault::nameCharacter, Part::hostName, i);
        if (k != nameDot) {
            seen |= k;
            continue;
        }
        if (i == at) {
            bool last = i == text.size() && at > 0;
            return fault(last ? Fault::trailingDot : Fault::labelEmpty, Part::hostName, last ? at - 1 : at);
        }
        Verdict v = labelEnd(text, at, i);
        if (!v.ok()) return v;
        ++labels;
        if (i == text.size()) break;
        at = i + 1;
        seen = 0;
    }
    if (text.size() > maxHostNameLength) return fault(Fault::nameTooLong, Part::hostName, 0);
    if (labels < 2) return fault(Fault::noDot, Part::hostName, 0);
    if (seen == nameDigit) return fault(Fault::numericTop, Part::hostName, at);
    return Verdict{};
}

Verdict ipv4(std::string_view text, uint8_t (&out)[4]) {
    // The characters first, then the count, so that "12345" is "not four
    // numbers" rather than a number too large.
    std::size_t dots = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '.') ++dots;
        else if (!isDigit(text[i])) return fault(Fault::v4Character, Part::ipv4, i);
    }
    if (dots != 3) return fault(Fault::v4PartCount, Part::ipv4, 0);
    uint8_t value[4] = {};
    std::size_t at = 0;
    for (uint8_t& octet : value) {
        std::size_t dot = text.find('.', at);
        std::size_t end = dot == std::string_view::npos ? text.size() : dot;
        std::string_view part = text.substr(at, end - at);
        if (part.empty()) return fault(Fault::v4EmptyPart, Part::ipv4, at);
        if (part.size() > 1 && part[0] == '0') return fault(Fault::v4LeadingZero, Part::ipv4, at);
        unsigned n = 0;
        if (!smallNumber(part, 255, n)) return fault(Fault::v4TooLarge, Part::ipv4, at);
        octet = static_cast<uint8_t>(n);
        at = end + 1;
    }
    std::memcpy(out, value, sizeof value);
    return Verdict{};
}

Verdict ipv6(std::string_view text, uint8_t (&out)[16]) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') return fault(Fault::v6ZoneIndex, Part::ipv6, i);
        if (!isHex(c) && c != ':' && c != '.') return fault(Fault::v6Character, Part::ipv6, i);
    }
    if (text.empty()) return fault(Fault::v6GroupCount, Part::ipv6, 0);
    std::size_t gap = text.find("::");
    V6Side head, tail;
    if (gap == std::string_view::npos) {
        Verdict v = v6Side(text, 0, true, head);
        if (!v.ok()) return v;
        if (head.count != 8) return fault(Fault::v6GroupCount, Part::ipv6, 0);
    } else {
        if (gap + 2 < text.size() && text[gap + 2] == ':') return fault(Fault::v6EmptyGroup, Part::ipv6, gap + 2);
        std::size_t again = text.find("::", gap + 2);
        if (again != std::string_view::npos) return fault(Fault::v6TwoGaps, Part::ipv6, again);
        std::string_view after = text.substr(gap + 2);
        Verdict v = v6Side(text.substr(0, gap), 0, false, head);
        if (v.ok()) v = v6Side(after, gap + 2, true, tail);
        if (!v.ok()) return v;
        if (head.count + tail.count > 7) return fault(Fault::v6GroupCount, Part::ipv6, 0);
    }
    uint16_t groups[8] = {};
    for (std::size_t i = 0; i < head.count; ++i) groups[i] = head.groups[i];
    for (std::size_t i = 0; i < tail.count; ++i) groups[8 - tail.count + i] = tail.groups[i];
    for (std::size_t i = 0; i < 8; ++i) {
        out[2 * i] = static_cast<uint8_t>(groups[i] >> 8);
        out[2 * i + 1] = static_cast<uint8_t>(groups[i] & 0xFF);
    }
    return Verdict{};
}

Verdict port(std::string_view text, uint16_t& out) {
    if (text.empty()) return fault(Fault::valueEmpty, Part::port, 0);
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!isDigit(text[i])) return fault(Fault::portCharacter, Part::port, i);
    unsigned n = 0;
    if (text.size() > maxPortDigits || !smallNumber(text, UINT16_MAX, n)) return fault(Fault::portTooLarge, Part::port, 0);
    if (n == 0) return fault(Fault::portZero, Part::port, 0);
    out = static_cast<uint16_t>(n);
    return Verdict{};
}

Verdict address(std::string_view text, Address& out) {
    out = Address{};
    if (!text.empty() && text[0] == '[') {
        if (text.back() != ']' || text.size() < 2) return fault(Fault::v6NoClosingBracket, Part::ipv6, 0);
        out.kind = Address::Kind::ipv6;
        return shifted(ipv6(text.substr(1, text.size() - 2), out.v6), 1);
    }
    if (!text.empty() && allOf(text, digitOrDot)) {
        out.kind = Address::Kind::ipv4;
        return ipv4(text, out.v4);
    }
    out.kind = Address::Kind::name;
    out.name = text;
    if (sameLetters(text, "localhost")) return Verdict{};
    return hostName(text);
}

const reserved::Block* unreachable(const Address& a, std::span<const std::string_view> overlays) {
    switch (a.kind) {
    case Address::Kind::ipv4: return reserved::ipv4Block(a.v4);
    case Address::Kind::ipv6: return reserved::ipv6Block(a.v6);
    case Address::Kind::name: break;
    }
    for (std::string_view domain : overlays)
        if (reserved::underDomain(a.name, domain)) return nullptr;
    return reserved::nameBlock(a.name);
}

Verdict mailAddress(std::string_view text) {
    std::size_t atSign = text.rfind('@');
    if (atSign == std::string_view::npos) return fault(Fault::mailNoAt, Part::mailLocal, 0);
    if (text.size() > maxMailAddressLength) return fault(Fault::mailTooLong, Part::mailLocal, 0);
    std::string_view local = text.substr(0, atSign);
    if (local.empty()) return fault(Fault::localEmpty, Part::mailLocal, 0);
    for (std::size_t i = 0; i < local.size(); ++i)
        if (!atext(local[i]) && local[i] != '.') return fault(Fault::localCharacter, Part::mailLocal, i);
    if (local.size() > maxMailLocalLength) return fault(Fault::localTooLong, Part::mailLocal, 0);
    if (local.front() == '.') return fault(Fault::localDot, Part::mailLocal, 0);
    if (local.back() == '.') return fault(Fault::localDot, Part::mailLocal, local.size() - 1);
    std::size_t twoDots = local.find("..");
    if (twoDots != std::string_view::npos) return fault(Fault::localDot, Part::mailLocal, twoDots);
    std::string_view host = text.substr(atSign + 1);
    if (host.empty()) return fault(Fault::hostEmpty, Part::mailHost, atSign + 1);
    Verdict v = shifted(hostName(host), atSign + 1);
    if (!v.ok()) v.part = Part::mailHost;
    return v;
}

// A name of two to four letters as one number, each letter folded to
// capitals (0 for a name of another length), so that a flag is found among
// the forms by comparing numbers.
constexpr uint32_t nameKey(std::string_view name) {
    if (name.size() < 2 || name.size() > 4) return 0;
    uint32_t key = 0;
    for (char c : name) key = key << 8 | static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return key;
}

template <std::size_t... I>
constexpr std::array<uint32_t, sizeof...(I)> formKeys(std::index_sequence<I...>) {
    return {nameKey(flagForms[I].name)...};
}
constexpr auto flagKeys = formKeys(std::make_index_sequence<std::size(flagForms)>{});

// Asked of every flag that begins as an Internet flag does.
const FlagForm* internetFlag(std::string_view flag) {
    uint32_t key = nameKey(flag.substr(0, flag.find(':')));
    if (key == 0) return nullptr;
    for (std::size_t i = 0; i < flagKeys.size(); ++i)
        if (flagKeys[i] == key) return &flagForms[i];
    return nullptr;
}

Verdict flagValue(std::string_view flag) {
    const FlagForm* form = internetFlag(flag);
    return form != nullptr ? flagValue(flag, *form) : Verdict{};
}

Verdict flagValue(std::string_view flag, const FlagForm& f) {
    Address unused;
    return flagValue(flag, f, unused);
}

Verdict flagValue(std::string_view flag, const FlagForm& f, Address& parsed) {
    const FlagForm* form = &f;
    std::size_t colon = flag.find(':');
    if (colon == std::string_view::npos) {
        if (form->takes == Takes::address) return fault(Fault::valueMissing, Part::value, flag.size());
        return Verdict{};
    }
    std::size_t v0 = colon + 1;
    if (form->takes == Takes::nothing) return fault(Fault::valueNotAllowed, Part::value, v0);
    if (form->takes == Takes::mail) {
        if (v0 == flag.size()) return fault(Fault::valueEmpty, Part::value, v0);
        return shifted(mailAddress(flag.substr(v0)), v0);
    }
    // A URL's scheme would be read as a host and the rest as a port; what
    // is wrong is the form, not those parts.
    if (flag.find("://", v0) != std::string_view::npos) return fault(Fault::url, Part::value, v0);
    ValueParts parts;
    Verdict v = splitValue(flag, v0, *form, parts);
    if (!v.ok()) return v;
    Address a;
    if (!parts.addressText.empty()) {
        v = shifted(address(parts.addressText, a), static_cast<std::size_t>(parts.addressText.data() - flag.data()));
        if (!v.ok()) return v;
    }
    if (parts.portGiven) {
        uint16_t p = 0;
        v = shifted(port(parts.portText, p), static_cast<std::size_t>(parts.portText.data() - flag.data()));
        if (!v.ok()) return v;
    }
    if (!parts.addressText.empty()) parsed = a;
    return Verdict{};
}

std::string_view flagAddress(std::string_view flag) {
    const FlagForm* form = internetFlag(flag);
    return form != nullptr ? flagAddress(flag, *form) : std::string_view{};
}

std::string_view flagAddress(std::string_view flag, const FlagForm& f) {
    const FlagForm* form = &f;
    std::size_t colon = flag.find(':');
    if (colon == std::string_view::npos || form->takes == Takes::nothing) return {};
    std::string_view value = flag.substr(colon + 1);
    if (form->takes == Takes::mail) return value;
    if (!value.empty() && value[0] == '[') {
        std::size_t close = value.find(']');
        return close == std::string_view::npos ? value : value.substr(0, close + 1);
    }
    std::string_view first = value.substr(0, value.find(':'));
    if (form->takes == Takes::hostPort && first.size() == value.size() && allOf(first, isDigit)) return {};
    return first;
}

bool nodeName(std::string_view text, std::span<const std::string_view> domains, NodeName& out) {
    NodeName n;
    // One label of a letter and a number, then the dot after it.
    auto take = [&text](char letter, uint16_t& value) {
        if (text.empty() || lower(text[0]) != letter) return false;
        std::size_t dot = text.find('.');
        unsigned v = 0;
        if (dot == std::string_view::npos || !smallNumber(text.substr(1, dot - 1), maxListNumber, v)) return false;
        value = static_cast<uint16_t>(v);
        text.remove_prefix(dot + 1);
        return true;
    };
    if (!text.empty() && (text[0] == 'p' || text[0] == 'P')) {
        if (!take('p', n.point)) return false;
        n.hasPoint = true;
    }
    if (!take('f', n.node) || !take('n', n.net) || !take('z', n.zone)) return false;
    for (std::string_view domain : domains) {
        if (reserved::underDomain(text, domain)) {
            out = n;
            return true;
        }
    }
    return false;
}

void EntryAddresses::systemName(std::string_view name) {
    Address a;
    if (address(name, a).ok()) hostKnown = true;
    if (mailAddress(name).ok()) mailKnown = true;
}

void EntryAddresses::flag(std::string_view text) {
    if (const FlagForm* form = internetFlag(text)) flag(text, *form);
}

void EntryAddresses::flag(std::string_view text, const FlagForm& f) { flag(f, !flagAddress(text, f).empty()); }

void EntryAddresses::flag(const FlagForm& f, bool given) {
    const FlagForm* form = &f;
    // An address that is there counts, even a malformed one: its own fault
    // is reported by flagValue, and a second report would say the same.
    if (form->protocol && firstProtocol == nullptr) firstProtocol = form->name;
    if (form->mailFlag && firstMail == nullptr) firstMail = form->name;
    if (given && (form->protocol || form->takes == Takes::address)) hostKnown = true;
    if (given && form->mailFlag) mailKnown = true;
}

}  // namespace internet
