// SPDX-License-Identifier: MIT
// The program's run; see run.h. One run checks with one rule set, chosen
// once from the configuration: the compatible rules, or today's under
// "profile fts-5000".
#include "app/run.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "Config.h"
#include "Orvek.h"
#include "app/compile_mode.h"
#include "app/list_modes.h"
#include "app/options.h"
#include "built.h"
#include "check/segment.h"
#include "check/today_segment.h"
#include "regexp.h"
#include "report/output.h"
#include "report/policy.h"
#include "report/report.h"
#include "textstream.h"

namespace {

constexpr char bannerText[] = "Orvek v.00.00alpha\n";
// Standard input in the messages on standard error; the reports name it
// standardInputName ("-").
constexpr char stdinMessageName[] = "(standard input)";

// How an error of the pattern engine ends the run. The compatible call ends
// with status 1 and the bare message; a call with options ends with status 2,
// and in the gnu and json formats the message names the file and line of the
// statement or entry being worked on. At file scope because the engine's
// error function takes no context.
struct EngineErrors {
    int status = 1;
    bool located = false;
};
EngineErrors engineErrors;

// --check-config reports a pattern that does not compile, and goes on.
void collectPatternError(char* s) { toPatternError(s); }

// What one run has done so far.
struct Run {
    const Config* config;
    LineRules& rules;
    const SegmentDeclaration& declared;
    RunTotals totals{};
    bool incomplete = false;  // a file could not be read: status 2
};

void cannotRead(Run& run, const char* name, int error) {
    output::flush();  // the message follows what was written before it
    std::fprintf(stderr, "orvek: %s: %s\n", name == standardInputName ? stdinMessageName : name,
                 std::strerror(error));
    run.incomplete = true;
}

// The file's counts join the run's; without memory for its line of the
// summary, the totals still count it.
void addFile(Run& run, FileTotals& file, bool unread) {
    file.status = unread ? 2 : file.errors > 0 ? 1 : 0;
    ++run.totals.files;
    run.totals.lines += file.lines;
    run.totals.entries += file.entries;
    built([&] { run.totals.perFile.push_back(std::move(file)); });
}

void checkInput(Run& run, TextReader& in, const char* name) {
    FileTotals file;
    built([&] { file.name = name; });
    reportFileBegin();
    checkSegment(run.rules, in, name, run.declared, file);
    reportFileEnd(file);
    if (in.readError() != 0) cannotRead(run, name, in.readError());
    addFile(run, file, in.readError() != 0);
}

void checkFile(Run& run, const char* name) {
    if (std::strcmp(name, "-") == 0) {
        TextReader in(stdin, false);
        checkInput(run, in, standardInputName);
        return;
    }
    int error = 0;
    std::unique_ptr<TextReader> in = TextReader::openInput(name, error);
    if (in == nullptr) {
        cannotRead(run, name, error);
        FileTotals file;
        built([&] { file.name = name; });
        addFile(run, file, true);
        return;
    }
    checkInput(run, *in, name);
}

// The status of a call with options: 2 when the check could not be done in
// full, 1 when an error was reported, 0 otherwise (warnings alone pass).
int statusOf(const Run& run) {
    if (run.incomplete || run.config == nullptr || run.config->mainFileMissing() || reportCount(ERR_CFG_OPEN) > 0)
        return 2;
    return errorTotal() > 0 ? 1 : 0;
}

int checkConfigOnly(const Config* config) {
    output::flush();
    if (config == nullptr) return 2;
    return reportTotal() + warningTotal() + patternErrorTotal() > 0 ? 1 : 0;
}

// Every file (standard input without one) with the rule set of the
// configuration, then the status and the summaries.
int checkFiles(const Options& options, const Config* config) {
    CompatibleLines compatible;
    TodaysLines todays(config);
    bool today = config != nullptr && config->profile() == Profile::fts5000;
    Run run{config, today ? static_cast<LineRules&>(todays) : compatible, options.segment};
    if (options.nFiles == 0) {
        TextReader in(stdin, false);
        checkInput(run, in, options.compatible ? stdinMessageName : standardInputName);
    }
    for (int i = 0; i < options.nFiles; ++i) checkFile(run, options.files[i]);

    run.totals.status = options.compatible ? (run.incomplete ? 2 : 0) : statusOf(run);
    if (reportFormat() == ReportFormat::json) writeJsonSummary(run.totals);
    output::flush();
    if (options.summary) writeSummary(run.totals);
    return run.totals.status;
}

// A run with options whose main configuration cannot be read checks
// nothing: one line says why, and the status is 2.
bool mainConfigRead(const Config* config, const char* name) {
    if (config == nullptr || !config->mainFileMissing()) return true;
    output::flush();
    std::fprintf(stderr, "orvek: %s: %s\n", shownFileName(name).c_str(), config->mainFileCause().c_str());
    return false;
}

// The report unit asks the run's policy while the run lasts, and never after.
struct PolicyInUse {
    explicit PolicyInUse(const ReportPolicy* policy) { reportSetPolicy(policy); }
    ~PolicyInUse() { reportSetPolicy(nullptr); }
    PolicyInUse(const PolicyInUse&) = delete;
    PolicyInUse& operator=(const PolicyInUse&) = delete;
};

}  // namespace

void regerr(char* s) {
    output::flush();  // what was checked before the error is not lost
    if (engineErrors.located) std::fprintf(stderr, "%s: regexp(3): %s\n", reportPlaceName(), s);
    else std::fprintf(stderr, "regexp(3): %s", s);
    std::exit(engineErrors.status);
}

int orvekMain(int argc, char** argv) {
    Options options;
    CommandLine line = readCommandLine(argc, argv, options);
    // From here on no allocation of a located run fails quietly: memory that
    // runs out ends it (allocation.h). The compatible call keeps the
    // fallbacks it has always had.
    if (!options.compatible) std::set_new_handler(output::outOfMemory);
    switch (line) {
    case CommandLine::run: break;
    case CommandLine::done: return 0;
    case CommandLine::usage:
    case CommandLine::failed: return 2;
    }
    if (options.listMode != ListMode::none) return runListMode(options);
    ReportFormat format = options.checkConfig ? ReportFormat::gnu : options.format;
    if (options.compile != nullptr && !options.formatGiven) format = ReportFormat::gnu;
    engineErrors.status = options.compatible ? 1 : 2;
    engineErrors.located = format != ReportFormat::echo;
    set_regerror_func(options.checkConfig ? collectPatternError : regerr);
    if (format == ReportFormat::echo && !options.quiet) std::fputs(bannerText, stderr);
    // The one object of the run's severities and suppressions: the
    // configuration fills it, then the command line.
    ReportPolicy policy;
    PolicyInUse inUse(&policy);
    reportSetup(format, !options.quiet);
    if (options.compile != nullptr) return runCompile(options, policy);
    ConfigOptions load;
    load.besideIncluder = options.configGiven;
    load.locate = format != ReportFormat::echo;
    load.check = options.checkConfig;
    load.withOptions = !options.compatible;
    load.policy = &policy;
    cfg = new (std::nothrow) Config(options.config, load);
    if (!options.compatible && !mainConfigRead(cfg, options.config)) return 2;
    for (int code = 0; code < reportCodeCount; ++code)
        if (options.ignore[static_cast<std::size_t>(code)]) policy.ignore(code);
    if (options.checkConfig) return checkConfigOnly(cfg);
    return checkFiles(options, cfg);
}
