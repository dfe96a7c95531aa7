// SPDX-License-Identifier: MIT
// The engine's state, by lifetime, and what the matcher (regexec.cpp) and
// its failure memo (regmemo.cpp) ask of each other. Internal to the engine.
#ifndef ORVEK_REGMATCH_H
#define ORVEK_REGMATCH_H

#include <climits>
#include <cstddef>
#include <cstdint>

#include "engine/regside.h"

namespace regengine {

// ---- The backtracking stack's entries ---------------------------------------

enum FrameKind : unsigned char { FRAME_CHOICE, FRAME_TABLE, FRAME_REPEAT, FRAME_OPEN, FRAME_CLOSE };

struct Frame {
    const char* pos;  // choice: input to restore; repeat: start of the run; group: position
    union {
        const char* node;       // choice: the choice being tried; repeat: the node after it
        const Candidate* cand;  // table: the candidate being tried
    };
    union {
        std::ptrdiff_t count;  // repeat: the run length being tried
        const Candidate* end;  // table: past the last candidate
    };
    FrameKind kind;
    unsigned char group;  // group boundary: the group number
    unsigned char min;    // repeat: the fewest repeats allowed
    char nextch;          // repeat: the character that must follow, or 0
};

static_assert(NSUBEXP - 1 <= UCHAR_MAX, "a frame holds every group number");

// ---- The engine's state, by lifetime ---------------------------------------
//
// The C interface (regexec, regtest, regdfafree and the test hooks) takes no
// state of its own, so what outlives one call lives in one EngineState. Only those entry
// points fetch it (regenginestate); every function below them is handed the
// parts it works on.

// Grown on demand and kept from call to call, never shrunk; only the test
// hooks release them.
struct KeptState {
    Frame* regstack;              // the backtracking stack
    std::size_t regstackcap;      // frames allocated
    std::uint64_t* regmemo;       // the memo rows
    std::uint32_t* regmemostamp;  // per row: the start of the memo it was cleared for
    std::size_t regmemocap;       // words allocated
    std::size_t regmemorows;      // stamps allocated
    std::uint32_t regmemostarts;  // starts of the memo so far; stamps the rows
};

// The settings of the test hooks; the defaults serve the checker.
struct HookSettings {
    std::size_t regstacklimit = DEFAULT_STACK_LIMIT;    // frames the stack may grow to
    std::ptrdiff_t regmemobudget = DEFAULT_MEMO_BUDGET;  // work before the memo starts
    std::size_t regmemolimit = DEFAULT_MEMO_LIMIT;      // bytes the memo may take
    std::size_t regdfalimit = DFA_PROGRAM_LIMIT;        // bytes one program's automaton may take
    std::uint32_t regdfaepoch = 0;                      // bumped by regsetdfa: every automaton flushes
};

// The working sets of one state's construction in an automaton (regdfa.cpp),
// one entry per program byte, sized for the longest program seen: a stamp
// per byte for what this construction has seen, the nodes still to visit,
// and the threads found.
struct DfaScratch {
    std::uint32_t* stamp;
    std::uint16_t* todo;
    std::uint16_t* out;
    std::size_t cap;     // entries of each
    std::uint32_t now;   // the stamp of the construction under way
};

// What all automata share: the scratch, what they hold, and what they did.
struct DfaShared {
    DfaScratch scratch;
    std::size_t totalbytes;       // everything every automaton holds
    std::size_t blockbytestotal;  // their blocks of states alone
    std::size_t overtotal;        // what the blocks hold beyond their reserves: the total cap bounds it
    RegDfaCounts counts;          // since the last regsetdfa
};

struct EngineState {
    KeptState kept;
    HookSettings hooks;
    DfaShared dfa;
    regwork work;  // what every question did, for regworkdone
};

/// The engine's one EngineState, for the entry points alone. Inline, with
/// nothing to construct at run time, so that the cheapest questions do not
/// pay a call for it.
inline EngineState& regenginestate() {
    static constinit EngineState engine{};
    return engine;
}

// Set up by regbacktracksearch for one search; nothing in it outlives the
// call but what `kept` holds.
struct MatchState {
    MatchState(KeptState& k, const HookSettings& h) : kept(k), hooks(h) {}

    KeptState& kept;                        // the stack and the memo's bits
    const HookSettings& hooks;              // their caps, and the memo's budget
    const char* reginput = nullptr;         // the current position in the text
    const char* regbol = nullptr;           // the start of the text; OP_TEXT_START matches only here
    char** regstartp = nullptr;             // the record's startp, where group starts are recorded
    char** regendp = nullptr;               // the record's endp
    const char* regprog = nullptr;          // the program being matched (its mark byte)
    std::size_t regplen = 0;                // its length, the mark included
    RegSide* regtab = nullptr;              // its side tables (fast walk only), and their parts:
    const std::uint16_t* regidx = nullptr;  // per program byte: 1 + its NodeInfo number
    const NodeInfo* reginfos = nullptr;
    const Candidate* regcands = nullptr;
    const std::uint32_t* regbounds = nullptr;
    std::size_t regsp = 0;                  // frames of the backtracking stack in use
    std::size_t regmemorow = 0;             // words per memo row: a bit per text position
    std::ptrdiff_t regmemoleft = 0;         // work left before the memo starts
    bool regmemoon = false;                 // the memo is in use
    bool regpositions = false;              // record the match and group positions (regexec)
    regwork work{};                         // the search's steps and memo entries, added at its end
};

// ---- The backtracking search (regexec.cpp) ---------------------------------

/// Whether `string` holds the literal every match of `prog` contains
/// (regmust, which must be set).
bool regmusthere(const regexp* prog, const char* string);
/// The side tables of `prog` without comparing its program with their copy,
/// or null when it has none: for a record that only a handle reaches, whose
/// program nothing can change after its compile.
RegSide* regsidetrusted(regexp* prog);
/// regexec's search on a record whose program passed its checks: with
/// `side` the fast walk, without it the checked one. With `positions` false
/// nothing is recorded and group boundaries push no frames, so the answer
/// is regexec's wherever regexec cannot run out of stack.
int regbacktracksearch(EngineState& engine, regexp* prog, const char* string, RegSide* side, bool positions);

// ---- The failure memo (regmemo.cpp) -----------------------------------------

/// Switches on the memo for the search `m`, unless its bits cannot be had.
void regmemostart(MatchState& m);
/// False when the continuation from `node` at m.reginput has failed before;
/// otherwise marks it entered.
bool regmemoenter(MatchState& m, const char* node);
/// Moves the repeat frame `f` to its next run worth trying, as regnextrun,
/// passing over the runs already entered.
bool regnextrunmemo(MatchState& m, Frame& f);

}  // namespace regengine

#endif
