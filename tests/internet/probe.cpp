// SPDX-License-Identifier: MIT
// A driver of the Internet units for the tests' own oracles and the survey
// of the real lists (tests/internet_oracle.py, tests/internet_survey.py):
// it reads one question a line, "COMMAND<TAB>TEXT[<TAB>MORE]", and writes
// one answer a line, so that a script can put thousands of questions to
// the units in one run and compare the answers with a model of its own.
//
//   host TEXT            ok | fault FAULT PART AT
//   ipv4 TEXT            ok A.B.C.D | fault ...
//   ipv6 TEXT            ok 32-HEX-DIGITS | fault ...      (no brackets)
//   port TEXT            ok N | fault ...
//   mail TEXT            ok | fault ...
//   flag TEXT            ok | fault ...                    (a whole flag)
//   flagaddress TEXT     the flag's address part, or nothing
//   reach TEXT [OVERLAYS]  reachable | KIND BLOCK SOURCE | fault ...
//                        (an address as a flag gives it; OVERLAYS comma-separated)
//   node DOMAINS TEXT    Z:N/F[.P] | no                    (DOMAINS comma-separated)
//   entry SYSTEM FLAGS   PROTOCOL MAIL                     (the first flag without an
//                        address of each kind, or "-"; FLAGS comma-separated)
//   phone TEXT           placeholder|dialled COUNTRY-CODE|-
#include <cstdio>
#include <initializer_list>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "check/internet.h"
#include "check/phones.h"
#include "check/reserved.h"

namespace {

using internet::Fault;
using internet::Part;

const char* faultName(Fault f) {
    switch (f) {
    case Fault::none: return "none";
    case Fault::valueMissing: return "valueMissing";
    case Fault::valueEmpty: return "valueEmpty";
    case Fault::valueNotAllowed: return "valueNotAllowed";
    case Fault::portNotAllowed: return "portNotAllowed";
    case Fault::tooManyParts: return "tooManyParts";
    case Fault::unbracketedIpv6: return "unbracketedIpv6";
    case Fault::url: return "url";
    case Fault::nameTooLong: return "nameTooLong";
    case Fault::labelEmpty: return "labelEmpty";
    case Fault::trailingDot: return "trailingDot";
    case Fault::labelTooLong: return "labelTooLong";
    case Fault::nameCharacter: return "nameCharacter";
    case Fault::labelHyphen: return "labelHyphen";
    case Fault::noDot: return "noDot";
    case Fault::numericTop: return "numericTop";
    case Fault::v4Character: return "v4Character";
    case Fault::v4PartCount: return "v4PartCount";
    case Fault::v4EmptyPart: return "v4EmptyPart";
    case Fault::v4LeadingZero: return "v4LeadingZero";
    case Fault::v4TooLarge: return "v4TooLarge";
    case Fault::v6NoClosingBracket: return "v6NoClosingBracket";
    case Fault::v6Character: return "v6Character";
    case Fault::v6GroupTooLong: return "v6GroupTooLong";
    case Fault::v6GroupCount: return "v6GroupCount";
    case Fault::v6TwoGaps: return "v6TwoGaps";
    case Fault::v6EmptyGroup: return "v6EmptyGroup";
    case Fault::v6BadIpv4: return "v6BadIpv4";
    case Fault::v6ZoneIndex: return "v6ZoneIndex";
    case Fault::portCharacter: return "portCharacter";
    case Fault::portZero: return "portZero";
    case Fault::portTooLarge: return "portTooLarge";
    case Fault::mailNoAt: return "mailNoAt";
    case Fault::mailTooLong: return "mailTooLong";
    case Fault::localEmpty: return "localEmpty";
    case Fault::localTooLong: return "localTooLong";
    case Fault::localCharacter: return "localCharacter";
    case Fault::localDot: return "localDot";
    case Fault::hostEmpty: return "hostEmpty";
    }
    return "?";
}

const char* partName(Part p) {
    switch (p) {
    case Part::none: return "none";
    case Part::value: return "value";
    case Part::hostName: return "hostName";
    case Part::ipv4: return "ipv4";
    case Part::ipv6: return "ipv6";
    case Part::port: return "port";
    case Part::mailLocal: return "mailLocal";
    case Part::mailHost: return "mailHost";
    }
    return "?";
}

const char* kindName(reserved::Kind k) {
    using K = reserved::Kind;
    switch (k) {
    case K::reachable: return "reachable";
    case K::privateUse: return "privateUse";
    case K::loopback: return "loopback";
    case K::linkLocal: return "linkLocal";
    case K::shared: return "shared";
    case K::documentation: return "documentation";
    case K::benchmarking: return "benchmarking";
    case K::reserved: return "reserved";
    case K::multicast: return "multicast";
    case K::localName: return "localName";
    case K::testName: return "testName";
    case K::overlay: return "overlay";
    }
    return "?";
}

// The pieces one after the other (GCC 12 at -O3 warns falsely about
// "literal" + std::string).
std::string joined(std::initializer_list<std::string_view> pieces) {
    std::string out;
    for (std::string_view p : pieces) out.append(p);
    return out;
}

std::string verdictText(const internet::Verdict& v) {
    if (v.ok()) return "ok";
    return joined({"fault ", faultName(v.fault), " ", partName(v.part), " ", std::to_string(v.at)});
}

std::vector<std::string_view> splitOn(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    if (text.empty()) return parts;
    std::size_t at = 0;
    for (;;) {
        std::size_t end = text.find(separator, at);
        parts.push_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos) return parts;
        at = end + 1;
    }
}

std::string hex(const uint8_t* bytes, std::size_t n) {
    std::string out;
    char two[3];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(two, sizeof two, "%02x", bytes[i]);
        out += two;
    }
    return out;
}

std::string answer(std::string_view command, const std::vector<std::string_view>& args) {
    std::string_view text = args.empty() ? std::string_view{} : args[0];
    std::string_view more = args.size() > 1 ? args[1] : std::string_view{};
    if (command == "host") return verdictText(internet::hostName(text));
    if (command == "mail") return verdictText(internet::mailAddress(text));
    if (command == "flag") return verdictText(internet::flagValue(text));
    if (command == "flagaddress") return std::string(internet::flagAddress(text));
    if (command == "ipv4") {
        uint8_t a[4];
        internet::Verdict v = internet::ipv4(text, a);
        if (!v.ok()) return verdictText(v);
        return joined({"ok ", std::to_string(a[0]), ".", std::to_string(a[1]), ".", std::to_string(a[2]), ".",
                       std::to_string(a[3])});
    }
    if (command == "ipv6") {
        uint8_t a[16];
        internet::Verdict v = internet::ipv6(text, a);
        return v.ok() ? joined({"ok ", hex(a, 16)}) : verdictText(v);
    }
    if (command == "port") {
        uint16_t p = 0;
        internet::Verdict v = internet::port(text, p);
        return v.ok() ? joined({"ok ", std::to_string(p)}) : verdictText(v);
    }
    if (command == "reach") {
        internet::Address a;
        internet::Verdict v = internet::address(text, a);
        if (!v.ok()) return verdictText(v);
        std::vector<std::string_view> overlays = splitOn(more, ',');
        const reserved::Block* b = internet::unreachable(a, overlays);
        if (b == nullptr) return "reachable";
        return joined({kindName(b->kind), " ", b->text, " ", b->source});
    }
    if (command == "node") {
        std::vector<std::string_view> domains = splitOn(text, ',');
        internet::NodeName n;
        if (!internet::nodeName(more, domains, n)) return "no";
        std::string out = joined({std::to_string(n.zone), ":", std::to_string(n.net), "/", std::to_string(n.node)});
        if (n.hasPoint) out = joined({out, ".", std::to_string(n.point)});
        return out;
    }
    if (command == "entry") {
        internet::EntryAddresses e;
        e.systemName(text);
        for (std::string_view f : splitOn(more, ',')) e.flag(f);
        const char* p = e.protocolWithoutAddress();
        const char* m = e.mailWithoutAddress();
        return joined({p != nullptr ? p : "-", " ", m != nullptr ? m : "-"});
    }
    if (command == "phone") {
        if (phones::placeholder(text)) return "placeholder";
        std::string_view code = phones::countryCode(text);
        return code.empty() ? std::string("-") : joined({"dialled ", code});
    }
    return "unknown command";
}

}  // namespace

int main() {
    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line)) {
        std::vector<std::string_view> fields = splitOn(line, '\t');
        std::string_view command = fields.empty() ? std::string_view{} : fields[0];
        std::vector<std::string_view> args(fields.size() > 1 ? fields.begin() + 1 : fields.end(), fields.end());
        std::cout << answer(command, args) << '\n';
    }
    return std::cout.good() ? 0 : 1;
}
