// SPDX-License-Identifier: MIT
// The matcher's state, by lifetime, and what the matcher (regexec.cpp) and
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

// ---- The matcher's state, by lifetime ---------------------------------------

// Set up by regexec for one call; nothing in it outlives the call.
struct MatchState {
    const char* reginput;   // the current position in the text
    const char* regbol;     // the start of the text; OP_TEXT_START matches only here
    char** regstartp;       // the record's startp, where group starts are recorded
    char** regendp;         // the record's endp
    const char* regprog;    // the program being matched (its mark byte)
    std::size_t regplen;    // its length, the mark included
    RegSide* regtab;        // its side tables (fast walk only), and their parts:
    const std::uint16_t* regidx;  // per program byte: 1 + its NodeInfo number
    const NodeInfo* reginfos;
    const Candidate* regcands;
    const std::uint32_t* regbounds;
    std::size_t regsp;            // frames of the backtracking stack in use
    std::size_t regmemorow;       // words per memo row: a bit per text position
    std::ptrdiff_t regmemoleft;   // work left before the memo starts
    bool regmemoon;               // the memo is in use
    bool regpositions;            // record the match and group positions (regexec)
};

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

// All three are defined in regexec.cpp.
extern MatchState match;
extern KeptState kept;
extern HookSettings hooks;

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
int regbacktracksearch(regexp* prog, const char* string, RegSide* side, bool positions);

// ---- The failure memo (regmemo.cpp) -----------------------------------------

/// Switches on the memo for the current regexec, unless its bits cannot be had.
void regmemostart();
/// False when the continuation from `node` at reginput has failed before;
/// otherwise marks it entered.
bool regmemoenter(const char* node);
/// Moves the repeat frame `f` to its next run worth trying, as regnextrun,
/// passing over the runs already entered.
bool regnextrunmemo(Frame& f);

}  // namespace regengine

#endif
