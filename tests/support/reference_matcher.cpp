// SPDX-License-Identifier: MIT
#include "reference_matcher.h"

#include <algorithm>
#include <cstring>

#include "regexp_recording.h"
#include "engine/regprog.h"
#include "spans.h"

namespace {

// It bounds its reads exactly as the engine documents: a link out of the
// program is no link, an operand not 0-terminated inside it is a damaged node.
struct Reference {
    regexp* prog;
    const char* input;
    const char* bol;

    const char* begin() const { return prog->program; }
    std::size_t len() const { return prog->regplen; }

    // Returns `p` only if its three header bytes lie inside the program. Offset 0 is refused
    // because nodes start at program + 1.
    const char* node(const char* p) const {
        if (p == nullptr) return nullptr;
        std::ptrdiff_t at = p - begin();
        return at >= 1 && static_cast<std::size_t>(at) + 3 <= len() ? p : nullptr;
    }
    // Expects a `p` that node() has accepted, as it reads the header unchecked. The stored offset
    // is unsigned, so the direction comes from the opcode: only OP_LOOP_BACK links backwards.
    const char* next(const char* p) const {
        unsigned offset = regoffset(p);
        if (offset == 0) return nullptr;
        std::ptrdiff_t at = p - begin();
        std::ptrdiff_t to = regop(p) == OP_LOOP_BACK ? at - offset : at + offset;
        if (to < 1 || static_cast<std::size_t>(to) + 3 > len()) return nullptr;
        return begin() + to;
    }
    // The terminator must be found before the program's end, since the callers run strlen, strchr
    // and strncmp on the result.
    const char* string(const char* p) const {
        const char* s = p + 3;
        std::size_t at = static_cast<std::size_t>(s - begin());
        if (at >= len()) return nullptr;
        return std::memchr(s, 0, len() - at) != nullptr ? s : nullptr;
    }

    // Greedily moves `input` over all characters the single-character node at `p` accepts and
    // returns how many. A null node, an unusable operand or another opcode is reported and counts
    // as 0, with `input` unmoved.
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

    // Follows the chain from `scan`, recursing only where it may have to come back: choices,
    // repeats and groups. On success `input` stands at the end of the match; on failure it may
    // have moved, so callers that try again restore it. Every caller passes a success straight up,
    // so nothing is retried after one.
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
                // The end of the text needs its own test: strchr also finds the terminator of `m`,
                // so a set would otherwise accept the 0 and `input` would step past it.
                if (*input == 0 || (std::strchr(m, *input) != nullptr) != (op == OP_IN_SET)) return 0;
                input++;
            } else if (op == OP_EMPTY || op == OP_LOOP_BACK) {
            } else if (op == OP_CHOICE) {
                // A choice with no sibling leaves nothing to go back to, so its body is followed
                // in this same loop.
                if (nx == nullptr || regop(nx) != OP_CHOICE) {
                    nx = node(scan + 3);
                } else {
                    // Alternatives are tried in link order and the first that leads to a complete
                    // match wins, because match(c + 3) covers the rest of the program as well as
                    // the body.
                    for (const char* c = scan; c != nullptr && regop(c) == OP_CHOICE; c = next(c)) {
                        const char* save = input;
                        if (match(c + 3)) return 1;
                        input = save;
                    }
                    return 0;
                }
            } else if (op == OP_ZERO_OR_MORE || op == OP_ONE_OR_MORE) {
                char nextch = 0;
                // When a literal follows, its first character rules out split points without
                // recursing. For a*b on "aac", repeat() takes 2, and none of the counts 2, 1 and 0
                // leaves `input` at a b, so the node fails without a single call of match().
                if (nx != nullptr && regop(nx) == OP_LITERAL && string(nx) != nullptr) nextch = *string(nx);
                long min = op == OP_ONE_OR_MORE ? 1 : 0;
                const char* save = input;
                long no = repeat(node(scan + 3));
                while (no >= min) {
                    if (nextch == 0 || *input == nextch) {
                        if (match(nx)) return 1;
                    }
                    no--;
                    // Computed from `save`, since the failed match(nx) may have moved `input`.
                    input = save + no;
                }
                return 0;
            } else if (op > OP_GROUP_OPEN && op < OP_GROUP_CLOSE + NSUBEXP && op != OP_GROUP_CLOSE) {
                bool open = op < OP_GROUP_CLOSE;
                int n = open ? op - OP_GROUP_OPEN : op - OP_GROUP_CLOSE;
                const char* save = input;
                // The rest is matched before the slot is written, so a failed path records
                // nothing. In a loop the last pass returns first and fills the slot, and earlier
                // passes find it taken: (a|b)* on "ab" leaves group 1 at 1 to 2.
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
        // Reached when the chain ends without OP_MATCHED, or when the starting node was invalid.
        regerror("corrupted pointers");
        return 0;
    }

    int attempt(const char* s) {
        input = s;
        // Needed before each attempt, because match() fills only slots that are null.
        for (int i = 0; i < NSUBEXP; i++) prog->startp[i] = prog->endp[i] = nullptr;
        if (!match(prog->program + 1)) return 0;
        prog->startp[0] = const_cast<char*>(s);
        prog->endp[0] = const_cast<char*>(input);
        return 1;
    }

    int exec(const char* string) {
        // If the required literal is missing, the search ends before any attempt and startp and
        // endp keep what they held. markPositions() makes that visible.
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
        // The body also runs at the terminator, so a pattern that matches nothing can succeed at
        // the end: "ab" is tried at offsets 0, 1 and 2.
        do {
            if (attempt(s)) return 1;
        } while (*s++ != 0);
        return 0;
    }
};

}  // namespace

int referenceExec(regexp* prog, const char* text) {
    Reference ref{prog, nullptr, nullptr};
    return ref.exec(text);
}

int groupCount(const std::string& pattern) {
    return static_cast<int>(std::count(pattern.begin(), pattern.end(), '('));
}

void markPositions(regexp* r, const std::string& pattern) {
    // Its address lies outside any text, so an entry that still holds it was not written.
    static char marker;
    int groups = groupCount(pattern);
    // "(a)(b)" has two groups, so entries 0 to 2 get the marker and the rest null.
    for (int i = 0; i < NSUBEXP; i++) r->startp[i] = r->endp[i] = i <= groups ? &marker : nullptr;
}

testing::AssertionResult sameAsReference(regexp* r, const std::string& pattern, const std::string& text) {
    markPositions(r, pattern);
    reports.clear();
    // takeOutcome() also empties `reports`, so the second run starts clean. Both runs get the same
    // buffer from text.c_str(), which lets their positions be compared as raw pointers.
    MatchOutcome expected = takeOutcome(r, referenceExec(r, text.c_str()));
    markPositions(r, pattern);
    MatchOutcome actual = takeOutcome(r, regexec(r, text.c_str()));
    if (actual == expected) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "pattern '" << pattern << "' text '" << text << "': engine "
                                       << describe(actual) << ", reference " << describe(expected)
                                       << (actual.result == expected.result && actual.reports == expected.reports
                                               ? " (positions differ)"
                                               : "");
}
