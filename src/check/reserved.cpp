// SPDX-License-Identifier: MIT
// The tables of addresses and names out of the Internet's reach; see
// reserved.h. Each table is searched in order and the first entry that
// holds the address wins, so an exception stands before its block.
#include "check/reserved.h"

#include <cstddef>

namespace reserved {

namespace {

using K = Kind;

struct V4Entry {
    uint8_t prefix[4];
    unsigned length;  // bits of the prefix that count
    Block block;
};

struct V6Entry {
    uint8_t prefix[16];
    unsigned length;
    Block block;
};

// The length of the last label of `name`: a name can be under a domain only
// where the two end in labels of one length, which rules out most of the
// table with one compare.
constexpr std::size_t lastLabelLength(std::string_view name) {
    std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name.size() : name.size() - dot - 1;
}

struct NameEntry {
    constexpr NameEntry(std::string_view n, Block b) : name(n), block(b), lastLabel(lastLabelLength(n)) {}
    std::string_view name;  // without a leading dot
    Block block;
    std::size_t lastLabel;
};

// The IANA IPv4 Special-Purpose Address Registry, the entries whose
// "Globally Reachable" is False, and multicast from the IPv4 Address Space
// Registry.
constexpr V4Entry v4Table[] = {
    {{192, 0, 0, 9}, 32, {K::reachable, "192.0.0.9/32", "RFC 7723"}},    // PCP anycast
    {{192, 0, 0, 10}, 32, {K::reachable, "192.0.0.10/32", "RFC 8155"}},  // TURN anycast
    {{0, 0, 0, 0}, 8, {K::reserved, "0.0.0.0/8", "RFC 791"}},
    {{10, 0, 0, 0}, 8, {K::privateUse, "10.0.0.0/8", "RFC 1918"}},
    {{100, 64, 0, 0}, 10, {K::shared, "100.64.0.0/10", "RFC 6598"}},
    {{127, 0, 0, 0}, 8, {K::loopback, "127.0.0.0/8", "RFC 1122"}},
    {{169, 254, 0, 0}, 16, {K::linkLocal, "169.254.0.0/16", "RFC 3927"}},
    {{172, 16, 0, 0}, 12, {K::privateUse, "172.16.0.0/12", "RFC 1918"}},
    {{192, 0, 0, 0}, 24, {K::reserved, "192.0.0.0/24", "RFC 6890"}},
    {{192, 0, 2, 0}, 24, {K::documentation, "192.0.2.0/24", "RFC 5737"}},
    {{192, 168, 0, 0}, 16, {K::privateUse, "192.168.0.0/16", "RFC 1918"}},
    {{198, 18, 0, 0}, 15, {K::benchmarking, "198.18.0.0/15", "RFC 2544"}},
    {{198, 51, 100, 0}, 24, {K::documentation, "198.51.100.0/24", "RFC 5737"}},
    {{203, 0, 113, 0}, 24, {K::documentation, "203.0.113.0/24", "RFC 5737"}},
    {{224, 0, 0, 0}, 4, {K::multicast, "224.0.0.0/4", "RFC 5771"}},
    {{255, 255, 255, 255}, 32, {K::reserved, "255.255.255.255/32", "RFC 919"}},
    {{240, 0, 0, 0}, 4, {K::reserved, "240.0.0.0/4", "RFC 1112"}},
};

// The IANA IPv6 Special-Purpose Address Registry, the entries whose
// "Globally Reachable" is False; the globally reachable ones and Teredo
// ("N/A") inside 2001::/23 stand before it. Multicast and the deprecated
// site-local block (RFC 3879) from the IPv6 Address Space Registry.
constexpr V6Entry v6Table[] = {
    {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 128, {K::loopback, "::1/128", "RFC 4291"}},
    {{}, 128, {K::reserved, "::/128", "RFC 4291"}},
    {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff}, 96, {K::reserved, "::ffff:0:0/96", "RFC 4291"}},
    {{0, 0x64, 0xff, 0x9b, 0, 1}, 48, {K::reserved, "64:ff9b:1::/48", "RFC 8215"}},
    {{0x01, 0x00}, 64, {K::reserved, "100::/64", "RFC 6666"}},
    {{0x20, 0x01, 0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 128, {K::reachable, "2001:1::1/128", "RFC 7723"}},
    {{0x20, 0x01, 0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}, 128, {K::reachable, "2001:1::2/128", "RFC 8155"}},
    {{0x20, 0x01, 0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3}, 128, {K::reachable, "2001:1::3/128", "RFC 9665"}},
    {{0x20, 0x01, 0, 0x03}, 32, {K::reachable, "2001:3::/32", "RFC 7450"}},
    {{0x20, 0x01, 0, 0x04, 0x01, 0x12}, 48, {K::reachable, "2001:4:112::/48", "RFC 7535"}},
    {{0x20, 0x01, 0, 0x20}, 28, {K::reachable, "2001:20::/28", "RFC 7343"}},
    {{0x20, 0x01, 0, 0x30}, 28, {K::reachable, "2001:30::/28", "RFC 9374"}},
    {{0x20, 0x01, 0, 0}, 32, {K::reachable, "2001::/32", "RFC 4380"}},
    {{0x20, 0x01, 0, 0x02, 0, 0}, 48, {K::benchmarking, "2001:2::/48", "RFC 5180"}},
    {{0x20, 0x01}, 23, {K::reserved, "2001::/23", "RFC 2928"}},
    {{0x20, 0x01, 0x0d, 0xb8}, 32, {K::documentation, "2001:db8::/32", "RFC 3849"}},
    {{0x3f, 0xff}, 20, {K::documentation, "3fff::/20", "RFC 9637"}},
    {{0x5f, 0x00}, 16, {K::reserved, "5f00::/16", "RFC 9602"}},
    {{0xfc}, 7, {K::privateUse, "fc00::/7", "RFC 4193"}},
    {{0xfe, 0x80}, 10, {K::linkLocal, "fe80::/10", "RFC 4291"}},
    {{0xfe, 0xc0}, 10, {K::reserved, "fec0::/10", "RFC 3879"}},
    {{0xff}, 8, {K::multicast, "ff00::/8", "RFC 4291"}},
};

// Names the public DNS does not answer. RFC 6762 appendix G names the
// top-level domains that private networks use in place of .local; RFC 6761
// and RFC 2606 those reserved for tests and texts; the overlays have their
// own resolvers (dn42's registry, Tor, I2P, RFC 9476's .alt). The second-level
// names RFC 2606 reserves for texts (example.com, .net, .org) are not here:
// they are delegated and answer (IANA serves them), and documents, this
// program's own among them, write nodes' names under them.
constexpr NameEntry nameTable[] = {
    {"localhost", {K::loopback, ".localhost", "RFC 6761"}},
    {"local", {K::localName, ".local", "RFC 6762"}},
    {"home.arpa", {K::localName, ".home.arpa", "RFC 8375"}},
    {"lan", {K::localName, ".lan", "RFC 6762"}},
    {"home", {K::localName, ".home", "RFC 6762"}},
    {"internal", {K::localName, ".internal", "RFC 6762"}},
    {"intranet", {K::localName, ".intranet", "RFC 6762"}},
    {"private", {K::localName, ".private", "RFC 6762"}},
    {"corp", {K::localName, ".corp", "RFC 6762"}},
    {"test", {K::testName, ".test", "RFC 6761"}},
    {"invalid", {K::testName, ".invalid", "RFC 6761"}},
    {"example", {K::testName, ".example", "RFC 6761"}},
    {"onion", {K::overlay, ".onion", "RFC 7686"}},
    {"alt", {K::overlay, ".alt", "RFC 9476"}},
    {"dn42", {K::overlay, ".dn42", "the dn42 registry"}},
    {"i2p", {K::overlay, ".i2p", "the I2P project"}},
};

template <std::size_t N>
bool inPrefix(const uint8_t (&a)[N], const uint8_t (&prefix)[N], unsigned length) {
    std::size_t whole = length / 8;
    for (std::size_t i = 0; i < whole; ++i)
        if (a[i] != prefix[i]) return false;
    unsigned rest = length % 8;
    if (rest == 0) return true;
    auto mask = static_cast<uint8_t>(0xFF << (8 - rest));
    return (a[whole] & mask) == (prefix[whole] & mask);
}

template <typename Entry, std::size_t N, std::size_t M>
const Block* firstBlock(const Entry (&table)[M], const uint8_t (&a)[N]) {
    for (const Entry& e : table)
        if (inPrefix(a, e.prefix, e.length)) return e.block.kind == K::reachable ? nullptr : &e.block;
    return nullptr;
}

// Letter case folded in ASCII alone, as names are (and no locale call).
constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool sameLetters(char a, char b) { return lower(a) == lower(b); }

// One bit for a last label's length and first letter: a name whose bit is
// not among the table's names' is under none of them, which is nearly every
// name (com, org, net, the countries), told without a compare of the table.
constexpr uint64_t labelBit(std::size_t length, char first) {
    return uint64_t{1} << ((length * 31 + static_cast<unsigned char>(lower(first))) % 64);
}

constexpr uint64_t nameTableBits = [] {
    uint64_t bits = 0;
    for (const NameEntry& e : nameTable) bits |= labelBit(e.lastLabel, e.name[e.name.size() - e.lastLabel]);
    return bits;
}();

}  // namespace

const Block* ipv4Block(const uint8_t (&a)[4]) { return firstBlock(v4Table, a); }

const Block* ipv6Block(const uint8_t (&a)[16]) { return firstBlock(v6Table, a); }

bool underDomain(std::string_view name, std::string_view domain) {
    if (domain.empty() || name.size() < domain.size()) return false;
    std::size_t start = name.size() - domain.size();
    if (start > 0 && name[start - 1] != '.') return false;
    for (std::size_t i = 0; i < domain.size(); ++i)
        if (!sameLetters(name[start + i], domain[i])) return false;
    return true;
}

const Block* nameBlock(std::string_view name) {
    std::size_t last = lastLabelLength(name);
    if (last == 0 || (nameTableBits & labelBit(last, name[name.size() - last])) == 0) return nullptr;
    for (const NameEntry& e : nameTable)
        if (e.lastLabel == last && underDomain(name, e.name)) return &e.block;
    return nullptr;
}

const char* describe(Kind kind) {
    switch (kind) {
    case K::reachable: return "a reachable address";
    case K::privateUse: return "a private-use address";
    case K::loopback: return "a loopback address";
    case K::linkLocal: return "a link-local address";
    case K::shared: return "a shared address behind a carrier's NAT";
    case K::documentation: return "an address for documentation";
    case K::benchmarking: return "an address for benchmarking";
    case K::reserved: return "a reserved address";
    case K::multicast: return "a multicast address";
    case K::localName: return "a name of a local network";
    case K::testName: return "a name reserved never to resolve";
    case K::overlay: return "a name of an overlay network";
    }
    return "";
}

}  // namespace reserved
