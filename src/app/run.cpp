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
#include "app/list_modes.h"
#include "app/options.h"
#include "check/segment.h"
#include "check/today_segment.h"
#include "regexp.h"
#include "report/output.h"
#include "report/report.h"
#include "textstream.h"

namespace {

constexpr char banner[] = "Orvek v.00.00alpha\n";
constexpr char stdinName[] = "(standard input)";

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
    RunTotals totals{};
    bool incomplete = false;  // a file could not be read: status 2
};

void cannotRead(Run& run, const char* name, int error) {
    output::flush();  // the message follows what was written before it
    std::fprintf(stderr, "orvek: %s: %s\n", name, std::strerror(error));
    run.incomplete = true;
}

void checkInput(Run& run, TextReader& in, const char* name) {
    checkSegment(run.rules, in, name, run.totals);
    if (in.readError() != 0) cannotRead(run, name, in.readError());
}

void checkFile(Run& run, const char* name) {
    if (std::strcmp(name, "-") == 0) {
        TextReader in(stdin, false);
        checkInput(run, in, stdinName);
        return;
    }
    int error = 0;
    std::unique_ptr<TextReader> in = TextReader::openInput(name, error);
    if (in == nullptr) {
        cannotRead(run, name, error);
        return;
    }
    checkInput(run, *in, name);
}

// The status of a call with options: 2 when the check could not be done in
// full, 1 when anything was reported, 0 otherwise.
int statusOf(const Run& run) {
    if (run.incomplete || run.config == nullptr || run.config->mainFileMissing() || reportCount(ERR_CFG_OPEN) > 0)
        return 2;
    return reportTotal() > 0 ? 1 : 0;
}

int checkConfigOnly(const Config* config) {
    output::flush();
    if (config == nullptr || config->mainFileMissing()) return 2;
    return reportTotal() + warningTotal() + patternErrorTotal() > 0 ? 1 : 0;
}

// Every file (standard input without one) with the rule set of the
// configuration, then the status and the summaries.
int checkFiles(const Options& options, const Config* config) {
    CompatibleLines compatible;
    TodaysLines todays(config);
    bool today = config != nullptr && config->profile() == Profile::fts5000;
    Run run{config, today ? static_cast<LineRules&>(todays) : compatible};
    if (options.nFiles == 0) {
        TextReader in(stdin, false);
        checkInput(run, in, stdinName);
    }
    for (int i = 0; i < options.nFiles; ++i) checkFile(run, options.files[i]);

    run.totals.status = options.compatible ? (run.incomplete ? 2 : 0) : statusOf(run);
    if (reportFormat() == ReportFormat::json) writeJsonSummary(run.totals);
    output::flush();
    if (options.summary) writeSummary(run.totals);
    return run.totals.status;
}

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
    engineErrors.status = options.compatible ? 1 : 2;
    engineErrors.located = format != ReportFormat::echo;
    set_regerror_func(options.checkConfig ? collectPatternError : regerr);
    if (format == ReportFormat::echo && !options.quiet) std::fputs(banner, stderr);
    reportSetup(format, !options.quiet);
    ConfigOptions load;
    load.besideIncluder = options.configGiven;
    load.locate = format != ReportFormat::echo;
    load.check = options.checkConfig;
    cfg = new (std::nothrow) Config(options.config, load);
    if (options.checkConfig) return checkConfigOnly(cfg);
    return checkFiles(options, cfg);
}
