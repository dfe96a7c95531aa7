// SPDX-License-Identifier: MIT
// The pattern engine's matcher (regexec).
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
// search polynomial in the text length once it has taken too long; see
// regmemo.cpp.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/regmatch.h"

using namespace regengine;

// The one instance of each group of the matcher's state (see regmatch.h).
MatchState regengine::match;
KeptState regengine::kept;
HookSettings regengine::hooks;

namespace {

// ---- Reports ----------------------------------------------------------------

// Reports a fault met while matching; the memo is not used after it, nor
// started.
void regfault(const char* s) {
    match.regmemoon = false;
    match.regmemoleft = PTRDIFF_MAX;
    regerror(s);
}

// ---- The backtracking stack -------------------------------------------------
//
// A frame (regmatch.h) is pushed where the walk branches or passes a group
// boundary. The frames are kept from match to match; the stack doubles when
// full, up to the limit, where the match is abandoned with "out of space".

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

// ---- Bounded program access -------------------------------------------------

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

bool isgroupop(int op) {
    return (op > OP_GROUP_OPEN && op < OP_GROUP_CLOSE) || (op > OP_GROUP_CLOSE && op < OP_GROUP_CLOSE + NSUBEXP);
}

bool islastchoice(const char* c) {
    const char* next = regfollow<false>(c);
    return next == nullptr || regop(next) != OP_CHOICE;
}

// ---- Side-table lookups (fast walk) -----------------------------------------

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

// ---- Repeats ----------------------------------------------------------------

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

// ---- One step of the walk ---------------------------------------------------

// What a step leaves the walk to do: go on at the next node, backtrack, stop
// with a match, or abandon the match.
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
        if (!match.regpositions && isgroupop(op)) {
            break;  // nothing is recorded, so the boundary needs no frame
        } else if (op > OP_GROUP_OPEN && op < OP_GROUP_CLOSE) {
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

// ---- Backtracking and the walk ----------------------------------------------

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
            if (match.regpositions) regrecordgroups();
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

// ---- The search -------------------------------------------------------------

// One attempt with the match starting exactly at `string`; as regmatch.
// The positions were cleared before the first attempt, and failed attempts
// write none, so they need no clearing here.
template <bool Checked>
[[gnu::noinline]] int regattempt(regexp* prog, const char* string) {
    match.reginput = string;
    int result = regmatch<Checked>(prog->program + 1);
    if (result == 1 && match.regpositions) {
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

// Clears startp and endp before the first attempt. The engine is the only
// writer of these arrays: regcomp nulls them, and the fast walk of a sound
// program writes no entry past its last group, so only the entries up to
// that group need clearing, not all 200 on every call. A checked walk may
// write anywhere; the next fast walk then clears everything once.
template <bool Checked>
void regclearpositions(regexp* prog) {
    if (!match.regpositions) return;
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
        if (lit[i] == '\0' && !match.regpositions) return 1;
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

bool regengine::regmusthere(const regexp* prog, const char* string) {
    for (const char* s = std::strchr(string, prog->regmust[0]); s != nullptr;
         s = std::strchr(s + 1, prog->regmust[0])) {
        if (std::strncmp(s, prog->regmust, static_cast<std::size_t>(prog->regmlen)) == 0) {
            return true;
        }
    }
    return false;
}

RegSide* regengine::regsidetrusted(regexp* prog) { return prog->regside ? regsideof(prog) : nullptr; }

int regengine::regbacktracksearch(regexp* prog, const char* string, RegSide* side, bool positions) {
    match.regbol = string;
    match.regprog = prog->program;
    match.regplen = prog->regplen;
    match.regmemoleft = hooks.regmemobudget;
    match.regmemoon = false;
    match.regpositions = positions;
    match.regtab = side;
    if (side != nullptr) {
        match.regidx = regsidearray<std::uint16_t>(side, side->index);
        match.reginfos = regsidearray<NodeInfo>(side, side->infos);
        match.regcands = regsidearray<Candidate>(side, side->cands);
        match.regbounds = regsidearray<std::uint32_t>(side, side->bounds);
    }
    return side != nullptr ? regsearch<false>(prog, string) : regsearch<true>(prog, string);
}

int regexec(regexp* prog, const char* string) {
    if (prog == nullptr || string == nullptr) {
        regerror("NULL parameter");
        return 0;
    }
    if (static_cast<unsigned char>(prog->program[0]) != PROGRAM_MARK) {
        regerror("corrupted program");
        return 0;
    }
    if (prog->regmust != nullptr && !regmusthere(prog, string)) return 0;
    return regbacktracksearch(prog, string, regsoundside(prog), true);
}

void regsetstacklimit(std::size_t frames) {
    hooks.regstacklimit = frames == 0 ? DEFAULT_STACK_LIMIT : frames;
    std::free(kept.regstack);
    kept.regstack = nullptr;
    kept.regstackcap = 0;
    match.regsp = 0;
}
