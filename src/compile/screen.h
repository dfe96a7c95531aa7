// SPDX-License-Identifier: MIT
// A segment of a compile before it is taken, and the screen that decides
// whether it is taken at all. A segment is refused whole when it cannot be
// read, has no entries, its first entry is not the line of its declared kind
// and number, it holds a line of its own level or above after that, its
// header states a check value its lines do not give, or it lists a zone,
// region or net number that the list already has (in this segment or in
// one taken before it).
//
// The screen reads the lines as the check does (the text reader's pieces,
// the keyword and the number by today's rules, the check value of
// checkvalue.h), so that a segment it takes gives the check no line out of
// its place; it judges no field beyond those two, and makes no report.
//
// The file is read from one open descriptor by each pass (the screen, then
// the check beside the lines as written), so a file renamed or replaced
// meanwhile is not mixed in; one changed in place is found by its size and
// times, taken at the start and again at the end.
//
// Memory: a block for each reader (and a longer one only while a longer
// line is read), and for the numbers of zones and of the current zone's
// regions and nets one slot per number of the list's range, however many
// segments and lines there are.
#ifndef ORVEK_COMPILE_SCREEN_H
#define ORVEK_COMPILE_SCREEN_H

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "check/checkvalue.h"
#include "check/declaration.h"
#include "check/structure.h"
#include "list/buffers.h"
#include "list/lines.h"

/// A segment file, open for the passes that read it.
class SegmentFile {
public:
    SegmentFile() = default;
    ~SegmentFile();
    SegmentFile(const SegmentFile&) = delete;
    SegmentFile& operator=(const SegmentFile&) = delete;

    /// Opens the regular file `path`; false when it cannot be, and why()
    /// says it.
    bool open(const std::string& path);
    /// "cannot be read: No such file or directory", "cannot be read: it is
    /// not a regular file", "changed while it was read".
    const std::string& why() const { return why_; }
    /// A stream over the file from its start, for the checker's text reader
    /// (not to be closed: each pass takes it again), or null when it cannot
    /// be had (errno says why).
    std::FILE* stream();
    /// The descriptor, for the lines as written.
    int descriptor() const { return fd_; }
    /// Whether the file is as it was when it was opened (false, said by
    /// why(), when its size or times have changed since).
    bool unchanged();

private:
    int fd_ = -1;
    std::FILE* stream_ = nullptr;  // over fd_, once a pass has asked for it
    struct stat opened_ {};
    std::string why_;
};

/// The lines of a segment file as the list tools read a list, from its start
/// and independently of any other pass over its descriptor: a line ends at
/// LF, a CR right before it belonging to the line end; the first Ctrl-Z ends
/// the lines; the last line needs no line end.
class RawLines {
public:
    /// Reads `fd` into `buffer`, which the caller keeps from one file to the
    /// next.
    RawLines(int fd, ByteBuffer& buffer) : fd_(fd), buffer_(buffer) {}
    /// The next line, valid until the next call; false at the end, or when a
    /// read failed (error() says why).
    bool next(Line& line);
    int error() const { return error_; }

private:
    bool fill();

    int fd_;
    long long offset_ = 0;  // where the next read begins
    ByteBuffer& buffer_;
    std::size_t begin_ = 0, end_ = 0;  // the bytes read and not yet delivered
    bool atEnd_ = false;
    int error_ = 0;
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

    // A net's place counts only where its stamp is the current zone's: a new
    // zone takes a new stamp instead of clearing them.
    struct NetUse {
        uint32_t zoneStamp = 0;
        unsigned long place = 0;
    };
    std::vector<unsigned long> zones_;
    std::vector<NetUse> nets_;
    uint32_t zoneStamp_ = 0;  // 0: no zone entered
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
    /// The segment's check value, which the check does not take again: it
    /// reports from here a value that is wrong where that refuses nothing.
    CheckValue value;
    bool taken() const { return fault == Fault::none; }
};

/// The screen of a compile's segments: the numbers of those taken, and its
/// scratch for the one being screened.
class Screener {
public:
    /// Screens `file`, read as a segment declared as `declared` (level none:
    /// a list of zones); its line 1 is place `base` + 1. A check value that
    /// is wrong refuses it only where `valueRefuses` (a run that makes 109 a
    /// warning, or ignores it, takes such a segment).
    Screening screen(SegmentFile& file, const SegmentDeclaration& declared, unsigned long base,
                     bool valueRefuses = true);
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
