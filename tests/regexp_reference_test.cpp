// SPDX-License-Identifier: MIT
// The engine's matcher against the recursive reference (support/
// reference_matcher.h): on random patterns and texts, sound and with damaged
// nodes, both must agree on the result, on every entry of startp/endp and on
// the exact sequence of error reports.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/pathological_shapes.h"
#include "support/random_draws.h"
#include "support/reference_matcher.h"
#include "support/regexp_recording.h"
#include "engine/regprog.h"

namespace {

// ---- Random patterns and damage ------------------------------------------------

std::string randomPattern(std::mt19937& rng, int depth = 0) {
    static const char* atoms[] = {"a", "b", "ab", "ba", ".", "[ab]", "[^a]", "^", "$", "\\a", "c"};
    std::string out;
    int pieces = static_cast<int>(rng() % 4);
    for (int i = 0; i < pieces; i++) {
        if (depth < 3 && rng() % 4 == 0) {
            out += '(';
            out += randomPattern(rng, depth + 1);
            out += ')';
        } else {
            out += atoms[rng() % std::size(atoms)];
        }
        const char* quant[] = {"", "", "*", "+", "?"};
        out += quant[rng() % 5];
    }
    if (rng() % 4 == 0) {
        out += '|';
        out += randomPattern(rng, depth + 1);
    }
    return out;
}

std::string randomText(std::mt19937& rng) {
    static const char alphabet[] = "aabbc";
    std::string t;
    int n = static_cast<int>(rng() % 9);
    for (int i = 0; i < n; i++) t += alphabet[rng() % 5];
    return t;
}

// Node starts in memory order, with whether each is a repeat's operand.
struct NodeAt {
    std::size_t at;
    bool operand;
};

std::vector<NodeAt> nodesOf(const regexp* r) {
    std::vector<NodeAt> nodes;
    bool operand = false;
    for (std::size_t at = 1; at + 3 <= r->regplen;) {
        nodes.push_back({at, operand});
        int op = static_cast<unsigned char>(r->program[at]);
        operand = op == OP_ZERO_OR_MORE || op == OP_ONE_OR_MORE;
        at += 3;
        if (op == OP_LITERAL || op == OP_IN_SET || op == OP_NOT_IN_SET) {
            at += std::strlen(r->program + at) + 1;
        }
    }
    return nodes;
}

// Damage that cannot create a loop without progress: a value that is no
// opcode, a cut or out-of-range link, or a repeat operand of the wrong kind.
void damageNode(regexp* r, std::mt19937& rng) {
    std::vector<NodeAt> nodes = nodesOf(r);
    const NodeAt& n = nodes[rng() % nodes.size()];
    char* p = r->program + n.at;
    static const int invalid[] = {12, 15, 20, 120, 220, 255};
    switch (rng() % 4) {
    case 0:
        p[0] = static_cast<char>(invalid[rng() % std::size(invalid)]);
        break;
    case 1:
        p[1] = p[2] = 0;
        break;
    case 2:
        p[1] = 0x7f;
        p[2] = static_cast<char>(0xff);
        break;
    default:
        if (n.operand) p[0] = static_cast<char>(rng() % 2 ? OP_EMPTY : OP_CHOICE);
        break;
    }
}

// Compares engine and reference on `texts` random texts for a compiled
// `pattern`; returns how many were compared.
int compareOnRandomTexts(regexp* r, const std::string& pattern, std::mt19937& rng, int texts,
                         std::string (*text)(std::mt19937&)) {
    for (int t = 0; t < texts; t++) {
        EXPECT_TRUE(sameAsReference(r, pattern, text(rng)));
        if (testing::Test::HasFailure()) return t + 1;
    }
    return texts;
}

class AgainstReference : public RecordingTest {};

enum class Damage { none, everyProgram, everySecond };

// Patterns from `generate`, each compared on `texts` texts from `text` until
// `wanted` comparisons are made; programs that `damage` picks get one or two
// damaged nodes each. At most the fraction `tolerated` of the draws may be
// refused by the compiler (see the generators); the loop is bounded by the
// draws that fraction allows and fails instead of spinning.
void compareRandom(const char* what, std::mt19937& rng, long wanted, int texts, double tolerated,
                   std::string (*generate)(std::mt19937&), std::string (*text)(std::mt19937&),
                   Damage damage) {
    RandomDraws draws(what, wanted, texts, tolerated);
    long compared = 0;
    for (long k = 0; draws.draw(compared); k++) {
        std::string pattern = generate(rng);
        reports.clear();
        Compiled r(regcomp(pattern.c_str()));
        if (r == nullptr) {
            draws.refused();
            continue;
        }
        if (damage == Damage::everyProgram || (damage == Damage::everySecond && k % 2 == 0)) {
            int hits = 1 + static_cast<int>(rng() % 2);
            for (int i = 0; i < hits; i++) damageNode(r.get(), rng);
        }
        compared += compareOnRandomTexts(r.get(), pattern, rng, texts, text);
        if (testing::Test::HasFailure()) return;
    }
    EXPECT_TRUE(draws.finished(compared));
}

// randomPattern writes what the compiler refuses too: a quantifier on ^, $ or
// on a group that can match the empty string, about a quarter of the draws
// (26% with these seeds). Tolerated: 40%, room for the generator to change;
// a compiler that refuses much of what it accepts now goes past it.
constexpr double refusedPatterns = 0.4;
std::string anyPattern(std::mt19937& rng) { return randomPattern(rng); }

// One alternative for a long list: `head` and a random pattern, drawn again
// (up to 16 times) until it compiles by itself, or with `looped` as the
// operand of a *. One refused alternative makes the whole list refused, and
// with a quarter of them refused nearly every list of 8 or more would be.
// Should all 16 be refused, the last one goes into the list, and the list
// counts as a refused draw.
std::string alternative(std::mt19937& rng, const char* head, bool looped) {
    std::string alt;
    for (int tries = 0; tries < 16; tries++) {
        alt = head;
        alt += randomPattern(rng, 2);
        std::string alone = looped ? std::string("(") + alt + ")*" : alt;
        Compiled r(regcomp(alone.c_str()));
        if (r != nullptr) break;
    }
    return alt;
}

// The lists of alternatives below are made of alternatives that compile, so
// hardly any list is refused (none with these seeds): only one with too many
// groups, or one whose 16 tries were all refused. Tolerated: 10%.
constexpr double refusedLists = 0.1;

// Long lists of alternatives, where the matcher dispatches on the first
// character instead of trying every alternative.
std::string longAlternation(std::mt19937& rng) {
    std::string list;
    int n = 8 + static_cast<int>(rng() % 30);
    for (int i = 0; i < n; i++) {
        std::string alt = alternative(rng, "", false);
        if (rng() % 2) alt = std::string("(") + alt + ")";
        if (i) list += '|';
        list += alt;
    }
    if (rng() % 2) return list;
    std::string pattern = rng() % 2 ? "^(" : "x*(";
    return pattern + list + ")$";
}

TEST_F(AgainstReference, SoundPrograms) {
    std::mt19937 rng(20261222);
    compareRandom("sound programs", rng, 20000, 4, refusedPatterns, anyPattern, randomText,
                  Damage::none);
}

TEST_F(AgainstReference, LongAlternations) {
    std::mt19937 rng(99);
    compareRandom("long alternations", rng, 8000, 16, refusedLists, longAlternation, randomText,
                  Damage::none);
}

TEST_F(AgainstReference, DamagedPrograms) {
    std::mt19937 rng(7);
    compareRandom("damaged programs", rng, 20000, 4, refusedPatterns, anyPattern, randomText,
                  Damage::everyProgram);
}

// ---- With the failure memo ----------------------------------------------------
//
// The matcher starts its failure memo only after thousands of steps, which
// the texts above never take. Here it starts at the first failed step, and
// the engine must still agree with the reference on everything: results,
// positions, and every report of a damaged program, which turns the memo off.

class AgainstReferenceWithMemo : public AgainstReference {
protected:
    void SetUp() override {
        AgainstReference::SetUp();
        regsetmemo(1, 0);
    }
    void TearDown() override {
        regsetmemo(0, 0);
        AgainstReference::TearDown();
    }
};

std::string longerText(std::mt19937& rng) {
    std::string t = randomText(rng);
    return t + randomText(rng);
}

// A loop over a long list of alternatives, each beginning with a character
// and drawn until it compiles as a loop's operand, so that the loop compiles.
std::string loopedAlternation(std::mt19937& rng) {
    static const char* first[] = {"a", "b", "ab", "[ab]", "."};
    std::string list = "(";
    int n = 8 + static_cast<int>(rng() % 30);
    for (int i = 0; i < n; i++) {
        if (i) list += '|';
        list += alternative(rng, first[rng() % 5], true);
    }
    return list + ")*$";
}

TEST_F(AgainstReferenceWithMemo, SoundAndDamagedPrograms) {
    std::mt19937 rng(4242);
    compareRandom("sound and damaged programs", rng, 20000, 4, refusedPatterns, anyPattern, longerText,
                  Damage::everySecond);
}

TEST_F(AgainstReferenceWithMemo, LoopsOverLongAlternations) {
    std::mt19937 rng(77);
    compareRandom("loops over long alternations", rng, 1000, 4, refusedLists, loopedAlternation, longerText,
                  Damage::none);
}

// The shapes that make plain backtracking exponential, on texts short enough
// for the reference: 0..9 units, each pattern at size 9 (pathological_shapes.h).
// The engine answers with the memo from the first failed step and with a
// memo cap too small for any memo, which leaves the plain search: both must
// leave what the reference leaves.
TEST_F(AgainstReference, PathologicalShapesOnShortTexts) {
    const int scale = 9;
    for (const PathologicalShape& shape : pathologicalShapes()) {
        std::string pattern = shape.pattern(scale);
        Compiled r(regcomp(pattern.c_str()));
        ASSERT_NE(r, nullptr) << pattern;
        for (int n = 0; n <= scale; n++) {
            std::string text = shape.text(n);
            regsetmemo(1, 0);
            EXPECT_TRUE(sameAsReference(r.get(), pattern, text)) << "memo from the first failed step";
            regsetmemo(0, 1);
            EXPECT_TRUE(sameAsReference(r.get(), pattern, text)) << "no memo";
            regsetmemo(0, 0);
            if (HasFailure()) return;
        }
    }
    EXPECT_TRUE(reports.empty());
}

}  // namespace
