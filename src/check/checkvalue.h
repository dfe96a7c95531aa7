// SPDX-License-Identifier: MIT
// The check value of a segment's header: the first line is a ";A" comment
// that ends in ":" and five decimal digits, the CRC-16 (XMODEM/CCITT polynomial
// 0x1021, initial value 0) of everything from the first byte of the second
// line up to the Ctrl-Z that ends the list, as the list is published: every
// line ending in CR LF. So a list cut short, or edited after it was made,
// shows.
//
// The value is computed over the text as the reader delivers it, carriage
// returns dropped, with CR LF put back at the end of every line, the last
// one included, whether or not it has its line end; an LF-only copy thus
// gives the same value as the CR LF original, and so does a copy without its
// Ctrl-Z. A carriage return inside a line is lost to the reader, and so to
// the value.
//
// Only the end of the first line is kept, so a header line of any length
// costs a few bytes.
#ifndef ORVEK_CHECKVALUE_H
#define ORVEK_CHECKVALUE_H

#include <cstddef>
#include <cstdint>

#include "orvek_limits.h"

class CheckValue {
public:
    /// A new segment begins.
    void reset();
    /// The next piece of the segment as read (at most one line, with its
    /// newline if it has one).
    void add(const char* piece, std::size_t n);
    /// What the pieces so far give.
    enum class Verdict {
        noHeader,  // no first line of the ";A" kind (a hub's or a node's own segment)
        noValue,   // a header without a check value
        differs,   // a value other than the lines give
        verified,
    };
    Verdict verdict() const;
    /// After the last piece: reports, once, a header (a first line that is
    /// a ";A" comment) without a check value, or a check value that differs
    /// from the list's (109). A segment without a header is not reported: a
    /// hub's or a node's own segment has none, or begins with another
    /// comment. True when it reported.
    bool report() const;

    /// The CRC-16 of `n` bytes continuing from `crc` (the list tools' own,
    /// list/crc16.h, so that the two agree).
    static uint16_t crc16(uint16_t crc, const char* bytes, std::size_t n);

private:
    void addToHeader(const char* piece, std::size_t n);
    bool headerValue(unsigned& value) const;
    uint16_t computed() const;

    bool any = false;         // a piece was read
    bool inHeader = true;     // the pieces so far belong to the first line
    bool comment = false;     // the first line begins with ";A": it is the header
    bool lineOpen = false;    // the last piece after the header did not end its line
    uint16_t crc = 0;
    char tail[headerTailSize] = {};  // the end of the first line, without its newline
    std::size_t tailLength = 0;
};

#endif
