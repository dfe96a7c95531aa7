// SPDX-License-Identifier: MIT
// A plain recursive matcher written straight from the algorithm that the
// engine's matcher replaces, for the tests to use as an oracle: on any
// program, sound or damaged, the engine must leave what it leaves: the
// result, every entry of startp/endp and the exact sequence of reports.
// It is exponential on the shapes of pathological_shapes.h: give it short
// texts only.
#ifndef ORVEK_TESTS_SUPPORT_REFERENCE_MATCHER_H
#define ORVEK_TESTS_SUPPORT_REFERENCE_MATCHER_H

#include <gtest/gtest.h>

#include <string>

#include "regexp.h"

/// Matches `text` as regexec does, filling startp/endp and reporting
/// through regerror.
int referenceExec(regexp* prog, const char* text);

/// The number of groups of a pattern without escaped parentheses.
int groupCount(const std::string& pattern);

/// Sets the entries of the whole match and of the pattern's groups to a
/// marker, so that a comparison sees which ones a matcher leaves alone; the
/// later entries are null (they stay null from the compile on, as the
/// engine is the only writer of the arrays).
void markPositions(regexp* r, const std::string& pattern);

/// Runs the reference and then regexec on `text`, each from marked
/// positions and cleared reports, and compares all they leave.
testing::AssertionResult sameAsReference(regexp* r, const std::string& pattern, const std::string& text);

#endif
