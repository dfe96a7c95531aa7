// SPDX-License-Identifier: MIT
// What texts a compiled program can match at all: the length of the shortest
// text over a given set of characters that the program matches. The
// configuration check uses it to find values that can never match what they
// are tested against (a flag name that needs a blank, a phone prefix that
// needs a letter or more digits than the phone has).
//
// A match of the program somewhere in a text t is a path through the program
// from its first node to OP_MATCHED that consumes a piece v of t; ^ holds only
// where v starts at the start of t, $ only where v ends at its end. Taking
// t = v itself keeps every such path valid, so a program matches some text of
// length n exactly when it has a path that consumes n characters, passes ^
// only before the first of them and $ only after the last. The shortest such
// path is found with Dijkstra's search over (node, consumed anything yet,
// passed $) states, each node's cost the characters it consumes.
#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>

#include "engine/regprog.h"

namespace {

// The search state: a node (its offset) and the two facts that decide
// whether ^ and the consuming nodes may still pass.
struct State {
    long length;
    std::uint32_t node;
    bool started;  // a character has been consumed: ^ no longer holds
    bool ended;    // $ has been passed: nothing more may be consumed
    bool operator>(const State& o) const { return length > o.length; }
};

// Whether a one-character node admits one character of the alphabet.
bool admitsOne(const char* p, const bool* alphabet) {
    for (int c = 1; c < 256; c++)
        if (alphabet[c] && regtakes(p, static_cast<char>(c))) return true;
    return false;
}

// Whether every character of a literal is in the alphabet.
bool admitsLiteral(const char* p, const bool* alphabet) {
    for (const char* s = regopnd(p); *s != '\0'; s++)
        if (!alphabet[static_cast<unsigned char>(*s)]) return false;
    return true;
}

class Search {
public:
    Search(const regexp* r, const bool* alphabet) : prog(r->program), plen(r->regplen), alpha(alphabet) {}

    // The length of the shortest path, -1 when there is none, -2 when the
    // memory for the search cannot be had.
    long run() {
        const std::size_t states = plen * 4;
        // A push only ever lowers a state's length, so each state is expanded
        // once at most and pushes two others at most (a choice): the queue
        // never holds more than this many entries.
        queuecap = 2 * states + 1;
        best.reset(new (std::nothrow) long[states]);
        queue.reset(new (std::nothrow) State[queuecap]);
        if (!best || !queue) return -2;
        std::fill(best.get(), best.get() + states, -1);
        push(State{0, 1, false, false});
        while (queued > 0) {
            std::pop_heap(queue.get(), queue.get() + queued, std::greater<State>());
            State s = queue[--queued];
            if (best[index(s)] != s.length) continue;  // a shorter way was found since
            const char* p = prog + s.node;
            if (regop(p) == OP_MATCHED) return s.length;
            expand(p, s);
        }
        return -1;
    }

private:
    std::size_t index(const State& s) const {
        return static_cast<std::size_t>(s.node) * 4 + (s.started ? 2 : 0) + (s.ended ? 1 : 0);
    }

    void push(const State& s) {
        long& known = best[index(s)];
        if (known >= 0 && known <= s.length) return;
        known = s.length;
        assert(queued < queuecap);
        queue[queued++] = s;
        std::push_heap(queue.get(), queue.get() + queued, std::greater<State>());
    }

    void to(const char* p, const State& s, long consumed, bool ended) {
        if (p == nullptr) return;
        push(State{s.length + consumed, static_cast<std::uint32_t>(p - prog), s.started || consumed > 0,
                   s.ended || ended});
    }

    void expand(const char* p, const State& s) {
        const char* next = regnextnode(p);
        int op = regop(p);
        switch (op) {
        case OP_TEXT_START:
            if (!s.started) to(next, s, 0, false);
            return;
        case OP_TEXT_END:
            to(next, s, 0, true);
            return;
        case OP_ANY_CHAR:
        case OP_IN_SET:
        case OP_NOT_IN_SET:
            if (!s.ended && admitsOne(p, alpha)) to(next, s, 1, false);
            return;
        case OP_LITERAL:
            if (!s.ended && admitsLiteral(p, alpha)) to(next, s, static_cast<long>(std::strlen(regopnd(p))), false);
            return;
        case OP_CHOICE:
            to(regopnd(p), s, 0, false);
            if (next != nullptr && regop(next) == OP_CHOICE) to(next, s, 0, false);
            return;
        case OP_ZERO_OR_MORE:
            to(next, s, 0, false);  // repeats only lengthen a text
            return;
        case OP_ONE_OR_MORE:
            if (!s.ended && admitsOne(regopnd(p), alpha)) to(next, s, 1, false);
            return;
        default:  // empty nodes and group boundaries
            to(next, s, 0, false);
            return;
        }
    }

    const char* prog;
    std::size_t plen;
    const bool* alpha;
    std::unique_ptr<long[]> best;    // per state: the shortest length known, or -1
    std::unique_ptr<State[]> queue;  // a min-heap by length
    std::size_t queuecap = 0, queued = 0;
};

}  // namespace

long regshortest(const regexp* prog, const bool* alphabet) {
    if (prog == nullptr || static_cast<unsigned char>(prog->program[0]) != PROGRAM_MARK) return -2;
    return Search(prog, alphabet).run();
}
