// SPDX-License-Identifier: MIT
// The command line: `orvek [OPTION]... [FILE]...`, read with getopt_long.
// A call without any argument is the compatible call and keeps every byte
// and status of the checker's original behaviour; any option or FILE makes
// a located, scriptable run (see orvek(1)).
#ifndef ORVEK_OPTIONS_H
#define ORVEK_OPTIONS_H

#include <bitset>
#include <cstddef>

#include "check/declaration.h"
#include "orvek_limits.h"
#include "report/report.h"

/// The list tools, each a mode of its own (see app/list_modes.h).
enum class ListMode { none, verify, apply, diff };

struct Options {
    bool compatible = true;          // no argument at all
    const char* config = "Orvek.cfg";
    bool configGiven = false;        // -c: includes are looked up beside their includer
    ReportFormat format = ReportFormat::echo;
    bool summary = false;            // -s
    bool quiet = false;              // -q: no banner, no trace lines
    bool checkConfig = false;        // --check-config
    SegmentDeclaration segment;      // --segment and --zone: what each FILE is
    std::bitset<reportCodeCount> ignore;  // --ignore: codes dropped everywhere
    char** files = nullptr;          // the FILE operands; "-" is standard input
    int nFiles = 0;                  // none: standard input
    bool formatGiven = false;        // -f
    ListMode listMode = ListMode::none;  // --verify, --apply or --diff
    int listModes = 0;               // how many of them were given
    const char* output = nullptr;    // -o: the file the list tools write
    bool forceHeadGiven = false;     // --force-head
    std::size_t forceHead = 0;
    const char* compile = nullptr;   // --compile: the control file (app/compile_mode.h)
    const char* date = nullptr;      // --date: the compiled list's day, YYYY-MM-DD
    const char* header = nullptr;    // --header: its header's text
    const char* diffFrom = nullptr;  // --diff-from: last week's list
    const char* diffOut = nullptr;   // --diff-out: where the diff goes
};

/// What reading the command line decided.
enum class CommandLine {
    run,    // go on with the options filled in
    done,   // --help or --version was answered: status 0
    usage,  // a usage error was reported on standard error: status 2
    failed, // the help or the version could not be written (reported): status 2
};

/// Reads argv into `options`; writes the help, the version or a usage error
/// itself.
CommandLine readCommandLine(int argc, char** argv, Options& options);

#endif
