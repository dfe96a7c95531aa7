// SPDX-License-Identifier: MIT
// Assembling a compiled list from its segments, in output order. Each
// segment is screened (screen.h) and then checked with today's rules and
// every rule of the configuration, as the segment its control line declares
// it, all of them as one list: the structure goes on from one segment to
// the next, so a number used in two segments is one duplicate (107) that
// names the other file and line. As each line's check ends, its reports
// (through the report layer's tap, after the policy) decide what the list
// gets of it:
//   - an entry is kept as written, commented out as ";E <entry>" and
//     ";E  -- <code> <reason>" (the report whose action decided), or dropped,
//     by the on_fault actions of its reports (errors comment and warnings
//     keep, without one), the strongest winning: drop, then comment;
//   - a Zone, Region or Host line is never commented or dropped: without it
//     the entries under it would stand in another unit of the list; its
//     reports stand (a Hub line may go: its nodes stay in their net);
//   - comments: the segment's header never goes in, ";E" lines of the
//     compilers below always do, and the others by the control file's
//     comments statement; empty lines never.
// A segment the screen refuses is checked alone for its reports (nothing of
// it goes into the list), and its last good copy is screened and used in its
// place; without one that can be used, one ";E" line says why it is left
// out, and so are the segments that stand in its unit. Files are only read.
#ifndef ORVEK_COMPILE_ASSEMBLE_H
#define ORVEK_COMPILE_ASSEMBLE_H

#include <string>
#include <vector>

#include "compile/compiled_list.h"
#include "compile/control.h"
#include "report/report.h"

class Config;
class ReportPolicy;

/// What a compile did to its segments and entries.
struct CompileCounts {
    unsigned long commented = 0, dropped = 0;
    unsigned long replaced = 0;  // segments taken from their last good copy
    unsigned long leftOut = 0;   // segments the list has a ";E" line for instead
};

/// Checks and copies every segment of `control` into `list`, with the rules
/// of `config` and the severities of `policy` (a wrong check value refuses
/// a segment where 109 is an error). False when the coordinator's own
/// segment cannot be used, or a segment taken could not be read again as it
/// was screened (`why` says why): nothing of the list may be written then. Each file read gets its counts in `files`, with what became
/// of it.
bool assembleList(const CompileControl& control, const Config* config, const ReportPolicy& policy,
                  CompiledList& list, std::vector<FileTotals>& files, CompileCounts& counts, std::string& why);

#endif
