// SPDX-License-Identifier: MIT
// The warnings of --check-config: about the text of a line (no statement, a
// keyword run into what follows it, a line longer than one read), about
// the patterns of a statement (a pattern that can never match what it is
// tested against, a pattern that takes much work on a probe text), and
// about the configuration as a whole (the checks of one line that may take
// much work together). The work is the pattern engine's count of what it
// did (regworkdone), never a time: the warnings are the same on every
// machine at any load. None changes
// what is loaded; each is written as a warning at the line's place. Only
// located runs come here, and their new-handler ends the run when memory
// runs out (allocation.h): no warning is ever lost to it.
#ifndef ORVEK_CFGLINT_H
#define ORVEK_CFGLINT_H

#include <cstddef>

#include "regexp.h"

/// What a pattern of a statement is tested against.
enum class PatternUse {
    flag,      // a whole flag (the legal flags, an implying or implied name)
    phone,     // the digits of a phone number, from their start
    flagList,  // the blank-separated flag list of an entry
};

/// Warns when the line is longer than one read of the reader.
void warnLongLine();
/// Warns when the keyword of `length` characters that begins `p` runs into
/// more letters ("flagsCM"): still that statement, but most often a slip.
void warnRunOn(const char* p, std::size_t length);
/// Warns that the line `p` (after its blanks) begins with no statement.
void warnNoStatement(const char* p);

/// Whether `pattern` compiles, asked without a report: a name of a
/// statement may be valid only within the statement's whole pattern.
bool compilesQuietly(const char* pattern);
/// `pattern` compiled without a report; `compiled` says whether it did.
/// The compile alone is quiet: what the handle meets later reports as ever.
RegExp compileQuietly(const char* pattern, bool& compiled);

/// Warns when `re`, the compiled `pattern` as the rule holds it, takes more
/// work than lintSlowWork on one of the probe texts for `use` (texts as long
/// as the check's get); `shown` is the value as written in the statement,
/// for the warning. Returns the most work one probe took; 0, without a
/// word, for a handle whose pattern did not compile. Nothing is compiled
/// here.
unsigned long long lintWork(const RegExp& re, const char* pattern, PatternUse use, const char* shown);
/// The same with a wording of its own: `what` says what the pattern is.
/// Returns the most work without warning when `warn` is false.
unsigned long long probeWork(const RegExp& re, const char* pattern, PatternUse use, const char* what, bool warn);

/// What the checks of one entry line may take, in the work of its
/// patterns' probes: the probe texts are as long as a line's flags, its
/// flag list and its phone can be together, so the flags of a line cost at
/// most about one probe of the legal-flags pattern.
struct LineCost {
    unsigned long long flags = 0;    // the legal-flags pattern
    unsigned long long implies = 0;  // every pattern of the rules that the index cannot answer
    unsigned long long phones = 0;   // the phone rules of the net whose rules take the most
};
/// Warns when the parts of `cost` together pass lintLineWork.
void warnLineCost(const LineCost& cost);

/// Warns about each name of a flags statement that can never match a flag
/// (a flag is a field of the flag characters behind its "U", so it is at
/// most fieldBufferSize - 1 characters long).
void lintFlagNames(const char* names);
/// Warns when the implying name of an implies statement can never match a
/// flag (the rule can never apply), or an implied name never can.
void lintImpliesNames(const char* implying, const char* implied);
/// Warns about each prefix of a network statement that can never begin a
/// phone of `length` digits (0: any length), and about a length no phone has.
void lintPrefixes(const char* prefixes, std::size_t length);

/// Test hook: warn above `work` instead of lintSlowWork (a negative value
/// restores the limit), so that a test need not find a slow pattern.
void lintSetSlowLimit(long long work);
/// Test hook: the same for the bound on one line (lintLineWork).
void lintSetLineLimit(long long work);

#endif
