// SPDX-License-Identifier: MIT
// The pattern engine: a compiler that turns a pattern text into a compact node
// program (regcomp), a backtracking matcher (regexec), the yes/no question
// (regtest), answered by an automaton where its answer must be the
// matcher's, and RegExp, the reference-counted handle through which the rest
// of the checker builds and tests patterns. Errors go to one installed error
// function (regerror).
//
// The engine is not reentrant: one compile or one match runs at a time, and
// the error function must not start another.
//
// Every block the engine allocates comes through allocation.h, under the
// program's new-handler: where one is installed, memory that runs out ends
// the run there; without one, each allocation that fails has its own
// fallback (a compile reports "out of space", a match without room for its
// stack too; an automaton, a memo or side tables go without, and the answer
// stays the same). The program format and the
// engine's test hooks are in regprog.h, which only the engine and its tests
// include.
#ifndef ORVEK_REGEXP_H
#define ORVEK_REGEXP_H

#include <cstddef>
#include <cstdlib>
#include <new>

#include "orvek_limits.h"


/// A compiled pattern: the match positions, the hints, and the node program,
/// which continues past the end of the record in the same malloc block.
struct regexp {
    char* startp[NSUBEXP];  // filled by the matcher: starts of match and groups
    char* endp[NSUBEXP];    // one past the ends
    char regstart;          // every match begins with this character, or 0
    char reganch;           // nonzero: a match can only begin at the start
    // Engine-private, in what would otherwise be padding, so that every other
    // field keeps its offset: the program length in bytes, mark included, and
    // whether the matcher's precomputed tables follow the program in the block.
    unsigned short regplen;
    char regside;
    char* regmust;          // a literal every match contains (into program), or null
    int regmlen;            // its length
    char program[1];        // PROGRAM_MARK, then the nodes
};

/// Compiles `exp`; null after an error, which has been reported through regerror.
regexp* regcomp(const char* exp);
/// 1 when `prog` matches anywhere in `string`, 0 otherwise or after an error.
int regexec(regexp* prog, const char* string);
/// The automaton a handle keeps for its yes/no questions (regdfa.cpp).
struct regdfa;
/// What regexec returns for `prog` and `string`, and what it reports, but
/// with no positions recorded: for a record that only a handle reaches, whose
/// program nothing changes after the first call. `*cache` keeps what the
/// question learns of the program from call to call: null at first, given
/// back with regdfafree.
int regtest(regexp* prog, const char* string, regdfa** cache);
/// Gives back what regtest kept (null: nothing).
void regdfafree(regdfa* cache);
/// Passes `s` to the installed error function, if any.
void regerror(const char* s);
/// Installs the error function (null removes it).
void set_regerror_func(void (*func)(char*));
/// The installed error function, or null: for a caller that installs its
/// own for a while and then puts this one back.
void (*installed_regerror_func())(char*);
/// The next node of `p`, or null.
char* regnext(char* p);
/// The bytes the compiled record `prog` takes, its program and side tables
/// with it (0 for null): what a configuration's budget counts.
std::size_t regbytes(regexp* prog);
/// The work the engine has done since the process began, in units that are
/// the same on every machine and at any load: `steps` are the nodes the
/// backtracker ran and the characters its repeats took, the characters the
/// automata read and the nodes they visited to make their states, one for
/// each literal search; `memo` are the failures the memo recorded. A
/// question's cost is the difference before and after it.
struct regwork {
    unsigned long long steps;
    unsigned long long memo;
};
regwork regworkdone();
/// The length of the shortest text made of the characters marked in
/// `alphabet` (256 flags, indexed by the character's value) that `prog`
/// matches anywhere: -1 when there is none, -2 when it cannot be told (no
/// record, or no memory for the search). Reports nothing.
long regshortest(const regexp* prog, const bool* alphabet);

/// The shared body of RegExp handles.
class regexpinstance {
public:
    regexpinstance(int n, regexp* re) : refs(n), r(re) {}
    ~regexpinstance() {
        regdfafree(dfa);
        if (r != nullptr) std::free(r);
    }
    regexpinstance(const regexpinstance&) = delete;
    regexpinstance& operator=(const regexpinstance&) = delete;

    int refs;    // handles sharing this body
    regexp* r;   // compiled record, or null if the compile failed
    regdfa* dfa = nullptr;  // what regtest keeps of r's program
};

/// A handle to a compiled pattern; copies share the compiled body.
class RegExp {
public:
    /// Compiles `s` at once; the text may be changed or freed afterwards.
    explicit RegExp(const char* s) : r(new (std::nothrow) regexpinstance(1, nullptr)) {
        if (r != nullptr) r->r = regcomp(s);
    }
    /// A handle without a body.
    RegExp() : r(nullptr) {}
    /// Shares the body of `re`; nothing is compiled.
    RegExp(const RegExp& re) : r(re.r) {
        if (r != nullptr) ++r->refs;
    }
    RegExp& operator=(const RegExp&) = delete;
    ~RegExp() { release(); }

    /// 1 when the pattern matches somewhere in `s`, as regexec answers and
    /// reports. A handle without a body (its allocation failed) matches
    /// nothing and reports nothing.
    int test(const char* s) const {
        if (r == nullptr) return 0;
        return regtest(r->r, s, &r->dfa);
    }

    /// Whether the handle holds a compiled pattern (its compile succeeded).
    bool compiled() const { return r != nullptr && r->r != nullptr; }
    /// The bytes of the compiled record (regbytes); 0 without one.
    std::size_t bytes() const { return r != nullptr ? regbytes(r->r) : 0; }
    /// regshortest on the compiled pattern; -2 without one.
    long shortestOver(const bool* alphabet) const { return r != nullptr ? regshortest(r->r, alphabet) : -2; }

private:
    // Kept out of line: inlined into two destructors of handles sharing one
    // body, GCC 12 mistakes the second decrement for a use after free.
    [[gnu::noinline]] void release() {
        if (r != nullptr && --r->refs == 0) delete r;
    }

    regexpinstance* r;
};

#endif
