// SPDX-License-Identifier: MIT
// The checker's main unit: the program's entry, the error report line, the
// nodelist entry record and its field-by-field check. The report line and its
// codes are declared in report.h, the record in entry.h (both leaf headers,
// shared with the configuration); the configuration it checks against lives in
// Config.h, the pattern engine in regexp.h.
#ifndef ORVEK_ORVEK_H
#define ORVEK_ORVEK_H

#include "entry.h"
#include "report/report.h"

class Config;
class RegExp;

/// The pattern engine's error function: prints "regexp(3): %s" on standard
/// error (no newline; with located reports "FILE:LINE: regexp(3): %s" and a
/// newline) and ends the process, with status 1 in the call without
/// arguments and 2 with an option or a file.
[[noreturn]] void regerr(char* s);

/// The one loaded configuration; null only if it could not be allocated, and
/// then the checks answer as with an empty configuration.
extern Config* cfg;

/// The field patterns of the entry check, built before main runs.
extern RegExp possiblePrefixes;  // the empty text or one of the seven keywords
extern RegExp rdigs;             // one or more decimal digits
extern RegExp rname;             // one or more characters, no blank
extern RegExp rsysop;            // a second handle on the pattern of rname
extern RegExp rflag;             // one or more flag characters
extern RegExp rphone;            // digits and "-", or "-Unpublished-"

/// The program's entry: loads the configuration, then echoes and checks standard input.
int orvekMain(int argc, char** argv);

#endif
