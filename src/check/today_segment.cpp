// SPDX-License-Identifier: MIT
// The lines of a segment under today's rules; see today_segment.h.
#include "check/today_segment.h"

#include <cstdio>
#include <cstring>

#include "check/today.h"
#include "orvek_limits.h"
#include "report/report.h"

void TodaysLines::joinSegments(const PlaceBook* book) {
    joined = true;
    begun = false;
    structure.notePlacesIn(book);
}

void TodaysLines::startSegment(const SegmentDeclaration& declared) {
    entries.startSegment(declared);
    if (joined && begun) structure.declare(declared);
    else structure.reset(declared);
    begun = true;
    checkValue.reset();
}

// Every piece goes into the check value of the header. The text to check is
// null for a piece that is neither an entry nor a comment: an empty line,
// the rest of a long line. A byte-order mark at the start of the segment is
// not part of its first line.
char* TodaysLines::entryText(char* piece, std::size_t n, bool lineStart, bool segmentStart) {
    if (!checkValueLeft) checkValue.add(piece, n);
    if (!lineStart) return nullptr;
    if (segmentStart && n >= today::byteOrderMarkLength &&
        std::memcmp(piece, today::byteOrderMark, today::byteOrderMarkLength) == 0) {
        piece += today::byteOrderMarkLength;
        if (n == today::byteOrderMarkLength) return nullptr;  // the mark was all there was
    }
    return piece[0] == '\n' ? nullptr : piece;
}

// A comment is checked for the control characters the standard allows
// nowhere in a list; its other characters are free (the lists write 8-bit
// text in comments).
void TodaysLines::checkEntry(ndlStr& record, char* text, std::size_t n) {
    if (text[0] == ';') {
        entries.parse(record, text);
        const char* control = today::controlCharacter(text, n);
        if (control != nullptr)
            report({.code = ERR_FIELD_SYNTAX, .echo = "control character in a comment",
                    .readable = "comment: %1 is a control character", .args = {ReasonArg::byte(static_cast<unsigned char>(*control))}});
        return;
    }
    if (n == lineBufferSize - 1 && text[n - 1] != '\n') reportLongLine(record);
    else entries.parse(record, text);
    checkBeyondFields(record);
}

// A line longer than one read: its pieces would be checked as entries of
// their own, each with reports for fields it does not have, so it is
// reported once, as a whole, and not checked.
void TodaysLines::reportLongLine(ndlStr& record) {
    char reason[48];
    std::snprintf(reason, sizeof reason, "line longer than %zu characters", longestCheckedLine);
    report({.code = ERR_FIELD_SYNTAX, .echo = reason, .readable = "line longer than %1 characters: it is not checked",
            .args = {longestCheckedLine}});
    entries.skipUnknownLine(record);
}

// The checks of an entry beyond its fields: its place in the list, then
// whether anyone can reach it and find its address. A Pvt entry is reached
// through its hub or host, a Down entry is not to be reached, mail for a
// Hold entry is held until it calls, and of a line whose keyword was
// refused it is not known which it is.
void TodaysLines::checkBeyondFields(const ndlStr& record) {
    const LineFacts& facts = entries.facts();
    if (!facts.entry) return;
    structure.check(facts.place);
    EntryFacts::Kind k = facts.place.kind;
    bool unreachable = facts.unpublished && !facts.reachable && !facts.down && !facts.hold &&
                       k != EntryFacts::Kind::pvt && k != EntryFacts::Kind::unknown;
    // An entry that nobody can reach is not also told that its protocol
    // flags have no address (an IP flag alone names no protocol).
    entries.checkWhole(record, !unreachable);
    if (!unreachable) return;
    report({.code = ERR_UNREACHABLE, .echo = "-Unpublished- and no Internet flag",
            .readable = "phone %v and no Internet protocol or mail flag: nobody can reach the entry",
            .value = facts.phone});
}

// A Ctrl-Z with data after it ends the input early: the lines after it
// were not checked. Reported on the Ctrl-Z's line; padding after it is not
// data (see TextReader::Rest).
void TodaysLines::reportCtrlZ(const InputEnd& end) {
    if (!end.ctrlZ || end.rest.bytes == 0) return;
    char reason[96];
    // Data on further lines is counted in lines; what stands on the
    // Ctrl-Z's line alone (bytes after a final Ctrl-Z), in bytes.
    bool lines = end.rest.beyondOwnLine;
    unsigned long n = lines ? end.rest.lines : end.rest.bytes;
    std::snprintf(reason, sizeof reason, "Ctrl-Z before the end of the file: %lu %s%s after it %s not read", n,
                  lines ? "line" : "byte", n == 1 ? "" : "s", n == 1 ? "was" : "were");
    const char* file = reportPlaceFile();
    unsigned long line = reportPlaceLine();
    reportPlace(file, end.line, nullptr, 0);
    report({.code = ERR_INPUT_CUT, .echo = reason});
    reportPlace(file, line, nullptr, 0);
}

// The end of the input, then the check value once, at the place the
// segment loop has set.
void TodaysLines::endSegment(const InputEnd& end) {
    reportCtrlZ(end);
    if (!checkValueLeft) checkValue.report();
}
