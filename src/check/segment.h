// SPDX-License-Identifier: MIT
// The check of one segment (a file, or standard input): every piece the
// reader delivers is echoed (in the echo format) and checked, and the
// reports of an entry are placed at its file and line. How the lines are
// checked is one of two rule sets, chosen once per run from the
// configuration: the compatible rules (CompatibleLines, below), which are
// the checker's original behaviour, and today's rules (TodaysLines,
// today_segment.h).
#ifndef ORVEK_SEGMENT_H
#define ORVEK_SEGMENT_H

#include <cstddef>

#include "check/declaration.h"
#include "entry.h"
#include "report/report.h"
#include "textstream.h"

/// How the input of a segment ended, for the rules that check it.
struct InputEnd {
    bool ctrlZ = false;          // at a Ctrl-Z, not at the end of the file
    unsigned long line = 0;      // the line the Ctrl-Z stands on
    TextReader::Rest rest;       // what the Ctrl-Z left unread (counted only for rules that ask)
};

/// How the lines of a segment are checked.
class LineRules {
public:
    virtual ~LineRules() = default;
    /// A segment begins, declared as `declared`.
    virtual void startSegment(const SegmentDeclaration& declared) = 0;
    /// The text of a piece to check as an entry or comment, or null for a
    /// piece that is none (the rules may also take in the piece as read).
    /// `lineStart`: the piece begins a line; `segmentStart`: it begins the
    /// segment.
    virtual char* entryText(char* piece, std::size_t n, bool lineStart, bool segmentStart) = 0;
    /// Checks the entry or comment `text` of `n` bytes into `record`.
    virtual void checkEntry(ndlStr& record, char* text, std::size_t n) = 0;
    /// The address of the entry just checked, for the located reports.
    virtual EntryAddress address(const ndlStr& record) const = 0;
    /// Whether the rules judge what a Ctrl-Z left unread (so that the rest
    /// of the input is read to count it).
    virtual bool checksRest() const { return false; }
    /// After the last piece of a segment that was read to its end.
    virtual void endSegment(const InputEnd& end) = 0;
};

/// The built-in rules: every piece is checked by ndlStr::parse, as an
/// entry of its own.
class CompatibleLines final : public LineRules {
public:
    void startSegment(const SegmentDeclaration& declared) override;
    char* entryText(char* piece, std::size_t, bool, bool) override { return piece; }
    void checkEntry(ndlStr& record, char* text, std::size_t n) override;
    EntryAddress address(const ndlStr& record) const override;
    void endSegment(const InputEnd&) override {}

private:
    // A part of the address is known once a Zone (zone and net), Region or
    // Host (net) line has passed its number step.
    bool zoneKnown = false;
    bool netKnown = false;
};

/// Checks one segment with `rules`; a segment starts from a fresh record,
/// the zone and net `declared` gives (the initial zone and net where it
/// gives none), and nothing else known. The errno of a failed read is
/// reported by the caller (TextReader::readError). Fills `file`'s lines and
/// entries.
void checkSegment(LineRules& rules, TextReader& in, const char* name, const SegmentDeclaration& declared,
                  FileTotals& file);

#endif
