// SPDX-License-Identifier: MIT
// The shortest edit script against a second way of computing it: the
// length of the longest common subsequence by dynamic programming, on random
// sequences over small alphabets (many repeated values, the hard case) and
// on edited copies; every script is also checked to be one (what is kept is
// the same in both sequences). Past its budget the search must still give a
// script, and one not much longer than the shortest.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "list/myers.h"

namespace {

using Seq = std::vector<uint32_t>;

std::size_t lcsLength(const Seq& a, const Seq& b) {
    std::vector<std::size_t> row(b.size() + 1, 0), prev(b.size() + 1, 0);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::swap(row, prev);
        for (std::size_t j = 1; j <= b.size(); ++j)
            row[j] = a[i - 1] == b[j - 1] ? prev[j - 1] + 1 : std::max(prev[j], row[j - 1]);
    }
    return row[b.size()];
}

// The length of the script, after checking that it is one.
std::size_t scriptLength(const Seq& a, const Seq& b, const EditBudget& budget) {
    std::vector<unsigned char> del(a.size() + 1), ins(b.size() + 1);
    EXPECT_TRUE(shortestEdit(a.data(), a.size(), b.data(), b.size(), del.data(), ins.data(), budget));
    Seq keptA, keptB;
    std::size_t edits = 0;
    for (std::size_t i = 0; i < a.size(); ++i) del[i] ? ++edits : (keptA.push_back(a[i]), 0u);
    for (std::size_t j = 0; j < b.size(); ++j) ins[j] ? ++edits : (keptB.push_back(b[j]), 0u);
    EXPECT_EQ(keptA, keptB) << "what is kept must be the same in both";
    return edits;
}

Seq randomSeq(std::mt19937& r, std::size_t n, uint32_t alphabet) {
    Seq s(n);
    for (uint32_t& v : s) v = static_cast<uint32_t>(r() % alphabet);
    return s;
}

// A copy of `s` with `edits` random changes, insertions and deletions.
Seq edited(std::mt19937& r, Seq s, int edits, uint32_t alphabet) {
    for (int e = 0; e < edits; ++e) {
        std::size_t at = s.empty() ? 0 : r() % (s.size() + 1);
        switch (r() % 3) {
        case 0: s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint32_t>(r() % alphabet)); break;
        case 1: if (at < s.size()) s.erase(s.begin() + static_cast<std::ptrdiff_t>(at)); break;
        default: if (at < s.size()) s[at] = static_cast<uint32_t>(r() % alphabet); break;
        }
    }
    return s;
}

TEST(ShortestEdit, FewestEditsOnRandomSequences) {
    std::mt19937 r(5000);
    const EditBudget exact = defaultEditBudget();
    for (uint32_t alphabet : {1u, 2u, 3u, 8u, 1000u}) {
        for (int round = 0; round < 300; ++round) {
            Seq a = randomSeq(r, r() % 40, alphabet);
            Seq b = round % 2 == 0 ? randomSeq(r, r() % 40, alphabet) : edited(r, a, 1 + round % 7, alphabet);
            std::size_t minimal = a.size() + b.size() - 2 * lcsLength(a, b);
            ASSERT_EQ(scriptLength(a, b, exact), minimal) << "alphabet " << alphabet << ", round " << round;
        }
    }
}

TEST(ShortestEdit, EdgesOfTheBox) {
    const EditBudget exact = defaultEditBudget();
    struct Row { Seq a, b; std::size_t edits; } rows[] = {
        {{}, {}, 0}, {{1, 2}, {}, 2}, {{}, {1, 2, 3}, 3}, {{1, 2, 3}, {1, 2, 3}, 0},
        {{1, 2, 3}, {4, 5}, 5}, {{1}, {1, 1, 1}, 2}, {{1, 2, 1, 2}, {2, 1, 2, 1}, 2},
    };
    for (const Row& row : rows) EXPECT_EQ(scriptLength(row.a, row.b, exact), row.edits);
}

// With no budget at all every search splits where it has got to: the
// script must still be one, and close to the shortest.
TEST(ShortestEdit, PastTheBudgetStillAScriptAndNearTheShortest) {
    std::mt19937 r(1986);
    const EditBudget none{0, 0};
    std::size_t total = 0, minimalTotal = 0;
    for (uint32_t alphabet : {2u, 4u, 50u}) {
        for (int round = 0; round < 200; ++round) {
            Seq a = randomSeq(r, 20 + r() % 60, alphabet);
            Seq b = edited(r, a, 1 + round % 9, alphabet);
            std::size_t minimal = a.size() + b.size() - 2 * lcsLength(a, b);
            std::size_t got = scriptLength(a, b, none);
            ASSERT_GE(got, minimal);
            total += got;
            minimalTotal += minimal;
        }
    }
    EXPECT_LE(total, 2 * minimalTotal) << "the budget's way out stays within a small factor of the shortest";
}

// Long sequences of a few repeated values, edited in a few places: the work
// stays bounded (the test's time limit) and the script small.
TEST(ShortestEdit, RepeatedValuesDoNotBlowUp) {
    std::mt19937 r(47);
    Seq a(200000);
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<uint32_t>(i % 2);  // a b a b ...
    Seq b = edited(r, a, 300, 3);
    std::size_t got = scriptLength(a, b, defaultEditBudget());
    EXPECT_LE(got, 4u * 300u) << "300 edits, each at most a deletion and an insertion, within a factor 2";
}

}  // namespace
