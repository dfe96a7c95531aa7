// SPDX-License-Identifier: MIT
// The control file's statements; see control.h. Only a located run reads a
// control file, so memory that runs out ends the run (allocation.h) and the
// texts here are built without a fallback.
#include "compile/control.h"

#include <cctype>
#include <cstring>
#include <unordered_map>

#include "report/report.h"

namespace {

// The enumerators are indexes into statementWords, and load() casts the index it is given back to
// this enum. A statement added to one must therefore stand at the same place in the other: segment
// is 6, and word 6 is "segment".
enum Statement : std::size_t { make, name, publish, copyright, prolog, epilog, segment, comments, onFault, diffCopyright };
constexpr const char* statementWords[] = {"make",     "name",     "publish",  "copyright", "prolog",
                                          "epilog",   "segment",  "comments", "on_fault",  "diff_copyright"};

// A carriage return counts as a blank, so a line that ends in CR LF leaves no CR on its last word
// or at the end of a name.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The words of a statement's text: runs of characters between blanks, up to
// the line end or a word that begins with ";" (a comment).
std::vector<std::string> wordsOf(const char* p) {
    std::vector<std::string> words;
    while (*p != '\0' && *p != '\n') {
        while (blank(*p)) ++p;
        // Tested once the blanks are passed, so a ";" counts only where a word begins: "A.SEG
        // ;old" gives one word, while "A;1.SEG" stays whole. Blanks at the line end also stop here
        // instead of adding an empty word.
        if (*p == '\0' || *p == '\n' || *p == ';') break;
        const char* start = p;
        while (*p != '\0' && *p != '\n' && !blank(*p)) ++p;
        words.emplace_back(start, static_cast<std::size_t>(p - start));
    }
    return words;
}

// The text of a statement whose value may hold blanks (name): from its first
// character that is no blank to the line end or a ";" after a blank, its
// blanks at the end dropped.
std::string textOf(const char* p) {
    while (blank(*p)) ++p;
    const char* start = p;
    const char* end = p;
    for (; *p != '\0' && *p != '\n'; ++p) {
        if (*p == ';' && p > start && blank(p[-1])) break;
        // `end` moves only past a character that is no blank, so blanks inside the text are kept
        // and those after the last word fall away: "My Net  ; test" gives "My Net".
        if (!blank(*p)) end = p + 1;
    }
    return std::string(start, static_cast<std::size_t>(end - start));
}

std::string lower(const std::string& s) {
    std::string out = s;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char above 127 may have.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// `name` as it is opened: a relative one beside the file that names it.
std::string besideFile(const std::string& name, const char* file) {
    if (name.empty() || name[0] == '/' || file == nullptr) return name;
    const char* slash = std::strrchr(file, '/');
    if (slash == nullptr) return name;
    // The slash is kept: "a.seg" named in "/lists/r24.ctl" becomes "/lists/a.seg".
    return std::string(file, static_cast<std::size_t>(slash - file + 1)) + name;
}

// A list number, 1 to 32767, of decimal digits alone.
bool listNumber(const std::string& text, unsigned& value) {
    // Five digits make at most 99999, so the sum below cannot overflow before it is compared with
    // the limit. Leading zeros are accepted within those five: "00240" is 240.
    if (text.empty() || text.size() > 5) return false;
    unsigned v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    if (v == 0 || v > maxListNumber) return false;
    value = v;
    return true;
}

// Higher units get smaller numbers, so "stands below" is a plain greater-than: a hub (3) stands
// below a net (2), while a second net does not.
int levelOf(const SegmentDeclaration& d) {
    using L = SegmentDeclaration::Level;
    switch (d.level) {
    case L::zone: return 0;
    case L::region: return 1;
    case L::net: return 2;
    case L::hub: return 3;
    case L::none: break;
    }
    return -1;  // a list of zones stands above them
}

// A unit as one number: its level, zone, number and hub.
uint64_t unitKey(const SegmentDeclaration& d) {
    // Zone, number and hub have 16 bits each and the level stands above them, so two different
    // units never share a key. The level must be part of it: region 2:24 and net 2:24 differ in
    // nothing else.
    return uint64_t{static_cast<unsigned>(d.level)} << 48 | uint64_t{d.zone} << 32 | uint64_t{d.number} << 16 | d.hub;
}

bool sameUnit(const SegmentDeclaration& a, const SegmentDeclaration& b) {
    return a.level == b.level && a.zoneGiven == b.zoneGiven && a.zone == b.zone && a.number == b.number &&
           a.hub == b.hub;
}

std::string unitName(const SegmentDeclaration& d) { return d.zoneGiven ? d.name() : "composite"; }

}  // namespace

FaultAction CompileControl::actionFor(int code, bool warning) const {
    // 0 is a real choice (keep), so "not set" is -1 and the test is `>= 0`. The range is checked
    // first because `code` is the index; a code outside the table gets the default by severity.
    if (code >= 0 && code < reportCodeCount && onFault[static_cast<std::size_t>(code)] >= 0)
        return static_cast<FaultAction>(onFault[static_cast<std::size_t>(code)]);
    return warning ? FaultAction::keep : FaultAction::comment;
}

// Only a composite, whose `make` stays at level none, leaves the switch for the network's name;
// complete() refuses a composite without one. A hub is named with its net, as "Hub 240/5".
std::string CompileControl::headerSubject() const {
    using L = SegmentDeclaration::Level;
    switch (make.level) {
    case L::zone: return "Zone " + std::to_string(make.zone);
    case L::region: return "Region " + std::to_string(make.number);
    case L::net: return "Net " + std::to_string(make.number);
    case L::hub: return "Hub " + std::to_string(make.number) + '/' + std::to_string(make.hub);
    case L::none: break;
    }
    return name;
}

std::span<const char* const> ControlFile::keywords() const { return statementWords; }

// A fault is counted and the load goes on, so one run can report several. The count is what makes
// complete() return false, so a new check must raise it, here or by hand.
void ControlFile::fault(const char* keyword, const char* readable, const std::string& value) {
    ++faults;
    report({.code = ERR_CFG_STATEMENT, .echo = keyword, .readable = readable,
            .value = value.empty() ? ReportValue{} : ReportValue(value.c_str()), .args = {keyword}});
}

bool ControlFile::unknown(const char* line) {
    std::string word(line, std::strcspn(line, " \t\r\n"));
    ++faults;
    report({.code = ERR_CFG_STATEMENT, .echo = "statement",
            .readable = "no statement begins with %v: a compile takes no line it does not know", .value = word.c_str()});
    return true;
}

// The name statement reads `rest` itself, not the words, because the blanks inside a name count.
// When a statement comes twice the later one replaces the value, except that a second make is
// refused, each segment adds to the list, and on_fault changes only the codes it lists.
void ControlFile::load(std::size_t which, char* rest, const char* file) {
    std::vector<std::string> words = wordsOf(rest);
    const char* keyword = statementWords[which];
    switch (static_cast<Statement>(which)) {
    case make: loadMake(words); break;
    case name:
        ctl.name = textOf(rest);
        if (ctl.name.empty()) fault(keyword, "name: the statement gives no name");
        break;
    case publish:
        if (words.size() != 1 || !readWeekday(words[0].c_str(), ctl.publish))
            fault(keyword, "publish %v: must be one day of the week, as Friday or fri", words.empty() ? "" : words[0]);
        break;
    case copyright: ctl.copyright = fileArgument(words, keyword, file); break;
    case prolog: ctl.prolog = fileArgument(words, keyword, file); break;
    case epilog: ctl.epilog = fileArgument(words, keyword, file); break;
    case segment: loadSegment(words, file); break;
    case comments: choice(words, keyword, "keep", "drop", ctl.keepComments); break;
    case onFault: loadOnFault(words); break;
    case diffCopyright: choice(words, keyword, "on", "off", ctl.diffCopyright); break;
    }
}

// One of two words, in any letter case.
bool ControlFile::choice(const std::vector<std::string>& words, const char* keyword, const char* yes, const char* no,
                         bool& value) {
    // Anything but exactly one word becomes an empty string, which matches neither choice, so a
    // missing word and a surplus one end in the same fault and `value` keeps what it had.
    std::string w = words.size() == 1 ? lower(words[0]) : std::string();
    if (w == yes || w == no) {
        value = w == yes;
        return true;
    }
    std::string readable = std::string("%1 %v: must be ") + yes + " or " + no;
    fault(keyword, readable.c_str(), words.empty() ? "" : words[0]);
    return false;
}

std::string ControlFile::fileArgument(const std::vector<std::string>& words, const char* keyword, const char* file) {
    if (words.size() == 1) return besideFile(words[0], file);
    fault(keyword, words.empty() ? "%1: the statement names no file" : "%1 %v: one file name, without blanks",
          words.size() > 1 ? words[1] : "");
    return {};
}

// "make net 2:240": the kind and the address as --segment reads them.
void ControlFile::loadMake(const std::vector<std::string>& words) {
    if (madeGiven) {
        fault("make", "make: a control file makes one list, and this is its second make statement");
        return;
    }
    std::string kind = words.empty() ? std::string() : lower(words[0]);
    // A composite has no address to read. It leaves ctl.make at level none, and headerSubject()
    // and placeSegments() depend on the difference.
    if (kind == "composite" && words.size() == 1) {
        madeGiven = true;
        ctl.composite = true;
        return;
    }
    SegmentDeclaration d;
    // The two words are joined into the form read() takes: "make Net 2:240" is read as
    // "net:2:240". The kind composite is shut out because it gets this far only with surplus
    // words.
    if (words.size() != 2 || kind == "composite" || !SegmentDeclaration::read((kind + ':' + words[1]).c_str(), d)) {
        fault("make", "make %v: must be composite, zone Z, region Z:R, net Z:N or hub Z:N/H, numbers 1 to 32767",
              words.empty() ? "" : words[0] + (words.size() > 1 ? " " + words[1] : ""));
        return;
    }
    madeGiven = true;
    ctl.make = d;
}

// "segment net 240 NET240.SEG NET240.OLD"; the unit it stands in is known
// once the whole file is read.
void ControlFile::loadSegment(const std::vector<std::string>& words, const char* file) {
    Pending p;
    p.kind = words.empty() ? std::string() : lower(words[0]);
    std::size_t at = 1;
    bool known = p.kind == "zone" || p.kind == "region" || p.kind == "net" || p.kind == "hub" || p.kind == "composite";
    if (!known) {
        fault("segment", "segment %v: the kind must be zone, region, net, hub or composite",
              words.empty() ? "" : words[0]);
        return;
    }
    if (p.kind != "composite") {
        if (words.size() < 2 || !listNumber(words[1], p.number)) {
            fault("segment", "segment %v: the number must be 1 to 32767", words.size() > 1 ? words[1] : "");
            return;
        }
        at = 2;
    }
    // `at` is the index of the file's word: 1 after "composite", 2 after a kind and its number. So
    // "composite A.SEG" has at + 1 = 2 words, and "net 240 A.SEG A.OLD" has at + 2 = 4.
    if (words.size() < at + 1 || words.size() > at + 2) {
        fault("segment", "segment: a kind, a number (none for composite), the file and its last good copy if any");
        return;
    }
    p.segment.file = besideFile(words[at], file);
    if (words.size() == at + 2) p.segment.lastGood = besideFile(words[at + 1], file);
    // Kept for placeSegments(), which runs after the load and must still report a fault at the
    // statement that caused it, perhaps in an included file.
    p.segment.controlFile = file != nullptr ? file : "";
    p.segment.line = reportPlaceLine();
    pending.push_back(std::move(p));
}

// "on_fault 106 110 keep": the codes of the segment checks, then the action.
void ControlFile::loadOnFault(const std::vector<std::string>& words) {
    std::string action = words.empty() ? std::string() : lower(words.back());
    // These are the values of FaultAction (keep 0, comment 1, drop 2), as actionFor() casts them
    // back; -1 marks a last word that is no action.
    int chosen = action == "keep" ? 0 : action == "comment" ? 1 : action == "drop" ? 2 : -1;
    if (words.size() < 2 || chosen < 0) {
        fault("on_fault", "on_fault %v: codes, then comment, drop or keep", words.empty() ? "" : words.back());
        return;
    }
    std::vector<int> codes;
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        unsigned code = 0;
        // The limit of three digits, with the digit test below, keeps std::stoul from throwing on
        // a word that is no number or too large.
        bool digits = !words[i].empty() && words[i].size() <= 3;
        for (char c : words[i]) digits = digits && c >= '0' && c <= '9';
        if (digits) code = static_cast<unsigned>(std::stoul(words[i]));
        if (!digits || !segmentCode(static_cast<int>(code))) {
            ++faults;
            report({.code = ERR_CFG_STATEMENT, .echo = "on_fault", .readable = "on_fault %v: not a code of the segment checks, %1",
                    .value = words[i].c_str(), .args = {segmentCodesText}});
            return;
        }
        codes.push_back(static_cast<int>(code));
    }
    // Stored only after every code has passed, so a statement with one wrong code changes nothing.
    for (int code : codes) ctl.onFault[static_cast<std::size_t>(code)] = static_cast<signed char>(chosen);
}

bool ControlFile::complete(const char* controlName) {
    reportPlace(controlName, 0, nullptr, 0);
    if (!madeGiven) {
        ++faults;
        report({.code = ERR_CFG_STATEMENT, .echo = "make", .readable = "the control file has no make statement"});
    } else if (ctl.composite && ctl.name.empty()) {
        ++faults;
        report({.code = ERR_CFG_STATEMENT, .echo = "name",
                .readable = "a composite's header names its network: the control file has no name statement"});
    }
    if (pending.empty()) {
        ++faults;
        report({.code = ERR_CFG_STATEMENT, .echo = "segment", .readable = "the control file names no segment"});
    }
    // Without a unit made or a segment there is nothing to place, and that fault is already
    // reported. The result can be ignored because each refusal also raises `faults`.
    if (madeGiven && !pending.empty()) placeSegments(controlName);
    reportPlace(nullptr, 0, nullptr, 0);
    return faults == 0;
}

namespace {

// The unit a segment's number stands in, as the segments so far give it.
struct Context {
    bool zoneKnown = false;
    uint16_t zone = 0;
    int zoneSegment = -1;
    bool netKnown = false;
    uint16_t net = 0;
    int netSegment = -1;
};

}  // namespace

// Each segment's declaration from its number and the unit above it, in
// output order: the first is the unit made (but in a composite), the others
// stand below it, and no unit is given twice.
bool ControlFile::placeSegments(const char* controlName) {
    using L = SegmentDeclaration::Level;
    const SegmentDeclaration& m = ctl.make;
    Context c;
    if (!ctl.composite) {
        // A compile of one unit starts with its zone known, and with its net too for a net or hub:
        // after "make net 2:240" the statement "segment net 240" is read as 2:240. In a composite
        // nothing is known until a zone segment comes. `net` counts only while netKnown is set,
        // since for a region m.number is the region's.
        c.zoneKnown = true;
        c.zone = m.zone;
        c.netKnown = m.level == L::net || m.level == L::hub;
        c.net = m.number;
    }
    int madeLevel = ctl.composite ? -1 : levelOf(m);
    bool ok = true;
    std::unordered_map<uint64_t, unsigned long> given;  // each unit's line, for one given twice
    for (std::size_t i = 0; i < pending.size(); ++i) {
        Pending& p = pending[i];
        ControlSegment s = p.segment;
        reportPlace(s.controlFile.empty() ? controlName : s.controlFile.c_str(), s.line, nullptr, 0);
        // Each call is followed by `continue`, so a refused segment is not added and opens no
        // unit. A hub after a refused net is then judged by the net before it, or refused as well.
        auto refuse = [&](const std::string& why) {
            ++faults;
            ok = false;
            report({.code = ERR_CFG_STATEMENT, .echo = "segment", .readable = "segment %v: %1", .value = p.kind.c_str(),
                    .args = {why.c_str()}});
        };
        auto number = static_cast<uint16_t>(p.number);
        SegmentDeclaration& d = s.declared;
        if (p.kind == "zone") {
            d.level = L::zone;
            d.zoneGiven = true;
            d.zone = number;
        } else if (p.kind == "region" || p.kind == "net") {
            if (!c.zoneKnown) {
                refuse("its zone is not known: a zone segment, or a compile of a zone, comes before it");
                continue;
            }
            d.level = p.kind == "region" ? L::region : L::net;
            d.zoneGiven = true;
            d.zone = c.zone;
            d.number = number;
            // The index is one into `pending`. It equals the index in ctl.segments only while
            // nothing has been refused; after a refusal the two drift apart, but then complete()
            // returns false.
            s.parent = c.zoneSegment;
        } else if (p.kind == "hub") {
            if (!c.netKnown) {
                refuse("its net is not known: a net segment, or a compile of a net, comes before it");
                continue;
            }
            d.level = L::hub;
            d.zoneGiven = true;
            d.zone = c.zone;
            d.number = c.net;
            d.hub = number;
            s.parent = c.netSegment;
        }
        if (p.kind == "composite" && !ctl.composite) {
            refuse("a list of zones goes into a composite only");
            continue;
        }
        // With net 2:240 made, a first "segment net 241" comes out as 2:241 and is refused.
        if (i == 0 && !ctl.composite && !sameUnit(d, m)) {
            refuse(unitName(d) + " is not the unit made, " + m.name() + ": the coordinator's own segment comes first");
            continue;
        }
        // With region 2:24 made (level 1), net 2:240 (level 2) passes, and region 2:25 (level 1)
        // is refused.
        if (i > 0 && !ctl.composite && levelOf(d) <= madeLevel) {  // a composite takes lists of zones too
            refuse(unitName(d) + " does not stand below " + m.name());
            continue;
        }
        if (d.zoneGiven) {
            // try_emplace leaves an existing entry alone, so `at` still holds the first line for
            // the fault. Lists of zones are not entered, so a composite may take several.
            auto [at, added] = given.try_emplace(unitKey(d), s.line);
            if (!added) {
                refuse(unitName(d) + " is given twice: first on line " + std::to_string(at->second));
                continue;
            }
        }
        // The unit this one opens for the segments after it.
        if (d.level == L::none) {
            // The last zone of such a list is not known here, so a region or net after it needs a
            // zone segment first.
            c = Context{};
        } else if (d.level == L::zone) {
            // A new zone also closes the net before it: a hub right after a zone segment is
            // refused until a net segment comes.
            c = Context{true, d.zone, static_cast<int>(i), false, 0, -1};
        } else if (d.level == L::region) {
            c.netKnown = false;  // a hub after it would stand in the region's last net
            c.netSegment = -1;
        } else if (d.level == L::net) {
            c.netKnown = true;
            c.net = d.number;
            c.netSegment = static_cast<int>(i);
        }
        ctl.segments.push_back(std::move(s));
    }
    return ok;
}
