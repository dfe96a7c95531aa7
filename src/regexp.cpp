// The pattern engine: compiler (regcomp) and matcher (regexec).
//
// The compiler parses the pattern twice with the same routines: a sizing pass
// that only counts bytes (regcode points at regdummy), then an emission pass
// into one malloc block of exactly that size. The program format is fixed to
// the byte; see regexp.h. The matcher is in the second half of this file.
#include "regprog.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "regside.h"

using namespace regengine;

namespace {

// ---- Limits -----------------------------------------------------------------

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

// ---- Kept until replaced: where compile and match errors go ------------------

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
    auto* r = static_cast<regexp*>(std::malloc(sizeof(regexp) + static_cast<std::size_t>(regsize)));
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
    r = regattachside(r);  // may move the block: the hints point into it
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
// A frame with no option left is dropped before its last option runs, as the
// recursion would only pass that option's failure on.
//
// Two instances of the walk exist. The checked one serves programs that no
// longer equal their compiled copy (or have no side tables): its reads stay
// inside the program, a link that leaves it counts as a missing next node
// ("corrupted pointers"), an operand that is not 0-terminated inside it as a
// damaged node ("memory corruption", or "internal foulup" for the operand of
// a repeat). The fast one serves sound programs and uses the side tables.
//
// Backtracking alone is exponential on patterns such as (a|a)*b or many .*
// in a row against a text that does not match. A failure memo makes every
// search polynomial in the text length once it has taken too long; see the
// memo section below.

namespace {

// ---- The matcher's state, by lifetime ---------------------------------------

struct Frame;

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
};

MatchState match;
KeptState kept;
HookSettings hooks;

// ---- The failure memo ---------------------------------------------------------
//
// Without back-references, whether the program matches from node N at text
// position P to its end depends on N and P alone (regbol is fixed for one
// regexec): group positions are written only once the whole match has
// succeeded. Each place where the search branches, an alternative of a list
// or a run of a repeat, enters such a continuation; the memo has one bit for
// each, set when it is entered. A set bit means that the first exploration
// has ended, and as a success would have ended the search, that it failed:
// trying again could only fail again, so the option is passed over, at every
// start position of the regexec. (Arriving again while the first exploration
// still runs would take a loop that consumes nothing: the compiler refuses
// those, and in a damaged program the plain search would run out of stack or
// never end there.) Each continuation is then explored at most once, which
// bounds the work by a polynomial in the text length. Only failures are
// passed over, so the result, the positions and the path that succeeds stay
// exactly as they were; the memo only takes work away (a search that would
// have run out of stack inside a continuation it passes over now goes on).
//
// A report (a damaged node, or the stack at its limit) turns the memo off for
// the rest of the regexec: the option passed over might have reported again.
// The memo starts only when one regexec has done DEFAULT_MEMO_BUDGET units of
// work, a unit being a failed step or a character taken by a repeat: the
// checker's fields and patterns take a few dozen, so they never pay for it. There is a
// row for each program byte, indexed by the node's offset, with a bit for
// each text position; the bits are reused from call to call, and a row is
// cleared when a regexec first uses it, so that only the rows of branch
// targets cost time (or pages). Where the bits would take more than the
// limit, or cannot be allocated, the search goes on without them: the same
// results, only without the bound.

// Reports a fault met while matching; the memo is not used after it, nor
// started.
void regfault(const char* s) {
    match.regmemoon = false;
    match.regmemoleft = PTRDIFF_MAX;
    regerror(s);
}

void regmemorelease() {
    std::free(kept.regmemo);
    std::free(kept.regmemostamp);
    kept.regmemo = nullptr;
    kept.regmemostamp = nullptr;
    kept.regmemocap = 0;
    kept.regmemorows = 0;
}

// Switches on the memo for the text at regbol, unless the bits cannot be
// had; tried once per regexec.
[[gnu::noinline]] void regmemostart() {
    match.regmemoleft = PTRDIFF_MAX;
    std::size_t row = std::strlen(match.regbol) / 64 + 1;
    if (row > hooks.regmemolimit / sizeof *kept.regmemo / match.regplen) return;
    std::size_t words = row * match.regplen;
    if (words > kept.regmemocap || match.regplen > kept.regmemorows) {
        regmemorelease();
        kept.regmemo = static_cast<std::uint64_t*>(std::malloc(words * sizeof *kept.regmemo));
        kept.regmemostamp = static_cast<std::uint32_t*>(std::calloc(match.regplen, sizeof *kept.regmemostamp));
        if (kept.regmemo == nullptr || kept.regmemostamp == nullptr) {
            regmemorelease();
            return;
        }
        kept.regmemocap = words;
        kept.regmemorows = match.regplen;
    }
    if (++kept.regmemostarts == 0) {  // the stamps have come round: all rows are stale
        std::memset(kept.regmemostamp, 0, kept.regmemorows * sizeof *kept.regmemostamp);
        kept.regmemostarts = 1;
    }
    match.regmemorow = row;
    match.regmemoon = true;
}

// The row of `node`, cleared if this start of the memo has not used it yet.
std::uint64_t* regmemorowof(const char* node) {
    auto at = static_cast<std::size_t>(node - match.regprog);
    std::uint64_t* row = kept.regmemo + at * match.regmemorow;
    if (kept.regmemostamp[at] != kept.regmemostarts) {
        std::memset(row, 0, match.regmemorow * sizeof *row);
        kept.regmemostamp[at] = kept.regmemostarts;
    }
    return row;
}

// False when the continuation from `node` at reginput has been entered
// before, and so has failed; otherwise marks it entered. A missing node
// (damaged links) is never passed over.
bool regmemoenter(const char* node) {
    if (node == nullptr) return true;
    std::size_t at = static_cast<std::size_t>(match.reginput - match.regbol);
    std::uint64_t& word = regmemorowof(node)[at / 64];
    std::uint64_t bit = std::uint64_t{1} << (at % 64);
    if (word & bit) return false;
    word |= bit;
    return true;
}

// ---- The backtracking stack ---------------------------------------------------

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

[[gnu::noinline]] bool reggrowstack() {
    if (kept.regstackcap >= hooks.regstacklimit) return false;
    std::size_t cap = kept.regstackcap == 0 ? INITIAL_STACK_FRAMES : kept.regstackcap * 2;
    if (cap > hooks.regstacklimit) cap = hooks.regstacklimit;
    auto* grown = static_cast<Frame*>(std::realloc(kept.regstack, cap * sizeof(Frame)));
    if (grown == nullptr) return false;
    kept.regstack = grown;
    kept.regstackcap = cap;
    return true;
}

[[gnu::always_inline]] inline Frame* regpush(FrameKind kind) {
    if (match.regsp == kept.regstackcap && !reggrowstack()) {
        regfault("out of space");
        return nullptr;
    }
    Frame* f = &kept.regstack[match.regsp++];
    f->kind = kind;
    f->pos = match.reginput;
    return f;
}

bool regpushgroup(FrameKind kind, int group) {
    Frame* f = regpush(kind);
    if (f != nullptr) f->group = static_cast<unsigned char>(group);
    return f != nullptr;
}

// ---- Bounded program access ---------------------------------------------------

// `p` if a whole node header fits inside the program at p, else null.
template <bool Checked>
const char* regnodeat(const char* p) {
    if (!Checked) return p;
    if (p == nullptr) return nullptr;
    std::size_t at = static_cast<std::size_t>(p - match.regprog);
    return at >= 1 && at + NODE_HEADER <= match.regplen ? p : nullptr;
}

template <bool Checked>
const char* regfollow(const char* p) {
    if (!Checked) return regnextnode(p);
    unsigned offset = regoffset(p);
    if (offset == 0) return nullptr;
    std::size_t at = static_cast<std::size_t>(p - match.regprog);
    if (regop(p) == OP_LOOP_BACK) return offset < at ? regnodeat<true>(p - offset) : nullptr;
    return offset < match.regplen - at ? regnodeat<true>(p + offset) : nullptr;
}

// The operand string of `p`, or null if it is not 0-terminated in the program.
template <bool Checked>
const char* regstring(const char* p) {
    const char* s = regopnd(p);
    if (!Checked) return s;
    std::size_t at = static_cast<std::size_t>(s - match.regprog);
    if (at >= match.regplen) return nullptr;
    return std::memchr(s, '\0', match.regplen - at) != nullptr ? s : nullptr;
}

bool reginset(const char* members, char c) { return std::strchr(members, c) != nullptr; }

bool islastchoice(const char* c) {
    const char* next = regfollow<false>(c);
    return next == nullptr || regop(next) != OP_CHOICE;
}

// ---- Side-table lookups (fast walk) ---------------------------------------------

const NodeInfo& regnodeinfo(const char* c) {
    return match.reginfos[match.regidx[c - match.regprog] - 1];
}

bool regliteralhere(const char* lit) {
    const char* t = match.reginput;
    for (const char* s = regopnd(lit); *s != '\0'; s++, t++) {
        if (*s != *t) return false;
    }
    return true;
}

// The first choice from `c` on in its list whose alternative may match here.
const char* regviablechoice(const char* c) {
    for (; c != nullptr && regop(c) == OP_CHOICE; c = regfollow<false>(c)) {
        const NodeInfo& info = regnodeinfo(c);
        if (info.first.has(*match.reginput) &&
            (info.literal == 0 || regliteralhere(match.regprog + info.literal))) {
            return c;
        }
    }
    return nullptr;
}

// The first candidate from `k` on whose entry literal (if any) is here.
const Candidate* regviablecandidate(const Candidate* k, const Candidate* end) {
    for (; k != end; k++) {
        if (k->literal == 0 || regliteralhere(match.regprog + k->literal)) return k;
    }
    return end;
}

// ---- Matching -------------------------------------------------------------------

// Advances `scan` over the repeats of the one-character node `p`; false
// when `p` is no such node.
template <bool Checked>
bool regcount(const char* p, const char*& scan) {
    int op = p == nullptr ? -1 : regop(p);
    if (!Checked && (op == OP_IN_SET || op == OP_NOT_IN_SET)) {
        const Bits& members = regnodeinfo(p).first;
        while (members.has(*scan)) scan++;
        return true;
    }
    if (op == OP_ANY_CHAR) {
        scan += std::strlen(scan);
        return true;
    }
    if (op != OP_LITERAL && op != OP_IN_SET && op != OP_NOT_IN_SET) return false;
    const char* opnd = regstring<Checked>(p);
    if (opnd == nullptr) return false;
    if (op == OP_LITERAL) {
        while (*scan != '\0' && *scan == *opnd) scan++;
    } else {
        bool in = op == OP_IN_SET;
        while (*scan != '\0' && reginset(opnd, *scan) == in) scan++;
    }
    return true;
}

template <bool Checked>
std::ptrdiff_t regrepeat(const char* p) {
    const char* scan = match.reginput;
    if (!regcount<Checked>(p, scan)) {
        regfault("internal foulup");
        return 0;
    }
    std::ptrdiff_t count = scan - match.reginput;
    match.reginput = scan;
    return count;
}

// As regnextrun with the memo on: passes over the runs after which the next
// node has been entered before, a word of them at a time, and marks the run
// it settles on.
[[gnu::noinline]] bool regnextrunmemo(Frame& f) {
    std::uint64_t* row = regmemorowof(f.node);
    std::size_t base = static_cast<std::size_t>(f.pos - match.regbol);
    while (f.count >= f.min) {
        std::size_t at = base + static_cast<std::size_t>(f.count);
        std::uint64_t open = ~row[at / 64] & (~std::uint64_t{0} >> (63 - at % 64));
        if (open == 0) {  // this run and the shorter ones in its word: all entered
            f.count -= static_cast<std::ptrdiff_t>(at % 64 + 1);
            continue;
        }
        std::size_t longest = at / 64 * 64 + 63 - static_cast<std::size_t>(std::countl_zero(open));
        f.count -= static_cast<std::ptrdiff_t>(at - longest);
        if (f.count < f.min) break;
        match.reginput = f.pos + f.count;
        if (f.nextch == '\0' || *match.reginput == f.nextch) {
            row[longest / 64] |= std::uint64_t{1} << (longest % 64);
            return true;
        }
        // Down to the next run that the literal after the repeat can follow.
        do f.count--;
        while (f.count >= f.min && f.pos[f.count] != f.nextch);
    }
    return false;
}

// Moves a repeat frame to the longest run, from its count down, after which
// the next node may match; false when none is left.
bool regnextrun(Frame& f) {
    if (match.regmemoon && f.node != nullptr) return regnextrunmemo(f);
    for (; f.count >= f.min; f.count--) {
        match.reginput = f.pos + f.count;
        if (f.nextch == '\0' || *match.reginput == f.nextch) return true;
    }
    return false;
}

enum Step { STEP_ON, STEP_FAIL, STEP_MATCH, STEP_ABANDON };

template <bool Checked>
Step regstartrepeat(const char* scan, const char* next) {
    Frame f{};
    f.kind = FRAME_REPEAT;
    f.node = next;
    f.min = regop(scan) == OP_ONE_OR_MORE ? 1 : 0;
    f.nextch = '\0';
    if (next != nullptr && regop(next) == OP_LITERAL) {
        const char* s = regstring<Checked>(next);
        if (s != nullptr) f.nextch = *s;
    }
    f.pos = match.reginput;
    f.count = regrepeat<Checked>(regnodeat<Checked>(regopnd(scan)));
    match.regmemoleft -= f.count;
    if (!regnextrun(f)) return STEP_FAIL;
    if (f.count == f.min) return STEP_ON;  // no shorter run to fall back on
    Frame* top = regpush(FRAME_REPEAT);
    if (top == nullptr) return STEP_ABANDON;
    *top = f;
    return STEP_ON;
}

// A list of alternatives in the fast walk: only those whose first
// characters allow a match here are tried.
Step regstartchoice(const char* scan, const char*& next) {
    const NodeInfo& info = regnodeinfo(scan);
    if (info.table >= 0) {
        const std::uint32_t* b = match.regbounds + info.table;
        const Candidate* all = match.regcands;
        auto c = static_cast<unsigned char>(*match.reginput);
        const Candidate* end = all + b[c + 1];
        const Candidate* k = regviablecandidate(all + b[c], end);
        if (k == end) return STEP_FAIL;
        if (k + 1 != end) {
            Frame* f = regpush(FRAME_TABLE);
            if (f == nullptr) return STEP_ABANDON;
            f->cand = k;
            f->end = end;
        }
        next = match.regprog + k->choice + NODE_HEADER;
        return STEP_ON;
    }
    const char* alt = regviablechoice(scan);
    if (alt == nullptr) return STEP_FAIL;
    if (!islastchoice(alt)) {
        Frame* f = regpush(FRAME_CHOICE);
        if (f == nullptr) return STEP_ABANDON;
        f->node = alt;
    }
    next = regopnd(alt);
    return STEP_ON;
}

// A list of several alternatives: sets `next` to the first one to try, with
// a frame for the others.
template <bool Checked>
Step regstartlist(const char* scan, const char*& next) {
    if (!Checked) {
        Step s = regstartchoice(scan, next);
        if (s != STEP_ON) return s;
    } else {
        Frame* f = regpush(FRAME_CHOICE);
        if (f == nullptr) return STEP_ABANDON;
        f->node = scan;
        next = regnodeat<Checked>(regopnd(scan));
    }
    return match.regmemoon && !regmemoenter(next) ? STEP_FAIL : STEP_ON;
}

// Executes the node at `scan` and moves `scan` to the node to run next.
template <bool Checked>
Step regstep(const char*& scan) {
    if (scan == nullptr) {
        regfault("corrupted pointers");
        return STEP_FAIL;
    }
    const char* next = regfollow<Checked>(scan);
    const char* opnd;
    int op = regop(scan);
    switch (op) {
    case OP_MATCHED:
        return STEP_MATCH;
    case OP_TEXT_START:
        if (match.reginput != match.regbol) return STEP_FAIL;
        break;
    case OP_TEXT_END:
        if (*match.reginput != '\0') return STEP_FAIL;
        break;
    case OP_ANY_CHAR:
        if (*match.reginput == '\0') return STEP_FAIL;
        match.reginput++;
        break;
    case OP_LITERAL: {
        if ((opnd = regstring<Checked>(scan)) == nullptr) goto corrupt;
        if (*opnd != *match.reginput) return STEP_FAIL;
        std::size_t len = std::strlen(opnd);
        if (len > 1 && std::strncmp(opnd, match.reginput, len) != 0) return STEP_FAIL;
        match.reginput += len;
        break;
    }
    case OP_IN_SET:
    case OP_NOT_IN_SET:
        if (!Checked) {
            if (!regnodeinfo(scan).first.has(*match.reginput)) return STEP_FAIL;
            match.reginput++;
            break;
        }
        if ((opnd = regstring<Checked>(scan)) == nullptr) goto corrupt;
        if (*match.reginput == '\0' || reginset(opnd, *match.reginput) != (op == OP_IN_SET)) return STEP_FAIL;
        match.reginput++;
        break;
    case OP_EMPTY:
    case OP_LOOP_BACK:
        break;
    case OP_CHOICE:
        // A single alternative is followed without a frame.
        if (next == nullptr || regop(next) != OP_CHOICE) {
            next = regnodeat<Checked>(regopnd(scan));
        } else {
            Step s = regstartlist<Checked>(scan, next);
            if (s != STEP_ON) return s;
        }
        break;
    case OP_ZERO_OR_MORE:
    case OP_ONE_OR_MORE: {
        Step s = regstartrepeat<Checked>(scan, next);
        if (s != STEP_ON) return s;
        break;
    }
    default:
        if (op > OP_GROUP_OPEN && op < OP_GROUP_CLOSE) {
            if (!regpushgroup(FRAME_OPEN, op - OP_GROUP_OPEN)) return STEP_ABANDON;
        } else if (op > OP_GROUP_CLOSE && op < OP_GROUP_CLOSE + NSUBEXP) {
            if (!regpushgroup(FRAME_CLOSE, op - OP_GROUP_CLOSE)) return STEP_ABANDON;
        } else {
            goto corrupt;
        }
        break;
    }
    scan = next;
    return STEP_ON;
corrupt:
    regfault("memory corruption");
    return STEP_FAIL;
}

// The next option of the choice frame `f`, with reginput restored; false
// when none is left.
template <bool Checked>
bool regnextchoice(Frame& f, const char*& scan) {
    match.reginput = f.pos;
    if (f.kind == FRAME_TABLE) {
        f.cand = regviablecandidate(f.cand + 1, f.end);
        if (f.cand == f.end) return false;
        scan = match.regprog + f.cand->choice + NODE_HEADER;
        if (f.cand + 1 == f.end) match.regsp--;
        return true;
    }
    const char* alt = regfollow<Checked>(f.node);
    if (!Checked) alt = regviablechoice(alt);
    if (alt == nullptr || regop(alt) != OP_CHOICE) return false;
    f.node = alt;
    scan = regnodeat<Checked>(regopnd(alt));
    if (!Checked && islastchoice(alt)) match.regsp--;
    return true;
}

// Unwinds to the most recent frame with an option left and sets `scan` to
// where that option continues; false when the stack is exhausted.
template <bool Checked>
bool regbacktrack(const char*& scan) {
    while (match.regsp > 0) {
        Frame& f = kept.regstack[match.regsp - 1];
        if (f.kind == FRAME_CHOICE || f.kind == FRAME_TABLE) {
            if (regnextchoice<Checked>(f, scan)) {
                if (!match.regmemoon || regmemoenter(scan)) return true;
                continue;  // entered before: on to the option after it
            }
        } else if (f.kind == FRAME_REPEAT) {
            f.count--;
            if (regnextrun(f)) {
                scan = f.node;
                if (f.count == f.min) match.regsp--;
                return true;
            }
        }
        match.regsp--;
    }
    return false;
}

// The innermost passage of a group records first; outer ones find it set.
void regrecordgroups() {
    for (std::size_t i = match.regsp; i-- > 0;) {
        const Frame& f = kept.regstack[i];
        char** slot = f.kind == FRAME_OPEN    ? &match.regstartp[f.group]
                      : f.kind == FRAME_CLOSE ? &match.regendp[f.group]
                                              : nullptr;
        if (slot != nullptr && *slot == nullptr) *slot = const_cast<char*>(f.pos);
    }
}

// 1: the nodes from `start` match the text at reginput; 0: they do not;
// -1: the stack could not grow and the match was abandoned.
template <bool Checked>
int regmatch(const char* start) {
    match.regsp = 0;
    const char* scan = regnodeat<Checked>(start);
    for (;;) {
        switch (regstep<Checked>(scan)) {
        case STEP_ON:
            continue;
        case STEP_MATCH:
            regrecordgroups();
            match.regsp = 0;
            return 1;
        case STEP_ABANDON:
            match.regsp = 0;
            return -1;
        case STEP_FAIL:
            if (--match.regmemoleft <= 0) regmemostart();
            if (!regbacktrack<Checked>(scan)) return 0;
            continue;
        }
    }
}

// One attempt with the match starting exactly at `string`; as regmatch.
// The positions were cleared before the first attempt, and failed attempts
// write none, so they need no clearing here.
template <bool Checked>
[[gnu::noinline]] int regattempt(regexp* prog, const char* string) {
    match.reginput = string;
    int result = regmatch<Checked>(prog->program + 1);
    if (result == 1) {
        prog->startp[0] = const_cast<char*>(string);
        prog->endp[0] = const_cast<char*>(match.reginput);
    }
    return result;
}

// regattempt, which the fast walk makes only where a match may begin. Kept
// apart so that the many positions passed over here do not pay for setting
// up the walk.
template <bool Checked>
int regtry(regexp* prog, const char* string) {
    if (!Checked) {
        const Bits& first = string == match.regbol ? match.regtab->startbol : match.regtab->startother;
        if (!first.has(*string)) return 0;
    }
    return regattempt<Checked>(prog, string);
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

// Clears startp and endp before the first attempt. The engine is the only
// writer of these arrays: regcomp nulls them, and the fast walk of a sound
// program writes no entry past its last group, so only the entries up to
// that group need clearing, not all 200 on every call. A checked walk may
// write anywhere; the next fast walk then clears everything once.
template <bool Checked>
void regclearpositions(regexp* prog) {
    if (!Checked && !match.regtab->dirty) {
        std::size_t n = static_cast<std::size_t>(match.regtab->groups + 1) * sizeof(char*);
        std::memset(prog->startp, 0, n);
        std::memset(prog->endp, 0, n);
        return;
    }
    std::memset(prog->startp, 0, sizeof prog->startp);
    std::memset(prog->endp, 0, sizeof prog->endp);
    if (!Checked) match.regtab->dirty = false;
}

// The operand of a program that is one literal run and nothing else (a
// choice, the literal, the end), or null. Only sound programs are asked.
const char* regpureliteral(const regexp* prog) {
    const char* p = prog->program;
    if (regop(p + 1) != OP_CHOICE || regop(p + 1 + NODE_HEADER) != OP_LITERAL) return nullptr;
    const char* end = regnextnode(p + 1);
    if (end == nullptr || regop(end) != OP_MATCHED) return nullptr;
    if (regnextnode(p + 1 + NODE_HEADER) != end) return nullptr;
    return p + 1 + 2 * NODE_HEADER;
}

// A one-literal pattern, such as the first pattern of every implication rule:
// the attempts at the regstart positions before the first occurrence of the
// whole literal fail and the one there succeeds, so a substring search gives
// the same match. As in the regstart scan, a text without the first character
// gets no attempt and leaves the positions as they were.
// The texts are short fields and flag lists, where a plain scan beats strstr.
int regfindliteral(regexp* prog, const char* string, const char* lit) {
    const char* s = std::strchr(string, lit[0]);
    if (s == nullptr) return 0;
    regclearpositions<false>(prog);
    for (; s != nullptr; s = std::strchr(s + 1, lit[0])) {
        std::size_t i = 1;
        while (lit[i] != '\0' && s[i] == lit[i]) ++i;  // stops at the text's 0, which no literal holds
        if (lit[i] == '\0') {
            prog->startp[0] = const_cast<char*>(s);
            prog->endp[0] = const_cast<char*>(s + i);
            return 1;
        }
    }
    return 0;
}

// Attempts from left to right; an abandoned attempt ends the search. The
// positions are cleared once, when the first attempt is due.
template <bool Checked>
int regsearch(regexp* prog, const char* string) {
    match.regstartp = prog->startp;
    match.regendp = prog->endp;
    if (prog->reganch) {
        regclearpositions<Checked>(prog);
        return regtry<Checked>(prog, string) == 1;
    }
    if (!Checked) {
        if (const char* lit = regpureliteral(prog)) return regfindliteral(prog, string, lit);
    }
    const char* s = string;
    if (prog->regstart != '\0') {
        s = std::strchr(string, prog->regstart);
        if (s == nullptr) return 0;
    }
    regclearpositions<Checked>(prog);
    if (prog->regstart != '\0') {
        for (; s != nullptr; s = std::strchr(s + 1, prog->regstart)) {
            int result = regtry<Checked>(prog, s);
            if (result != 0) return result == 1;
        }
        return 0;
    }
    // The terminating 0 is a position too: an empty match may stand there.
    for (;; s++) {
        int result = regtry<Checked>(prog, s);
        if (result != 0) return result == 1;
        if (*s == '\0') return 0;
    }
}

// The side tables, if the record has them and its program is as compiled.
RegSide* regsoundside(regexp* prog) {
    if (!prog->regside) return nullptr;
    RegSide* side = regsideof(prog);
    if (std::memcmp(regsidearray<char>(side, side->copy), prog->program, prog->regplen) != 0) {
        side->dirty = true;
        return nullptr;
    }
    return side;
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
    match.regbol = string;
    match.regprog = prog->program;
    match.regplen = prog->regplen;
    match.regmemoleft = hooks.regmemobudget;
    match.regmemoon = false;
    match.regtab = regsoundside(prog);
    if (match.regtab != nullptr) {
        match.regidx = regsidearray<std::uint16_t>(match.regtab, match.regtab->index);
        match.reginfos = regsidearray<NodeInfo>(match.regtab, match.regtab->infos);
        match.regcands = regsidearray<Candidate>(match.regtab, match.regtab->cands);
        match.regbounds = regsidearray<std::uint32_t>(match.regtab, match.regtab->bounds);
    }
    return match.regtab != nullptr ? regsearch<false>(prog, string) : regsearch<true>(prog, string);
}

void regsetstacklimit(std::size_t frames) {
    hooks.regstacklimit = frames == 0 ? DEFAULT_STACK_LIMIT : frames;
    std::free(kept.regstack);
    kept.regstack = nullptr;
    kept.regstackcap = 0;
    match.regsp = 0;
}

void regsetmemo(std::size_t budget, std::size_t bytes) {
    hooks.regmemobudget = budget == 0 ? DEFAULT_MEMO_BUDGET
                                : static_cast<std::ptrdiff_t>(std::min<std::size_t>(budget, PTRDIFF_MAX));
    hooks.regmemolimit = bytes == 0 ? DEFAULT_MEMO_LIMIT : bytes;
    regmemorelease();
}
