// SPDX-License-Identifier: MIT
// The reports every check writes, and their codes. A report is a code and a
// reason; where it goes and how it looks depends on the format of the run:
//  - echo (the default): "***Error %02d -- %s\n" on standard output, right
//    where it is made, under the echo of its line;
//  - gnu: "FILE:LINE: error %02d: REASON [Z:N/F]", one a line;
//  - json: one JSON object a line.
// In the gnu and json formats the reports of an entry are held until its
// check ends, so that they carry the address the whole line gave.
//
// A leaf unit: the configuration reports through it as well as the entry
// check, and it knows neither.
#ifndef ORVEK_REPORT_H
#define ORVEK_REPORT_H

#include <cstddef>
#include <cstdint>

// Codes of the report line; 2 and 5 to 101 are not used. 107 to 110 come
// only from the checks that "profile fts-5000" turns on; 111 only from
// --apply (--verify and --diff report a list's check value as 109).
enum ErrorCode : int {
    ERR_CFG_OPEN = 1,        // a configuration file cannot be opened; reason: its name
    ERR_CFG_STATEMENT = 3,   // a configuration statement is malformed
    ERR_CFG_MEMORY = 4,      // memory ran out while the configuration was built
    ERR_FIELD_SYNTAX = 102,  // a field of an entry has bad syntax
    ERR_FLAG_ILLEGAL = 103,  // a flag is not among the legal flags
    ERR_IMPLIES = 104,       // the flags break an implication rule
    ERR_PVT_ILLEGAL = 105,   // a private entry is not allowed; empty reason
    ERR_PHONE_ILLEGAL = 106, // the phone is not legal in the current network
    ERR_DUPLICATE = 107,     // a zone, region, net or node number used twice; reason: the address
    ERR_HIERARCHY = 108,     // an entry stands where the hierarchy does not allow it
    ERR_HEADER = 109,        // the header or its check value is missing or wrong; once a segment
    ERR_UNREACHABLE = 110,   // neither phone nor Internet flag, nor Pvt or Down
    ERR_DIFF = 111,          // a NODEDIFF does not apply (--apply only); reason: which fault
};

/// What a code means, in a few words (for the summary); null for no code.
const char* errorMeaning(int code);

/// The forms a report can take.
enum class ReportFormat { echo, gnu, json };

/// Sets the form of every later report, and whether the trace lines of
/// loading are written (they are in the echo format only).
void reportSetup(ReportFormat format, bool traces);
ReportFormat reportFormat();

/// Reports made from here on belong to line `line` of `file` (0: the file as
/// a whole), whose text is the `len` bytes at `text` (the text may be null).
/// The texts must stay valid until the place changes.
void reportPlace(const char* file, unsigned long line, const char* text, std::size_t len);
/// The file (or null) and line of the current place.
const char* reportPlaceFile();
unsigned long reportPlaceLine();
/// The file and line of the current place ("FILE:LINE", or "FILE"), for
/// messages of the run itself; empty before any place was set.
const char* reportPlaceName();

/// Where the entry of the current place stands in the list; each part that the
/// list has not given yet is unknown and shows as "?".
struct EntryAddress {
    uint16_t zone, net, node;
    bool zoneKnown, netKnown, nodeKnown;
};
/// The check of the entry at the current place begins: in the gnu and json
/// formats its reports are held from here on.
void reportEntryBegin();
/// The check ends: the held reports are written, each with `address`.
void reportEntryEnd(const EntryAddress& address);

/// Reports `code` with `reason` at the current place.
void toLog(int code, const char* reason);
/// A trace line of loading, `head` then `rest` and a newline; written only
/// in the echo format with traces on.
void toTrace(const char* head, const char* rest);
/// Whether trace lines are written (so that none is built for nothing).
bool tracesShown();
/// A warning of --check-config at the current place: "FILE:LINE: warning: TEXT".
void toWarn(const char* text);

/// A pattern that does not compile, when the run goes on after it
/// (--check-config): "FILE:LINE: regexp(3): MESSAGE".
void toPatternError(const char* message);

/// Reports made so far with `code`, and in all.
unsigned long reportCount(int code);
unsigned long reportTotal();
/// Warnings, and patterns that did not compile, made so far.
unsigned long warningTotal();
unsigned long patternErrorTotal();

/// What one run went through, for its summary.
struct RunTotals {
    unsigned long files, lines, entries;
    int status;  // the exit status the run ends with
};
/// The summary of -s, on standard error: the totals, the reports by code
/// with their meaning, and PASS or FAIL.
void writeSummary(const RunTotals& totals);
/// The last object of the json format: the same, as one JSON object.
void writeJsonSummary(const RunTotals& totals);

#endif
