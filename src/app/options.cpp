// SPDX-License-Identifier: MIT
// Reads the command line; see options.h. The messages name the program
// "orvek" whatever argv[0] is, so scripts and tests see one text.
#include "app/options.h"

#include "app/list_modes.h"

#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#ifndef ORVEK_VERSION
#define ORVEK_VERSION "unknown"
#endif

namespace {

const char usageLine[] =
    "Usage: orvek [OPTION]... [FILE]...\n"
    "  or:  orvek --verify [OPTION]... [FILE]...\n"
    "  or:  orvek --apply [OPTION]... OLD DIFF... [-o NEW]\n"
    "  or:  orvek --diff [OPTION]... OLD NEW [-o DIFF]\n";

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
    "      --check-config   load the configuration only and report its problems,\n"
    "                       unknown statements and rules that can never match\n"
    "\n"
    "The list tools (the reports in the gnu format unless -f json is given):\n"
    "      --verify         check the check value in the header of each FILE\n"
    "      --apply          apply each NODEDIFF in turn to the list OLD; the new\n"
    "                       list is written only when it verifies\n"
    "      --diff           make the NODEDIFF that turns the list OLD into NEW\n"
    "  -o, --output=FILE    with --apply or --diff: write FILE (replaced only when\n"
    "                       complete), not standard output\n"
    "      --force-head=K   with --diff: add the K lines after the header even\n"
    "                       when they are unchanged\n"
    "\n"
    "  -h, --help           this help, then exit\n"
    "  -V, --version        the version, then exit\n"
    "\n"
    "Without any argument Orvek reads standard input with Orvek.cfg as it always\n"
    "has. With an option or a FILE the exit status is 0 when nothing was reported,\n"
    "1 when something was, and 2 when the check could not be done (a usage error,\n"
    "a file that cannot be read, a pattern that does not compile, a failed write).\n"
    "--verify: 0 every list verifies, 1 one does not, 2 one cannot be read.\n"
    "--apply and --diff: 0 written, 2 not (their reports go to standard error).\n"
    "\n"
    "Full documentation: man orvek\n";

enum LongOnly { OPT_CHECK_CONFIG = 256, OPT_VERIFY, OPT_APPLY, OPT_DIFF, OPT_FORCE_HEAD };

const option longOptions[] = {
    {"config", required_argument, nullptr, 'c'},
    {"format", required_argument, nullptr, 'f'},
    {"summary", no_argument, nullptr, 's'},
    {"quiet", no_argument, nullptr, 'q'},
    {"check-config", no_argument, nullptr, OPT_CHECK_CONFIG},
    {"verify", no_argument, nullptr, OPT_VERIFY},
    {"apply", no_argument, nullptr, OPT_APPLY},
    {"diff", no_argument, nullptr, OPT_DIFF},
    {"output", required_argument, nullptr, 'o'},
    {"force-head", required_argument, nullptr, OPT_FORCE_HEAD},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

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
    for (const option* o = longOptions; o->name != nullptr; ++o)
        if (std::strncmp(o->name, name, n) == 0) ++count;
    return count;
}

// The option that getopt_long refused, as the user wrote it: a long option
// by its name (without "=VALUE"), a short one by its letter. For a long
// option getopt_long sets optopt to the option's value, not to what was
// typed, so the argument itself is read.
void refuse(const char* arg, bool missingArgument) {
    if (std::strncmp(arg, "--", 2) == 0) {
        auto n = static_cast<int>(std::strcspn(arg, "="));
        if (!missingArgument && optopt == 0 && longOptionsBeginning(arg + 2, static_cast<std::size_t>(n) - 2) > 1)
            std::fprintf(stderr, "orvek: option '%.*s' is ambiguous\n", n, arg);
        else if (missingArgument) std::fprintf(stderr, "orvek: option '%.*s' needs an argument\n", n, arg);
        else if (optopt != 0) std::fprintf(stderr, "orvek: option '%.*s' takes no argument\n", n, arg);
        else std::fprintf(stderr, "orvek: unknown option '%.*s'\n", n, arg);
    } else if (missingArgument) {
        std::fprintf(stderr, "orvek: option '-%c' needs an argument\n", optopt);
    } else {
        std::fprintf(stderr, "orvek: unknown option '-%c'\n", optopt);
    }
}

bool readFormat(const char* name, ReportFormat& format) {
    if (std::strcmp(name, "echo") == 0) format = ReportFormat::echo;
    else if (std::strcmp(name, "gnu") == 0) format = ReportFormat::gnu;
    else if (std::strcmp(name, "json") == 0) format = ReportFormat::json;
    else return false;
    return true;
}

void chooseListMode(Options& o, ListMode mode) {
    if (o.listMode != mode) ++o.listModes;
    o.listMode = mode;
}

}  // namespace

CommandLine readCommandLine(int argc, char** argv, Options& o) {
    o.compatible = argc <= 1;
    if (o.compatible) return CommandLine::run;
    opterr = 0;  // the messages below name the program as "orvek"
    optind = 0;  // a full restart of getopt, for callers that read twice
    int c;
    while ((c = getopt_long(argc, argv, ":c:f:sqhVo:", longOptions, nullptr)) != -1) {
        switch (c) {
        case 'c':
            o.config = optarg;
            o.configGiven = true;
            break;
        case 'f':
            if (!readFormat(optarg, o.format)) {
                std::fprintf(stderr, "orvek: unknown format '%s' (echo, gnu or json)\n", optarg);
                return usageError();
            }
            o.formatGiven = true;
            break;
        case 's': o.summary = true; break;
        case 'q': o.quiet = true; break;
        case OPT_CHECK_CONFIG: o.checkConfig = true; break;
        case OPT_VERIFY: chooseListMode(o, ListMode::verify); break;
        case OPT_APPLY: chooseListMode(o, ListMode::apply); break;
        case OPT_DIFF: chooseListMode(o, ListMode::diff); break;
        case 'o': o.output = optarg; break;
        case OPT_FORCE_HEAD:
            o.forceHeadGiven = true;
            if (!readLineCount(optarg, o.forceHead)) {
                std::fprintf(stderr, "orvek: --force-head takes a number of lines, not '%s'\n", optarg);
                return usageError();
            }
            break;
        case 'h': return answer(usageLine, helpText);
        case 'V': return answer("orvek " ORVEK_VERSION "\n", nullptr);
        case ':':
            refuse(argv[optind - 1], true);
            return usageError();
        default:
            refuse(argv[optind - 1], false);
            return usageError();
        }
    }
    // getopt_long has moved the operands behind the options.
    o.files = argv + optind;
    o.nFiles = argc - optind;
    if (o.checkConfig && o.nFiles > 0) {
        std::fputs("orvek: --check-config takes no FILE\n", stderr);
        return usageError();
    }
    std::string problem = listOptionsProblem(o);
    if (!problem.empty()) {
        std::fprintf(stderr, "orvek: %s\n", problem.c_str());
        return usageError();
    }
    return CommandLine::run;
}
