// The implication rules indexed by their implying flag: most first patterns
// are one flag name between blanks (" CM "), and an entry's flag list holds
// every flag between single blanks, so whether such a pattern matches the
// list is whether one of the list's flags is that name. One look-up per flag
// of the entry then finds the rules whose first pattern matches, instead of
// one pattern test per rule. A name with small sets (V32[Bb]) stands for the
// few names it spells; any other name keeps the full test of its rule.
//
// The rules are visited in reading order, so the first broken rule is still
// the one reported.
#ifndef ORVEK_IMPLICATION_INDEX_H
#define ORVEK_IMPLICATION_INDEX_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ImplicationIndex {
public:
    /// Records rule number `rule` (its place in reading order; rules are
    /// added in that order) with its implying name. False when memory ran
    /// out: the index then refuses every question (see visit).
    bool add(const std::string& name, std::size_t rule);
    /// Records rule number `rule` as one that is always tested in full.
    bool addTested(std::size_t rule);
    /// Ends the adding; the questions come after it.
    void seal();

    /// Calls `visit(rule, decided)` for each rule that may apply to the flag
    /// list `flags`, in reading order: `decided` when its first pattern is
    /// known to match, false when the rule must be tested in full. Stops when
    /// `visit` returns false. Returns false, visiting nothing, when the index
    /// is not usable (memory ran out); the caller then tests every rule.
    template <class Visit>
    bool visit(const char* flags, Visit&& visit) const {
        if (broken || !collect(flags)) return false;
        std::size_t g = 0, c = 0;
        while (g < general.size() || c < scratch.size()) {
            bool takeGeneral = c == scratch.size() || (g < general.size() && general[g] < scratch[c]);
            std::size_t rule = takeGeneral ? general[g++] : scratch[c++];
            if (!visit(rule, !takeGeneral)) break;
        }
        return true;
    }

private:
    struct Entry {
        std::string name;
        std::size_t rule;
    };

    // A slot of the hash table over the names: the entries of one name,
    // byName[begin, end); an unused slot has end 0.
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
    };

    bool collect(const char* flags) const;
    void lookUp(const char* name, std::size_t length) const;
    bool buildTable();

    std::vector<Entry> byName;             // sorted by name, then rule
    std::vector<Slot> table;               // a power of two, at most half used
    std::vector<std::size_t> general;      // rules tested in full, in order
    mutable std::vector<std::size_t> scratch;  // the decided rules of one list
    bool broken = false;
};

#endif
