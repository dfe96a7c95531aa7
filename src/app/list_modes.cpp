// SPDX-License-Identifier: MIT
// The list tools' modes; see list_modes.h. Each mode opens every input
// before it makes anything, so that a missing file is found before any work
// is done, and writes through a Target (list/target.h), so that nothing is
// written unless all of it is good.
#include "app/list_modes.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "list/apply.h"
#include "list/differ.h"
#include "list/listvalue.h"
#include "list/reader.h"
#include "list/target.h"
#include "report/output.h"
#include "report/report.h"

namespace {

// Standard input in the messages on standard error; the reports name it
// standardInputName ("-").
constexpr char stdinMessageName[] = "(standard input)";

const char* modeName(ListMode mode) {
    switch (mode) {
    case ListMode::verify: return "--verify";
    case ListMode::apply: return "--apply";
    case ListMode::diff: return "--diff";
    case ListMode::none: break;
    }
    return "";
}

bool isStdin(const char* operand) { return std::strcmp(operand, "-") == 0; }
const char* shownName(const char* operand) { return isStdin(operand) ? standardInputName : operand; }

// What one mode has done, for its status and summary.
struct ListRun {
    const Options& options;
    RunTotals totals{};
};

void cannotRead(const char* name, int error) {
    output::flush();  // the message follows the reports before it
    std::fprintf(stderr, "orvek: %s: %s\n", name == standardInputName ? stdinMessageName : name, std::strerror(error));
}

void failure(const std::string& problem) {
    output::flush();
    std::fprintf(stderr, "orvek: %s\n", problem.c_str());
}

// The status, then the json summary and the summary of -s.
int finish(ListRun& run, int status) {
    reportPlace(nullptr, 0, nullptr, 0);
    run.totals.status = status;
    if (reportFormat() == ReportFormat::json) writeJsonSummary(run.totals);
    output::flush();
    if (run.options.summary) writeSummary(run.totals);
    return status;
}

// A list's header report (109) at its first line, or at the file as a whole
// when it has none.
void reportValue(const char* name, const ListValue& value, const Line& header) {
    if (value.lines() > 0) reportPlace(name, 1, header.data, header.size);
    else reportPlace(name, 0, nullptr, 0);
    report({ERR_HEADER, value.reason().c_str()});
}

void count(ListRun& run, const ListValue& value) {
    run.totals.lines += value.lines();
    run.totals.entries += value.entries();
}

// ---- --verify -------------------------------------------------------------------------

// One list read to its end; 2 when it cannot be read, 1 when it does not
// verify.
int verifyOne(ListRun& run, const char* operand) {
    const char* name = shownName(operand);
    ListReader reader;
    int error = 0;
    if (!reader.open(operand, error)) {
        cannotRead(name, error);
        return 2;
    }
    ListValue value;
    std::string header;
    Line line;
    Pull p;
    while ((p = reader.next(line)) == Pull::line) {
        if (value.lines() == 0) header.assign(line.data, line.size);
        value.add(line);
    }
    if (p == Pull::failed) {
        cannotRead(name, reader.error());
        return 2;
    }
    ++run.totals.files;
    count(run, value);
    if (value.verified()) return 0;
    reportValue(name, value, Line{header.data(), header.size()});
    return 1;
}

int runVerify(ListRun& run) {
    const Options& o = run.options;
    int status = 0;
    if (o.nFiles == 0) status = verifyOne(run, "-");
    for (int i = 0; i < o.nFiles; ++i) {
        int s = verifyOne(run, o.files[i]);
        if (s > status) status = s;
    }
    return finish(run, status);
}

// ---- Opening and writing ------------------------------------------------------------------

// Every operand opened; false (reported) when one cannot be.
bool openAll(const Options& o, std::vector<std::unique_ptr<ListReader>>& readers) {
    for (int i = 0; i < o.nFiles; ++i) {
        readers.push_back(std::make_unique<ListReader>());
        int error = 0;
        if (!readers.back()->open(o.files[i], error)) {
            cannotRead(shownName(o.files[i]), error);
            return false;
        }
    }
    return true;
}

// -o FILE (or standard output, held, without one or for "-").
bool openTarget(const Options& o, Target& target) {
    if (o.output == nullptr || isStdin(o.output)) {
        target.openHeld(STDOUT_FILENO);
        return true;
    }
    if (target.openFile(o.output)) return true;
    failure(target.problem());
    return false;
}

// ---- --apply ----------------------------------------------------------------------------------

void reportFault(const ApplyFault& fault) {
    if (fault.kind == ApplyFault::Kind::unreadable) {
        cannotRead(fault.file, fault.error);
        return;
    }
    if (fault.line > 0) reportPlace(fault.file, fault.line, fault.text.data(), fault.text.size());
    else reportPlace(fault.file, 0, nullptr, 0);
    report({ERR_DIFF, fault.reason.c_str()});
}

int runApply(ListRun& run) {
    const Options& o = run.options;
    std::vector<std::unique_ptr<ListReader>> readers;
    if (!openAll(o, readers)) return finish(run, 2);
    Target target;
    if (!openTarget(o, target)) return finish(run, 2);

    // The chain: OLD, then a stage for each DIFF, each pulling from the one
    // before it.
    ApplyFault fault;
    FileLines oldLines(*readers[0], shownName(o.files[0]), fault);
    std::vector<std::unique_ptr<FileLines>> diffs;
    std::vector<std::unique_ptr<DiffStage>> stages;
    LineSource* last = &oldLines;
    for (int i = 1; i < o.nFiles; ++i) {
        const char* name = shownName(o.files[i]);
        diffs.push_back(std::make_unique<FileLines>(*readers[static_cast<std::size_t>(i)], name, fault));
        stages.push_back(std::make_unique<DiffStage>(*last, *diffs.back(), name, fault));
        last = stages.back().get();
    }
    run.totals.files = static_cast<unsigned long>(o.nFiles);

    Line line;
    Pull p;
    while ((p = last->next(line)) == Pull::line) {
        if (!target.write(line.data, line.size) || !target.write("\r\n", 2)) {
            failure(target.problem());
            return finish(run, 2);
        }
    }
    count(run, stages.back()->result());
    if (p == Pull::failed) {
        target.abandon();
        reportFault(fault);
        return finish(run, 2);
    }
    if (!target.write("\x1A", 1) || !target.commit()) {
        failure(target.problem());
        return finish(run, 2);
    }
    return finish(run, 0);
}

// ---- --diff -----------------------------------------------------------------------------------

// A whole list into memory; false (reported) when it cannot be read.
bool readList(ListReader& reader, const char* name, ListText& text) {
    switch (text.read(reader)) {
    case ListText::Read::done: return true;
    case ListText::Read::sourceFailed: cannotRead(name, reader.error()); return false;
    case ListText::Read::noMemory: cannotRead(name, ENOMEM); return false;
    }
    return false;
}

// A diff is made only of two lists that verify: a diff of a NEW that does
// not would fail at every node, and no node has an OLD that does not.
bool bothVerify(const char* oldName, const ListText& old, const char* newName, const ListText& neu) {
    bool ok = true;
    for (auto [name, list] : {std::pair{oldName, &old}, std::pair{newName, &neu}}) {
        if (list->value().verified()) continue;
        reportValue(name, list->value(), list->size() > 0 ? list->line(0) : Line{});
        ok = false;
    }
    return ok;
}

int runDiff(ListRun& run) {
    const Options& o = run.options;
    std::vector<std::unique_ptr<ListReader>> readers;
    if (!openAll(o, readers)) return finish(run, 2);
    const char* oldName = shownName(o.files[0]);
    const char* newName = shownName(o.files[1]);
    ListText old, neu;
    if (!readList(*readers[0], oldName, old) || !readList(*readers[1], newName, neu)) return finish(run, 2);
    run.totals.files = 2;
    count(run, neu.value());
    if (!bothVerify(oldName, old, newName, neu)) return finish(run, 2);

    DiffOptions options;
    options.forceHead = o.forceHead;
    ByteBuffer diff;
    switch (makeVerifiedDiff(old, neu, options, diff)) {
    case DiffMade::done: break;
    case DiffMade::noMemory:
        failure(std::string("making the diff: ") + std::strerror(ENOMEM));
        return finish(run, 2);
    case DiffMade::notVerified:
        failure("the diff made does not give the new list back, so it is not written (a fault of orvek)");
        return finish(run, 2);
    }
    Target target;
    if (!openTarget(o, target)) return finish(run, 2);
    if (!target.write(diff.data(), diff.size()) || !target.commit()) {
        failure(target.problem());
        return finish(run, 2);
    }
    return finish(run, 0);
}

}  // namespace

bool readLineCount(const char* text, std::size_t& n) {
    if (*text == '\0') return false;
    std::size_t v = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return false;
        auto digit = static_cast<std::size_t>(*p - '0');
        if (v > (SIZE_MAX - digit) / 10) return false;
        v = v * 10 + digit;
    }
    n = v;
    return true;
}

std::string listOptionsProblem(const Options& o) {
    if (o.listModes > 1) return "only one of --verify, --apply and --diff";
    if (o.listMode == ListMode::none) {
        if (o.output != nullptr && o.compile == nullptr) return "-o goes with --apply, --diff or --compile";
        if (o.forceHeadGiven) return "--force-head goes with --diff";
        return {};
    }
    std::string mode = modeName(o.listMode);
    if (o.checkConfig) return mode + " takes no --check-config";
    if (o.segment.zoneGiven) return mode + " takes no --segment or --zone: it checks no entries";
    if (o.ignore.any()) return mode + " takes no --ignore: it checks no entries";
    if (o.configGiven) return mode + " takes no -c: it reads no configuration";
    if (o.quiet) return mode + " takes no -q: it writes no banner and no trace lines";
    if (o.formatGiven && o.format == ReportFormat::echo) return mode + " reports in the gnu or json format, not echo";
    if (o.forceHeadGiven && o.listMode != ListMode::diff) return "--force-head goes with --diff";
    if (o.output != nullptr && o.listMode == ListMode::verify) return "--verify takes no -o: it writes no file";
    if (o.listMode == ListMode::apply && o.nFiles < 2) return "--apply needs OLD and at least one DIFF";
    if (o.listMode == ListMode::diff && o.nFiles != 2) return "--diff needs OLD and NEW";
    if (o.listMode != ListMode::verify) {
        int fromStdin = 0;
        for (int i = 0; i < o.nFiles; ++i) fromStdin += isStdin(o.files[i]) ? 1 : 0;
        if (fromStdin > 1) return mode + " reads standard input (-) for one operand only";
    }
    return {};
}

int runListMode(const Options& options) {
    ReportFormat format = options.formatGiven ? options.format : ReportFormat::gnu;
    reportSetup(format, false);
    // --apply and --diff may write the list itself on standard output.
    if (options.listMode != ListMode::verify) output::toDescriptor(STDERR_FILENO);
    ListRun run{options};
    switch (options.listMode) {
    case ListMode::verify: return runVerify(run);
    case ListMode::apply: return runApply(run);
    case ListMode::diff: return runDiff(run);
    case ListMode::none: break;
    }
    return 2;
}
