// The matcher on patterns that make plain backtracking exponential: long
// texts that it must answer at once (a hang would time the suite out), the
// fuzzer's findings from tests/regressions, and the same answers when the
// failure memo cannot be had. The same shapes on short texts are compared
// with PCRE2 and with the recursive reference (pcre2_diff.cpp,
// regexp_reference_test.cpp); the long rows extend what those give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "regprog.h"
#include "regexp_recording.h"

namespace {

class Memo : public RecordingTest {
protected:
    void TearDown() override {
        RecordingTest::TearDown();
        regsetmemo(0, 0);
    }
};

using Span = std::pair<long, long>;  // offsets into the text; {-1, -1}: null
constexpr Span NONE{-1, -1};

Span spanOf(const regexp* r, int n, const char* text) {
    if (r->startp[n] == nullptr && r->endp[n] == nullptr) return NONE;
    auto offset = [text](const char* p) { return p == nullptr ? -2L : static_cast<long>(p - text); };
    return {offset(r->startp[n]), offset(r->endp[n])};
}

std::string times(const std::string& unit, int n) {
    std::string s;
    for (int i = 0; i < n; i++) s += unit;
    return s;
}

// The text is prefix, n times unit, suffix.
struct Shape {
    const char* pattern;
    const char* prefix;
    const char* unit;
    int n;
    const char* suffix;
    bool matches;
    Span whole;
    std::vector<Span> groups;  // groups 1..k; every later entry must be null

    std::string text(int count) const { return prefix + times(unit, count) + suffix; }
};

// Every text here holds the literal that the hints demand (the b of (a|a)*b,
// the q of the .* chain), so that the search really runs: without it the
// text would be refused before any attempt.
const Shape shapes[] = {
    // choices between equal alternatives in a loop: 2^n ways to fail
    {"(a|a)*b", "", "a", 10000, "xb", true, {10001, 10002}, {NONE}},
    {"(a|ab|b)*c", "", "ab", 5000, "xc", true, {10001, 10002}, {NONE}},
    {"(a|aa)+$", "", "a", 5000, "b", false, {}, {}},
    // a repeat inside a loop: every split of the run
    {"(a+)+b", "", "a", 3000, "", false, {}, {}},
    {"(x+x+)+y", "", "x", 3000, "", false, {}, {}},
    {"(.+.+)+x", "", "a", 3000, "", false, {}, {}},
    {"((a|b)+)+c", "", "ab", 2000, "x", false, {}, {}},
    {"([ab]+[bc]+)+d", "", "ab", 1500, "", false, {}, {}},
    // repeats in a row: n^10 ways to cut the text
    {".*.*.*.*.*.*.*.*.*.*q$", "", "a", 5000, "qa", false, {}, {}},
    {".*.*.*.*.*.*.*.*.*.*[q]", "", "a", 5000, "", false, {}, {}},
    {".*a.*a.*a.*a.*a.*a.*a.*a.*a.*b", "b", "a", 5000, "", false, {}, {}},
    {"a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?a?"
     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
     "", "a", 30, "", true, {0, 30}, {}},
    // a match found after an exponential failure, at the same start or a
    // later one: its groups are those of its own path
    {"^(a|a)*b|^(a+)(a)$", "", "a", 10000, "", true, {0, 10000}, {NONE, {0, 9999}, {9999, 10000}}},
    {"(a|a)*b|(a)$", "", "a", 10000, "", true, {9999, 10000}, {NONE, {9999, 10000}}},
    {"^((a)|(a))*b|^((a)|(a))*$", "", "a", 10000, "", true, {0, 10000},
     {NONE, NONE, NONE, {9999, 10000}, {9999, 10000}, NONE}},
};

void expectAnswer(regexp* r, const std::string& text, bool matches, Span whole,
                  const std::vector<Span>& groups) {
    ASSERT_EQ(regexec(r, text.c_str()), matches ? 1 : 0);
    if (!matches) return;
    EXPECT_EQ(spanOf(r, 0, text.c_str()), whole);
    for (std::size_t n = 1; n < NSUBEXP; n++) {
        Span expected = n <= groups.size() ? groups[n - 1] : NONE;
        EXPECT_EQ(spanOf(r, static_cast<int>(n), text.c_str()), expected) << "group " << n;
    }
}

TEST_F(Memo, PathologicalShapesAnswerAtOnce) {
    for (const Shape& tc : shapes) {
        SCOPED_TRACE(tc.pattern);
        Compiled r(regcomp(tc.pattern));
        ASSERT_NE(r, nullptr);
        expectAnswer(r.get(), tc.text(tc.n), tc.matches, tc.whole, tc.groups);
    }
    EXPECT_TRUE(reports.empty());
}

// A program that no longer equals its compiled copy takes the checked walk,
// which has the memo too. Here the damage is a changed literal that no
// text below reaches, so the answers are those of the sound program.
TEST_F(Memo, CheckedWalkHasTheMemoToo) {
    Compiled r(regcomp("(a|a)*b|zq"));
    ASSERT_NE(r, nullptr);
    char* q = static_cast<char*>(std::memchr(r->program, 'q', r->regplen));
    ASSERT_NE(q, nullptr);
    *q = 'w';
    expectAnswer(r.get(), times("a", 10000) + "xb", true, {10001, 10002}, {NONE});
    expectAnswer(r.get(), times("a", 10000) + "x", false, {}, {});
    EXPECT_TRUE(reports.empty());
}

// ---- The fuzzer's findings --------------------------------------------------
//
// Each file tests/regressions/regexp-* is an input of fuzz/regexp_fuzz.cpp:
// the pattern, a NUL byte, the text (up to a further NUL, if any). The
// target matches the text and then the empty text.

struct Finding {
    const char* file;
    bool compiles;
    int onText;
    int onEmpty;
};

const Finding findings[] = {
    // 239 pattern bytes full of .* and literals, against 603 bytes that hold
    // its longest literal: seconds of backtracking before it failed. It can
    // never match, as a ^ stands after a b.
    {"regexp-timeout-dotstar", true, 0, 0},
};

std::filesystem::path regressionsDir() {
    return std::filesystem::path(__FILE__).parent_path() / "regressions";
}

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(Memo, FuzzerFindings) {
    for (const Finding& f : findings) {
        SCOPED_TRACE(f.file);
        std::string input = readFile(regressionsDir() / f.file);
        ASSERT_FALSE(input.empty());
        std::size_t nul = input.find('\0');
        std::string pattern = input.substr(0, nul);
        std::string text = nul == std::string::npos ? std::string() : input.substr(nul + 1);
        text = text.substr(0, text.find('\0'));
        Compiled r(regcomp(pattern.c_str()));
        ASSERT_EQ(r != nullptr, f.compiles);
        if (r == nullptr) continue;
        EXPECT_EQ(regexec(r.get(), text.c_str()), f.onText);
        EXPECT_EQ(regexec(r.get(), ""), f.onEmpty);
        EXPECT_TRUE(reports.empty());
    }
}

// A finding added to the folder without a row above would never run.
TEST_F(Memo, EveryFindingHasARow) {
    for (const auto& entry : std::filesystem::directory_iterator(regressionsDir())) {
        std::string name = entry.path().filename().string();
        if (name.rfind("regexp-", 0) != 0) continue;
        bool listed = std::any_of(std::begin(findings), std::end(findings),
                                  [&](const Finding& f) { return name == f.file; });
        EXPECT_TRUE(listed) << name;
    }
}

// ---- Without the memo --------------------------------------------------------

// Everything a match leaves: the result, all positions, the reports.
struct Outcome {
    int result;
    std::vector<char*> positions;
    std::vector<std::string> reports;
    bool operator==(const Outcome&) const = default;
};

Outcome outcomeOf(regexp* r, const std::string& text) {
    reports.clear();
    Outcome o{regexec(r, text.c_str()), {}, {}};
    o.positions.assign(r->startp, r->startp + NSUBEXP);
    o.positions.insert(o.positions.end(), r->endp, r->endp + NSUBEXP);
    o.reports = reports;
    return o;
}

// With a cap too small for any memo the search is the plain one; on short
// texts it must leave exactly what the memo, here used from the first
// failed step, leaves.
TEST_F(Memo, PlainSearchWhenTheMemoCannotBeHad) {
    for (const Shape& tc : shapes) {
        Compiled r(regcomp(tc.pattern));
        ASSERT_NE(r, nullptr);
        for (int n = 0; n <= 9; n++) {
            SCOPED_TRACE(std::string(tc.pattern) + " n=" + std::to_string(n));
            std::string text = tc.text(n);
            regsetmemo(1, 0);
            Outcome memo = outcomeOf(r.get(), text);
            regsetmemo(0, 1);
            Outcome plain = outcomeOf(r.get(), text);
            EXPECT_TRUE(memo == plain) << "result " << memo.result << " vs " << plain.result;
        }
    }
}

// The memo passes over the runs of a repeat 64 at a time; a run next to a
// word boundary must still be tried. Each pattern has one place to match,
// found after many shorter or longer runs have failed, and groups that show
// which runs the match took.
TEST_F(Memo, RepeatRunsAcrossMemoWords) {
    const char* patterns[] = {"(.*)(.*)[b]", "(a*)(a*)(a*)[b]", "(.*)(a*)b", "([ab]*)(.*)b(a)"};
    for (const char* pattern : patterns) {
        Compiled r(regcomp(pattern));
        ASSERT_NE(r, nullptr);
        for (int before : {62, 63, 64, 65, 127, 128, 191}) {
            SCOPED_TRACE(std::string(pattern) + " b at " + std::to_string(before));
            std::string text = times("a", before) + "b" + times("a", 70);
            regsetmemo(1, 0);
            Outcome memo = outcomeOf(r.get(), text);
            regsetmemo(0, 1);
            Outcome plain = outcomeOf(r.get(), text);
            EXPECT_EQ(plain.result, 1);
            EXPECT_TRUE(memo == plain);
        }
    }
}

// A report turns the memo off: each path that reaches the damaged node
// reports again, as without the memo. (a|a)*b with the b no longer a node
// reaches it once for every way through the loop.
TEST_F(Memo, ReportsAsManyAsWithoutTheMemo) {
    Compiled r(regcomp("(a|a)*b"));
    ASSERT_NE(r, nullptr);
    char* b = static_cast<char*>(std::memchr(r->program, 'b', r->regplen));
    ASSERT_NE(b, nullptr);
    b[-NODE_HEADER] = 15;  // no opcode
    std::string text = times("a", 8) + "b";
    regsetmemo(1, 0);
    Outcome memo = outcomeOf(r.get(), text);
    regsetmemo(0, 1);
    Outcome plain = outcomeOf(r.get(), text);
    EXPECT_GT(plain.reports.size(), 256u);
    EXPECT_TRUE(memo == plain) << memo.reports.size() << " vs " << plain.reports.size() << " reports";
}

}  // namespace
