// SPDX-License-Identifier: MIT
// Assembling a compiled list; see assemble.h.
#include "compile/assemble.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "check/segment.h"
#include "check/today.h"
#include "check/today_segment.h"
#include "compile/screen.h"
#include "report/policy.h"
#include "textstream.h"

namespace {

using Kind = EntryFacts::Kind;

// ---- Places across the files of the list ----------------------------------------

// Each file read gets a range of places, one for each line: the structure
// keeps a first use as its place, and the book names it with its file.
class FilePlaces final : public PlaceBook {
public:
    /// The next file: returns its index; its line 1 is place base(index) + 1.
    std::size_t open(const std::string& name) {
        files.push_back(File{next, name});
        current = files.size() - 1;
        return current;
    }
    /// The file opened last has `lines` lines.
    void close(unsigned long lines) { next = files.back().base + lines + 1; }
    /// Reports are made in file `index` now.
    void use(std::size_t index) { current = index; }
    unsigned long base(std::size_t index) const { return files[index].base; }

    unsigned long here() const override { return files[current].base + reportPlaceLine(); }
    std::string named(unsigned long at) const override {
        auto after = std::upper_bound(files.begin(), files.end(), at,
                                      [](unsigned long p, const File& f) { return p <= f.base; });
        std::size_t index = static_cast<std::size_t>(after - files.begin()) - 1;
        std::string text = "line " + std::to_string(at - files[index].base);
        if (index != current) text += " of " + shownFileName(files[index].name.c_str());
        return text;
    }

private:
    struct File {
        unsigned long base;
        std::string name;
    };
    std::vector<File> files;
    unsigned long next = 0;
    std::size_t current = 0;
};

// ---- One line's way into the list ------------------------------------------------

// Today's rules with the list's structure, and for each line what goes into
// the list once its check has ended (when the next line begins, or the
// segment ends), from the line as the file has it.
class CompileLines final : public LineRules, public EntryReportTap {
public:
    CompileLines(TodaysLines& r, const CompileControl& c, CompiledList& l, RawLines& lines, const CheckValue& v,
                 CompileCounts& n)
        : rules(r), control(c), list(l), raw(lines), value(v), counts(n) {}

    void startSegment(const SegmentDeclaration& declared) override { rules.startSegment(declared); }

    char* entryText(char* piece, std::size_t n, bool lineStart, bool segmentStart) override {
        if (lineStart) {
            finishLine();
            open = true;
            ++lineNumber;
            hasText = comment = false;
        }
        char* text = rules.entryText(piece, n, lineStart, segmentStart);
        if (text != nullptr) {
            hasText = true;
            comment = text[0] == ';';
        }
        return text;
    }

    void checkEntry(ndlStr& record, char* text, std::size_t n) override {
        worst = FaultAction::keep;
        rules.checkEntry(record, text, n);
        kind = comment ? Kind::unknown : rules.facts().place.kind;
    }

    EntryAddress address(const ndlStr& record) const override { return rules.address(record); }
    bool checksRest() const override { return rules.checksRest(); }

    // The check value the screen took, after what a Ctrl-Z left (112), as
    // the check reports them.
    void endSegment(const InputEnd& end) override {
        finishLine();
        rules.endSegment(end);
        value.report();
    }

    void entryReport(const EntryReport& r) override {
        FaultAction a = control.actionFor(r.code, r.warning);
        if (a <= worst) return;
        worst = a;
        code = r.code;
        reason.assign(r.reason, r.reasonLength);
    }

private:
    void finishLine();
    void writeEntry(const Line& line);

    TodaysLines& rules;
    const CompileControl& control;
    CompiledList& list;
    RawLines& raw;
    const CheckValue& value;
    CompileCounts& counts;
    unsigned long lineNumber = 0;
    bool open = false;     // a line has begun and is not yet in the list
    bool hasText = false;  // it is an entry or a comment
    bool comment = false;
    Kind kind = Kind::unknown;
    FaultAction worst = FaultAction::keep;
    int code = 0;
    std::string reason;
};

bool opensUnit(Kind k) { return k == Kind::zone || k == Kind::region || k == Kind::host; }

bool startsWith(const Line& line, const char* prefix) {
    std::size_t n = std::strlen(prefix);
    return line.size >= n && std::memcmp(line.data, prefix, n) == 0;
}

void CompileLines::finishLine() {
    if (!open) return;
    open = false;
    Line line;
    if (!raw.next(line)) return;  // the check's lines and the file's are the same lines
    if (lineNumber == 1 && startsWith(line, today::byteOrderMark)) {
        line.data += today::byteOrderMarkLength;
        line.size -= today::byteOrderMarkLength;
    }
    if (!hasText) return;  // an empty line
    if (!comment) {
        writeEntry(line);
        return;
    }
    if (lineNumber == 1 && startsWith(line, ";A")) return;  // the segment's own header
    if (control.keepComments || startsWith(line, ";E")) list.line(line.data, line.size);
}

void CompileLines::writeEntry(const Line& line) {
    FaultAction action = opensUnit(kind) ? FaultAction::keep : worst;
    switch (action) {
    case FaultAction::keep: list.entry(line.data, line.size, opensUnit(kind)); break;
    case FaultAction::comment: {
        std::string commented = ";E ";
        commented.append(line.data, line.size);
        list.line(commented);
        char head[16];
        std::snprintf(head, sizeof head, ";E  -- %03d ", code);
        list.line(head + reason);
        ++counts.commented;
        break;
    }
    case FaultAction::drop: ++counts.dropped; break;
    }
}

// ---- The segments -----------------------------------------------------------------

// A file read for a segment, and what its screen found.
struct Copy {
    std::string name;
    std::size_t book = 0;  // its index in the place book
    SegmentFile file;
    Screening screened;
};

std::string unitOf(const SegmentDeclaration& d) { return d.zoneGiven ? d.name() : "the list of zones"; }

// A file's name without its folder, as the list itself names it.
std::string baseName(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What a file's counts say of it beside its outcome: 2 for one that could
// not be read, 1 for one with errors.
void settle(FileTotals& totals, const char* outcome, bool unread) {
    totals.outcome = outcome;
    totals.status = unread ? 2 : totals.errors > 0 ? 1 : 0;
}

class Assembly {
public:
    Assembly(const CompileControl& c, const Config* cfg, const ReportPolicy& p, CompiledList& l,
             std::vector<FileTotals>& f, CompileCounts& n)
        : control(c), config(cfg), list(l), files(f), counts(n), shared(cfg),
          valueRefuses(!p.ignored(ERR_HEADER) && p.severity(ERR_HEADER) == Severity::error) {
        shared.joinSegments(&places);
        shared.leaveCheckValue();
    }
    bool run(std::string& why);

private:
    bool segment(std::size_t i, std::string& why);
    void screenCopy(const std::string& name, const SegmentDeclaration& declared, Copy& copy);
    bool emit(Copy& copy, const SegmentDeclaration& declared, FileTotals& totals, std::string& why);
    void reportRefused(Copy& copy, const SegmentDeclaration& declared, FileTotals& totals);
    void leaveOut(std::size_t i, const std::string& why);

    const CompileControl& control;
    const Config* config;
    CompiledList& list;
    std::vector<FileTotals>& files;
    CompileCounts& counts;
    FilePlaces places;
    Screener screener;
    TodaysLines shared;
    bool valueRefuses;  // a wrong check value refuses a segment
    std::vector<bool> leftOut;
    ByteBuffer rawBuffer;  // the lines as written, of one file after another
};

bool Assembly::run(std::string& why) {
    leftOut.assign(control.segments.size(), false);
    for (std::size_t i = 0; i < control.segments.size(); ++i)
        if (!segment(i, why)) return false;
    return true;
}

void Assembly::screenCopy(const std::string& name, const SegmentDeclaration& declared, Copy& copy) {
    copy.name = name;
    copy.book = places.open(name);
    if (copy.file.open(name)) {
        copy.screened = screener.screen(copy.file, declared, places.base(copy.book), valueRefuses);
    } else {
        copy.screened.fault = Screening::Fault::unreadable;
        copy.screened.why = copy.file.why();
    }
    places.close(copy.screened.lines);
}

// The copy's lines checked into the list, as the declared segment. False
// (`why` says why) when the file could not be read again as the screen read
// it: the list would not be the one checked.
bool Assembly::emit(Copy& copy, const SegmentDeclaration& declared, FileTotals& totals, std::string& why) {
    screener.take(declared, copy.screened, places.base(copy.book));
    places.use(copy.book);
    RawLines raw(copy.file.descriptor(), rawBuffer);
    CompileLines lines(shared, control, list, raw, copy.screened.value, counts);
    std::FILE* stream = copy.file.stream();
    int error = errno;
    if (stream != nullptr) {
        TextReader in(stream, false);
        reportSetTap(&lines);
        checkSegment(lines, in, copy.name.c_str(), declared, totals);
        reportSetTap(nullptr);
        error = in.readError() != 0 ? in.readError() : raw.error();
    }
    if (stream == nullptr || error != 0) {
        why = copy.name + " cannot be read: " + std::strerror(error);
        return false;
    }
    if (!copy.file.unchanged() || totals.lines != copy.screened.lines) {
        why = copy.name + " changed while it was read";
        return false;
    }
    return true;
}

// A copy refused: its reports as a segment of its own, and a repeated unit
// that only the list shows. Nothing of it goes into the list.
void Assembly::reportRefused(Copy& copy, const SegmentDeclaration& declared, FileTotals& totals) {
    places.use(copy.book);
    std::FILE* stream = copy.screened.fault != Screening::Fault::unreadable ? copy.file.stream() : nullptr;
    if (stream != nullptr) {
        TodaysLines alone(config);
        TextReader in(stream, false);
        checkSegment(alone, in, copy.name.c_str(), declared, totals);
    }
    const Screening& s = copy.screened;
    if (s.fault != Screening::Fault::repeatedUnit || !s.elsewhere) return;
    reportPlace(copy.name.c_str(), s.line, nullptr, 0);
    std::string where = places.named(s.firstUse);
    report({.code = ERR_DUPLICATE, .echo = s.unit.c_str(), .readable = "%1 is listed twice: first on %2",
            .value = s.unit.c_str(), .args = {s.unit.c_str(), where.c_str()}});
    reportPlace(nullptr, 0, nullptr, 0);
}

// One ";E" line stands in the list where the segment would.
void Assembly::leaveOut(std::size_t i, const std::string& why) {
    leftOut[i] = true;
    ++counts.leftOut;
    list.line(";E " + unitOf(control.segments[i].declared) + " is left out of the list: " + why);
}

void reportLeft(const std::string& file, const std::string& reason) {
    reportPlace(file.c_str(), 0, nullptr, 0);
    report({.code = ERR_SEGMENT_LEFT, .echo = reason.c_str()});
    reportPlace(nullptr, 0, nullptr, 0);
}

bool Assembly::segment(std::size_t i, std::string& why) {
    const ControlSegment& seg = control.segments[i];
    const SegmentDeclaration& d = seg.declared;
    bool own = i == 0 && !control.composite;
    if (seg.parent >= 0 && leftOut[static_cast<std::size_t>(seg.parent)]) {
        std::string above = unitOf(control.segments[static_cast<std::size_t>(seg.parent)].declared);
        std::string said = "it stands in " + above + ", which is left out";
        FileTotals totals;
        totals.name = seg.file;
        reportFileBegin();
        reportLeft(seg.file, unitOf(d) + " is left out of the list: " + said);
        reportFileEnd(totals);
        settle(totals, "rejected", false);
        files.push_back(std::move(totals));
        leaveOut(i, said);
        return true;
    }
    FileTotals totals;
    totals.name = seg.file;
    reportFileBegin();
    Copy copy;
    screenCopy(seg.file, d, copy);
    if (copy.screened.taken()) {
        if (!emit(copy, d, totals, why)) return false;
        reportFileEnd(totals);
        settle(totals, "accepted", false);
        files.push_back(std::move(totals));
        return true;
    }
    reportRefused(copy, d, totals);
    totals.lines = copy.screened.lines;
    Copy good;
    bool hasGood = !seg.lastGood.empty();
    if (hasGood) screenCopy(seg.lastGood, d, good);
    bool goodTaken = hasGood && good.screened.taken();
    std::string fault = "the file " + copy.screened.why;
    if (goodTaken) {
        reportLeft(seg.file, unitOf(d) + " is taken from its last good copy " + seg.lastGood + ": " + fault);
    } else {
        std::string reason = unitOf(d) + " is left out of the list: " + fault;
        if (hasGood) reason += ", and its last good copy " + seg.lastGood + " " + good.screened.why;
        reportLeft(seg.file, reason);
    }
    reportFileEnd(totals);
    settle(totals, goodTaken ? "replaced" : "rejected", copy.screened.fault == Screening::Fault::unreadable);
    files.push_back(std::move(totals));
    if (hasGood) {
        FileTotals goodTotals;
        goodTotals.name = seg.lastGood;
        reportFileBegin();
        if (goodTaken && !emit(good, d, goodTotals, why)) return false;
        if (!goodTaken) reportRefused(good, d, goodTotals);
        if (!goodTaken) goodTotals.lines = good.screened.lines;
        reportFileEnd(goodTotals);
        settle(goodTotals, goodTaken ? "accepted" : "rejected", good.screened.fault == Screening::Fault::unreadable);
        files.push_back(std::move(goodTotals));
    }
    if (goodTaken) {
        ++counts.replaced;
        return true;
    }
    std::string said = baseName(seg.file) + " " + copy.screened.why;
    if (hasGood) said += ", and its last good copy " + baseName(seg.lastGood) + " " + good.screened.why;
    if (own) {
        why = unitOf(d) + ", the coordinator's own segment, cannot be used: " + said;
        return false;
    }
    leaveOut(i, said);
    return true;
}

}  // namespace

bool assembleList(const CompileControl& control, const Config* config, const ReportPolicy& policy,
                  CompiledList& list, std::vector<FileTotals>& files, CompileCounts& counts, std::string& why) {
    Assembly assembly(control, config, policy, list, files, counts);
    return assembly.run(why);
}
