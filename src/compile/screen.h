// SPDX-License-Identifier: MIT
// A segment of a compile before it is taken: the file read whole, once, so
// that what is screened, checked and copied into the list are the same
// bytes whatever happens to the file meanwhile; and the screen, which
// decides whether the segment is taken at all. A segment is refused whole
// when it cannot be read, has no entries, its first entry is not the line
// of its declared kind and number, it holds a line of its own level or
// above after that, its header states a check value its lines do not give,
// or it lists a zone, region or net number that the list already has (in
// this segment or in one taken before it).
//
// The screen reads the lines as the check does (the text reader's pieces,
// the keyword and the number by today's rules, the check value of
// checkvalue.h), so that a segment it takes gives the check no line out of
// its place; it judges no field beyond those two, and makes no report.
//
// Memory: the largest segment's bytes, and for the numbers of zones and of
// the current zone's regions and nets one slot per number of the list's
// range, however many segments there are.
#ifndef ORVEK_COMPILE_SCREEN_H
#define ORVEK_COMPILE_SCREEN_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "check/declaration.h"
#include "check/structure.h"
#include "list/buffers.h"
#include "list/lines.h"

/// A segment file read whole.
class SegmentFile {
public:
    /// Reads the regular file `path`; false when it cannot be, and why()
    /// says it.
    bool read(const std::string& path);
    /// "cannot be read: No such file or directory", "is not a regular file".
    const std::string& why() const { return why_; }
    const char* data() const { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }
    /// A stream over the bytes for the checker's text reader, or null for a
    /// file of no bytes (which no check needs: it has no entry).
    std::FILE* stream() const;

private:
    ByteBuffer bytes_;
    std::string why_;
};

/// The lines of a segment's bytes as the list tools read a list: a line ends
/// at LF, a CR right before it belonging to the line end; the first Ctrl-Z
/// ends the bytes; the last line needs no line end.
class RawLines {
public:
    RawLines(const char* data, std::size_t n);
    bool next(Line& line);

private:
    const char* at_;
    const char* end_;
};

/// A Zone, Region or Host line's number, and its line.
struct UnitUse {
    EntryFacts::Kind kind;
    uint16_t number;
    unsigned long line;
};

/// The zone, region and net numbers of the segments taken so far, each with
/// the place of its first use (a number of the compile's place book).
class UnitRecord {
public:
    UnitRecord();
    /// The place of zone `z`'s first use, or 0 when it has none.
    unsigned long zone(uint16_t z) const { return zones_[z]; }
    /// The place of the first use of region or net `n` in zone `zone`, or 0.
    unsigned long net(uint16_t zone, uint16_t n) const;
    /// Takes the numbers of a segment declared as `declared`, whose line 1
    /// is place `base` + 1.
    void take(const SegmentDeclaration& declared, const std::vector<UnitUse>& units, unsigned long base);

private:
    void enterZone(uint16_t z);

    std::vector<unsigned long> zones_;
    std::vector<unsigned long> nets_;  // of the current zone
    bool zoneKnown_ = false;
    uint16_t zone_ = 0;
};

/// What the screen found.
struct Screening {
    enum class Fault { none, unreadable, noEntries, firstLine, aboveLevel, checkValue, repeatedUnit };
    Fault fault = Fault::none;
    /// The fault in words, after the file's name: "begins with node 5, not
    /// with Host 240", "has Zone 3 on line 7, at or above its own level".
    std::string why;
    /// For a repeated unit known from another segment: its line, what it is
    /// ("net 2:5020") and the place of its first use; the check of the
    /// segment alone does not show it, so it is reported as a duplicate.
    unsigned long line = 0;
    std::string unit;
    unsigned long firstUse = 0;
    bool elsewhere = false;
    std::vector<UnitUse> units;  // the segment's Zone, Region and Host numbers, in order
    unsigned long lines = 0;
    bool taken() const { return fault == Fault::none; }
};

/// The screen of a compile's segments: the numbers of those taken, and its
/// scratch for the one being screened.
class Screener {
public:
    /// Screens `file`, read as a segment declared as `declared` (level none:
    /// a list of zones); its line 1 is place `base` + 1.
    Screening screen(const SegmentFile& file, const SegmentDeclaration& declared, unsigned long base);
    /// The segment screened so is taken into the list.
    void take(const SegmentDeclaration& declared, const Screening& screened, unsigned long base) {
        record.take(declared, screened.units, base);
    }

    /// The numbers used in the segment being screened, by a stamp per
    /// screen (and per zone of a list of zones), so that nothing is cleared.
    struct Local {
        std::vector<uint32_t> zones, nets;          // the stamp of the last use
        std::vector<uint32_t> zoneLines, netLines;  // its line
        uint32_t zoneStamp = 0, netStamp = 0;
        Local();
    };

private:
    UnitRecord record;
    Local local;
};

#endif
