// SPDX-License-Identifier: MIT
// The rules of the networks; see netrules.h.
#include "config/netrules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "built.h"
#include "config/cfglint.h"
#include "config/cfgtext.h"
#include "config/includes.h"
#include "entry.h"
#include "orvek_limits.h"
#include "report/report.h"
#include "tokenizer.h"

namespace {

// The trace line of a phone rule: "%s -> %zu %s", the owner being the
// network number of a "network" statement or "default" for "phone_default".
void tracePhoneRule(const char* owner, size_t length, const std::string& pattern) {
    if (!tracesShown()) return;
    char head[48];
    std::snprintf(head, sizeof head, "%s -> %zu ", owner, length);
    toTrace(head, pattern.c_str());
}

}  // namespace

// ---- legalPrefix and NetCfg ---------------------------------------------------

legalPrefix::legalPrefix(size_t phoneLength, const char* pattern) : length(phoneLength), Prefix(pattern) {}
legalPrefix::legalPrefix(size_t phoneLength, const RegExp& pattern) : length(phoneLength), Prefix(pattern) {}

boolean legalPrefix::test(const char* phone) const {
    if (length != 0 && std::strlen(phone) != length) return 0;
    return Prefix.test(phone) ? 1 : 0;
}

NetCfg::NetCfg(uint16_t number) : Number(number), Pvts(pvtsInitial, pvtsStep), Prfxs(prefixesInitial, prefixesStep) {}

void NetCfg::addPvt(uint16_t node) {
    uint16_t* element = new (std::nothrow) uint16_t(node);
    if (element != nullptr && !Pvts.add(element)) delete element;
}

void NetCfg::addPrfx(legalPrefix* rule) {
    if (!Prfxs.add(rule)) delete rule;
}

boolean NetCfg::testPvt(uint16_t node) const {
    for (size_t i = 0; i < Pvts.nItems(); ++i)
        if (Pvts[i] == node) return 1;
    return 0;
}

boolean NetCfg::testPhone(const char* phone) const {
    for (size_t i = 0; i < Prfxs.nItems(); ++i)
        if (Prfxs[i].test(phone)) return 1;
    return 0;
}

namespace {

// "7 to 15", "10 or 11", "8, 10 or 12": sorted lengths, runs joined.
void describeLengths(std::vector<size_t> lengths, std::string& into) {
    std::sort(lengths.begin(), lengths.end());
    lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
    std::vector<std::string> parts;
    for (size_t i = 0; i < lengths.size();) {
        size_t j = i;
        while (j + 1 < lengths.size() && lengths[j + 1] == lengths[j] + 1) ++j;
        if (j >= i + 2) parts.push_back(std::to_string(lengths[i]) + " to " + std::to_string(lengths[j]));
        else
            for (size_t k = i; k <= j; ++k) parts.push_back(std::to_string(lengths[k]));
        i = j + 1;
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) into += i + 1 == parts.size() ? " or " : ", ";
        into += parts[i];
    }
}

// "7495 or 7499", "1, 2 or 3".
void describeNames(const std::string& names, std::string& into) {
    size_t count = static_cast<size_t>(std::count(names.begin(), names.end(), ' ')) + 1, k = 0;
    for (size_t at = 0; at <= names.size(); ++k) {
        size_t end = names.find(' ', at);
        if (end == std::string::npos) end = names.size();
        if (k > 0) into += k + 1 == count ? " or " : ", ";
        into.append(names, at, end - at);
        at = end + 1;
    }
}

}  // namespace

// The rules grouped by their prefixes, in the order they were read: the
// lengths of one group are named together.
void NetCfg::describePhone(std::string& into) const {
    std::vector<const std::string*> groups;
    for (size_t i = 0; i < Prfxs.nItems(); ++i) {
        const std::string& names = Prfxs[i].names;
        if (std::none_of(groups.begin(), groups.end(), [&](const std::string* g) { return *g == names; }))
            groups.push_back(&names);
    }
    for (size_t g = 0; g < groups.size(); ++g) {
        if (g > 0) into += "; or ";
        std::vector<size_t> lengths;
        bool anyLength = false;
        for (size_t i = 0; i < Prfxs.nItems(); ++i) {
            if (Prfxs[i].names != *groups[g]) continue;
            if (Prfxs[i].length == 0) anyLength = true;
            else lengths.push_back(Prfxs[i].length);
        }
        if (anyLength) into += "digits";
        else {
            describeLengths(lengths, into);
            into += " digits";
        }
        if (!groups[g]->empty()) {
            into += " beginning with ";
            describeNames(*groups[g], into);
        }
    }
}

// ---- NetRules: the statements ------------------------------------------------

NetRules::NetRules(bool checked) : check(checked), Net(netsInitial, netsStep) {}

NetCfg* NetRules::netFor(uint16_t number) {
    if (const NetCfg* known = get(number)) return const_cast<NetCfg*>(known);
    NetCfg* net = new (std::nothrow) NetCfg(number);
    if (net != nullptr && Net.add(net)) {
        indexNet(number);
        return net;
    }
    delete net;
    report({.code = ERR_CFG_MEMORY, .echo = "no memory NetCfg",
            .readable = "memory ran out for the rules of a network: the statement is ignored"});
    return nullptr;
}

// Networks are looked up for every published phone and every private entry,
// and loading looks each statement's network up: an index by number keeps
// both at one step (a scan made loading grow with the square of the
// networks). An index that cannot be had leaves the scan.
void NetRules::indexNet(uint16_t number) {
    if (netIndex.empty() && Net.nItems() == 1 && !built([&] { netIndex.assign(size_t{UINT16_MAX} + 1, 0); })) return;
    if (!netIndex.empty()) netIndex[number] = static_cast<uint32_t>(Net.nItems());
}

// A prefix pattern compiled before is shared, and costs the load's budget
// nothing; a new one is compiled, counted and kept for the networks that
// follow, unless it failed to compile (then each statement reports it, as
// it always has). Null when the budget has no room for it. The rule keeps
// the prefixes' names for the reasons; without memory for them it still
// checks.
legalPrefix* NetRules::newPhoneRule(size_t length, const std::string& pattern, const char* prefixes,
                                    IncludeChain& files) {
    auto known = prefixPatterns.end();
    built([&] { known = prefixPatterns.find(pattern); });
    legalPrefix* rule = nullptr;
    if (known != prefixPatterns.end()) {
        rule = new (std::nothrow) legalPrefix(length, known->second);
    } else {
        if (!files.programsRoom()) return nullptr;
        rule = new (std::nothrow) legalPrefix(length, pattern.c_str());
        if (rule != nullptr && !files.chargePrograms(rule->Prefix.bytes())) {
            delete rule;
            return nullptr;
        }
        if (rule != nullptr && rule->Prefix.compiled()) built([&] { prefixPatterns.emplace(pattern, rule->Prefix); });
    }
    if (rule == nullptr) return nullptr;
    built([&] {
        tokenizer names(" \t", ";\n", 1, 0, 1);
        char* text = const_cast<char*>(prefixes);  // the tokenizer only reads its text
        for (char* name = names.first(text, nullptr, 0); name != nullptr; name = names.next(nullptr, 0)) {
            if (names.last() == name) continue;
            if (!rule->names.empty()) rule->names += ' ';
            rule->names.append(name, static_cast<size_t>(names.last() - name));
        }
    });
    return rule;
}

// Reads the network number that begins a "network" or "legal_pvt" statement
// into `work` (which holds at least numberTokenLimit characters) and finds or
// creates that network's rules; null, reported, when the number is malformed
// or the network cannot be added.
NetCfg* NetRules::statementNet(tokenizer& tokens, char* p, char* work) {
    tokens.first(skipBlanks(p), work, numberTokenLimit);
    if (!isAllDigits(work)) {
        if (work[0] == '\0')
            report({.code = ERR_CFG_STATEMENT, .echo = "network number", .readable = "the network number is missing"});
        else
            report({.code = ERR_CFG_STATEMENT, .echo = "network number", .readable = "network number %v: must be digits",
                    .value = work});
        return nullptr;
    }
    return netFor(toNumber16(work));
}

void NetRules::loadNetwork(char* p, IncludeChain& files) {
    tokenizer tokens(" \t", "\n", 1, 0, 1);
    char work[fieldBufferSize];
    NetCfg* net = statementNet(tokens, p, work);
    if (net == nullptr) return;  // reported; the statement is ignored
    bool present = tokens.next(work, numberTokenLimit) != nullptr;
    char owner[8];
    std::snprintf(owner, sizeof owner, "%d", static_cast<int>(net->Number));
    if (!readPhoneRule(tokens, present ? work : nullptr, owner, *net, files)) return;
    net->phoneRulesGiven = true;
}

// The rest of a phone rule, LENGTH PREFIX...: `length` is the length token
// (null: none), and the prefixes run from the tokenizer's position to the
// end of the line. Adds the rule to `net` and prints its trace line; false,
// reported, when the length is missing or malformed.
bool NetRules::readPhoneRule(tokenizer& tokens, const char* lengthToken, const char* owner, NetCfg& net,
                             IncludeChain& files) {
    size_t length;
    if (lengthToken != nullptr && std::strcmp(lengthToken, "-") == 0) {
        length = 0;
    } else if (lengthToken != nullptr && isAllDigits(lengthToken)) {
        length = toLength(lengthToken);
    } else {
        if (lengthToken == nullptr || lengthToken[0] == '\0')
            report({.code = ERR_CFG_STATEMENT, .echo = "phone length", .readable = "the phone length is missing"});
        else
            report({.code = ERR_CFG_STATEMENT, .echo = "phone length",
                    .readable = "phone length %v: must be digits, or - for any length", .value = lengthToken});
        return false;
    }

    // No end anchor: a prefix has to match the beginning of the phone only.
    std::string pattern;
    char* prefixes = skipBlanks(tokens.last());
    if (!built([&] {
            pattern = "^(";
            appendChoices(pattern, prefixes, 2);
            pattern += ')';
        }))
        return true;  // well formed; the rule is dropped
    tracePhoneRule(owner, length, pattern);
    unsigned long before = patternErrorTotal();
    legalPrefix* rule = newPhoneRule(length, pattern, prefixes, files);
    if (rule == nullptr && !files.programsRoom()) return false;  // past the budget: as if never written
    if (check && patternErrorTotal() == before) {  // a pattern that does not compile has been reported
        if (rule != nullptr) phoneWork[&net] += lintWork(rule->Prefix, pattern.c_str(), PatternUse::phone, pattern.c_str());
        lintPrefixes(prefixes, length);
    }
    if (rule != nullptr) net.addPrfx(rule);
    return true;
}

// Here a ";" is no comment: it is read as a node number and rejected.
void NetRules::loadPvt(char* p) {
    tokenizer tokens(" \t", "\n", 1, 0, 1);
    char work[numberTokenLimit];
    NetCfg* net = statementNet(tokens, p, work);
    if (net == nullptr) return;
    net->pvtRulesGiven = true;
    while (*tokens.last() != '\0' && *tokens.last() != '\n') {
        if (tokens.next(work, numberTokenLimit) == nullptr) break;
        if (!isAllDigits(work)) {
            report({.code = ERR_CFG_STATEMENT, .echo = "pvt_node number",
                    .readable = "pvt_node number %v: must be digits (a \";\" here is no comment)", .value = work});
            return;
        }
        net->addPvt(toNumber16(work));
    }
}

// "pvt_domain DOMAIN": the domain of the host-name rule. A name longer than
// the longest Internet domain name is refused, so the host name is never cut.
void NetRules::loadPvtDomain(char* p) {
    tokenizer tokens(" \t", "\n", 1, 0, 1);
    char* name = skipBlanks(p);
    tokens.first(name, nullptr, 0);
    size_t n = static_cast<size_t>(tokens.last() - name);
    if (n == 0) {
        report({.code = ERR_CFG_STATEMENT, .echo = "pvt_domain", .readable = "pvt_domain: the domain is missing"});
        return;
    }
    if (n >= sizeof pvtDomain) {
        report({.code = ERR_CFG_STATEMENT, .echo = "pvt_domain", .readable = "pvt_domain %v: %1 characters, at most %2",
                .value = {name, n}, .args = {n, sizeof pvtDomain - 1}});
        return;
    }
    std::memcpy(pvtDomain, name, n);
    pvtDomain[n] = '\0';
}

// "phone_default LENGTH PREFIX...": a phone rule of every network that has
// no "network" statement of its own.
void NetRules::loadPhoneDefault(char* p, IncludeChain& files) {
    if (phoneDefaults == nullptr) phoneDefaults.reset(new (std::nothrow) NetCfg(0));
    if (phoneDefaults == nullptr) {
        report({.code = ERR_CFG_MEMORY, .echo = "no memory NetCfg",
                .readable = "memory ran out for the rules of a network: the statement is ignored"});
        return;
    }
    tokenizer tokens(" \t", "\n", 1, 0, 1);
    char work[numberTokenLimit];
    bool present = tokens.first(skipBlanks(p), work, sizeof work) != nullptr && work[0] != '\0';
    if (readPhoneRule(tokens, present ? work : nullptr, "default", *phoneDefaults, files))
        phoneDefaults->phoneRulesGiven = true;
}

namespace {

// A zone or region number of today's statements: digits, 1 to 32767.
bool listNumber(const char* digits, std::size_t n, uint16_t& value) {
    if (n == 0 || n > 5) return false;
    uint32_t v = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (digits[i] < '0' || digits[i] > '9') return false;
        v = v * 10 + static_cast<uint32_t>(digits[i] - '0');
    }
    if (v == 0 || v > maxListNumber) return false;
    value = static_cast<uint16_t>(v);
    return true;
}

uint32_t areaKey(uint16_t zone, uint16_t region) { return uint32_t{zone} << 16 | region; }

}  // namespace

NetCfg* NetRules::areaFor(uint32_t key) {
    auto known = areaPhones.find(key);
    if (known != areaPhones.end()) return known->second.get();
    std::unique_ptr<NetCfg> rules(new (std::nothrow) NetCfg(static_cast<uint16_t>(key & 0xFFFF)));
    NetCfg* made = rules.get();
    lastRegion = lastZone = AreaAsked{};  // an answer kept may have been "none"
    if (made == nullptr || !built([&] { areaPhones.emplace(key, std::move(rules)); })) {
        report({.code = ERR_CFG_MEMORY, .echo = "no memory NetCfg",
                .readable = "memory ran out for the rules of a network: the statement is ignored"});
        return nullptr;
    }
    return made;
}

// The entries of a region follow each other, so the region and the zone
// asked last are kept: a hash lookup for each published phone was most of
// the rules' cost.
const NetCfg* NetRules::area(uint32_t key) const {
    if (areaPhones.empty()) return nullptr;
    AreaAsked& last = (key & 0xFFFF) != 0 ? lastRegion : lastZone;
    if (last.valid && last.key == key) return last.rules;
    auto at = areaPhones.find(key);
    last = AreaAsked{key, at != areaPhones.end() ? at->second.get() : nullptr, true};
    return last.rules;
}

// "phone_zone ZONE LENGTH PREFIX..." and "phone_region ZONE:REGION LENGTH
// PREFIX...": phone rules, as the rest of a "network" statement, of every
// net of a zone or region that has no "network" statement of its own.
void NetRules::loadAreaRule(char* p, IncludeChain& files, bool region) {
    const char* keyword = region ? "phone_region" : "phone_zone";
    tokenizer tokens(" \t", "\n", 1, 0, 1);
    char* text = skipBlanks(p);
    tokens.first(text, nullptr, 0);
    std::size_t n = static_cast<std::size_t>(tokens.last() - text);
    uint16_t zone = 0, number = 0;
    const char* colon = static_cast<const char*>(std::memchr(text, ':', n));
    bool read = region ? colon != nullptr && listNumber(text, static_cast<std::size_t>(colon - text), zone) &&
                             listNumber(colon + 1, static_cast<std::size_t>(text + n - colon - 1), number)
                       : listNumber(text, n, zone);
    if (!read) {
        if (n == 0)
            report({.code = ERR_CFG_STATEMENT, .echo = keyword,
                    .readable = region ? "phone_region: the region is missing" : "phone_zone: the zone is missing"});
        else
            report({.code = ERR_CFG_STATEMENT, .echo = keyword,
                    .readable = region ? "phone_region %v: must be ZONE:REGION, each 1 to %1"
                                       : "phone_zone %v: the zone must be 1 to %1",
                    .value = {text, n}, .args = {maxListNumber}});
        return;
    }
    NetCfg* rules = areaFor(areaKey(zone, number));
    if (rules == nullptr) return;
    char owner[24];
    if (region) std::snprintf(owner, sizeof owner, "region %u:%u", unsigned{zone}, unsigned{number});
    else std::snprintf(owner, sizeof owner, "zone %u", unsigned{zone});
    char work[numberTokenLimit];
    bool present = tokens.next(work, sizeof work) != nullptr && work[0] != '\0';
    if (readPhoneRule(tokens, present ? work : nullptr, owner, *rules, files)) rules->phoneRulesGiven = true;
}

void NetRules::loadPhoneZone(char* p, IncludeChain& files) { loadAreaRule(p, files, false); }
void NetRules::loadPhoneRegion(char* p, IncludeChain& files) { loadAreaRule(p, files, true); }

unsigned long long NetRules::costliestPhones() const {
    unsigned long long most = 0;
    for (const auto& [net, work] : phoneWork) most = std::max(most, work);
    return most;
}

// ---- NetRules: the questions of the entry check --------------------------------

// By the index; without it, the scan in reading order, where the entries of
// one net following each other make the last network found the one asked
// for next (networks are never removed and their numbers are unique, so a
// kept answer stays right).
const NetCfg* NetRules::get(uint16_t number) const {
    if (!netIndex.empty()) return netIndex[number] != 0 ? &Net[netIndex[number] - 1] : nullptr;
    if (lastNet != nullptr && lastNet->Number == number) return lastNet;
    for (size_t i = 0; i < Net.nItems(); ++i)
        if (Net[i].Number == number) return lastNet = &Net[i];
    return nullptr;
}

// A network's own "network" statements decide; without them the rules of
// "phone_default". Without either, no phone is legal, except under a
// profile, where dialling rules are the network's own policy and there is
// none to break.
boolean NetRules::testPhone(const ndlStr& entry, bool underProfile) const {
    const NetCfg* net = get(ndlStr::currNet);
    if (net != nullptr && net->phoneRulesGiven) return net->testPhone(entry.Phone);
    return testDefaultPhone(entry, underProfile);
}

boolean NetRules::testDefaultPhone(const ndlStr& entry, bool underProfile) const {
    if (phoneDefaults != nullptr && phoneDefaults->phoneRulesGiven) return phoneDefaults->testPhone(entry.Phone);
    return underProfile ? 1 : 0;
}

// The net's own rules first; under today's rules its region's, then its
// zone's, each only where that part of the address is known; then the
// defaults.
const NetCfg* NetRules::rulesAt(const PhonePlace& place, bool today, PhoneLevel& level) const {
    const NetCfg* net = place.netKnown ? get(place.net) : nullptr;
    if (net != nullptr && net->phoneRulesGiven) {
        level = PhoneLevel::net;
        return net;
    }
    if (today && place.zoneKnown) {
        const NetCfg* rules = place.regionKnown ? area(areaKey(place.zone, place.region)) : nullptr;
        if (rules != nullptr && rules->phoneRulesGiven) {
            level = PhoneLevel::region;
            return rules;
        }
        rules = area(areaKey(place.zone, 0));
        if (rules != nullptr && rules->phoneRulesGiven) {
            level = PhoneLevel::zone;
            return rules;
        }
    }
    if (phoneDefaults != nullptr && phoneDefaults->phoneRulesGiven) {
        level = PhoneLevel::defaults;
        return phoneDefaults.get();
    }
    level = PhoneLevel::none;
    return nullptr;
}

boolean NetRules::testTodaysPhone(const char* phone, const PhonePlace& place) const {
    PhoneLevel level = PhoneLevel::none;
    const NetCfg* rules = rulesAt(place, true, level);
    return rules == nullptr || rules->testPhone(phone) ? 1 : 0;
}

// The rules the tests above apply; without memory, no words.
void NetRules::describe(const PhonePlace& place, bool today, std::string& into) const {
    PhoneLevel level = PhoneLevel::none;
    const NetCfg* rules = rulesAt(place, today, level);
    if (rules == nullptr) return;
    if (rules != describedRules) {
        describedRules = nullptr;
        describedWords.clear();
        if (!built([&] { rules->describePhone(describedWords); })) return;
        describedRules = rules;
    }
    bool said = built([&] {
        into += describedWords;
        if (level == PhoneLevel::region)
            into += " (the rules of region " + std::to_string(place.zone) + ':' + std::to_string(place.region) + ')';
        else if (level == PhoneLevel::zone)
            into += " (the rules of zone " + std::to_string(place.zone) + ')';
    });
    if (!said) into.clear();
}

namespace {

// Matches the host-name pattern `host` against `name` without compiling it:
// the pattern is letters and digits, dots that match any character, and the
// final "$", so it matches exactly when `name` ends in as many characters as
// the pattern has before its "$", each equal to the pattern's or under a dot.
boolean endsWithHostName(const char* name, const char* host) {
    size_t h = std::strlen(host) - 1;  // without the "$"
    size_t n = std::strlen(name);
    if (n < h) return 0;
    const char* tail = name + (n - h);
    for (size_t i = 0; i < h; ++i)
        if (host[i] != '.' && host[i] != tail[i]) return 0;
    return 1;
}

}  // namespace

// Under a profile a network without "legal_pvt" statements sets no limit:
// the standard lets any member of a net be private, and which may be is
// the network's own policy.
boolean NetRules::testLegalPvt(const ndlStr& entry, bool underProfile, bool hostNameCounts) const {
    const NetCfg* net = get(ndlStr::currNet);
    if (underProfile && (net == nullptr || !net->pvtRulesGiven)) return 1;
    if (hostNameCounts && std::strstr(entry.Flags, "CM") != nullptr) {  // anywhere, not only as a whole flag
        // Node, net, zone, then the network's Internet domain. Unanchored at the
        // front; every "." matches any character, the domain's too.
        char host[hostNameSize];
        std::snprintf(host, sizeof host, "f%u.n%u.z%u.%s$", static_cast<unsigned>(entry.Number),
                      static_cast<unsigned>(ndlStr::currNet), static_cast<unsigned>(ndlStr::currZone), pvtDomain);
        if (endsWithHostName(entry.System, host)) return 1;
    }
    return net != nullptr && net->testPvt(entry.Number) ? 1 : 0;
}
