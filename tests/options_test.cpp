// SPDX-License-Identifier: MIT
// The command line as readCommandLine reads it: every option in its short
// and long forms, clusters, attached and separate arguments, abbreviations,
// the operands "-" and "--", and each usage error with its exact message.
// A new option gets rows in the tables below; the help test checks that
// every option the help names is one the parser takes.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/options.h"

namespace {

using Args = std::vector<std::string>;
// The arguments of a table row, up to the first null: constant data, so
// the tables cost nothing to build.
using ArgList = std::array<const char*, 6>;
using FileList = std::array<const char*, 4>;

template <std::size_t N>
std::vector<std::string> strings(const std::array<const char*, N>& list) {
    std::vector<std::string> out;
    for (const char* a : list)
        if (a != nullptr) out.emplace_back(a);
    return out;
}

// What one call of readCommandLine did. argv is built afresh for each call
// (getopt_long permutes it), and the operands are copied out of it.
struct Read {
    CommandLine result;
    Options options;                 // its pointers into argv are cleared
    std::string config;              // options.config
    std::vector<std::string> files;  // options.files
    std::string output;              // options.output, "" for none
    std::string compile, date, header, diffFrom, diffOut;  // the compile's, "" for none
    std::string out;
    std::string err;
};

Read readArgs(const Args& args) {
    std::vector<std::vector<char>> storage;
    storage.push_back({'o', 'r', 'v', 'e', 'k', '\0'});
    for (const std::string& a : args) {
        storage.emplace_back(a.begin(), a.end());
        storage.back().push_back('\0');
    }
    std::vector<char*> argv;
    for (std::vector<char>& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);

    Read r{};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    r.result = readCommandLine(static_cast<int>(argv.size() - 1), argv.data(), r.options);
    std::fflush(stdout);
    r.err = testing::internal::GetCapturedStderr();
    r.out = testing::internal::GetCapturedStdout();
    r.config = r.options.config;
    for (int i = 0; i < r.options.nFiles; ++i) r.files.emplace_back(r.options.files[i]);
    if (r.options.output != nullptr) r.output = r.options.output;
    for (auto [from, to] : {std::pair{&r.options.compile, &r.compile}, std::pair{&r.options.date, &r.date},
                            std::pair{&r.options.header, &r.header}, std::pair{&r.options.diffFrom, &r.diffFrom},
                            std::pair{&r.options.diffOut, &r.diffOut}}) {
        if (*from != nullptr) *to = *from;
        *from = nullptr;
    }
    r.options.config = nullptr;  // they pointed into argv, which is gone
    r.options.files = nullptr;
    r.options.output = nullptr;
    return r;
}

std::string shown(const Args& args) {
    std::string s;
    for (const std::string& a : args) s += " [" + a + "]";
    return s;
}

// ---- Calls that run: the options they set -----------------------------------

// Options as a row expects them; the defaults are those of a call with only
// FILE operands.
struct Want {
    const char* config = "Orvek.cfg";
    bool configGiven = false;
    ReportFormat format = ReportFormat::echo;
    bool summary = false;
    bool quiet = false;
    bool checkConfig = false;
    FileList files = {};
    ListMode listMode = ListMode::none;
    const char* output = nullptr;
    bool forceHeadGiven = false;
    std::size_t forceHead = 0;
};

struct RunRow {
    ArgList args;
    Want want;
};

const RunRow runRows[] = {
    // Each option, short and long.
    {{"-c", "net.cfg"}, {.config = "net.cfg", .configGiven = true}},
    {{"--config", "net.cfg"}, {.config = "net.cfg", .configGiven = true}},
    {{"--config=net.cfg"}, {.config = "net.cfg", .configGiven = true}},
    {{"-cnet.cfg"}, {.config = "net.cfg", .configGiven = true}},
    {{"-f", "gnu"}, {.format = ReportFormat::gnu}},
    {{"-fjson"}, {.format = ReportFormat::json}},
    {{"--format=gnu"}, {.format = ReportFormat::gnu}},
    {{"--format", "json"}, {.format = ReportFormat::json}},
    {{"--format=json", "-f", "echo"}, {}},  // the last one counts
    {{"-s"}, {.summary = true}},
    {{"--summary"}, {.summary = true}},
    {{"-q"}, {.quiet = true}},
    {{"--quiet"}, {.quiet = true}},
    {{"--check-config"}, {.checkConfig = true}},
    {{"--check-config", "-c", "x.cfg"}, {.config = "x.cfg", .configGiven = true, .checkConfig = true}},
    // Clusters: flags together, and an option with an argument last, which
    // takes the rest of the cluster or the next argument.
    {{"-qs"}, {.summary = true, .quiet = true}},
    {{"-sq", "a.ndl"}, {.summary = true, .quiet = true, .files = {"a.ndl"}}},
    {{"-qc", "net.cfg"}, {.config = "net.cfg", .configGiven = true, .quiet = true}},
    {{"-qcnet.cfg"}, {.config = "net.cfg", .configGiven = true, .quiet = true}},
    {{"-sfgnu"}, {.format = ReportFormat::gnu, .summary = true}},
    {{"-cs"}, {.config = "s", .configGiven = true}},  // "s" is the file, not -s
    {{"-c", "-q"}, {.config = "-q", .configGiven = true}},
    {{"--config", "--quiet"}, {.config = "--quiet", .configGiven = true}},
    // The list tools' modes and their options.
    {{"--verify", "a"}, {.files = {"a"}, .listMode = ListMode::verify}},
    {{"--verify"}, {.listMode = ListMode::verify}},  // standard input
    {{"--verify", "--verify", "a"}, {.files = {"a"}, .listMode = ListMode::verify}},
    {{"--apply", "a", "b", "c"}, {.files = {"a", "b", "c"}, .listMode = ListMode::apply}},
    {{"--apply", "a", "-", "-o", "n"}, {.files = {"a", "-"}, .listMode = ListMode::apply, .output = "n"}},
    {{"--apply", "-on", "a", "b"}, {.files = {"a", "b"}, .listMode = ListMode::apply, .output = "n"}},
    {{"--diff", "a", "b", "--output=d"}, {.files = {"a", "b"}, .listMode = ListMode::diff, .output = "d"}},
    {{"--diff", "--force-head", "2", "a", "b"},
     {.files = {"a", "b"}, .listMode = ListMode::diff, .forceHeadGiven = true, .forceHead = 2}},
    {{"--diff", "--force-head=0", "a", "b"}, {.files = {"a", "b"}, .listMode = ListMode::diff, .forceHeadGiven = true}},
    {{"--diff", "-f", "json", "-s", "a", "b"},
     {.format = ReportFormat::json, .summary = true, .files = {"a", "b"}, .listMode = ListMode::diff}},
    {{"--veri", "a"}, {.files = {"a"}, .listMode = ListMode::verify}},
    {{"--ap", "a", "b"}, {.files = {"a", "b"}, .listMode = ListMode::apply}},
    {{"--forc=1", "--d", "a", "b"}, {.files = {"a", "b"}, .listMode = ListMode::diff, .forceHeadGiven = true, .forceHead = 1}},
    // Abbreviations of --format that --force-head shares keep naming --format.
    {{"--f", "gnu"}, {.format = ReportFormat::gnu}},
    {{"--fo=gnu"}, {.format = ReportFormat::gnu}},
    {{"--for", "json"}, {.format = ReportFormat::json}},
    // Unique abbreviations of long options.
    {{"--summ"}, {.summary = true}},
    {{"--s"}, {.summary = true}},  // still --summary, beside --segment
    {{"--check"}, {.checkConfig = true}},
    {{"--conf=a.cfg"}, {.config = "a.cfg", .configGiven = true}},
    {{"--co", "a.cfg"}, {.config = "a.cfg", .configGiven = true}},
    {{"--form=gnu"}, {.format = ReportFormat::gnu}},
    {{"--qu"}, {.quiet = true}},
    // Operands: in any place, "-" is standard input, and after "--" every
    // argument is a FILE.
    {{"a.ndl"}, {.files = {"a.ndl"}}},
    {{"a.ndl", "-q", "b.ndl"}, {.quiet = true, .files = {"a.ndl", "b.ndl"}}},
    {{"-"}, {.files = {"-"}}},
    {{"-q", "-", "a.ndl"}, {.quiet = true, .files = {"-", "a.ndl"}}},
    {{"-f", "gnu", "--", "-weird.ndl"}, {.format = ReportFormat::gnu, .files = {"-weird.ndl"}}},
    {{"--", "-q", "--summary"}, {.files = {"-q", "--summary"}}},
    {{"a.ndl", "--", "--", "-"}, {.files = {"a.ndl", "--", "-"}}},
    {{"--"}, {}},
    {{""}, {.files = {""}}},
};

TEST(CommandLine, OptionsAndOperands) {
    for (const RunRow& row : runRows) {
        const Args args = strings(row.args);
        SCOPED_TRACE(shown(args));
        Read r = readArgs(args);
        ASSERT_EQ(r.result, CommandLine::run) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(r.options.compatible);
        EXPECT_EQ(r.config, row.want.config);
        EXPECT_EQ(r.options.configGiven, row.want.configGiven);
        EXPECT_EQ(r.options.format, row.want.format);
        EXPECT_EQ(r.options.summary, row.want.summary);
        EXPECT_EQ(r.options.quiet, row.want.quiet);
        EXPECT_EQ(r.options.checkConfig, row.want.checkConfig);
        EXPECT_EQ(r.files, strings(row.want.files));
        EXPECT_EQ(r.options.listMode, row.want.listMode);
        EXPECT_EQ(r.output, row.want.output != nullptr ? row.want.output : "");
        EXPECT_EQ(r.options.forceHeadGiven, row.want.forceHeadGiven);
        EXPECT_EQ(r.options.forceHead, row.want.forceHead);
    }
}

TEST(CommandLine, NoArgumentIsTheCompatibleCall) {
    Read r = readArgs({});
    EXPECT_EQ(r.result, CommandLine::run);
    EXPECT_TRUE(r.options.compatible);
    EXPECT_EQ(r.options.nFiles, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");
}

// ---- Usage errors: one message, the pointer to --help, status 2 -------------

struct ErrorRow {
    ArgList args;
    const char* message;  // the first line on standard error
};

const ErrorRow errorRows[] = {
    // Unknown short options, alone and anywhere in a cluster. Inside a
    // cluster getopt has not moved on yet: the fault was once blamed on the
    // argument before it ("option '--summary' takes no argument").
    {{"-x"}, "orvek: unknown option '-x'"},
    {{"-q", "--summary", "-xq", "a.ndl"}, "orvek: unknown option '-x'"},
    {{"--config=a.cfg", "-xq"}, "orvek: unknown option '-x'"},
    {{"--summary", "-qxs"}, "orvek: unknown option '-x'"},
    {{"--summary", "-qx"}, "orvek: unknown option '-x'"},
    {{"a.ndl", "-x"}, "orvek: unknown option '-x'"},
    {{"-?"}, "orvek: unknown option '-?'"},
    {{"-:"}, "orvek: unknown option '-:'"},
    {{"-C"}, "orvek: unknown option '-C'"},  // letters are case-sensitive
    // Unknown and ambiguous long options, named as written, without a value.
    {{"--frobnicate"}, "orvek: unknown option '--frobnicate'"},
    {{"--frob=1"}, "orvek: unknown option '--frob'"},
    {{"-q", "--summaryx"}, "orvek: unknown option '--summaryx'"},
    {{"--Quiet"}, "orvek: unknown option '--Quiet'"},
    {{"--c"}, "orvek: option '--c' is ambiguous"},
    {{"--c=x.cfg"}, "orvek: option '--c' is ambiguous"},
    // An argument given to a flag.
    {{"--summary=yes"}, "orvek: option '--summary' takes no argument"},
    {{"--summ=yes"}, "orvek: option '--summ' takes no argument"},
    {{"--quiet="}, "orvek: option '--quiet' takes no argument"},
    {{"--check-config=x"}, "orvek: option '--check-config' takes no argument"},
    {{"--help=x"}, "orvek: option '--help' takes no argument"},
    {{"--version=1"}, "orvek: option '--version' takes no argument"},
    // A missing argument: the option stood last.
    {{"-c"}, "orvek: option '-c' needs an argument"},
    {{"-qc"}, "orvek: option '-c' needs an argument"},
    {{"-f"}, "orvek: option '-f' needs an argument"},
    {{"--config"}, "orvek: option '--config' needs an argument"},
    {{"--conf"}, "orvek: option '--conf' needs an argument"},
    {{"a.ndl", "--format"}, "orvek: option '--format' needs an argument"},
    // Values and combinations the options refuse.
    {{"-f", "xml"}, "orvek: unknown format 'xml' (echo, gnu or json)"},
    {{"--format=GNU"}, "orvek: unknown format 'GNU' (echo, gnu or json)"},
    {{"--format="}, "orvek: unknown format '' (echo, gnu or json)"},
    {{"-fgnu", "-f", "jsonl"}, "orvek: unknown format 'jsonl' (echo, gnu or json)"},
    {{"--check-config", "seg.ndl"}, "orvek: --check-config takes no FILE"},
    {{"seg.ndl", "--check-config"}, "orvek: --check-config takes no FILE"},
    {{"--check-config", "-"}, "orvek: --check-config takes no FILE"},
    {{"--check-config", "--", "x"}, "orvek: --check-config takes no FILE"},
    {{"--segment=node:2:240/1"},
     "orvek: unknown segment 'node:2:240/1' (zone:Z, region:Z:R, net:Z:N or hub:Z:N/H, numbers 1 to 32767)"},
    {{"--segment", "net:2:0"},
     "orvek: unknown segment 'net:2:0' (zone:Z, region:Z:R, net:Z:N or hub:Z:N/H, numbers 1 to 32767)"},
    {{"--zone=0"}, "orvek: unknown zone '0' (a number from 1 to 32767)"},
    {{"--zone=two"}, "orvek: unknown zone 'two' (a number from 1 to 32767)"},
    {{"--zone=3", "--segment=net:2:240"}, "orvek: --segment 'net:2:240' is not in zone 3 of --zone"},
    {{"--segment=net:2:240", "--zone=3"}, "orvek: --zone 3 is not the zone of --segment"},
    {{"--ignore=3"}, "orvek: --ignore: '3' is not a list of codes of the segment checks, 102 to 110, 112 or 113"},
    {{"--ignore=104,"}, "orvek: --ignore: '104,' is not a list of codes of the segment checks, 102 to 110, 112 or 113"},
    {{"--ignore=104;110"}, "orvek: --ignore: '104;110' is not a list of codes of the segment checks, 102 to 110, 112 or 113"},
    {{"--ignore="}, "orvek: --ignore: '' is not a list of codes of the segment checks, 102 to 110, 112 or 113"},
    {{"--ignore=111"}, "orvek: --ignore: '111' is not a list of codes of the segment checks, 102 to 110, 112 or 113"},
    // The first fault ends the reading, before --help is seen.
    {{"-x", "--help"}, "orvek: unknown option '-x'"},
    // The list tools: a mode refuses what makes no sense with it.
    {{"--verify", "--apply", "a", "b"}, "orvek: only one of --verify, --apply and --diff"},
    {{"--diff", "--verify", "a", "b"}, "orvek: only one of --verify, --apply and --diff"},
    {{"-o", "x", "a"}, "orvek: -o goes with --apply, --diff or --compile"},
    {{"--force-head", "2", "a"}, "orvek: --force-head goes with --diff"},
    {{"--apply", "--force-head", "2", "a", "b"}, "orvek: --force-head goes with --diff"},
    {{"--verify", "-o", "x", "a"}, "orvek: --verify takes no -o: it writes no file"},
    {{"--apply", "a"}, "orvek: --apply needs OLD and at least one DIFF"},
    {{"--apply"}, "orvek: --apply needs OLD and at least one DIFF"},
    {{"--diff", "a"}, "orvek: --diff needs OLD and NEW"},
    {{"--diff", "a", "b", "c"}, "orvek: --diff needs OLD and NEW"},
    {{"--diff", "--force-head", "2x", "a", "b"}, "orvek: --force-head takes a number of lines, not '2x'"},
    {{"--diff", "--force-head=", "a", "b"}, "orvek: --force-head takes a number of lines, not ''"},
    {{"--diff", "--force-head=-1", "a", "b"}, "orvek: --force-head takes a number of lines, not '-1'"},
    {{"--diff", "--force-head=99999999999999999999999", "a", "b"},
     "orvek: --force-head takes a number of lines, not '99999999999999999999999'"},
    {{"--verify", "-f", "echo", "a"}, "orvek: --verify reports in the gnu or json format, not echo"},
    {{"--apply", "-c", "Orvek.cfg", "a", "b"}, "orvek: --apply takes no -c: it reads no configuration"},
    {{"--diff", "-q", "a", "b"}, "orvek: --diff takes no -q: it writes no banner and no trace lines"},
    {{"--verify", "--check-config"}, "orvek: --verify takes no --check-config"},
    {{"--apply", "-", "-"}, "orvek: --apply reads standard input (-) for one operand only"},
    {{"--diff", "-", "-"}, "orvek: --diff reads standard input (-) for one operand only"},
    {{"--output"}, "orvek: option '--output' needs an argument"},
    {{"--apply=x"}, "orvek: option '--apply' takes no argument"},
    {{"--ver=1"}, "orvek: option '--ver' takes no argument"},  // still --version
    // The compile: its options without it, and what it takes not.
    {{"--date=2026-12-25"}, "orvek: --date goes with --compile"},
    {{"--header=x", "a"}, "orvek: --header goes with --compile"},
    {{"--diff-from=l"}, "orvek: --diff-from goes with --compile"},
    {{"--diff-out=d"}, "orvek: --diff-out goes with --compile"},
    {{"--compile=c", "--date=2026-02-29"}, "orvek: --date takes a day as YYYY-MM-DD, not '2026-02-29'"},
    {{"--compile=c", "--date=2026-1-5"}, "orvek: --date takes a day as YYYY-MM-DD, not '2026-1-5'"},
    {{"--compile=c", "--date", "0000-01-01"}, "orvek: --date takes a day as YYYY-MM-DD, not '0000-01-01'"},
    {{"--compile=c", "--diff", "a", "b"}, "orvek: --compile goes with none of --verify, --apply and --diff"},
    {{"--compile=c", "a.seg"}, "orvek: --compile takes no FILE: its control file names the segments"},
    {{"--compile=c", "-c", "x.cfg"}, "orvek: --compile takes no -c: its control file includes the configuration"},
    {{"--compile=c", "-q"}, "orvek: --compile takes no -q: it writes no banner and no trace lines"},
    {{"--compile=c", "--check-config"}, "orvek: --compile takes no --check-config"},
    {{"--compile=c", "--zone=2"},
     "orvek: --compile takes no --segment or --zone: its control file declares each segment"},
    {{"--compile=c", "--force-head=2"}, "orvek: --force-head goes with --diff"},
    {{"--compile=c", "-f", "echo"}, "orvek: --compile reports in the gnu or json format, not echo"},
    {{"--compile=c", "-o", "l", "--diff-out=d"}, "orvek: --diff-out goes with --diff-from"},
    {{"--compile=c", "--header=a\nb"}, "orvek: --header takes the text of one line"},
    {{"--compile=c", "--diff-from=l"},
     "orvek: --diff-from needs -o or --diff-out: the list and the diff cannot both go to standard output"},
    {{"--compile=c", "-o", "-", "--diff-from=l", "--diff-out=-"},
     "orvek: --diff-from needs -o or --diff-out: the list and the diff cannot both go to standard output"},
    {{"--compile"}, "orvek: option '--compile' needs an argument"},
    {{"--dif", "--compile=c"}, "orvek: --compile goes with none of --verify, --apply and --diff"},  // still --diff
};

// --segment, --zone and --ignore: what each run's segments are declared as,
// and the codes dropped.
TEST(CommandLine, SegmentZoneAndIgnore) {
    struct Row {
        ArgList args;
        const char* segment;  // the declaration's name, "" for none
        bool zoneGiven;
        std::vector<int> ignored;
    };
    const Row rows[] = {
        {{"--segment=net:2:240"}, "net 2:240", true, {}},
        {{"--segment", "hub:2:240/100", "a.ndl"}, "hub 2:240/100", true, {}},
        {{"--seg=region:2:24"}, "region 2:24", true, {}},
        {{"--zone=2"}, "zone 2", true, {}},
        {{"--zone=2", "--segment=net:2:240"}, "net 2:240", true, {}},
        {{"--segment=net:2:240", "--zone", "2"}, "net 2:240", true, {}},
        {{"--ignore=104"}, "", false, {104}},
        {{"--ignore=102,110,112", "--ignore=104"}, "", false, {102, 104, 110, 112}},
    };
    for (const Row& r : rows) {
        const Args args = strings(r.args);
        SCOPED_TRACE(shown(args));
        Read read = readArgs(args);
        ASSERT_EQ(read.result, CommandLine::run) << read.err;
        const SegmentDeclaration& d = read.options.segment;
        EXPECT_EQ(d.zoneGiven, r.zoneGiven);
        if (r.zoneGiven) {
            EXPECT_EQ(d.name(), r.segment);
        }
        std::vector<int> ignored;
        for (int code = 0; code < reportCodeCount; ++code)
            if (read.options.ignore[static_cast<std::size_t>(code)]) ignored.push_back(code);
        EXPECT_EQ(ignored, r.ignored);
    }
}

// The compile's options, and the abbreviations that named other options
// before them.
TEST(CommandLine, TheCompile) {
    struct Row {
        ArgList args;
        const char* compile;
        const char* output;
        const char* date;
        const char* header;
        const char* diffFrom;
        const char* diffOut;
    };
    const Row rows[] = {
        {{"--compile", "net.ctl"}, "net.ctl", "", "", "", "", ""},
        {{"--compile=net.ctl", "-o", "NET.LST", "--date=2026-12-25"}, "net.ctl", "NET.LST", "2026-12-25", "", "", ""},
        {{"--compile=c", "--header", "FidoNet Nodelist", "-o", "l"}, "c", "l", "", "FidoNet Nodelist", "", ""},
        {{"--compile=c", "-o", "l", "--diff-from", "LAST"}, "c", "l", "", "", "LAST", ""},
        {{"--compile=c", "--diff-from=LAST", "--diff-out=D"}, "c", "", "", "", "LAST", "D"},
        {{"--com=c", "--da=2024-02-29", "--hea=h", "--diff-f=L", "--diff-o=D", "-o-"}, "c", "-", "2024-02-29", "h", "L",
         "D"},
        {{"--compile=c", "-f", "json", "-s", "--ignore=104"}, "c", "", "", "", "", ""},
    };
    for (const Row& r : rows) {
        const Args args = strings(r.args);
        SCOPED_TRACE(shown(args));
        Read read = readArgs(args);
        ASSERT_EQ(read.result, CommandLine::run) << read.err;
        EXPECT_EQ(read.compile, r.compile);
        EXPECT_EQ(read.output, r.output);
        EXPECT_EQ(read.date, r.date);
        EXPECT_EQ(read.header, r.header);
        EXPECT_EQ(read.diffFrom, r.diffFrom);
        EXPECT_EQ(read.diffOut, r.diffOut);
    }
    // --co, --d and --he name what they named before.
    EXPECT_EQ(readArgs({"--co", "a.cfg"}).config, "a.cfg");
    EXPECT_EQ(readArgs({"--d", "a", "b"}).options.listMode, ListMode::diff);
    EXPECT_EQ(readArgs({"--he"}).result, CommandLine::done);
}

TEST(CommandLine, UsageErrors) {
    for (const ErrorRow& row : errorRows) {
        const Args args = strings(row.args);
        SCOPED_TRACE(shown(args));
        Read r = readArgs(args);
        EXPECT_EQ(r.result, CommandLine::usage);
        EXPECT_EQ(r.err, std::string(row.message) + "\nTry 'orvek --help' for more information.\n");
        EXPECT_EQ(r.out, "");
    }
}

// getopt keeps its place inside a cluster between calls; a reading that
// ended inside one must not leak into the next.
TEST(CommandLine, AReadingAfterAnErrorInsideAClusterStartsAfresh) {
    ASSERT_EQ(readArgs({"-qxs"}).result, CommandLine::usage);
    Read r = readArgs({"a.ndl"});
    ASSERT_EQ(r.result, CommandLine::run) << r.err;
    EXPECT_FALSE(r.options.summary);
    EXPECT_EQ(r.files, std::vector<std::string>{"a.ndl"});
}

// ---- --help and --version ---------------------------------------------------

const ArgList helpCalls[] = {{"--help"}, {"-h"}, {"--he"}, {"-qh"}, {"a.ndl", "--help"}, {"--help", "-x"}};

TEST(CommandLine, HelpIsAnsweredWhereverItStands) {
    const std::string first = readArgs({"--help"}).out;
    ASSERT_EQ(first.rfind("Usage: orvek [OPTION]... [FILE]...\n", 0), 0u) << first;
    for (const ArgList& row : helpCalls) {
        const Args args = strings(row);
        SCOPED_TRACE(shown(args));
        Read r = readArgs(args);
        EXPECT_EQ(r.result, CommandLine::done);
        EXPECT_EQ(r.out, first);
        EXPECT_EQ(r.err, "");
    }
}

// An option line of the help: "  -c, --config=FILE  ..." or
// "      --check-config  ...". The continuation lines are indented further.
struct HelpOption {
    std::string letter;  // "" for a long option alone
    std::string name;    // without "--"
    bool argument;       // "=VALUE" follows the name
};

bool readHelpOption(const std::string& line, HelpOption& o) {
    std::size_t at = 2;
    if (line.compare(0, 2, "  ") != 0) return false;
    o.letter.clear();
    if (line.size() > 6 && line[2] == '-' && line[3] != '-' && line.compare(4, 2, ", ") == 0) {
        o.letter = line.substr(3, 1);
        at = 6;
    }
    while (at < line.size() && at < 8 && line[at] == ' ') ++at;
    if (line.compare(at, 2, "--") != 0) return false;
    std::size_t end = at + 2;
    while (end < line.size() && (std::islower(static_cast<unsigned char>(line[end])) || line[end] == '-')) ++end;
    o.name = line.substr(at + 2, end - at - 2);
    o.argument = end < line.size() && line[end] == '=';
    return !o.name.empty();
}

// What an option of the help needs beside it to make a call that runs: a
// value, and for the list tools their mode and operands.
struct HelpContext {
    const char* name;
    const char* value;
    ArgList around;
};
const HelpContext helpContexts[] = {
    {"segment", "net:2:240", {}},
    {"zone", "2", {}},
    {"ignore", "104", {}},
    {"apply", nullptr, {"a", "b"}},
    {"diff", nullptr, {"a", "b"}},
    {"output", "n", {"--apply", "a", "b"}},
    {"force-head", "2", {"--diff", "a", "b"}},
    {"compile", "net.ctl", {"-o", "l"}},
    {"date", "2026-12-25", {"--compile=c"}},
    {"header", "h", {"--compile=c"}},
    {"diff-from", "LAST", {"--compile=c", "-o", "l"}},
    {"diff-out", "d", {"--compile=c", "--diff-from=l"}},
};

Args helpCall(const std::string& option, const HelpOption& o) {
    Args args = {option};
    const HelpContext* context = nullptr;
    for (const HelpContext& c : helpContexts)
        if (o.name == c.name) context = &c;
    if (o.argument) args.push_back(context != nullptr && context->value != nullptr ? context->value : "gnu");
    if (context != nullptr)
        for (const std::string& a : strings(context->around)) args.push_back(a);
    return args;
}

// The help is where a user (and the shell completion) learns the options:
// each option it names must be one the parser takes, with an argument where
// the help shows one, and the footer says where the configurations and the
// bug address are.
TEST(CommandLine, EveryOptionTheHelpNamesIsTaken) {
    const std::string help = readArgs({"--help"}).out;
    int seen = 0;
    std::size_t start = 0;
    while (start < help.size()) {
        std::size_t end = help.find('\n', start);
        std::string line = help.substr(start, end - start);
        start = end + 1;
        HelpOption o;
        if (!readHelpOption(line, o)) continue;
        ++seen;
        SCOPED_TRACE(line);
        Read r = readArgs(helpCall("--" + o.name, o));  // "gnu": a value -f takes; -c takes any
        EXPECT_NE(r.result, CommandLine::usage) << r.err;
        if (!o.letter.empty()) {
            Read s = readArgs(helpCall("-" + o.letter, o));
            EXPECT_EQ(s.result, r.result) << s.err;
            EXPECT_EQ(s.out, r.out);
        }
    }
    EXPECT_EQ(seen, 20) << help;  // every option of the parser
    EXPECT_NE(help.find("\nShipped configurations: /"), std::string::npos) << help;
    EXPECT_NE(help.find("\nReport bugs to: "), std::string::npos) << help;
}

TEST(CommandLine, VersionInTheGnuForm) {
    for (const Args& args : {Args{"--version"}, Args{"-V"}, Args{"--vers"}, Args{"-sV"}}) {
        SCOPED_TRACE(shown(args));
        Read r = readArgs(args);
        EXPECT_EQ(r.result, CommandLine::done);
        EXPECT_EQ(r.err, "");
        std::size_t eol = r.out.find('\n');
        ASSERT_NE(eol, std::string::npos) << r.out;
        const std::string first = r.out.substr(0, eol);
        ASSERT_EQ(first.rfind("orvek ", 0), 0u) << first;
        EXPECT_EQ(first.find_first_not_of("0123456789.", 6), std::string::npos) << first;
        EXPECT_EQ(r.out.substr(eol + 1),
                  "Copyright (C) 2026 The Orvek authors\n"
                  "License MIT: <https://opensource.org/licenses/MIT>\n"
                  "This is free software: you are free to change and redistribute it.\n"
                  "There is NO WARRANTY, to the extent permitted by law.\n");
    }
}

}  // namespace
