// SPDX-License-Identifier: MIT
// The automaton behind the engine's yes/no question (regtest): a DFA over a
// compiled program, built lazily from the text it is asked about and kept
// from call to call within a fixed budget. Internal to the engine; the
// question itself, and when the automaton may answer it, is in regtest.cpp.
//
// A thread of the program is a place where a match waits for its next
// character: one character of a literal, a one-character node, a repeat's
// loop, a + repeat before its first round, or a $ waiting for the end of the
// text. A state of the automaton is the set of threads alive after some
// prefix of the text, with the threads of a new attempt at the position
// reached added ("matches anywhere"); its transitions are by byte class,
// classes being the bytes that every node of the program tells apart no
// better than one another. A state that reaches the program's end answers
// yes at once; one without threads answers no. The text's 0 is a class of
// its own, on which a state answers whether one of its $ threads completes.
//
// Each program's automaton (regdfa) keeps its states in two blocks, one of
// transitions, records and hash slots and one of thread sets, grown on
// demand up to its cap. Up to its reserve (as many bytes as its program
// has, at least a floor, and room for two states of every thread) it may
// grow whatever the others hold; beyond
// it, only while what all automata hold beyond their reserves stays within
// a total cap. When no cap allows the next state the automaton is flushed
// and goes on from the state it was making, built again within what it
// holds; only a single state too large for the caps makes it give up on
// the question. So every sound program gets its automaton, the first met
// as the last: one met after the total is spent works within its reserve
// instead of leaving every question to the backtracker.
#ifndef ORVEK_REGDFA_H
#define ORVEK_REGDFA_H

#include <cstddef>
#include <cstdint>

#include "engine/regmatch.h"

namespace regengine {

/// What the automaton says of one text.
enum DfaVerdict : int { DFA_NO = 0, DFA_YES = 1, DFA_UNSURE = -1 };

/// How the question is answered for one record, settled when it first
/// meets the record.
enum DfaPlan : unsigned char {
    PLAN_REGEXEC,    // the program differed from its copy: regexec, every time
    PLAN_BACKTRACK,  // the automaton does not take the program: the backtracker
    PLAN_AUTOMATON,  // the automaton, on texts the backtracker's stack is sure to hold
    PLAN_LITERAL,    // the program is one literal run: a search for it
};

// Transition entries: the row of the next state, or one of these.
constexpr std::int32_t TRANS_UNKNOWN = -1;  // not built yet
constexpr std::int32_t TRANS_YES = -2;      // a match ends here
constexpr std::int32_t TRANS_NO = -3;       // no match can come any more

struct StateRec {
    std::uint32_t set;   // where its threads begin in the set block
    std::uint32_t len;   // how many
    std::uint32_t hash;
};

}  // namespace regengine

/// The automaton of one program, and how its question is answered.
struct regdfa {
    regengine::DfaPlan plan;
    std::size_t plen;
    // Made once, in proportion to the program, as its side tables are.
    std::uint16_t* follow;  // per thread: the node a match goes on at after it, or 0;
    unsigned char* kind;    // per program byte: what thread waits there (in follow's block)
    std::size_t pushers;    // nodes that may push a frame in one visit
    std::size_t stackcap;   // the stack cap that `longest` was worked out for (0: none yet)
    std::size_t longest;    // the longest text the backtracker's stack is sure to hold
    bool shallow;           // false: not even the empty text
    std::size_t literal;    // regrequiredliteral (PLAN_LITERAL: the whole program):
                            // its offset in the program, or 0,
    std::size_t literallen; // its length,
    std::size_t pivot;      // and the place of the character searched for
    std::size_t threads;    // program bytes where a thread may wait: no state holds more
    int classes;
    unsigned char classof[256];
    std::uint32_t epoch;     // hooks.regdfaepoch when last flushed
    std::int32_t initial;    // the row of the state at the start of the text, or a TRANS_ code
    // One block for the states: rows of transitions, records, hash slots.
    char* block;
    std::int32_t* trans;
    regengine::StateRec* states;
    std::uint32_t* slots;  // 1 + a state's number, or 0
    std::size_t statecap, nstates, slotcap;
    std::uint16_t* sets;  // the threads of every state
    std::size_t setcap, setused;
    std::size_t bytes;    // both blocks: what the caps bound
    std::size_t reserve;  // what it may hold whatever the others do
    std::size_t over;     // what `bytes` passes the reserve by: the total cap's part
};

namespace regengine {

/// Makes the automaton of the program of `prog`, nothing built yet, and
/// settles its plan; null when memory is short. `trusted`: the program
/// equals its copy.
regdfa* regdfamake(EngineState& engine, const regexp* prog, bool trusted);
/// Flushes `dfa` and gives back its blocks, after a change of the caps.
void regdfarenew(EngineState& engine, regdfa* dfa);
/// The row of the state at the start of the text, made and kept, or a
/// TRANS_ code.
std::int32_t regdfastart(EngineState& engine, regdfa* dfa, const regexp* prog);
/// The entry of state `row` for class `k`, made and kept, or a TRANS_ code
/// (TRANS_UNKNOWN: the state reached cannot be held).
std::int32_t regdfastep(EngineState& engine, regdfa* dfa, const regexp* prog, std::int32_t row, int k);

/// Whether the program of `prog`, whose automaton `dfa` is (PLAN_AUTOMATON),
/// matches anywhere in `string`. `*stop` is set to where the reading
/// stopped: at the text's 0 when the text was read to its end. Inline: the
/// loop over the text is the question's whole cost on the checker's fields.
///
/// Each step waits for the one before it (the row read gives the next
/// row), except in a state that stays where it is: there the row is known
/// in advance and the reads of the characters after it overlap, so such a
/// run ([^ ]+ in a name, the text between two flags) is read in a loop of
/// its own.
inline DfaVerdict regdfarun(EngineState& engine, regdfa* dfa, const regexp* prog, const char* string,
                            const char** stop) {
    if (dfa->epoch != engine.hooks.regdfaepoch) regdfarenew(engine, dfa);
    auto s = reinterpret_cast<const unsigned char*>(string);
    const unsigned char* classof = dfa->classof;
    std::int32_t row = dfa->initial;
    if (row == TRANS_UNKNOWN) row = regdfastart(engine, dfa, prog);
    const std::int32_t* trans = dfa->trans;
    while (row >= 0) {
        const std::int32_t* here = trans + row;
        std::int32_t next = here[classof[*s]];
        while (next == row) next = here[classof[*++s]];
        if (next == TRANS_UNKNOWN) {
            next = regdfastep(engine, dfa, prog, row, classof[*s]);
            trans = dfa->trans;  // a new state may have moved the block
        }
        if (next >= 0) s++;
        row = next;
    }
    *stop = reinterpret_cast<const char*>(s);
    if (row == TRANS_UNKNOWN) return DFA_UNSURE;
    return row == TRANS_YES ? DFA_YES : DFA_NO;
}

}  // namespace regengine

#endif
