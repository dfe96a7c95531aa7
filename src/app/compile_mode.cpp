// SPDX-License-Identifier: MIT
// The compile mode; see compile_mode.h. Everything it needs is read and
// opened before the list is made (the control file and the configuration,
// last week's list, the comment files, the targets), so that a missing file
// costs no work; the segments are read as they come, since one that cannot
// be read has its place in the list.
#include "app/compile_mode.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "Config.h"
#include "Orvek.h"
#include "compile/assemble.h"
#include "compile/comments.h"
#include "compile/compiled_list.h"
#include "compile/control.h"
#include "compile/header.h"
#include "list/differ.h"
#include "list/reader.h"
#include "list/target.h"
#include "report/output.h"
#include "report/policy.h"
#include "report/report.h"

namespace {

bool isDash(const char* name) { return name != nullptr && std::strcmp(name, "-") == 0; }

// What the run has to show for itself at its end.
struct CompileRun {
    const Options& options;
    std::vector<FileTotals> files;
    CompileCounts counts;
    CompileTotals list;
};

void failure(const std::string& problem) {
    output::flush();
    std::fprintf(stderr, "orvek: %s\n", problem.c_str());
}

// The status, then the json summary and the summary of -s.
int finish(CompileRun& run, int status) {
    reportPlace(nullptr, 0, nullptr, 0);
    if (status != 2) status = reportTotal() + warningTotal() > 0 || run.counts.commented + run.counts.dropped +
                                                                       run.counts.replaced + run.counts.leftOut > 0
                                  ? 1
                                  : 0;
    RunTotals totals{};
    for (const FileTotals& f : run.files) {
        ++totals.files;
        totals.lines += f.lines;
        totals.entries += f.entries;
    }
    totals.status = status;
    run.list.written = status != 2;
    run.list.commented = run.counts.commented;
    run.list.dropped = run.counts.dropped;
    run.list.replaced = run.counts.replaced;
    run.list.leftOut = run.counts.leftOut;
    totals.compile = &run.list;
    totals.perFile = std::move(run.files);
    if (reportFormat() == ReportFormat::json) writeJsonSummary(totals);
    output::flush();
    if (run.options.summary) writeSummary(totals);
    return status;
}

// The control file and the configuration it includes, as one load: false
// (said on standard error) when it cannot be used.
bool loadControl(const Options& o, ReportPolicy& policy, ControlFile& control) {
    ConfigOptions load;
    load.besideIncluder = true;
    load.locate = true;
    load.withOptions = true;
    load.policy = &policy;
    load.extra = &control;
    load.todaysRules = true;
    cfg = new Config(o.compile, load);
    if (cfg->mainFileMissing()) {
        failure(shownFileName(o.compile) + ": " + cfg->mainFileCause());
        return false;
    }
    for (int code = 0; code < reportCodeCount; ++code)
        if (o.ignore[static_cast<std::size_t>(code)]) policy.ignore(code);
    bool complete = control.complete(o.compile);
    if (complete && reportCount(ERR_CFG_OPEN) + reportCount(ERR_CFG_STATEMENT) + reportCount(ERR_CFG_MEMORY) == 0)
        return true;
    failure(shownFileName(o.compile) + ": the control file or its configuration has errors: nothing is compiled");
    return false;
}

// Last week's list, whole, and verified: a diff made of a list that does not
// verify would fail at every node.
bool readLast(const char* name, ListText& last) {
    ListReader reader;
    int error = 0;
    if (!reader.open(name, error)) {
        failure(std::string(name) + ": " + std::strerror(error));
        return false;
    }
    switch (last.read(reader)) {
    case ListText::Read::done: break;
    case ListText::Read::sourceFailed: failure(std::string(name) + ": " + std::strerror(reader.error())); return false;
    case ListText::Read::noMemory: failure(std::string(name) + ": " + std::strerror(ENOMEM)); return false;
    }
    if (last.value().verified()) return true;
    if (last.size() > 0) reportPlace(name, 1, last.line(0).data, last.line(0).size);
    else reportPlace(name, 0, nullptr, 0);
    report({ERR_HEADER, last.value().reason().c_str()});
    reportPlace(nullptr, 0, nullptr, 0);
    failure(std::string(name) + ": last week's list does not verify: no diff is made from it");
    return false;
}

bool readComments(const std::string& path, int year, std::vector<std::string>& lines) {
    if (path.empty()) return true;
    int error = 0;
    if (readCommentFile(path, year, lines, error)) return true;
    failure(path + ": " + std::strerror(error));
    return false;
}

// -o FILE, or standard output, held until complete.
bool openTarget(const char* name, Target& target) {
    if (name == nullptr || isDash(name)) {
        target.openHeld(STDOUT_FILENO);
        return true;
    }
    if (target.openFile(name)) return true;
    failure(target.problem());
    return false;
}

bool sameFile(const struct stat& a, const std::string& path) {
    struct stat b {};
    return ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A target that names a file the compile reads would replace an input: the
// segments, their last good copies, last week's list, the comment files and
// the control file are only ever read. False (said) for such a target.
bool replacesNoInput(const char* target, const Options& o, const CompileControl& c) {
    struct stat st {};
    if (target == nullptr || isDash(target) || ::stat(target, &st) != 0) return true;
    std::vector<std::string> inputs = {o.compile, c.copyright, c.prolog, c.epilog};
    if (o.diffFrom != nullptr) inputs.emplace_back(o.diffFrom);
    for (const ControlSegment& seg : c.segments) {
        inputs.push_back(seg.file);
        inputs.push_back(seg.lastGood);
    }
    for (const std::string& input : inputs) {
        if (input.empty() || !sameFile(st, input)) continue;
        failure(std::string(target) + ": it is " + input + ", which the compile reads: it is not replaced");
        return false;
    }
    if (o.output != nullptr && o.diffOut != nullptr && target == o.diffOut && sameFile(st, o.output)) {
        failure(std::string(target) + ": -o and --diff-out name one file");
        return false;
    }
    return true;
}

// A list in memory as lines: the copy the compile kept, CR LF after each.
class BufferLines final : public LineSource {
public:
    explicit BufferLines(const ByteBuffer& bytes) : at_(bytes.data()), end_(bytes.data() + bytes.size()) {
        if (end_ > at_ && end_[-1] == '\x1A') --end_;
    }
    Pull next(Line& line) override {
        if (at_ == end_) return Pull::end;
        const auto* lf = static_cast<const char*>(std::memchr(at_, '\n', static_cast<std::size_t>(end_ - at_)));
        const char* stop = lf != nullptr ? lf : end_;
        std::size_t n = static_cast<std::size_t>(stop - at_);
        if (n > 0 && at_[n - 1] == '\r') --n;
        line = Line{at_, n};
        at_ = lf != nullptr ? lf + 1 : end_;
        return Pull::line;
    }

private:
    const char* at_;
    const char* end_;
};

// The diff from last week's list to the list made, the copyright lines among
// the added ones when the control file wants them so.
bool makeDiff(const ListText& last, const ByteBuffer& made, std::size_t copyrightLines, ByteBuffer& diff) {
    ListText neu;
    BufferLines lines(made);
    if (neu.read(lines) != ListText::Read::done) {
        failure(std::string("making the diff: ") + std::strerror(ENOMEM));
        return false;
    }
    DiffOptions options;
    options.forceHead = copyrightLines;
    switch (makeVerifiedDiff(last, neu, options, diff)) {
    case DiffMade::done: return true;
    case DiffMade::noMemory: failure(std::string("making the diff: ") + std::strerror(ENOMEM)); return false;
    case DiffMade::notVerified:
        failure("the diff made does not give the new list back, so it is not written (a fault of orvek)");
        return false;
    }
    return false;
}

// The list and the diff replace their files together: both written out
// first, then the one bound for standard output written there, then the
// renames, so that a failure on the way leaves both files as they were.
bool commitBoth(Target& list, Target* diff, bool listHeld) {
    for (Target* t : {&list, diff})
        if (t != nullptr && !t->complete()) {
            failure(t->problem());
            return false;
        }
    Target* order[2] = {listHeld ? &list : diff, listHeld ? diff : &list};
    for (Target* t : order)
        if (t != nullptr && !t->commit()) {
            failure(t->problem());
            return false;
        }
    return true;
}

}  // namespace

bool readCompileDate(const char* text) {
    CivilDate d;
    return readDate(text, d);
}

std::string compileOptionsProblem(const Options& o) {
    if (o.compile == nullptr) {
        if (o.date != nullptr) return "--date goes with --compile";
        if (o.header != nullptr) return "--header goes with --compile";
        if (o.diffFrom != nullptr) return "--diff-from goes with --compile";
        if (o.diffOut != nullptr) return "--diff-out goes with --compile";
        return {};
    }
    if (o.listModes > 0) return "--compile goes with none of --verify, --apply and --diff";
    if (o.nFiles > 0) return "--compile takes no FILE: its control file names the segments";
    if (o.configGiven) return "--compile takes no -c: its control file includes the configuration";
    if (o.quiet) return "--compile takes no -q: it writes no banner and no trace lines";
    if (o.checkConfig) return "--compile takes no --check-config";
    if (o.segment.zoneGiven) return "--compile takes no --segment or --zone: its control file declares each segment";
    if (o.forceHeadGiven) return "--force-head goes with --diff";
    if (o.formatGiven && o.format == ReportFormat::echo) return "--compile reports in the gnu or json format, not echo";
    if (o.diffOut != nullptr && o.diffFrom == nullptr) return "--diff-out goes with --diff-from";
    if (o.header != nullptr && std::strpbrk(o.header, "\r\n\x1A") != nullptr)
        return "--header takes the text of one line";
    bool listOut = o.output == nullptr || isDash(o.output);
    bool diffOut = o.diffFrom != nullptr && (o.diffOut == nullptr || isDash(o.diffOut));
    if (listOut && diffOut) return "--diff-from needs -o or --diff-out: the list and the diff cannot both go to standard output";
    return {};
}

int runCompile(const Options& o, ReportPolicy& policy) {
    bool wantDiff = o.diffFrom != nullptr;
    if (o.output == nullptr || isDash(o.output) || (wantDiff && (o.diffOut == nullptr || isDash(o.diffOut))))
        output::toDescriptor(STDERR_FILENO);  // standard output carries the list or the diff
    reportSetup(o.formatGiven ? o.format : ReportFormat::gnu, false);
    CompileRun run{o, {}, {}, {}};
    run.list.list = o.output != nullptr && !isDash(o.output) ? o.output : "(standard output)";

    ControlFile controlFile;
    if (!loadControl(o, policy, controlFile)) return finish(run, 2);
    const CompileControl& control = controlFile.control();
    ListText last;
    if (wantDiff && !readLast(o.diffFrom, last)) return finish(run, 2);
    CivilDate date;
    if (o.date == nullptr || !readDate(o.date, date)) date = nextWeekday(localToday(), control.publish);
    std::vector<std::string> copyright, prolog, epilog;
    if (!readComments(control.copyright, date.year, copyright) || !readComments(control.prolog, date.year, prolog) ||
        !readComments(control.epilog, date.year, epilog))
        return finish(run, 2);
    if (!replacesNoInput(o.output, o, control) || (wantDiff && !replacesNoInput(o.diffOut, o, control)))
        return finish(run, 2);
    Target listTarget, diffTarget;
    if (!openTarget(o.output, listTarget)) return finish(run, 2);
    if (wantDiff && !openTarget(o.diffOut, diffTarget)) return finish(run, 2);

    ByteBuffer made;
    CompiledList list(listTarget, wantDiff ? &made : nullptr);
    list.header(o.header != nullptr ? std::string(o.header) : headerText(control.headerSubject(), date));
    for (const std::string& line : copyright) list.line(line);
    for (const std::string& line : prolog) list.line(line);
    std::string why;
    if (!assembleList(control, cfg, policy, list, run.files, run.counts, why)) {
        failure(why + ": nothing is written");
        return finish(run, 2);
    }
    for (const std::string& line : epilog) list.line(line);
    run.list.entries = list.entries();
    if (!list.finish()) {
        failure(listTarget.problem());
        return finish(run, 2);
    }
    if (wantDiff) {
        ByteBuffer diff;
        if (!makeDiff(last, made, control.diffCopyright ? copyright.size() : 0, diff)) return finish(run, 2);
        if (!diffTarget.write(diff.data(), diff.size())) {
            failure(diffTarget.problem());
            return finish(run, 2);
        }
    }
    if (!commitBoth(listTarget, wantDiff ? &diffTarget : nullptr, o.output == nullptr || isDash(o.output)))
        return finish(run, 2);
    return finish(run, 0);
}
