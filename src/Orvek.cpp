// The checker's entry, its report lines, and the nodelist entry record with
// its field-by-field check. Everything here runs on one thread; the record of
// orvekMain and the current zone and network carry state from line to line.
#include "Orvek.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Config.h"
#include "options.h"
#include "output.h"
#include "regexp.h"
#include "textstream.h"
#include "tokenizer.h"

Config* cfg = nullptr;

namespace {

// How an error of the pattern engine ends the run. The compatible call ends
// with status 1 and the bare message; a call with options ends with status 2,
// and in the gnu and json formats the message names the file and line of the
// statement or entry being worked on.
struct EngineErrors {
    int status = 1;
    bool located = false;
};
EngineErrors engineErrors;

// What the entry check has learnt of the address of the current segment: a
// part of an entry's address is known once a valid Zone (zone and net),
// Region or Host (net) line has given it.
struct Segment {
    bool zoneKnown = false;
    bool netKnown = false;
};
Segment segment;

}  // namespace

// --check-config reports a pattern that does not compile, and goes on.
static void collectPatternError(char* s) { toPatternError(s); }

void regerr(char* s) {
    output::flush();  // what was checked before the error is not lost
    if (engineErrors.located) std::fprintf(stderr, "%s: regexp(3): %s\n", reportPlaceName(), s);
    else std::fprintf(stderr, "regexp(3): %s", s);
    std::exit(engineErrors.status);
}

void ndlStr::print() {
    std::printf("%s\n%d\n%s\n%s\n%s\n%s\n%ld\n%s\n", Prefix, static_cast<int>(Number), System,
                Location, Sysop, Phone, static_cast<long>(Speed), Flags);
}

// ---- The entry check ----------------------------------------------------------
// The six field patterns. Each is anchored at both ends because a pattern
// matches anywhere in a text. They are built during static initialisation,
// before any error function is installed; the texts are fixed and compile.
RegExp possiblePrefixes("^(Zone|Region|Host|Hub|Hold|Down|Pvt)?$");
RegExp rdigs("^[0-9]+$");
RegExp rname("^[^ ]+$");
RegExp rsysop(rname);
RegExp rflag("^[0-9a-zA-Z#!:@_.-]+$");
RegExp rphone("^((-|[0-9])+|(-Unpublished-))$");

namespace {

// Without a configuration object (its allocation failed) the checks answer
// exactly as an empty configuration would: only the empty flag is legal, no
// rule of implication exists, no network has phone rules, and no private
// entry is allowed (the host-name rule needs a recorded "CM", and with no
// legal flag none is ever recorded).
boolean legalFlag(const char* name) { return cfg != nullptr ? cfg->testFlag(name) : name[0] == '\0'; }
boolean obeysImplies(const char* flags) { return cfg != nullptr ? cfg->testImplies(flags) : 1; }
boolean legalPhone(const ndlStr& entry) { return cfg != nullptr ? cfg->testPhone(entry) : 0; }
boolean legalPvt(const ndlStr& entry) { return cfg != nullptr ? cfg->testLegalPvt(entry) : 0; }

// The value of a run of decimal digits, if it is at most `limit`. Leading
// zeros count for nothing; the test comes before the arithmetic, so no run of
// digits, however long, can overflow. Anything but a digit is refused.
bool digitsValue(const char* digits, uint32_t limit, uint32_t& value) {
    uint32_t v = 0;
    for (const char* p = digits; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return false;
        uint32_t d = static_cast<uint32_t>(*p - '0');
        if (v > (limit - d) / 10) return false;
        v = v * 10 + d;
    }
    value = v;
    return true;
}

// Reads the next field into `tmp`; a line that has run out of fields gives the
// empty text, so a missing field is checked like an empty one.
void nextField(tokenizer& tok, char* tmp) {
    if (tok.next(tmp, fieldBufferSize) == nullptr) tmp[0] = '\0';
}

// Copies a field that passed its pattern. The record's buffers hold the
// longest field a line can deliver; the bound only guards against a caller
// that hands parse a longer text than the reader ever does.
void storeField(char* to, size_t size, const char* field) {
    size_t n = std::strlen(field);
    if (n >= size) n = size - 1;
    std::memcpy(to, field, n);
    to[n] = '\0';
}

// Appends `text` to the flag list of `used` characters; the same guard.
void appendFlags(char* flags, size_t& used, const char* text) {
    size_t n = std::strlen(text);
    if (n > flagsBufferSize - 1 - used) n = flagsBufferSize - 1 - used;
    std::memcpy(flags + used, text, n);
    used += n;
    flags[used] = '\0';
}

bool is(const char* text, const char* keyword) { return std::strcmp(text, keyword) == 0; }

// Step of the node number: a Zone line sets zone and network, a Region or
// Host line the network, and the Number of those three is 0. Any value above
// 65535 is refused, however many digits it has.
void checkNumber(ndlStr& e, const char* field) {
    uint32_t value = 0;
    if (!rdigs.test(field) || !digitsValue(field, UINT16_MAX, value)) {
        toLog(ERR_FIELD_SYNTAX, "node number");
        return;
    }
    e.Number = 0;
    uint16_t number = static_cast<uint16_t>(value);
    if (is(e.Prefix, "Zone")) {
        ndlStr::currNet = number;
        ndlStr::currZone = number;
        segment.zoneKnown = segment.netKnown = true;
    } else if (is(e.Prefix, "Region") || is(e.Prefix, "Host")) {
        ndlStr::currNet = number;
        segment.netKnown = true;
    } else {
        e.Number = number;
    }
}

// Step of the phone: "-Unpublished-" is for private entries only and is never
// stored; a published phone is stored without its "-" and put to the rules of
// the current network.
void checkPhone(ndlStr& e, const char* field) {
    if (!rphone.test(field)) {
        toLog(ERR_FIELD_SYNTAX, "phone number");
        return;
    }
    if (is(field, "-Unpublished-")) {
        if (!is(e.Prefix, "Pvt")) toLog(ERR_FIELD_SYNTAX, "-Unpublished- but not Pvt");
        return;
    }
    size_t n = 0;
    for (const char* p = field; *p != '\0' && n + 1 < sizeof e.Phone; ++p)
        if (*p != '-') e.Phone[n++] = *p;
    e.Phone[n] = '\0';
    if (!legalPhone(e)) toLog(ERR_PHONE_ILLEGAL, "Illegal phone");
}

// Step of the baud rate. A value beyond the signed 32-bit range is reported
// like bad syntax and leaves Speed as it was: no real modem comes near it,
// and a stored stand-in value would hide the fault.
void checkSpeed(ndlStr& e, const char* field) {
    uint32_t value = 0;
    if (rdigs.test(field) && digitsValue(field, INT32_MAX, value)) e.Speed = static_cast<int32_t>(value);
    else toLog(ERR_FIELD_SYNTAX, "baud rate");
}

// Step of the flags: every field after the baud rate. Each flag is read behind
// a "U" in `tmp`, so the syntax test sees "U" and the flag; a flag that begins
// with "U" switches user flags on and is itself dropped, and from then on every
// flag is named, tested and recorded with its "U".
void checkFlags(ndlStr& e, tokenizer& tok, char* tmp) {
    boolean uFlags = 0;
    size_t used = 0;
    e.Flags[0] = '\0';
    while (*tok.last() != '\n' && *tok.last() != '\0') {
        tmp[0] = 'U';
        if (tok.next(tmp + 1, fieldBufferSize) == nullptr) tmp[1] = '\0';  // never: last() was a comma
        const char* flag = tmp + 1;
        if (!rflag.test(tmp)) {
            toLog(ERR_FIELD_SYNTAX, flag);
            continue;
        }
        if (flag[0] == 'U') {
            uFlags = 1;
            continue;
        }
        const char* name = uFlags ? tmp : flag;
        if (!legalFlag(name)) {
            toLog(ERR_FLAG_ILLEGAL, name);
            continue;
        }
        appendFlags(e.Flags, used, " ");
        appendFlags(e.Flags, used, name);
    }
    appendFlags(e.Flags, used, " ");
}

}  // namespace

boolean ndlStr::parse(char* input) {
    char tmp[fieldBufferSize];
    tokenizer tok(",", "\n", 0, 0, 1);

    Number = 65535;
    tok.first(input, tmp, fieldBufferSize);
    if (input[0] == ';') return 1;

    // A failed prefix leaves the previous line's prefix, and every comparison
    // below sees that one.
    if (possiblePrefixes.test(tmp)) storeField(Prefix, sizeof Prefix, tmp);
    else toLog(ERR_FIELD_SYNTAX, "prefix");

    nextField(tok, tmp);
    checkNumber(*this, tmp);

    nextField(tok, tmp);
    if (rname.test(tmp)) storeField(System, sizeof System, tmp);
    else toLog(ERR_FIELD_SYNTAX, "system name");

    nextField(tok, tmp);
    if (rname.test(tmp)) storeField(Location, sizeof Location, tmp);
    else toLog(ERR_FIELD_SYNTAX, "location");

    nextField(tok, tmp);
    if (rsysop.test(tmp)) storeField(Sysop, sizeof Sysop, tmp);
    else toLog(ERR_FIELD_SYNTAX, "sysop name");

    nextField(tok, tmp);
    checkPhone(*this, tmp);

    nextField(tok, tmp);
    checkSpeed(*this, tmp);

    checkFlags(*this, tok, tmp);

    if (!obeysImplies(Flags)) return 0;  // reported as 104 by the rule itself
    if (is(Prefix, "Pvt") && !legalPvt(*this)) {
        toLog(ERR_PVT_ILLEGAL, "");
        return 0;
    }
    return 1;
}

// ---- The run ------------------------------------------------------------------

namespace {

constexpr char banner[] = "Orvek v.00.00alpha\n";
constexpr char stdinName[] = "(standard input)";

void echo(const char* line, size_t len) {
    output::write("\n\n", 2);
    output::write(line, len);
}

// What one run has done so far.
struct Run {
    const Options& options;
    RunTotals totals{};
    bool incomplete = false;  // a file could not be read: status 2
};

// Every segment starts from nothing: a fresh record, the initial zone and
// net, and no part of the address known.
void startSegment(ndlStr& record) {
    record = ndlStr{};
    ndlStr::currZone = 2;
    ndlStr::currNet = 50;
    segment = Segment{};
}

EntryAddress addressOf(const ndlStr& e) {
    return EntryAddress{ndlStr::currZone, ndlStr::currNet, e.Number, segment.zoneKnown, segment.netKnown,
                        e.Number != 65535};
}

void cannotRead(Run& run, const char* name, int error) {
    output::flush();  // the message follows what was written before it
    std::fprintf(stderr, "orvek: %s: %s\n", name, std::strerror(error));
    run.incomplete = true;
}

// Checks one segment: every piece of every line is echoed (in the echo
// format) and checked as an entry. A line's number is shared by its pieces.
void checkSegment(Run& run, TextReader& in, const char* name) {
    static ndlStr record{};
    startSegment(record);
    bool echoing = reportFormat() == ReportFormat::echo;
    char buff[lineBufferSize];
    unsigned long line = 1;
    bool inLine = false;  // the last piece ended inside its line
    long len;
    while ((len = in.readLine(buff, sizeof buff)) >= 0) {
        auto n = static_cast<size_t>(len);
        reportPlace(name, line, buff, n);
        if (echoing) echo(buff, n);
        if (buff[0] != ';') ++run.totals.entries;
        reportEntryBegin();
        record.parse(buff);
        reportEntryEnd(addressOf(record));
        inLine = buff[n - 1] != '\n';
        if (!inLine) ++line;
    }
    run.totals.lines += line - 1 + (inLine ? 1 : 0);
    ++run.totals.files;
    reportPlace(nullptr, 0, nullptr, 0);
    if (in.readError() != 0) cannotRead(run, name, in.readError());
}

void checkFile(Run& run, const char* name) {
    if (std::strcmp(name, "-") == 0) {
        TextReader in(stdin, false);
        checkSegment(run, in, stdinName);
        return;
    }
    int error = 0;
    std::unique_ptr<TextReader> in = TextReader::openInput(name, error);
    if (in == nullptr) {
        cannotRead(run, name, error);
        return;
    }
    checkSegment(run, *in, name);
}

// The status of a call with options: 2 when the check could not be done in
// full, 1 when anything was reported, 0 otherwise.
int statusOf(const Run& run) {
    if (run.incomplete || cfg == nullptr || cfg->mainFileMissing() || reportCount(ERR_CFG_OPEN) > 0) return 2;
    return reportTotal() > 0 ? 1 : 0;
}

int checkConfigOnly() {
    output::flush();
    if (cfg == nullptr || cfg->mainFileMissing()) return 2;
    return reportTotal() + warningTotal() + patternErrorTotal() > 0 ? 1 : 0;
}

}  // namespace

int orvekMain(int argc, char** argv) {
    Options options;
    switch (readCommandLine(argc, argv, options)) {
    case CommandLine::run: break;
    case CommandLine::done: return 0;
    case CommandLine::usage: return 2;
    }
    ReportFormat format = options.checkConfig ? ReportFormat::gnu : options.format;
    engineErrors.status = options.compatible ? 1 : 2;
    engineErrors.located = format != ReportFormat::echo;
    set_regerror_func(options.checkConfig ? collectPatternError : regerr);
    if (format == ReportFormat::echo && !options.quiet) std::fputs(banner, stderr);
    reportSetup(format, !options.quiet);
    ConfigOptions load;
    load.besideIncluder = options.configGiven;
    load.locate = format != ReportFormat::echo;
    load.check = options.checkConfig;
    cfg = new (std::nothrow) Config(options.config, load);
    if (options.checkConfig) return checkConfigOnly();

    Run run{options};
    if (options.nFiles == 0) {
        TextReader in(stdin, false);
        checkSegment(run, in, stdinName);
    }
    for (int i = 0; i < options.nFiles; ++i) checkFile(run, options.files[i]);

    run.totals.status = options.compatible ? (run.incomplete ? 2 : 0) : statusOf(run);
    if (format == ReportFormat::json) writeJsonSummary(run.totals);
    output::flush();
    if (options.summary) writeSummary(run.totals);
    return run.totals.status;
}
