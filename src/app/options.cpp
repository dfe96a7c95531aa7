// SPDX-License-Identifier: MIT
// Reads the command line; see options.h. The messages name the program
// "orvek" whatever argv[0] is, so scripts and tests see one text.
//
// The options are one table (optionTable): getopt_long's array and its
// short-option string are both made from it, so a new option is one row
// there, one case in applyOption and its lines in the help.
#include "app/options.h"

#include "app/compile_mode.h"
#include "app/list_modes.h"

#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

// The build sets these (CMakeLists.txt); the fallbacks serve a build of the
// units that never shows the help, such as the fuzz targets.
#ifndef ORVEK_VERSION
#define ORVEK_VERSION "unknown"
#endif
#ifndef ORVEK_BUG_ADDRESS
#define ORVEK_BUG_ADDRESS "the maintainers"
#endif
#ifndef ORVEK_DATADIR
#define ORVEK_DATADIR "share/orvek"
#endif

namespace {

const char usageLine[] =
    "Usage: orvek [OPTION]... [FILE]...\n"
    "  or:  orvek --verify [OPTION]... [FILE]...\n"
    "  or:  orvek --apply [OPTION]... OLD DIFF... [-o NEW]\n"
    "  or:  orvek --diff [OPTION]... OLD NEW [-o DIFF]\n"
    "  or:  orvek --compile CONTROL [OPTION]... [-o LIST] [--diff-from LAST [--diff-out DIFF]]\n";

const char helpText[] =
    "Check FidoNet nodelist segments: each FILE (standard input when there is\n"
    "none, or for -) against the built-in rules of the nodelist format and the\n"
    "rules of the configuration.\n"
    "\n"
    "  -c, --config=FILE    the configuration (default: Orvek.cfg in the current\n"
    "                       directory); its includes are looked up beside the file\n"
    "                       that includes them\n"
    "  -f, --format=FORMAT  echo (the default: every line, with its reports under\n"
    "                       it), gnu (FILE:LINE: error NNN: REASON [Z:N/F], one\n"
    "                       report a line) or json (JSON Lines, a summary last)\n"
    "  -s, --summary        at the end, a summary on standard error: files, lines,\n"
    "                       entries, reports by code, PASS or FAIL\n"
    "  -q, --quiet          no banner and no trace lines\n"
    "      --segment=KIND:ADDRESS\n"
    "                       each FILE is that segment, KIND:ADDRESS one of\n"
    "                       zone:Z, region:Z:R, net:Z:N or hub:Z:N/H: its\n"
    "                       addresses are complete and its lines are held to\n"
    "                       its level (one call for each FILE of its own)\n"
    "      --zone=N         the zone of a segment that begins below zone level\n"
    "      --ignore=CODE[,CODE]...\n"
    "                       drop every report of these codes (102-110, 112, 113)\n"
    "      --check-config   load the configuration only and report its problems,\n"
    "                       unknown statements and rules that can never match\n"
    "\n"
    "The list tools (the reports in the gnu format unless -f json is given):\n"
    "      --verify         check the check value in the header of each FILE\n"
    "      --apply          apply each NODEDIFF in turn to the list OLD; the new\n"
    "                       list is written only when it verifies\n"
    "      --diff           make the NODEDIFF that turns the list OLD into NEW\n"
    "  -o, --output=FILE    with --apply, --diff or --compile: write FILE (replaced\n"
    "                       only when complete), not standard output\n"
    "      --force-head=K   with --diff: add the K lines after the header even\n"
    "                       when they are unchanged\n"
    "\n"
    "The compile (the reports in the gnu format unless -f json is given):\n"
    "      --compile=CONTROL\n"
    "                       check the segments the control file names as one\n"
    "                       list, and make of them the list it describes: a new\n"
    "                       header, faulty entries commented out\n"
    "      --date=YYYY-MM-DD\n"
    "                       the list's day (default: the next publication day)\n"
    "      --header=TEXT    the header's text between \";A \" and \" : \"\n"
    "      --diff-from=LAST also make the NODEDIFF from last week's list LAST\n"
    "      --diff-out=DIFF  write the diff to DIFF, not standard output\n"
    "\n"
    "  -h, --help           this help, then exit\n"
    "  -V, --version        the version, then exit\n"
    "\n"
    "Without any argument Orvek reads standard input with Orvek.cfg as it always\n"
    "has. With an option or a FILE the exit status is 0 when nothing was reported,\n"
    "1 when something was, and 2 when the check could not be done (a usage error,\n"
    "a file that cannot be read, a pattern that does not compile, a failed write).\n"
    "With --verify: 0 when every list verifies, 1 when one does not, 2 when one\n"
    "cannot be read; with --apply and --diff: 0 when written, 2 when not (their\n"
    "reports go to standard error). With --compile: 0 when nothing was reported, 1\n"
    "when something was (or an entry or a segment was left out or replaced), 2\n"
    "when nothing was written.\n"
    "\n"
    "Shipped configurations: " ORVEK_DATADIR " (FidoNet, fsxNet, tqwNet)\n"
    "Report bugs to: " ORVEK_BUG_ADDRESS "\n"
    "Full documentation: man orvek\n";

const char versionText[] =
    "orvek " ORVEK_VERSION "\n"
    "Copyright (C) 2026 The Orvek authors\n"
    "License MIT: <https://opensource.org/licenses/MIT>\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

enum class OptionId {
    config, format, summary, quiet, segment, zone, ignore, checkConfig, verify, apply, diff, output, forceHead, help, version,
    compile, date, header, diffFrom, diffOut
};

struct OptionRow {
    const char* name;    // the long name, without "--"
    char letter;         // the short option, or 0 for a long one alone
    bool takesArgument;  // required: "--name=VALUE", "--name VALUE", "-xVALUE", "-x VALUE"
    OptionId id;
};

constexpr OptionRow optionTable[] = {
    {"config", 'c', true, OptionId::config},
    {"format", 'f', true, OptionId::format},
    {"summary", 's', false, OptionId::summary},
    {"quiet", 'q', false, OptionId::quiet},
    {"segment", 0, true, OptionId::segment},
    {"zone", 0, true, OptionId::zone},
    {"ignore", 0, true, OptionId::ignore},
    {"check-config", 0, false, OptionId::checkConfig},
    {"verify", 0, false, OptionId::verify},
    {"apply", 0, false, OptionId::apply},
    {"diff", 0, false, OptionId::diff},
    {"output", 'o', true, OptionId::output},
    {"force-head", 0, true, OptionId::forceHead},
    {"help", 'h', false, OptionId::help},
    {"version", 'V', false, OptionId::version},
    {"compile", 0, true, OptionId::compile},
    {"date", 0, true, OptionId::date},
    {"header", 0, true, OptionId::header},
    {"diff-from", 0, true, OptionId::diffFrom},
    {"diff-out", 0, true, OptionId::diffOut},
    // The abbreviations that named --format, --version and --summary alone
    // before --force-head, --verify and --segment came: as names of their own they match
    // exactly, and getopt_long prefers an exact match, so they keep their
    // meaning. The help does not show them.
    {"f", 0, true, OptionId::format},
    {"fo", 0, true, OptionId::format},
    {"for", 0, true, OptionId::format},
    {"v", 0, false, OptionId::version},
    {"ve", 0, false, OptionId::version},
    {"ver", 0, false, OptionId::version},
    // And --summary's before --segment.
    {"s", 0, false, OptionId::summary},
    // And those of --config, --diff and --help before --compile, --date,
    // --diff-from, --diff-out and --header.
    {"co", 0, true, OptionId::config},
    {"d", 0, false, OptionId::diff},
    {"di", 0, false, OptionId::diff},
    {"dif", 0, false, OptionId::diff},
    {"h", 0, false, OptionId::help},
    {"he", 0, false, OptionId::help},
};
constexpr int optionCount = static_cast<int>(sizeof optionTable / sizeof optionTable[0]);

// What getopt_long returns for a row: its letter, or past every character
// for a long option alone.
constexpr int longOnlyBase = 256;
constexpr int valueOf(int row) {
    return optionTable[row].letter != 0 ? optionTable[row].letter : longOnlyBase + row;
}

// getopt_long's two views of optionTable. The short string starts with ':',
// so that a missing argument is told apart from an unknown option.
struct GetoptTables {
    option longOptions[optionCount + 1];
    char shortOptions[1 + 2 * optionCount + 1];
};

void makeGetoptTables(GetoptTables& t) {
    char* s = t.shortOptions;
    *s++ = ':';
    for (int i = 0; i < optionCount; ++i) {
        const OptionRow& row = optionTable[i];
        t.longOptions[i] = {row.name, row.takesArgument ? required_argument : no_argument, nullptr, valueOf(i)};
        if (row.letter == 0) continue;
        *s++ = row.letter;
        if (row.takesArgument) *s++ = ':';
    }
    *s = '\0';
    t.longOptions[optionCount] = {nullptr, 0, nullptr, 0};
}

// The row getopt_long returned `value` for, or -1.
int rowOf(int value) {
    for (int i = 0; i < optionCount; ++i)
        if (valueOf(i) == value) return i;
    return -1;
}

CommandLine usageError() {
    std::fputs("Try 'orvek --help' for more information.\n", stderr);
    return CommandLine::usage;
}

// The help or the version, written at once: a failed write (a full disk, a
// closed descriptor) is a failure as for the reports.
CommandLine answer(const char* first, const char* second) {
    std::fputs(first, stdout);
    if (second != nullptr) std::fputs(second, stdout);
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return CommandLine::done;
    int err = errno;
    std::fprintf(stderr, "orvek: write error: %s\n", std::strerror(err));
    return CommandLine::failed;
}

// How many long options begin with the `n` characters at `name`.
int longOptionsBeginning(const char* name, std::size_t n) {
    int count = 0;
    for (const OptionRow& row : optionTable)
        if (std::strncmp(row.name, name, n) == 0) ++count;
    return count;
}

// The long option in `arg` ("--name" or "--name=VALUE") as the user wrote it.
void refuseLong(const char* arg, const char* what) {
    auto n = static_cast<int>(std::strcspn(arg, "="));
    std::fprintf(stderr, "orvek: option '%.*s' %s\n", n, arg, what);
}

// An argument that getopt_long refused ('?'). Which kind of fault it was is
// read from optopt, not from the argument: inside a cluster such as -xq,
// optind has not moved yet, so argv[optind - 1] is still the argument
// before. A long option always moves optind, so for it the argument is
// argv[optind - 1].
void refuseOption(char** argv) {
    const char* arg = argv[optind - 1];
    if (optopt == 0 && std::strncmp(arg, "--", 2) == 0) {  // an unknown or an ambiguous long option
        auto n = static_cast<std::size_t>(std::strcspn(arg, "="));
        if (longOptionsBeginning(arg + 2, n - 2) > 1) refuseLong(arg, "is ambiguous");
        else std::fprintf(stderr, "orvek: unknown option '%.*s'\n", static_cast<int>(n), arg);
    } else if (rowOf(optopt) >= 0) {  // a known option refuses only a value given to a flag
        refuseLong(arg, "takes no argument");
    } else {
        std::fprintf(stderr, "orvek: unknown option '-%c'\n", optopt);
    }
}

// An option without its argument (':'): it stood last, so optind has moved.
void refuseMissingArgument(char** argv) {
    const char* arg = argv[optind - 1];
    if (std::strncmp(arg, "--", 2) == 0) refuseLong(arg, "needs an argument");
    else std::fprintf(stderr, "orvek: option '-%c' needs an argument\n", optopt);
}

bool readFormat(const char* name, ReportFormat& format) {
    if (std::strcmp(name, "echo") == 0) format = ReportFormat::echo;
    else if (std::strcmp(name, "gnu") == 0) format = ReportFormat::gnu;
    else if (std::strcmp(name, "json") == 0) format = ReportFormat::json;
    else return false;
    return true;
}

// "--ignore=102,104": codes of the segment checks, joined by commas.
bool readIgnore(const char* list, Options& o) {
    const char* p = list;
    for (;;) {
        int code = 0;
        const char* start = p;
        for (; *p >= '0' && *p <= '9' && p - start < 4; ++p) code = code * 10 + (*p - '0');
        if (p == start || (*p != ',' && *p != '\0') || !segmentCode(code)) {
            std::fprintf(stderr, "orvek: --ignore: '%s' is not a list of codes of the segment checks, %s\n", list,
                         segmentCodesText);
            return false;
        }
        o.ignore[static_cast<std::size_t>(code)] = true;
        if (*p == '\0') return true;
        ++p;
    }
}

// --segment and --zone together: they must name one zone.
bool readSegment(const char* text, Options& o) {
    SegmentDeclaration d;
    if (!SegmentDeclaration::read(text, d)) {
        std::fprintf(stderr, "orvek: unknown segment '%s' (zone:Z, region:Z:R, net:Z:N or hub:Z:N/H, numbers 1 to %u)\n",
                     text, unsigned{maxListNumber});
        return false;
    }
    if (o.segment.zoneGiven && o.segment.zone != d.zone) {
        std::fprintf(stderr, "orvek: --segment '%s' is not in zone %u of --zone\n", text, unsigned{o.segment.zone});
        return false;
    }
    o.segment = d;
    return true;
}

bool readZone(const char* text, Options& o) {
    uint16_t zone = 0;
    if (!SegmentDeclaration::readZone(text, zone)) {
        std::fprintf(stderr, "orvek: unknown zone '%s' (a number from 1 to %u)\n", text, unsigned{maxListNumber});
        return false;
    }
    if (o.segment.zoneGiven && o.segment.zone != zone) {
        std::fprintf(stderr, "orvek: --zone %s is not the zone of --segment\n", text);
        return false;
    }
    o.segment.zoneGiven = true;
    o.segment.zone = zone;
    return true;
}

void chooseListMode(Options& o, ListMode mode) {
    if (o.listMode != mode) ++o.listModes;
    o.listMode = mode;
}

// Applies one option; CommandLine::run means "read on".
CommandLine applyOption(OptionId id, const char* argument, Options& o) {
    switch (id) {
    case OptionId::config:
        o.config = argument;
        o.configGiven = true;
        break;
    case OptionId::format:
        if (!readFormat(argument, o.format)) {
            std::fprintf(stderr, "orvek: unknown format '%s' (echo, gnu or json)\n", argument);
            return usageError();
        }
        o.formatGiven = true;
        break;
    case OptionId::summary: o.summary = true; break;
    case OptionId::quiet: o.quiet = true; break;
    case OptionId::segment:
        if (!readSegment(argument, o)) return usageError();
        break;
    case OptionId::zone:
        if (!readZone(argument, o)) return usageError();
        break;
    case OptionId::ignore:
        if (!readIgnore(argument, o)) return usageError();
        break;
    case OptionId::checkConfig: o.checkConfig = true; break;
    case OptionId::verify: chooseListMode(o, ListMode::verify); break;
    case OptionId::apply: chooseListMode(o, ListMode::apply); break;
    case OptionId::diff: chooseListMode(o, ListMode::diff); break;
    case OptionId::output: o.output = argument; break;
    case OptionId::forceHead:
        o.forceHeadGiven = true;
        if (!readLineCount(argument, o.forceHead)) {
            std::fprintf(stderr, "orvek: --force-head takes a number of lines, not '%s'\n", argument);
            return usageError();
        }
        break;
    case OptionId::compile: o.compile = argument; break;
    case OptionId::date:
        if (!readCompileDate(argument)) {
            std::fprintf(stderr, "orvek: --date takes a day as YYYY-MM-DD, not '%s'\n", argument);
            return usageError();
        }
        o.date = argument;
        break;
    case OptionId::header: o.header = argument; break;
    case OptionId::diffFrom: o.diffFrom = argument; break;
    case OptionId::diffOut: o.diffOut = argument; break;
    case OptionId::help: return answer(usageLine, helpText);
    case OptionId::version: return answer(versionText, nullptr);
    }
    return CommandLine::run;
}

}  // namespace

CommandLine readCommandLine(int argc, char** argv, Options& o) {
    o.compatible = argc <= 1;
    if (o.compatible) return CommandLine::run;
    GetoptTables tables;
    makeGetoptTables(tables);
    opterr = 0;  // the messages below name the program as "orvek"
    optind = 0;  // a full restart of getopt, for callers that read twice
    int c;
    while ((c = getopt_long(argc, argv, tables.shortOptions, tables.longOptions, nullptr)) != -1) {
        if (c == ':') {
            refuseMissingArgument(argv);
            return usageError();
        }
        int row = rowOf(c);
        if (c == '?' || row < 0) {
            refuseOption(argv);
            return usageError();
        }
        CommandLine next = applyOption(optionTable[row].id, optarg, o);
        if (next != CommandLine::run) return next;
    }
    // getopt_long has moved the operands behind the options.
    o.files = argv + optind;
    o.nFiles = argc - optind;
    if (o.checkConfig && o.nFiles > 0) {
        std::fputs("orvek: --check-config takes no FILE\n", stderr);
        return usageError();
    }
    std::string problem = compileOptionsProblem(o);
    if (problem.empty()) problem = listOptionsProblem(o);
    if (!problem.empty()) {
        std::fprintf(stderr, "orvek: %s\n", problem.c_str());
        return usageError();
    }
    return CommandLine::run;
}
