// SPDX-License-Identifier: MIT
// The Internet part of today's entry check; see internet_entry.h.
#include "check/internet_entry.h"

#include <cstdio>
#include <cstring>

#include "Config.h"
#include "check/reserved.h"

using internet::Fault;
using internet::FlagForm;
using internet::Part;
using internet::Takes;
using internet::Verdict;

namespace {

// The part of `flag` a fault is in, as its reason shows it: the address, the
// port, the e-mail address or its host; empty for the value as a whole.
std::string_view partText(std::string_view flag, const FlagForm& form, Part part) {
    std::size_t colon = flag.find(':');
    std::string_view value = colon == std::string_view::npos ? std::string_view{} : flag.substr(colon + 1);
    switch (part) {
    case Part::hostName:
    case Part::ipv4:
    case Part::ipv6: return internet::flagAddress(flag, form);
    case Part::port: return value.substr(value.rfind(':') == std::string_view::npos ? 0 : value.rfind(':') + 1);
    case Part::mailLocal: return value;
    case Part::mailHost: return value.substr(value.rfind('@') + 1);
    case Part::value:
    case Part::none: break;
    }
    return {};
}

// The reason of a malformed flag. %v is the flag, %1 the part's name, %2
// the part (`digitsOnly`: it is all digits), %3 the fault in words or the
// character at fault.
const char* malformedTemplate(Fault f, Part p, const FlagForm& form, bool digitsOnly) {
    if (p == Part::value) return "flag %v: %3";
    switch (f) {
    case Fault::portNotAllowed:
        return form.takes != Takes::address ? "flag %v: %3"
               : digitsOnly ? "flag %v: INA gives an address only; a port goes with its protocol flag, as IBN:%2"
                            : "flag %v: INA gives an address only; %2 after it belongs in a flag of its own";
    case Fault::nameCharacter:
        return "flag %v: %1 %2 has %3, where a host name has letters, digits, '-' and '.' only";
    case Fault::v6Character: return "flag %v: %1 %2 has %3, where an IPv6 address has hex digits, ':' and '.' only";
    case Fault::portCharacter: return "flag %v: %1 %2 has %3, where a port is digits only";
    case Fault::localCharacter: return "flag %v: %1 %2 has %3 before the '@', which an address cannot hold there";
    case Fault::trailingDot: return "flag %v: %1 %2 ends with a dot: write the name without the root's dot";
    default: return "flag %v: %1 %2: %3";
    }
}

bool characterFault(Fault f) {
    return f == Fault::nameCharacter || f == Fault::v6Character || f == Fault::portCharacter ||
           f == Fault::localCharacter || f == Fault::v4Character;
}

// "IBN without an address": the echo reason of each protocol flag.
const char* noAddressEcho(const char* protocol) {
    static const char* const texts[] = {"IBN without an address", "IFC without an address", "IFT without an address",
                                        "ITN without an address", "IVM without an address", "IP without an address"};
    for (const char* t : texts)
        if (std::strncmp(t, protocol, std::strlen(protocol)) == 0 && t[std::strlen(protocol)] == ' ') return t;
    return "protocol flag without an address";
}

// What an address out of reach is, for a reason: "192.168.0.0/16, RFC 1918".
struct BlockWords {
    char text[96];
    explicit BlockWords(const reserved::Block& b) { std::snprintf(text, sizeof text, "%s, %s", b.text, b.source); }
};

}  // namespace

InternetEntryCheck::InternetEntryCheck(const Config* config) {
    if (config == nullptr) return;
    nodeDomains = config->nodeNameDomains();
    overlays = config->overlayDomains();
    nodeDns = config->nodeDns();
}

void InternetEntryCheck::begin() {
    addresses = internet::EntryAddresses{};
    system = nullptr;
    pending = nullptr;
    otherNode = false;
    inaGiven = false;
    bareProtocol = false;
}

// A name under a node domain that is the entry's own passes, and so does
// one where the entry's address is not known in full: it cannot be said to
// name another node.
// Most system names begin with neither "f" nor "p", and are not measured
// unless a protocol flag needs them as an address.
void InternetEntryCheck::systemName(const char* text, const EntryAddress& a) {
    system = text;
    char first = static_cast<char>(text[0] | 0x20);
    if (first != 'f' && first != 'p') return;
    std::string_view name = text;
    internet::NodeName n;
    if (!a.zoneKnown || !a.netKnown || !a.nodeKnown || !internet::nodeName(name, nodeDomains, n)) return;
    if (!n.hasPoint && n.zone == a.zone && n.net == a.net && n.node == a.node) return;
    otherNode = true;
    char named[48];
    if (n.hasPoint)
        std::snprintf(named, sizeof named, "point %u:%u/%u.%u", unsigned{n.zone}, unsigned{n.net}, unsigned{n.node},
                      unsigned{n.point});
    else
        std::snprintf(named, sizeof named, "node %u:%u/%u", unsigned{n.zone}, unsigned{n.net}, unsigned{n.node});
    report({.code = ERR_FIELD_SYNTAX, .echo = "system name", .readable = "system name %v names %1",
            .value = {name.data(), name.size()}, .args = {named}});
}

// Every Internet flag begins with I or E: the first letter keeps the other
// flags of an entry from the table's search.
bool InternetEntryCheck::flagReported(const char* text) {
    pending = nullptr;
    char first = static_cast<char>(text[0] | 0x20);
    if (first != 'i' && first != 'e') return false;
    std::string_view flag = text;
    const FlagForm* form = internet::internetFlag(flag);
    if (form == nullptr) return false;
    std::string_view where = internet::flagAddress(flag, *form);
    addresses.flag(*form, !where.empty());
    if (form->takes == Takes::address) inaGiven = true;
    if (form->protocol && where.empty()) bareProtocol = true;
    bool hasValue = flag.size() > std::strlen(form->name);  // a ":" and what follows it
    if (!hasValue && form->takes != Takes::address) return false;  // a bare flag has nothing to be wrong
    internet::Address parsed;
    Verdict v = internet::flagValue(flag, *form, parsed);
    if (!v.ok()) {
        reportMalformed(text, *form, v);
        return true;
    }
    if (form->takes == Takes::mail || where.empty()) return false;  // no host to reach: an e-mail host is not asked
    pending = text;
    pendingAddress = where;
    pendingParsed = parsed;
    return false;
}

void InternetEntryCheck::flagLegal() {
    if (pending != nullptr) checkReach(pending, pendingAddress, pendingParsed);
    pending = nullptr;
}

void InternetEntryCheck::reportMalformed(const char* text, const FlagForm& form, const Verdict& v) {
    std::string_view flag = text;
    ReasonArg third = internet::describe(v.fault);
    if (characterFault(v.fault) && v.at < flag.size()) third = ReasonArg::byte(static_cast<unsigned char>(flag[v.at]));
    std::string_view part = partText(flag, form, v.part);
    bool digitsOnly = !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
    report({.code = ERR_FLAG_ILLEGAL,
            .echo = text,
            .readable = malformedTemplate(v.fault, v.part, form, digitsOnly),
            .value = {flag.data(), flag.size()},
            .args = {internet::describe(v.part), ReasonArg::shown(part.data(), part.size()), third},
            .warningByDefault = v.fault == Fault::trailingDot});
}

// The address `where` of a protocol flag or of INA, read as `a` when the
// flag's value passed.
void InternetEntryCheck::checkReach(const char* text, std::string_view where, const internet::Address& a) {
    std::string_view flag = text;
    const reserved::Block* block = internet::unreachable(a, overlays);
    if (block == nullptr) return;
    BlockWords words(*block);
    report({.code = ERR_OUT_OF_REACH,
            .echo = text,
            .readable = block->kind == reserved::Kind::overlay
                            ? "flag %v: %1 is %2 (%3): only that network reaches it (overlay_domain accepts it)"
                            : "flag %v: %1 is %2 (%3): no one on the Internet can reach it",
            .value = {flag.data(), flag.size()},
            .args = {ReasonArg::shown(where.data(), where.size()), reserved::describe(block->kind), words.text}});
}

// The system name is read as an address once, where it may be one a flag
// needs: that of the protocol flags that have none, where no INA gives one
// (113 when it is out of reach), and the only one of an entry that is called
// (110 when it is none).
void InternetEntryCheck::endEntry(bool called, const EntryAddress& address) {
    const char* protocol = called ? addresses.protocolWithoutAddress() : nullptr;
    bool served = bareProtocol && !inaGiven;
    if (protocol == nullptr && !served) return;
    std::string_view name = system != nullptr ? std::string_view(system) : std::string_view{};
    internet::Address a;
    bool isAddress = !name.empty() && internet::address(name, a).ok();
    const reserved::Block* block = served && isAddress ? internet::unreachable(a, overlays) : nullptr;
    if (block != nullptr) {
        BlockWords where(*block);
        report({.code = ERR_OUT_OF_REACH,
                .echo = "system name",
                .readable = "system name %v is %1 (%2): no one on the Internet can reach it",
                .value = {name.data(), name.size()},
                .args = {reserved::describe(block->kind), where.text}});
    }
    if (protocol != nullptr && !isAddress) reportNoAddress(protocol, name, address);
}

// Where the network's DNS names every node, the reason names the name a
// caller would try: the DNS may know the node, the list does not say so.
void InternetEntryCheck::reportNoAddress(const char* protocol, std::string_view systemText, const EntryAddress& a) {
    const char* echo = noAddressEcho(protocol);
    if (nodeDns != nullptr && a.zoneKnown && a.netKnown && a.nodeKnown) {
        char name[hostNameSize];
        std::snprintf(name, sizeof name, "f%u.n%u.z%u.%s", unsigned{a.node}, unsigned{a.net}, unsigned{a.zone}, nodeDns);
        report({.code = ERR_UNREACHABLE,
                .echo = echo,
                .readable = "%v without an address: no INA, none in the flag, and the system name %1 is no host "
                            "name; only the network's DNS can find the node, as %2",
                .value = protocol,
                .args = {ReasonArg::shown(systemText.data(), systemText.size()), name},
                .warningByDefault = true});
        return;
    }
    report({.code = ERR_UNREACHABLE,
            .echo = echo,
            .readable = "%v without an address: no INA, none in the flag, and the system name %1 is no host name: "
                        "nobody can find the node",
            .value = protocol,
            .args = {ReasonArg::shown(systemText.data(), systemText.size())},
            .warningByDefault = true});
}
