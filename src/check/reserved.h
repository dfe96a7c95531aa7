// SPDX-License-Identifier: MIT
// The addresses and names no one on the Internet can reach: the blocks of
// the IANA special-purpose address registries (IPv4 and IPv6) that are not
// globally reachable, the multicast blocks, and the names that the public
// DNS never answers (RFC 6761 and its kin) or that belong to another
// network (overlays such as dn42). Pure tables and lookups; whether such an
// address is a fault, and how it is reported, is the caller's business.
//
// Blocks the registry marks as globally reachable inside a larger block
// that is not (the anycast addresses of 192.0.0.0/24, AMT and AS112 inside
// 2001::/23) are reachable here too, and so are the blocks it marks "N/A"
// (Teredo, 6to4): an address there may well answer.
#ifndef ORVEK_RESERVED_H
#define ORVEK_RESERVED_H

#include <cstdint>
#include <string_view>

namespace reserved {

/// Why an address or a name is out of the Internet's reach.
enum class Kind : uint8_t {
    reachable,      // in no block of the tables (or in one of their exceptions)
    privateUse,     // RFC 1918 networks, IPv6 unique-local addresses
    loopback,       // the writer's own machine
    linkLocal,      // one link only, never routed
    shared,         // 100.64.0.0/10, behind a carrier's NAT
    documentation,  // for examples in texts, never assigned
    benchmarking,   // for test networks in a laboratory
    reserved,       // this network, IETF assignments, future use, broadcast, discard, IPv4-mapped
    multicast,      // a group, not a host: no connection can be made to it
    localName,      // a name only a local network's resolver knows (.local, .lan, home.arpa)
    testName,       // a name reserved never to resolve (.test, .invalid, .example)
    overlay,        // a name of another network's own DNS (.dn42, .onion)
};

/// One entry of the tables: what it is and where that is written.
struct Block {
    Kind kind;
    const char* text;    // the block as written: "192.168.0.0/16", "fe80::/10", ".local"
    const char* source;  // the document that sets it aside: "RFC 1918"
};

/// The block of the IPv4 address `a` (network byte order), or null when
/// the address is reachable.
const Block* ipv4Block(const uint8_t (&a)[4]);
/// The block of the IPv6 address `a` (network byte order), or null.
const Block* ipv6Block(const uint8_t (&a)[16]);
/// The block of a host name: the name is one of the table's names, or ends
/// in "." and one of them, in any letter case; null when none fits.
const Block* nameBlock(std::string_view name);
/// `name` is `domain` or lies under it (ends in "." and `domain`), in any
/// letter case; an empty domain takes in nothing.
bool underDomain(std::string_view name, std::string_view domain);

/// A short phrase for a kind, for the reason of a report: "a private-use address".
const char* describe(Kind kind);

}  // namespace reserved

#endif
