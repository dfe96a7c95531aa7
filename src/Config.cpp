// SPDX-License-Identifier: MIT
// The configuration reader and its rules. A file is read line by line through
// the text-stream layer; each line is matched against the keyword table and
// handed to its loader, which builds pattern texts from the statement's names
// and compiles them into the rule objects. "include" reads another file at
// once, at the place of its line. The statements of the networks' rules
// ("network", "legal_pvt", "phone_default", "pvt_domain") are handed on to
// NetRules (config/netrules.h), which also keeps those rules.
//
// Decisions taken here:
//  - The legal-flags pattern, the prefix patterns and the second patterns of
//    the implication rules are built in growable strings: long lists work, and
//    only the pattern engine's own limits apply.
//  - The files are read by IncludeChain (includes.h): only regular files, an
//    include cycle refused by the files' identities, and bounds on the work of
//    one load; each refusal is error 1 with the name as written.
//  - In a located run memory that runs out ends the run (allocation.h). In
//    the compatible call it never does: a network that cannot be stored is
//    error 4 "no memory NetCfg" (netrules.h); a legal-flags text that cannot
//    grow is error 4 "no memory strFlag", reported once, after which loading
//    goes on and no flag is legal; any other rule that cannot be built or
//    stored is dropped.
//  - Each pattern of a rule is compiled once; the warnings of --check-config
//    probe the compiled rule.
//  - The statements of today's rules (profile, pvt_domain, phone_default,
//    baud_rates, unpublished, reach_flags, and after the severities
//    phone_zone, phone_region, node_dns, overlay_domain) and of the run's
//    severities (warning, error, ignore) follow the table's order after the
//    five older ones; none begins with another keyword and no keyword begins with one
//    of them (keywords are compared by prefix), so a configuration without
//    them loads as it always has. A malformed one is error 3, and what it
//    read before the fault is kept; the lists of rates and texts are
//    bounded (orvek_limits.h).
//  - A mode may add statements of its own for one load (ExtraStatements,
//    the compile's control file): they are tried after the table, so they
//    take only lines that no statement here begins, and decide themselves
//    what a line that begins none of them is.
#include "Config.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <new>

#include "built.h"
#include "check/internet.h"
#include "check/today.h"
#include "config/cfglint.h"
#include "config/cfgtext.h"
#include "config/includes.h"
#include "entry.h"
#include "orvek_limits.h"
#include "report/report.h"
#include "tokenizer.h"

namespace {

// Appends "( name )" for each further name of `names`, joined by "|".
void appendImplied(std::string& dest, tokenizer& names) {
    boolean thefirst = 1;
    for (char* name = names.next(nullptr, 0); name != nullptr; name = names.next(nullptr, 0)) {
        if (!thefirst) dest += '|';
        thefirst = 0;
        dest += "( ";
        dest.append(name, static_cast<size_t>(names.last() - name));
        dest += " )";
    }
}

// Letters compared without regard to case, the whole of both texts.
boolean sameWord(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return 0;
    return *a == *b;
}

// A baud rate token: digits with a value that a record's Speed can hold.
boolean toBaudRate(const char* digits, int32_t& rate) {
    if (!isAllDigits(digits)) return 0;
    int64_t n = 0;
    for (; *digits != '\0'; ++digits) {
        n = n * 10 + (*digits - '0');
        if (n > INT32_MAX) return 0;
    }
    rate = static_cast<int32_t>(n);
    return 1;
}

// Whether `p` begins with the `length` characters of `keyword`, in any letter case.
boolean startsWithKeyword(const char* p, const char* keyword, size_t length) {
    for (size_t i = 0; i < length; ++i)  // a NUL in `p` differs from every keyword character
        if (std::tolower(static_cast<unsigned char>(p[i])) != keyword[i]) return 0;
    return 1;
}

}  // namespace

boolean loadChoices(std::string& dest, const char* src, size_t strtup) {
    return built([&] { appendChoices(dest, src, strtup); });
}

// ---- Implied ------------------------------------------------------------------

Implied::Implied(const char* p1, const char* p2, const char* text) : r1(p1), r2(p2) {
    size_t n = 0;
    for (; n + 1 < sizeof reason && text[n] != '\0'; ++n) reason[n] = text[n];
    reason[n] = '\0';
}

boolean Implied::test(const char* flags) const {
    if (!r1.test(flags)) return 1;
    return r2.test(flags) ? 0 : 1;  // the second pattern only when the first one matched
}

// ---- Config: reading ----------------------------------------------------------

Config::Config(const char* name) : Config(name, ConfigOptions{}) {}

Config::Config(const char* name, const ConfigOptions& options)
    : opts(options), strFlagsLost(0), possibleFlags(nullptr), Implies(impliesInitial, impliesStep),
      nets(options.check) {
    if (!built([&] { strFlags = "^("; })) loseFlags();
    if (options.todaysRules) prof = Profile::fts5000;
    parse(name);
    impliesIndex.seal();
    if (!strFlagsLost && !built([&] { strFlags += ")$"; })) loseFlags();
    if (!strFlagsLost) compileLegalFlags();
    // The names spelt out stand for the pattern's answer only where it has one.
    if (possibleFlags == nullptr || !possibleFlags->compiled()) impliesIndex.forgetLegal();
    if (opts.check) {
        lintLegalFlags();
        lineCost.phones = nets.costliestPhones();
        reportPlace(name, 0, nullptr, 0);  // the configuration as a whole
        warnLineCost(lineCost);
        reportPlace(nullptr, 0, nullptr, 0);
    }
    std::string().swap(strFlags);  // the text is not needed once compiled
    describeBaudRates();
    viewDomains();
}

// Once, at the end of the load: the entry check compares names with these
// views, made when no statement can move their strings any more. Without
// memory the check goes without them (no name is read as a node's, every
// overlay name is out of reach), which reports nothing false but 113.
void Config::viewDomains() {
    static constexpr std::string_view builtIn[] = {"binkp.net", "fidonet.net", "fidonet.org"};
    built([&] {
        nodeDomainViews.assign(std::begin(builtIn), std::end(builtIn));
        std::string_view pvt = nets.pvtDomainName();
        if (std::find(nodeDomainViews.begin(), nodeDomainViews.end(), pvt) == nodeDomainViews.end())
            nodeDomainViews.push_back(pvt);
        for (const std::string& d : dnsDomains)
            if (std::find(nodeDomainViews.begin(), nodeDomainViews.end(), d) == nodeDomainViews.end())
                nodeDomainViews.emplace_back(d);
        overlayViews.assign(overlayNames.begin(), overlayNames.end());
    });
}

// Once, at the end of the load: the reasons of a baud rate list them.
void Config::describeBaudRates() {
    built([&] {
        if (!baudGiven) {
            if (prof != Profile::compatible) baudText = today::standardBaudRates();
            return;
        }
        for (int32_t r : baudRates) {
            if (!baudText.empty()) baudText += ' ';
            baudText += std::to_string(r);
        }
    });
}

Config::~Config() { delete possibleFlags; }

void Config::loseFlags() {
    strFlagsLost = 1;
    std::string().swap(strFlags);
    report({.code = ERR_CFG_MEMORY, .echo = "no memory strFlag",
            .readable = "memory ran out while the legal flags were read: no flag is legal"});
}

void Config::parse(const char* name) {
    IncludeChain files(opts.besideIncluder, opts.locate, opts.withOptions && !opts.check);
    if (!files.start(name, opts.withOptions, mainRefusal)) {
        mainMissing = true;
        return;
    }
    chain = &files;
    char line[cfgLineBufferSize];  // one is enough: an include is read after its line is done
    while (files.nextLine(line, sizeof line)) {
        if (opts.check && files.pieceCut() && !files.pieceContinues()) warnLongLine();
        dispatch(line);
    }
    chain = nullptr;
}

namespace {

struct Keyword {
    const char* word;
    size_t length;
    void (*load)(Config&, char*);  // null: the line is a comment
};

}  // namespace

void Config::dispatch(char* line) {
    // Compared in this order; the first match wins. The networks' statements
    // go to their own rules.
    static const Keyword keywords[] = {
        {";", 1, nullptr},
        {"include", 7, [](Config& c, char* p) { c.dive2Include(p); }},
        {"flags", 5, [](Config& c, char* p) { c.loadFlags(p); }},
        {"implies", 7, [](Config& c, char* p) { c.loadImplies(p); }},
        {"network", 7, [](Config& c, char* p) { c.nets.loadNetwork(p, *c.chain); }},
        {"legal_pvt", 9, [](Config& c, char* p) { c.nets.loadPvt(p); }},
        {"profile", 7, [](Config& c, char* p) { c.loadProfile(p); }},
        {"pvt_domain", 10, [](Config& c, char* p) { c.nets.loadPvtDomain(p); }},
        {"phone_default", 13, [](Config& c, char* p) { c.nets.loadPhoneDefault(p, *c.chain); }},
        {"baud_rates", 10, [](Config& c, char* p) { c.loadBaudRates(p); }},
        {"unpublished", 11, [](Config& c, char* p) { c.loadUnpublished(p); }},
        {"reach_flags", 11, [](Config& c, char* p) { c.loadReachFlags(p); }},
        {"warning", 7, [](Config& c, char* p) { c.loadSeverity(p, Severity::warning, "warning"); }},
        {"error", 5, [](Config& c, char* p) { c.loadSeverity(p, Severity::error, "error"); }},
        {"ignore", 6, [](Config& c, char* p) { c.loadIgnore(p); }},
        {"phone_zone", 10, [](Config& c, char* p) { c.nets.loadPhoneZone(p, *c.chain); }},
        {"phone_region", 12, [](Config& c, char* p) { c.nets.loadPhoneRegion(p, *c.chain); }},
        {"node_dns", 8, [](Config& c, char* p) { c.loadNodeDns(p); }},
        {"overlay_domain", 14, [](Config& c, char* p) { c.loadOverlayDomains(p); }},
    };
    char* p = skipBlanks(line);
    for (const Keyword& k : keywords) {
        if (!startsWithKeyword(p, k.word, k.length)) continue;
        if (k.load == nullptr) return;
        if (!chain->countStatement()) return;  // the bound is reached: nothing more is loaded
        if (opts.check) warnRunOn(p, k.length);
        k.load(*this, p + k.length);
        return;
    }
    if (opts.extra != nullptr && dispatchExtra(p)) return;
    if (*p == '\n' || *p == '\0') return;
    if (opts.extra != nullptr && opts.extra->unknown(p)) return;
    if (opts.check || opts.withOptions) warnNoStatement(p);
}

// The statements of the mode that loads this configuration, after its own.
bool Config::dispatchExtra(char* p) {
    std::span<const char* const> words = opts.extra->keywords();
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::size_t length = std::strlen(words[i]);
        if (!startsWithKeyword(p, words[i], length)) continue;
        if (!chain->countStatement()) return true;
        if (opts.check) warnRunOn(p, length);
        opts.extra->load(i, p + length, chain->file());
        return true;
    }
    return false;
}

// The name runs up to the first blank, tab, newline or the end: a ";" is part of it.
void Config::dive2Include(char* p) {
    char* name = skipBlanks(p);
    tokenizer path(" \t", "\n", 1, 0, 1);
    path.first(name, nullptr, 0);
    *path.last() = '\0';
    chain->include(name);
}

void Config::loadFlags(char* p) {
    if (strFlagsLost) return;  // reported once already
    char* names = skipBlanks(p);
    std::size_t before = strFlags.size();
    if (!loadChoices(strFlags, names, 2)) {
        loseFlags();
        return;
    }
    if (opts.locate && strFlags.size() != before)
        flagsPlaces.note(chain->file(), chain->line(), before, strFlags.size());
    indexLegalNames(names);
    if (opts.check) lintFlags(names);  // quiet about a statement that compiles only with its neighbours
}

// The names of a flags statement, as appendChoices takes them apart, into
// the index: those it spells out are answered there.
void Config::indexLegalNames(const char* names) {
    std::vector<std::string> each;
    bool split = built([&] {
        tokenizer list(" \t", ";\n", 1, 0, 1);
        char* text = const_cast<char*>(names);  // the tokenizer only reads its text
        for (char* n = list.first(text, nullptr, 0); n != nullptr; n = list.next(nullptr, 0))
            each.emplace_back(n, static_cast<size_t>(list.last() - n));
    });
    if (!split) {
        impliesIndex.refuse();
        return;
    }
    for (const std::string& n : each)
        if (!impliesIndex.addLegal(n)) return;
}

// The names of one flags statement as the legal-flags test sees them, a
// pattern that only this warning compiles.
void Config::lintFlags(const char* names) {
    std::string text = "^(";
    appendChoices(text, names, 2);
    text += ")$";
    lintFlagNames(names);
    bool compiled = false;
    RegExp alone = compileQuietly(text.c_str(), compiled);
    unsigned long long work = compiled ? lintWork(alone, text.c_str(), PatternUse::flag, text.c_str()) : 0;
    if ((slowestFlags.file.empty() || work > slowestFlags.work) && chain->file() != nullptr) {
        slowestFlags.file = chain->file();
        slowestFlags.line = chain->line();
        slowestFlags.work = work;
    }
}

// All flags statements form one pattern, tried for every flag: slow together
// although no statement is slow alone, the warning goes to the slowest.
void Config::lintLegalFlags() {
    if (possibleFlags == nullptr || slowestFlags.file.empty()) return;
    reportPlace(slowestFlags.file.c_str(), slowestFlags.line, nullptr, 0);
    lineCost.flags = probeWork(*possibleFlags, strFlags.c_str(), PatternUse::flag,
                               "the legal-flags pattern of all flags statements together (this one is the slowest "
                               "of them alone)",
                               true);
    reportPlace(nullptr, 0, nullptr, 0);
}

// The legal flags form one pattern, compiled here once all files are read,
// so a bad name would be found with no statement to name. With located
// reports the pattern is compiled quietly first; one that does not compile
// is compiled again at the statement that broke it, which reports it there
// (and ends the run, but under --check-config, which goes on to each later
// statement whose names do not compile on their own, and leaves no flag
// legal). Without a statement to blame the compile reports where it is.
void Config::compileLegalFlags() {
    std::vector<FlagsPlaces::Blame> blamed;
    if (opts.locate) {
        bool sound = false;
        RegExp quiet = compileQuietly(strFlags.c_str(), sound);
        if (sound && quiet.compiled()) {
            possibleFlags = new (std::nothrow) RegExp(quiet);
            return;
        }
        flagsPlaces.blame(strFlags, opts.check, blamed);
    }
    if (blamed.empty() || !opts.check) {
        if (!blamed.empty()) reportPlace(blamed[0].file, blamed[0].line, nullptr, 0);
        possibleFlags = new (std::nothrow) RegExp(strFlags.c_str());
        return;
    }
    for (const FlagsPlaces::Blame& b : blamed) {
        reportPlace(b.file, b.line, nullptr, 0);
        RegExp shown(b.pattern.c_str());  // reported at its statement
    }
    reportPlace(nullptr, 0, nullptr, 0);
}

// The warnings of --check-config about one compiled pattern of a statement
// (one that did not compile has been reported, and its statement gets
// none), and the most work one of its probes took.
unsigned long long Config::lint(unsigned long errorsBefore, const RegExp& re, const char* pattern, PatternUse use,
                                const char* shown) {
    if (!opts.check || patternErrorTotal() != errorsBefore) return 0;
    return lintWork(re, pattern, use, shown);
}

// ---- Config: the "implies" statement ------------------------------------------

void Config::loadImplies(char* p) {
    char* statement = skipBlanks(p);
    tokenizer names(" \t", ";\n", 1, 0, 1);
    // A blank, the name (at most 198 characters) and a blank.
    char first[fieldBufferSize + 1];
    first[0] = ' ';
    names.first(statement, first + 1, fieldBufferSize);
    size_t n = std::strlen(first);
    first[n] = ' ';
    first[n + 1] = '\0';

    char equals[fieldBufferSize];
    if (names.next(equals, sizeof equals) == nullptr || std::strcmp(equals, "=") != 0) {
        report({.code = ERR_CFG_STATEMENT, .echo = "implies",
                .readable = "implies %v: a lone \"=\" must follow the flag", .value = {statement, std::strcspn(statement, "\n")}});
        return;
    }
    const char* impliedNames = names.last();
    std::string second;
    if (!built([&] { appendImplied(second, names); })) return;
    if (!chain->programsRoom()) return;  // the budget was spent: nothing more is compiled
    unsigned long before = patternErrorTotal();
    Implied* rule = new (std::nothrow) Implied(first, second.c_str(), statement);
    if (rule != nullptr && !chain->chargePrograms(rule->firstPattern().bytes() + rule->secondPattern().bytes())) {
        delete rule;
        return;
    }
    unsigned long long firstWork = 0, secondWork = 0;
    if (rule != nullptr) {
        firstWork = lint(before, rule->firstPattern(), first, PatternUse::flagList, first);
        secondWork = lint(before, rule->secondPattern(), second.c_str(), PatternUse::flagList, second.c_str());
    }
    if (rule != nullptr && !Implies.add(rule)) {
        delete rule;
        rule = nullptr;
    }
    if (rule != nullptr) {
        indexRule(*rule, first + 1, n - 1, impliedNames);
        std::size_t number = Implies.nItems() - 1;
        if (!impliesIndex.answers(number, true)) lineCost.implies += firstWork;
        if (!impliesIndex.answers(number, false)) lineCost.implies += secondWork;
    }
    if (opts.check && patternErrorTotal() == before) {
        first[n] = '\0';  // the implying name alone, without its blanks
        lintImpliesNames(first + 1, impliedNames);
    }
}

// ---- Config: the statements of today's rules ----------------------------------

// "profile NAME": the one name known is fts-5000, in any letter case.
void Config::loadProfile(char* p) {
    tokenizer tokens(" \t", "\n", 1, 0, 1);
    char name[numberTokenLimit];
    tokens.first(skipBlanks(p), name, sizeof name);
    if (!sameWord(name, "fts-5000")) {
        report({.code = ERR_CFG_STATEMENT, .echo = "profile", .readable = "profile %v: the one profile known is fts-5000",
                .value = name});
        return;
    }
    prof = Profile::fts5000;
}

// "baud_rates N...": the first statement replaces the profile's rates, the
// later ones add to it. A token that is no rate ends the statement, as in
// legal_pvt; the rates before it are kept.
void Config::loadBaudRates(char* p) {
    tokenizer tokens(" \t", "\n", 1, 0, 1);
    char work[numberTokenLimit];
    size_t read = 0;
    for (char* t = tokens.first(skipBlanks(p), work, sizeof work); t != nullptr; t = tokens.next(work, sizeof work)) {
        if (work[0] == '\0' || work[0] == ';') break;  // the end of the rates, or a comment
        int32_t rate = 0;
        if (!toBaudRate(work, rate)) {
            report({.code = ERR_CFG_STATEMENT, .echo = "baud rate",
                    .readable = "baud rate %v: must be a number from 0 to %1", .value = work,
                    .args = {static_cast<unsigned long long>(INT32_MAX)}});
            return;
        }
        if (baudRates.size() == maxBaudRates) {
            report({.code = ERR_CFG_STATEMENT, .echo = "too many baud rates",
                    .readable = "baud rate %v: more than %1 rates in all", .value = work, .args = {maxBaudRates}});
            return;
        }
        if (!built([&] { baudRates.push_back(rate); })) return;
        baudGiven = true;
        ++read;
    }
    if (read == 0)
        report({.code = ERR_CFG_STATEMENT, .echo = "baud rate", .readable = "baud_rates: the statement names no rate"});
}

// "unpublished TEXT...": the texts a list writes for "-Unpublished-", as
// tqwNet's compiler writes "Unpublished". Compared exactly, as texts.
void Config::loadUnpublished(char* p) {
    tokenizer tokens(" \t", "\n", 1, 0, 1);
    size_t read = 0;
    char* text = skipBlanks(p);
    for (char* t = tokens.first(text, nullptr, 0); t != nullptr; t = tokens.next(nullptr, 0)) {
        size_t n = static_cast<size_t>(tokens.last() - t);
        if (n == 0 || *t == ';') break;  // the end of the texts, or a comment
        if (unpublished.size() == maxUnpublishedTexts) {
            report({.code = ERR_CFG_STATEMENT, .echo = "too many unpublished texts",
                    .readable = "unpublished %v: more than %1 texts in all", .value = {t, n},
                    .args = {maxUnpublishedTexts}});
            return;
        }
        if (!built([&] { unpublished.emplace_back(t, n); })) return;
        ++read;
    }
    if (read == 0)
        report({.code = ERR_CFG_STATEMENT, .echo = "unpublished",
                .readable = "unpublished: the statement names no text"});
}

// "reach_flags NAME...": flags that make an entry reachable beside the
// standard's protocol and mail flags, as fsxNet's OBN (over Tor). A name
// is compared as the standard's are: the part of a flag before its first
// ":", in any letter case.
void Config::loadReachFlags(char* p) {
    tokenizer tokens(" \t", ";\n", 1, 0, 1);
    size_t read = 0;
    char* text = skipBlanks(p);
    for (char* t = tokens.first(text, nullptr, 0); t != nullptr; t = tokens.next(nullptr, 0)) {
        size_t n = static_cast<size_t>(tokens.last() - t);
        if (n == 0) break;
        if (std::memchr(t, ':', n) != nullptr) {
            report({.code = ERR_CFG_STATEMENT, .echo = "reach_flags",
                    .readable = "reach_flags %v: a name has no \":\" (the address after it is not compared)",
                    .value = {t, n}});
            return;
        }
        if (!built([&] { reachFlags.emplace_back(t, n); })) return;
        ++read;
    }
    if (read == 0)
        report({.code = ERR_CFG_STATEMENT, .echo = "reach_flags", .readable = "reach_flags: the statement names no flag"});
}

// The domains of a "node_dns" or "overlay_domain" statement, one token each
// up to a ";": a host name (with `oneLabel`, a single label as "dn42" as
// well), at most `most` of them in all. False, reported, at the first
// token that is none, or past the bound; the domains before it are kept.
bool Config::readDomains(char* p, const char* keyword, bool oneLabel, std::vector<std::string>& into,
                         std::size_t most) {
    tokenizer tokens(" \t", ";\n", 1, 0, 1);
    size_t read = 0;
    for (char* t = tokens.first(skipBlanks(p), nullptr, 0); t != nullptr; t = tokens.next(nullptr, 0)) {
        size_t n = static_cast<size_t>(tokens.last() - t);
        if (n == 0) break;
        internet::Verdict v = internet::hostName(std::string_view(t, n));
        if (!v.ok() && !(oneLabel && v.fault == internet::Fault::noDot)) {
            report({.code = ERR_CFG_STATEMENT, .echo = keyword, .readable = "%1 %v: not a domain name: %2",
                    .value = {t, n}, .args = {keyword, internet::describe(v.fault)}});
            return false;
        }
        if (into.size() == most) {
            report({.code = ERR_CFG_STATEMENT, .echo = keyword, .readable = "%1 %v: more than %2 domains in all",
                    .value = {t, n}, .args = {keyword, most}});
            return false;
        }
        if (!built([&] { into.emplace_back(t, n); })) return false;
        ++read;
    }
    if (read == 0) {
        report({.code = ERR_CFG_STATEMENT, .echo = keyword, .readable = "%1: the statement names no domain",
                .args = {keyword}});
        return false;
    }
    return true;
}

// "node_dns DOMAIN...": the network's DNS names its nodes fN.nM.zZ.DOMAIN;
// the first domain named is the one a caller tries.
void Config::loadNodeDns(char* p) { readDomains(p, "node_dns", false, dnsDomains, maxNodeDnsDomains); }

// "overlay_domain DOMAIN...": the overlay networks the network runs on, whose
// names ("bbs.dn42") are its own and not out of reach.
void Config::loadOverlayDomains(char* p) { readDomains(p, "overlay_domain", true, overlayNames, maxOverlayDomains); }

// ---- Config: the severities and suppressions of the run -----------------------

// A code of the segment checks, which a configuration may change.
bool Config::readCode(const char* token, size_t n, const char* keyword, int& code) {
    code = 0;
    size_t i = 0;
    for (; i < n && i < 4 && token[i] >= '0' && token[i] <= '9'; ++i) code = code * 10 + (token[i] - '0');
    if (i == n && n > 0 && ReportPolicy::changeable(code)) return true;
    report({.code = ERR_CFG_STATEMENT, .echo = keyword, .readable = "%1 %v: not a code of the segment checks, %2",
            .value = {token, n}, .args = {keyword, segmentCodesText}});
    return false;
}

// "warning CODE..." and "error CODE...": a later statement wins, so a file
// that includes a shipped one can make its warnings errors again. A token
// that is no code ends the statement; the codes before it are kept.
void Config::loadSeverity(char* p, Severity severity, const char* keyword) {
    tokenizer tokens(" \t", ";\n", 1, 0, 1);
    size_t read = 0;
    for (char* t = tokens.first(skipBlanks(p), nullptr, 0); t != nullptr; t = tokens.next(nullptr, 0)) {
        size_t n = static_cast<size_t>(tokens.last() - t);
        if (n == 0) break;
        int code = 0;
        if (!readCode(t, n, keyword, code)) return;
        if (opts.policy != nullptr) opts.policy->setSeverity(code, severity);
        ++read;
    }
    if (read == 0)
        report({.code = ERR_CFG_STATEMENT, .echo = keyword, .readable = "%1: the statement names no code",
                .args = {keyword}});
}

// "ignore CODE... [ADDRESS...]": the codes first, then the nodes
// ("2:240/1512") or nets ("2:240") they are dropped for; without an
// address, everywhere. A statement with a fault drops nothing: a report
// is never lost to a slip.
void Config::loadIgnore(char* p) {
    tokenizer tokens(" \t", ";\n", 1, 0, 1);
    std::vector<int> codes;
    std::vector<IgnoredPlace> places;
    for (char* t = tokens.first(skipBlanks(p), nullptr, 0); t != nullptr; t = tokens.next(nullptr, 0)) {
        size_t n = static_cast<size_t>(tokens.last() - t);
        if (n == 0) break;
        if (std::memchr(t, ':', n) == nullptr) {
            int code = 0;
            if (!places.empty()) {
                report({.code = ERR_CFG_STATEMENT, .echo = "ignore",
                        .readable = "ignore %v: the codes come before the addresses", .value = {t, n}});
                return;
            }
            if (!readCode(t, n, "ignore", code) || !built([&] { codes.push_back(code); })) return;
            continue;
        }
        char address[numberTokenLimit];
        IgnoredPlace place;
        size_t kept = n < sizeof address ? n : sizeof address - 1;
        std::memcpy(address, t, kept);
        address[kept] = '\0';
        if (codes.empty() || kept != n || !ReportPolicy::readPlace(address, place)) {
            report({.code = ERR_CFG_STATEMENT, .echo = "ignore",
                    .readable = codes.empty() ? "ignore %v: a code must come first"
                                              : "ignore %v: not an address (Z:N for a net, Z:N/F for a node)",
                    .value = {t, n}});
            return;
        }
        if (!built([&] { places.push_back(place); })) return;
    }
    if (codes.empty()) {
        report({.code = ERR_CFG_STATEMENT, .echo = "ignore", .readable = "ignore: the statement names no code"});
        return;
    }
    if (opts.policy == nullptr) return;
    for (int code : codes) {
        if (places.empty()) opts.policy->ignore(code);
        for (const IgnoredPlace& place : places) opts.policy->ignoreAt(code, place);
    }
}

boolean Config::testReachFlag(const char* flag) const {
    if (reachFlags.empty()) return 0;
    size_t n = std::strcspn(flag, ":");
    for (const std::string& name : reachFlags) {
        if (name.size() != n) continue;
        size_t i = 0;
        while (i < n && std::tolower(static_cast<unsigned char>(name[i])) == std::tolower(static_cast<unsigned char>(flag[i]))) ++i;
        if (i == n) return 1;
    }
    return 0;
}

boolean Config::testUnpublished(const char* phone) const { return unpublishedText(phone) != nullptr ? 1 : 0; }

const char* Config::unpublishedText(const char* phone) const {
    for (const std::string& text : unpublished)
        if (text == phone) return text.c_str();
    return nullptr;
}

void Config::describePhoneRules(const PhonePlace& place, bool today, std::string& into) const {
    nets.describe(place, today, into);
}

boolean Config::testTodaysPhone(const ndlStr& entry, const PhonePlace& place) const {
    return nets.testTodaysPhone(entry.Phone, place);
}

boolean Config::testBaud(int32_t speed) const {
    if (baudGiven) {
        for (int32_t r : baudRates)
            if (r == speed) return 1;
        return 0;
    }
    return prof == Profile::compatible || today::standardBaud(speed) ? 1 : 0;
}

// ---- Config: the tests --------------------------------------------------------

boolean Config::testPhone(const ndlStr& entry) const { return nets.testPhone(entry, prof != Profile::compatible); }

boolean Config::testDefaultPhone(const ndlStr& entry) const {
    return nets.testDefaultPhone(entry, prof != Profile::compatible);
}

boolean Config::testLegalPvt(const ndlStr& entry, bool hostNameCounts) const {
    return nets.testLegalPvt(entry, prof != Profile::compatible, hostNameCounts);
}

const NetCfg* Config::getNetCfg(uint16_t number) const { return nets.get(number); }

boolean Config::testFlag(const char* flag) const { return lookupFlag(flag, std::strlen(flag)).legal; }

Config::FlagAnswer Config::lookupFlag(const char* flag, size_t length) const {
    ImplicationIndex::Found found = impliesIndex.lookup(flag, length);
    if (found.legal) return FlagAnswer{1, found.id};
    return FlagAnswer{possibleFlags != nullptr && possibleFlags->test(flag) ? 1 : 0, found.id};
}

// A pattern that did not compile (possible only where the engine's errors
// do not end the run) keeps its test, which reports. Without memory for the
// names the index is left unusable, and every rule is tested.
void Config::indexRule(const Implied& rule, const char* name, size_t length, const char* implied) {
    std::string implying;
    std::vector<std::string> names;
    bool named = built([&] {
        implying.assign(name, length);
        tokenizer list(" \t", ";\n", 1, 0, 1);  // as the second pattern was built
        char* text = const_cast<char*>(implied);  // the tokenizer only reads its text
        list.first(text, nullptr, 0);
        for (char* n = list.next(nullptr, 0); n != nullptr; n = list.next(nullptr, 0))
            names.emplace_back(n, static_cast<size_t>(list.last() - n));
    });
    if (!named) {
        impliesIndex.refuse();
        return;
    }
    impliesIndex.add(Implies.nItems() - 1, implying, rule.firstCompiled(), names, rule.secondCompiled());
}

// The rules in reading order, the first broken one reported. The index gives
// the rules that can apply to this flag list, most of them decided by the
// list's flags alone; without it (memory ran out while it was built or is
// asked), every rule is tried.
boolean Config::testImplies(const char* flags) const {
    bool split = impliesIndex.split(flags, flagScratch);
    return testImplies(flags, split ? flagScratch.data() : nullptr, split ? flagScratch.size() : SIZE_MAX);
}

boolean Config::testImplies(const char* flags, const ImplicationIndex::Flag* list, size_t n) const {
    using Known = ImplicationIndex::Known;
    const Implied* broken = nullptr;
    bool indexed = n != SIZE_MAX && impliesIndex.visit(list, n, [&](size_t i, Known first, Known second) {
        const Implied& rule = Implies[i];
        bool firstMatches = first == Known::present || rule.firstMatches(flags);
        if (!firstMatches) return true;
        bool secondMatches = second != Known::unknown ? second == Known::present : rule.secondMatches(flags) != 0;
        if (!secondMatches) return true;
        broken = &rule;
        return false;
    });
    for (size_t i = 0; !indexed && broken == nullptr && i < Implies.nItems(); ++i)
        if (!Implies[i].test(flags)) broken = &Implies[i];
    if (broken == nullptr) return 1;
    reportBroken(*broken, flags, list, n);
    return 0;
}

namespace {

// Whether `pattern` matches the one flag `f` as it stands in a list, between
// two blanks.
bool matchesAlone(bool (*test)(const Implied&, const char*), const Implied& rule, const ImplicationIndex::Flag& f) {
    char alone[flagsBufferSize + 2];
    if (f.length + 2 >= sizeof alone) return false;
    alone[0] = ' ';
    std::memcpy(alone + 1, f.text, f.length);
    alone[f.length + 1] = ' ';
    alone[f.length + 2] = '\0';
    return test(rule, alone);
}

bool firstOn(const Implied& rule, const char* text) { return rule.firstMatches(text) != 0; }
bool secondOn(const Implied& rule, const char* text) { return rule.secondMatches(text) != 0; }

}  // namespace

// The readable reason names the two flags of the list: the implying one and
// the first other flag that the rule's implied names take; a rule whose
// patterns match across flags names itself.
void Config::reportBroken(const Implied& rule, const char* flags, const ImplicationIndex::Flag* list, size_t n) const {
    const char* echo = rule.Reason();
    if (!reasonsReadable()) {
        report({.code = ERR_IMPLIES, .echo = echo});
        return;
    }
    if (n == SIZE_MAX) {
        if (!impliesIndex.split(flags, flagScratch)) flagScratch.clear();
        list = flagScratch.data();
        n = flagScratch.size();
    }
    const ImplicationIndex::Flag* implying = nullptr;
    const ImplicationIndex::Flag* implied = nullptr;
    for (size_t i = 0; i < n && implying == nullptr; ++i)
        if (matchesAlone(firstOn, rule, list[i])) implying = &list[i];
    for (size_t i = 0; implying != nullptr && i < n && implied == nullptr; ++i)
        if (&list[i] != implying && matchesAlone(secondOn, rule, list[i])) implied = &list[i];
    if (implied == nullptr) {
        report({.code = ERR_IMPLIES, .echo = echo, .readable = "the flags break the rule %1",
                .args = {ReasonArg::shown(echo, std::strcspn(echo, "\n"))}});
        return;
    }
    report({.code = ERR_IMPLIES, .echo = echo, .readable = "%v is already implied by %1",
            .value = {implied->text, implied->length}, .args = {ReasonArg::shown(implying->text, implying->length)}});
}

