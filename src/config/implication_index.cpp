// SPDX-License-Identifier: MIT
// The implication rules indexed by their flag names; see
// implication_index.h.
#include "config/implication_index.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "built.h"
#include "orvek_limits.h"

namespace {

// The names a pattern name spells, when it is literal characters, escaped
// characters and plain sets ([Bb]: no negation, no range, no "]" or "-" as a
// member, so that they read as nothing but their members), and spells at
// most a few. False for any other pattern, which is then tested as a
// pattern.
bool spelledNames(const std::string& name, std::vector<std::string>& spelled) {
    spelled.assign(1, std::string());
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        std::string choices;
        if (c == '\\') {
            if (++i == name.size()) return false;
            choices = name[i];
        } else if (c == '[') {
            std::size_t close = name.find(']', i + 1);
            if (close == std::string::npos || close == i + 1) return false;
            choices = name.substr(i + 1, close - i - 1);
            if (choices[0] == '^' || choices.find('-') != std::string::npos) return false;
            i = close;
        } else if (std::strchr("^$.()|?+*]", c) != nullptr) {
            return false;
        } else {
            choices = c;
        }
        if (i + 1 < name.size() && std::strchr("?+*", name[i + 1]) != nullptr) return false;
        if (spelled.size() * choices.size() > maxSpelledNames) return false;
        std::vector<std::string> longer;
        for (const std::string& n : spelled)
            for (char ch : choices) longer.push_back(n + ch);
        spelled.swap(longer);
    }
    return !name.empty();
}

// Names a pattern matches, found by reading it as the engine's compiler
// does (literal runs, escapes, sets with their ranges, groups of
// alternatives, the three quantifiers), for a flags statement: some of
// what it matches, not all of it. Each name found is legal, whatever else
// is: a quantified piece stands for its shortest rounds (none for "?" and
// "*", one for "+"), and an alternative that would make too many names, or
// that holds "^", "$" or ".", is left out. Whatever is left out is
// answered by the pattern.
class NameSampler {
public:
    explicit NameSampler(const std::string& text) : p(text.c_str()), end(text.c_str() + text.size()) {}
    /// The names of the whole text; false when it gives none.
    bool names(std::vector<std::string>& out) {
        if (!alternatives(out) || p != end) return false;
        return !out.empty();
    }

private:
    // Alternatives up to a ")" or the end; a branch that gives no names
    // is dropped, and the text is still read past it.
    bool alternatives(std::vector<std::string>& out) {
        out.clear();
        bool any = false;
        for (;;) {
            std::vector<std::string> one;
            bool usable = branch(one);
            if (failed) return false;
            if (usable && out.size() + one.size() <= maxSampledNames) {
                out.insert(out.end(), one.begin(), one.end());
                any = true;
            }
            if (p == end || *p != '|') return any;
            ++p;
        }
    }

    // Pieces one after another; false when the branch gives no names (it
    // is still read to its end); `failed` when the text cannot be read.
    bool branch(std::vector<std::string>& out) {
        out.assign(1, std::string());
        bool usable = true;
        while (p != end && *p != '|' && *p != ')') {
            std::vector<std::string> piece;
            bool ok = atom(piece);
            if (failed) return false;
            if (p != end && (*p == '?' || *p == '*' || *p == '+')) {
                char q = *p++;
                if (p != end && (*p == '?' || *p == '*' || *p == '+')) return fail();
                if (q != '+') {
                    piece.assign(1, std::string());
                    ok = true;
                }
            }
            if (!ok || !usable || out.size() * piece.size() > maxSampledNames) {
                usable = false;
                continue;
            }
            std::vector<std::string> longer;
            for (const std::string& n : out)
                for (const std::string& m : piece) longer.push_back(n + m);
            out.swap(longer);
        }
        return usable;
    }

    // One atom: false when it gives no names; `failed` when it cannot be read.
    bool atom(std::vector<std::string>& out) {
        char c = *p++;
        switch (c) {
        case '(': {
            bool ok = alternatives(out);
            if (failed) return false;
            if (p == end || *p != ')') return fail();
            ++p;
            return ok;
        }
        case '[': return set(out);
        case '\\':
            if (p == end) return fail();
            out.assign(1, std::string(1, *p++));
            return true;
        case '^':
        case '$':
        case '.': return false;  // read, but no name is sampled through it
        case ')':
        case '|':
        case '?':
        case '*':
        case '+': return fail();
        default: out.assign(1, std::string(1, c)); return true;
        }
    }

    // A set after its "[", read as the compiler reads it: a "]" or "-" first
    // is a member, a "-" between two characters a range from the one before.
    bool set(std::vector<std::string>& out) {
        if (p != end && *p == '^') return fail();  // anything but: too many to sample
        std::string members;
        if (p != end && (*p == ']' || *p == '-')) members += *p++;
        while (p != end && *p != ']') {
            if (*p != '-') {
                members += *p++;
                continue;
            }
            ++p;
            if (p == end || *p == ']') {
                members += '-';
                continue;
            }
            int from = static_cast<unsigned char>(p[-2]) + 1;
            int to = static_cast<unsigned char>(*p++);
            if (from > to + 1) return fail();
            for (; from <= to; ++from) members += static_cast<char>(from);
        }
        if (p == end) return fail();
        ++p;
        out.clear();
        if (members.size() > maxSampledNames) return false;
        for (char m : members)
            if (std::find(out.begin(), out.end(), std::string(1, m)) == out.end()) out.emplace_back(1, m);
        return true;
    }

    bool fail() {
        failed = true;
        return false;
    }

    const char* p;
    const char* end;
    bool failed = false;
};

// Every character counts (names such as Q1234 and Q1294 must not collide),
// but with a rotate and an xor a character rather than a multiply, and one
// mix at the end.
std::uint32_t hashOf(const char* s, std::size_t n) {
    std::uint32_t h = static_cast<std::uint32_t>(n);
    for (std::size_t i = 0; i < n; ++i) h = (h << 5 | h >> 27) ^ static_cast<unsigned char>(s[i]);
    h ^= h >> 16;
    h *= 0x45d9f3bu;
    return h ^ (h >> 16);
}

// Flag names are a few characters: a loop beats the call of memcmp.
bool sameText(const char* a, const char* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace

std::uint32_t ImplicationIndex::idOf(const std::string& name) {
    auto [at, added] = ids.emplace(name, static_cast<std::uint32_t>(names.size()));
    if (added) names.push_back(name);
    return at->second;
}

// Memory that runs out while the index is built leaves it unusable, and
// every rule is then tested in full.
bool ImplicationIndex::add(std::size_t rule, const std::string& implying, bool firstUsable,
                           const std::vector<std::string>& implied, bool secondUsable) {
    if (broken) return false;
    if (!built([&] {
            std::vector<std::string> spelled;
            if (firstUsable && spelledNames(implying, spelled)) {
                for (std::string& n : spelled) openings.push_back(Opening{std::move(n), rule});
            } else {
                tested.push_back(rule);
            }
            // An empty list of implied names is an empty second pattern,
            // which matches every list: known, with no name to look for.
            Rule r;
            r.begin = static_cast<std::uint32_t>(impliedIds.size());
            r.secondKnown = secondUsable;
            for (const std::string& one : implied) {
                if (!r.secondKnown || !spelledNames(one, spelled)) {
                    r.secondKnown = false;
                    break;
                }
                for (const std::string& n : spelled) impliedIds.push_back(idOf(n));
            }
            r.end = static_cast<std::uint32_t>(impliedIds.size());
            rules.resize(rule + 1);
            rules[rule] = r;
        })) {
        broken = true;
        return false;
    }
    return true;
}

bool ImplicationIndex::addLegal(const std::string& pattern) {
    if (broken) return false;
    if (!built([&] {
            std::vector<std::string> spelled;
            if (!NameSampler(pattern).names(spelled)) return;
            for (std::string& n : spelled) legalNames.push_back(std::move(n));
        })) {
        broken = true;
        return false;
    }
    return true;
}

// Each first name's rules, in reading order (rules were added in that
// order), and the hash table over all names.
void ImplicationIndex::seal() {
    if (!broken && !built([&] { broken = !buildTable(); })) broken = true;
    std::vector<Opening>().swap(openings);
    std::vector<std::string>().swap(legalNames);
    std::unordered_map<std::string, std::uint32_t>().swap(ids);
}

bool ImplicationIndex::buildTable() {
    std::vector<std::uint32_t> firstOf;  // the name of each opening
    for (const Opening& o : openings) firstOf.push_back(idOf(o.name));
    std::vector<std::uint32_t> legalIds;
    for (const std::string& n : legalNames) legalIds.push_back(idOf(n));
    legal.assign(names.size(), 0);
    for (std::uint32_t id : legalIds) legal[id] = 1;
    if (names.size() >= UINT32_MAX / 4) return false;
    opensFrom.assign(names.size() + 1, 0);
    for (std::uint32_t id : firstOf) ++opensFrom[id + 1];
    for (std::size_t i = 1; i < opensFrom.size(); ++i) opensFrom[i] += opensFrom[i - 1];
    opens.assign(openings.size(), 0);
    std::vector<std::uint32_t> fill(opensFrom.begin(), opensFrom.end() - 1);
    for (std::size_t k = 0; k < openings.size(); ++k) opens[fill[firstOf[k]]++] = openings[k].rule;
    std::size_t size = 8;
    while (size < 2 * names.size()) size *= 2;
    table.assign(size, Slot{});
    for (std::uint32_t id = 0; id < names.size(); ++id) {
        longestName = std::max(longestName, names[id].size());
        std::uint32_t h = hashOf(names[id].data(), names[id].size());
        std::size_t i = h & (size - 1);
        while (table[i].name != UINT32_MAX) i = (i + 1) & (size - 1);
        table[i] = Slot{h, id};
    }
    seen.assign(names.size(), 0);
    return true;
}

// The rules whose first pattern is tested were added in reading order.
bool ImplicationIndex::answers(std::size_t rule, bool first) const {
    if (first) return !std::binary_search(tested.begin(), tested.end(), rule);
    return rule < rules.size() && rules[rule].secondKnown;
}

bool ImplicationIndex::split(const char* flags, std::vector<Flag>& into) const {
    into.clear();
    return built([&] {
        const char* p = std::strchr(flags, ' ');
        while (p != nullptr) {
            const char* start = ++p;
            while (*p != ' ' && *p != '\0') ++p;
            if (*p == '\0') break;  // no blank after it: not a flag of the list
            into.push_back(Flag{start, static_cast<std::size_t>(p - start), notLookedUp});
        }
    });
}

// The number of the name `text`, or UINT32_MAX for no name of any rule. A
// flag longer than every name (an INA:host.example.org) is no name, and is
// not hashed.
std::uint32_t ImplicationIndex::find(const char* text, std::size_t length) const {
    if (length > longestName) return UINT32_MAX;
    std::uint32_t h = hashOf(text, length);
    std::size_t mask = table.size() - 1;
    for (std::size_t i = h & mask; table[i].name != UINT32_MAX; i = (i + 1) & mask) {
        const Slot& slot = table[i];
        if (slot.hash != h) continue;
        const std::string& name = names[slot.name];
        if (name.size() == length && sameText(name.data(), text, length)) return slot.name;
    }
    return UINT32_MAX;
}

// Marks the names of the list's flags as present (with a new stamp), and
// gathers the rules their first names open, in reading order.
bool ImplicationIndex::mark(const Flag* flags, std::size_t n) const {
    candidates.clear();
    if (++stamp == 0) {  // the stamps have come round: forget every mark
        std::fill(seen.begin(), seen.end(), 0);
        stamp = 1;
    }
    if (names.empty()) return true;
    bool listed = built([&] {
        for (std::size_t k = 0; k < n; ++k) {
            std::uint32_t id = flags[k].id != notLookedUp ? flags[k].id : find(flags[k].text, flags[k].length);
            if (id == UINT32_MAX || seen[id] == stamp) continue;
            seen[id] = stamp;
            candidates.insert(candidates.end(), opens.begin() + opensFrom[id], opens.begin() + opensFrom[id + 1]);
        }
    });
    if (!listed) return false;
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    return true;
}

// Whether one of the rule's implied names is one of the list's flags.
ImplicationIndex::Known ImplicationIndex::second(std::size_t rule) const {
    const Rule& r = rules[rule];
    if (!r.secondKnown) return unknown;
    if (r.begin == r.end) return present;  // the empty second pattern
    for (std::uint32_t k = r.begin; k < r.end; ++k)
        if (seen[impliedIds[k]] == stamp) return present;
    return absent;
}
