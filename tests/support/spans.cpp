// SPDX-License-Identifier: MIT
#include "spans.h"

#include <gtest/gtest.h>

#include "regexp_recording.h"

// Turns the pointers a match leaves into comparable values. spanOf() gives offsets for
// expectSpans() to check against a table, while takeOutcome() keeps raw pointers, so two outcomes
// compare equal only for runs on the same text buffer. Reports pass through the shared `reports`
// vector, which must be cleared before a match, as outcomeOf() does.
Span spanOf(const regexp* r, int n, const char* text) {
    if (r->startp[n] == nullptr && r->endp[n] == nullptr) return NONE;
    auto offset = [text](const char* p) { return p == nullptr ? -2L : static_cast<long>(p - text); };
    return {offset(r->startp[n]), offset(r->endp[n])};
}

void expectSpans(const regexp* r, const char* text, Span whole, const std::vector<Span>& groups) {
    EXPECT_EQ(spanOf(r, 0, text), whole) << "whole match";
    for (std::size_t n = 1; n < NSUBEXP; n++) {
        // `groups` starts at group 1, hence n - 1; with two entries given, group 3 onwards must be
        // NONE.
        Span expected = n <= groups.size() ? groups[n - 1] : NONE;
        EXPECT_EQ(spanOf(r, static_cast<int>(n), text), expected) << "group " << n;
    }
}

std::string times(const std::string& unit, int count) {
    std::string s;
    for (int i = 0; i < count; i++) s += unit;
    return s;
}

MatchOutcome takeOutcome(const regexp* r, int result) {
    MatchOutcome o;
    o.result = result;
    o.positions.assign(r->startp, r->startp + NSUBEXP);
    o.positions.insert(o.positions.end(), r->endp, r->endp + NSUBEXP);
    // Swapping hands over the strings without copying them.
    o.reports.swap(reports);
    reports.clear();
    return o;
}

MatchOutcome outcomeOf(regexp* r, const std::string& text) {
    reports.clear();
    int result = regexec(r, text.c_str());
    return takeOutcome(r, result);
}

std::string describe(const MatchOutcome& o) {
    std::string s = "result ";
    s += std::to_string(o.result);
    s += ", ";
    s += std::to_string(o.reports.size());
    s += " reports";
    return s;
}
