// The implication rules indexed by their implying flag; see
// implication_index.h.
#include "implication_index.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "built.h"
#include "orvek_limits.h"

namespace {

// The names an implying name spells, when it is literal characters,
// escaped characters and plain sets ([Bb]: no negation, no range, no "]" or
// "-" as a member, so that they read as nothing but their members), and
// spells at most a few. False for any other pattern, which is then tested
// as a pattern.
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

}  // namespace

// Memory that runs out while the index is built leaves it unusable, and
// every rule is then tested in full.
bool ImplicationIndex::add(const std::string& name, std::size_t rule) {
    if (broken) return false;
    bool spelled = true;
    if (!built([&] {
            std::vector<std::string> names;
            spelled = spelledNames(name, names);
            if (spelled)
                for (std::string& n : names) byName.push_back(Entry{std::move(n), rule});
        })) {
        broken = true;
        return false;
    }
    return spelled || addTested(rule);
}

bool ImplicationIndex::addTested(std::size_t rule) {
    if (broken) return false;
    if (!built([&] { general.push_back(rule); })) broken = true;
    return !broken;
}

namespace {

// FNV-1a: the names are a few characters each.
std::uint32_t hashOf(const char* s, std::size_t n) {
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(s[i])) * 16777619u;
    return h;
}

}  // namespace

// Rules come in reading order, so a stable sort keeps the rules of one name
// in that order; each name then gets a slot of the hash table, so that a flag
// is looked up with one hash and, mostly, one compare.
void ImplicationIndex::seal() {
    std::stable_sort(byName.begin(), byName.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    if (!broken && !built([&] { broken = !buildTable(); })) broken = true;
}

bool ImplicationIndex::buildTable() {
    if (byName.size() > UINT32_MAX / 4) return false;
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

// Every rule of the flags in `flags` that the list holds between two blanks.
bool ImplicationIndex::collect(const char* flags) const {
    scratch.clear();
    if (byName.empty()) return true;
    bool found = built([&] {
        const char* blank = std::strchr(flags, ' ');
        while (blank != nullptr) {
            const char* next = std::strchr(blank + 1, ' ');
            if (next == nullptr) break;
            lookUp(blank + 1, static_cast<std::size_t>(next - blank - 1));
            blank = next;
        }
    });
    if (!found) return false;
    std::sort(scratch.begin(), scratch.end());
    scratch.erase(std::unique(scratch.begin(), scratch.end()), scratch.end());
    return true;
}

void ImplicationIndex::lookUp(const char* name, std::size_t length) const {
    std::uint32_t h = hashOf(name, length);
    std::size_t mask = table.size() - 1;
    for (std::size_t i = h & mask; table[i].end != 0; i = (i + 1) & mask) {
        const Slot& slot = table[i];
        const std::string& known = byName[slot.begin].name;
        if (slot.hash != h || known.size() != length || std::memcmp(known.data(), name, length) != 0) continue;
        for (std::uint32_t k = slot.begin; k < slot.end; ++k) scratch.push_back(byName[k].rule);
        return;
    }
}
