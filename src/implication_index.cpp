// The implication rules indexed by their flag names; see
// implication_index.h.
#include "implication_index.h"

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
bool spelledNames(const std::string& name, std::vector<std::string>& names) {
    names.assign(1, std::string());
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
        if (names.size() * choices.size() > maxSpelledNames) return false;
        std::vector<std::string> longer;
        for (const std::string& n : names)
            for (char ch : choices) longer.push_back(n + ch);
        names.swap(longer);
    }
    return !name.empty();
}

// A flag's length and its first, second and last characters: flag names
// are short and mostly differ there, and a key made of them costs nothing
// per character, where a hash over every character of every flag of every
// entry was a tenth of the run. Equal keys are told apart by comparing.
std::uint32_t hashOf(const char* s, std::size_t n) {
    if (n == 0) return 0;
    auto c = [s](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[i])); };
    std::uint32_t h = c(0) | c(n > 1 ? 1 : 0) << 8 | c(n - 1) << 16 | static_cast<std::uint32_t>(n) << 24;
    return h ^ (h >> 13) ^ (h >> 7);  // the table's mask keeps the low bits: fold the others in
}

}  // namespace

// Memory that runs out while the index is built leaves it unusable, and
// every rule is then tested in full.
bool ImplicationIndex::add(std::size_t rule, const std::string& implying, bool firstUsable,
                           const std::vector<std::string>& implied, bool secondUsable) {
    if (broken) return false;
    if (!built([&] {
            std::vector<std::string> names;
            if (firstUsable && spelledNames(implying, names)) {
                for (std::string& n : names) byName.push_back(Entry{std::move(n), rule});
            } else {
                tested.push_back(rule);
            }
            // An empty list of implied names is an empty second pattern,
            // which matches every list: known, with no name to look for.
            Rule r;
            r.begin = r.end = static_cast<std::uint32_t>(seconds.size());
            r.secondKnown = secondUsable;
            for (const std::string& one : implied) {
                if (!r.secondKnown || !spelledNames(one, names)) {
                    r.secondKnown = false;
                    break;
                }
                for (std::string& n : names) seconds.push_back(Name{hashOf(n.data(), n.size()), std::move(n)});
            }
            r.end = static_cast<std::uint32_t>(seconds.size());
            rules.resize(rule + 1);
            rules[rule] = r;
        })) {
        broken = true;
        return false;
    }
    return true;
}

// Rules come in reading order, so a stable sort keeps the rules of one name
// in that order; each name then gets a slot of the hash table, so that a flag
// is looked up with one hash and, mostly, one compare.
void ImplicationIndex::seal() {
    std::stable_sort(byName.begin(), byName.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    if (!broken && !built([&] { broken = !buildTable(); })) broken = true;
}

bool ImplicationIndex::buildTable() {
    if (byName.size() > UINT32_MAX / 4 || seconds.size() > UINT32_MAX) return false;
    std::size_t size = 8;
    while (size < 2 * byName.size()) size *= 2;
    table.assign(size, Slot{});
    for (std::size_t b = 0; b < byName.size();) {
        std::size_t e = b + 1;
        while (e < byName.size() && byName[e].name == byName[b].name) ++e;
        std::uint32_t h = hashOf(byName[b].name.data(), byName[b].name.size());
        std::size_t i = h & (size - 1);
        while (table[i].end != 0) i = (i + 1) & (size - 1);
        table[i] = Slot{h, static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(e)};
        b = e;
    }
    return true;
}

// The flags of `flags` (what it holds between two blanks), and the rules
// their names open, in reading order.
bool ImplicationIndex::collect(const char* flags) const {
    tokens.clear();
    candidates.clear();
    bool found = built([&] {
        const char* p = std::strchr(flags, ' ');
        while (p != nullptr) {
            const char* start = ++p;
            while (*p != ' ' && *p != '\0') ++p;
            if (*p == '\0') break;  // no blank after it: not a flag of the list
            Token& t = tokens.emplace_back();  // filled in place: a copy of it read back stalled
            t.text = start;
            t.length = static_cast<std::size_t>(p - start);
            t.hash = hashOf(start, t.length);
            if (!byName.empty()) lookUp(t);
        }
    });
    if (!found) return false;
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    return true;
}

void ImplicationIndex::lookUp(const Token& t) const {
    std::size_t mask = table.size() - 1;
    for (std::size_t i = t.hash & mask; table[i].end != 0; i = (i + 1) & mask) {
        const Slot& slot = table[i];
        const std::string& known = byName[slot.begin].name;
        if (slot.hash != t.hash || known.size() != t.length || std::memcmp(known.data(), t.text, t.length) != 0) continue;
        for (std::uint32_t k = slot.begin; k < slot.end; ++k) candidates.push_back(byName[k].rule);
        return;
    }
}

// Whether one of the rule's implied names is one of the list's flags.
ImplicationIndex::Known ImplicationIndex::second(std::size_t rule) const {
    const Rule& r = rules[rule];
    if (!r.secondKnown) return unknown;
    if (r.begin == r.end) return present;  // the empty second pattern
    for (std::uint32_t k = r.begin; k < r.end; ++k) {
        const Name& n = seconds[k];
        for (const Token& t : tokens)
            if (t.hash == n.hash && t.length == n.text.size() && std::memcmp(t.text, n.text.data(), t.length) == 0)
                return present;
    }
    return absent;
}
