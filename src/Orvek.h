// SPDX-License-Identifier: MIT
// The nodelist entry record's check under the built-in rules (ndlStr::parse,
// declared with the record in entry.h), the field patterns it is defined by,
// and the one loaded configuration it checks against. The program's run is
// in app/run.h, today's rules in check/today_entry.h and
// check/today_segment.h.
#ifndef ORVEK_ORVEK_H
#define ORVEK_ORVEK_H

#include "entry.h"
#include "report/report.h"

class Config;
class RegExp;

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

#endif
