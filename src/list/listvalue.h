// SPDX-License-Identifier: MIT
// A list's check value as the list tools see it: the five digits at the end
// of the first line, and the CRC-16 of every later line, each counted with
// CR LF whatever line end the file gave it (so an LF-only copy of a list
// verifies as the original does, and a line the Ctrl-Z cut short counts as
// a whole line). Fed the lines in order; it never holds more than the
// running CRC, the header's value and two counts.
#ifndef ORVEK_LIST_LISTVALUE_H
#define ORVEK_LIST_LISTVALUE_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "list/lines.h"

/// The value a header line states: after its last ":", blanks, five digits,
/// blanks, and nothing else. False when the line has none.
bool headerCheckValue(const char* line, std::size_t n, unsigned& value);

class ListValue {
public:
    enum class Outcome {
        verified,  // the header states the value the rest of the list gives
        noHeader,  // the list has no line at all
        noValue,   // the first line states no check value
        differs,   // it states another value
    };

    /// The next line of the list.
    void add(const Line& line);
    /// Starts over for another list.
    void reset() { *this = ListValue{}; }

    Outcome outcome() const;
    bool verified() const { return outcome() == Outcome::verified; }
    /// The value the header states (when it states one), and the computed one.
    unsigned stated() const { return stated_; }
    uint16_t computed() const { return crc_; }
    /// Why the list does not verify, in the words of the checker's header
    /// report: "no header", "no check value in the header", or "check value
    /// 07825, computed 12345"; empty when it verifies.
    std::string reason() const;

    unsigned long lines() const { return lines_; }
    /// Lines that are neither empty nor comments: the list's entries.
    unsigned long entries() const { return entries_; }

private:
    unsigned long lines_ = 0;
    unsigned long entries_ = 0;
    bool hasValue_ = false;
    unsigned stated_ = 0;
    uint16_t crc_ = 0;
};

#endif
