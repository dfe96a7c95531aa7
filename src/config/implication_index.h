// SPDX-License-Identifier: MIT
// The implication rules indexed by their flag names. An entry's flag list
// holds every flag between single blanks, and most patterns of a rule are
// flag names between blanks: the first " CM ", the second "( V22 )|( V32 )".
// Whether such a pattern matches the list is whether one of the list's flags
// is one of those names. So every name of every rule gets a number; each
// flag of a list is looked up once, which marks its name as present and
// gives the rules whose first name it is; and a rule's second pattern is
// answered by whether one of its names is marked — instead of one or two
// pattern tests per rule. A name with small sets (V32[Bb]) stands for the
// few names it spells; a rule with any other name keeps the pattern test
// for that pattern.
//
// The rules are visited in reading order, so the first broken rule is still
// the one reported.
//
// The same table holds the names that the flags statements spell out (CM,
// V32B and V32b for V32[Bb]), marked legal: a flag whose text is one of them
// matches the legal-flags pattern, whose alternatives they are, so one
// lookup of a flag answers both whether it is legal and which rules it
// opens. Any other flag is put to the pattern.
#ifndef ORVEK_IMPLICATION_INDEX_H
#define ORVEK_IMPLICATION_INDEX_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class ImplicationIndex {
public:
    /// What the index knows of a pattern of a rule for one flag list.
    enum Known { unknown = -1, absent = 0, present = 1 };
    /// The number of no name of the table, and of a flag not looked up yet.
    static constexpr std::uint32_t noName = UINT32_MAX;
    static constexpr std::uint32_t notLookedUp = UINT32_MAX - 1;
    /// One flag of a list: its text and length (the text need not end there),
    /// and the number of its name where it was looked up already, or
    /// notLookedUp. No default for it: a list's flags are a large array that
    /// is not to be written before its flags.
    struct Flag {
        const char* text;
        std::size_t length;
        std::uint32_t id;
    };
    /// What one lookup of a flag's text finds: the number of its name (noName
    /// for none), and whether it is a legal flag by a name that a flags
    /// statement spells out (false says nothing: the pattern answers).
    struct Found {
        std::uint32_t id = noName;
        bool legal = false;
    };

    /// Records rule number `rule` (rules are added in reading order) with its
    /// implying name and its implied names. A pattern whose `usable` flag is
    /// false (it did not compile) is always left to its test. False when
    /// memory ran out: the index then refuses every question (see visit).
    bool add(std::size_t rule, const std::string& implying, bool firstUsable, const std::vector<std::string>& implied,
             bool secondUsable);
    /// Leaves the index unusable: every rule is then tested (for a rule whose
    /// names could not be had).
    void refuse() { broken = true; }
    /// Records the name `pattern` of a flags statement: the names it spells
    /// out are legal flags. One that spells none (a pattern with more than
    /// sets) is left to the legal-flags pattern. False when memory ran out.
    bool addLegal(const std::string& pattern);
    /// Ends the adding; the questions come after it.
    void seal();
    /// No name is known legal any more: the legal-flags pattern, which the
    /// names stand for, did not compile.
    void forgetLegal() { legal.assign(legal.size(), 0); }
    /// The name `text` of `length` characters.
    Found lookup(const char* text, std::size_t length) const {
        if (broken || table.empty()) return Found{};
        std::uint32_t id = find(text, length);
        return Found{id, id != noName && legal[id] != 0};
    }
    /// Whether the index answers rule `rule`'s first pattern (`first`) or
    /// its second one for every list, so that the pattern is never tested
    /// (while the index is usable).
    bool answers(std::size_t rule, bool first) const;

    /// The flags of a flag list: what it holds between two blanks. False when
    /// memory ran out.
    bool split(const char* flags, std::vector<Flag>& into) const;

    /// Calls `visit(rule, first, second)` for each rule that may apply to the
    /// list of `n` flags, in reading order, with what is known of its first
    /// and second pattern on that list (`present`, `absent`, `unknown`: test
    /// it). Rules whose first pattern is known to be absent are not visited.
    /// Stops when `visit` returns false. Returns false, visiting nothing,
    /// when the index is not usable (memory ran out); the caller then tests
    /// every rule.
    template <class Visit>
    bool visit(const Flag* flags, std::size_t n, Visit&& visit) const {
        if (broken || !mark(flags, n)) return false;
        std::size_t g = 0, c = 0;
        while (g < tested.size() || c < candidates.size()) {
            bool takeTested = c == candidates.size() || (g < tested.size() && tested[g] < candidates[c]);
            std::size_t rule = takeTested ? tested[g++] : candidates[c++];
            if (!visit(rule, takeTested ? unknown : present, second(rule))) break;
        }
        return true;
    }

private:
    // A slot of the hash table over the names; an unused slot has no name.
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t name = UINT32_MAX;
    };
    // What the index holds of one rule: its implied names, impliedIds[begin,
    // end), when they are known.
    struct Rule {
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
        bool secondKnown = false;
    };
    // A first name and the rule it opens, as added.
    struct Opening {
        std::string name;
        std::size_t rule;
    };

    std::uint32_t idOf(const std::string& name);
    std::uint32_t find(const char* text, std::size_t length) const;
    bool mark(const Flag* flags, std::size_t n) const;
    Known second(std::size_t rule) const;
    bool buildTable();

    std::vector<std::string> names;        // every name, by its number
    std::vector<char> legal;               // by name: a flags statement spells it out
    std::vector<std::string> legalNames;   // while adding: the names the flags statements spell out
    std::unordered_map<std::string, std::uint32_t> ids;  // while adding: the numbers of the names
    std::vector<Slot> table;               // names by hash: a power of two, at most half used
    std::size_t longestName = 0;           // the length of the longest name
    std::vector<Opening> openings;         // while adding: the first names
    std::vector<std::uint32_t> opensFrom;  // by name: where its rules begin in opens (one more at the end)
    std::vector<std::size_t> opens;        // the rules each name opens, name after name, in reading order
    std::vector<std::size_t> tested;       // rules whose first pattern is always tested, in order
    std::vector<Rule> rules;               // by rule number
    std::vector<std::uint32_t> impliedIds; // the implied names of the rules, rule after rule
    mutable std::vector<std::uint32_t> seen;       // by name: the stamp of the last list that held it
    mutable std::uint32_t stamp = 0;
    mutable std::vector<std::size_t> candidates;   // the rules the list's flags open
    bool broken = false;
};

#endif
