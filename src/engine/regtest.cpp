// SPDX-License-Identifier: MIT
// The engine's yes/no question (regtest): what regexec answers and reports,
// without the positions, for records that only a handle reaches.
//
// Such a record's program cannot change after its compile, so it is compared
// with its copy once, when the question first meets it, not on every call.
// That first meeting also settles how the record is answered (DfaPlan in
// regdfa.h): by regexec if its program has changed, by a search for the
// literal if it is one literal, by the automaton if the automaton takes its
// program, by the backtracker otherwise. The automaton (regdfa.cpp) answers wherever its answer must be regexec's:
// on a sound program the backtracker only ever reports "out of space", so
// the automaton answers only texts on which the backtracker's stack cannot
// reach its cap. On longer texts the backtracker runs as regexec runs it,
// group frames and all, and says what it says; where the automaton gives
// up on a text, the backtracker answers it without recording positions.
//
// The bound on the stack. The walk keeps at most one frame for each visit to
// a node on its current path from the attempt's start, and pushes one only
// at a choice, a repeat or a group boundary (the "pushers", P of them).
// A piece under * or + can never match the empty string (the compiler
// refuses one that could), so a path cannot come back to a node without
// taking a character: between two steps that take characters it visits
// each node at most once, and so pushes at most P frames. A path on a text
// of L characters takes characters in at most L steps, which leaves at most
// L + 1 such stretches and L frames pushed by the steps themselves (a
// repeat that takes characters): at most (L + 1) * P + L frames. The stack
// grows until it holds its cap and gives up only past it, so at or below
// the cap no text can make it report. The failure memo only cuts paths
// short, which never deepens the stack.
#include <cstring>

#include "engine/regdfa.h"

using namespace regengine;

namespace {

// Whether the text, read up to `stop`, has at most `longest` characters.
bool textwithin(const char* string, const char* stop, std::size_t longest) {
    auto read = static_cast<std::size_t>(stop - string);
    if (read > longest) return false;
    return *stop == '\0' || read + ::strnlen(stop, longest - read + 1) <= longest;
}

// The longest text on which the backtracker cannot run out of stack, as
// (L + 1) * P + L <= cap; false when not even the empty text is safe. Kept
// with the automaton for the cap it was worked out for.
bool shallowlength(const HookSettings& hooks, regdfa* dfa, std::size_t& longest) {
    std::size_t cap = hooks.regstacklimit;
    if (dfa->stackcap != cap) {
        dfa->stackcap = cap;
        dfa->shallow = cap >= dfa->pushers;
        dfa->longest = dfa->shallow ? (cap - dfa->pushers) / (dfa->pushers + 1) : 0;
    }
    longest = dfa->longest;
    return dfa->shallow;
}

// Whether the literal that the automaton of `prog` keeps (the whole of a
// one-literal program, or regrequiredliteral) occurs in `string`.
// The scan looks for the literal's last character other than a blank, which
// in a flag list ("V32", "XA") is far rarer than the blank that opens each
// flag, and compares around it.
bool hasliteral(const regexp* prog, const char* string, const regdfa* dfa) {
    const char* lit = prog->program + dfa->literal;
    const std::size_t pivot = dfa->pivot, len = dfa->literallen;
    for (const char* c = std::strchr(string, lit[pivot]); c != nullptr; c = std::strchr(c + 1, lit[pivot])) {
        if (static_cast<std::size_t>(c - string) < pivot) continue;
        const char* at = c - pivot;
        std::size_t i = 0;
        while (i < len && at[i] == lit[i]) i++;  // stops at the text's 0, which no literal holds
        if (i == len) return true;
    }
    return false;
}

bool copyintact(regexp* prog) {
    RegSide* side = regsideof(prog);
    return std::memcmp(regsidearray<char>(side, side->copy), prog->program, prog->regplen) == 0;
}

// The automaton's answer where it must be the backtracker's; the
// backtracker's elsewhere.
int regtestautomaton(EngineState& engine, regexp* prog, const char* string, regdfa* dfa) {
    // As in regexec, first of all: a text without regmust is no match.
    if (prog->regmust != nullptr && !regmusthere(prog, string)) return 0;
    RegDfaCounts& counts = engine.dfa.counts;
    std::size_t longest;
    // The side tables only for the backtracker: the automaton's answer, the
    // common one, needs none.
    if (!shallowlength(engine.hooks, dfa, longest))
        return regbacktracksearch(engine, prog, string, regsidetrusted(prog), true);
    // The same with the automaton's literal, which programs without regmust
    // have too (the compiler keeps regmust only where the program begins
    // with an optional piece); but the backtracker does not look for that
    // one, so only where its stack cannot run out while it finds the answer.
    if (dfa->literal != 0 && !hasliteral(prog, string, dfa) && textwithin(string, string, longest)) {
        counts.answers++;
        engine.work.steps++;
        return 0;
    }
    const char* stop;
    DfaVerdict verdict = regdfarun(engine, dfa, prog, string, &stop);
    engine.work.steps += static_cast<unsigned long long>(stop - string) + 1;
    if (!textwithin(string, stop, longest)) {
        counts.deep++;
        return regbacktracksearch(engine, prog, string, regsidetrusted(prog), true);
    }
    if (verdict != DFA_UNSURE) {
        counts.answers++;
        return verdict;
    }
    counts.unsure++;
    return regbacktracksearch(engine, prog, string, regsidetrusted(prog), false);
}

// The question on a record whose plan is settled.
int regtestplanned(EngineState& engine, regexp* prog, const char* string, regdfa* dfa) {
    switch (dfa->plan) {
    case PLAN_LITERAL:  // regexec's search too: no frame
        engine.work.steps++;
        return hasliteral(prog, string, dfa);
    case PLAN_AUTOMATON: return regtestautomaton(engine, prog, string, dfa);
    case PLAN_BACKTRACK:
        if (prog->regmust != nullptr && !regmusthere(prog, string)) return 0;
        return regbacktracksearch(engine, prog, string, regsidetrusted(prog), true);
    default: return regexec(prog, string);
    }
}

}  // namespace

int regtest(regexp* prog, const char* string, regdfa** cache) {
    EngineState& engine = regenginestate();
    if (*cache != nullptr && string != nullptr) return regtestplanned(engine, prog, string, *cache);
    bool sound = prog != nullptr && string != nullptr &&
                 static_cast<unsigned char>(prog->program[0]) == PROGRAM_MARK && prog->regside;
    if (!sound) return regexec(prog, string);
    *cache = regdfamake(engine, prog, copyintact(prog));
    if (*cache == nullptr) return regexec(prog, string);
    return regtestplanned(engine, prog, string, *cache);
}
