// SPDX-License-Identifier: MIT
// The reports every check writes, and their codes. A report is a code, the
// reason the echo format has always given, a reason in plain words for the
// located formats and the value it judged; where it goes and how it looks
// depends on the format of the run:
//  - echo (the default): "***Error %02d -- %s\n" on standard output, right
//    where it is made, under the echo of its line, with the echo reason;
//  - gnu: "FILE:LINE: error %02d: REASON [Z:N/F]", one a line, with the
//    readable reason;
//  - json: one JSON object a line, with the readable reason and the value.
// In the gnu and json formats the reports of an entry are held until its
// check ends, so that they carry the address the whole line gave; a report
// dropped for that address (ReportPolicy, policy.h) is dropped there.
//
// The readable reason is a template that only the located formats expand:
// a check says what it judged and what was expected, and the words are
// made only where they are written, so no check builds a text the format
// of its run does not show, and nothing a check says can change the echo.
//
// A leaf unit: the configuration reports through it as well as the entry
// check, and it knows neither.
#ifndef ORVEK_REPORT_H
#define ORVEK_REPORT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Codes of the report line; 2 and 5 to 101 are not used. 107 to 110, 112 and
// 113 come only from the checks that "profile fts-5000" turns on; 111 only
// from --apply (--verify and --diff report a list's check value as 109); 114
// only from --compile.
enum ErrorCode : int {
    ERR_CFG_OPEN = 1,        // a configuration file cannot be read; reason: its name
    ERR_CFG_STATEMENT = 3,   // a configuration statement is malformed
    ERR_CFG_MEMORY = 4,      // memory ran out while the configuration was built
    ERR_FIELD_SYNTAX = 102,  // a field of an entry has bad syntax
    ERR_FLAG_ILLEGAL = 103,  // a flag is not among the legal flags
    ERR_IMPLIES = 104,       // the flags break an implication rule
    ERR_PVT_ILLEGAL = 105,   // a private entry is not allowed; empty echo reason
    ERR_PHONE_ILLEGAL = 106, // the phone is not legal in the current network
    ERR_DUPLICATE = 107,     // a zone, region, net or node number used twice; reason: the address
    ERR_HIERARCHY = 108,     // an entry stands where the hierarchy does not allow it
    ERR_HEADER = 109,        // the header's check value is missing or wrong; once a segment
    ERR_UNREACHABLE = 110,   // neither phone nor Internet flag, nor Pvt, Hold or Down
    ERR_DIFF = 111,          // a NODEDIFF does not apply (--apply only); reason: which fault
    ERR_INPUT_CUT = 112,     // a Ctrl-Z ends the input before the end of the file
    ERR_OUT_OF_REACH = 113,  // an Internet address no one on the Internet can reach; a warning by default
    ERR_SEGMENT_LEFT = 114,  // a compile left a segment out or took its last good copy; reason: why
};
/// Whether `code` is one of the segment checks', whose severity a
/// configuration may change and which it may ignore: 102 to 110, 112 and
/// 113. The configuration's own codes, and a diff that does not apply, stay
/// errors.
constexpr bool segmentCode(int code) {
    return (code >= ERR_FIELD_SYNTAX && code <= ERR_UNREACHABLE) || code == ERR_INPUT_CUT ||
           code == ERR_OUT_OF_REACH;
}
/// The segment checks' codes as the messages list them.
constexpr const char* segmentCodesText = "102 to 110, 112 or 113";

/// What a code means, in a few words (for the summary); null for no code.
const char* errorMeaning(int code);

/// The forms a report can take.
enum class ReportFormat { echo, gnu, json };

class ReportPolicy;

/// Sets the form of every later report, and whether the trace lines of
/// loading are written (they are in the echo format only).
void reportSetup(ReportFormat format, bool traces);
/// The severities and suppressions of the run (null: every code an error,
/// nothing dropped); `policy` must outlive the reports made under it.
void reportSetPolicy(const ReportPolicy* policy);
ReportFormat reportFormat();
/// Whether reports are written with their readable reasons (gnu, json): a
/// check that needs work to find an argument of its reason does it only then.
bool reasonsReadable();

/// The name under which standard input is reported: "-", as the command
/// line names it. reportPlace tells it from a file of that name by this
/// very pointer; a file named "-" is written "./-".
extern const char standardInputName[];

/// A file name as the gnu format writes it (quoted where it must be).
std::string shownFileName(const char* name);

/// Reports made from here on belong to line `line` of `file` (0: the file as
/// a whole), whose text is the `len` bytes at `text` (the text may be null).
/// The texts must stay valid until the place changes.
void reportPlace(const char* file, unsigned long line, const char* text, std::size_t len);
/// The file (or null) and line of the current place.
const char* reportPlaceFile();
unsigned long reportPlaceLine();
/// The file and line of the current place ("FILE:LINE", or "FILE", the name
/// as gnu writes it), for messages of the run itself; empty before any place
/// was set.
const char* reportPlaceName();

/// Where the entry of the current place stands in the list; each part that the
/// list has not given yet is unknown and shows as "?".
struct EntryAddress {
    uint16_t zone, net, node;
    bool zoneKnown, netKnown, nodeKnown;
};
/// The check of the entry at the current place begins: in the gnu and json
/// formats (and where the policy drops reports by address) its reports are
/// held from here on.
void reportEntryBegin();
/// The check ends: the held reports are written, each with `address`.
void reportEntryEnd(const EntryAddress& address);
/// Whether reports of the entry are held, waiting for its address.
bool reportsHeld();

/// One report of an entry as it is written, after the policy: what decides
/// whether a compile keeps, comments or drops the entry.
struct EntryReport {
    int code;
    bool warning;        // its severity in the run
    const char* reason;  // the readable reason, valid during the call
    std::size_t reasonLength;
};
/// Is told of each report of an entry at the entry's end, in the order they
/// were made, those the policy drops left out. Only held reports are told
/// (the gnu and json formats hold every entry's); the reports of a segment
/// as a whole (109, 112) are not an entry's.
class EntryReportTap {
public:
    virtual ~EntryReportTap() = default;
    virtual void entryReport(const EntryReport& r) = 0;
};
/// The tap of the reports from here on (null: none); it must outlive them.
void reportSetTap(EntryReportTap* tap);

/// The value a report judged: the bytes of a field, a flag or a token as
/// read; none when `text` is null.
struct ReportValue {
    const char* text = nullptr;
    std::size_t length = 0;
    ReportValue() = default;
    ReportValue(const char* s);  // a NUL-terminated text, or null
    ReportValue(const char* s, std::size_t n) : text(s), length(n) {}
};

/// One argument of a readable reason.
struct ReasonArg {
    enum class Kind : unsigned char {
        none,
        words,   // a text of the program or the configuration, written as it is (control bytes escaped)
        shown,   // a value from the input, shown as the value is
        number,  // decimal, or "?" when not known
        byte,    // one byte of a value: "\"/\"", "a blank", or "byte 0xE9"
    };
    Kind kind = Kind::none;
    const char* text = nullptr;
    std::size_t length = 0;
    unsigned long long number = 0;
    bool known = true;

    ReasonArg() = default;
    ReasonArg(const char* words);
    ReasonArg(unsigned long long n) : kind(Kind::number), number(n) {}
    static ReasonArg shown(const char* s, std::size_t n);
    static ReasonArg shown(const char* s);
    static ReasonArg numberIf(unsigned long long n, bool known);
    static ReasonArg byte(unsigned char c);
};

/// A report as every check makes it.
struct Report {
    int code;
    /// The reason of the echo format, exactly as it has always been.
    const char* echo;
    /// The reason of the gnu and json formats: plain words, with %v for the
    /// value as shown and %1, %2, %3 for the arguments (%% for a "%"). Null:
    /// the echo reason serves every format.
    const char* readable = nullptr;
    ReportValue value{};
    ReasonArg args[3]{};
    /// The report is a warning unless the configuration names its code in
    /// a "warning" or "error" statement: a finding that may be right for
    /// the node's own network (an IBN without an address, which the
    /// network's DNS may know) beside others of its code that are faults.
    bool warningByDefault = false;
};

/// Makes the report at the current place: written, held, or dropped by the
/// policy, in the format of the run.
void report(const Report& r);

/// A trace line of loading, `head` then `rest` and a newline; written only
/// in the echo format with traces on.
void toTrace(const char* head, const char* rest);
/// Whether trace lines are written (so that none is built for nothing).
bool tracesShown();
/// A warning about the configuration at the current place, which judged
/// `value` (may be none): "FILE:LINE: warning: TEXT" in the gnu format (the
/// form of --check-config), an object in json, "***Warning -- FILE:LINE:
/// TEXT" in the echo format. No code, and no effect on the exit status of
/// a check.
void toWarn(const char* text, ReportValue value = {});

/// A pattern that does not compile, when the run goes on after it
/// (--check-config): "FILE:LINE: regexp(3): MESSAGE".
void toPatternError(const char* message);

/// Reports made so far with `code`, and in all (errors and warnings).
unsigned long reportCount(int code);
unsigned long reportTotal();
/// The reports made so far that are errors.
unsigned long errorTotal();
/// Warnings (of the configuration and of warning codes), and patterns that
/// did not compile, made so far.
unsigned long warningTotal();
unsigned long patternErrorTotal();

/// What one file of a run went through.
struct FileTotals {
    std::string name;      // as the reports name it
    unsigned long lines = 0, entries = 0;
    unsigned long errors = 0, warnings = 0;
    std::vector<std::pair<int, unsigned long>> codes;  // the codes reported, in order, with their counts
    int status = 0;        // 0: passed, 1: failed, 2: could not be checked in full
    /// What a compile did with the file ("accepted", "replaced", "rejected"),
    /// said in place of PASS or FAIL; null in a check.
    const char* outcome = nullptr;
};
/// Starts counting the reports of one file (the segment reports and
/// warnings made until reportFileEnd).
void reportFileBegin();
/// Fills the counts of `file` with what was reported since reportFileBegin.
void reportFileEnd(FileTotals& file);

/// What a compile made, for its summary.
struct CompileTotals {
    std::string list;  // the list's file as the reports name it
    bool written = false;
    unsigned long entries = 0, commented = 0, dropped = 0;
    unsigned long replaced = 0, leftOut = 0;  // segments
};

/// What one run went through, for its summary.
struct RunTotals {
    unsigned long files, lines, entries;
    int status;  // the exit status the run ends with
    std::vector<FileTotals> perFile;
    const CompileTotals* compile = nullptr;  // a compile's list
};
/// The summary of -s, on standard error: each file's counts and PASS or
/// FAIL, the totals, the reports by code with their meaning, and PASS or
/// FAIL.
void writeSummary(const RunTotals& totals);
/// The last object of the json format: the same, as one JSON object.
void writeJsonSummary(const RunTotals& totals);

#endif
