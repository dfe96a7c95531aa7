// The pattern engine: a compiler that turns a pattern text into a compact node
// program (regcomp), a backtracking matcher (regexec), and RegExp, the
// reference-counted handle through which the rest of the checker builds and
// tests patterns. Errors go to one installed error function (regerror).
//
// The engine is not reentrant: one compile or one match runs at a time, and
// the error function must not start another.
#ifndef ORVEK_REGEXP_H
#define ORVEK_REGEXP_H

#include <cstddef>
#include <cstdlib>
#include <new>

// Groups are numbered 1..99; entry 0 of startp/endp is the whole match.
constexpr int NSUBEXP = 100;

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
/// Passes `s` to the installed error function, if any.
void regerror(const char* s);
/// Installs the error function (null removes it).
void set_regerror_func(void (*func)(char*));
/// The next node of `p`, or null.
char* regnext(char* p);

// ---- The program format ------------------------------------------------
//
// Byte 0 of a program is PROGRAM_MARK; the nodes follow. A node is
//
//     +--------+-----------+-----------+---------------------+
//     | opcode | next (hi) | next (lo) | operand, if any ... |
//     +--------+-----------+-----------+---------------------+
//
// where next is the distance in bytes to the next node (backwards for
// OP_LOOP_BACK) and 0 means there is none.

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

// ---- Test hooks -------------------------------------------------------------

/// Caps the matcher's backtracking stack at `frames` entries (0: the default)
/// and releases the stack, so that the next match grows it from nothing.
void regsetstacklimit(std::size_t frames);
/// Starts the matcher's failure memo after `budget` units of work in one
/// match (failed steps and characters taken by repeats) and caps it at
/// `bytes` (0: the defaults; a cap too small for any memo leaves the plain
/// search), and releases the memo.
void regsetmemo(std::size_t budget, std::size_t bytes);

/// The shared body of RegExp handles.
class regexpinstance {
public:
    regexpinstance(int n, regexp* re) : refs(n), r(re) {}
    ~regexpinstance() {
        if (r != nullptr) std::free(r);
    }
    regexpinstance(const regexpinstance&) = delete;
    regexpinstance& operator=(const regexpinstance&) = delete;

    int refs;    // handles sharing this body
    regexp* r;   // compiled record, or null if the compile failed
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

    /// 1 when the pattern matches somewhere in `s`. A handle without a body
    /// (its allocation failed) matches nothing and reports nothing.
    int test(const char* s) const {
        if (r == nullptr) return 0;
        return regexec(r->r, s);
    }

private:
    // Kept out of line: inlined into two destructors of handles sharing one
    // body, GCC 12 mistakes the second decrement for a use after free.
    [[gnu::noinline]] void release() {
        if (r != nullptr && --r->refs == 0) delete r;
    }

    regexpinstance* r;
};

#endif
