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

// Rules come in reading order, so a stable sort keeps the rules of one name
// in that order.
void ImplicationIndex::seal() {
    std::stable_sort(byName.begin(), byName.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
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
    auto less = [](const Entry& e, const std::pair<const char*, std::size_t>& key) {
        return e.name.compare(0, std::string::npos, key.first, key.second) < 0;
    };
    auto at = std::lower_bound(byName.begin(), byName.end(), std::make_pair(name, length), less);
    for (; at != byName.end() && at->name.compare(0, std::string::npos, name, length) == 0; ++at)
        scratch.push_back(at->rule);
}
