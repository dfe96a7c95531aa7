// The automaton behind the engine's yes/no question (regtest): a DFA over a
// compiled program, built lazily from the text it is asked about and kept
// from call to call within a fixed budget. Internal to the engine; the
// question itself, and when the automaton may answer it, is in regtest.cpp.
//
// A thread of the program is a place where a match waits for its next
// character: one character of a literal, a one-character node, a repeat
// (before its first round, or in its loop), or a $ waiting for the end of the
// text. A state of the automaton is the set of threads alive after some
// prefix of the text, with the threads of a new attempt at the position
// reached added ("matches anywhere"); its transitions are by byte class,
// classes being the bytes that every node of the program tells apart no
// better than one another. A state that reaches the program's end answers
// yes at once; one without threads answers no. The text's 0 is a class of
// its own, on which a state answers whether one of its $ threads completes.
//
// The states live in one block per program (regdfa), grown on demand up to
// its cap and, together with every other program's, up to a total cap. When
// neither allows the next state the block is flushed and the automaton goes
// on building from the state at hand; only a single state too large for the
// whole budget makes it give up on the question.
#ifndef ORVEK_REGDFA_H
#define ORVEK_REGDFA_H

#include <cstddef>

#include "regmatch.h"

namespace regengine {

/// What the automaton says of one text.
enum DfaVerdict : int { DFA_NO = 0, DFA_YES = 1, DFA_UNSURE = -1 };

/// Makes the automaton of the program of `prog`, nothing built yet; null
/// when memory is short. `trusted`: the program equals its copy. An
/// automaton of an untrusted program, or of one with a node it does not
/// take, does not run.
regdfa* regdfamake(const regexp* prog, bool trusted);
bool regdfatrusted(const regdfa* dfa);
bool regdfaruns(const regdfa* dfa);
/// Whether the program of `prog`, whose running automaton `dfa` is, matches
/// anywhere in `string`. `*stop` is set to where the reading stopped: at
/// the text's 0 when the text was read to its end.
DfaVerdict regdfarun(regdfa* dfa, const regexp* prog, const char* string, const char** stop);
/// The program's nodes that may push a frame on the backtracking stack in
/// one visit (choices, repeats, group boundaries), counted when `dfa` was
/// made for a program it runs.
std::size_t regdfapushers(const regdfa* dfa);

/// What the automata and the question did since the last regsetdfa.
extern RegDfaCounts dfacounts;

}  // namespace regengine

#endif
