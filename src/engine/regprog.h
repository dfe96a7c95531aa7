// SPDX-License-Identifier: MIT
// The pattern engine's program format: what a compiled program is made of,
// node by node, and the accessors the compiler, the analysis and the matcher
// read it with. Internal to the engine (and its tests); the rest of the
// checker knows only regexp.h.
#ifndef ORVEK_REGPROG_H
#define ORVEK_REGPROG_H

#include <cstddef>
#include <cstring>
#include <limits>
#include <string>

#include "regexp.h"

// ---- The program format -----------------------------------------------------
//
// Byte 0 of a program is PROGRAM_MARK; the nodes follow. A node is
//
//     +--------+-----------+-----------+---------------------+
//     | opcode | next (hi) | next (lo) | operand, if any ... |
//     +--------+-----------+-----------+---------------------+
//
// where next is the distance in bytes to the next node (backwards for
// OP_LOOP_BACK) and 0 means there is none. The nodes lie one after the other
// in the block, each operand right behind its header, so a program can be
// read in order as well as along its links.
//
// For example, regdump shows "a|b" as follows (byte 0, the mark, is left out;
// a choice's alternative is the node right behind its header):
//
//         1  CHOICE       -> 9
//         4  LITERAL      -> 17     "a"
//         9  CHOICE       -> 17
//        12  LITERAL      -> 17     "b"
//        17  MATCHED      -> -

/// The first byte of every program.
constexpr unsigned char PROGRAM_MARK = 156;

/// Node opcodes.
enum : unsigned char {
    OP_MATCHED = 0,        // end of the program: the match has succeeded
    OP_TEXT_START = 1,     // empty, only at the start of the text (^)
    OP_TEXT_END = 2,       // empty, only at the terminating 0 ($)
    OP_ANY_CHAR = 3,       // any one character (.)
    OP_IN_SET = 4,         // operand: members, 0-terminated; one of them
    OP_NOT_IN_SET = 5,     // operand: members; one character not among them
    OP_CHOICE = 6,         // operand: the alternative; next: the next choice
    OP_LOOP_BACK = 7,      // empty; next points backwards
    OP_LITERAL = 8,        // operand: the characters, 0-terminated
    OP_EMPTY = 9,          // the empty string
    OP_ZERO_OR_MORE = 10,  // operand: one single-character node
    OP_ONE_OR_MORE = 11,   // operand: one single-character node
    OP_GROUP_OPEN = 20,    // + n, n in 1..99: start of group n
    OP_GROUP_CLOSE = 120,  // + n, n in 1..99: end of group n
};

/// Compile flags reported by the parsing routines.
enum : int {
    FLAG_NONEMPTY = 1,        // can never match the empty string
    FLAG_SINGLE = 2,          // always matches exactly one character
    FLAG_OPTIONAL_START = 4,  // begins with a piece quantified by * or ?
};

/// Bytes in a node's header (opcode and next offset).
constexpr int NODE_HEADER = 3;

// The opcode byte holds every group's nodes, and the two ranges stay apart
// from each other and from the plain opcodes.
static_assert(OP_GROUP_OPEN + 1 > OP_ONE_OR_MORE, "group 1 opens above the plain opcodes");
static_assert(OP_GROUP_OPEN + (NSUBEXP - 1) < OP_GROUP_CLOSE + 1, "the last group opens below group 1's close");
static_assert(OP_GROUP_CLOSE + (NSUBEXP - 1) <= std::numeric_limits<unsigned char>::max(),
              "the last group's close fits in the opcode byte");
// Every link is a distance inside one program, so a program shorter than
// 32768 bytes keeps them below 32768, and the high byte below 128.
static_assert(MAX_PROGRAM < 32768, "links stay below 32768");
static_assert(MAX_PROGRAM <= std::numeric_limits<decltype(regexp::regplen)>::max(),
              "regplen holds the length of the largest program");

/// The opcode of the node at `p`.
inline unsigned char regop(const char* p) { return static_cast<unsigned char>(*p); }
/// The raw next offset of the node at `p` (0: no next node).
inline unsigned regoffset(const char* p) {
    return static_cast<unsigned>(static_cast<unsigned char>(p[1])) << 8 |
           static_cast<unsigned char>(p[2]);
}
/// The operand of the node at `p`.
inline char* regopnd(char* p) { return p + NODE_HEADER; }
inline const char* regopnd(const char* p) { return p + NODE_HEADER; }
/// The node the next link of `p` leads to, or null: regnext for a finished
/// program read through const pointers.
inline const char* regnextnode(const char* p) {
    unsigned offset = regoffset(p);
    if (offset == 0) return nullptr;
    return regop(p) == OP_LOOP_BACK ? p - offset : p + offset;
}

// ---- Node facts -------------------------------------------------------------
//
// What a node is and what it takes, said once here for the compiler, the
// analysis, the matcher, the failure memo, the automaton and the
// reachability search alike.

/// The group whose start a node of opcode `op` marks (1..NSUBEXP-1), or 0.
inline int reggroupopened(int op) {
    return op > OP_GROUP_OPEN && op < OP_GROUP_OPEN + NSUBEXP ? op - OP_GROUP_OPEN : 0;
}
/// The group whose end it marks (1..NSUBEXP-1), or 0.
inline int reggroupclosed(int op) {
    return op > OP_GROUP_CLOSE && op < OP_GROUP_CLOSE + NSUBEXP ? op - OP_GROUP_CLOSE : 0;
}
/// Whether `op` is a group boundary, either end.
inline bool isgroupop(int op) { return reggroupopened(op) != 0 || reggroupclosed(op) != 0; }

/// Whether the operand of a node of opcode `op` is a 0-terminated string.
inline bool reghasstring(int op) { return op == OP_LITERAL || op == OP_IN_SET || op == OP_NOT_IN_SET; }
/// Whether a node of opcode `op` can take one character: the operand of a
/// repeat is one of these (a literal of one character).
inline bool isonecharop(int op) { return reghasstring(op) || op == OP_ANY_CHAR; }

/// Whether the one-character node at `p` takes `c`; of a literal only the
/// first character counts. No node takes the text's 0 (a set's terminator
/// is no member), and any other node takes nothing.
inline bool regtakes(const char* p, char c) {
    if (c == '\0') return false;
    switch (regop(p)) {
    case OP_LITERAL: return *regopnd(p) == c;
    case OP_ANY_CHAR: return true;
    case OP_IN_SET: return std::strchr(regopnd(p), c) != nullptr;
    case OP_NOT_IN_SET: return std::strchr(regopnd(p), c) == nullptr;
    default: return false;
    }
}

/// The first node of the program's only alternative, or null when its top
/// level has several (a|b). Every match passes through the nodes of that
/// alternative's sequence.
inline const char* regsolebranch(const char* program) {
    if (regop(program + 1) != OP_CHOICE) return nullptr;
    const char* next = regnextnode(program + 1);
    if (next == nullptr || regop(next) != OP_MATCHED) return nullptr;
    return regopnd(program + 1);
}

/// The offset in `program` of the operand of a program that is one literal
/// run and nothing else (a choice, the literal, the end), or 0.
inline std::size_t regsoleliteral(const char* program) {
    const char* first = regsolebranch(program);
    if (first == nullptr || regop(first) != OP_LITERAL) return 0;
    if (regnextnode(first) != regnextnode(program + 1)) return 0;
    return static_cast<std::size_t>(regopnd(first) - program);
}

/// The offset in `program` of the operand of the longest literal standing in
/// the sequence of the program's only alternative, which every match
/// therefore holds, or 0. Of equal lengths the later one: the compiler's
/// regmust has always taken it, and the automaton's literal search is as
/// good with either.
std::size_t regrequiredliteral(const char* program);

/// The program of `r` as text, one node per line in the order the nodes lie
/// in the block: offset, opcode, where the next link leads ("-" for none),
/// and the operand: the characters of a literal or a set, a group's number,
/// the value of an unknown opcode. A damaged program is shown as far as its
/// bytes go, never past them. For tests and debugging.
std::string regdump(const regexp* r);

// ---- Test hooks -------------------------------------------------------------

/// Caps the matcher's backtracking stack at `frames` entries (0: the default)
/// and releases the stack, so that the next match grows it from nothing.
void regsetstacklimit(std::size_t frames);
/// Starts the matcher's failure memo after `budget` units of work in one
/// match (failed steps and characters taken by repeats) and caps it at
/// `bytes` (0: the defaults; a cap too small for any memo leaves the plain
/// search), and releases the memo.
void regsetmemo(std::size_t budget, std::size_t bytes);

/// What the automata of the yes/no question (regtest) did since the last
/// regsetdfa.
struct RegDfaCounts {
    long answers;  // questions an automaton answered
    long unsure;   // questions it gave back, a state being too large for its cap
    long deep;     // questions on texts where the backtracker might run out of stack
    long flushes;  // automata flushed to make room
    long states;   // states made
    std::size_t peak;  // the most bytes all automata held at once in their blocks of states
    std::size_t held;  // what all automata hold now, with what each makes once per program
    std::size_t over;  // what their blocks hold now beyond their reserves (DFA_TOTAL_LIMIT bounds it)
};
/// Caps each program's automaton at `bytes` (0: the default), flushes every
/// automaton at its next use (releasing its blocks) and clears the counts.
void regsetdfa(std::size_t bytes);
RegDfaCounts regdfacounts();

#endif
