// SPDX-License-Identifier: MIT
// The compile's units: the calendar of the header against the standard
// library's own, the control file's statements and what it refuses, the
// comment files, the screen of a segment, the list written through its check
// value, and a target's bytes completed in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Config.h"
#include "compile/comments.h"
#include "compile/compiled_list.h"
#include "compile/control.h"
#include "compile/header.h"
#include "compile/screen.h"
#include "list/crc16.h"
#include "list/target.h"
#include "orvek_limits.h"
#include "report/report.h"
#include "support/stdout_capture.h"
#include "support/temp_dir.h"

namespace {

// ---- The calendar -----------------------------------------------------------------

// Every day of four centuries against std::chrono's calendar: the weekday,
// the day of the year, and the next day of each weekday.
TEST(CompileHeader, CalendarAgreesWithTheStandardLibrary) {
    using namespace std::chrono;
    // The range crosses 1900, 2100, 2200 and 2300, which have no February 29, and 2000, which has
    // one, so both sides of the Gregorian century rule are met.
    for (sys_days d = year{1896} / January / 1; d <= sys_days{year{2304} / December / 31}; d += days{1}) {
        year_month_day ymd{d};
        // The month and day classes of std::chrono convert explicitly to unsigned and not to int,
        // hence the two casts for each of them.
        CivilDate c{static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                    static_cast<int>(static_cast<unsigned>(ymd.day()))};
        // Weekday counts from Monday as 0 and iso_encoding from Monday as 1 to Sunday as 7, so the
        // two differ by one.
        ASSERT_EQ(static_cast<unsigned>(weekdayOf(c)) + 1, weekday{d}.iso_encoding()) << c.year << '-' << c.month;
        // The difference of the two dates is 0 on January 1, while dayOfYear starts at 1.
        ASSERT_EQ(dayOfYear(c), (d - sys_days{ymd.year() / January / 1}).count() + 1);
        // Days 7, 14, 21 and 28 of each month go on to the search below, which runs once for each
        // of the seven weekdays.
        if (c.day % 7 != 0) continue;  // a sample of days for the next weekday
        for (unsigned w = 1; w <= 7; ++w) {
            // The search starts at the day itself, so a date that already falls on the wanted
            // weekday is its own answer. From Tuesday, January 7, 1896, Tuesday gives January 7
            // and Monday gives January 13.
            sys_days next = d;
            while (weekday{next}.iso_encoding() != w) next += days{1};
            year_month_day want{next};
            CivilDate got = nextWeekday(c, static_cast<Weekday>(w - 1));
            ASSERT_EQ(got.year, static_cast<int>(want.year()));
            ASSERT_EQ(got.month, static_cast<int>(static_cast<unsigned>(want.month())));
            ASSERT_EQ(got.day, static_cast<int>(static_cast<unsigned>(want.day())));
        }
    }
}

TEST(CompileHeader, DatesAndDaysAreRead) {
    struct Row {
        const char* text;
        bool ok;
    };
    // The form is exact: four, two and two digits joined by dashes, with nothing after them. The
    // day must exist in its month, so February 29 passes in 2024 and 2000 but not in 2026 or 1900,
    // and year 0 is refused while year 1 is taken.
    const Row dates[] = {
        {"2026-12-25", true},  {"2024-02-29", true},  {"2000-02-29", true},  {"0001-01-01", true},
        {"9999-12-31", true},  {"2026-02-29", false}, {"1900-02-29", false}, {"2026-13-01", false},
        {"2026-00-10", false}, {"2026-04-31", false}, {"0000-01-01", false}, {"2026-1-05", false},
        {"2026-01-05 ", false}, {"26-01-05", false},  {"2026/01/05", false}, {"", false},
    };
    for (const Row& r : dates) {
        CivilDate d;
        EXPECT_EQ(readDate(r.text, d), r.ok) << r.text;
    }
    // A day is its full name or its first three letters, in any letter case. A length in between,
    // such as "frid", is refused, and so is anything longer than the name.
    const Row days[] = {{"friday", true}, {"Friday", true}, {"FRI", true}, {"fri", true}, {"Sunday", true},
                        {"su", false},    {"fridays", false}, {"frid", false}, {"", false}};
    for (const Row& r : days) {
        Weekday w{};
        EXPECT_EQ(readWeekday(r.text, w), r.ok) << r.text;
    }
    Weekday w{};
    // The rows above compare the answer alone, so this reads one day for its value. The assertion
    // stops the test if the read fails, because w would then still hold its initial value.
    ASSERT_TRUE(readWeekday("tue", w));
    EXPECT_EQ(w, Weekday::tuesday);
}

// The header's text as the published lists write it (their own first lines).
TEST(CompileHeader, TheTextOfPublishedLists) {
    // The day of the month is written without padding, the day number with three digits: January 2
    // gives "2" and "002".
    EXPECT_EQ(headerText("FidoNet", {2009, 1, 2}), "FidoNet Nodelist for Friday, January 2, 2009 -- Day number 002");
    // 31 days of January, 28 of February and 8 of March make day 67, padded to 067.
    EXPECT_EQ(headerText("FidoNet", {2025, 3, 8}), "FidoNet Nodelist for Saturday, March 8, 2025 -- Day number 067");
    EXPECT_EQ(headerText("fsxNet", {2021, 2, 19}), "fsxNet Nodelist for Friday, February 19, 2021 -- Day number 050");
    EXPECT_EQ(headerText("Region 24", {2026, 12, 25}),
              "Region 24 Nodelist for Friday, December 25, 2026 -- Day number 359");
    // In a leap year December 31 is day 366, the highest number the header can state.
    EXPECT_EQ(headerText("X", {2024, 12, 31}), "X Nodelist for Tuesday, December 31, 2024 -- Day number 366");
}

// ---- The control file ---------------------------------------------------------------

// A control file loaded as the compile loads it, in the gnu format; the
// control it gives, and what was reported.
class Controls : public testing::Test {
protected:
    void SetUp() override { reportSetup(ReportFormat::gnu, false); }
    void TearDown() override {
        // The configuration is given up while the control file it was loaded with still exists,
        // and before the echo format is put back for the tests that follow.
        config.reset();
        reportSetup(ReportFormat::echo, true);
    }
    // Loads `text` as c.ctl (with the files `others` beside it); true when complete.
    bool load(const std::string& text, std::string& printed) {
        writeFile("c.ctl", text);
        bool complete = false;
        // Loading and completing are captured together, so the reports on single statements come
        // first in the text and those on the file as a whole after them.
        printed = stdoutOf([&] {
            ConfigOptions options;
            options.besideIncluder = true;
            options.locate = true;
            options.withOptions = true;
            // The reader gets a pointer to the control file, through which the compile's
            // statements reach it. The fixture owns the object, so it outlives this function and
            // can be asked for its contents afterwards.
            options.extra = &control;
            options.todaysRules = true;
            config = std::make_unique<Config>("c.ctl", options);
            // This has to follow the load: that a make, name or segment statement is absent can be
            // known only when the whole file has been read.
            complete = control.complete("c.ctl");
        });
        return complete;
    }

    // The order of these members matters, since they are destroyed in reverse: the configuration
    // goes before the control file, and the working directory is left before the temporary
    // directory is removed.
    TempDir dir{"control"};
    CurrentDirectory inDir{dir.path()};
    ControlFile control;
    std::unique_ptr<Config> config;
};

// One file uses most statements at once and must load without a report. It mixes letter cases in
// statement words and kinds, puts comments after values, and gives one relative and one absolute
// path, both of which must come back as written.
TEST_F(Controls, AControlFileForANetAndItsHubs) {
    writeFile("net.cfg", "flags CM XA\n");
    std::string printed;
    ASSERT_TRUE(load("include net.cfg ; the net's own rules\n"
                     "MAKE net 2:5020\n"
                     "publish Thursday\n"
                     "copyright copy.txt ; #### is the year\n"
                     "prolog sub/prolog.txt\n"
                     "epilog /abs/epilog.txt\n"
                     "Segment net 5020 NET5020.SEG\n"
                     "segment HUB 100 hubs/HUB100.SEG hubs/HUB100.OLD ; last week's\n"
                     "comments KEEP\n"
                     "on_fault 104 110 drop\n"
                     "on_fault 110 keep\n"
                     "diff_copyright off\n",
                     printed))
        << printed;
    EXPECT_EQ(printed, "");
    const CompileControl& c = control.control();
    EXPECT_FALSE(c.composite);
    EXPECT_EQ(c.make.name(), "net 2:5020");
    // There is no name statement, so the header's subject comes from the unit made. With a name
    // statement the given name is used, as the composite test below shows.
    EXPECT_EQ(c.headerSubject(), "Net 5020");
    EXPECT_EQ(c.publish, Weekday::thursday);
    EXPECT_EQ(c.copyright, "copy.txt");
    EXPECT_EQ(c.prolog, "sub/prolog.txt");
    EXPECT_EQ(c.epilog, "/abs/epilog.txt");
    ASSERT_EQ(c.segments.size(), 2u);
    EXPECT_EQ(c.segments[0].declared.name(), "net 2:5020");
    EXPECT_EQ(c.segments[0].file, "NET5020.SEG");
    // The statement says just "HUB 100"; zone 2 and net 5020 are filled in from what stands before
    // it.
    EXPECT_EQ(c.segments[1].declared.name(), "hub 2:5020/100");
    EXPECT_EQ(c.segments[1].file, "hubs/HUB100.SEG");
    EXPECT_EQ(c.segments[1].lastGood, "hubs/HUB100.OLD");
    // Lines are counted from 1 with the include statement as the first, and the lines of the
    // included file do not add to the count.
    EXPECT_EQ(c.segments[1].line, 8u);
    EXPECT_TRUE(c.keepComments);
    EXPECT_FALSE(c.diffCopyright);
    // The statement wins over the default whichever value the second argument has: 104 is dropped
    // with true, where a code without a statement is kept.
    EXPECT_EQ(c.actionFor(104, true), FaultAction::drop);
    EXPECT_EQ(c.actionFor(110, false), FaultAction::keep);  // the later statement wins
    // No statement names 106, so its default applies, and the second argument chooses it: comment
    // for false, keep for true.
    EXPECT_EQ(c.actionFor(106, false), FaultAction::comment);
    EXPECT_EQ(c.actionFor(106, true), FaultAction::keep);
    EXPECT_EQ(config->testFlag("XA"), 1);  // the included configuration is loaded
}

// A segment's number stands in the unit above it: the zone of the compile
// or of the last zone segment, the net of the compile or of the last net
// segment; a region segment ends the net a hub would stand in.
TEST_F(Controls, TheUnitEachSegmentStandsIn) {
    std::string printed;
    ASSERT_TRUE(load("make composite\nname FidoNet\n"
                     "segment zone 1 Z1\nsegment region 10 R10\nsegment net 100 N100\nsegment hub 7 H7\n"
                     "segment zone 2 Z2\nsegment net 100 N2\nsegment composite ALL\n",
                     printed))
        << printed;
    const CompileControl& c = control.control();
    std::vector<std::string> names;
    std::vector<int> parents;
    for (const ControlSegment& s : c.segments) {
        // A composite has no zone of its own, so it is listed by a fixed word instead of a unit's
        // name.
        names.push_back(s.declared.zoneGiven ? s.declared.name() : "composite");
        parents.push_back(s.parent);
    }
    // Net 100 appears under zone 1 and again under zone 2. These are two units, so the second is
    // not refused as given twice.
    EXPECT_EQ(names, (std::vector<std::string>{"zone 1", "region 1:10", "net 1:100", "hub 1:100/7", "zone 2",
                                               "net 2:100", "composite"}));
    // Each number is the index of the segment above, or -1 for none. Net 100 at index 2 points to
    // zone 1 at index 0 and not to the region before it; hub 7 points to that net at index 2; the
    // net of zone 2 points to index 4.
    EXPECT_EQ(parents, (std::vector<int>{-1, 0, 0, 2, -1, 4, -1}));
    EXPECT_EQ(c.headerSubject(), "FidoNet");
}

// No statement of the configuration begins a control statement's line: a
// configuration loaded without the control file's statements takes none
// of them, and says so of each.
TEST_F(Controls, NoConfigurationStatementTakesAControlLine) {
    std::string text, warnings;
    // The words come from the control file itself, so a statement added there is tested here
    // without a change to this loop.
    for (const char* word : control.keywords()) {
        text += std::string(word) + " x\n";
        // The line was appended just before, so the number of newlines in the text so far is that
        // line's own number, counted from 1.
        warnings += "c.ctl:" + std::to_string(std::count(text.begin(), text.end(), '\n')) +
                    ": warning: no statement begins with \"" + word + "\": the line is ignored\n";
    }
    writeFile("c.ctl", text);
    // No control file is handed over in the options, so its words are unknown to the reader. Here
    // that is a warning for each line, while a compile refuses an unknown line with an error.
    ConfigOptions plain;
    plain.withOptions = true;
    plain.locate = true;
    std::string printed = stdoutOf([&] { config = std::make_unique<Config>("c.ctl", plain); });
    EXPECT_EQ(printed, warnings);
}

TEST_F(Controls, WhatAControlFileRefuses) {
    struct Row {
        const char* text;
        const char* reports;
    };
    // Reports with a line number come in the order of the lines, and those on the whole file
    // follow. A refused statement counts as not given: "make net 2:0" is reported for its number
    // and then again as a missing make, and four refused segments end in "names no segment".
    const Row rows[] = {
        {"make net 2:5020\nsegmnet net 5020 N\nsegment net 5020 N\n",
         "c.ctl:2: error 03: no statement begins with segmnet: a compile takes no line it does not know\n"},
        {"segment net 5020 N\n", "c.ctl: error 03: the control file has no make statement\n"},
        {"make composite\nsegment zone 2 Z\n",
         "c.ctl: error 03: a composite's header names its network: the control file has no name statement\n"},
        {"make net 2:5020\n", "c.ctl: error 03: the control file names no segment\n"},
        {"make net 2:0\nsegment net 5020 N\n",
         "c.ctl:1: error 03: make \"net 2:0\": must be composite, zone Z, region Z:R, net Z:N or hub Z:N/H, numbers 1 to "
         "32767\nc.ctl: error 03: the control file has no make statement\n"},
        {"make net 2:5020\nmake net 2:5021\nsegment net 5020 N\n",
         "c.ctl:2: error 03: make: a control file makes one list, and this is its second make statement\n"},
        {"make net 2:5020\nsegment net 5021 N\n",
         "c.ctl:2: error 03: segment net: net 2:5021 is not the unit made, net 2:5020: the coordinator's own segment "
         "comes first\n"},
        {"make region 2:24\nsegment region 24 R\nsegment region 25 R25\n",
         "c.ctl:3: error 03: segment region: region 2:25 does not stand below region 2:24\n"},
        {"make region 2:24\nsegment region 24 R\nsegment net 5020 N\nsegment net 5020 M\n",
         "c.ctl:4: error 03: segment net: net 2:5020 is given twice: first on line 3\n"},
        {"make zone 2\nsegment zone 2 Z\nsegment region 24 R\nsegment hub 7 H\n",
         "c.ctl:4: error 03: segment hub: its net is not known: a net segment, or a compile of a net, comes before "
         "it\n"},
        {"make composite\nname X\nsegment net 5020 N\n",
         "c.ctl:3: error 03: segment net: its zone is not known: a zone segment, or a compile of a zone, comes "
         "before it\n"},
        {"make net 2:5020\nsegment composite A\n",
         "c.ctl:2: error 03: segment composite: a list of zones goes into a composite only\n"},
        {"make net 2:5020\nsegment node 5 N\nsegment net 0 N\nsegment net 5020\nsegment net 5020 A B C\n",
         "c.ctl:2: error 03: segment node: the kind must be zone, region, net, hub or composite\n"
         "c.ctl:3: error 03: segment 0: the number must be 1 to 32767\n"
         "c.ctl:4: error 03: segment: a kind, a number (none for composite), the file and its last good copy if any\n"
         "c.ctl:5: error 03: segment: a kind, a number (none for composite), the file and its last good copy if any\n"
         "c.ctl: error 03: the control file names no segment\n"},
        {"make net 2:5020\nsegment net 5020 N\npublish someday\ncomments maybe\ndiff_copyright\nname\ncopyright\n"
         "prolog a b\n",
         "c.ctl:3: error 03: publish someday: must be one day of the week, as Friday or fri\n"
         "c.ctl:4: error 03: comments maybe: must be keep or drop\n"
         "c.ctl:5: error 03: diff_copyright \"\": must be on or off\n"
         "c.ctl:6: error 03: name: the statement gives no name\n"
         "c.ctl:7: error 03: copyright: the statement names no file\n"
         "c.ctl:8: error 03: prolog b: one file name, without blanks\n"},
        {"make net 2:5020\nsegment net 5020 N\non_fault 106\non_fault 111 keep\non_fault 104 ignore\n",
         "c.ctl:3: error 03: on_fault 106: codes, then comment, drop or keep\n"
         "c.ctl:4: error 03: on_fault 111: not a code of the segment checks, 102 to 110, 112 or 113\n"
         "c.ctl:5: error 03: on_fault ignore: codes, then comment, drop or keep\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // Each row needs an empty control file. With the statements of the row before still in it,
        // a row's first make would be refused as a second one.
        control = ControlFile{};
        std::string printed;
        EXPECT_FALSE(load(r.text, printed));
        // The whole output is compared, so a report too many fails the row just as a missing one
        // does.
        EXPECT_EQ(printed, r.reports);
    }
}

// ---- Comment files ----------------------------------------------------------------------

TEST(CompileComments, LinesAsTheyGoIntoTheList) {
    struct Row {
        std::string file;
        std::vector<std::string> lines;
    };
    // A line that starts with ";" is kept, any other gets ";S " before it, and an empty one
    // becomes a bare ";S". Each "####" becomes the year. A file with nothing but a byte order mark
    // still gives one line, an empty file none. Some literals are split because a hex escape would
    // otherwise swallow a following letter such as "f" or "a".
    const Row rows[] = {
        {"Copyright ####, Net 100\r\n;A kept as it is\r\n\r\n;\n", {";S Copyright 2026, Net 100", ";A kept as it is", ";S", ";"}},
        {"\xEF\xBB\xBF" "first\nsecond ####-####", {";S first", ";S second 2026-2026"}},
        {"a\r\n\x1A" "after the Ctrl-Z\r\n", {";S a"}},
        {"\xEF\xBB\xBF", {";S"}},
        {"", {}},
        {"lone\rCR\n", {";S lone\rCR"}},
    };
    TempDir dir("comments");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        writeFile(dir / "c.txt", r.file);
        std::vector<std::string> lines;
        int error = 0;
        ASSERT_TRUE(readCommentFile((dir / "c.txt").string(), 2026, lines, error));
        EXPECT_EQ(lines, r.lines);
    }
    std::vector<std::string> lines;
    int error = 0;
    // A file that cannot be opened gives false and the errno, which tells it from an empty file:
    // that one succeeds with no lines.
    EXPECT_FALSE(readCommentFile((dir / "none.txt").string(), 2026, lines, error));
    EXPECT_EQ(error, ENOENT);
}

// ---- The screen -----------------------------------------------------------------------

std::string withHeader(const std::string& body, bool right = true) {
    // The check value covers the lines after the header, line ends included, and not the header
    // line itself.
    uint16_t crc = crc16::updateBitwise(0, body.data(), body.size());
    char header[64];
    // Flipping the lowest bit gives a value that is certain to differ from the right one. The
    // value has at most five digits, so the line takes 16 characters and its NUL, well within the
    // buffer.
    std::snprintf(header, sizeof header, ";A seg : %05u\r\n", static_cast<unsigned>(right ? crc : crc ^ 1));
    return header + body;
}

// The word "composite" gives a declaration left at its defaults, without a call of read. EXPECT is
// used since a googletest ASSERT cannot stand in a function that returns a value.
SegmentDeclaration declared(const char* text) {
    SegmentDeclaration d;
    if (std::string(text) != "composite") {
        EXPECT_TRUE(SegmentDeclaration::read(text, d)) << text;
    }
    return d;
}

TEST(CompileScreen, WhatRefusesASegment) {
    const std::string host = "Host,240,N,L,S,1-2-3,300\r\n";
    struct Row {
        const char* declared;
        std::string bytes;
        Screening::Fault fault;
        const char* why;
    };
    using F = Screening::Fault;
    // Regions and nets of a zone share one range of numbers, so Host 24 below Region 24 is a
    // repeat, while the zone's own number is outside that range. In a composite the same net
    // number may stand in two zones. A hub segment refuses a second Hub but takes plain nodes.
    const Row rows[] = {
        {"net:2:240", host + ",1,N,L,S,1-2-3,300\r\n", F::none, ""},
        {"net:2:240", withHeader(host), F::none, ""},
        {"net:2:240", "\xEF\xBB\xBF" + withHeader(host), F::none, ""},
        {"net:2:240", "; a comment\r\n\r\n" + host, F::none, ""},
        {"net:2:240", "HOST,240,N,L,S,1-2-3,300\n", F::none, ""},  // a keyword in any letter case
        {"net:2:240", withHeader(host, false), F::checkValue, "has a header whose check value its lines do not give"},
        {"net:2:240", ";A seg\r\n" + host, F::checkValue, "has a header without a check value"},
        {"net:2:240", "", F::noEntries, "has no entries"},
        {"net:2:240", ";A seg : 00000\r\n; only comments\r\n", F::noEntries, "has no entries"},
        {"net:2:240", ",5,N,L,S,1-2-3,300\r\n" + host, F::firstLine, "begins with node 5 on line 1, not with Host 240"},
        {"net:2:240", "Host,241,N,L,S,1-2-3,300\r\n", F::firstLine, "begins with Host 241 on line 1, not with Host 240"},
        {"net:2:240", "Host,x,N,L,S,1-2-3,300\r\n", F::firstLine,
         "begins with Host with a refused number on line 1, not with Host 240"},
        {"net:2:240", "Nohost,240,N\r\n", F::firstLine,
         "begins with a line of no known keyword on line 1, not with Host 240"},
        {"net:2:240", host + "Zone,3,Z,L,S,1-2-3,300\r\n", F::aboveLevel, "has Zone 3 on line 2, at or above its own level"},
        {"net:2:240", host + "Host,240,N,L,S,1-2-3,300\r\n", F::aboveLevel,
         "has Host 240 on line 2, at or above its own level"},
        {"hub:2:240/7", "Hub,7,N,L,S,1-2-3,300\r\nHub,8,N,L,S,1-2-3,300\r\n", F::aboveLevel,
         "has Hub 8 on line 2, at or above its own level"},
        {"hub:2:240/7", "Hub,7,N,L,S,1-2-3,300\r\n,1,N,L,S,1-2-3,300\r\n", F::none, ""},
        {"region:2:24", "Region,24,R,L,S,1-2-3,300\r\nHost,240,N\r\nHost,241,N\r\nHost,240,N\r\n", F::repeatedUnit,
         "lists net 2:240 twice, on line 4"},
        {"region:2:24", "Region,24,R,L,S,1-2-3,300\r\nHost,24,N\r\n", F::repeatedUnit, "lists net 2:24 twice, on line 2"},
        {"zone:2", "Zone,2,Z\r\nRegion,2,R\r\n", F::none, ""},  // a zone's own number is no net of it
        {"composite", "Zone,1,Z\r\nHost,100,N\r\nZone,2,Z\r\nHost,100,N\r\n", F::none, ""},
        {"composite", "Zone,1,Z\r\nZone,2,Z\r\nZone,1,Z\r\n", F::repeatedUnit, "lists zone 1 twice, on line 3"},
        {"composite", "Host,100,N\r\nZone,1,Z\r\n", F::firstLine, "begins with Host 100 on line 1, not with a Zone line"},
        // A line too long to be checked is of no known kind: no first line, and at no level.
        {"net:2:240", std::string(250, 'x') + "\r\n" + host, F::firstLine,
         "begins with a line of no known keyword on line 1, not with Host 240"},
        {"net:2:240", host + "Zone" + std::string(250, 'x') + "\r\n", F::none, ""},
        // What a Ctrl-Z leaves is not read.
        {"net:2:240", host + "\x1AZone,3,Z\r\n", F::none, ""},
    };
    TempDir dir("screen");
    for (const Row& r : rows) {
        // The inner brackets make a std::string first; two plain character pointers could not be
        // added.
        SCOPED_TRACE(r.declared + (": " + r.bytes));
        writeFile(dir / "s", r.bytes);
        SegmentFile file;
        ASSERT_TRUE(file.open((dir / "s").string()));
        // A fresh screener for each row keeps the units of one row from counting as repeats in the
        // next.
        Screener screener;
        Screening s = screener.screen(file, declared(r.declared), 0);
        EXPECT_EQ(s.fault, r.fault);
        EXPECT_EQ(s.why, r.why);
    }
    SegmentFile none, folder;
    EXPECT_FALSE(none.open((dir / "none").string()));
    EXPECT_EQ(none.why(), "cannot be read: No such file or directory");
    // A folder is refused when it is opened, with a text of its own instead of the system's
    // message.
    EXPECT_FALSE(folder.open(dir.path().string()));
    EXPECT_EQ(folder.why(), "cannot be read: it is a folder");
}

// The numbers of the segments taken: a net or region in a later segment
// of the zone is a repeat, named with the place of its first use; a zone
// is never given twice; a hub's number is no unit's.
TEST(CompileScreen, NumbersAcrossSegments) {
    TempDir dir("across");
    Screener screener;
    // Screening and taking are two steps: screen judges a segment, and take records its numbers,
    // here only for a segment that passed. The base is the number of lines placed before the
    // segment, so a line's place is the base plus its number in the file.
    auto screenText = [&](const char* decl, const std::string& text, unsigned long base) {
        writeFile(dir / "s", text);
        SegmentFile file;
        EXPECT_TRUE(file.open((dir / "s").string()));
        Screening s = screener.screen(file, declared(decl), base);
        if (s.taken()) screener.take(declared(decl), s, base);
        return s;
    };
    EXPECT_TRUE(screenText("zone:2", "Zone,2,Z\r\n,1,N\r\nRegion,24,R\r\n", 0).taken());
    EXPECT_TRUE(screenText("region:2:25", "Region,25,R\r\nHost,250,N\r\n", 10).taken());
    Screening again = screenText("net:2:250", "Host,250,N\r\n", 20);
    EXPECT_EQ(again.fault, Screening::Fault::repeatedUnit);
    EXPECT_TRUE(again.elsewhere);
    EXPECT_EQ(again.unit, "net 2:250");
    EXPECT_EQ(again.firstUse, 12u);  // line 2 of the file whose line 1 is place 11
    EXPECT_EQ(screenText("region:2:24", "Region,24,R\r\n", 30).firstUse, 3u);
    EXPECT_TRUE(screenText("net:2:251", "Host,251,N\r\nHub,250,N\r\n", 40).taken());
    // A refused segment's numbers are not taken.
    EXPECT_FALSE(screenText("net:2:252", "Host,252,N\r\nZone,3,Z\r\n", 50).taken());
    // This passes only because the refused segment left no trace: net 252 was on its first line,
    // ahead of the Zone line that refused it.
    EXPECT_TRUE(screenText("net:2:252", "Host,252,N\r\n", 60).taken());
    // The zones of a composite.
    Screener composite;
    writeFile(dir / "z", "Zone,1,Z\r\nZone,2,Z\r\n");
    SegmentFile zones;
    ASSERT_TRUE(zones.open((dir / "z").string()));
    Screening first = composite.screen(zones, declared("composite"), 0);
    ASSERT_TRUE(first.taken());
    composite.take(declared("composite"), first, 0);
    // The same open file is screened a second time, so a pass has to start at the beginning of the
    // file. It begins with Zone 1 where zone 2 was declared, and that is the fault given, although
    // both zones are also taken already.
    Screening second = composite.screen(zones, declared("zone:2"), 100);
    EXPECT_EQ(second.fault, Screening::Fault::firstLine);
    writeFile(dir / "z2", "Zone,2,Z\r\n");
    SegmentFile zone2;
    ASSERT_TRUE(zone2.open((dir / "z2").string()));
    second = composite.screen(zone2, declared("zone:2"), 100);
    EXPECT_EQ(second.unit, "zone 2");
    EXPECT_EQ(second.firstUse, 2u);
}

// The lines as written, against the format's rule (LF ends a line, a CR
// before it belongs to the line end, the first Ctrl-Z ends the lines), over
// blocks and lines longer than a block, beside another pass over the file.
TEST(CompileScreen, TheLinesAsWritten) {
    // A plain model of the rule over the whole text in memory, against which the block reader is
    // compared.
    auto model = [](std::string bytes) {
        std::vector<std::string> lines;
        // Without a Ctrl-Z, find gives npos and substr keeps the whole text.
        bytes = bytes.substr(0, bytes.find('\x1A'));
        std::size_t at = 0;
        for (std::size_t lf; (lf = bytes.find('\n', at)) != std::string::npos; at = lf + 1) {
            std::string line = bytes.substr(at, lf - at);
            // One carriage return at most belongs to the line end: "a\rb\r\r\n" gives "a\rb\r".
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        // A last piece without a newline is a line too and keeps its carriage return, so "a\nb\r"
        // ends in "b\r". Text that ends in a newline adds no empty line.
        if (at < bytes.size()) lines.push_back(bytes.substr(at));
        return lines;
    };
    std::string longLine(200000, 'x');
    // One byte short of a block: a carriage return after it is the block's last byte, and the
    // newline falls into the next block.
    std::string block(readBlockSize - 1, 'b');
    // The length 6 of the last row takes in the literal's own terminator, so a line holding one
    // NUL follows the newline.
    const std::string rows[] = {
        "a\r\nb\nc", "a\r\n\r\n", "\n\n", "", "a\rb\r\r\n", "a\x1A\r\nb\n", "\x1A", "a\nb\r",
        longLine + "\r\n" + longLine, block + "\r\nnext\r\n", block + "\r" + "\nnext", std::string("n\0ul\n", 6),
    };
    TempDir dir("raw");
    for (const std::string& bytes : rows) {
        SCOPED_TRACE(bytes.substr(0, 20));
        writeFile(dir / "r", bytes);
        SegmentFile file;
        ASSERT_TRUE(file.open((dir / "r").string()));
        std::FILE* other = file.stream();  // another pass over the same descriptor
        ASSERT_NE(other, nullptr);
        // Reads through this stream come before and between the calls of next. The lines must not
        // depend on a file position that the two passes share.
        std::fgetc(other);
        ByteBuffer buffer;
        RawLines raw(file.descriptor(), buffer);
        std::vector<std::string> got;
        Line line;
        while (raw.next(line)) {
            // The line is copied by its size, since it may hold NUL bytes.
            got.emplace_back(line.data, line.size);
            std::fgetc(other);
        }
        // The loop ends in the same way at the end of the file and at a failed read, and this
        // tells them apart.
        EXPECT_EQ(raw.error(), 0);
        EXPECT_EQ(got, model(bytes));
        EXPECT_TRUE(file.unchanged());
    }
}

// ---- The list written -------------------------------------------------------------------

// The header states the check value of what follows it, the bytes are CR LF
// lines and one Ctrl-Z, a ";" stands before each unit unless one does, and
// the copy in memory is the file's bytes.
TEST(CompileList, TheHeaderStatesWhatFollows) {
    TempDir dir("list");
    for (std::size_t longLine : {std::size_t{10}, std::size_t{200000}}) {  // within the buffer, and past it
        SCOPED_TRACE(longLine);
        Target target;
        ASSERT_TRUE(target.openFile((dir / "l").c_str()));
        ByteBuffer copy;
        CompiledList list(target, &copy);
        // The text is handed over without its check value, which depends on the lines still to
        // come. So finish has to follow the last line, and commit has to follow finish.
        list.header("X Nodelist for Friday, December 25, 2026 -- Day number 359");
        list.line(";S copyright");
        // The last argument says that the entry begins a unit. The ";S" line before the zone does
        // not serve as its separator, so a ";" is added; the bare ";" written before the host
        // does, so none is added there.
        list.entry("Zone,2,Z", 8, true);
        list.line(";", 1);
        list.entry("Host,240,N", 10, true);
        std::string big(longLine, 'n');
        list.entry(big.data(), big.size(), false);
        list.entry("Region,24,R", 11, true);
        ASSERT_TRUE(list.finish());
        ASSERT_TRUE(target.commit());
        // The check value is taken over these bytes with their CR LF ends; the header line before
        // them and the Ctrl-Z after them are left out.
        std::string body = ";S copyright\r\n;\r\nZone,2,Z\r\n;\r\nHost,240,N\r\n" + big + "\r\n;\r\nRegion,24,R\r\n";
        char value[8];
        std::snprintf(value, sizeof value, "%05u", static_cast<unsigned>(crc16::updateBitwise(0, body.data(), body.size())));
        std::string want = ";A X Nodelist for Friday, December 25, 2026 -- Day number 359 : " + std::string(value) + "\r\n" +
                           body + "\x1A";
        EXPECT_EQ(readFile(dir / "l"), want);
        EXPECT_EQ(std::string(copy.data(), copy.size()), want);
        EXPECT_EQ(list.lines(), 8u);
        EXPECT_EQ(list.entries(), 4u);
    }
}

// Bytes written are put in place in the buffer, in the file, and across
// the two; a place not yet written is refused.
TEST(CompileList, ATargetCompletesItsBytesInPlace) {
    TempDir dir("overwrite");
    std::string first(100000, 'a');
    Target target;
    ASSERT_TRUE(target.openFile((dir / "t").c_str()));
    ASSERT_TRUE(target.write(first.data(), first.size()));  // past the buffer: written out
    ASSERT_TRUE(target.write("bbbbbbbbbb", 10));
    EXPECT_TRUE(target.overwrite(0, "XY", 2));
    EXPECT_TRUE(target.overwrite(99998, "1234", 4));  // two bytes in the file, two in the buffer
    // These are the last two of the 100010 bytes written, so a range may end exactly at the end.
    EXPECT_TRUE(target.overwrite(100008, "ZZ", 2));
    // This range would pass the end by one byte. It is refused as a whole: the last byte stays as
    // the call before left it, which the comparison below confirms.
    EXPECT_FALSE(target.overwrite(100009, "ZZ", 2));
    ASSERT_TRUE(target.commit());
    std::string want = first + "bbbbbbbbbb";
    want.replace(0, 2, "XY");
    want.replace(99998, 4, "1234");
    want.replace(100008, 2, "ZZ");
    EXPECT_EQ(readFile(dir / "t"), want);
}

}  // namespace
