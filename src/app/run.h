// SPDX-License-Identifier: MIT
// The program's run: the command line, the configuration, the files and the
// exit status, and how an error of the pattern engine ends it.
#ifndef ORVEK_RUN_H
#define ORVEK_RUN_H

/// The program: reads the command line, loads the configuration, checks each
/// file (standard input without one) and returns the exit status.
int orvekMain(int argc, char** argv);

/// The pattern engine's error function: prints "regexp(3): %s" on standard
/// error (no newline; with located reports "FILE:LINE: regexp(3): %s" and a
/// newline) and ends the process, with status 1 in the call without
/// arguments and 2 with an option or a file.
[[noreturn]] void regerr(char* s);

#endif
