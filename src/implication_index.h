// The implication rules indexed by their flag names. An entry's flag list
// holds every flag between single blanks, and most patterns of a rule are
// flag names between blanks: the first " CM ", the second "( V22 )|( V32 )".
// Whether such a pattern matches the list is whether one of the list's flags
// is one of those names. So the list is split into its flags once, each flag
// looked up once to find the rules whose first pattern it matches, and each
// such rule's second pattern answered by comparing its names with the
// list's flags, instead of one or two pattern tests per rule. A name with
// small sets (V32[Bb]) stands for the few names it spells; a rule with any
// other name keeps the pattern test for that pattern.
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
    /// What the index knows of a pattern of a rule for one flag list.
    enum Known { unknown = -1, absent = 0, present = 1 };

    /// Records rule number `rule` (rules are added in reading order) with its
    /// implying name and its implied names. A pattern whose `usable` flag is
    /// false (it did not compile) is always left to its test. False when
    /// memory ran out: the index then refuses every question (see visit).
    bool add(std::size_t rule, const std::string& implying, bool firstUsable, const std::vector<std::string>& implied,
             bool secondUsable);
    /// Leaves the index unusable: every rule is then tested (for a rule whose
    /// names could not be had).
    void refuse() { broken = true; }
    /// Ends the adding; the questions come after it.
    void seal();

    /// Calls `visit(rule, first, second)` for each rule that may apply to the
    /// flag list `flags`, in reading order, with what is known of its first
    /// and second pattern on that list (`present`, `absent`, `unknown`: test
    /// it). Rules whose first pattern is known to be absent are not visited.
    /// Stops when `visit` returns false. Returns false, visiting nothing,
    /// when the index is not usable (memory ran out); the caller then tests
    /// every rule.
    template <class Visit>
    bool visit(const char* flags, Visit&& visit) const {
        if (broken || !collect(flags)) return false;
        std::size_t g = 0, c = 0;
        while (g < tested.size() || c < candidates.size()) {
            bool takeTested = c == candidates.size() || (g < tested.size() && tested[g] < candidates[c]);
            std::size_t rule = takeTested ? tested[g++] : candidates[c++];
            if (!visit(rule, takeTested ? unknown : present, second(rule))) break;
        }
        return true;
    }

private:
    struct Name {
        std::uint32_t hash;
        std::string text;
    };
    // A first name and the rule it opens.
    struct Entry {
        std::string name;
        std::size_t rule;
    };
    // A slot of the hash table over the first names: the entries of one
    // name, byName[begin, end); an unused slot has end 0.
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
    };
    // The implied names of a rule, seconds[begin, end), when they are known.
    struct Rule {
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
        bool secondKnown = false;
    };
    // One flag of the list being asked about.
    struct Token {
        const char* text;
        std::size_t length;
        std::uint32_t hash;
    };

    bool collect(const char* flags) const;
    void lookUp(const Token& t) const;
    Known second(std::size_t rule) const;
    bool buildTable();

    std::vector<Entry> byName;     // sorted by name, then rule
    std::vector<Slot> table;       // a power of two, at most half used
    std::vector<std::size_t> tested;  // rules whose first pattern is always tested, in order
    std::vector<Rule> rules;       // by rule number
    std::vector<Name> seconds;     // the implied names of the rules, rule after rule
    mutable std::vector<Token> tokens;            // the flags of the list asked about
    mutable std::vector<std::size_t> candidates;  // the rules their first names open
    bool broken = false;
};

#endif
