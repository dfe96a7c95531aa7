// SPDX-License-Identifier: MIT
// The compile as a mode of the program:
//   orvek --compile CONTROL [-o LIST] [--date YYYY-MM-DD] [--header TEXT]
//         [--diff-from LAST [--diff-out DIFF]] [-f gnu|json] [-s]
// The control file (compile/control.h) includes the network's configuration
// and names the segments; the list gets a new header, the copyright, the
// prolog, the segments as they were checked (compile/assemble.h), the
// epilog and its Ctrl-Z. With --diff-from, the NODEDIFF from last week's
// list is made of it too.
//
// The reports go to standard output, or to standard error when the list or
// the diff goes there (no -o, or "-"). Nothing is written unless all of it
// is: the list and the diff go to temporary files beside their names,
// renamed together at the end, and to standard output only once complete.
#ifndef ORVEK_COMPILE_MODE_H
#define ORVEK_COMPILE_MODE_H

#include <string>

#include "app/options.h"

class ReportPolicy;

/// What is wrong with the compile's options on this command line (an option
/// of the compile without --compile, one the compile takes not, the list
/// and the diff both on standard output), or empty.
std::string compileOptionsProblem(const Options& options);

/// Whether `text` is a day --date takes (YYYY-MM-DD, a day that exists).
bool readCompileDate(const char* text);

/// Runs the compile the options name with the run's `policy`, and returns
/// the exit status: 0 when nothing was reported, 1 when something was or an
/// entry or segment was left out or replaced, 2 when nothing was written.
int runCompile(const Options& options, ReportPolicy& policy);

#endif
