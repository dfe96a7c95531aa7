// SPDX-License-Identifier: MIT
// The rules that differ from one network to the next: the phone rules of
// the "network" and "phone_default" statements (an exact length and a set of
// prefixes), and under today's rules those of a whole zone or region
// ("phone_zone", "phone_region"); the private nodes of "legal_pvt", and the
// host-name rule of "pvt_domain". NetRules reads those statements (Config
// hands them on) and answers the phone and private-node questions of the
// entry check; the networks are indexed by number, and the networks of a
// country share one compiled prefix pattern.
//
// What is refused: a malformed network number, phone length, node number or
// domain is error 3, and the statement is read no further. Memory that runs
// out ends a located run (allocation.h); in the compatible call a network
// that cannot be stored is error 4 "no memory NetCfg", and any other rule
// that cannot be built or stored is dropped. A phone length too large for 32 bits is
// taken as the largest 32-bit value: no phone is that long, as none is of
// the length written.
#ifndef ORVEK_NETRULES_H
#define ORVEK_NETRULES_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "boolean.h"
#include "dynArr.h"
#include "orvek_limits.h"
#include "regexp.h"

class IncludeChain;
class ndlStr;
class tokenizer;

/// One phone rule of a network: an exact length (0: any) and a prefix pattern.
class legalPrefix {
public:
    /// Compiles `pattern` into Prefix.
    legalPrefix(size_t phoneLength, const char* pattern);
    /// Shares the compiled pattern of `pattern`.
    legalPrefix(size_t phoneLength, const RegExp& pattern);
    /// Length check, then the prefix pattern.
    boolean test(const char* phone) const;

    size_t length;
    RegExp Prefix;
    /// The prefixes as the statement names them, one blank between two, for
    /// the reasons (empty: any digits).
    std::string names;
};

/// The rules of one network.
class NetCfg {
public:
    /// An empty rule set for network `number`.
    explicit NetCfg(uint16_t number);
    /// Appends a node number that may be private (dropped if it cannot be stored).
    void addPvt(uint16_t node);
    /// Appends a phone rule; the NetCfg owns it from here (dropped if it cannot be stored).
    void addPrfx(legalPrefix* rule);
    /// True when `node` is among the private nodes.
    boolean testPvt(uint16_t node) const;
    /// True when one of the phone rules accepts `phone`.
    boolean testPhone(const char* phone) const;
    /// What the phone rules accept, in words ("11 digits beginning with 7495
    /// or 7499"), appended to `into`.
    void describePhone(std::string& into) const;

    uint16_t Number;
    /// A "network" statement names this network: its phone rules are its own.
    bool phoneRulesGiven = false;
    /// A "legal_pvt" statement names this network: it restricts its private entries.
    bool pvtRulesGiven = false;

private:
    dynArr<uint16_t> Pvts;
    dynArr<legalPrefix> Prfxs;
};

/// Where an entry stands, as far as the phone rules ask: each part known
/// or not (today's rules forget a part after a line that was refused).
struct PhonePlace {
    uint16_t zone = 0, region = 0, net = 0;
    bool zoneKnown = false, regionKnown = false, netKnown = false;
};

/// Whose phone rules an entry is held to.
enum class PhoneLevel { none, net, region, zone, defaults };

/// The rules of every network, as the statements of one load give them.
class NetRules {
public:
    /// With `check` (--check-config), the phone rules get the pattern warnings.
    explicit NetRules(bool check);
    NetRules(const NetRules&) = delete;
    NetRules& operator=(const NetRules&) = delete;

    /// The statements, each given the text after its keyword; those that
    /// compile a pattern are given the files of the load too, whose budget
    /// counts it.
    void loadNetwork(char* p, IncludeChain& files);
    void loadPvt(char* p);
    void loadPvtDomain(char* p);
    void loadPhoneDefault(char* p, IncludeChain& files);
    void loadPhoneZone(char* p, IncludeChain& files);
    void loadPhoneRegion(char* p, IncludeChain& files);

    /// The rules of network `number`, or null.
    const NetCfg* get(uint16_t number) const;
    /// --check-config: the most work the phone rules of one network (or the
    /// defaults) took on their probes together, as an entry's phone is put
    /// to all of them at worst.
    unsigned long long costliestPhones() const;
    /// True when the entry's Phone is legal in the current network: by its
    /// own "network" rules, else as testDefaultPhone answers.
    boolean testPhone(const ndlStr& entry, bool underProfile) const;
    /// True when the entry's Phone is legal by the "phone_default" rules;
    /// without them, `underProfile` (the profile leaves dialling to the
    /// network's own policy).
    boolean testDefaultPhone(const ndlStr& entry, bool underProfile) const;
    /// True when the entry may be private in the current network: its
    /// "legal_pvt" nodes or the host-name rule (unless `hostNameCounts` is
    /// false); under a profile a network without "legal_pvt" statements sets
    /// no limit.
    boolean testLegalPvt(const ndlStr& entry, bool underProfile, bool hostNameCounts = true) const;
    /// True when the published phone `phone` (its digits) is legal at
    /// `place` under today's rules: the net's own rules, else its region's,
    /// else its zone's, else the "phone_default" ones; any phone without
    /// rules.
    boolean testTodaysPhone(const char* phone, const PhonePlace& place) const;
    /// The rules testPhone (the compatible rules: the net's own or the
    /// defaults) or, with `today`, testTodaysPhone applies at `place`, and
    /// whose they are; null when none applies.
    const NetCfg* rulesAt(const PhonePlace& place, bool today, PhoneLevel& level) const;
    /// What the rules rulesAt gives accept, in words, appended to `into`;
    /// nothing without rules.
    void describe(const PhonePlace& place, bool today, std::string& into) const;
    /// The domain of the host-name rule ("pvt_domain", or fidonet.org).
    const char* pvtDomainName() const { return pvtDomain; }

private:
    NetCfg* netFor(uint16_t number);
    NetCfg* areaFor(uint32_t key);
    const NetCfg* area(uint32_t key) const;
    void loadAreaRule(char* p, IncludeChain& files, bool region);
    void indexNet(uint16_t number);
    NetCfg* statementNet(tokenizer& tokens, char* p, char* work);
    bool readPhoneRule(tokenizer& tokens, const char* lengthToken, const char* owner, NetCfg& net,
                       IncludeChain& files);
    legalPrefix* newPhoneRule(size_t length, const std::string& pattern, const char* prefixes, IncludeChain& files);

    bool check;
    dynArr<NetCfg> Net;
    // Each network number's place in Net plus 1 (0: none), once the first
    // network is added; without it (no memory), the scan in reading order.
    std::vector<uint32_t> netIndex;
    mutable const NetCfg* lastNet = nullptr;  // the last network the scan found
    // The compiled prefix patterns by their text: the networks of a country
    // share one prefix pattern, compiled once.
    std::unordered_map<std::string, RegExp> prefixPatterns;
    std::unique_ptr<NetCfg> phoneDefaults;  // the rules of "phone_default", or null
    // The rules of "phone_zone" (key zone << 16) and "phone_region" (zone
    // << 16 | region): asked for each published phone of an entry whose net
    // has no rules of its own, so by a key rather than a scan.
    std::unordered_map<uint32_t, std::unique_ptr<NetCfg>> areaPhones;
    // The region's and the zone's rules asked last, forgotten when an area
    // is added (areas are never removed).
    struct AreaAsked {
        uint32_t key = 0;
        const NetCfg* rules = nullptr;
        bool valid = false;
    };
    mutable AreaAsked lastRegion, lastZone;
    // --check-config: the probes' work of each network's phone rules together.
    std::unordered_map<const NetCfg*, unsigned long long> phoneWork;
    // The words of the rules described last: the entries of one net follow
    // each other, and a net whose phones are refused has many of them.
    mutable const NetCfg* describedRules = nullptr;
    mutable std::string describedWords;
    char pvtDomain[pvtDomainSize] = "fidonet.org";  // the domain of the host-name rule
};

#endif
