// SPDX-License-Identifier: MIT
// The warnings of --check-config about the patterns of a statement: a
// pattern that can never match what it is tested against, and a pattern that
// takes long on a probe text. Neither changes what is loaded; both are
// written as warnings at the statement's place.
#ifndef ORVEK_CFGLINT_H
#define ORVEK_CFGLINT_H

#include <cstddef>

class RegExp;

/// What a pattern of a statement is tested against.
enum class PatternUse {
    flag,      // a whole flag (the legal flags, an implying or implied name)
    phone,     // the digits of a phone number, from their start
    flagList,  // the blank-separated flag list of an entry
};

/// Whether `pattern` compiles, asked without a report: a name of a
/// statement may be valid only within the statement's whole pattern.
bool compilesQuietly(const char* pattern);

/// Warns when `pattern` (the pattern as the rule tests it) takes longer
/// than the limit on one of the probe texts for `use`; `shown` is the value
/// as written in the statement, for the warning. Returns the longest time
/// taken, in milliseconds; 0, without a word, for a pattern that does not
/// compile alone.
double lintSpeed(const char* pattern, PatternUse use, const char* shown);
/// The same for a compiled pattern, with its own wording: `what` says what the
/// pattern is. Returns the longest time without warning when `warn` is false.
double probeSpeed(const RegExp& re, const char* pattern, PatternUse use, const char* what, bool warn);

/// Warns about each name of a flags statement that can never match a flag
/// (a flag is at most 199 characters of the flag characters, "U" included).
void lintFlagNames(const char* names);
/// Warns when the implying name of an implies statement can never match a
/// flag (the rule can never apply), or an implied name never can.
void lintImpliesNames(const char* implying, const char* implied);
/// Warns about each prefix of a network statement that can never begin a
/// phone of `length` digits (0: any length), and about a length no phone has.
void lintPrefixes(const char* prefixes, std::size_t length);

/// Test hook: warn above `millis` instead of the limit (a negative value
/// restores the limit), so that a test need not find a slow pattern.
void lintSetSlowLimit(double millis);

#endif
