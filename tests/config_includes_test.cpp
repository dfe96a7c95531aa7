// SPDX-License-Identifier: MIT
// The chain of configuration files answers the place of the piece it read
// last (the file as it was opened and the line), and that place is the one
// its reports are made at. The places are held to a recursive model written
// from the format: each line is read in pieces of at most one read, every
// piece keeps its line's number, and an include line's file is read whole
// before the next line of the includer.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "config/includes.h"
#include "orvek_limits.h"
#include "report/report.h"
#include "support/stdout_capture.h"
#include "support/temp_dir.h"

namespace {

struct Place {
    std::string file;
    unsigned long line;
    bool operator==(const Place& o) const { return file == o.file && line == o.line; }
};

std::ostream& operator<<(std::ostream& os, const Place& p) { return os << p.file << ":" << p.line; }

// The name an include line names, or empty for any other piece.
std::string includedName(const std::string& piece) {
    if (piece.compare(0, 8, "include ") != 0) return "";
    return piece.substr(8, piece.find_first_of(" \n", 8) - 8);
}

// The folder part of `path`, then `name`; as written when it is absolute.
std::string beside(const std::string& path, const std::string& name) {
    std::size_t slash = path.rfind('/');
    if (name[0] == '/' || slash == std::string::npos) return name;
    return path.substr(0, slash + 1) + name;
}

// The places of every piece of `path` and of the files it includes, in
// reading order. The model knows nothing of cycles: the files have none.
void modelPlaces(const std::string& path, bool besideIncluder, std::vector<Place>& out) {
    std::string text = readFile(path);
    const std::size_t read = cfgLineBufferSize - 1;
    unsigned long line = 1;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        for (std::size_t piece = at; piece < end; piece += read) {
            out.push_back(Place{path, line});
            std::string name = includedName(text.substr(piece, read));
            if (!name.empty()) modelPlaces(besideIncluder ? beside(path, name) : name, besideIncluder, out);
        }
        at = end;
        ++line;
    }
}

// What the chain answers after each piece, with the include lines followed
// as Config follows them; each answer is also checked against the report
// place, which the chain sets.
std::vector<Place> chainPlaces(const char* main, bool besideIncluder) {
    std::vector<Place> out;
    IncludeChain chain(besideIncluder);
    EXPECT_TRUE(chain.start(main));
    EXPECT_STREQ(chain.file(), main);
    EXPECT_EQ(chain.line(), 0u);
    char buf[cfgLineBufferSize];
    while (chain.nextLine(buf, sizeof buf)) {
        EXPECT_NE(chain.file(), nullptr);
        if (chain.file() == nullptr) break;
        EXPECT_STREQ(chain.file(), reportPlaceFile());
        EXPECT_EQ(chain.line(), reportPlaceLine());
        out.push_back(Place{chain.file(), chain.line()});
        std::string name = includedName(buf);
        if (!name.empty()) chain.include(name.c_str());
    }
    EXPECT_EQ(chain.file(), nullptr);  // every file is done
    EXPECT_EQ(reportPlaceFile(), nullptr);
    return out;
}

TEST(IncludeChainPlace, EveryPieceIsPlacedAtItsFileAndLine) {
    TempDir dir("include-place");
    CurrentDirectory inDir(dir.path());
    std::filesystem::create_directory(dir / "sub");
    const std::string longLine = std::string("flags A") + std::string(2 * cfgLineBufferSize, 'x') + "\n";
    writeFile("sub/a.cfg", "flags A\ninclude b.cfg\n\n" + longLine + "flags Z");  // no line end at the end
    writeFile("sub/b.cfg", "network 1 - 1\n" + std::string(cfgLineBufferSize - 2, 'y') + "\nlegal_pvt 1 1\n");
    writeFile("b.cfg", "flags C\n");
    writeFile("empty.cfg", "");
    struct Row {
        const char* main;
        std::string text;
        bool besideIncluder;
    };
    const Row rows[] = {
        {"Orvek.cfg", "flags A\n; comment\n\nflags B\n", false},
        {"Orvek.cfg", "include sub/a.cfg\nflags B\ninclude empty.cfg\ninclude b.cfg\nflags D\n", false},  // b.cfg here
        {"Orvek.cfg", "include sub/a.cfg\nflags B\ninclude empty.cfg\ninclude b.cfg\nflags D\n", true},
        {"sub/top.cfg", "include a.cfg\n" + longLine + "include a.cfg\n", true},
        {"Orvek.cfg", longLine, false},
        {"Orvek.cfg", std::string(cfgLineBufferSize - 1, 'w') + "\nflags E\n", false},  // the line end alone
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.main << (r.besideIncluder ? " beside" : "") << ": "
                                        << r.text.substr(0, 60));
        writeFile(r.main, r.text);
        std::vector<Place> want;
        modelPlaces(r.main, r.besideIncluder, want);
        std::vector<Place> got;
        stdoutOf([&] { got = chainPlaces(r.main, r.besideIncluder); });
        EXPECT_EQ(got, want);
    }
}

// A refused file leaves the place where the include line is, so that its
// error 01 is reported there; a main file that cannot be read is the place
// of its own report.
TEST(IncludeChainPlace, RefusedFilesAreReportedWhereTheyAreNamed) {
    TempDir dir("include-place-refused");
    CurrentDirectory inDir(dir.path());
    writeFile("Orvek.cfg", "flags A\ninclude missing.cfg\ninclude Orvek.cfg\n");
    reportSetup(ReportFormat::gnu, false);
    std::string printed = stdoutOf([] {
        IncludeChain chain(false);
        char buf[cfgLineBufferSize];
        ASSERT_TRUE(chain.start("Orvek.cfg"));
        while (chain.nextLine(buf, sizeof buf)) {
            std::string name = includedName(buf);
            if (name.empty()) continue;
            chain.include(name.c_str());
            EXPECT_STREQ(chain.file(), "Orvek.cfg");  // still the include line
            EXPECT_EQ(chain.line(), name == "missing.cfg" ? 2u : 3u);
        }
        IncludeChain none(false);
        EXPECT_FALSE(none.start("none.cfg"));
        EXPECT_STREQ(none.file(), "none.cfg");
        EXPECT_EQ(none.line(), 0u);
        reportPlace(nullptr, 0, nullptr, 0);
    });
    reportSetup(ReportFormat::echo, true);
    EXPECT_EQ(printed,
              "Orvek.cfg:2: error 01: missing.cfg: cannot open: No such file or directory\n"
              "Orvek.cfg:3: error 01: Orvek.cfg: include cycle\n"
              "none.cfg: error 01: none.cfg: cannot open: No such file or directory\n");
}

// Follows every include of `main` as Config does, and returns what the chain
// reported; `pieces` gets the pieces read, in order.
std::string followAll(const char* main, bool warnRepeats, std::vector<std::string>& pieces) {
    reportSetup(ReportFormat::gnu, false);
    std::string printed = stdoutOf([&] {
        IncludeChain chain(false, warnRepeats);
        char buf[cfgLineBufferSize];
        if (!chain.start(main)) return;
        while (chain.nextLine(buf, sizeof buf)) {
            pieces.emplace_back(buf);
            std::string name = includedName(buf);
            if (!name.empty()) chain.include(name.c_str());
        }
    });
    reportPlace(nullptr, 0, nullptr, 0);
    reportSetup(ReportFormat::echo, true);
    return printed;
}

// A file included again after it was read is no cycle: it is read again at
// each include, by whatever name, and its second include is warned about
// once where the warnings are wanted.
TEST(IncludeChainRepeats, AFileIncludedAgainIsReadAgainAndWarnedAboutOnce) {
    TempDir dir("include-repeats");
    CurrentDirectory inDir(dir.path());
    writeFile("Orvek.cfg", "include a.cfg\ninclude b.cfg\ninclude ./a.cfg\ninclude a.cfg\n");
    writeFile("a.cfg", "flags A\n");
    writeFile("b.cfg", "include a.cfg\n");
    for (bool warn : {false, true}) {
        SCOPED_TRACE(warn ? "with warnings" : "without");
        std::vector<std::string> pieces;
        std::string printed = followAll("Orvek.cfg", warn, pieces);
        std::size_t reads = 0;
        for (const std::string& p : pieces) reads += p == "flags A\n";
        EXPECT_EQ(reads, 4u);
        EXPECT_EQ(printed, warn ? "b.cfg:1: warning: \"a.cfg\" is included again (first at Orvek.cfg:1): its "
                                  "statements load once more with each include\n"
                                : "");
    }
}

// Each refusal says why, for its error 01.
TEST(IncludeChainRepeats, EachRefusalHasItsCause) {
    TempDir dir("include-causes");
    CurrentDirectory inDir(dir.path());
    writeFile("Orvek.cfg", "flags A\n");
    std::filesystem::create_directory(dir / "sub");
    struct Row {
        const char* name;
        std::string cause;
    };
    const Row rows[] = {
        {"missing.cfg", std::string("cannot open: ") + std::strerror(ENOENT)},
        {"sub", "not a regular file"},
        {"/dev/null", "not a regular file"},
        {"Orvek.cfg", "include cycle"},
        {"/proc/self/pagemap", "a file of procfs or sysfs, not read"},
    };
    reportSetup(ReportFormat::gnu, false);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string printed = stdoutOf([&] {
            IncludeChain chain(false);
            char buf[cfgLineBufferSize];
            ASSERT_TRUE(chain.start("Orvek.cfg"));
            ASSERT_TRUE(chain.nextLine(buf, sizeof buf));
            chain.include(r.name);
            ASSERT_NE(chain.lastRefusal().kind, IncludeChain::Refusal::Kind::none);
            EXPECT_EQ(chain.lastRefusal().text(), r.cause);
        });
        EXPECT_EQ(printed, "Orvek.cfg:1: error 01: " + std::string(r.name) + ": " + r.cause + "\n");
    }
    reportPlace(nullptr, 0, nullptr, 0);
    reportSetup(ReportFormat::echo, true);
}

// The budget of compiled patterns holds up to its last byte; the statement
// that passes it gets the one report, and nothing is counted after it.
TEST(IncludeChainBounds, TheBudgetOfCompiledPatternsHoldsToItsLastByte) {
    TempDir dir("include-budget");
    CurrentDirectory inDir(dir.path());
    writeFile("Orvek.cfg", "implies A = B\nimplies C = D\nimplies E = F\n");
    reportSetup(ReportFormat::gnu, false);
    std::string printed = stdoutOf([] {
        IncludeChain chain(false);
        char buf[cfgLineBufferSize];
        ASSERT_TRUE(chain.start("Orvek.cfg"));
        ASSERT_TRUE(chain.nextLine(buf, sizeof buf));
        EXPECT_TRUE(chain.chargePrograms(maxLoadProgramBytes - 1));
        EXPECT_TRUE(chain.chargePrograms(1));  // to the last byte
        EXPECT_TRUE(chain.programsRoom());
        ASSERT_TRUE(chain.nextLine(buf, sizeof buf));
        EXPECT_FALSE(chain.chargePrograms(1));  // one past it
        EXPECT_FALSE(chain.programsRoom());
        ASSERT_TRUE(chain.nextLine(buf, sizeof buf));
        EXPECT_FALSE(chain.chargePrograms(0));  // spent: no second report
        EXPECT_FALSE(chain.nextLine(buf, sizeof buf));  // the load itself goes on to its end
    });
    reportPlace(nullptr, 0, nullptr, 0);
    reportSetup(ReportFormat::echo, true);
    EXPECT_EQ(printed, "Orvek.cfg:2: error 01: Orvek.cfg: the budget of 16 MiB of compiled patterns is spent\n");
}

// The files of a load are read for a bounded number of bytes, every include
// counting again: a file that passes it is given up with one report, and
// nothing after it is read. Sparse files of NULs cost no disk.
TEST(IncludeChainBounds, TheBytesOfALoadAreBounded) {
    TempDir dir("include-bytes");
    CurrentDirectory inDir(dir.path());
    auto sparse = [](const char* name, std::size_t bytes) {
        int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(bytes)), 0);
        ::close(fd);
    };
    sparse("half.cfg", maxLoadFileBytes / 2 - 4096);  // two of them and Orvek.cfg stay within it
    writeFile("Orvek.cfg", "include half.cfg\ninclude half.cfg\ninclude half.cfg\nflags A\n");
    std::vector<std::string> pieces;
    std::string printed = followAll("Orvek.cfg", false, pieces);
    EXPECT_EQ(printed.substr(0, 9), "half.cfg:");
    EXPECT_NE(printed.find(": error 01: half.cfg: the bound of 64 MiB read is reached\n"), std::string::npos) << printed;
    EXPECT_EQ(printed.find('\n'), printed.size() - 1) << "one report";
    for (const std::string& p : pieces) EXPECT_NE(p, "flags A\n") << "read after the bound";
    // Two are within the bound, and the load goes on after them.
    writeFile("Orvek.cfg", "include half.cfg\ninclude half.cfg\nflags A\n");
    pieces.clear();
    EXPECT_EQ(followAll("Orvek.cfg", false, pieces), "");
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(pieces.back(), "flags A\n");
}

}  // namespace
