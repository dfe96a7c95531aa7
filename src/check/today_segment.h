// SPDX-License-Identifier: MIT
// The lines of a segment under today's rules ("profile fts-5000"): how a
// piece of the input is taken (a byte-order mark at the start of the
// segment, empty lines, lines too long to be read whole, comments with
// control characters), the entry check of today_entry.h, and the checks of
// the segment as a whole: its structure (107, 108, the coordinator flags
// among them), whether each entry can be reached and found (110, 113), the
// check value of its header (109) and a Ctrl-Z that ends it before its file
// does (112).
#ifndef ORVEK_TODAY_SEGMENT_H
#define ORVEK_TODAY_SEGMENT_H

#include <cstddef>

#include "check/checkvalue.h"
#include "check/segment.h"
#include "check/structure.h"
#include "check/today_entry.h"

class Config;

class TodaysLines final : public LineRules {
public:
    explicit TodaysLines(const Config* config) : entries(config) {}

    /// From the next segment on, the segments are one list (a compile's):
    /// each after the first goes on with the structure of those before it,
    /// and first uses are named through `book`.
    void joinSegments(const PlaceBook* book);
    /// What the check of the last entry found out about it.
    const LineFacts& facts() const { return entries.facts(); }
    /// The check value of the segments is judged by the caller, who has read
    /// them before (a compile's screen): it is neither taken nor reported here.
    void leaveCheckValue() { checkValueLeft = true; }

    void startSegment(const SegmentDeclaration& declared) override;
    char* entryText(char* piece, std::size_t n, bool lineStart, bool segmentStart) override;
    void checkEntry(ndlStr& record, char* text, std::size_t n) override;
    EntryAddress address(const ndlStr& record) const override { return entries.address(record); }
    bool checksRest() const override { return true; }
    void endSegment(const InputEnd& end) override;

private:
    void reportLongLine(ndlStr& record);
    void reportCtrlZ(const InputEnd& end);
    void checkBeyondFields(const ndlStr& record);

    bool joined = false;  // the segments are one list
    bool begun = false;   // a segment of it has begun
    bool checkValueLeft = false;
    TodaysEntryCheck entries;
    ListStructure structure;
    CheckValue checkValue;
};

#endif
