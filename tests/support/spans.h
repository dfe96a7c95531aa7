// SPDX-License-Identifier: MIT
// What a match leaves in a record, in terms a table can state: the span of
// the whole match and of each group as offsets into the text, and the whole
// outcome (result, every position, the reports) for comparing two runs.
#ifndef ORVEK_TESTS_SUPPORT_SPANS_H
#define ORVEK_TESTS_SUPPORT_SPANS_H

#include <string>
#include <utility>
#include <vector>

#include "regexp.h"

/// Offsets of a start and an end into the text; NONE when both are null, and
/// -2 for the one end that is null when the other is not.
using Span = std::pair<long, long>;
inline constexpr Span NONE{-1, -1};

/// The span of entry `n` (0: the whole match) after a match on `text`.
Span spanOf(const regexp* r, int n, const char* text);

/// Expects the whole match at `whole` and groups 1..k at `groups`, and every
/// later entry up to NSUBEXP null.
void expectSpans(const regexp* r, const char* text, Span whole, const std::vector<Span>& groups);

/// `count` copies of `unit`.
std::string times(const std::string& unit, int count);

/// Everything a match leaves: its result, every entry of startp and endp,
/// and the reports it made.
struct MatchOutcome {
    int result = 0;
    std::vector<const char*> positions;  // startp[0..NSUBEXP), then endp[0..NSUBEXP)
    std::vector<std::string> reports;
    bool operator==(const MatchOutcome&) const = default;
};

/// The outcome of the match that returned `result` on `r`; takes the
/// recorded reports (regexp_recording.h) and leaves the record empty.
MatchOutcome takeOutcome(const regexp* r, int result);

/// Clears the recorded reports, matches `text` and takes the outcome.
MatchOutcome outcomeOf(regexp* r, const std::string& text);

/// A line for a failure message: "result R, N reports".
std::string describe(const MatchOutcome& o);

#endif
