// SPDX-License-Identifier: MIT
// Applying diffs in memory: the commands, a chain of two, and every fault
// with the line it is reported at; the differ's diffs applied back, the
// header always replaced, counts split at 32767, and forced head lines.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "list/apply.h"
#include "list/crc16.h"
#include "list/differ.h"

namespace {

using Lines = std::vector<std::string>;

// Each Line points into the strings of `lines` and copies no text, so `lines` must stay alive and
// unchanged for as long as the views are used.
std::vector<Line> viewOf(const Lines& lines) {
    std::vector<Line> v;
    for (const std::string& l : lines) v.push_back(Line{l.data(), l.size()});
    return v;
}

// A list with a header that states the value of `body`.
Lines list(const std::string& title, const Lines& body) {
    // The value covers the body only, each line with its CR LF, the last one too. The header is
    // left out because it carries the value itself.
    std::string bytes;
    for (const std::string& l : body) bytes += l + "\r\n";
    char value[8];
    // A 16-bit value has at most five digits (65535), so with the closing zero it fits in `value`.
    // Smaller values are padded with zeros to five, which lets the tests below cut it off as the
    // last five characters.
    std::snprintf(value, sizeof value, "%05u", static_cast<unsigned>(crc16::update(0, bytes.data(), bytes.size())));
    Lines out = {";A " + title + " : " + value};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// On a fault, `lines` keeps what came out before it, so its content means the new list only when
// `ended` is true.
struct Applied {
    Lines lines;
    ApplyFault fault;
    bool ended = false;
};

// `diffs` applied in a chain to `old`.
Applied apply(const Lines& old, const std::vector<Lines>& diffs) {
    std::vector<Line> oldView = viewOf(old);
    std::vector<std::vector<Line>> diffViews;
    for (const Lines& d : diffs) diffViews.push_back(viewOf(d));
    Applied out;
    MemoryLines oldSource(oldView.data(), oldView.size());
    // Stages are tied to their sources by reference and to each other through `last`. Holding them
    // by pointer keeps their addresses fixed while the two vectors grow.
    std::vector<std::unique_ptr<MemoryLines>> diffSources;
    std::vector<std::unique_ptr<DiffStage>> stages;
    LineSource* last = &oldSource;
    for (std::size_t i = 0; i < diffs.size(); ++i) {
        diffSources.push_back(std::make_unique<MemoryLines>(diffViews[i].data(), diffViews[i].size()));
        // Each stage pulls its old lines from the stage before it, the first from `oldSource`. All
        // stages share the one `out.fault`, and the name tells which diff it came from; any diff
        // after the first is called "d2".
        stages.push_back(std::make_unique<DiffStage>(*last, *diffSources.back(), i == 0 ? "d1" : "d2", out.fault));
        last = stages.back().get();
    }
    Line line;
    Pull p;
    while ((p = last->next(line)) == Pull::line) out.lines.emplace_back(line.data, line.size);
    out.ended = p == Pull::end;
    // A chain either reaches its end with no fault set or stops with one set. Every test that
    // applies a diff checks this as well.
    EXPECT_EQ(out.ended, !out.fault.any());
    return out;
}

const Lines oldBody = {";S old", "Zone,1,a", ",1,b", ",2,c", ";S end"};
const Lines newBody = {";S new", "Zone,1,a", ",2,c", ",3,d", ";S end"};

// `a` is taken by value, so the caller's list is not changed by the appending.
Lines cat(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(Apply, TheCommandsMakeTheNewList) {
    Lines old = list("old", oldBody), neu = list("new", newBody);
    // D2 drops the old header and ";S old", A2 puts in the new pair, C1 keeps "Zone,1,a", D1 drops
    // ",1,b", C1 keeps ",2,c", A1 adds ",3,d" and C1 keeps ";S end". That uses up all six old
    // lines.
    Lines diff = cat({old[0], "D2", "A2", neu[0], neu[1], "C1", "D1", "C1", "A1", neu[4], "C1"}, {});
    Applied got = apply(old, {diff});
    EXPECT_TRUE(got.ended);
    EXPECT_EQ(got.lines, neu);
}

TEST(Apply, AChainChecksEachDiffAgainstTheResultBeforeIt) {
    Lines l1 = list("one", oldBody), l2 = list("two", newBody), l3 = list("three", {";S three"});
    Lines d12 = {l1[0], "D1", "A1", l2[0], "D1", "A1", l2[1], "C1", "D1", "C1", "A1", l2[4], "C1"};
    // D6 deletes the whole second list, header included, and A2 adds the third, which is a header
    // and one line.
    Lines d23 = {l2[0], "D6", "A2", l3[0], l3[1]};
    Applied got = apply(l1, {d12, d23});
    EXPECT_TRUE(got.ended);
    EXPECT_EQ(got.lines, l3);
    // The second diff applied to the first list: its first line is not the first list's.
    got = apply(l1, {d23});
    EXPECT_EQ(got.fault.kind, ApplyFault::Kind::notThisList);
    // The first diff twice: the second time it does not fit.
    got = apply(l1, {d12, d12});
    EXPECT_EQ(got.fault.kind, ApplyFault::Kind::notThisList);
    EXPECT_STREQ(got.fault.file, "d2");
}

// Each row applies one diff to one list and names the expected fault. Lists have six lines with
// the header, so "C7" runs past the end at once, while "D5" does so only after "D2" has left four
// lines.
TEST(Apply, EveryFaultAtItsLine) {
    Lines old = list("old", oldBody), neu = list("new", newBody);
    Lines edited = old;
    // The header still states the value of the unchanged body, and by that an edited old list is
    // told from a damaged diff.
    edited[3] = ",1,changed";  // the old list as a node changed it
    Lines good = {old[0], "D6", "A6", neu[0], neu[1], neu[2], neu[3], neu[4], neu[5]};
    struct Row {
        const char* what;
        Lines old, diff;
        ApplyFault::Kind kind;
        unsigned long line;
        // Left empty where the text holds a computed value; the reason is then not compared.
        std::string reason;
    } rows[] = {
        {"another list's diff", old, cat({";A other : 00000"}, Lines(good.begin() + 1, good.end())),
         ApplyFault::Kind::notThisList, 1, "not the list this diff applies to"},
        {"an empty old list", {}, good, ApplyFault::Kind::notThisList, 1, "not the list this diff applies to"},
        {"an empty diff", old, {}, ApplyFault::Kind::damaged, 0, "the diff is damaged: it is empty"},
        {"an unknown command", old, {old[0], "X6"}, ApplyFault::Kind::damaged, 2, "the diff is damaged: unknown command"},
        {"a count with a blank", old, {old[0], "D 6"}, ApplyFault::Kind::damaged, 2, "the diff is damaged: unknown command"},
        {"a command without a count", old, {old[0], "C"}, ApplyFault::Kind::damaged, 2, "the diff is damaged: unknown command"},
        {"an empty line for a command", old, {old[0], ""}, ApplyFault::Kind::damaged, 2, "the diff is damaged: unknown command"},
        {"a count of 0", old, {old[0], "D0"}, ApplyFault::Kind::damaged, 2,
         "the diff is damaged: count out of range (1 to 32767)"},
        {"a count of 32768", old, {old[0], "D32768"}, ApplyFault::Kind::damaged, 2,
         "the diff is damaged: count out of range (1 to 32767)"},
        {"a huge count", old, {old[0], "A99999999999999999999999"}, ApplyFault::Kind::damaged, 2,
         "the diff is damaged: count out of range (1 to 32767)"},
        {"a copy past the end", old, {old[0], "C7"}, ApplyFault::Kind::damaged, 2,
         "the diff is damaged: copy past the end of the old list"},
        {"a delete past the end", old, {old[0], "D2", "A1", neu[0], "D5"}, ApplyFault::Kind::damaged, 5,
         "the diff is damaged: delete past the end of the old list"},
        {"an add past the end of the diff", old, {old[0], "D6", "A7", neu[0]}, ApplyFault::Kind::damaged, 3,
         "the diff is damaged: add past the end of the diff"},
        {"old lines left over", old, {old[0], "D5", "A1", neu[0]}, ApplyFault::Kind::damaged, 3,
         "the diff is damaged: old lines left after the last command"},
        {"a new header without a value", old, {old[0], "D6", "A1", ";A no value"}, ApplyFault::Kind::damaged, 4,
         "the diff is damaged: no check value in the new header"},
        {"the old header copied has a value that no longer fits", old, {old[0], "C1", "D5"},
         ApplyFault::Kind::damaged, 2, "the diff is damaged: check value " + old[0].substr(old[0].size() - 5) + ", computed 00000"},
        {"nothing left of the list", old, {old[0], "D6"}, ApplyFault::Kind::damaged, 2,
         "the diff is damaged: the new list has no header"},
        {"an added line changed", old, cat(Lines(good.begin(), good.end() - 1), {neu[5] + "x"}),
         ApplyFault::Kind::damaged, 4, ""},
        {"the old list was edited: copied lines no longer give the value", edited,
         {old[0], "D1", "A1", neu[0], "C5"}, ApplyFault::Kind::oldEdited, 4, ""},
        {"the old list was edited and is too short for the diff", Lines(edited.begin(), edited.end() - 1),
         {old[0], "D1", "A1", neu[0], "C5"}, ApplyFault::Kind::oldEdited, 5, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Applied got = apply(r.old, {r.diff});
        EXPECT_EQ(got.fault.kind, r.kind);
        EXPECT_EQ(got.fault.line, r.line);
        EXPECT_STREQ(got.fault.file, "d1");
        if (!r.reason.empty()) {
            EXPECT_EQ(got.fault.reason, r.reason);
        }
        if (r.line > 0 && r.line <= r.diff.size()) {
            EXPECT_EQ(got.fault.text, r.diff[r.line - 1]);
        }
    }
    // The edited list is named with its own values.
    Applied got = apply(edited, {{old[0], "D1", "A1", neu[0], "C5"}});
    // rfind with position 0 matches only at the start, so this checks the beginning of the reason
    // and leaves the computed value open.
    EXPECT_EQ(got.fault.reason.rfind("the old list was edited: check value " + old[0].substr(old[0].size() - 5) +
                                         ", computed ", 0), 0u) << got.fault.reason;
    // A diff that deletes every edited line verifies: the edit is gone.
    got = apply(edited, {good});
    EXPECT_TRUE(got.ended);
    EXPECT_EQ(got.lines, neu);
}

// ---- Making diffs ------------------------------------------------------------------------------

void readInto(ListText& text, const Lines& lines) {
    // `view` and `source` end with this function, while the caller goes on using `text`; the
    // strings behind them belong to the caller.
    std::vector<Line> view = viewOf(lines);
    MemoryLines source(view.data(), view.size());
    EXPECT_EQ(text.read(source), ListText::Read::done);
}

// ",N" then `tail`, joined by appending: g++ -O3 sees a false overlap
// (-Wrestrict) in "," + std::to_string(n) + tail.
std::string entry(unsigned long n, const char* tail = "") {
    std::string s = ",";
    s += std::to_string(n);
    s += tail;
    return s;
}

Lines diffLines(const ByteBuffer& bytes) {
    Lines out;
    std::string all(bytes.data(), bytes.size());
    std::size_t at = 0;
    while (at < all.size()) {
        std::size_t end = all.find("\r\n", at);
        EXPECT_NE(end, std::string::npos) << "every line of a diff ends in CR LF";
        // EXPECT does not stop the function, so the break is needed: npos + 2 wraps around to 1
        // and the loop would start over without end.
        if (end == std::string::npos) break;
        out.push_back(all.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

Lines makeDiffLines(const Lines& old, const Lines& neu, std::size_t forceHead = 0) {
    ListText o, n;
    readInto(o, old);
    readInto(n, neu);
    ByteBuffer bytes;
    DiffOptions options;
    options.forceHead = forceHead;
    EXPECT_EQ(makeVerifiedDiff(o, n, options, bytes), DiffMade::done);
    return diffLines(bytes);
}

TEST(Differ, TheHeaderIsAlwaysReplacedAndTheRestIsShortest) {
    // With two forced head lines, A3 adds the header, ";S new" and "Zone,1,a"; D3 then deletes ";S
    // old", "Zone,1,a" and ",1,b", so that the copying goes on at ",2,c". With 99, A6 adds all six
    // new lines and D5 deletes what is left after the old header.
    Lines old = list("old", oldBody), neu = list("new", newBody);
    EXPECT_EQ(makeDiffLines(old, neu),
              (Lines{old[0], "D1", "A1", neu[0], "D1", "A1", neu[1], "C1", "D1", "C1", "A1", neu[4], "C1"}));
    // Even the same list gets its header replaced: an applier takes the
    // first line added for the header.
    EXPECT_EQ(makeDiffLines(old, old), (Lines{old[0], "D1", "A1", old[0], "C5"}));
    // Forced head lines are added even where unchanged ("Zone,1,a"), and the
    // old lines they replace are deleted after them.
    EXPECT_EQ(makeDiffLines(old, neu, 2),
              (Lines{old[0], "D1", "A3", neu[0], neu[1], neu[2], "D3", "C1", "A1", neu[4], "C1"}));
    // More than the list has: the whole new list is added.
    EXPECT_EQ(makeDiffLines(old, neu, 99), cat({old[0], "D1", "A6"}, cat(neu, {"D5"})));
}

TEST(Differ, RunsLongerThanACommandAreSplit) {
    Lines body;
    for (unsigned long i = 0; i < 70000; ++i) body.push_back(entry(i, ",n"));
    Lines old = list("old", body);
    Lines longer = body;
    // The inserted range comes from `body`, since a vector must not be given a range of its own
    // elements to insert.
    longer.insert(longer.begin() + 5, body.begin(), body.end());  // 70,000 lines added inside
    Lines neu = list("new", longer);
    Lines d = makeDiffLines(old, neu);
    std::vector<std::string> commands;
    for (std::size_t i = 1; i < d.size(); ++i) {
        commands.push_back(d[i]);
        // Steps over the added lines, which are text and not commands; the loop's own step then
        // lands on the next command.
        if (d[i][0] == 'A') i += std::stoul(d[i].substr(1));
    }
    // The lists part after five body lines, where the old one has ",5,n" and the new one ",0,n".
    // The 70,000 added lines are 32767 + 32767 + 4466, and the 69,995 lines left to copy are 32767
    // + 32767 + 4461.
    EXPECT_EQ(commands, (std::vector<std::string>{"D1", "A1", "C5", "A32767", "A32767", "A4466", "C32767", "C32767", "C4461"}));
}

TEST(Differ, RandomEditsRoundTrip) {
    // The fixed seed gives the same edits in every run, so a failing round can be repeated.
    std::mt19937 r(233);
    for (int round = 0; round < 40; ++round) {
        Lines body;
        // About a quarter of the lines are a bare ";" and the others draw from 50 texts, so the
        // 200 lines hold many duplicates and the differ has many ways to match them.
        for (int i = 0; i < 200; ++i) body.push_back(r() % 4 == 0 ? ";" : entry(r() % 50, ",x"));
        Lines changed = body;
        for (int e = 0; e < 1 + round; ++e) {
            // `at` may be one past the last line. An insert there appends; an erase there is
            // skipped, as there is nothing to erase.
            std::size_t at = r() % (changed.size() + 1);
            if (r() % 2 == 0) changed.insert(changed.begin() + static_cast<std::ptrdiff_t>(at), entry(r()));
            else if (at < changed.size()) changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(at));
        }
        Lines old = list("old", body), neu = list("new", changed);
        // The rounds take turns with 0, 1 and 2 forced head lines.
        Lines d = makeDiffLines(old, neu, round % 3);
        Applied got = apply(old, {d});
        ASSERT_TRUE(got.ended) << got.fault.reason;
        ASSERT_EQ(got.lines, neu);
        // Numbered by the texts (the way taken when two lines share a
        // hash), the same diff.
        ListText o, n;
        readInto(o, old);
        readInto(n, neu);
        DiffOptions exact;
        // It has to be the same number as for `d`, as forced lines change the commands and the two
        // diffs could not be compared.
        exact.forceHead = static_cast<std::size_t>(round % 3);
        exact.exactNumbering = true;
        ByteBuffer bytes;
        ASSERT_TRUE(makeDiff(o, n, exact, bytes));
        EXPECT_EQ(diffLines(bytes), d);
    }
}

}  // namespace
