// SPDX-License-Identifier: MIT
// The checker's entry, its report lines, and the nodelist entry record with
// its field-by-field check. Everything here runs on one thread; the record of
// orvekMain and the current zone and network carry state from line to line,
// and under today's rules ("profile fts-5000", today.h) so do the structure
// and the check value of the segment (structure.h, checkvalue.h). Without
// the profile every branch of today's rules is skipped, so the checks and
// their output are those of the compatible core.
#include "Orvek.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Config.h"
#include "check/checkvalue.h"
#include "check/fieldsyntax.h"
#include "check/fieldtext.h"
#include "app/options.h"
#include "report/output.h"
#include "regexp.h"
#include "check/structure.h"
#include "textstream.h"
#include "check/today.h"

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
// Region or Host (net) line has given it. Under today's rules a refused one,
// or a line whose keyword is refused, makes it unknown again.
struct Segment {
    bool zoneKnown = false;
    bool netKnown = false;
};
Segment segment;

// What the check of one line has found out for the checks that look beyond
// its fields (today's rules only): where the entry stands in the list, and
// whether anyone can reach it.
struct LineFacts {
    EntryFacts::Kind prefix{};  // what the record's Prefix makes of the line, once the prefix step ran
    bool entry = false;        // the line is an entry, not a comment
    EntryFacts place;          // for the structure checks
    bool down = false;         // the keyword is Down
    bool unpublished = false;  // the phone is "-Unpublished-"
    bool reachable = false;    // an Internet protocol or mail flag
};
LineFacts facts;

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
// They define the built-in field syntax; the check asks the same questions of
// fieldsyntax.h, which answers them with a table of character classes (and
// whose tests hold it to these patterns).
RegExp possiblePrefixes("^(Zone|Region|Host|Hub|Hold|Down|Pvt)?$");
RegExp rdigs("^[0-9]+$");
RegExp rname("^[^ ]+$");
RegExp rsysop(rname);
RegExp rflag("^[0-9a-zA-Z#!:@_.-]+$");
RegExp rphone("^((-|[0-9])+|(-Unpublished-))$");

namespace {

using fieldtext::appendFlags;
using fieldtext::digitsValue;
using fieldtext::LineFields;
using fieldtext::storeField;

// Without a configuration object (its allocation failed) the checks answer
// exactly as an empty configuration would: only the empty flag is legal, no
// rule of implication exists, no network has phone rules, and no private
// entry is allowed (the host-name rule needs a recorded "CM", and with no
// legal flag none is ever recorded).
boolean legalFlag(const char* name) { return cfg != nullptr ? cfg->testFlag(name) : name[0] == '\0'; }
boolean obeysImplies(const char* flags);
// Whether today's rules apply: the configuration has "profile fts-5000".
bool todaysRules() { return cfg != nullptr && cfg->profile() == Profile::fts5000; }

// Under today's rules an entry whose net is not known is held to the rules
// of no particular net: the default phone rules, and no limit on Pvt.
boolean legalPhone(const ndlStr& entry) {
    if (cfg == nullptr) return 0;
    return todaysRules() && !segment.netKnown ? cfg->testDefaultPhone(entry) : cfg->testPhone(entry);
}
boolean legalPvt(const ndlStr& entry) {
    if (cfg == nullptr) return 0;
    return todaysRules() && !segment.netKnown ? 1 : cfg->testLegalPvt(entry);
}
boolean legalBaud(uint32_t speed) { return cfg == nullptr || cfg->testBaud(static_cast<int32_t>(speed)); }
// "-Unpublished-", or a list's own spelling of it ("unpublished" statement).
bool unpublished(const char* phone) {
    return std::strcmp(phone, "-Unpublished-") == 0 || (cfg != nullptr && cfg->testUnpublished(phone));
}

// The accepted flags of the entry being checked, where they stand in its
// Flags: the implication rules look them up without splitting the list
// again. `whole` is false when the guard of appendFlags cut the list (never
// from a line the reader delivers), and the rules then split it themselves.
struct AcceptedFlags {
    ImplicationIndex::Flag list[flagsBufferSize];
    size_t n = 0;
    bool whole = true;
};
AcceptedFlags accepted;

// Starts an entry's flag list: empty, " " once closed.
void openFlags(ndlStr& e, size_t& used) {
    used = 0;
    e.Flags[0] = '\0';
    accepted.n = 0;
    accepted.whole = true;
}

// Appends a blank and the accepted flag `name` of `length` characters.
void acceptFlag(ndlStr& e, size_t& used, const char* name, size_t length) {
    size_t room = flagsBufferSize - 1 - used;  // the guard of appendFlags
    if (room > 0) {
        e.Flags[used++] = ' ';
        --room;
    }
    if (length > room) length = room;
    size_t at = used;
    std::memcpy(e.Flags + used, name, length);
    used += length;
    e.Flags[used] = '\0';
    if (accepted.n < flagsBufferSize) accepted.list[accepted.n++] = ImplicationIndex::Flag{e.Flags + at, length};
}

// Ends the list with its last blank.
void closeFlags(ndlStr& e, size_t& used) {
    appendFlags(e.Flags, used, " ");
    if (used == flagsBufferSize - 1) accepted.whole = false;  // the guard may have cut it
}

bool is(const char* text, const char* keyword) { return std::strcmp(text, keyword) == 0; }

// The kind of entry a keyword makes, comparing the whole keyword, case
// included; one switch on its first letter rather than a chain of compares,
// as the check asks it for every line.
EntryFacts::Kind kindOf(const char* keyword) {
    using Kind = EntryFacts::Kind;
    switch (keyword[0]) {
    case 'Z': return is(keyword, "Zone") ? Kind::zone : Kind::node;
    case 'R': return is(keyword, "Region") ? Kind::region : Kind::node;
    case 'H': return is(keyword, "Host") ? Kind::host : is(keyword, "Hub") ? Kind::hub : Kind::node;
    case 'P': return is(keyword, "Pvt") ? Kind::pvt : Kind::node;
    default: return Kind::node;
    }
}

// Under today's rules nothing is known of where a line stands whose keyword
// or administrative number was refused: the zone as well after a Zone line
// or an unknown keyword (which may have been one), the net after any.
void forgetPlace(bool zoneToo) {
    if (zoneToo) segment.zoneKnown = false;
    segment.netKnown = false;
}

// Step of the prefix. A failed prefix leaves the previous line's prefix, and
// every comparison after it sees that one. Under today's rules the keyword
// counts in any letter case and is stored as the list spells it; a refused
// one leaves the line without a keyword, so that it cannot act as the line
// before it did.
void checkPrefix(ndlStr& e, const char* field) {
    if (!todaysRules()) {
        if (fieldsyntax::prefix(field)) storeField(e.Prefix, sizeof e.Prefix, field);
        else toLog(ERR_FIELD_SYNTAX, "prefix");
        return;
    }
    const char* keyword = today::keyword(field);
    if (keyword == nullptr) {
        toLog(ERR_FIELD_SYNTAX, "prefix");
        e.Prefix[0] = '\0';
        forgetPlace(true);
        return;  // the line's kind stays unknown
    }
    storeField(e.Prefix, sizeof e.Prefix, keyword);
    facts.place.kind = kindOf(keyword);
    facts.down = is(keyword, "Down");
}

// A number of the entry's field: any value to 65535, or under today's
// rules one to five digits from 1 to 32767.
bool numberOf(const char* field, uint16_t& number) {
    if (todaysRules()) return today::number(field, number);
    uint32_t value = 0;
    if (!fieldsyntax::digits(field) || !digitsValue(field, UINT16_MAX, value)) return false;
    number = static_cast<uint16_t>(value);
    return true;
}

// Step of the node number: a Zone line sets zone and network, a Region or
// Host line the network, and the Number of those three is 0. Any value above
// 65535 is refused, however many digits it has.
void checkNumber(ndlStr& e, const char* field) {
    uint16_t number = 0;
    if (!numberOf(field, number)) {
        toLog(ERR_FIELD_SYNTAX, "node number");
        using Kind = EntryFacts::Kind;
        Kind k = facts.place.kind;
        if (todaysRules() && (k == Kind::zone || k == Kind::region || k == Kind::host)) forgetPlace(k == Kind::zone);
        return;
    }
    facts.place.numberValid = true;
    facts.place.number = number;
    e.Number = 0;
    EntryFacts::Kind kind = facts.prefix;
    if (kind == EntryFacts::Kind::zone) {
        ndlStr::currNet = number;
        ndlStr::currZone = number;
        segment.zoneKnown = segment.netKnown = true;
    } else if (kind == EntryFacts::Kind::region || kind == EntryFacts::Kind::host) {
        ndlStr::currNet = number;
        segment.netKnown = true;
    } else {
        e.Number = number;
    }
}

// A system name, location or sysop name: no blank, or under today's rules
// printable ASCII without blank or comma, and a sysop name of at most 36
// characters.
bool legalName(const char* field) { return todaysRules() ? today::printable(field) : fieldsyntax::name(field); }
bool legalSysop(const char* field) { return todaysRules() ? today::sysopName(field) : fieldsyntax::name(field); }

// Stores a published phone without its "-".
void storePhone(ndlStr& e, const char* field) {
    size_t n = 0;
    for (const char* p = field; *p != '\0' && n + 1 < sizeof e.Phone; ++p)
        if (*p != '-') e.Phone[n++] = *p;
    e.Phone[n] = '\0';
}

// Step of the phone under today's rules: "-Unpublished-" (or the list's own
// spelling of it) on any entry, a phone of the standard's two forms, and
// only a dialled one put to the network's rules (an address after "000-" is
// not dialled).
void checkPhoneToday(ndlStr& e, const char* field) {
    if (unpublished(field)) {
        facts.unpublished = true;
        return;
    }
    today::Phone form = today::phoneForm(field);
    if (form == today::Phone::bad) {
        toLog(ERR_FIELD_SYNTAX, "phone number");
        return;
    }
    storePhone(e, field);
    if (form == today::Phone::dialled && !legalPhone(e)) toLog(ERR_PHONE_ILLEGAL, "Illegal phone");
}

// Step of the phone: "-Unpublished-" (or the list's own spelling of it) is for
// private entries only and is never stored; a published phone is stored
// without its "-" and put to the rules of the current network.
void checkPhone(ndlStr& e, const char* field) {
    if (todaysRules()) {
        checkPhoneToday(e, field);
        return;
    }
    bool hidden = unpublished(field);
    if (!hidden && !fieldsyntax::phone(field)) {
        toLog(ERR_FIELD_SYNTAX, "phone number");
        return;
    }
    if (hidden) {
        if (facts.prefix != EntryFacts::Kind::pvt) toLog(ERR_FIELD_SYNTAX, "-Unpublished- but not Pvt");
        return;
    }
    storePhone(e, field);
    if (!legalPhone(e)) toLog(ERR_PHONE_ILLEGAL, "Illegal phone");
}

// Step of the baud rate. A value beyond the signed 32-bit range is reported
// like bad syntax and leaves Speed as it was: no real modem comes near it,
// and a stored stand-in value would hide the fault. So is a rate outside the
// list of legal rates, where the configuration has one.
void checkSpeed(ndlStr& e, const char* field) {
    uint32_t value = 0;
    if (fieldsyntax::digits(field) && digitsValue(field, INT32_MAX, value) && legalBaud(value)) e.Speed = static_cast<int32_t>(value);
    else toLog(ERR_FIELD_SYNTAX, "baud rate");
}

// Step of the flags: every field after the baud rate. Each flag is read behind
// a "U" in `tmp`, so the syntax test sees "U" and the flag; a flag that begins
// with "U" switches user flags on and is itself dropped, and from then on every
// flag is named, tested and recorded with its "U".
void checkFlags(ndlStr& e, LineFields& fields, char* spare) {
    boolean uFlags = 0;
    size_t used;
    openFlags(e, used);
    while (fields.more()) {
        size_t n;
        char* flag = fields.next(spare, n);
        char* tmp = flag - 1;
        tmp[0] = 'U';
        if (!fieldsyntax::flag(tmp)) {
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
        acceptFlag(e, used, name, uFlags ? n + 1 : n);
    }
    closeFlags(e, used);
}

// The implication rules on the entry's flag list, with its accepted flags.
boolean obeysImplies(const char* flags) {
    if (cfg == nullptr) return 1;
    return accepted.whole ? cfg->testImplies(flags, accepted.list, accepted.n) : cfg->testImplies(flags);
}

// One flag under today's rules, read behind a "U" in `tmp` as above. A flag
// has two names: its user-flag name, with the "U" (the form the
// configuration lists user flags in), and its plain name. After the lone "U"
// field the user-flag name is its own; before it, a flag that begins with
// "U" is an old-style user flag, "UNEC" for "U,NEC" (FTS-5001: still to be
// read, with the "U" stripped); any other is a plain flag. Either name makes
// it legal, because FTS-5001 advises parsers not to treat the two kinds
// differently and the lists put registered user flags among the plain ones
// (ZEC, REC, SDS in fsxNet's, NC in FidoNet's). An illegal flag is reported
// under the name of its place; a legal one is recorded under that name when
// it is legal so, or else under the other, so that the rules of redundancy
// see a plain flag after the U under its plain name.
bool legalFlagToday(const char* tmp, bool userFlags, const char*& name) {
    const char* flag = tmp + 1;
    if (flag[0] == '\0') {  // an empty flag has no user-flag name
        name = flag;
        return legalFlag(flag) != 0;
    }
    bool oldStyle = !userFlags && flag[0] == 'U';
    const char* userName = oldStyle ? flag : tmp;
    const char* plainName = oldStyle ? flag + 1 : flag;
    bool userPlace = userFlags || oldStyle;
    name = userPlace ? userName : plainName;
    if (legalFlag(name)) return true;
    const char* other = userPlace ? plainName : userName;
    if (!legalFlag(other)) return false;
    name = other;
    return true;
}

// Step of the flags under today's rules: flag characters are printable
// ASCII but blank and comma (the character set of every field); only a lone
// "U" switches user flags on, and only once; a comma right after the baud
// rate of an entry without flags is allowed, as the standard allows it.
void checkFlagsToday(ndlStr& e, LineFields& fields, char* spare) {
    bool userFlags = false;
    bool firstField = true;
    size_t used;
    openFlags(e, used);
    while (fields.more()) {
        char* flag = fields.next(spare);
        char* tmp = flag - 1;
        tmp[0] = 'U';
        bool onlyField = firstField && !fields.more();
        firstField = false;
        if (flag[0] == '\0' && onlyField) break;
        if (flag[0] != '\0' && !today::printable(flag)) {
            toLog(ERR_FIELD_SYNTAX, flag);
            continue;
        }
        if (is(flag, "U")) {
            if (userFlags) toLog(ERR_FIELD_SYNTAX, "U repeated");
            userFlags = true;
            continue;
        }
        if (today::reachable(flag)) facts.reachable = true;
        const char* name = nullptr;
        if (!legalFlagToday(tmp, userFlags, name)) {
            toLog(ERR_FLAG_ILLEGAL, name);
            continue;
        }
        acceptFlag(e, used, name, std::strlen(name));
    }
    closeFlags(e, used);
}

}  // namespace

boolean ndlStr::parse(char* input) {
    char spare[fieldBufferSize + 1];  // a field of a text too long to be read in place, behind one byte
    size_t n = 0;
    LineFields fields(input);

    facts = LineFacts{};
    Number = 65535;
    const char* field = fields.next(spare);
    if (input[0] == ';') return 1;
    facts.entry = true;

    checkPrefix(*this, field);
    facts.prefix = kindOf(Prefix);  // the later steps compare the Prefix the record now has

    field = fields.next(spare);
    checkNumber(*this, field);

    field = fields.next(spare, n);
    if (legalName(field)) storeField(System, sizeof System, field, n);
    else toLog(ERR_FIELD_SYNTAX, "system name");

    field = fields.next(spare, n);
    if (legalName(field)) storeField(Location, sizeof Location, field, n);
    else toLog(ERR_FIELD_SYNTAX, "location");

    field = fields.next(spare, n);
    if (legalSysop(field)) storeField(Sysop, sizeof Sysop, field, n);
    else toLog(ERR_FIELD_SYNTAX, "sysop name");

    field = fields.next(spare);
    checkPhone(*this, field);

    field = fields.next(spare);
    checkSpeed(*this, field);

    if (todaysRules()) checkFlagsToday(*this, fields, spare);
    else checkFlags(*this, fields, spare);

    if (!obeysImplies(Flags)) return 0;  // reported as 104 by the rule itself
    if (facts.prefix == EntryFacts::Kind::pvt && !legalPvt(*this)) {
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

// The checks of today's rules that look at a segment as a whole.
struct WholeSegment {
    ListStructure structure;
    CheckValue checkValue;
};
WholeSegment whole;

// Every segment starts from nothing: a fresh record, the initial zone and
// net, and no part of the address known.
void startSegment(ndlStr& record) {
    record = ndlStr{};
    ndlStr::currZone = 2;
    ndlStr::currNet = 50;
    segment = Segment{};
    whole.structure.reset();
    whole.checkValue.reset();
}

// The checks of an entry beyond its fields, under today's rules: its place
// in the list, then whether anyone can reach it. A Pvt entry is reached
// through its hub or host, a Down entry is not to be reached, and of a line
// whose keyword was refused it is not known which it is.
void checkBeyondFields() {
    if (!facts.entry) return;
    whole.structure.check(facts.place);
    EntryFacts::Kind k = facts.place.kind;
    if (!facts.unpublished || facts.reachable || facts.down) return;
    if (k == EntryFacts::Kind::pvt || k == EntryFacts::Kind::unknown) return;
    toLog(ERR_UNREACHABLE, "-Unpublished- and no Internet flag");
}

// A line longer than one read, under today's rules: its pieces would be
// checked as entries of their own, each with reports for fields it does not
// have, so it is reported once, as a whole, and not checked.
void reportLongLine(ndlStr& record) {
    toLog(ERR_FIELD_SYNTAX, "line longer than 198 characters");
    facts = LineFacts{};
    facts.entry = true;  // of unknown kind: it may have been any line
    record.Number = 65535;
    forgetPlace(true);
}

// How today's rules take one piece of the input: the text to check as an
// entry or comment, or null for a piece that is neither (an empty line, the
// rest of a long line). A byte-order mark at the start of the segment is not
// part of its first line.
char* todaysText(char* piece, size_t n, bool lineStart, bool segmentStart) {
    if (!lineStart) return nullptr;
    if (segmentStart && n >= today::byteOrderMarkLength &&
        std::memcmp(piece, today::byteOrderMark, today::byteOrderMarkLength) == 0) {
        piece += today::byteOrderMarkLength;
        if (n == today::byteOrderMarkLength) return nullptr;  // the mark was all there was
    }
    return piece[0] == '\n' ? nullptr : piece;
}

// Checks one entry (or comment) under today's rules. A comment is checked
// for the control characters the standard allows nowhere in a list; its
// other characters are free (the lists write 8-bit text in comments).
void checkToday(ndlStr& record, char* text, size_t n) {
    if (text[0] == ';') {
        record.parse(text);
        if (today::controlCharacters(text, n)) toLog(ERR_FIELD_SYNTAX, "control character in a comment");
        return;
    }
    if (n == lineBufferSize - 1 && text[n - 1] != '\n') reportLongLine(record);
    else record.parse(text);
    checkBeyondFields();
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
//
// Under today's rules each piece also goes into the check value of the
// header, and the checks of the segment as a whole report after its last
// line: the check value once, at the place of the header (line 1), or of the
// file as a whole when it has no line at all.
void checkSegment(Run& run, TextReader& in, const char* name) {
    static ndlStr record{};
    startSegment(record);
    bool echoing = reportFormat() == ReportFormat::echo;
    bool rulesToday = todaysRules();
    char buff[lineBufferSize];
    unsigned long line = 1;
    bool inLine = false;  // the last piece ended inside its line
    long len;
    while ((len = in.readLine(buff, sizeof buff)) >= 0) {
        auto n = static_cast<size_t>(len);
        reportPlace(name, line, buff, n);
        if (echoing) echo(buff, n);
        char* text = buff;
        if (rulesToday) {
            whole.checkValue.add(buff, n);
            text = todaysText(buff, n, !inLine, line == 1 && !inLine);
        }
        if (text != nullptr) {
            if (text[0] != ';') ++run.totals.entries;
            reportEntryBegin();
            if (rulesToday) checkToday(record, text, n - static_cast<size_t>(text - buff));
            else record.parse(buff);
            reportEntryEnd(addressOf(record));
        }
        inLine = buff[n - 1] != '\n';
        if (!inLine) ++line;
    }
    run.totals.lines += line - 1 + (inLine ? 1 : 0);
    ++run.totals.files;
    if (rulesToday && in.readError() == 0) {
        reportPlace(name, line > 1 || inLine ? 1 : 0, nullptr, 0);
        whole.checkValue.report();
    }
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
    case CommandLine::usage:
    case CommandLine::failed: return 2;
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
