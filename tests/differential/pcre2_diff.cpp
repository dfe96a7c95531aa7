// The engine against PCRE2 on the syntax both read alike. Random patterns are
// written twice, once for each engine (our \c is the character c itself;
// PCRE2 gets every non-alphanumeric literal escaped), and both must agree on
// whether a text matches, on the span of the match and on every group.
// PCRE2 reads them our way: no UTF, $ only at the very end, . matches all.
//
// Left out of the generator, because the two engines read them differently:
// a quantifier after a quantifier or after ^ or $, * or + after what can
// match the empty string (we refuse those), ranges that chain (a-c-e), a
// backslash or [ inside a set, a set that PCRE2 would read as a POSIX
// element ([.a.], [:a:]), {, and ( followed by * or ?.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "regprog.h"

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

using Span = std::pair<long, long>;  // {-1, -1}: unset

struct Answer {
    bool matched = false;
    std::vector<Span> spans;  // 0: the whole match, then each group
    bool operator==(const Answer&) const = default;
};

Answer ourAnswer(regexp* r, const std::string& text, int groups) {
    Answer a;
    a.matched = regexec(r, text.c_str()) == 1;
    if (a.matched) {
        for (int n = 0; n <= groups; n++) {
            if (r->startp[n] == nullptr) {
                a.spans.emplace_back(-1, -1);
            } else {
                a.spans.emplace_back(r->startp[n] - text.c_str(), r->endp[n] - text.c_str());
            }
        }
    }
    return a;
}

Answer ourAnswer(const std::string& pattern, const std::string& text, int groups) {
    regexp* r = regcomp(pattern.c_str());
    if (r == nullptr) return Answer{};
    Answer a = ourAnswer(r, text, groups);
    std::free(r);
    return a;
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
            *error = "compile: " + message(code);
            return false;
        }
        pcre2_match_data* md = pcre2_match_data_create_from_pattern(re, nullptr);
        int rc = pcre2_match(re, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, md,
                             context_);
        bool ok = rc > 0 || rc == PCRE2_ERROR_NOMATCH;
        if (!ok) *error = "match: " + message(rc);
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
        return s.first < 0 ? std::string("NONE")
                           : "{" + std::to_string(s.first) + ", " + std::to_string(s.second) + "}";
    };
    std::string r = "{" + cLiteral(pattern) + ", " + cLiteral(text) + ", " +
                    (expected.matched ? "true" : "false") + ", ";
    r += expected.matched ? span(expected.spans[0]) : "{}";
    r += ", {";
    for (std::size_t n = 1; n < expected.spans.size(); n++) r += (n > 1 ? ", " : "") + span(expected.spans[n]);
    return r + "}},";
}

std::string describe(const Answer& a) {
    if (!a.matched) return "no match";
    std::string s;
    for (const Span& sp : a.spans) s += "(" + std::to_string(sp.first) + "," + std::to_string(sp.second) + ")";
    return s;
}

struct FreeRecord {
    void operator()(regexp* r) const { std::free(r); }
};

// ---- Tests ------------------------------------------------------------------------------------

// Compares `count` random pairs; stops early after five disagreements.
void compareRandomPairs(unsigned seed, int count) {
    std::mt19937 rng(seed);
    PatternGen gen(rng);
    Pcre2 pcre2;
    int pairs = 0, matched = 0, failures = 0;
    while (pairs < count && failures < 5) {
        gen.generate();
        std::unique_ptr<regexp, FreeRecord> r(regcomp(gen.ours.c_str()));
        if (r == nullptr) continue;  // we refuse it; PCRE2 may not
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
    std::printf("%d pairs, %d matched\n", pairs, matched);
}

TEST(Pcre2Differential, RandomPatternsAndTexts) { compareRandomPairs(3141592, 100000); }

// The matcher's failure memo starts only after thousands of steps; here it
// starts at the first failed step of every match.
TEST(Pcre2Differential, RandomPatternsWithTheMemoFromTheFirstFailure) {
    regsetmemo(1, 0);
    compareRandomPairs(2718281, 50000);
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
        {"(ab)*", "x" + ab, 1},          // the empty match at the start wins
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

// The shapes that make plain backtracking exponential, on texts short
// enough for PCRE2, which backtracks through them too (prefix, n times unit,
// suffix); with the memo at its usual start and from the first failed step.
TEST(Pcre2Differential, PathologicalShapes) {
    struct Shape {
        const char* pattern;
        int groups;
        const char* prefix;
        const char* unit;
        const char* suffix;
    };
    const Shape shapes[] = {
        {"(a|a)*b", 1, "", "a", "xb"},
        {"(a|ab|b)*c", 1, "", "ab", "xc"},
        {"(a|aa)+$", 1, "", "a", "b"},
        {"(a+)+b", 1, "", "a", ""},
        {"(x+x+)+y", 1, "", "x", ""},
        {"(.+.+)+x", 1, "", "a", ""},
        {"((a|b)+)+c", 2, "", "ab", "x"},
        {"([ab]+[bc]+)+d", 1, "", "ab", ""},
        {".*.*.*.*.*.*.*.*.*.*q$", 0, "", "a", "qa"},
        {".*.*.*.*.*.*.*.*.*.*[q]", 0, "", "a", ""},
        {".*a.*a.*a.*a.*a.*a.*a.*a.*a.*b", 0, "b", "a", ""},
        {"a?a?a?a?a?a?a?a?a?a?a?a?aaaaaaaaaaaa", 0, "", "a", ""},
        {"^(a|a)*b|^(a+)(a)$", 3, "", "a", ""},
        {"(a|a)*b|(a)$", 2, "", "a", ""},
        {"^((a)|(a))*b|^((a)|(a))*$", 6, "", "a", ""},
    };
    Pcre2 pcre2;
    for (std::size_t budget : {0, 1}) {
        regsetmemo(budget, 0);
        for (const Shape& sh : shapes) {
            std::string text = sh.prefix;
            for (int n = 0; n <= 14; n++, text.insert(std::strlen(sh.prefix), sh.unit)) {
                std::string t = text + sh.suffix;
                SCOPED_TRACE(std::string(sh.pattern) + " on " + t);
                Answer theirs;
                std::string error;
                ASSERT_TRUE(pcre2.answer(sh.pattern, t, sh.groups, &theirs, &error)) << error;
                EXPECT_EQ(describe(ourAnswer(sh.pattern, t, sh.groups)), describe(theirs));
            }
        }
    }
    regsetmemo(0, 0);
}

}  // namespace
