// SPDX-License-Identifier: MIT
// A segment read whole, and its screen; see screen.h.
#include "compile/screen.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "check/checkvalue.h"
#include "check/entry_steps.h"
#include "check/fieldtext.h"
#include "check/today.h"
#include "allocation.h"
#include "orvek_limits.h"
#include "textstream.h"

// ---- The file ---------------------------------------------------------------------

SegmentFile::~SegmentFile() {
    // Only one of the two may run: closing the same descriptor number again could close another
    // file opened in the meantime.
    if (stream_ != nullptr) std::fclose(stream_);  // and with it the descriptor
    else if (fd_ >= 0) ::close(fd_);
}

bool SegmentFile::open(const std::string& path) {
    // Not blocking in the open, so that a FIFO given by mistake is refused
    // rather than waited for.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
        why_ = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    // The test is made on the descriptor, not the path, so it holds for the very file that will be
    // read. A folder opens for reading without an error and is caught only here. The result stays
    // in opened_, which unchanged() compares with later.
    if (::fstat(fd_, &opened_) != 0 || !S_ISREG(opened_.st_mode) || onKernelFileSystem(fd_)) {
        why_ = S_ISDIR(opened_.st_mode) ? "cannot be read: it is a folder" : "cannot be read: it is not a regular file";
        ::close(fd_);
        // Reset so that the destructor does not close the number again.
        fd_ = -1;
        return false;
    }
    return true;
}

// The stream reads the descriptor itself: the lines as written are read at
// offsets of their own (pread), which its reads do not move.
std::FILE* SegmentFile::stream() {
    if (stream_ == nullptr) {
        stream_ = ::fdopen(fd_, "rb");
        if (stream_ == nullptr) {
            // errno is saved around the call because screen() builds its reason from it when this
            // function returns null.
            int error = errno;
            allocation::failedWith(error);  // the stream's memory is the C library's
            errno = error;
            return nullptr;
        }
    }
    // Each call starts again at the first byte, so the file can be read more than once through the
    // same stream.
    if (std::fseek(stream_, 0, SEEK_SET) != 0) return nullptr;
    return stream_;
}

bool SegmentFile::unchanged() {
    struct stat now {};
    // The change time is compared as well as the modification time, since a program can set the
    // latter back after writing but not the former. Nanoseconds catch a change within the same
    // second. A failed fstat counts as a change.
    if (::fstat(fd_, &now) == 0 && now.st_size == opened_.st_size && now.st_mtim.tv_sec == opened_.st_mtim.tv_sec &&
        now.st_mtim.tv_nsec == opened_.st_mtim.tv_nsec && now.st_ctim.tv_sec == opened_.st_ctim.tv_sec &&
        now.st_ctim.tv_nsec == opened_.st_ctim.tv_nsec)
        return true;
    why_ = "changed while it was read";
    return false;
}

// ---- Its lines as written ---------------------------------------------------------

// More bytes after those not yet delivered: false at the end of the file, at
// its first Ctrl-Z, or on a failed read.
bool RawLines::fill() {
    if (atEnd_) return false;
    // This move, like the resize below, makes pointers into the buffer invalid, so a Line from
    // next() holds only until next() is called again.
    if (begin_ > 0) {  // what is left moves to the front
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    // The buffer is full with no line end in it, so it doubles; a line of any length is delivered
    // whole, as far as memory allows.
    if (end_ == buffer_.size()) buffer_.resize(buffer_.size() < readBlockSize ? readBlockSize : 2 * buffer_.size());
    ssize_t n;
    do {
        n = ::pread(fd_, buffer_.data() + end_, buffer_.size() - end_, static_cast<off_t>(offset_));
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
        atEnd_ = true;
        if (n < 0) error_ = errno;
        return false;
    }
    offset_ += n;
    const void* z = std::memchr(buffer_.data() + end_, 0x1A, static_cast<std::size_t>(n));
    if (z != nullptr) {
        // The Ctrl-Z and what follows it are cut off, but the bytes before it are still delivered.
        // If it is the first byte read, this call adds nothing and still returns true; the next
        // one returns false.
        n = static_cast<const char*>(z) - (buffer_.data() + end_);
        atEnd_ = true;
    }
    end_ += static_cast<std::size_t>(n);
    return true;
}

bool RawLines::next(Line& line) {
    // `scanned` marks how far the search for a line end has come, so that a long line is not
    // searched from its start after each fill().
    std::size_t scanned = begin_;
    for (;;) {
        const auto* lf = end_ > scanned
                             ? static_cast<const char*>(std::memchr(buffer_.data() + scanned, '\n', end_ - scanned))
                             : nullptr;
        if (lf != nullptr) {
            std::size_t n = static_cast<std::size_t>(lf - (buffer_.data() + begin_));
            // The line end is left out, whether LF or CR LF: for "ab\r\n" n is 3 and the length
            // becomes 2, while begin_ moves on by 4.
            line = Line{buffer_.data() + begin_, n > 0 && lf[-1] == '\r' ? n - 1 : n};
            begin_ += n + 1;
            return true;
        }
        // Kept as a distance because fill() may move the bytes to the front, after which the old
        // `scanned` would point to the wrong place.
        std::size_t ahead = end_ - begin_;
        if (!fill()) break;
        scanned = begin_ + ahead;
    }
    if (begin_ == end_) return false;
    line = Line{buffer_.data() + begin_, end_ - begin_};  // the last line, without a line end
    begin_ = end_;
    return true;
}

// ---- The numbers taken ------------------------------------------------------------

UnitRecord::UnitRecord() : zones_(std::size_t{maxListNumber} + 1, 0), nets_(std::size_t{maxListNumber} + 1) {}

unsigned long UnitRecord::net(uint16_t zone, uint16_t n) const {
    // A net's entry counts only if it carries the stamp of the zone now entered; one left from an
    // earlier zone reads as 0, not taken. Stamp 0 means that no zone has been entered yet.
    const NetUse& use = nets_[n];
    return zoneStamp_ != 0 && zone == zone_ && use.zoneStamp == zoneStamp_ ? use.place : 0;
}

void UnitRecord::enterZone(uint16_t z) {
    // Entering the zone again must not change the stamp, or the nets taken so far in it would be
    // forgotten: several segments of one zone may follow each other.
    if (zoneStamp_ != 0 && zone_ == z) return;
    zone_ = z;
    // A new stamp makes all nets of the zone before invalid at once, without clearing the table.
    if (++zoneStamp_ != 0) return;
    for (NetUse& use : nets_) use = NetUse{};  // the stamps came round: no old one may count again
    zoneStamp_ = 1;
}

void UnitRecord::take(const SegmentDeclaration& declared, const std::vector<UnitUse>& units, unsigned long base) {
    // A segment of a region or net has no Zone line of its own, so its zone comes from the
    // declaration and must be entered before its units.
    if (declared.zoneGiven) enterZone(declared.zone);
    for (const UnitUse& u : units) {
        unsigned long place = base + u.line;
        if (u.kind == EntryFacts::Kind::zone) {
            // The first place is kept, as a later fault names the first use.
            if (zones_[u.number] == 0) zones_[u.number] = place;
            enterZone(u.number);
        } else if (zoneStamp_ != 0 && nets_[u.number].zoneStamp != zoneStamp_) {
            nets_[u.number] = NetUse{zoneStamp_, place};
        }
    }
}

// ---- The screen -------------------------------------------------------------------

namespace {

using Kind = EntryFacts::Kind;
using Level = SegmentDeclaration::Level;

// "Host 240", "node 5", as the structure's reasons name an entry.
std::string describe(Kind k, bool valid, uint16_t number) {
    const char* word = "a line of no known keyword";
    switch (k) {
    case Kind::zone: word = "Zone"; break;
    case Kind::region: word = "Region"; break;
    case Kind::host: word = "Host"; break;
    case Kind::hub: word = "Hub"; break;
    case Kind::pvt: word = "Pvt"; break;
    case Kind::node: word = "node"; break;
    case Kind::unknown: return word;
    }
    return valid ? std::string(word) + ' ' + std::to_string(number) : std::string(word) + " with a refused number";
}

// The line a declared segment begins with: "Host 240" for net 2:240.
Kind openingKind(const SegmentDeclaration& d) {
    switch (d.level) {
    case Level::zone: return Kind::zone;
    case Level::region: return Kind::region;
    case Level::net: return Kind::host;
    case Level::hub: return Kind::hub;
    case Level::none: break;
    }
    // Reached for level none alone; Screen::entry() then takes any valid zone number, so
    // openingNumber() plays no part in the decision.
    return Kind::zone;  // a list of zones begins with one
}

uint16_t openingNumber(const SegmentDeclaration& d) {
    switch (d.level) {
    case Level::zone: return d.zone;
    case Level::hub: return d.hub;
    default: return d.number;
    }
}

// What one entry line is, read as today's entry check reads its first two
// fields.
struct LineKind {
    Kind kind = Kind::unknown;
    bool valid = false;
    uint16_t number = 0;
};

LineKind kindOfLine(const char* text, std::size_t n) {
    LineKind k;
    if (n == lineBufferSize - 1 && text[n - 1] != '\n') return k;  // too long to be checked: of no known kind
    fieldtext::LineFields fields(text);
    char spare[fieldBufferSize + 1];
    const char* keyword = today::keyword(fields.next(spare));
    if (keyword == nullptr) return k;
    // The keyword is turned into a kind before `spare` is used for the next field.
    k.kind = steps::kindOf(keyword);
    k.valid = today::number(fields.next(spare), k.number);
    return k;
}

class Screen {
public:
    Screen(const SegmentDeclaration& d, const UnitRecord& r, Screener::Local& l, unsigned long b, Screening& s)
        : declared(d), record(r), base(b), out(s), local(l) {
        // Local's tables are kept from one segment to the next; raising both stamps makes the
        // marks of the last screening void without clearing the arrays.
        ++local.zoneStamp;
        ++local.netStamp;
        // A segment with a declared zone continues that zone, so its nets must also be new against
        // those already in the record. This ends at the segment's first valid Zone line.
        inRecordZone = d.zoneGiven;
        zone = d.zone;
        zoneKnown = d.zoneGiven;
    }

    void entry(const LineKind& k, unsigned long line) {
        // After a refusal the remaining lines are passed by, so the reason first found is not
        // overwritten.
        if (!out.taken()) return;
        if (!sawEntry) {
            sawEntry = true;
            Kind opening = openingKind(declared);
            // The first entry must be the declared unit itself: for net 2:240 "Host 240" passes,
            // and "Host 241" or a Host with a refused number does not. A list of zones may begin
            // with any valid zone.
            bool right = k.kind == opening && k.valid &&
                         (declared.level == Level::none || k.number == openingNumber(declared));
            if (!right) {
                std::string wanted = declared.level == Level::none
                                         ? std::string("a Zone line")
                                         : describe(opening, true, openingNumber(declared));
                fail(Screening::Fault::firstLine, "begins with " + describe(k.kind, k.valid, k.number) + " on line " +
                                                      std::to_string(line) + ", not with " + wanted);
                return;
            }
        } else if (declared.level != Level::none && k.kind != Kind::unknown &&
                   levelOf(k.kind) <= levelOf(declared.level)) {
            // A segment may not leave its own unit: in one for net 2:240 a second Host line would
            // open another net, and a Region line would stand above it. Lines of unknown kind have
            // no level and are let through, as is every level in a list of zones.
            fail(Screening::Fault::aboveLevel, "has " + describe(k.kind, k.valid, k.number) + " on line " +
                                                   std::to_string(line) + ", at or above its own level");
            return;
        }
        // A number that was refused cannot be compared or used as an index, so such a line is not
        // entered as a unit.
        if (k.valid && (k.kind == Kind::zone || k.kind == Kind::region || k.kind == Kind::host)) unit(k, line);
    }

    void end(const CheckValue& value, bool valueRefuses) {
        if (!out.taken()) return;
        if (!sawEntry) {
            fail(Screening::Fault::noEntries, "has no entries");
            return;
        }
        // The value is judged last, so a fault in the entries goes before it. A file without a
        // header passes even when valueRefuses is set; only a missing or differing value in a
        // header refuses.
        if (!valueRefuses) return;
        switch (value.verdict()) {
        case CheckValue::Verdict::noValue: fail(Screening::Fault::checkValue, "has a header without a check value"); break;
        case CheckValue::Verdict::differs:
            fail(Screening::Fault::checkValue, "has a header whose check value its lines do not give");
            break;
        case CheckValue::Verdict::noHeader:
        case CheckValue::Verdict::verified: break;
        }
    }

private:
    void fail(Screening::Fault f, const std::string& why) {
        out.fault = f;
        out.why = why;
    }

    // A Zone, Region or Host number: new in the list, as far as it is known.
    void unit(const LineKind& k, unsigned long line) {
        std::string what;
        unsigned long first = 0;
        bool elsewhere = false;
        if (k.kind == Kind::zone) {
            what = "zone " + std::to_string(k.number);
            // The record, which covers segments taken before, goes ahead of this segment's own
            // marks, so `first` names the earliest use known. The record is only read here: a
            // segment that is refused leaves no numbers in it.
            if (record.zone(k.number) != 0) {
                first = record.zone(k.number);
                elsewhere = true;
            } else if (local.zones[k.number] == local.zoneStamp) {
                first = base + local.zoneLines[k.number];
            }
            local.zones[k.number] = local.zoneStamp;
            local.zoneLines[k.number] = static_cast<uint32_t>(line);
            // Net numbers may come again in another zone: after "Zone 3" a net 240 does not clash
            // with 2:240. The new stamp voids the nets seen so far in this segment, and
            // inRecordZone shuts out those of the record.
            ++local.netStamp;  // a zone's nets are its own
            inRecordZone = false;
            zone = k.number;
            zoneKnown = true;
        } else {
            what = (k.kind == Kind::region ? "region " : "net ") +
                   (zoneKnown ? std::to_string(zone) : std::string("?")) + ':' + std::to_string(k.number);
            // Regions and nets share one table, so region 2:24 and net 2:24 count as the same
            // number taken twice.
            unsigned long before = inRecordZone ? record.net(zone, k.number) : 0;
            if (before != 0) {
                first = before;
                elsewhere = true;
            } else if (local.nets[k.number] == local.netStamp) {
                first = base + local.netLines[k.number];
            }
            local.nets[k.number] = local.netStamp;
            local.netLines[k.number] = static_cast<uint32_t>(line);
        }
        // 0 means that no earlier use was found, which works because every place is at least 1.
        // Only such units go into `units`, the list UnitRecord::take() accepts.
        if (first == 0) {
            out.units.push_back(UnitUse{k.kind, k.number, line});
            return;
        }
        out.line = line;
        out.unit = what;
        out.firstUse = first;
        out.elsewhere = elsewhere;
        fail(Screening::Fault::repeatedUnit, "lists " + what + " twice, on line " + std::to_string(line));
    }

    const SegmentDeclaration& declared;
    const UnitRecord& record;
    unsigned long base;
    Screening& out;
    Screener::Local& local;
    bool sawEntry = false;
    bool inRecordZone = false;  // the numbers of the record's current zone apply
    bool zoneKnown = false;
    uint16_t zone = 0;
};

}  // namespace

// The pieces as the check gets them (segment.cpp and today_segment.cpp):
// every piece into the check value, a byte-order mark at the start skipped,
// empty lines and the rest of a long line no entry, comments passed by.
Screener::Local::Local()
    : zones(std::size_t{maxListNumber} + 1, 0), nets(zones), zoneLines(zones), netLines(zones) {}

Screening Screener::screen(SegmentFile& file, const SegmentDeclaration& declared, unsigned long base,
                           bool valueRefuses) {
    Screening out;
    Screen judge(declared, record, local, base, out);
    CheckValue value;
    std::FILE* stream = file.stream();
    if (stream == nullptr) {
        out.fault = Screening::Fault::unreadable;
        out.why = std::string("cannot be read: ") + std::strerror(errno);
        return out;
    }
    {
        TextReader in(stream, false);
        char buff[lineBufferSize];
        unsigned long line = 1;
        bool inLine = false;
        long len;
        while ((len = in.readLine(buff, sizeof buff)) >= 0) {
            auto n = static_cast<std::size_t>(len);
            // Comments, empty lines and the later pieces of a long line must be added too, so this
            // stands before any of the tests that skip them.
            value.add(buff, n);
            if (!inLine) {
                const char* text = buff;
                std::size_t m = n;
                if (line == 1 && m >= today::byteOrderMarkLength &&
                    std::memcmp(text, today::byteOrderMark, today::byteOrderMarkLength) == 0) {
                    text += today::byteOrderMarkLength;
                    m -= today::byteOrderMarkLength;
                }
                if (m > 0 && text[0] != '\n' && text[0] != ';') judge.entry(kindOfLine(text, m), line);
            }
            // A piece without a line end is continued by the next one, which must be neither
            // judged as an entry nor counted as a line.
            inLine = buff[n - 1] != '\n';
            if (!inLine) ++line;
        }
        out.lines = line - 1 + (inLine ? 1 : 0);
        if (in.readError() != 0) {
            // A failed read replaces any fault found so far, and it returns before end(), which
            // would otherwise judge the check value or the lack of entries on half a file.
            out.fault = Screening::Fault::unreadable;
            out.why = std::string("cannot be read: ") + std::strerror(in.readError());
            return out;
        }
    }
    judge.end(value, valueRefuses);
    out.value = value;
    return out;
}
