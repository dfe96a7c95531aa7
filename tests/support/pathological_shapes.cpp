// SPDX-License-Identifier: MIT
#include "pathological_shapes.h"

std::string PathologicalShape::pattern(int scale) const {
    if (!grows) return piece;
    return times(piece, scale) + times(unit, scale);
}

std::string PathologicalShape::text(int count) const {
    std::string t = prefix;
    t += times(unit, count);
    t += suffix;
    return t;
}

// Every long text here holds the literal that the hints demand (the b of
// (a|a)*b, the q of the .* chain), so that the search really runs: without
// it the text would be refused before any attempt.
const std::vector<PathologicalShape>& pathologicalShapes() {
    static const std::vector<PathologicalShape> shapes = {
        // choices between equal alternatives in a loop: 2^n ways to fail
        {"(a|a)*b", false, "", "a", "xb", 10000, true, {10001, 10002}, {NONE}},
        {"(a|ab|b)*c", false, "", "ab", "xc", 5000, true, {10001, 10002}, {NONE}},
        {"(a|aa)+$", false, "", "a", "b", 5000, false, {}, {}},
        // a repeat inside a loop: every split of the run
        {"(a+)+b", false, "", "a", "", 3000, false, {}, {}},
        {"(x+x+)+y", false, "", "x", "", 3000, false, {}, {}},
        {"(.+.+)+x", false, "", "a", "", 3000, false, {}, {}},
        {"((a|b)+)+c", false, "", "ab", "x", 2000, false, {}, {}},
        {"([ab]+[bc]+)+d", false, "", "ab", "", 1500, false, {}, {}},
        // repeats in a row: n^10 ways to cut the text
        {".*.*.*.*.*.*.*.*.*.*q$", false, "", "a", "qa", 5000, false, {}, {}},
        {".*.*.*.*.*.*.*.*.*.*[q]", false, "", "a", "", 5000, false, {}, {}},
        {".*a.*a.*a.*a.*a.*a.*a.*a.*a.*b", false, "b", "a", "", 5000, false, {}, {}},
        // optional pieces before as many required ones: 2^n ways to fail
        // before the one where every optional piece is empty
        {"a?", true, "", "a", "", 30, true, {0, 30}, {}},
        // a match found after an exponential failure, at the same start or a
        // later one: its groups are those of its own path
        {"^(a|a)*b|^(a+)(a)$", false, "", "a", "", 10000, true, {0, 10000}, {NONE, {0, 9999}, {9999, 10000}}},
        {"(a|a)*b|(a)$", false, "", "a", "", 10000, true, {9999, 10000}, {NONE, {9999, 10000}}},
        {"^((a)|(a))*b|^((a)|(a))*$", false, "", "a", "", 10000, true, {0, 10000},
         {NONE, NONE, NONE, {9999, 10000}, {9999, 10000}, NONE}},
    };
    return shapes;
}
