// The engine's matcher against a plain recursive matcher written straight
// from the algorithm it replaces: on random patterns and texts, sound and
// with damaged nodes, both must agree on the result, on every entry of
// startp/endp and on the exact sequence of error reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "regprog.h"

namespace {

std::vector<std::string> reports;

void recordReport(char* s) { reports.emplace_back(s); }

// ---- The recursive reference ---------------------------------------------------
//
// It bounds its reads exactly as the engine documents: a link out of the
// program is no link, an operand not 0-terminated inside it is a damaged node.

struct Reference {
    regexp* prog;
    const char* input;
    const char* bol;

    const char* begin() const { return prog->program; }
    std::size_t len() const { return prog->regplen; }

    const char* node(const char* p) const {
        if (p == nullptr) return nullptr;
        std::ptrdiff_t at = p - begin();
        return at >= 1 && static_cast<std::size_t>(at) + 3 <= len() ? p : nullptr;
    }
    const char* next(const char* p) const {
        unsigned offset = regoffset(p);
        if (offset == 0) return nullptr;
        std::ptrdiff_t at = p - begin();
        std::ptrdiff_t to = regop(p) == OP_LOOP_BACK ? at - offset : at + offset;
        if (to < 1 || static_cast<std::size_t>(to) + 3 > len()) return nullptr;
        return begin() + to;
    }
    const char* string(const char* p) const {
        const char* s = p + 3;
        std::size_t at = static_cast<std::size_t>(s - begin());
        if (at >= len()) return nullptr;
        return std::memchr(s, 0, len() - at) != nullptr ? s : nullptr;
    }

    long repeat(const char* p) {
        const char* s = input;
        int op = p == nullptr ? -1 : regop(p);
        const char* m = (op == OP_LITERAL || op == OP_IN_SET || op == OP_NOT_IN_SET) ? string(p) : "";
        if (m == nullptr) op = -1;
        if (op == OP_ANY_CHAR) {
            s += std::strlen(s);
        } else if (op == OP_LITERAL) {
            while (*s != 0 && *s == *m) s++;
        } else if (op == OP_IN_SET) {
            while (*s != 0 && std::strchr(m, *s) != nullptr) s++;
        } else if (op == OP_NOT_IN_SET) {
            while (*s != 0 && std::strchr(m, *s) == nullptr) s++;
        } else {
            regerror("internal foulup");
            return 0;
        }
        long n = s - input;
        input = s;
        return n;
    }

    int match(const char* scan) {
        scan = node(scan);
        while (scan != nullptr) {
            const char* nx = next(scan);
            int op = regop(scan);
            const char* m = nullptr;
            if (op == OP_LITERAL || op == OP_IN_SET || op == OP_NOT_IN_SET) {
                m = string(scan);
                if (m == nullptr) {
                    regerror("memory corruption");
                    return 0;
                }
            }
            if (op == OP_MATCHED) return 1;
            if (op == OP_TEXT_START) {
                if (input != bol) return 0;
            } else if (op == OP_TEXT_END) {
                if (*input != 0) return 0;
            } else if (op == OP_ANY_CHAR) {
                if (*input == 0) return 0;
                input++;
            } else if (op == OP_LITERAL) {
                std::size_t l = std::strlen(m);
                if (*m != *input || std::strncmp(m, input, l) != 0) return 0;
                input += l;
            } else if (op == OP_IN_SET || op == OP_NOT_IN_SET) {
                if (*input == 0 || (std::strchr(m, *input) != nullptr) != (op == OP_IN_SET)) return 0;
                input++;
            } else if (op == OP_EMPTY || op == OP_LOOP_BACK) {
            } else if (op == OP_CHOICE) {
                if (nx == nullptr || regop(nx) != OP_CHOICE) {
                    nx = node(scan + 3);
                } else {
                    for (const char* c = scan; c != nullptr && regop(c) == OP_CHOICE; c = next(c)) {
                        const char* save = input;
                        if (match(c + 3)) return 1;
                        input = save;
                    }
                    return 0;
                }
            } else if (op == OP_ZERO_OR_MORE || op == OP_ONE_OR_MORE) {
                char nextch = 0;
                if (nx != nullptr && regop(nx) == OP_LITERAL && string(nx) != nullptr) nextch = *string(nx);
                long min = op == OP_ONE_OR_MORE ? 1 : 0;
                const char* save = input;
                long no = repeat(node(scan + 3));
                while (no >= min) {
                    if (nextch == 0 || *input == nextch) {
                        if (match(nx)) return 1;
                    }
                    no--;
                    input = save + no;
                }
                return 0;
            } else if (op > OP_GROUP_OPEN && op < OP_GROUP_CLOSE + NSUBEXP && op != OP_GROUP_CLOSE) {
                bool open = op < OP_GROUP_CLOSE;
                int n = open ? op - OP_GROUP_OPEN : op - OP_GROUP_CLOSE;
                const char* save = input;
                if (!match(nx)) return 0;
                char*& slot = open ? prog->startp[n] : prog->endp[n];
                if (slot == nullptr) slot = const_cast<char*>(save);
                return 1;
            } else {
                regerror("memory corruption");
                return 0;
            }
            scan = nx;
        }
        regerror("corrupted pointers");
        return 0;
    }

    int attempt(const char* s) {
        input = s;
        for (int i = 0; i < NSUBEXP; i++) prog->startp[i] = prog->endp[i] = nullptr;
        if (!match(prog->program + 1)) return 0;
        prog->startp[0] = const_cast<char*>(s);
        prog->endp[0] = const_cast<char*>(input);
        return 1;
    }

    int exec(const char* string) {
        if (prog->regmust != nullptr) {
            const char* s = string;
            while ((s = std::strchr(s, prog->regmust[0])) != nullptr &&
                   std::strncmp(s, prog->regmust, static_cast<std::size_t>(prog->regmlen)) != 0) {
                s++;
            }
            if (s == nullptr) return 0;
        }
        bol = string;
        if (prog->reganch) return attempt(string);
        if (prog->regstart != 0) {
            for (const char* s = std::strchr(string, prog->regstart); s != nullptr;
                 s = std::strchr(s + 1, prog->regstart)) {
                if (attempt(s)) return 1;
            }
            return 0;
        }
        const char* s = string;
        do {
            if (attempt(s)) return 1;
        } while (*s++ != 0);
        return 0;
    }
};

// ---- Random patterns and damage ------------------------------------------------

std::string randomPattern(std::mt19937& rng, int depth = 0) {
    static const char* atoms[] = {"a", "b", "ab", "ba", ".", "[ab]", "[^a]", "^", "$", "\\a", "c"};
    std::string out;
    int pieces = static_cast<int>(rng() % 4);
    for (int i = 0; i < pieces; i++) {
        if (depth < 3 && rng() % 4 == 0) {
            out += "(" + randomPattern(rng, depth + 1) + ")";
        } else {
            out += atoms[rng() % std::size(atoms)];
        }
        const char* quant[] = {"", "", "*", "+", "?"};
        out += quant[rng() % 5];
    }
    if (rng() % 4 == 0) out += "|" + randomPattern(rng, depth + 1);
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
void damage(regexp* r, std::mt19937& rng) {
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

struct Outcome {
    int result;
    std::vector<std::string> reports;
    std::vector<const char*> positions;
    bool operator==(const Outcome&) const = default;
};

Outcome capture(regexp* r, int result) {
    Outcome o{result, reports, {}};
    for (int i = 0; i < NSUBEXP; i++) {
        o.positions.push_back(r->startp[i]);
        o.positions.push_back(r->endp[i]);
    }
    reports.clear();
    return o;
}

// Entries set to a marker show which ones each matcher leaves alone. Only
// the whole match and the pattern's groups get one: the engine is the only
// writer of the arrays, and the entries past the last group stay null from
// the compile on.
void markPositions(regexp* r, const std::string& pattern) {
    static char marker;
    int groups = static_cast<int>(std::count(pattern.begin(), pattern.end(), '('));
    for (int i = 0; i < NSUBEXP; i++) r->startp[i] = r->endp[i] = i <= groups ? &marker : nullptr;
}

void compareOn(regexp* r, const std::string& pattern, const std::string& text) {
    markPositions(r, pattern);
    reports.clear();
    Reference ref{r, nullptr, nullptr};
    Outcome expected = capture(r, ref.exec(text.c_str()));
    markPositions(r, pattern);
    Outcome actual = capture(r, regexec(r, text.c_str()));
    ASSERT_TRUE(actual == expected) << "pattern '" << pattern << "' text '" << text
                                    << "': result " << actual.result << " vs " << expected.result
                                    << ", reports " << actual.reports.size() << " vs "
                                    << expected.reports.size();
}

struct FreeRecord {
    void operator()(regexp* r) const { std::free(r); }
};

class AgainstReference : public testing::Test {
protected:
    void SetUp() override { set_regerror_func(recordReport); }
    void TearDown() override { set_regerror_func(nullptr); }
    int compareOnRandomTexts(const std::string& pattern, std::mt19937& rng, int texts);
};

// Compiles `pattern` (a refused one compares nothing) and compares engine and
// reference on `texts` random texts; returns how many were compared.
int AgainstReference::compareOnRandomTexts(const std::string& pattern, std::mt19937& rng, int texts) {
    reports.clear();
    std::unique_ptr<regexp, FreeRecord> r(regcomp(pattern.c_str()));
    if (r == nullptr) return 0;
    for (int t = 0; t < texts; t++) {
        compareOn(r.get(), pattern, randomText(rng));
        if (HasFatalFailure()) return t + 1;
    }
    return texts;
}

TEST_F(AgainstReference, SoundPrograms) {
    std::mt19937 rng(20261222);
    int compared = 0;
    while (compared < 20000) {
        std::string pattern = randomPattern(rng);
        compared += compareOnRandomTexts(pattern, rng, 4);
        if (HasFatalFailure()) return;
    }
}

// Long lists of alternatives, where the matcher dispatches on the first
// character instead of trying every alternative.
TEST_F(AgainstReference, LongAlternations) {
    std::mt19937 rng(99);
    int compared = 0;
    while (compared < 8000) {
        std::string list;
        int n = 8 + static_cast<int>(rng() % 30);
        for (int i = 0; i < n; i++) {
            std::string alt = randomPattern(rng, 2);
            if (rng() % 2) alt = "(" + alt + ")";
            list += (i ? "|" : "") + alt;
        }
        std::string pattern = rng() % 2 ? list : (rng() % 2 ? "^(" : "x*(") + list + ")$";
        compared += compareOnRandomTexts(pattern, rng, 16);
        if (HasFatalFailure()) return;
    }
}

TEST_F(AgainstReference, DamagedPrograms) {
    std::mt19937 rng(7);
    int compared = 0;
    while (compared < 20000) {
        std::string pattern = randomPattern(rng);
        reports.clear();
        std::unique_ptr<regexp, FreeRecord> r(regcomp(pattern.c_str()));
        if (r == nullptr) continue;
        int hits = 1 + static_cast<int>(rng() % 2);
        for (int i = 0; i < hits; i++) damage(r.get(), rng);
        for (int t = 0; t < 4; t++, compared++) {
            compareOn(r.get(), pattern, randomText(rng));
            if (HasFatalFailure()) return;
        }
    }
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
// so that the loop compiles.
std::string loopedAlternation(std::mt19937& rng) {
    static const char* first[] = {"a", "b", "ab", "[ab]", "."};
    std::string list;
    int n = 8 + static_cast<int>(rng() % 30);
    for (int i = 0; i < n; i++) list += (i ? "|" : "") + (first[rng() % 5] + randomPattern(rng, 2));
    return "(" + list + ")*$";
}

// `pairs` comparisons on patterns from `generate`, four texts each; with
// `damaged`, every second program has one or two damaged nodes.
void compareRandom(std::mt19937& rng, int pairs, std::string (*generate)(std::mt19937&, int),
                   bool damaged) {
    int compared = 0;
    for (int k = 0; compared < pairs; k++) {
        std::string pattern = generate(rng, 0);
        reports.clear();
        std::unique_ptr<regexp, FreeRecord> r(regcomp(pattern.c_str()));
        if (r == nullptr) continue;
        if (damaged && k % 2 == 0) {
            int hits = 1 + static_cast<int>(rng() % 2);
            for (int i = 0; i < hits; i++) damage(r.get(), rng);
        }
        for (int t = 0; t < 4; t++, compared++) {
            compareOn(r.get(), pattern, longerText(rng));
            if (testing::Test::HasFatalFailure()) return;
        }
    }
}

TEST_F(AgainstReferenceWithMemo, SoundAndDamagedPrograms) {
    std::mt19937 rng(4242);
    compareRandom(rng, 20000, randomPattern, true);
}

TEST_F(AgainstReferenceWithMemo, LoopsOverLongAlternations) {
    std::mt19937 rng(77);
    compareRandom(rng, 1000, [](std::mt19937& g, int) { return loopedAlternation(g); }, false);
}

// The shapes that make plain backtracking exponential, on texts short
// enough for the reference: prefix, n times unit, suffix.
TEST_F(AgainstReferenceWithMemo, PathologicalShapesOnShortTexts) {
    struct Shape {
        const char* pattern;
        const char* prefix;
        const char* unit;
        const char* suffix;
    };
    const Shape shapes[] = {
        {"(a|a)*b", "", "a", "xb"},
        {"(a|ab|b)*c", "", "ab", "xc"},
        {"(a|aa)+$", "", "a", "b"},
        {"(a+)+b", "", "a", ""},
        {"(x+x+)+y", "", "x", ""},
        {"(.+.+)+x", "", "a", ""},
        {"((a|b)+)+c", "", "ab", "x"},
        {"([ab]+[bc]+)+d", "", "ab", ""},
        {".*.*.*.*.*.*.*.*.*.*q$", "", "a", "qa"},
        {".*.*.*.*.*.*.*.*.*.*[q]", "", "a", ""},
        {".*a.*a.*a.*a.*a.*a.*a.*a.*a.*b", "b", "a", ""},
        {"a?a?a?a?a?a?a?a?aaaaaaaa", "", "a", ""},
        {"^(a|a)*b|^(a+)(a)$", "", "a", ""},
        {"(a|a)*b|(a)$", "", "a", ""},
        {"^((a)|(a))*b|^((a)|(a))*$", "", "a", ""},
    };
    for (const Shape& sh : shapes) {
        std::unique_ptr<regexp, FreeRecord> r(regcomp(sh.pattern));
        ASSERT_NE(r, nullptr) << sh.pattern;
        std::string text = sh.prefix;
        for (int n = 0; n <= 8; n++, text.insert(std::strlen(sh.prefix), sh.unit)) {
            compareOn(r.get(), sh.pattern, text + sh.suffix);
            if (HasFatalFailure()) return;
        }
    }
}

}  // namespace
