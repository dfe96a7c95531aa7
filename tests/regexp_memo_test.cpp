// SPDX-License-Identifier: MIT
// The matcher on patterns that make plain backtracking exponential: long
// texts that it must answer at once (a hang would time the suite out), the
// fuzzer's findings from tests/regressions, and the same answers when the
// failure memo cannot be had. The shapes are those of
// support/pathological_shapes.h; on short texts they are compared with PCRE2
// and with the recursive reference (pcre2_diff.cpp,
// regexp_reference_test.cpp); the long rows extend what those give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "support/pathological_shapes.h"
#include "support/reference_matcher.h"
#include "support/regexp_recording.h"
#include "support/spans.h"
#include "support/temp_dir.h"
#include "engine/regprog.h"

namespace {

class Memo : public RecordingTest {
protected:
    void TearDown() override {
        RecordingTest::TearDown();
        regsetmemo(0, 0);
    }
};

void expectAnswer(regexp* r, const std::string& text, bool matches, Span whole,
                  const std::vector<Span>& groups) {
    ASSERT_EQ(regexec(r, text.c_str()), matches ? 1 : 0);
    if (matches) expectSpans(r, text.c_str(), whole, groups);
}

// Each shape on its long text (pathological_shapes.h); the same shapes on
// short texts, with and without the memo, are compared with the recursive
// reference in regexp_reference_test.cpp.
TEST_F(Memo, PathologicalShapesAnswerAtOnce) {
    for (const PathologicalShape& shape : pathologicalShapes()) {
        std::string pattern = shape.pattern();
        SCOPED_TRACE(pattern);
        Compiled r(regcomp(pattern.c_str()));
        ASSERT_NE(r, nullptr);
        expectAnswer(r.get(), shape.text(shape.size), shape.matches, shape.whole, shape.groups);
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

std::filesystem::path regressionsDir() { return std::filesystem::path(ORVEK_TESTS_SOURCE_DIR) / "regressions"; }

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

// The memo passes over the runs of a repeat 64 at a time; a run next to a
// word boundary must still be tried. Each pattern has one place to match,
// found after many shorter or longer runs have failed, and groups that show
// which runs the match took. With the memo used from the first failed step
// and with a cap too small for any memo (the plain search), the engine must
// leave what the recursive reference leaves.
TEST_F(Memo, RepeatRunsAcrossMemoWords) {
    const char* patterns[] = {"(.*)(.*)[b]", "(a*)(a*)(a*)[b]", "(.*)(a*)b", "([ab]*)(.*)b(a)"};
    for (const char* pattern : patterns) {
        Compiled r(regcomp(pattern));
        ASSERT_NE(r, nullptr);
        for (int before : {62, 63, 64, 65, 127, 128, 191}) {
            SCOPED_TRACE(std::string(pattern) + " b at " + std::to_string(before));
            std::string text = times("a", before) + "b" + times("a", 70);
            EXPECT_EQ(referenceExec(r.get(), text.c_str()), 1);
            regsetmemo(1, 0);
            EXPECT_TRUE(sameAsReference(r.get(), pattern, text)) << "memo";
            regsetmemo(0, 1);
            EXPECT_TRUE(sameAsReference(r.get(), pattern, text)) << "plain search";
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
    MatchOutcome memo = outcomeOf(r.get(), text);
    regsetmemo(0, 1);
    MatchOutcome plain = outcomeOf(r.get(), text);
    EXPECT_GT(plain.reports.size(), 256u);
    EXPECT_TRUE(memo == plain) << describe(memo) << " vs " << describe(plain);
    EXPECT_TRUE(sameAsReference(r.get(), "(a|a)*b", text));
}

}  // namespace
