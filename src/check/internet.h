// SPDX-License-Identifier: MIT
// The Internet part of an entry as today's lists write it (FTS-5001 revision
// 6, section 5.9): host names, IPv4 and IPv6 addresses, ports, e-mail
// addresses, which value each Internet flag takes, whether an address can
// be reached from the Internet, the node a system name such as
// f45.n5005.z2.binkp.net names, and whether an entry gives its protocol and
// mail flags an address at all.
//
// Pure tests of text: nothing here reports. Each test answers with a
// Verdict that names the part of the text that is wrong, what is wrong with
// it and where, so that the caller can say so in its reason.
//
// Decisions the standards leave open, taken so:
//  - A host name ends without the root's dot: "evg33.ru." is refused
//    (trailingDot), as the FQDN of a flag is the name as a resolver is
//    asked for it, and the lists' other programs join it to ports and
//    compare it with names of their own.
//  - A text of digits and dots only is read as an IPv4 address, never as a
//    host name: RFC 1123 (section 2.1) keeps host names apart from dotted
//    quads by their last label, which is never all digits, and a host name
//    whose last label is all digits is refused (numericTop).
//  - The single label "localhost" is a well-formed name (RFC 6761 section
//    6.3 gives it to the loopback), so that it is found out of reach rather
//    than malformed; every other name needs a dot.
//  - An IPv6 address in brackets may take every text form of RFC 4291
//    section 2.2 ("::" for one or more zero groups, up to four hex digits a
//    group in either case, a dotted quad for the last 32 bits) but no zone
//    index ("%eth0"): it names an interface of the writer's own machine.
//  - A port has one to five digits and a value from 1 to 65535.
//  - The local part of an e-mail address is a dot-atom of RFC 5322 (section
//    3.2.3: letters, digits and !#$%&'*+-/=?^_`{|}~, dots only between
//    them), at most 64 characters: a nodelist flag has no room for the
//    quoted form, whose blanks and commas the field cannot hold. An
//    underscore is taken as it is: in an address it is a character of its
//    own, not the nodelist's stand-in for a blank. The host is a host name
//    by the rule above; an address literal ("user@[192.0.2.1]") is refused.
#ifndef ORVEK_INTERNET_H
#define ORVEK_INTERNET_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "check/reserved.h"

namespace internet {

/// The part of a flag or a name that a fault is in.
enum class Part : uint8_t {
    none,
    value,      // the flag's value as a whole (missing, not allowed, too many parts)
    hostName,   // a host name
    ipv4,       // an IPv4 dotted quad
    ipv6,       // an IPv6 address in brackets
    port,       // a port number
    mailLocal,  // the part of an e-mail address before the "@"
    mailHost,   // the part after it
};

/// What is wrong.
enum class Fault : uint8_t {
    none,
    // the value of a flag
    valueMissing,     // the flag takes an address and has none ("INA")
    valueEmpty,       // a ":" with nothing after it ("IBN:")
    valueNotAllowed,  // the flag takes no value ("INO4:x")
    portNotAllowed,   // the flag takes no port ("INA:host:24554")
    tooManyParts,     // more than address and port ("INA:host:IBN", "IBN:a:1:2")
    unbracketedIpv6,  // an IPv6 address without its brackets
    url,              // a URL ("telnet://bbs.example.org") where an address stands
    // host names
    nameTooLong,    // more than 253 characters
    labelEmpty,     // a dot at the start, or two together
    trailingDot,    // the root's dot written at the end
    labelTooLong,   // a label of more than 63 characters
    nameCharacter,  // a character other than a letter, a digit, "-" and "."
    labelHyphen,    // a label that begins or ends with "-"
    noDot,          // one label: no name of the Internet
    numericTop,     // the last label is all digits
    // IPv4
    v4Character,    // a character other than a digit and "."
    v4PartCount,    // not four numbers
    v4EmptyPart,    // a dot at an end, or two together
    v4LeadingZero,  // a number written with a leading zero ("01"), which some readers take for octal
    v4TooLarge,     // a number above 255
    // IPv6
    v6NoClosingBracket,  // "[" without "]"
    v6Character,         // a character other than a hex digit, ":" and "."
    v6GroupTooLong,      // more than four hex digits in a group
    v6GroupCount,        // not eight groups, nor fewer with one "::"
    v6TwoGaps,           // "::" twice
    v6EmptyGroup,        // a single ":" at an end, or ":::"
    v6BadIpv4,           // the dotted quad of the last 32 bits is no IPv4 address, or stands elsewhere
    v6ZoneIndex,         // "%" and a zone index
    // ports
    portCharacter,  // not all digits
    portZero,       // 0: no service listens there
    portTooLarge,   // above 65535
    // e-mail
    mailNoAt,        // no "@"
    mailTooLong,     // more than 254 characters
    localEmpty,      // nothing before the "@"
    localTooLong,    // more than 64 characters before it
    localCharacter,  // a character a dot-atom does not hold (a second "@" among them)
    localDot,        // a dot at an end of the local part, or two together
    hostEmpty,       // nothing after the "@"
};

/// The answer of a test: what is wrong, in which part, and at which offset
/// of the text the test was given (the first character of the part that is
/// wrong, or the very character). `fault` none: the text passed.
struct Verdict {
    Fault fault = Fault::none;
    Part part = Part::none;
    std::size_t at = 0;

    bool ok() const { return fault == Fault::none; }
};

/// A short phrase for a fault, for the reason of a report: "a label of more
/// than 63 characters".
const char* describe(Fault fault);
/// The name of a part: "host name", "IPv4 address", "port".
const char* describe(Part part);

// ---- Names, addresses and ports -----------------------------------------------

/// A host name by RFC 1123 section 2.1 and the decisions above.
Verdict hostName(std::string_view text);

/// An IPv4 dotted quad: four numbers 0 to 255, no leading zeros. Fills
/// `out` in network byte order when it passes.
Verdict ipv4(std::string_view text, uint8_t (&out)[4]);

/// An IPv6 address in a text form of RFC 4291 section 2.2, without its
/// brackets. Fills `out` in network byte order when it passes.
Verdict ipv6(std::string_view text, uint8_t (&out)[16]);

/// A port: one to five digits, 1 to 65535.
Verdict port(std::string_view text, uint16_t& out);

/// An address as a flag or a system name gives it.
struct Address {
    enum class Kind : uint8_t { name, ipv4, ipv6 };
    Kind kind = Kind::name;
    std::string_view name;  // the host name, for Kind::name
    uint8_t v4[4] = {};
    uint8_t v6[16] = {};
};

/// An address: "[" an IPv6 address "]", an IPv4 address (a text of digits
/// and dots only), or a host name.
Verdict address(std::string_view text, Address& out);

/// The block or name out of the Internet's reach that holds `a`, or null
/// when it can be reached. A name under one of `overlays` (a network's own
/// domains, accepted for it, such as "dn42") can be reached.
const reserved::Block* unreachable(const Address& a, std::span<const std::string_view> overlays);

/// An e-mail address `local@host` by the decisions above.
Verdict mailAddress(std::string_view text);

// ---- The Internet flags -------------------------------------------------------

/// What the value after a flag's name may be.
enum class Takes : uint8_t {
    nothing,   // the flag stands alone
    address,   // ":" and an address, which must be there; no port
    hostPort,  // nothing, ":port", ":address" or ":address:port"
    mail,      // nothing, or ":" and an e-mail address
};

/// One Internet flag of FTS-5001 section 5.9 and what its value may be.
struct FlagForm {
    const char* name;
    Takes takes;
    uint16_t defaultPort;  // 0: none (the flag names no protocol of its own)
    bool protocol;         // a caller connects to it, so it needs an address
    bool mailFlag;         // mail goes to it by e-mail, so it needs an e-mail address
};

/// The form of the flag whose name (the text before its first ":") is
/// `flag`'s, in any letter case; null for a flag that is no Internet flag.
const FlagForm* internetFlag(std::string_view flag);

/// The whole flag ("IBN:bbs.example.org:24555") against its form: a flag
/// that is no Internet flag passes. Offsets are into `flag`.
Verdict flagValue(std::string_view flag);
/// The same for a flag whose form internetFlag has found.
Verdict flagValue(std::string_view flag, const FlagForm& form);
/// The same, and the address of a flag that passes, as `address` reads it,
/// into `parsed` (left as it is where the flag gives none).
Verdict flagValue(std::string_view flag, const FlagForm& form, Address& parsed);

/// The address part of an Internet flag that has one ("bbs.example.org"
/// of "IBN:bbs.example.org:24555", the e-mail address of "IEM:a@b.org"),
/// or an empty view.
std::string_view flagAddress(std::string_view flag);
/// The same for a flag whose form internetFlag has found.
std::string_view flagAddress(std::string_view flag, const FlagForm& form);

// ---- Names of nodes -----------------------------------------------------------

/// A node's address as a name under a network's domain gives it.
struct NodeName {
    uint16_t zone = 0, net = 0, node = 0, point = 0;
    bool hasPoint = false;
};

/// `text` is "f" N ".n" M ".z" Z "." and one of `domains` (optionally with
/// "p" P "." before it), in any letter case, each number one to five digits
/// of at most 32767 (the lists' largest): fills `out`. A text that is not of
/// that form, or under another domain, gives false.
bool nodeName(std::string_view text, std::span<const std::string_view> domains, NodeName& out);

// ---- Whether an entry gives its flags an address ------------------------------

/// Collects, flag by flag, what an entry says about its Internet addresses:
/// FTS-5001 lets a protocol flag take its address from INA or from the
/// system name, and a mail flag from IEM.
class EntryAddresses {
public:
    /// The entry's system name: a host name or an IP address there is an
    /// address of every protocol flag, an e-mail address one of every mail
    /// flag.
    void systemName(std::string_view name);
    /// One flag of the entry (flags that are no Internet flag change nothing).
    void flag(std::string_view text);
    /// One Internet flag of the entry, of the form internetFlag has found.
    void flag(std::string_view text, const FlagForm& form);
    /// The same, where the caller has asked flagAddress whether it has an
    /// address (`given`).
    void flag(const FlagForm& form, bool given);

    /// The first protocol flag when none of them has an address, else null.
    const char* protocolWithoutAddress() const { return hostKnown ? nullptr : firstProtocol; }
    /// The first mail flag when none of them has an e-mail address, else null.
    const char* mailWithoutAddress() const { return mailKnown ? nullptr : firstMail; }

private:
    const char* firstProtocol = nullptr;  // the FlagForm's name, so it outlives the entry's text
    const char* firstMail = nullptr;
    bool hostKnown = false;
    bool mailKnown = false;
};

}  // namespace internet

#endif
