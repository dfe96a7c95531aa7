// SPDX-License-Identifier: MIT
// The engine against PCRE2 on the syntax both read alike. Random patterns are
// written twice, once for each engine (our \c is the character c itself;
// PCRE2 gets every non-alphanumeric literal escaped), and both must agree on
// whether a text matches, on the span of the match and on every group.
// PCRE2 reads them our way: no UTF, $ only at the very end, . matches all.
//
// Left out of the generator, because the two engines read them differently:
// a quantifier after a quantifier or after ^ or $ (we refuse those), ranges
// that chain (a-c-e), a backslash or [ inside a set, a set that PCRE2 would
// read as a POSIX element ([.a.], [:a:]), {, and ( followed by * or ?. A
// group that can match the empty string does get a * or + now and then; we
// refuse it, and the random loops count those draws.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/pathological_shapes.h"
#include "support/random_draws.h"
#include "support/reference_matcher.h"
#include "support/regexp_recording.h"
#include "support/spans.h"
#include "engine/regprog.h"

namespace {

// ---- Pattern generator --------------------------------------------------------------

class PatternGen {
public:
    explicit PatternGen(std::mt19937& rng) : rng_(rng) {}

    void generate() {
        ours.clear();
        theirs.clear();
        groups = 0;
        alternatives(0);
    }

    std::string ours;    // the pattern in our syntax
    std::string theirs;  // the same pattern for PCRE2
    int groups = 0;

private:
    int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

    char literalChar() {
        static const char common[] = "aabbc";
        static const char rare[] = "-]} x\n\xe9";
        return pick(8) == 0 ? rare[pick(sizeof rare - 1)] : common[pick(sizeof common - 1)];
    }

    void both(const std::string& s) {
        ours += s;
        theirs += s;
    }

    void literal(char c) {
        ours += c;
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) theirs += '\\';
        theirs += c;
    }

    void escaped() {
        static const char chars[] = "a.*+?()[]|^$\\-";
        char c = chars[pick(sizeof chars - 1)];
        ours += '\\';
        ours += c;
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) theirs += '\\';
        theirs += c;
    }

    // Members are copied verbatim: no backslash, no [, and no - right after a
    // range except the one just before the closing ].
    void set() {
        std::string s = "[";
        if (pick(3) == 0) s += '^';
        if (pick(6) == 0) s += pick(2) ? ']' : '-';
        static const char members[] = "abcd^*x%";
        int n = 1 + pick(3);
        for (int i = 0; i < n; i++) {
            if (pick(3) == 0) {
                char lo = static_cast<char>('a' + pick(3));
                char hi = static_cast<char>(lo + pick(3));
                s += lo;
                s += '-';
                s += hi;
            } else {
                char c = members[pick(sizeof members - 1)];
                s += c == '^' && s.size() == 1 ? 'x' : c;  // a first ^ negates
            }
        }
        if (pick(6) == 0) s += '-';
        s += ']';
        both(s);
    }

    void piece(int depth) {
        int kind = pick(14);
        bool quantifiable = true;
        if (kind < 6) {
            literal(literalChar());
        } else if (kind == 6) {
            both(".");
        } else if (kind == 7) {
            both(pick(2) ? "^" : "$");
            quantifiable = false;
        } else if (kind == 8) {
            escaped();
        } else if (kind < 11) {
            set();
        } else if (depth < 3 && groups < 20) {
            groups++;
            both("(");
            alternatives(depth + 1);
            both(")");
        } else {
            literal(literalChar());
        }
        if (quantifiable && pick(3) == 0) {
            static const char* quantifiers[] = {"*", "+", "?"};
            both(quantifiers[pick(3)]);
        }
    }

    void branch(int depth) {
        int n = pick(5);
        for (int i = 0; i < n; i++) piece(depth);
    }

    void alternatives(int depth) {
        branch(depth);
        for (int i = 0; i < 2 && pick(4) == 0; i++) {
            both("|");
            branch(depth);
        }
    }

    std::mt19937& rng_;
};

std::string randomText(std::mt19937& rng) {
    static const char common[] = "aabbc";
    static const char rare[] = "-]} x\n\xe9.*d";
    std::string t;
    int n = static_cast<int>(rng() % 10);
    for (int i = 0; i < n; i++) {
        t += rng() % 10 == 0 ? rare[rng() % (sizeof rare - 1)] : common[rng() % (sizeof common - 1)];
    }
    return t;
}

// ---- Both engines' answers ------------------------------------------------------------

struct Answer {
    bool matched = false;
    std::vector<Span> spans;  // 0: the whole match, then each group
    bool operator==(const Answer&) const = default;
};

Answer ourAnswer(regexp* r, const std::string& text, int groups) {
    Answer a;
    a.matched = regexec(r, text.c_str()) == 1;
    if (a.matched) {
        for (int n = 0; n <= groups; n++) a.spans.push_back(spanOf(r, n, text.c_str()));
    }
    return a;
}

Answer ourAnswer(const std::string& pattern, const std::string& text, int groups) {
    Compiled r(regcomp(pattern.c_str()));
    if (r == nullptr) return Answer{};
    return ourAnswer(r.get(), text, groups);
}

class Pcre2 {
public:
    Pcre2() {
        context_ = pcre2_match_context_create(nullptr);
        // Long texts against looping groups need far more than the defaults.
        pcre2_set_match_limit(context_, UINT32_MAX);
        pcre2_set_depth_limit(context_, UINT32_MAX);
        pcre2_set_heap_limit(context_, 4u * 1024 * 1024);  // KiB
    }
    ~Pcre2() { pcre2_match_context_free(context_); }
    Pcre2(const Pcre2&) = delete;
    Pcre2& operator=(const Pcre2&) = delete;

    // False when PCRE2 refuses the pattern or fails to finish the match.
    bool answer(const std::string& pattern, const std::string& text, int groups, Answer* a,
                std::string* error) {
        int code;
        PCRE2_SIZE offset;
        pcre2_code* re = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                       PCRE2_DOLLAR_ENDONLY | PCRE2_DOTALL, &code, &offset, nullptr);
        if (re == nullptr) {
            *error = std::string("compile: ") + message(code);
            return false;
        }
        pcre2_match_data* md = pcre2_match_data_create_from_pattern(re, nullptr);
        int rc = pcre2_match(re, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, md,
                             context_);
        bool ok = rc > 0 || rc == PCRE2_ERROR_NOMATCH;
        if (!ok) *error = std::string("match: ") + message(rc);
        *a = Answer{};
        if (rc > 0) {
            a->matched = true;
            PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
            for (int n = 0; n <= groups; n++) {
                if (n >= rc || ov[2 * n] == PCRE2_UNSET) {
                    a->spans.emplace_back(-1, -1);
                } else {
                    a->spans.emplace_back(static_cast<long>(ov[2 * n]), static_cast<long>(ov[2 * n + 1]));
                }
            }
        }
        pcre2_match_data_free(md);
        pcre2_code_free(re);
        return ok;
    }

private:
    static std::string message(int code) {
        PCRE2_UCHAR buf[256];
        pcre2_get_error_message(code, buf, sizeof buf);
        return reinterpret_cast<char*>(buf);
    }

    pcre2_match_context* context_;
};

// ---- Reporting a disagreement as a row of the matching table --------------------------

std::string cLiteral(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 32 || c >= 127) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string row(const std::string& pattern, const std::string& text, const Answer& expected) {
    auto span = [](const Span& s) {
        if (s.first < 0) return std::string("NONE");
        std::string t = "{";
        t += std::to_string(s.first);
        t += ", ";
        t += std::to_string(s.second);
        return t + "}";
    };
    std::string r = "{";
    r += cLiteral(pattern);
    r += ", ";
    r += cLiteral(text);
    r += expected.matched ? ", true, " : ", false, ";
    r += expected.matched ? span(expected.spans[0]) : "{}";
    r += ", {";
    for (std::size_t n = 1; n < expected.spans.size(); n++) {
        if (n > 1) r += ", ";
        r += span(expected.spans[n]);
    }
    return r + "}},";
}

std::string describe(const Answer& a) {
    if (!a.matched) return "no match";
    std::string s;
    for (const Span& sp : a.spans) {
        s += '(';
        s += std::to_string(sp.first);
        s += ',';
        s += std::to_string(sp.second);
        s += ')';
    }
    return s;
}

// ---- Tests ------------------------------------------------------------------------------------

// Compares `count` random pairs, four texts for each pattern that we compile;
// stops early after five disagreements.
//
// The generator writes what we refuse and PCRE2 reads: * or + after what can
// match the empty string ((a?)*, ()+), about one draw in thirteen (7.6% with
// these seeds). At most a fifth of the draws may be refused: that leaves the
// generator room to change, and a compiler that refuses what it accepts now
// goes past it. The loop is bounded by the draws that a fifth allows and
// fails instead of spinning.
//
// Agreement on texts that no pattern matches, or that every pattern matches,
// says little: at least two fifths of the pairs must match and two fifths
// must not (57% match with these seeds).
void compareRandomPairs(const char* what, unsigned seed, long count) {
    std::mt19937 rng(seed);
    PatternGen gen(rng);
    Pcre2 pcre2;
    RandomDraws draws(what, count, 4, 0.2);
    long pairs = 0, matched = 0;
    int failures = 0;
    while (failures < 5 && draws.draw(pairs)) {
        gen.generate();
        Compiled r(regcomp(gen.ours.c_str()));
        if (r == nullptr) {  // we refuse it; PCRE2 may not
            draws.refused();
            continue;
        }
        for (int t = 0; t < 4; t++, pairs++) {
            std::string text = randomText(rng);
            Answer theirs;
            std::string error;
            if (!pcre2.answer(gen.theirs, text, gen.groups, &theirs, &error)) {
                ADD_FAILURE() << "PCRE2 " << error << " on " << gen.theirs;
                failures++;
                break;
            }
            Answer ours = ourAnswer(r.get(), text, gen.groups);
            matched += ours.matched;
            if (!(ours == theirs)) {
                ADD_FAILURE() << "ours " << describe(ours) << ", PCRE2 (" << gen.theirs << ") "
                              << describe(theirs) << "\n  row: " << row(gen.ours, text, theirs);
                failures++;
            }
        }
    }
    std::printf("%ld pairs, %ld matched, %ld patterns drawn\n", pairs, matched, draws.draws());
    if (failures > 0) return;
    EXPECT_TRUE(draws.finished(pairs));
    EXPECT_GE(matched, pairs * 2 / 5) << "pairs that matched";
    EXPECT_GE(pairs - matched, pairs * 2 / 5) << "pairs that did not match";
}

TEST(Pcre2Differential, RandomPatternsAndTexts) { compareRandomPairs("random pairs", 3141592, 100000); }

// The matcher's failure memo starts only after thousands of steps; here it
// starts at the first failed step of every match.
TEST(Pcre2Differential, RandomPatternsWithTheMemoFromTheFirstFailure) {
    regsetmemo(1, 0);
    compareRandomPairs("random pairs with the memo", 2718281, 50000);
    regsetmemo(0, 0);
}

struct LongCase {
    const char* pattern;
    std::string text;
    int groups;
};

TEST(Pcre2Differential, LongTextsAgainstLoopingGroups) {
    std::string ab, aabc;
    for (int i = 0; i < 60000; i++) ab += "ab";
    for (int i = 0; i < 40000; i++) aabc += i % 3 ? "a" : "bc";
    const LongCase cases[] = {
        {"(ab)*", ab, 1},
        {"(ab)*", std::string("x") + ab, 1},  // the empty match at the start wins
        {"((a)|b)+", ab, 2},
        {"((a)|b)+", std::string(150000, 'b') + "a", 2},
        {"(a|b)*c", ab + "c", 1},
        {"(a|b)*c", ab, 1},              // no c: every start fails after a long run
        {"(a|bc)+d", aabc + "d", 1},
        {"(a|bc)+d", std::string(100000, 'a') + "bcbcd", 1},
    };
    Pcre2 pcre2;
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.pattern);
        Answer theirs;
        std::string error;
        ASSERT_TRUE(pcre2.answer(tc.pattern, tc.text, tc.groups, &theirs, &error)) << error;
        EXPECT_EQ(describe(ourAnswer(tc.pattern, tc.text, tc.groups)), describe(theirs));
    }
}

// The shapes that make plain backtracking exponential (pathological_shapes.h),
// on texts short enough for PCRE2, which backtracks through them too: 0..14
// units, each pattern at size 14; with the memo at its usual start and from
// the first failed step. Some rows match on these texts, and each must.
TEST(Pcre2Differential, PathologicalShapes) {
    const int scale = 14;
    Pcre2 pcre2;
    for (std::size_t budget : {0, 1}) {
        regsetmemo(budget, 0);
        long pairs = 0, matched = 0;
        for (const PathologicalShape& shape : pathologicalShapes()) {
            std::string pattern = shape.pattern(scale);
            int groups = groupCount(pattern);
            for (int n = 0; n <= scale; n++, pairs++) {
                std::string t = shape.text(n);
                SCOPED_TRACE(pattern + " on " + t);
                Answer theirs;
                std::string error;
                ASSERT_TRUE(pcre2.answer(pattern, t, groups, &theirs, &error)) << error;
                Answer ours = ourAnswer(pattern, t, groups);
                matched += ours.matched;
                EXPECT_EQ(describe(ours), describe(theirs));
            }
        }
        // Six rows match on most of their texts: 73 of the 225 pairs.
        EXPECT_GE(matched, pairs / 4) << "pairs that matched, memo budget " << budget;
    }
    regsetmemo(0, 0);
}

}  // namespace
