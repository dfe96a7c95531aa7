// SPDX-License-Identifier: MIT
// The reports in their three formats, their counts and the summary of a run;
// see report.h. Every byte goes through the output buffer (output.h), so the
// reports keep their place among the echoed lines.
//
// What others control is shown so that it can neither move a terminal's
// cursor nor pass for something else: in a readable reason a value is
// written as it is when it is printable (ASCII, or UTF-8 of printable
// characters), and otherwise between double quotes with \t, \", \\ and
// \xHH for the rest; a gnu file name is quoted the same way when it holds a
// ":" or such a byte; json escapes what JSON asks for and the characters
// that readers take as line ends (U+007F to U+009F, U+2028, U+2029).
#include "report/report.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "built.h"
#include "orvek_limits.h"
#include "report/output.h"
#include "report/policy.h"

const char standardInputName[] = "-";

namespace {

constexpr int codeCount = reportCodeCount;
constexpr int noCode = -1;  // a warning of the configuration
const char hexDigits[] = "0123456789abcdef";
const char hexUpper[] = "0123456789ABCDEF";

// A report held until its entry's check ends: its texts are in the arena.
struct Held {
    int code;
    Severity severity;
    std::size_t reason, reasonLength;
    std::size_t value, valueLength;
    bool hasValue;
};

// Counts of reports, for the run or for one file.
struct Counts {
    unsigned long byCode[codeCount] = {};
    unsigned long warningsByCode[codeCount] = {};  // of byCode, the warnings
    unsigned long total = 0;
    unsigned long errors = 0;
    unsigned long warnings = 0;
};

// The reporting state of the run: its format and policy, the place of the
// reports being made, the reports held for the current entry, and the
// counts.
struct Reporting {
    ReportFormat format = ReportFormat::echo;
    bool traces = true;
    const ReportPolicy* policy = nullptr;
    EntryReportTap* tap = nullptr;
    const char* file = nullptr;
    unsigned long line = 0;
    // The place's file as gnu writes it, made once for each file: every
    // report line of a file begins with it. Kept with the name it was made
    // of (a name's text may be freed and its place reused by another).
    bool shownValid = false;
    bool shownStdin = false;
    std::string shownRaw;
    std::string shownFile;
    const char* text = nullptr;
    std::size_t textLen = 0;
    bool holding = false;
    Held held[heldReportsMax];
    std::size_t nHeld = 0;
    char arena[heldTextSize];
    std::size_t arenaUsed = 0;
    Counts run;
    Counts perFile;  // since reportFileBegin
    unsigned long patternErrors = 0;
    std::string placeName;
};
Reporting state;

bool readable() { return state.format != ReportFormat::echo; }

Severity severityOf(int code, bool warningByDefault) {
    return state.policy != nullptr ? state.policy->severity(code, warningByDefault)
                                   : ReportPolicy::defaultSeverity(code, warningByDefault);
}

// ---- Texts with a bound ---------------------------------------------------------

// The decimal digits of `v` into `digits` (at least 20 bytes), without a
// format call: a faulty list gives a report for every few lines; returns
// their count.
std::size_t decimal(unsigned long long v, char* digits) {
    char reversed[20];
    std::size_t n = 0;
    do {
        reversed[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    for (std::size_t i = 0; i < n; ++i) digits[i] = reversed[n - 1 - i];
    return n;
}

// Writes into `cap` bytes at `p`; what does not fit is cut, and a cut text
// ends in "..." (when there is room for it).
class Sink {
public:
    Sink(char* p, std::size_t cap) : data(p), room(cap) {}
    void put(char c) {
        if (n < room) data[n++] = c;
        else cut = true;
    }
    void write(const char* s, std::size_t len) {
        for (std::size_t i = 0; i < len; ++i) put(s[i]);
    }
    void text(const char* s) { write(s, std::strlen(s)); }
    void number(unsigned long long v) {
        char digits[20];
        write(digits, decimal(v, digits));
    }
    /// The length written, "..." at its end when something was cut.
    std::size_t finish() {
        if (cut && room >= 3) {
            n = room;
            std::memcpy(data + n - 3, "...", 3);
        }
        return n;
    }

private:
    char* data;
    std::size_t room;
    std::size_t n = 0;
    bool cut = false;
};

// ---- Bytes that are safe to show --------------------------------------------

// The length of the UTF-8 sequence at `s` (at most `n` bytes), or 0 where
// none begins: a lead byte, its continuation bytes, no overlong form, no
// surrogate, nothing above U+10FFFF.
std::size_t utf8Sequence(const unsigned char* s, std::size_t n) {
    unsigned char c = s[0];
    std::size_t len = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (len == 0 || len > n) return 0;
    for (std::size_t i = 1; i < len; ++i)
        if ((s[i] & 0xC0) != 0x80) return 0;
    if (c == 0xE0 && s[1] < 0xA0) return 0;  // overlong
    if (c == 0xED && s[1] > 0x9F) return 0;  // a surrogate
    if (c == 0xF0 && s[1] < 0x90) return 0;  // overlong
    if (c == 0xF4 && s[1] > 0x8F) return 0;  // above U+10FFFF
    return len;
}

bool validUtf8(const char* s, std::size_t n) {
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    for (std::size_t i = 0; i < n;) {
        std::size_t len = utf8Sequence(p + i, n - i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

// The code point of a valid sequence of `len` bytes.
unsigned long codePoint(const unsigned char* s, std::size_t len) {
    if (len == 1) return s[0];
    unsigned long cp = s[0] & (0x7Fu >> len);
    for (std::size_t i = 1; i < len; ++i) cp = cp << 6 | (s[i] & 0x3Fu);
    return cp;
}

// Characters that terminals or readers of lines act upon: C0 and C1
// controls, DEL, and the Unicode line and paragraph separators.
bool controlCodePoint(unsigned long cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029;
}

// The length of the printable character at `s`, or 0 where the byte must be
// escaped (a control character, or a byte of no valid UTF-8 sequence).
// Printable ASCII, nearly every byte of a list, is answered first.
std::size_t printableAt(const unsigned char* s, std::size_t n) {
    if (s[0] >= 0x20 && s[0] < 0x7F) return 1;
    std::size_t len = utf8Sequence(s, n);
    if (len == 0 || controlCodePoint(codePoint(s, len))) return 0;
    return len;
}

void putHexByte(Sink& out, unsigned char c) {
    char esc[4] = {'\\', 'x', hexUpper[c >> 4], hexUpper[c & 15]};
    out.write(esc, sizeof esc);
}

// Whether a value must be shown in quotes: empty, or holding a blank, a
// quote, a backslash or a byte that is escaped.
bool needsQuotes(const char* s, std::size_t n) {
    if (n == 0) return true;
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    for (std::size_t i = 0; i < n;) {
        std::size_t len = printableAt(p + i, n - i);
        if (len == 0 || p[i] == ' ' || p[i] == '"' || p[i] == '\\') return true;
        i += len;
    }
    return false;
}

// The bytes of `s`, each byte that is not printable escaped; in quotes, the
// quote and the backslash too.
void putEscaped(Sink& out, const char* s, std::size_t n, bool quoted) {
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    for (std::size_t i = 0; i < n;) {
        std::size_t len = printableAt(p + i, n - i);
        if (len == 0) {
            if (p[i] == '\t') out.write("\\t", 2);
            else if (p[i] == '\n') out.write("\\n", 2);
            else putHexByte(out, p[i]);
            ++i;
            continue;
        }
        if (quoted && (p[i] == '"' || p[i] == '\\')) out.put('\\');
        out.write(s + i, len);
        i += len;
    }
}

// A value as a readable reason shows it.
void putShown(Sink& out, const char* s, std::size_t n) {
    if (!needsQuotes(s, n)) {
        out.write(s, n);
        return;
    }
    out.put('"');
    putEscaped(out, s, n, true);
    out.put('"');
}

// One byte of a value: the character in quotes, "a blank", or its number.
void putByte(Sink& out, unsigned char c) {
    if (c == ' ') {
        out.text("a blank");
    } else if (c > ' ' && c < 0x7F) {
        char q[3] = {'"', static_cast<char>(c), '"'};
        out.write(q, sizeof q);
    } else {
        char esc[10];
        int len = std::snprintf(esc, sizeof esc, "byte 0x%02X", c);
        out.write(esc, static_cast<std::size_t>(len));
    }
}

void putArg(Sink& out, const ReasonArg& a) {
    using Kind = ReasonArg::Kind;
    switch (a.kind) {
    case Kind::none: break;
    case Kind::words: putEscaped(out, a.text, a.length, false); break;
    case Kind::shown: putShown(out, a.text, a.length); break;
    case Kind::number:
        if (a.known) out.number(a.number);
        else out.put('?');
        break;
    case Kind::byte: putByte(out, static_cast<unsigned char>(a.number)); break;
    }
}

// The readable reason of `r`: its template expanded, or, without one, its
// echo reason to its first line end.
std::size_t renderReason(const Report& r, char* into, std::size_t cap) {
    Sink out(into, cap);
    if (r.readable == nullptr) {
        putEscaped(out, r.echo, std::strcspn(r.echo, "\n"), false);
        return out.finish();
    }
    for (const char* p = r.readable; *p != '\0'; ++p) {
        if (*p != '%' || p[1] == '\0') {
            out.put(*p);
            continue;
        }
        char c = *++p;
        if (c == 'v') putShown(out, r.value.text != nullptr ? r.value.text : "", r.value.length);
        else if (c >= '1' && c <= '3') putArg(out, r.args[c - '1']);
        else out.put(c);  // "%%", or a slip of the template
    }
    return out.finish();
}

// ---- Numbers and places -------------------------------------------------------

// The code with at least two digits, without a format call: a faulty list
// gives a report for every few lines.
void writeCode(int code) {
    char digits[12];
    std::size_t n = 0;
    if (code < 0 || code > 999) {
        n = static_cast<std::size_t>(std::snprintf(digits, sizeof digits, "%02d", code));
    } else {
        if (code > 99) digits[n++] = static_cast<char>('0' + code / 100);
        digits[n++] = static_cast<char>('0' + code / 10 % 10);
        digits[n++] = static_cast<char>('0' + code % 10);
    }
    output::write(digits, n);
}

void writeNumber(unsigned long n) {
    char digits[20];
    output::write(digits, decimal(n, digits));
}

// Standard input is "-" (the command line's name for it); a file of that
// name is "./-", which names it as well.
bool isStandardInput(const char* name) { return name == standardInputName; }
const char* fileNameShown(const char* name) {
    if (isStandardInput(name)) return "-";
    return std::strcmp(name, "-") == 0 ? "./-" : name;
}

// A file name as gnu writes it: as it is, or in quotes with escapes when
// it holds a ":", a byte that is not printable, or begins with a quote (so
// that a name is never read as another, nor the place after it).
void putFileName(Sink& out, const char* name) {
    const char* shown = fileNameShown(name);
    std::size_t n = std::strlen(shown);
    bool quote = n == 0 || shown[0] == '"' || std::strchr(shown, ':') != nullptr;
    const auto* p = reinterpret_cast<const unsigned char*>(shown);
    for (std::size_t i = 0; i < n && !quote;) {
        std::size_t len = printableAt(p + i, n - i);
        if (len == 0) quote = true;
        i += len == 0 ? 1 : len;
    }
    if (!quote) {
        out.write(shown, n);
        return;
    }
    out.put('"');
    putEscaped(out, shown, n, true);
    out.put('"');
}

void writeFileName(const char* name) {
    char buf[2 * 4096];
    Sink out(buf, sizeof buf);
    putFileName(out, name);
    output::write(buf, out.finish());
}

// "FILE:LINE" (or "FILE" for the file as a whole).
void writePlace() {
    if (state.file == nullptr) {
        output::text("orvek");
    } else if (state.shownValid) {
        output::write(state.shownFile.data(), state.shownFile.size());
    } else {
        writeFileName(state.file);
    }
    if (state.line != 0) {
        output::put(':');
        writeNumber(state.line);
    }
}

void writeAddressPart(bool known, uint16_t n) {
    if (known) writeNumber(n);
    else output::put('?');
}

void writeAddress(const EntryAddress& a) {
    writeAddressPart(a.zoneKnown, a.zone);
    output::put(':');
    writeAddressPart(a.netKnown, a.net);
    output::put('/');
    writeAddressPart(a.nodeKnown, a.node);
}

// ---- JSON ---------------------------------------------------------------------

void writeJsonEscape(unsigned long cp) {
    char esc[6] = {'\\', 'u', hexDigits[cp >> 12 & 15], hexDigits[cp >> 8 & 15], hexDigits[cp >> 4 & 15],
                   hexDigits[cp & 15]};
    output::write(esc, sizeof esc);
}

// One character of a JSON string, escaped where JSON asks for it or where a
// reader would take it as a line end or a control.
void writeJsonChar(unsigned long cp, const char* bytes, std::size_t len) {
    if (cp == '"' || cp == '\\') {
        output::put('\\');
        output::put(static_cast<char>(cp));
    } else if (cp == '\n') {
        output::write("\\n", 2);
    } else if (cp == '\t') {
        output::write("\\t", 2);
    } else if (controlCodePoint(cp)) {
        writeJsonEscape(cp);
    } else {
        output::write(bytes, len);
    }
}

// The bytes from `s` that JSON takes as they are: printable ASCII but the
// quote and the backslash. Most of every text is one such run, written at
// once.
std::size_t plainJsonRun(const char* s, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') break;
        ++i;
    }
    return i;
}

// A JSON string of `n` bytes. Nodelists are 8-bit text of no declared
// encoding: each byte 0x80-0xFF becomes the character U+0080-U+00FF, so
// nothing is lost and every line is valid UTF-8.
void writeJsonBytes(const char* s, std::size_t n) {
    output::put('"');
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t run = plainJsonRun(s + i, n - i);
        if (run > 0) {
            output::write(s + i, run);
            i += run;
            if (i == n) break;
        }
        auto c = static_cast<unsigned char>(s[i]);
        char utf8[2] = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        if (c >= 0x80) writeJsonChar(c, utf8, 2);
        else writeJsonChar(c, s + i, 1);
    }
    output::put('"');
}

// A text that is valid UTF-8 as its characters (a file name a script opens,
// a reason); any other byte by byte, as the nodelist text is.
void writeJsonText(const char* s, std::size_t n) {
    if (!validUtf8(s, n)) {
        writeJsonBytes(s, n);
        return;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    output::put('"');
    for (std::size_t i = 0; i < n;) {
        std::size_t run = plainJsonRun(s + i, n - i);
        output::write(s + i, run);
        i += run;
        if (i == n) break;
        std::size_t len = utf8Sequence(p + i, n - i);
        writeJsonChar(codePoint(p + i, len), s + i, len);
        i += len;
    }
    output::put('"');
}

void writeJsonFile() {
    if (state.file == nullptr) {
        output::text("null");
        return;
    }
    const char* shown = fileNameShown(state.file);
    writeJsonText(shown, std::strlen(shown));
}

// The text of the current place without its line end, or null.
void writeJsonEntry() {
    if (state.text == nullptr) {
        output::text("null");
        return;
    }
    std::size_t n = state.textLen;
    if (n > 0 && state.text[n - 1] == '\n') --n;
    writeJsonBytes(state.text, n);
}

const char* severityName(Severity s) { return s == Severity::warning ? "warning" : "error"; }

// What a report written in any format carries.
struct Written {
    int code;  // or noCode
    Severity severity;
    const char* reason;
    std::size_t reasonLength;
    const char* value;  // or null
    std::size_t valueLength;
    const EntryAddress* address;  // or null
};

void writeJsonReport(const Written& w) {
    output::text("{\"file\":");
    writeJsonFile();
    output::text(",\"line\":");
    if (state.line != 0) writeNumber(state.line);
    else output::text("null");
    output::text(",\"address\":");
    if (w.address != nullptr) {
        output::put('"');
        writeAddress(*w.address);
        output::put('"');
    } else {
        output::text("null");
    }
    output::text(",\"code\":");
    if (w.code == noCode) output::text("null");
    else writeNumber(static_cast<unsigned long>(w.code));
    output::text(",\"severity\":\"");
    output::text(severityName(w.severity));
    output::text("\",\"reason\":");
    writeJsonText(w.reason, w.reasonLength);
    output::text(",\"value\":");
    if (w.value != nullptr) writeJsonBytes(w.value, w.valueLength);
    else output::text("null");
    output::text(",\"entry\":");
    writeJsonEntry();
    output::text("}\n");
}

// ---- The report line in each format -------------------------------------------

void writeEcho(const Written& w) {
    output::text(w.severity == Severity::warning ? "***Warning " : "***Error ");
    if (w.code != noCode) {
        writeCode(w.code);
        output::put(' ');
    }
    output::write("-- ", 3);
    if (w.code == noCode && state.file != nullptr) {  // a warning of the configuration names its line
        writePlace();
        output::write(": ", 2);
    }
    output::write(w.reason, w.reasonLength);
    output::put('\n');
}

void writeGnu(const Written& w) {
    writePlace();
    output::write(": ", 2);
    output::text(severityName(w.severity));
    if (w.code != noCode) {
        output::put(' ');
        writeCode(w.code);
    }
    output::write(": ", 2);
    output::write(w.reason, w.reasonLength);
    if (w.address != nullptr) {
        if (w.reasonLength > 0) output::put(' ');
        output::put('[');
        writeAddress(*w.address);
        output::put(']');
    }
    output::put('\n');
}

void writeReport(const Written& w) {
    switch (state.format) {
    case ReportFormat::echo: writeEcho(w); break;
    case ReportFormat::gnu: writeGnu(w); break;
    case ReportFormat::json: writeJsonReport(w); break;
    }
}

void countIn(Counts& c, int code, Severity s) {
    if (code >= 0 && code < codeCount) {
        ++c.byCode[code];
        if (s == Severity::warning) ++c.warningsByCode[code];
    }
    if (code != noCode) ++c.total;
    if (s == Severity::warning) ++c.warnings;
    else ++c.errors;
}

void count(int code, Severity s) {
    countIn(state.run, code, s);
    countIn(state.perFile, code, s);
}

// ---- Held reports ---------------------------------------------------------------

// Copies `n` bytes into the arena; where it is full, what fits.
std::size_t keep(const char* s, std::size_t n, std::size_t& length) {
    std::size_t at = state.arenaUsed;
    std::size_t room = sizeof state.arena - at;
    length = n < room ? n : room;
    std::memcpy(state.arena + at, s, length);
    state.arenaUsed += length;
    return at;
}

void hold(const Report& r, Severity s) {
    if (state.nHeld == heldReportsMax) return;  // cannot happen: see the limit
    Held& h = state.held[state.nHeld++];
    h.code = r.code;
    h.severity = s;
    if (readable()) {
        std::size_t room = sizeof state.arena - state.arenaUsed;
        h.reason = state.arenaUsed;
        h.reasonLength = renderReason(r, state.arena + h.reason, room < heldReasonSize ? room : heldReasonSize - 1);
        state.arenaUsed += h.reasonLength;
    } else {
        h.reason = keep(r.echo, std::strlen(r.echo), h.reasonLength);
    }
    h.hasValue = r.value.text != nullptr;
    h.valueLength = 0;
    h.value = 0;
    if (h.hasValue) {
        std::size_t n = r.value.length < heldValueSize ? r.value.length : heldValueSize;
        h.value = keep(r.value.text, n, h.valueLength);
    }
}

void writeNow(const Report& r, Severity s) {
    count(r.code, s);
    Written w{r.code, s, r.echo, std::strlen(r.echo), nullptr, 0, nullptr};
    char reason[heldReasonSize];
    if (readable()) {
        w.reasonLength = renderReason(r, reason, sizeof reason - 1);
        w.reason = reason;
        if (r.value.text != nullptr) {
            w.value = r.value.text;
            w.valueLength = r.value.length < heldValueSize ? r.value.length : heldValueSize;
        }
    }
    writeReport(w);
}

}  // namespace

// ---- The interface ---------------------------------------------------------------

ReportValue::ReportValue(const char* s) : text(s), length(s != nullptr ? std::strlen(s) : 0) {}

ReasonArg::ReasonArg(const char* words) : kind(Kind::words), text(words), length(std::strlen(words)) {}

ReasonArg ReasonArg::shown(const char* s, std::size_t n) {
    ReasonArg a;
    a.kind = Kind::shown;
    a.text = s;
    a.length = n;
    return a;
}

ReasonArg ReasonArg::shown(const char* s) { return shown(s, std::strlen(s)); }

ReasonArg ReasonArg::numberIf(unsigned long long n, bool known) {
    ReasonArg a(n);
    a.known = known;
    return a;
}

ReasonArg ReasonArg::byte(unsigned char c) {
    ReasonArg a;
    a.kind = Kind::byte;
    a.number = c;
    return a;
}

const char* errorMeaning(int code) {
    switch (code) {
    case ERR_CFG_OPEN: return "a configuration file cannot be read";
    case ERR_CFG_STATEMENT: return "a configuration statement is malformed";
    case ERR_CFG_MEMORY: return "memory ran out while loading the configuration";
    case ERR_FIELD_SYNTAX: return "a field has bad syntax";
    case ERR_FLAG_ILLEGAL: return "a flag is not legal";
    case ERR_IMPLIES: return "the flags break an implication rule";
    case ERR_PVT_ILLEGAL: return "a private entry is not allowed";
    case ERR_PHONE_ILLEGAL: return "the phone is not legal in its net";
    case ERR_DUPLICATE: return "a number is used twice";
    case ERR_HIERARCHY: return "an entry stands outside its place in the hierarchy";
    case ERR_HEADER: return "the header's check value is missing or wrong";
    case ERR_UNREACHABLE: return "an entry cannot be reached";
    case ERR_DIFF: return "a diff does not apply";
    case ERR_INPUT_CUT: return "a Ctrl-Z ends the input before the end of the file";
    case ERR_OUT_OF_REACH: return "an address no one on the Internet can reach";
    case ERR_SEGMENT_LEFT: return "a segment was left out or replaced by its last good copy";
    default: return nullptr;
    }
}

void reportSetup(ReportFormat format, bool traces) {
    state.format = format;
    state.traces = traces;
}

void reportSetPolicy(const ReportPolicy* policy) { state.policy = policy; }

void reportSetTap(EntryReportTap* tap) { state.tap = tap; }

std::string shownFileName(const char* name) {
    char buf[2 * 4096];
    Sink out(buf, sizeof buf);
    putFileName(out, name);
    return std::string(buf, out.finish());
}

ReportFormat reportFormat() { return state.format; }
bool reasonsReadable() { return readable(); }

void reportPlace(const char* file, unsigned long line, const char* text, std::size_t len) {
    // The shown name is made again only when the file's name changes;
    // without memory for it, writePlace makes it for each report.
    if (file == nullptr || !readable()) {
        state.shownValid = false;
    } else if (!state.shownValid || state.shownStdin != isStandardInput(file) || state.shownRaw != file) {
        state.shownValid = built([&] {
            state.shownRaw = file;
            state.shownFile = shownFileName(file);
        });
        state.shownStdin = isStandardInput(file);
    }
    state.file = file;
    state.line = line;
    state.text = text;
    state.textLen = len;
}

const char* reportPlaceFile() { return state.file; }
unsigned long reportPlaceLine() { return state.line; }

const char* reportPlaceName() {
    state.placeName.clear();
    if (state.file != nullptr) {
        char buf[2 * 4096];
        Sink out(buf, sizeof buf);
        putFileName(out, state.file);
        state.placeName.assign(buf, out.finish());
        if (state.line != 0) state.placeName += ':' + std::to_string(state.line);
    }
    return state.placeName.c_str();
}

void reportEntryBegin() {
    state.holding = readable() || (state.policy != nullptr && state.policy->dropsByPlace());
    state.nHeld = 0;
    state.arenaUsed = 0;
}

void reportEntryEnd(const EntryAddress& address) {
    for (std::size_t i = 0; i < state.nHeld; ++i) {
        const Held& h = state.held[i];
        if (state.policy != nullptr && state.policy->ignoredAt(h.code, address)) continue;
        count(h.code, h.severity);
        if (state.tap != nullptr)
            state.tap->entryReport({h.code, h.severity == Severity::warning, state.arena + h.reason, h.reasonLength});
        Written w{h.code,
                  h.severity,
                  state.arena + h.reason,
                  h.reasonLength,
                  h.hasValue ? state.arena + h.value : nullptr,
                  h.valueLength,
                  readable() ? &address : nullptr};
        writeReport(w);
    }
    state.nHeld = 0;
    state.arenaUsed = 0;
    state.holding = false;
}

bool reportsHeld() { return state.nHeld > 0; }

void report(const Report& r) {
    if (state.policy != nullptr && state.policy->ignored(r.code)) return;
    Severity s = severityOf(r.code, r.warningByDefault);
    if (state.holding) hold(r, s);
    else writeNow(r, s);
}

bool tracesShown() { return state.format == ReportFormat::echo && state.traces; }

void toTrace(const char* head, const char* rest) {
    if (!tracesShown()) return;
    output::text(head);
    output::text(rest);
    output::put('\n');
}

void toWarn(const char* text, ReportValue value) {
    count(noCode, Severity::warning);
    Written w{noCode, Severity::warning, text, std::strlen(text), value.text, value.length, nullptr};
    if (w.valueLength > heldValueSize) w.valueLength = heldValueSize;
    writeReport(w);
}

void toPatternError(const char* message) {
    ++state.patternErrors;
    writePlace();
    output::text(": regexp(3): ");
    output::text(message);
    output::put('\n');
}

unsigned long reportCount(int code) { return code >= 0 && code < codeCount ? state.run.byCode[code] : 0; }
unsigned long reportTotal() { return state.run.total; }
unsigned long errorTotal() { return state.run.errors; }
unsigned long warningTotal() { return state.run.warnings; }
unsigned long patternErrorTotal() { return state.patternErrors; }

void reportFileBegin() { state.perFile = Counts{}; }

// Without memory for its codes (in the compatible call, which has no
// summary to give) the file keeps its counts alone.
void reportFileEnd(FileTotals& f) {
    f.errors = state.perFile.errors;
    f.warnings = state.perFile.warnings;
    f.codes.clear();
    if (!built([&] {
            for (int code = 0; code < codeCount; ++code)
                if (state.perFile.byCode[code] != 0) f.codes.emplace_back(code, state.perFile.byCode[code]);
        }))
        f.codes.clear();
}

// ---- The summary ----------------------------------------------------------------

namespace {

const char* verdict(int status) { return status == 0 ? "PASS" : "FAIL"; }

// "1 line", "2 lines": `one` and `many` are the word's two forms.
void countOf(std::string& to, unsigned long n, const char* one, const char* many) {
    to += std::to_string(n);
    to += ' ';
    to += n == 1 ? one : many;
}

// "orvek: NAME: ", the start of a summary line about one file, its name
// shown as every located report shows it.
std::string summaryOf(const std::string& file) {
    std::string line = "orvek: ";
    char buf[2 * 4096];
    Sink name(buf, sizeof buf);
    putFileName(name, file.c_str());
    line.append(buf, name.finish());
    line += ": ";
    return line;
}

void writeFileSummary(const FileTotals& f) {
    std::string line = summaryOf(f.name);
    countOf(line, f.lines, "line", "lines");
    line += ", ";
    countOf(line, f.entries, "entry", "entries");
    line += ", ";
    countOf(line, f.errors, "error", "errors");
    line += ", ";
    countOf(line, f.warnings, "warning", "warnings");
    line += ": ";
    if (f.outcome != nullptr) {
        line += f.outcome;
    } else {
        line += verdict(f.status);
        if (f.status == 2) line += " (not checked in full)";
    }
    line += '\n';
    std::fputs(line.c_str(), stderr);
}

void writeJsonCodes(const Counts& c) {
    output::text("\"codes\":{");
    bool first = true;
    for (int code = 0; code < codeCount; ++code) {
        if (c.byCode[code] == 0) continue;
        if (!first) output::put(',');
        first = false;
        output::put('"');
        writeNumber(static_cast<unsigned long>(code));
        output::text("\":");
        writeNumber(c.byCode[code]);
    }
    output::put('}');
}

void writeJsonCodes(const std::vector<std::pair<int, unsigned long>>& codes) {
    output::text("\"codes\":{");
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (i > 0) output::put(',');
        output::put('"');
        writeNumber(static_cast<unsigned long>(codes[i].first));
        output::text("\":");
        writeNumber(codes[i].second);
    }
    output::put('}');
}

void writeJsonFileSummary(const FileTotals& f) {
    output::text("{\"file\":");
    const char* shown = fileNameShown(f.name.c_str());
    writeJsonText(shown, std::strlen(shown));
    output::text(",\"lines\":");
    writeNumber(f.lines);
    output::text(",\"entries\":");
    writeNumber(f.entries);
    output::text(",\"errors\":");
    writeNumber(f.errors);
    output::text(",\"warnings\":");
    writeNumber(f.warnings);
    output::put(',');
    writeJsonCodes(f.codes);
    output::text(",\"status\":");
    writeNumber(static_cast<unsigned long>(f.status));
    output::text(",\"result\":\"");
    output::text(verdict(f.status));
    output::put('"');
    if (f.outcome != nullptr) {
        output::text(",\"outcome\":\"");
        output::text(f.outcome);
        output::put('"');
    }
    output::put('}');
}

// "orvek: NODELIST.359: 6066 entries, 3 commented, 1 dropped; 1 segment from
// its last good copy, 0 left out: written".
void writeCompileSummary(const CompileTotals& c) {
    std::string line = summaryOf(c.list);
    countOf(line, c.entries, "entry", "entries");
    line += ", " + std::to_string(c.commented) + " commented, " + std::to_string(c.dropped) + " dropped; ";
    countOf(line, c.replaced, "segment", "segments");
    line += " from the last good copy, " + std::to_string(c.leftOut) + " left out: ";
    line += c.written ? "written\n" : "not written\n";
    std::fputs(line.c_str(), stderr);
}

void writeJsonCompile(const CompileTotals& c) {
    output::text("\"list\":{\"file\":");
    const char* shown = fileNameShown(c.list.c_str());
    writeJsonText(shown, std::strlen(shown));
    output::text(",\"written\":");
    output::text(c.written ? "true" : "false");
    output::text(",\"entries\":");
    writeNumber(c.entries);
    output::text(",\"commented\":");
    writeNumber(c.commented);
    output::text(",\"dropped\":");
    writeNumber(c.dropped);
    output::text(",\"replaced\":");
    writeNumber(c.replaced);
    output::text(",\"left_out\":");
    writeNumber(c.leftOut);
    output::text("},");
}

}  // namespace

// The lines and the member of each file are for a check of segments; the
// list tools count their files in all only.
void writeSummary(const RunTotals& t) {
    for (const FileTotals& f : t.perFile) writeFileSummary(f);
    if (t.compile != nullptr) writeCompileSummary(*t.compile);
    const Counts& c = state.run;
    std::fprintf(stderr, "orvek: %lu file%s, %lu line%s, %lu entr%s, %lu report%s\n", t.files,
                 t.files == 1 ? "" : "s", t.lines, t.lines == 1 ? "" : "s", t.entries,
                 t.entries == 1 ? "y" : "ies", c.total, c.total == 1 ? "" : "s");
    // A code whose reports were of both severities has a line for each.
    unsigned long configWarnings = c.warnings;
    for (int code = 0; code < codeCount; ++code) {
        if (c.byCode[code] == 0) continue;
        const char* meaning = errorMeaning(code);
        unsigned long warnings = c.warningsByCode[code];
        unsigned long errors = c.byCode[code] - warnings;
        configWarnings -= warnings;
        if (errors > 0)
            std::fprintf(stderr, "orvek: %8lu  %s %02d  %s\n", errors, severityName(Severity::error), code,
                         meaning != nullptr ? meaning : "");
        if (warnings > 0)
            std::fprintf(stderr, "orvek: %8lu  %s %02d  %s\n", warnings, severityName(Severity::warning), code,
                         meaning != nullptr ? meaning : "");
    }
    if (configWarnings > 0)
        std::fprintf(stderr, "orvek: %8lu  warning%s of the configuration\n", configWarnings,
                     configWarnings == 1 ? "" : "s");
    if (t.status == 2) std::fputs("orvek: the check could not be done in full\n", stderr);
    std::fprintf(stderr, "orvek: %s\n", verdict(t.status));
}

void writeJsonSummary(const RunTotals& t) {
    const Counts& c = state.run;
    output::text("{\"summary\":{");
    if (!t.perFile.empty()) {
        output::text("\"segments\":[");
        for (std::size_t i = 0; i < t.perFile.size(); ++i) {
            if (i > 0) output::put(',');
            writeJsonFileSummary(t.perFile[i]);
        }
        output::text("],");
    }
    if (t.compile != nullptr) writeJsonCompile(*t.compile);
    output::text("\"files\":");
    writeNumber(t.files);
    output::text(",\"lines\":");
    writeNumber(t.lines);
    output::text(",\"entries\":");
    writeNumber(t.entries);
    output::text(",\"reports\":");
    writeNumber(c.total);
    output::text(",\"errors\":");
    writeNumber(c.errors);
    output::text(",\"warnings\":");
    writeNumber(c.warnings);
    output::put(',');
    writeJsonCodes(c);
    output::text(",\"status\":");
    writeNumber(static_cast<unsigned long>(t.status));
    output::text(",\"result\":\"");
    output::text(verdict(t.status));
    output::text("\"}}\n");
}
