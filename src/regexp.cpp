// The pattern engine: compiler (regcomp) and matcher (regexec).
//
// The compiler parses the pattern twice with the same routines: a sizing pass
// that only counts bytes (regcode points at regdummy), then an emission pass
// into one malloc block of exactly that size. The program format is fixed to
// the byte; see regexp.h. The matcher is in the second half of this file.
#include "regexp.h"

#include <cstring>

namespace {

// ---- Limits -----------------------------------------------------------------

// Links are 16-bit offsets, and 32766 keeps every one of them below 32768.
constexpr long MAX_PROGRAM = 32766;

// The characters that end a literal run.
constexpr const char META[] = "^$.[()|?+*\\";

// ---- Compile state, valid during one regcomp call ---------------------------

const char* regparse;  // the next unread pattern character
int regnpar;           // the number the next group receives
char regdummy;         // regcode points here during the sizing pass
char* regcode;         // where the next program byte goes
long regsize;          // program bytes counted by the sizing pass

void (*regerror_func)(char*) = nullptr;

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

// regmust: the longest literal standing directly in the only alternative;
// of equal lengths the later one, which the >= gives.
void regfindmust(regexp* r, char* first) {
    char* longest = nullptr;
    std::size_t len = 0;
    for (char* scan = first; scan != nullptr; scan = regnext(scan)) {
        if (regop(scan) != OP_LITERAL) continue;
        std::size_t l = std::strlen(regopnd(scan));
        if (l >= len) {
            longest = regopnd(scan);
            len = l;
        }
    }
    r->regmust = longest;
    r->regmlen = static_cast<int>(len);
}

void regsethints(regexp* r, int flags) {
    r->regstart = 0;
    r->reganch = 0;
    r->regmust = nullptr;
    r->regmlen = 0;
    char* next = regnext(r->program + 1);
    if (next == nullptr || regop(next) != OP_MATCHED) return;
    char* first = regopnd(r->program + 1);
    if (regop(first) == OP_LITERAL) {
        r->regstart = *regopnd(first);
    } else if (regop(first) == OP_TEXT_START) {
        r->reganch++;
    }
    if (flags & FLAG_OPTIONAL_START) regfindmust(r, first);
}

}  // namespace

void set_regerror_func(void (*func)(char*)) { regerror_func = func; }

void regerror(const char* s) {
    if (regerror_func != nullptr) regerror_func(const_cast<char*>(s));
}

char* regnext(char* p) {
    if (p == &regdummy) return nullptr;
    unsigned offset = regoffset(p);
    if (offset == 0) return nullptr;
    return regop(p) == OP_LOOP_BACK ? p - offset : p + offset;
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
    auto* r = static_cast<regexp*>(std::malloc(sizeof(regexp) + static_cast<std::size_t>(regsize)));
    if (r == nullptr) {
        regerror("out of space");
        return nullptr;
    }
    // Unset positions read as null, never as garbage.
    std::memset(r->startp, 0, sizeof r->startp);
    std::memset(r->endp, 0, sizeof r->endp);
    r->regplen = static_cast<unsigned short>(regsize);
    if (!regpass(exp, r->program, &flags)) {
        std::free(r);
        return nullptr;
    }
    regsethints(r, flags);
    return r;
}


// ---- Matcher ----------------------------------------------------------------
//
// regmatch walks the program with its own backtracking stack instead of the
// C stack, so no text is long enough to overflow it. Each frame stands for
// one pending recursive call of the classic algorithm: a choice with more
// alternatives, a repeat with shorter runs left to try, or a group boundary
// whose position is recorded if the whole match succeeds. Failing paths
// write nothing into startp/endp; on success the frames still on the stack
// are exactly the calls the recursion would return through, and recording
// them from the top down gives the deepest (last) passage of each group.
//
// Reads stay inside the program: a link that leaves it counts as a missing
// next node ("corrupted pointers"), an operand that is not 0-terminated
// inside it as a damaged node ("memory corruption", or "internal foulup" for
// the operand of a repeat).

namespace {

// ---- Match state, valid during one regexec call -----------------------------

const char* reginput;  // the current position in the text
const char* regbol;    // the start of the text; OP_TEXT_START matches only here
char** regstartp;      // the record's startp, where group starts are recorded
char** regendp;        // the record's endp
const char* regprog;   // the program being matched (its mark byte)
std::size_t regplen;   // its length, the mark included

// ---- The backtracking stack ---------------------------------------------------

enum FrameKind : unsigned char { FRAME_CHOICE, FRAME_REPEAT, FRAME_OPEN, FRAME_CLOSE };

struct Frame {
    const char* node;       // choice: the choice node being tried; repeat: the node after it
    const char* pos;        // choice: input to restore; repeat: start of the run; group: position
    std::ptrdiff_t count;   // repeat: the run length being tried
    FrameKind kind;
    unsigned char group;    // group boundary: the group number
    unsigned char min;      // repeat: the fewest repeats allowed
    char nextch;            // repeat: the character that must follow, or 0
};

// Enough for texts of about a million characters against a looping group;
// the checker's fields are a few hundred at most. Beyond it a match is
// abandoned with "out of space" rather than exhausting memory.
constexpr std::size_t DEFAULT_STACK_LIMIT = std::size_t{1} << 22;

Frame* regstack;           // reused from match to match, never shrunk
std::size_t regstackcap;   // frames allocated
std::size_t regsp;         // frames in use
std::size_t regstacklimit = DEFAULT_STACK_LIMIT;

bool reggrowstack() {
    if (regstackcap >= regstacklimit) return false;
    std::size_t cap = regstackcap == 0 ? 64 : regstackcap * 2;
    if (cap > regstacklimit) cap = regstacklimit;
    auto* grown = static_cast<Frame*>(std::realloc(regstack, cap * sizeof(Frame)));
    if (grown == nullptr) return false;
    regstack = grown;
    regstackcap = cap;
    return true;
}

bool regpush(const Frame& f) {
    if (regsp == regstackcap && !reggrowstack()) {
        regerror("out of space");
        return false;
    }
    regstack[regsp++] = f;
    return true;
}

// ---- Bounded program access ---------------------------------------------------

// `p` if a whole node header fits inside the program at p, else null.
template <bool Checked>
const char* regnodeat(const char* p) {
    if (!Checked) return p;
    if (p == nullptr) return nullptr;
    std::size_t at = static_cast<std::size_t>(p - regprog);
    return at >= 1 && at + NODE_HEADER <= regplen ? p : nullptr;
}

template <bool Checked>
const char* regfollow(const char* p) {
    unsigned offset = regoffset(p);
    if (offset == 0) return nullptr;
    if (!Checked) return regop(p) == OP_LOOP_BACK ? p - offset : p + offset;
    std::size_t at = static_cast<std::size_t>(p - regprog);
    if (regop(p) == OP_LOOP_BACK) return offset < at ? regnodeat<true>(p - offset) : nullptr;
    return offset < regplen - at ? regnodeat<true>(p + offset) : nullptr;
}

// The operand string of `p`, or null if it is not 0-terminated in the program.
template <bool Checked>
const char* regstring(const char* p) {
    const char* s = regopnd(p);
    if (!Checked) return s;
    std::size_t at = static_cast<std::size_t>(s - regprog);
    if (at >= regplen) return nullptr;
    return std::memchr(s, '\0', regplen - at) != nullptr ? s : nullptr;
}

bool reginset(const char* members, char c) { return std::strchr(members, c) != nullptr; }

// ---- Matching -------------------------------------------------------------------

template <bool Checked>
std::ptrdiff_t regrepeat(const char* p) {
    const char* scan = reginput;
    const char* opnd = nullptr;
    int op = p == nullptr ? -1 : regop(p);
    if (op == OP_LITERAL || op == OP_IN_SET || op == OP_NOT_IN_SET) {
        opnd = regstring<Checked>(p);
        if (opnd == nullptr) op = -1;
    }
    switch (op) {
    case OP_ANY_CHAR:
        scan += std::strlen(scan);
        break;
    case OP_LITERAL:
        while (*scan != '\0' && *scan == *opnd) scan++;
        break;
    case OP_IN_SET:
        while (*scan != '\0' && reginset(opnd, *scan)) scan++;
        break;
    case OP_NOT_IN_SET:
        while (*scan != '\0' && !reginset(opnd, *scan)) scan++;
        break;
    default:
        regerror("internal foulup");
        return 0;
    }
    std::ptrdiff_t count = scan - reginput;
    reginput = scan;
    return count;
}

// Moves a repeat frame to the longest run, from its count down, after which
// the next node may match; false when none is left.
bool regnextrun(Frame& f) {
    for (; f.count >= f.min; f.count--) {
        reginput = f.pos + f.count;
        if (f.nextch == '\0' || *reginput == f.nextch) return true;
    }
    return false;
}

enum Step { STEP_ON, STEP_FAIL, STEP_MATCH, STEP_ABANDON };

template <bool Checked>
Step regstartrepeat(const char* scan, const char*& next) {
    Frame f{};
    f.kind = FRAME_REPEAT;
    f.node = next;
    f.min = regop(scan) == OP_ONE_OR_MORE ? 1 : 0;
    if (next != nullptr && regop(next) == OP_LITERAL) {
        const char* s = regstring<Checked>(next);
        f.nextch = s == nullptr ? '\0' : *s;
    }
    f.pos = reginput;
    f.count = regrepeat<Checked>(regnodeat<Checked>(regopnd(scan)));
    if (!regnextrun(f)) return STEP_FAIL;
    return regpush(f) ? STEP_ON : STEP_ABANDON;
}

// Executes the node at `scan` and moves `scan` to the node to run next.
template <bool Checked>
Step regstep(const char*& scan) {
    if (scan == nullptr) {
        regerror("corrupted pointers");
        return STEP_FAIL;
    }
    const char* next = regfollow<Checked>(scan);
    const char* opnd;
    int op = regop(scan);
    switch (op) {
    case OP_MATCHED:
        return STEP_MATCH;
    case OP_TEXT_START:
        if (reginput != regbol) return STEP_FAIL;
        break;
    case OP_TEXT_END:
        if (*reginput != '\0') return STEP_FAIL;
        break;
    case OP_ANY_CHAR:
        if (*reginput == '\0') return STEP_FAIL;
        reginput++;
        break;
    case OP_LITERAL: {
        if ((opnd = regstring<Checked>(scan)) == nullptr) goto corrupt;
        if (*opnd != *reginput) return STEP_FAIL;
        std::size_t len = std::strlen(opnd);
        if (len > 1 && std::strncmp(opnd, reginput, len) != 0) return STEP_FAIL;
        reginput += len;
        break;
    }
    case OP_IN_SET:
        if ((opnd = regstring<Checked>(scan)) == nullptr) goto corrupt;
        if (*reginput == '\0' || !reginset(opnd, *reginput)) return STEP_FAIL;
        reginput++;
        break;
    case OP_NOT_IN_SET:
        if ((opnd = regstring<Checked>(scan)) == nullptr) goto corrupt;
        if (*reginput == '\0' || reginset(opnd, *reginput)) return STEP_FAIL;
        reginput++;
        break;
    case OP_EMPTY:
    case OP_LOOP_BACK:
        break;
    case OP_CHOICE:
        // A single alternative is followed without a frame.
        if (next != nullptr && regop(next) == OP_CHOICE &&
            !regpush(Frame{scan, reginput, 0, FRAME_CHOICE, 0, 0, 0})) {
            return STEP_ABANDON;
        }
        next = regnodeat<Checked>(regopnd(scan));
        break;
    case OP_ZERO_OR_MORE:
    case OP_ONE_OR_MORE: {
        Step s = regstartrepeat<Checked>(scan, next);
        if (s != STEP_ON) return s;
        break;
    }
    default:
        if (op > OP_GROUP_OPEN && op < OP_GROUP_CLOSE) {
            auto g = static_cast<unsigned char>(op - OP_GROUP_OPEN);
            if (!regpush(Frame{nullptr, reginput, 0, FRAME_OPEN, g, 0, 0})) return STEP_ABANDON;
        } else if (op > OP_GROUP_CLOSE && op < OP_GROUP_CLOSE + NSUBEXP) {
            auto g = static_cast<unsigned char>(op - OP_GROUP_CLOSE);
            if (!regpush(Frame{nullptr, reginput, 0, FRAME_CLOSE, g, 0, 0})) return STEP_ABANDON;
        } else {
            goto corrupt;
        }
        break;
    }
    scan = next;
    return STEP_ON;
corrupt:
    regerror("memory corruption");
    return STEP_FAIL;
}

// Unwinds to the most recent frame with an option left and sets `scan` to
// where that option continues; false when the stack is exhausted.
template <bool Checked>
bool regbacktrack(const char*& scan) {
    while (regsp > 0) {
        Frame& f = regstack[regsp - 1];
        if (f.kind == FRAME_CHOICE) {
            reginput = f.pos;
            const char* alt = regfollow<Checked>(f.node);
            if (alt != nullptr && regop(alt) == OP_CHOICE) {
                f.node = alt;
                scan = regnodeat<Checked>(regopnd(alt));
                return true;
            }
        } else if (f.kind == FRAME_REPEAT) {
            f.count--;
            if (regnextrun(f)) {
                scan = f.node;
                return true;
            }
        }
        regsp--;
    }
    return false;
}

// The innermost passage of a group records first; outer ones find it set.
void regrecordgroups() {
    for (std::size_t i = regsp; i-- > 0;) {
        const Frame& f = regstack[i];
        char** slot = f.kind == FRAME_OPEN    ? &regstartp[f.group]
                      : f.kind == FRAME_CLOSE ? &regendp[f.group]
                                              : nullptr;
        if (slot != nullptr && *slot == nullptr) *slot = const_cast<char*>(f.pos);
    }
}

// 1: the nodes from `start` match the text at reginput; 0: they do not;
// -1: the stack could not grow and the match was abandoned.
template <bool Checked>
int regmatch(const char* start) {
    regsp = 0;
    const char* scan = regnodeat<Checked>(start);
    for (;;) {
        switch (regstep<Checked>(scan)) {
        case STEP_ON:
            continue;
        case STEP_MATCH:
            regrecordgroups();
            regsp = 0;
            return 1;
        case STEP_ABANDON:
            regsp = 0;
            return -1;
        case STEP_FAIL:
            if (!regbacktrack<Checked>(scan)) return 0;
            continue;
        }
    }
}

void regclearpositions(regexp* prog) {
    std::memset(prog->startp, 0, sizeof prog->startp);
    std::memset(prog->endp, 0, sizeof prog->endp);
}

// One attempt with the match starting exactly at `string`; as regmatch.
int regtry(regexp* prog, const char* string) {
    reginput = string;
    regstartp = prog->startp;
    regendp = prog->endp;
    regclearpositions(prog);
    int result = regmatch<true>(prog->program + 1);
    if (result == 1) {
        prog->startp[0] = const_cast<char*>(string);
        prog->endp[0] = const_cast<char*>(reginput);
    }
    return result;
}

bool reghasmust(const regexp* prog, const char* string) {
    for (const char* s = std::strchr(string, prog->regmust[0]); s != nullptr;
         s = std::strchr(s + 1, prog->regmust[0])) {
        if (std::strncmp(s, prog->regmust, static_cast<std::size_t>(prog->regmlen)) == 0) {
            return true;
        }
    }
    return false;
}

// Attempts from left to right; an abandoned attempt ends the search.
int regsearch(regexp* prog, const char* string) {
    if (prog->reganch) return regtry(prog, string) == 1;
    if (prog->regstart != '\0') {
        for (const char* s = std::strchr(string, prog->regstart); s != nullptr;
             s = std::strchr(s + 1, prog->regstart)) {
            int result = regtry(prog, s);
            if (result != 0) return result == 1;
        }
        return 0;
    }
    // The terminating 0 is a position too: an empty match may stand there.
    for (const char* s = string;; s++) {
        int result = regtry(prog, s);
        if (result != 0) return result == 1;
        if (*s == '\0') return 0;
    }
}

}  // namespace

int regexec(regexp* prog, const char* string) {
    if (prog == nullptr || string == nullptr) {
        regerror("NULL parameter");
        return 0;
    }
    if (static_cast<unsigned char>(prog->program[0]) != PROGRAM_MARK) {
        regerror("corrupted program");
        return 0;
    }
    if (prog->regmust != nullptr && !reghasmust(prog, string)) return 0;
    regbol = string;
    regprog = prog->program;
    regplen = prog->regplen;
    return regsearch(prog, string);
}

void regsetstacklimit(std::size_t frames) {
    regstacklimit = frames == 0 ? DEFAULT_STACK_LIMIT : frames;
    std::free(regstack);
    regstack = nullptr;
    regstackcap = 0;
    regsp = 0;
}
