// SPDX-License-Identifier: MIT
// The pattern engine's compiler (regcomp) and its hints, the error function
// (regerror), and the public walk over a program's links (regnext).
//
// The compiler parses the pattern twice with the same routines: a sizing pass
// that only counts bytes (regcode points at regdummy), then an emission pass
// into one malloc block of exactly that size. The program format is fixed to
// the byte; see regprog.h. The side tables behind the program are built in
// reganalysis.cpp, the matcher is in regexec.cpp.
#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "allocation.h"
#include "engine/regprog.h"
#include "engine/regside.h"

namespace {

// ---- Pattern syntax ---------------------------------------------------------

// The characters that end a literal run.
constexpr const char META[] = "^$.[()|?+*\\";

// ---- Compile state, valid during one regcomp call ---------------------------
//
// The compiler's unit variables, set up by regcomp and its two passes;
// they mean nothing between calls.

const char* regparse;  // the next unread pattern character
int regnpar;           // the number the next group receives
char regdummy;         // regcode points here during the sizing pass
char* regcode;         // where the next program byte goes
long regsize;          // program bytes counted by the sizing pass

// ---- Kept until replaced: where compile and match errors go -----------------

void (*regerror_func)(char*) = nullptr;  // set by set_regerror_func; null: reports are dropped

bool sizing() { return regcode == &regdummy; }

bool isquantifier(char c) { return c == '*' || c == '+' || c == '?'; }

// ---- Emission primitives ----------------------------------------------------

void regc(char b) {
    if (sizing()) {
        regsize++;
        return;
    }
    *regcode++ = b;
}

char* regnode(int op) {
    if (sizing()) {
        regsize += NODE_HEADER;
        return &regdummy;
    }
    char* node = regcode;
    node[0] = static_cast<char>(op);
    node[1] = 0;
    node[2] = 0;
    regcode += NODE_HEADER;
    return node;
}

// Moving the block needs no link fixing: links are relative, and nothing
// outside the block points into it yet.
void reginsert(int op, char* opnd) {
    if (sizing()) {
        regsize += NODE_HEADER;
        return;
    }
    std::memmove(opnd + NODE_HEADER, opnd, static_cast<std::size_t>(regcode - opnd));
    regcode += NODE_HEADER;
    opnd[0] = static_cast<char>(op);
    opnd[1] = 0;
    opnd[2] = 0;
}

void regtail(char* p, char* val) {
    if (p == &regdummy) return;
    char* last = p;
    for (char* n = regnext(last); n != nullptr; n = regnext(last)) last = n;
    long offset = regop(last) == OP_LOOP_BACK ? last - val : val - last;
    last[1] = static_cast<char>((offset >> 8) & 0xff);
    last[2] = static_cast<char>(offset & 0xff);
}

void regoptail(char* p, char* val) {
    if (p == nullptr || p == &regdummy || regop(p) != OP_CHOICE) return;
    regtail(regopnd(p), val);
}

// ---- Parsing routines -------------------------------------------------------

char* reg(int paren, int* flagp);

void mergebranchflags(int* flagp, int flags) {
    if (!(flags & FLAG_NONEMPTY)) *flagp &= ~FLAG_NONEMPTY;
    *flagp |= flags & FLAG_OPTIONAL_START;
}

// Appends a set node after its '['; a ']' or '-' right after the opening is a
// member, and a range's low end has already been appended as a member.
char* regset() {
    char* ret;
    if (*regparse == '^') {
        regparse++;
        ret = regnode(OP_NOT_IN_SET);
    } else {
        ret = regnode(OP_IN_SET);
    }
    if (*regparse == ']' || *regparse == '-') regc(*regparse++);
    while (*regparse != '\0' && *regparse != ']') {
        if (*regparse != '-') {
            regc(*regparse++);
            continue;
        }
        regparse++;
        if (*regparse == ']' || *regparse == '\0') {
            regc('-');
            continue;
        }
        int rclass = static_cast<unsigned char>(regparse[-2]) + 1;
        int classend = static_cast<unsigned char>(*regparse);
        if (rclass > classend + 1) {
            regerror("invalid [] range");
            return nullptr;
        }
        for (; rclass <= classend; rclass++) regc(static_cast<char>(rclass));
        regparse++;
    }
    regc('\0');
    if (*regparse != ']') {
        regerror("unmatched []");
        return nullptr;
    }
    regparse++;
    return ret;
}

// A run of ordinary characters; the last one stays behind when a quantifier
// follows, so that the quantifier applies to it alone.
char* regliteralrun(int* flagp) {
    std::size_t len = std::strcspn(regparse, META);
    if (len == 0) {
        regerror("internal disaster");
        return nullptr;
    }
    if (len > 1 && isquantifier(regparse[len])) len--;
    *flagp |= FLAG_NONEMPTY;
    if (len == 1) *flagp |= FLAG_SINGLE;
    char* ret = regnode(OP_LITERAL);
    while (len-- > 0) regc(*regparse++);
    regc('\0');
    return ret;
}

char* regatom(int* flagp) {
    *flagp = 0;
    char* ret = nullptr;
    switch (*regparse++) {
    case '^':
        return regnode(OP_TEXT_START);
    case '$':
        return regnode(OP_TEXT_END);
    case '.':
        *flagp |= FLAG_NONEMPTY | FLAG_SINGLE;
        return regnode(OP_ANY_CHAR);
    case '[':
        ret = regset();
        if (ret != nullptr) *flagp |= FLAG_NONEMPTY | FLAG_SINGLE;
        return ret;
    case '(': {
        int flags;
        ret = reg(1, &flags);
        if (ret != nullptr) *flagp |= flags & (FLAG_NONEMPTY | FLAG_OPTIONAL_START);
        return ret;
    }
    case '\0':
    case '|':
    case ')':
        regerror("internal urp");
        return nullptr;
    case '?':
    case '+':
    case '*':
        regerror("?+* follows nothing");
        return nullptr;
    case '\\':
        if (*regparse == '\0') {
            regerror("trailing \\");
            return nullptr;
        }
        ret = regnode(OP_LITERAL);
        regc(*regparse++);
        regc('\0');
        *flagp |= FLAG_NONEMPTY | FLAG_SINGLE;
        return ret;
    default:
        regparse--;
        return regliteralrun(flagp);
    }
}

// x*: C1, x, L, C2, E. The loop back closes on C1, so each pass tries one
// more round of x before leaving.
void regbuildstar(char* x) {
    reginsert(OP_CHOICE, x);
    regoptail(x, regnode(OP_LOOP_BACK));
    regoptail(x, x);
    regtail(x, regnode(OP_CHOICE));
    regtail(x, regnode(OP_EMPTY));
}

// x+: x, C1, L, C2, E, with L leading back to the first node of x.
void regbuildplus(char* x) {
    char* c1 = regnode(OP_CHOICE);
    regtail(x, c1);
    regtail(regnode(OP_LOOP_BACK), x);
    regtail(c1, regnode(OP_CHOICE));
    regtail(x, regnode(OP_EMPTY));
}

// x?: C1, x, C2, E.
void regbuildoptional(char* x) {
    reginsert(OP_CHOICE, x);
    regtail(x, regnode(OP_CHOICE));
    char* empty = regnode(OP_EMPTY);
    regtail(x, empty);
    regoptail(x, empty);
}

char* regpiece(int* flagp) {
    int flags;
    char* ret = regatom(&flags);
    if (ret == nullptr) return nullptr;
    char op = *regparse;
    if (!isquantifier(op)) {
        *flagp = flags;
        return ret;
    }
    if (!(flags & FLAG_NONEMPTY) && op != '?') {
        regerror("*+ operand could be empty");
        return nullptr;
    }
    *flagp = op == '+' ? FLAG_NONEMPTY : FLAG_OPTIONAL_START;
    if (op == '*' && (flags & FLAG_SINGLE)) {
        reginsert(OP_ZERO_OR_MORE, ret);
    } else if (op == '*') {
        regbuildstar(ret);
    } else if (op == '+' && (flags & FLAG_SINGLE)) {
        reginsert(OP_ONE_OR_MORE, ret);
    } else if (op == '+') {
        regbuildplus(ret);
    } else {
        regbuildoptional(ret);
    }
    regparse++;
    if (isquantifier(*regparse)) {
        regerror("nested *?+");
        return nullptr;
    }
    return ret;
}

char* regbranch(int* flagp) {
    *flagp = 0;
    char* ret = regnode(OP_CHOICE);
    char* chain = nullptr;
    while (*regparse != '\0' && *regparse != '|' && *regparse != ')') {
        int flags;
        char* latest = regpiece(&flags);
        if (latest == nullptr) return nullptr;
        *flagp |= flags & FLAG_NONEMPTY;
        if (chain == nullptr) {
            *flagp |= flags & FLAG_OPTIONAL_START;
        } else {
            regtail(chain, latest);
        }
        chain = latest;
    }
    if (chain == nullptr) regnode(OP_EMPTY);
    return ret;
}

char* reg(int paren, int* flagp) {
    *flagp = FLAG_NONEMPTY;
    char* ret = nullptr;
    int parno = 0;
    if (paren) {
        if (regnpar >= NSUBEXP) {
            regerror("too many ()");
            return nullptr;
        }
        parno = regnpar++;
        ret = regnode(OP_GROUP_OPEN + parno);
    }

    int flags;
    char* br = regbranch(&flags);
    if (br == nullptr) return nullptr;
    if (ret != nullptr) {
        regtail(ret, br);
    } else {
        ret = br;
    }
    mergebranchflags(flagp, flags);
    while (*regparse == '|') {
        regparse++;
        br = regbranch(&flags);
        if (br == nullptr) return nullptr;
        regtail(ret, br);
        mergebranchflags(flagp, flags);
    }

    char* ender = regnode(paren ? OP_GROUP_CLOSE + parno : OP_MATCHED);
    regtail(ret, ender);
    for (char* b = ret; b != nullptr; b = regnext(b)) regoptail(b, ender);

    if (paren) {
        if (*regparse++ != ')') {
            regerror("unmatched ()");
            return nullptr;
        }
    } else if (*regparse != '\0') {
        regerror(*regparse == ')' ? "unmatched ()" : "junk on end");
        return nullptr;
    }
    return ret;
}

// One pass over the whole pattern; sizing or emitting depending on regcode.
bool regpass(const char* exp, char* code, int* flagp) {
    regparse = exp;
    regnpar = 1;
    regcode = code;
    regc(static_cast<char>(PROGRAM_MARK));
    return reg(0, flagp) != nullptr;
}

// The hints of a program with one alternative at its top level: the
// character it must begin with, whether it is anchored, and, where it begins
// with an optional piece (so that regstart says nothing), the literal every
// match holds.
void regsethints(regexp* r, int flags) {
    r->regstart = 0;
    r->reganch = 0;
    r->regmust = nullptr;
    r->regmlen = 0;
    const char* first = regsolebranch(r->program);
    if (first == nullptr) return;
    if (regop(first) == OP_LITERAL) {
        r->regstart = *regopnd(first);
    } else if (regop(first) == OP_TEXT_START) {
        r->reganch++;
    }
    if (!(flags & FLAG_OPTIONAL_START)) return;
    if (std::size_t must = regrequiredliteral(r->program)) {
        r->regmust = r->program + must;
        r->regmlen = static_cast<int>(std::strlen(r->regmust));
    }
}

}  // namespace

void set_regerror_func(void (*func)(char*)) { regerror_func = func; }
void (*installed_regerror_func())(char*) { return regerror_func; }

void regerror(const char* s) {
    if (regerror_func != nullptr) regerror_func(const_cast<char*>(s));
}

std::size_t regbytes(regexp* prog) {
    if (prog == nullptr) return 0;
    if (prog->regside) return regengine::regsideof(prog)->blockbytes;
    return sizeof(regexp) + prog->regplen;
}

char* regnext(char* p) {
    if (p == &regdummy) return nullptr;
    return const_cast<char*>(regnextnode(p));
}

regexp* regcomp(const char* exp) {
    if (exp == nullptr) {
        regerror("NULL argument");
        return nullptr;
    }
    int flags;
    regsize = 0;
    if (!regpass(exp, &regdummy, &flags)) return nullptr;
    if (regsize > MAX_PROGRAM) {
        regerror("regexp too big");
        return nullptr;
    }
    auto* r = static_cast<regexp*>(allocation::block(sizeof(regexp) + static_cast<std::size_t>(regsize)));
    if (r == nullptr) {
        regerror("out of space");
        return nullptr;
    }
    // Unset positions read as null, never as garbage.
    std::memset(r->startp, 0, sizeof r->startp);
    std::memset(r->endp, 0, sizeof r->endp);
    r->regplen = static_cast<unsigned short>(regsize);
    r->regside = 0;
    if (!regpass(exp, r->program, &flags)) {
        std::free(r);
        return nullptr;
    }
    // The block was sized by the first pass; the second must have filled it
    // exactly, or the routines took different paths over the same pattern.
    assert(regcode == r->program + regsize);
    r = regengine::regattachside(r);  // may move the block: the hints point into it
    regsethints(r, flags);
    return r;
}
