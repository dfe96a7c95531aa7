// SPDX-License-Identifier: MIT
// The check of one segment; see segment.h.
#include "check/segment.h"

#include "check/entry_steps.h"
#include "report/output.h"
#include "textstream.h"

namespace {

void echo(const char* line, std::size_t len) {
    output::write("\n\n", 2);
    output::write(line, len);
}

// A declared zone is the zone's own net as well, as after its Zone line.
void startPlace(const SegmentDeclaration& declared) {
    ndlStr::currZone = declared.zoneGiven ? declared.zone : initialZone;
    ndlStr::currNet = declared.netGiven()                             ? declared.number
                      : declared.level == SegmentDeclaration::Level::zone ? declared.zone
                                                                          : initialNet;
}

}  // namespace

void CompatibleLines::startSegment(const SegmentDeclaration& declared) {
    zoneKnown = declared.zoneGiven;
    netKnown = declared.level != SegmentDeclaration::Level::none;
}

// The record's Number is 0 after the number step of a Zone, Region or Host
// line passed (and noNodeNumber after one that failed).
void CompatibleLines::checkEntry(ndlStr& record, char* text, std::size_t) {
    record.parse(text);
    if (text[0] == ';' || record.Number != 0) return;
    switch (steps::kindOf(record.Prefix)) {
    case EntryFacts::Kind::zone: zoneKnown = netKnown = true; break;
    case EntryFacts::Kind::region:
    case EntryFacts::Kind::host: netKnown = true; break;
    default: break;
    }
}

EntryAddress CompatibleLines::address(const ndlStr& record) const {
    return EntryAddress{ndlStr::currZone, ndlStr::currNet, record.Number, zoneKnown, netKnown,
                        record.Number != noNodeNumber};
}

// A line's number is shared by its pieces. The check of the segment as a
// whole reports after its last line, at the place of the header (line 1), or
// of the file as a whole when it has no line at all.
void checkSegment(LineRules& rules, TextReader& in, const char* name, const SegmentDeclaration& declared,
                  FileTotals& file) {
    ndlStr record{};
    startPlace(declared);
    rules.startSegment(declared);
    bool echoing = reportFormat() == ReportFormat::echo;
    char buff[lineBufferSize];
    unsigned long line = 1;
    bool inLine = false;  // the last piece ended inside its line
    long len;
    while ((len = in.readLine(buff, sizeof buff)) >= 0) {
        auto n = static_cast<std::size_t>(len);
        reportPlace(name, line, buff, n);
        if (echoing) echo(buff, n);
        char* text = rules.entryText(buff, n, !inLine, line == 1 && !inLine);
        if (text != nullptr) {
            if (text[0] != ';') ++file.entries;
            reportEntryBegin();
            rules.checkEntry(record, text, n - static_cast<std::size_t>(text - buff));
            // The address is asked only for a report that waits for it.
            reportEntryEnd(reportsHeld() ? rules.address(record) : EntryAddress{});
        }
        inLine = buff[n - 1] != '\n';
        if (!inLine) ++line;
    }
    bool anyLine = line > 1 || inLine;
    file.lines = line - 1 + (inLine ? 1 : 0);
    InputEnd end;
    if (in.endedAtCtrlZ()) {
        end.ctrlZ = true;
        end.line = line;
        if (rules.checksRest()) end.rest = in.countRest();
    }
    if (in.readError() == 0) {
        reportPlace(name, anyLine ? 1 : 0, nullptr, 0);
        rules.endSegment(end);
    }
    reportPlace(nullptr, 0, nullptr, 0);
}
