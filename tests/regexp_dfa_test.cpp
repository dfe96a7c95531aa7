// SPDX-License-Identifier: MIT
// The yes/no question (regtest) and its automaton against the backtracker:
// on random programs, long alternations and the pathological shapes, the
// answer and every report must be regexec's (and the recursive reference's
// where the texts are short enough for it), under each setting of the
// automaton's budget and of the backtracker's stack cap. Each setting also
// says which way its questions must have gone, so that a question that
// quietly never reaches the automaton (or never leaves it) fails too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/pathological_shapes.h"
#include "support/random_draws.h"
#include "support/reference_matcher.h"
#include "support/regexp_recording.h"
#include "engine/regprog.h"

namespace {

// ---- Settings -----------------------------------------------------------------

bool smallStack = false;  // set by the fixture for the setting
bool hasSmallStack() { return smallStack; }

// What the counts of a setting's questions must show.
enum class Count { none, some, any };

struct Setting {
    const char* name;
    std::size_t dfaBytes;     // regsetdfa (0: the default)
    std::size_t stackFrames;  // regsetstacklimit (0: the default)
    Count answers;            // questions the automaton answered
    Count flushes;            // automata flushed to make room
    Count unsure;             // questions given back for want of room
    Count deep;               // texts too long for the stack cap
};

// A budget of 150 bytes holds a few states of the small programs and none of
// the larger ones; 1 byte holds none at all, and the automaton answers only
// where its first state already decides (an empty match at the start).
const Setting kSettings[] = {
    {"default budget", 0, 0, Count::some, Count::none, Count::none, Count::none},
    {"a budget of a few states", 150, 0, Count::some, Count::some, Count::some, Count::none},
    {"no budget", 1, 0, Count::any, Count::some, Count::some, Count::none},
    {"a stack of 24 frames", 0, 24, Count::any, Count::none, Count::none, Count::some},
};

testing::AssertionResult counted(const char* what, long n, Count expected) {
    if (expected == Count::any || (n > 0) == (expected == Count::some)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << what << ": " << n;
}

class YesNo : public RecordingTest, public testing::WithParamInterface<Setting> {
protected:
    void SetUp() override {
        RecordingTest::SetUp();
        regsetdfa(GetParam().dfaBytes);
        heldBefore = regdfacounts().peak;  // what automata outside the test hold
        regsetstacklimit(GetParam().stackFrames);
        smallStack = GetParam().stackFrames != 0;
    }
    void TearDown() override {
        smallStack = false;
        regsetstacklimit(0);
        regsetdfa(0);
        RecordingTest::TearDown();
    }

    void expectCounts() const {
        const Setting& s = GetParam();
        RegDfaCounts c = regdfacounts();
        EXPECT_TRUE(counted("answered", c.answers, s.answers));
        EXPECT_TRUE(counted("flushes", c.flushes, s.flushes));
        EXPECT_TRUE(counted("given back", c.unsure, s.unsure));
        EXPECT_TRUE(counted("too deep", c.deep, s.deep));
        std::size_t cap = s.dfaBytes == 0 ? DFA_PROGRAM_LIMIT : s.dfaBytes;
        EXPECT_LE(c.peak, std::min(heldBefore + cap * programsAlive, DFA_TOTAL_LIMIT));
    }

    std::size_t heldBefore = 0;
    std::size_t programsAlive = 1;  // automata alive at once in the test
};

// One compiled program and what its question keeps.
struct Question {
    regexp* r;
    regdfa* cache = nullptr;
    explicit Question(const std::string& pattern) : r(regcomp(pattern.c_str())) {}
    ~Question() {
        regdfafree(cache);
        std::free(r);
    }
    Question(const Question&) = delete;
    Question& operator=(const Question&) = delete;
};

// regtest against another matcher `ask` (named `other`) on `text`: the same
// answer and the same reports.
testing::AssertionResult answersAsOther(Question& q, const std::string& pattern, const std::string& text,
                                        const char* other, int (*ask)(regexp*, const char*)) {
    reports.clear();
    int expected = ask(q.r, text.c_str());
    std::vector<std::string> expectedReports = reports;
    reports.clear();
    int answer = regtest(q.r, text.c_str(), &q.cache);
    if (answer == expected && reports == expectedReports) return testing::AssertionSuccess();
    auto failure = testing::AssertionFailure();
    failure << "/" << pattern << "/ on \"" << text << "\": regtest " << answer << ", " << other << " " << expected
            << "; reports:";
    for (const auto& s : reports) failure << " [" << s << "]";
    failure << " against";
    for (const auto& s : expectedReports) failure << " [" << s << "]";
    return failure;
}

testing::AssertionResult sameAsBacktracker(Question& q, const std::string& pattern, const std::string& text) {
    return answersAsOther(q, pattern, text, "regexec", regexec);
}

// The reference's answer too, for the texts it can afford. The reference
// has no stack cap: under a small one only regexec is asked.
testing::AssertionResult sameAsReferenceAnswer(Question& q, const std::string& pattern, const std::string& text) {
    if (hasSmallStack()) return testing::AssertionSuccess();
    return answersAsOther(q, pattern, text, "reference", referenceExec);
}

// ---- Random programs ----------------------------------------------------------

std::string randomPattern(std::mt19937& rng, int depth = 0) {
    static const char* atoms[] = {"a", "b", "ab", "ba", "abc", ".", "[ab]", "[^a]", "[a-c]", "^", "$", "\\a", "c", "\\."};
    static const char* quant[] = {"", "", "", "*", "+", "?"};
    std::string out;
    int pieces = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < pieces; i++) {
        if (depth < 3 && rng() % 4 == 0) {
            out += '(' + randomPattern(rng, depth + 1) + ')';
        } else {
            out += atoms[rng() % std::size(atoms)];
        }
        out += quant[rng() % std::size(quant)];
    }
    if (rng() % 3 == 0) out += '|' + randomPattern(rng, depth + 1);
    return out;
}

std::string randomText(std::mt19937& rng) {
    static const char alphabet[] = "aaabbbc.x";
    std::string t;
    int n = static_cast<int>(rng() % 12);
    for (int i = 0; i < n; i++) t += alphabet[rng() % (sizeof alphabet - 1)];
    return t;
}

// One alternative that compiles by itself, or as a loop's operand: drawn
// again until it does (at most 16 times; then the last one stays, and the
// list is refused).
std::string randomAlternative(std::mt19937& rng, bool looped) {
    std::string alt;
    for (int tries = 0; tries < 16; tries++) {
        alt = randomPattern(rng, 2);
        std::string alone = looped ? "(" + alt + ")+" : alt;
        regexp* r = regcomp(alone.c_str());
        std::free(r);
        if (r != nullptr) break;
    }
    return alt;
}

// A long list of alternatives, looped or anchored, as the legal-flags and
// implication patterns are.
std::string randomAlternation(std::mt19937& rng) {
    std::string list;
    int shape = static_cast<int>(rng() % 3);
    int n = 8 + static_cast<int>(rng() % 24);
    for (int i = 0; i < n; i++) {
        if (i) list += '|';
        list += '(' + randomAlternative(rng, shape == 1) + ')';
    }
    switch (shape) {
    case 0: return "^(" + list + ")$";
    case 1: return "(" + list + ")+$";
    default: return list;
    }
}

// Refused: a quantifier on ^, $ or on a group that can match the empty
// string, about a third of the draws of randomPattern (tolerated: 60%); an
// alternation only when an alternative was refused 16 times, or for too
// many groups (tolerated: 20%).
struct Generator {
    const char* what;
    std::string (*pattern)(std::mt19937&);
    double tolerated;
    long wanted;
};

std::string anyPattern(std::mt19937& rng) { return randomPattern(rng); }

const Generator kGenerators[] = {
    {"random programs", anyPattern, 0.6, 12000},
    {"long alternations", randomAlternation, 0.2, 4000},
};

TEST_P(YesNo, RandomProgramsAnswerAsTheBacktrackerAndTheReference) {
    std::mt19937 rng(20261223);
    const int texts = 8;
    for (const Generator& g : kGenerators) {
        RandomDraws draws(g.what, g.wanted, texts, g.tolerated);
        long compared = 0;
        while (draws.draw(compared)) {
            std::string pattern = g.pattern(rng);
            reports.clear();
            Question q(pattern);
            if (q.r == nullptr) {
                draws.refused();
                continue;
            }
            for (int t = 0; t < texts; t++) {
                std::string text = randomText(rng);
                ASSERT_TRUE(sameAsBacktracker(q, pattern, text));
                ASSERT_TRUE(sameAsReferenceAnswer(q, pattern, text));
            }
            compared += texts;
        }
        EXPECT_TRUE(draws.finished(compared));
    }
    expectCounts();
}

// Long texts over few characters: many states, and under a small budget
// many flushes in the middle of one text.
TEST_P(YesNo, LongTextsAnswerAsTheBacktracker) {
    std::mt19937 rng(5);
    const char* patterns[] = {"(a|b)*abba(a|b)*c", "a.b.a.b.c", "(ab|ba)+$", "^(a|b)*a.......b", "[ab]*c$|b..a"};
    for (const char* pattern : patterns) {
        Question q(pattern);
        ASSERT_NE(q.r, nullptr) << pattern;
        for (int t = 0; t < 40; t++) {
            std::string text;
            std::size_t n = 50 + rng() % 400;
            for (std::size_t i = 0; i < n; i++) text += "ab"[rng() % 2];
            if (t % 2) text += t % 4 == 1 ? "c" : "abbac";
            ASSERT_TRUE(sameAsBacktracker(q, pattern, text));
        }
    }
    expectCounts();
}

// The pathological shapes: short texts against the reference, the long text
// against regexec (its failure memo) and the answer the table gives.
TEST_P(YesNo, PathologicalShapesAnswerAsTheBacktracker) {
    const int scale = 9;
    for (const PathologicalShape& shape : pathologicalShapes()) {
        std::string pattern = shape.pattern(scale);
        Question q(pattern);
        ASSERT_NE(q.r, nullptr) << pattern;
        for (int n = 0; n <= scale; n++) {
            ASSERT_TRUE(sameAsReferenceAnswer(q, pattern, shape.text(n)));
            ASSERT_TRUE(sameAsBacktracker(q, pattern, shape.text(n)));
        }
        Question longer(shape.pattern());
        ASSERT_NE(longer.r, nullptr);
        std::string text = shape.text(shape.size);
        ASSERT_TRUE(sameAsBacktracker(longer, shape.pattern(), text));
        if (GetParam().stackFrames == 0) {
            reports.clear();
            EXPECT_EQ(regtest(longer.r, text.c_str(), &longer.cache), shape.matches ? 1 : 0) << shape.pattern();
        }
    }
    programsAlive = 2;
    expectCounts();
}

INSTANTIATE_TEST_SUITE_P(Settings, YesNo, testing::ValuesIn(kSettings),
                         [](const testing::TestParamInfo<Setting>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c != '\0'; c++) {
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             }
                             return name;
                         });

// ---- Many programs --------------------------------------------------------------

class YesNoMany : public RecordingTest {};

// Thousands of programs, as a configuration's rules are, each asked while
// all are alive. (a|b)*a(a|b)(a|b)(a|b)(a|b) needs a state for each of the
// last five letters' spellings, more than a reserve holds, so the automata
// outgrow their reserves until the total cap is spent. What they hold
// beyond their reserves stays within the cap; every program's questions are
// answered by its automaton all the same, those that come past the cap
// flushing within their reserves; and everything is given back with the
// records.
TEST_F(YesNoMany, ProgramsPastTheTotalCapWorkWithinTheirReserves) {
    regsetdfa(0);
    const RegDfaCounts before = regdfacounts();
    std::mt19937 rng(20250308);
    std::vector<std::unique_ptr<Question>> questions;
    int pastCap = 0;  // programs made since the cap was spent
    for (int n = 0; n < 100000 && pastCap < 100; n++) {
        std::string number = std::to_string(n);
        std::string pattern = number + "(a|b)*a(a|b)(a|b)(a|b)(a|b)";
        questions.push_back(std::make_unique<Question>(pattern));
        ASSERT_NE(questions.back()->r, nullptr);
        long answered = regdfacounts().answers;
        for (int t = 0; t < 6; t++) {
            std::string text = number;
            for (int i = 0; i < 24; i++) text += "ab"[rng() % 2];
            ASSERT_TRUE(sameAsBacktracker(*questions.back(), pattern, text));
        }
        ASSERT_EQ(regdfacounts().answers, answered + 6) << "/" << pattern << "/ went to the backtracker";
        ASSERT_LE(regdfacounts().over, DFA_TOTAL_LIMIT);
        if (pastCap > 0 || regdfacounts().over + DFA_RESERVE_FLOOR > DFA_TOTAL_LIMIT) pastCap++;
    }
    EXPECT_EQ(pastCap, 100) << "the cap was never reached";
    EXPECT_GT(regdfacounts().flushes, 0) << "no automaton had to work within its reserve";
    questions.clear();
    EXPECT_EQ(regdfacounts().held, before.held);
    EXPECT_EQ(regdfacounts().over, before.over);
}

// ---- Records that are not as compiled -------------------------------------------

class YesNoDamaged : public RecordingTest {};

// A record damaged before its first question is never trusted: the question
// is regexec's, reports and all, on every call.
TEST_F(YesNoDamaged, AnswersAndReportsAsRegexec) {
    struct Row {
        const char* pattern;
        std::size_t at;  // the program byte changed
        char value;
    };
    const Row rows[] = {
        {"a(b|c)d", 4, static_cast<char>(255)},  // an opcode that is none
        {"a(b|c)d", 6, 0},                       // a cut link
        {"ab*c", 12, static_cast<char>(OP_CHOICE)},  // a repeat's operand of the wrong kind
        {"x[ab]+y", 15, 'z'},                    // a set that differs from the copy
    };
    const char* texts[] = {"", "abd", "acd", "ad", "abbc", "xaby", "xzy", "zzz"};
    for (const Row& r : rows) {
        Question q(r.pattern);
        ASSERT_NE(q.r, nullptr);
        ASSERT_LT(r.at, q.r->regplen);
        q.r->program[r.at] = r.value;
        for (int round = 0; round < 2; round++) {
            for (const char* text : texts) EXPECT_TRUE(sameAsBacktracker(q, r.pattern, text));
        }
    }
}

// Neither a null record nor a null text reaches the automaton.
TEST_F(YesNoDamaged, NullArgumentsReportAsRegexec) {
    regdfa* cache = nullptr;
    EXPECT_EQ(regtest(nullptr, "x", &cache), 0);
    Question q("x");
    EXPECT_EQ(regtest(q.r, nullptr, &q.cache), 0);
    EXPECT_EQ(reports, std::vector<std::string>(2, "NULL parameter"));
    EXPECT_EQ(cache, nullptr);
}

}  // namespace
