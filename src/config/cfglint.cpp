// SPDX-License-Identifier: MIT
// The pattern warnings of --check-config; see cfglint.h.
#include "config/cfglint.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "orvek_limits.h"
#include "regexp.h"
#include "report/report.h"
#include "tokenizer.h"

namespace {

unsigned long long slowLimit = lintSlowWork;
unsigned long long lineLimit = lintLineWork;

// Characters of the pattern that stand for themselves (outside the
// metacharacters), at most a few distinct ones: a probe made of them reaches
// the parts of the pattern that a text of other letters passes by.
std::string ownCharacters(const char* pattern, PatternUse use) {
    std::string own;
    for (const char* p = pattern; *p != '\0' && own.size() < 8; ++p) {
        char c = *p;
        if (std::strchr("^$.[]()|?+*\\ ", c) != nullptr) continue;
        if (use == PatternUse::phone && (c < '0' || c > '9')) continue;
        if (own.find(c) == std::string::npos) own += c;
    }
    return own;
}

// The probe texts for one use, each as long as the checker's texts get.
void probesFor(const char* pattern, PatternUse use, std::string* probes, std::size_t& n, std::size_t max) {
    std::string chars = ownCharacters(pattern, use) + (use == PatternUse::phone ? "09" : "aA0-");
    n = 0;
    for (char c : chars) {
        if (n + 2 > max) break;
        std::string& whole = probes[n++];
        std::string& spaced = probes[n++];
        if (use == PatternUse::flagList) {
            whole.assign(1, ' ');
            whole.append(fieldBufferSize - 2, c);
            whole += ' ';
            spaced.clear();
            for (std::size_t i = 0; i < fieldBufferSize / 2; ++i) (spaced += ' ') += c;
            spaced += ' ';
        } else {
            whole.assign(fieldBufferSize - 2, c);
            spaced.assign(fieldBufferSize - 2, c);
            for (std::size_t i = 1; i < spaced.size(); i += 2) spaced[i] = chars[0];
        }
    }
}

unsigned long long workDone() {
    regwork w = regworkdone();
    return w.steps + w.memo;
}

// The work of one question on `text` once the pattern's automaton holds
// what the text needs: the question is asked twice and the second counted,
// as the check asks it again and again.
unsigned long long workOf(const RegExp& re, const std::string& text) {
    re.test(text.c_str());
    unsigned long long before = workDone();
    re.test(text.c_str());
    return workDone() - before;
}

void warnSlow(const char* what, unsigned long long work, const std::string& probe, PatternUse use) {
    const char* tried = use == PatternUse::flag    ? "every flag"
                        : use == PatternUse::phone ? "every published phone"
                                                   : "every entry";
    char head[160];
    std::snprintf(head, sizeof head, "%llu steps of the pattern engine on a probe text of %zu characters (\"%.12s...\")",
                  work, probe.size(), probe.c_str());
    std::string text = what;
    text += " takes ";  // "... takes 3600000 steps of the pattern engine on a probe text ..."
    text += head;
    text += ", and it is tried for ";
    text += tried;
    toWarn(text.c_str());
}

}  // namespace

unsigned long long probeWork(const RegExp& re, const char* pattern, PatternUse use, const char* what, bool warn) {
    unsigned long long most = 0;
    std::string probes[lintProbesMax];
    std::size_t n = 0;
    probesFor(pattern, use, probes, n, sizeof probes / sizeof probes[0]);
    for (std::size_t i = 0; i < n; ++i) {
        unsigned long long work = workOf(re, probes[i]);
        most = std::max(most, work);
        if (work > slowLimit) {
            if (warn) warnSlow(what, work, probes[i], use);
            break;  // one slow probe is enough
        }
    }
    return most;
}

void warnLineCost(const LineCost& cost) {
    unsigned long long total = cost.flags + cost.implies + cost.phones;
    if (total <= lineLimit) return;
    char text[320];
    std::snprintf(text, sizeof text,
                  "the checks of one line may take %llu steps of the pattern engine, more than %llu: %llu for its "
                  "flags, %llu for the implication rules, %llu for the phone rules of one net",
                  total, lineLimit, cost.flags, cost.implies, cost.phones);
    toWarn(text);
}

// ---- The text of a line --------------------------------------------------------

void warnLongLine() {
    char text[96];
    std::snprintf(text, sizeof text, "line longer than %zu characters: the rest of it is read as a line of its own",
                  cfgLineBufferSize - 1);
    toWarn(text);
}

namespace {

// The first word of a line, as the warnings quote it.
std::string firstWord(const char* p) {
    std::string word(p, std::strcspn(p, " \t\n;"));
    if (word.size() > cfgWordShown) word.resize(cfgWordShown);
    return word;
}

}  // namespace

// "networks 100 ..." has the network number "s".
void warnRunOn(const char* p, std::size_t length) {
    unsigned char next = static_cast<unsigned char>(p[length]);
    if (next == ' ' || next == '\t' || next == '\r' || next == '\n' || next == '\0' || next == ';') return;
    std::string text = "\"";
    text += firstWord(p);
    text += "\" is read as the statement \"";
    text.append(p, length);
    text += "\" followed by \"";
    text += firstWord(p).substr(length);
    text += '"';
    toWarn(text.c_str());
}

void warnNoStatement(const char* p) {
    std::string word = firstWord(p);
    std::string text = "no statement begins with \"";
    text += word;
    text += "\": the line is ignored";
    toWarn(text.c_str(), word.c_str());
}

// ---- Values that can never match ----------------------------------------------

namespace {

// The longest texts the checks ask about: a flag (the field behind its "U")
// and the digits of a phone.
constexpr long longestFlag = static_cast<long>(fieldBufferSize) - 1;
constexpr long longestPhone = static_cast<long>(fieldBufferSize) - 2;
constexpr char flagCharacters[] =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ#!:@_.-";

struct Alphabet {
    bool has[256] = {};
    explicit Alphabet(const char* chars) {
        for (const char* c = chars; *c != '\0'; ++c) has[static_cast<unsigned char>(*c)] = true;
    }
};

const Alphabet& flagAlphabet() {
    static const Alphabet a(flagCharacters);
    return a;
}
const Alphabet& digitAlphabet() {
    static const Alphabet a("0123456789");
    return a;
}

// Errors of the engine met by compileQuietly.
unsigned long quietErrors = 0;
void countQuietly(char*) { ++quietErrors; }

// The shortest text over `alphabet` that `pattern` matches (-1: none, -2:
// unknown, as regshortest, and for a name that compiles only within its
// statement's whole pattern, such as "(B" of "(B C)").
long shortest(const std::string& pattern, const Alphabet& alphabet) {
    bool compiled = false;
    RegExp re = compileQuietly(pattern.c_str(), compiled);
    return compiled ? re.shortestOver(alphabet.has) : -2;
}

// `head`, `text` and `tail` in one string, without the operator+ of a
// literal and a string (which g++ 12 at -O3 wrongly warns about).
std::string joined(const char* head, const std::string& text, const char* tail) {
    std::string s = head;
    s += text;
    s += tail;
    return s;
}

// Whether the name, as a whole flag, can be some flag.
bool canBeAFlag(const std::string& name) {
    long n = shortest(joined("^(", name, ")$"), flagAlphabet());
    return n == -2 || (n >= 0 && n <= longestFlag);
}

void warnAbout(const char* head, const std::string& name, const char* tail) {
    std::string text = joined(head, joined("\"", name, "\""), tail);
    toWarn(text.c_str());
}

// Calls `each` with every name of a list up to ";", a line end or the end,
// as the statements split them.
template <class Each>
void forEachName(const char* list, Each&& each) {
    tokenizer names(" \t", ";\n", 1, 0, 1);
    char* text = const_cast<char*>(list);  // the tokenizer only reads its text
    for (char* name = names.first(text, nullptr, 0); name != nullptr; name = names.next(nullptr, 0)) {
        each(std::string(name, static_cast<std::size_t>(names.last() - name)));
    }
}

// The tail of each warning about a name that can never be a flag.
std::string notAFlag() {
    return joined(" can never match a flag: a flag is at most ", std::to_string(longestFlag),
                  " characters, each a letter, a digit or one of # ! : @ _ . -");
}

}  // namespace

void lintFlagNames(const char* names) {
    forEachName(names, [](const std::string& name) {
        if (!name.empty() && !canBeAFlag(name)) warnAbout("the flag name ", name, notAFlag().c_str());
    });
}

void lintImpliesNames(const char* implying, const char* implied) {
    if (!canBeAFlag(implying)) warnAbout("the rule can never apply: its flag ", implying, notAFlag().c_str());
    forEachName(implied, [](const std::string& name) {
        if (!canBeAFlag(name)) warnAbout("the implied name ", name, notAFlag().c_str());
    });
}

void lintPrefixes(const char* prefixes, std::size_t length) {
    if (length > static_cast<std::size_t>(longestPhone)) {
        toWarn(joined("no phone has ", std::to_string(length), " digits: the rule can never match").c_str());
        return;
    }
    long room = length != 0 ? static_cast<long>(length) : longestPhone;
    forEachName(prefixes, [room, length](const std::string& prefix) {
        long n = shortest(joined("^(", prefix, ")"), digitAlphabet());
        if (n == -1) {
            warnAbout("the prefix ", prefix,
                      " can never begin a phone: phones are compared as their digits alone, without \"-\"");
        } else if (n > room) {
            std::string tail = joined(" can never begin a phone of ", std::to_string(length), " digits");
            warnAbout("the prefix ", prefix, tail.c_str());
        }
    });
}

void lintSetSlowLimit(long long work) {
    slowLimit = work < 0 ? lintSlowWork : static_cast<unsigned long long>(work);
}

void lintSetLineLimit(long long work) {
    lineLimit = work < 0 ? lintLineWork : static_cast<unsigned long long>(work);
}

// Under an error function of its own for the time of the compile.
RegExp compileQuietly(const char* pattern, bool& compiled) {
    void (*installed)(char*) = installed_regerror_func();
    set_regerror_func(countQuietly);
    unsigned long before = quietErrors;
    RegExp re(pattern);
    set_regerror_func(installed);
    compiled = quietErrors == before;
    return re;
}

bool compilesQuietly(const char* pattern) {
    bool compiled = false;
    compileQuietly(pattern, compiled);
    return compiled;
}

unsigned long long lintWork(const RegExp& re, const char* pattern, PatternUse use, const char* shown) {
    if (!re.compiled()) return 0;
    std::string what = joined("the pattern \"", shown, "\"");
    return probeWork(re, pattern, use, what.c_str(), true);
}
