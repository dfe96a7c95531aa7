// SPDX-License-Identifier: MIT
// The reports in their three formats, their counts and the summary of a run;
// see report.h. Every byte goes through the output buffer (output.h), so the
// reports keep their place among the echoed lines.
#include "report/report.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "orvek_limits.h"
#include "report/output.h"

namespace {

constexpr int codeCount = reportCodeCount;

// A report held until its entry's check ends. The reason is copied: it often
// lives in a buffer that the next field overwrites.
struct Held {
    int code;
    char reason[heldReasonSize];
};

// The reporting state of the run: its format, the place of the reports being
// made, the reports held for the current entry, and the counts.
struct Reporting {
    ReportFormat format = ReportFormat::echo;
    bool traces = true;
    const char* file = nullptr;
    unsigned long line = 0;
    const char* text = nullptr;
    std::size_t textLen = 0;
    bool holding = false;
    Held held[heldReportsMax];
    std::size_t nHeld = 0;
    unsigned long counts[codeCount] = {};
    unsigned long total = 0;
    unsigned long warnings = 0;
    unsigned long patternErrors = 0;
    std::string placeName;
};
Reporting state;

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
    char digits[24];
    int len = std::snprintf(digits, sizeof digits, "%lu", n);
    output::write(digits, static_cast<std::size_t>(len));
}

// A reason as one line: an implication's reason keeps the line end of its
// statement, which the located formats leave out.
std::size_t reasonLength(const char* reason) { return std::strcspn(reason, "\n"); }

// "FILE:LINE" (or "FILE" for the file as a whole).
void writePlace() {
    output::text(state.file != nullptr ? state.file : "orvek");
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

// One ASCII character of a JSON string, escaped where JSON asks for it or
// where it would be invisible.
void writeJsonAscii(unsigned char c) {
    static const char hex[] = "0123456789abcdef";
    if (c == '"' || c == '\\') {
        output::put('\\');
        output::put(static_cast<char>(c));
    } else if (c == '\n') {
        output::write("\\n", 2);
    } else if (c == '\t') {
        output::write("\\t", 2);
    } else if (c < 0x20 || c == 0x7F) {
        char esc[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
        output::write(esc, sizeof esc);
    } else {
        output::put(static_cast<char>(c));
    }
}

// A JSON string of `n` bytes. Nodelists are 8-bit text of no declared
// encoding: each byte 0x80-0xFF becomes the character U+0080-U+00FF, so
// nothing is lost and every line is valid UTF-8.
void writeJsonString(const char* s, std::size_t n) {
    output::put('"');
    for (std::size_t i = 0; i < n; ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            output::put(static_cast<char>(0xC0 | (c >> 6)));
            output::put(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            writeJsonAscii(c);
        }
    }
    output::put('"');
}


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

// A file name as JSON: a name that is valid UTF-8 names its file as it is
// (its control characters escaped); any other is taken byte by byte as the
// nodelist text is, so that the line is still valid UTF-8.
void writeJsonName(const char* name) {
    std::size_t n = std::strlen(name);
    if (!validUtf8(name, n)) {
        writeJsonString(name, n);
        return;
    }
    output::put('"');
    for (std::size_t i = 0; i < n; ++i) {
        auto c = static_cast<unsigned char>(name[i]);
        if (c >= 0x80) output::put(static_cast<char>(c));  // part of a sequence, written as it is
        else writeJsonAscii(c);
    }
    output::put('"');
}

// The text of the current place without its line end, or null.
void writeJsonEntry() {
    if (state.text == nullptr) {
        output::text("null");
        return;
    }
    std::size_t n = state.textLen;
    if (n > 0 && state.text[n - 1] == '\n') --n;
    writeJsonString(state.text, n);
}

void writeJsonReport(int code, const char* reason, const EntryAddress* address) {
    output::text("{\"file\":");
    if (state.file != nullptr) writeJsonName(state.file);
    else output::text("null");
    output::text(",\"line\":");
    if (state.line != 0) writeNumber(state.line);
    else output::text("null");
    output::text(",\"address\":");
    if (address != nullptr) {
        output::put('"');
        writeAddress(*address);
        output::put('"');
    } else {
        output::text("null");
    }
    output::text(",\"code\":");
    writeNumber(static_cast<unsigned long>(code));
    output::text(",\"reason\":");
    writeJsonString(reason, reasonLength(reason));
    output::text(",\"entry\":");
    writeJsonEntry();
    output::text("}\n");
}

// ---- The report line in each format -------------------------------------------

void writeEcho(int code, const char* reason) {
    output::write("***Error ", 9);
    writeCode(code);
    output::write(" -- ", 4);
    output::text(reason);
    output::put('\n');
}

void writeGnu(int code, const char* reason, const EntryAddress* address) {
    writePlace();
    output::write(": error ", 8);
    writeCode(code);
    output::write(": ", 2);
    std::size_t n = reasonLength(reason);
    output::write(reason, n);
    if (address != nullptr) {
        if (n > 0) output::put(' ');
        output::put('[');
        writeAddress(*address);
        output::put(']');
    }
    output::put('\n');
}

void writeReport(int code, const char* reason, const EntryAddress* address) {
    switch (state.format) {
    case ReportFormat::echo:
        writeEcho(code, reason);
        break;
    case ReportFormat::gnu:
        writeGnu(code, reason, address);
        break;
    case ReportFormat::json:
        writeJsonReport(code, reason, address);
        break;
    }
}

void count(int code) {
    if (code >= 0 && code < codeCount) ++state.counts[code];
    ++state.total;
}

}  // namespace

const char* errorMeaning(int code) {
    switch (code) {
    case ERR_CFG_OPEN: return "a configuration file cannot be opened";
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
    default: return nullptr;
    }
}

void reportSetup(ReportFormat format, bool traces) {
    state.format = format;
    state.traces = traces;
}

ReportFormat reportFormat() { return state.format; }

void reportPlace(const char* file, unsigned long line, const char* text, std::size_t len) {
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
        state.placeName = state.file;
        if (state.line != 0) state.placeName += ':' + std::to_string(state.line);
    }
    return state.placeName.c_str();
}

void reportEntryBegin() {
    state.holding = state.format != ReportFormat::echo;
    state.nHeld = 0;
}

void reportEntryEnd(const EntryAddress& address) {
    for (std::size_t i = 0; i < state.nHeld; ++i) writeReport(state.held[i].code, state.held[i].reason, &address);
    state.nHeld = 0;
    state.holding = false;
}

void toLog(int code, const char* reason) {
    count(code);
    if (!state.holding) {
        writeReport(code, reason, nullptr);
        return;
    }
    if (state.nHeld == heldReportsMax) return;  // cannot happen: see the limit
    Held& h = state.held[state.nHeld++];
    h.code = code;
    std::size_t n = std::strlen(reason);
    if (n >= sizeof h.reason) n = sizeof h.reason - 1;
    std::memcpy(h.reason, reason, n);
    h.reason[n] = '\0';
}

bool tracesShown() { return state.format == ReportFormat::echo && state.traces; }

void toTrace(const char* head, const char* rest) {
    if (!tracesShown()) return;
    output::text(head);
    output::text(rest);
    output::put('\n');
}

namespace {

// "FILE:LINE: KIND TEXT", a finding of --check-config that is no report.
void writeFinding(const char* kind, const char* text) {
    writePlace();
    output::text(kind);
    output::text(text);
    output::put('\n');
}

// A warning in the json format: {"file":...,"line":...,"warning":TEXT},
// one object a line as the reports are.
void writeJsonWarning(const char* text) {
    output::text("{\"file\":");
    if (state.file != nullptr) writeJsonName(state.file);
    else output::text("null");
    output::text(",\"line\":");
    if (state.line != 0) writeNumber(state.line);
    else output::text("null");
    output::text(",\"warning\":");
    writeJsonString(text, std::strlen(text));
    output::text("}\n");
}

}  // namespace

void toWarn(const char* text) {
    ++state.warnings;
    if (state.format == ReportFormat::json) writeJsonWarning(text);
    else writeFinding(": warning: ", text);
}

void toPatternError(const char* message) {
    ++state.patternErrors;
    writeFinding(": regexp(3): ", message);
}

unsigned long reportCount(int code) { return code >= 0 && code < codeCount ? state.counts[code] : 0; }
unsigned long reportTotal() { return state.total; }
unsigned long warningTotal() { return state.warnings; }
unsigned long patternErrorTotal() { return state.patternErrors; }

// ---- The summary ----------------------------------------------------------------

namespace {

const char* verdict(const RunTotals& t) { return t.status == 0 ? "PASS" : "FAIL"; }

}  // namespace

void writeSummary(const RunTotals& t) {
    std::fprintf(stderr, "orvek: %lu file%s, %lu line%s, %lu entr%s, %lu report%s\n", t.files,
                 t.files == 1 ? "" : "s", t.lines, t.lines == 1 ? "" : "s", t.entries,
                 t.entries == 1 ? "y" : "ies", state.total, state.total == 1 ? "" : "s");
    for (int code = 0; code < codeCount; ++code) {
        if (state.counts[code] == 0) continue;
        const char* meaning = errorMeaning(code);
        std::fprintf(stderr, "orvek: %8lu  error %02d  %s\n", state.counts[code], code,
                     meaning != nullptr ? meaning : "");
    }
    if (t.status == 2) std::fputs("orvek: the check could not be done in full\n", stderr);
    std::fprintf(stderr, "orvek: %s\n", verdict(t));
}

void writeJsonSummary(const RunTotals& t) {
    output::text("{\"summary\":{\"files\":");
    writeNumber(t.files);
    output::text(",\"lines\":");
    writeNumber(t.lines);
    output::text(",\"entries\":");
    writeNumber(t.entries);
    output::text(",\"reports\":");
    writeNumber(state.total);
    output::text(",\"codes\":{");
    bool first = true;
    for (int code = 0; code < codeCount; ++code) {
        if (state.counts[code] == 0) continue;
        if (!first) output::put(',');
        first = false;
        output::put('"');
        writeNumber(static_cast<unsigned long>(code));
        output::text("\":");
        writeNumber(state.counts[code]);
    }
    output::text("},\"status\":");
    writeNumber(static_cast<unsigned long>(t.status));
    output::text(",\"result\":\"");
    output::text(verdict(t));
    output::text("\"}}\n");
}
