// SPDX-License-Identifier: MIT
// The shortest edit script between two sequences of integers (equal
// integers are equal lines): which elements of the first are deleted and
// which of the second inserted, so that the rest, in order, is the same in
// both. Myers' O(ND) algorithm, in linear space by the middle snake, after
// two steps that change nothing of the result and much of the time: the
// ends the sequences share are set aside, and so is every element that has
// no equal in the other sequence (it can never be kept).
//
// Each search for a middle snake has a budget of work in proportion to the
// part it searches. A pair of lists a week apart needs a small fraction of
// it; a pair full of repeated lines can need far more, and past the budget
// the search splits at the furthest point it has reached instead of the
// middle of a shortest script: the script is then a little longer than the
// shortest, and the time stays near linear.
#ifndef ORVEK_LIST_MYERS_H
#define ORVEK_LIST_MYERS_H

#include <cstddef>
#include <cstdint>

/// How hard the search may work; the defaults are the program's.
struct EditBudget {
    std::size_t floor;    // work units any search may take
    std::size_t perItem;  // more for each element of the part searched
};
EditBudget defaultEditBudget();

/// Sets deleted[i] to 1 for each a[i] left out and inserted[j] to 1 for each
/// b[j] put in (both arrays zeroed first); false when memory ran out.
bool shortestEdit(const uint32_t* a, std::size_t n, const uint32_t* b, std::size_t m, unsigned char* deleted,
                  unsigned char* inserted, const EditBudget& budget);

#endif
