// SPDX-License-Identifier: MIT
// The patterns that make plain backtracking exponential, each with the texts
// that drive it: prefix, count times unit, suffix. One table for every test
// that uses them:
//
// - regexp_memo_test.cpp matches each pattern on its long text (count =
//   `size`) and expects the answer below at once: without the failure memo
//   these take 2^size steps or more. `size` is what that test needs.
// - The comparisons with another matcher that backtracks through the same
//   shapes (the recursive reference, PCRE2) can only afford short texts.
//   They scale a row down: texts of count 0..m for their own small m, and
//   the pattern pattern(m). Most patterns do not depend on the size; a
//   growing row (a?a?...aa...) is built at size m, so that its last text
//   matches there too.
#ifndef ORVEK_TESTS_SUPPORT_PATHOLOGICAL_SHAPES_H
#define ORVEK_TESTS_SUPPORT_PATHOLOGICAL_SHAPES_H

#include <string>
#include <vector>

#include "spans.h"

struct PathologicalShape {
    const char* piece;  // the pattern; in a growing row, the piece that is repeated
    bool grows;         // the pattern is `scale` pieces and then `scale` units
    const char* prefix;
    const char* unit;
    const char* suffix;
    int size;  // the long text's count of units (and a growing pattern's size)
    // The answer on the long text: the whole match and groups 1..k (every
    // later entry null).
    bool matches;
    Span whole;
    std::vector<Span> groups;

    /// The pattern for texts of up to `scale` units.
    std::string pattern(int scale) const;
    /// The pattern of the long text.
    std::string pattern() const { return pattern(size); }
    /// prefix, `count` units, suffix.
    std::string text(int count) const;
};

const std::vector<PathologicalShape>& pathologicalShapes();

#endif
