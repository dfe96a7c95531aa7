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

#include "allocation.h"
#include "engine/regmatch.h"

using namespace regengine;

namespace {

// ---- Reports ----------------------------------------------------------------

// Reports a fault met while matching; the memo is not used after it, nor
// started.
void regfault(MatchState& m, const char* s) {
    m.regmemoon = false;
    m.regmemoleft = PTRDIFF_MAX;
    regerror(s);
}

// ---- The backtracking stack -------------------------------------------------
//
// A frame (regmatch.h) is pushed where the walk branches or passes a group
// boundary. The frames are kept from match to match; the stack doubles when
// full, up to the limit, where the match is abandoned with "out of space".

[[gnu::noinline]] bool reggrowstack(MatchState& m) {
    KeptState& kept = m.kept;
    if (kept.regstackcap >= m.hooks.regstacklimit) return false;
    std::size_t cap = kept.regstackcap == 0 ? INITIAL_STACK_FRAMES : kept.regstackcap * 2;
    if (cap > m.hooks.regstacklimit) cap = m.hooks.regstacklimit;
    auto* grown = static_cast<Frame*>(allocation::resized(kept.regstack, cap * sizeof(Frame)));
    if (grown == nullptr) return false;
    kept.regstack = grown;
    kept.regstackcap = cap;
    return true;
}

[[gnu::always_inline]] inline Frame* regpush(MatchState& m, FrameKind kind) {
    if (m.regsp == m.kept.regstackcap && !reggrowstack(m)) {
        regfault(m, "out of space");
        return nullptr;
    }
    Frame* f = &m.kept.regstack[m.regsp++];
    f->kind = kind;
    f->pos = m.reginput;
    return f;
}

bool regpushgroup(MatchState& m, FrameKind kind, int group) {
    Frame* f = regpush(m, kind);
    if (f != nullptr) f->group = static_cast<unsigned char>(group);
    return f != nullptr;
}

// ---- Bounded program access -------------------------------------------------

// `p` if a whole node header fits inside the program at p, else null.
template <bool Checked>
const char* regnodeat(const MatchState& m, const char* p) {
    if (!Checked) return p;
    if (p == nullptr) return nullptr;
    std::size_t at = static_cast<std::size_t>(p - m.regprog);
    return at >= 1 && at + NODE_HEADER <= m.regplen ? p : nullptr;
}

template <bool Checked>
const char* regfollow(const MatchState& m, const char* p) {
    if (!Checked) return regnextnode(p);
    unsigned offset = regoffset(p);
    if (offset == 0) return nullptr;
    std::size_t at = static_cast<std::size_t>(p - m.regprog);
    if (regop(p) == OP_LOOP_BACK) return offset < at ? regnodeat<true>(m, p - offset) : nullptr;
    return offset < m.regplen - at ? regnodeat<true>(m, p + offset) : nullptr;
}

// The operand string of `p`, or null if it is not 0-terminated in the program.
template <bool Checked>
const char* regstring(const MatchState& m, const char* p) {
    const char* s = regopnd(p);
    if (!Checked) return s;
    std::size_t at = static_cast<std::size_t>(s - m.regprog);
    if (at >= m.regplen) return nullptr;
    return std::memchr(s, '\0', m.regplen - at) != nullptr ? s : nullptr;
}

// Fast walk only: its links need no bounds.
bool islastchoice(const char* c) {
    const char* next = regnextnode(c);
    return next == nullptr || regop(next) != OP_CHOICE;
}

// ---- Side-table lookups (fast walk) -----------------------------------------

const NodeInfo& regnodeinfo(const MatchState& m, const char* c) {
    return m.reginfos[m.regidx[c - m.regprog] - 1];
}

bool regliteralhere(const MatchState& m, const char* lit) {
    const char* t = m.reginput;
    for (const char* s = regopnd(lit); *s != '\0'; s++, t++) {
        if (*s != *t) return false;
    }
    return true;
}

// The first choice from `c` on in its list whose alternative may match here.
const char* regviablechoice(const MatchState& m, const char* c) {
    for (; c != nullptr && regop(c) == OP_CHOICE; c = regnextnode(c)) {
        const NodeInfo& info = regnodeinfo(m, c);
        if (info.first.has(*m.reginput) &&
            (info.literal == 0 || regliteralhere(m, m.regprog + info.literal))) {
            return c;
        }
    }
    return nullptr;
}

// The first candidate from `k` on whose entry literal (if any) is here.
const Candidate* regviablecandidate(const MatchState& m, const Candidate* k, const Candidate* end) {
    for (; k != end; k++) {
        if (k->literal == 0 || regliteralhere(m, m.regprog + k->literal)) return k;
    }
    return end;
}

// ---- Repeats ----------------------------------------------------------------

// Advances `scan` over the repeats of the one-character node `p`; false
// when `p` is no such node. The fast walk reads a set's members from its
// side table, and a . takes the rest of the text.
template <bool Checked>
bool regcount(const MatchState& m, const char* p, const char*& scan) {
    int op = p == nullptr ? -1 : regop(p);
    if (!Checked && (op == OP_IN_SET || op == OP_NOT_IN_SET)) {
        const Bits& members = regnodeinfo(m, p).first;
        while (members.has(*scan)) scan++;
        return true;
    }
    if (op == OP_ANY_CHAR) {
        scan += std::strlen(scan);
        return true;
    }
    if (!isonecharop(op) || regstring<Checked>(m, p) == nullptr) return false;
    while (regtakes(p, *scan)) scan++;
    return true;
}

template <bool Checked>
std::ptrdiff_t regrepeat(MatchState& m, const char* p) {
    const char* scan = m.reginput;
    if (!regcount<Checked>(m, p, scan)) {
        regfault(m, "internal foulup");
        return 0;
    }
    std::ptrdiff_t count = scan - m.reginput;
    m.reginput = scan;
    return count;
}

// Moves a repeat frame to the longest run, from its count down, after which
// the next node may match; false when none is left.
bool regnextrun(MatchState& m, Frame& f) {
    if (m.regmemoon && f.node != nullptr) return regnextrunmemo(m, f);
    for (; f.count >= f.min; f.count--) {
        m.reginput = f.pos + f.count;
        if (f.nextch == '\0' || *m.reginput == f.nextch) return true;
    }
    return false;
}

// ---- One step of the walk ---------------------------------------------------

// What a step leaves the walk to do: go on at the next node, backtrack, stop
// with a match, or abandon the match.
enum Step { STEP_ON, STEP_FAIL, STEP_MATCH, STEP_ABANDON };

template <bool Checked>
Step regstartrepeat(MatchState& m, const char* scan, const char* next) {
    Frame f{};
    f.kind = FRAME_REPEAT;
    f.node = next;
    f.min = regop(scan) == OP_ONE_OR_MORE ? 1 : 0;
    f.nextch = '\0';
    if (next != nullptr && regop(next) == OP_LITERAL) {
        const char* s = regstring<Checked>(m, next);
        if (s != nullptr) f.nextch = *s;
    }
    f.pos = m.reginput;
    f.count = regrepeat<Checked>(m, regnodeat<Checked>(m, regopnd(scan)));
    m.regmemoleft -= f.count;
    m.work.steps += static_cast<unsigned long long>(f.count);
    if (!regnextrun(m, f)) return STEP_FAIL;
    if (f.count == f.min) return STEP_ON;  // no shorter run to fall back on
    Frame* top = regpush(m, FRAME_REPEAT);
    if (top == nullptr) return STEP_ABANDON;
    *top = f;
    return STEP_ON;
}

// A list of alternatives in the fast walk: only those whose first
// characters allow a match here are tried.
Step regstartchoice(MatchState& m, const char* scan, const char*& next) {
    const NodeInfo& info = regnodeinfo(m, scan);
    if (info.table >= 0) {
        const std::uint32_t* b = m.regbounds + info.table;
        const Candidate* all = m.regcands;
        auto c = static_cast<unsigned char>(*m.reginput);
        const Candidate* end = all + b[c + 1];
        const Candidate* k = regviablecandidate(m, all + b[c], end);
        if (k == end) return STEP_FAIL;
        if (k + 1 != end) {
            Frame* f = regpush(m, FRAME_TABLE);
            if (f == nullptr) return STEP_ABANDON;
            f->cand = k;
            f->end = end;
        }
        next = m.regprog + k->choice + NODE_HEADER;
        return STEP_ON;
    }
    const char* alt = regviablechoice(m, scan);
    if (alt == nullptr) return STEP_FAIL;
    if (!islastchoice(alt)) {
        Frame* f = regpush(m, FRAME_CHOICE);
        if (f == nullptr) return STEP_ABANDON;
        f->node = alt;
    }
    next = regopnd(alt);
    return STEP_ON;
}

// A list of several alternatives: sets `next` to the first one to try, with
// a frame for the others.
template <bool Checked>
Step regstartlist(MatchState& m, const char* scan, const char*& next) {
    if (!Checked) {
        Step s = regstartchoice(m, scan, next);
        if (s != STEP_ON) return s;
    } else {
        Frame* f = regpush(m, FRAME_CHOICE);
        if (f == nullptr) return STEP_ABANDON;
        f->node = scan;
        next = regnodeat<Checked>(m, regopnd(scan));
    }
    return m.regmemoon && !regmemoenter(m, next) ? STEP_FAIL : STEP_ON;
}

// Executes the node at `scan` and moves `scan` to the node to run next.
template <bool Checked>
Step regstep(MatchState& m, const char*& scan) {
    if (scan == nullptr) {
        regfault(m, "corrupted pointers");
        return STEP_FAIL;
    }
    const char* next = regfollow<Checked>(m, scan);
    const char* opnd;
    int op = regop(scan);
    switch (op) {
    case OP_MATCHED:
        return STEP_MATCH;
    case OP_TEXT_START:
        if (m.reginput != m.regbol) return STEP_FAIL;
        break;
    case OP_TEXT_END:
        if (*m.reginput != '\0') return STEP_FAIL;
        break;
    case OP_ANY_CHAR:
        if (!regtakes(scan, *m.reginput)) return STEP_FAIL;
        m.reginput++;
        break;
    case OP_LITERAL: {
        if ((opnd = regstring<Checked>(m, scan)) == nullptr) goto corrupt;
        if (*opnd != *m.reginput) return STEP_FAIL;
        std::size_t len = std::strlen(opnd);
        if (len > 1 && std::strncmp(opnd, m.reginput, len) != 0) return STEP_FAIL;
        m.reginput += len;
        break;
    }
    case OP_IN_SET:
    case OP_NOT_IN_SET:
        if (!Checked) {
            if (!regnodeinfo(m, scan).first.has(*m.reginput)) return STEP_FAIL;
        } else {
            if (regstring<Checked>(m, scan) == nullptr) goto corrupt;
            if (!regtakes(scan, *m.reginput)) return STEP_FAIL;
        }
        m.reginput++;
        break;
    case OP_EMPTY:
    case OP_LOOP_BACK:
        break;
    case OP_CHOICE:
        // A single alternative is followed without a frame.
        if (next == nullptr || regop(next) != OP_CHOICE) {
            next = regnodeat<Checked>(m, regopnd(scan));
        } else {
            Step s = regstartlist<Checked>(m, scan, next);
            if (s != STEP_ON) return s;
        }
        break;
    case OP_ZERO_OR_MORE:
    case OP_ONE_OR_MORE: {
        Step s = regstartrepeat<Checked>(m, scan, next);
        if (s != STEP_ON) return s;
        break;
    }
    default:
        // Without positions nothing is recorded, so a boundary needs no frame.
        if (int open = reggroupopened(op)) {
            if (m.regpositions && !regpushgroup(m, FRAME_OPEN, open)) return STEP_ABANDON;
        } else if (int close = reggroupclosed(op)) {
            if (m.regpositions && !regpushgroup(m, FRAME_CLOSE, close)) return STEP_ABANDON;
        } else {
            goto corrupt;
        }
        break;
    }
    scan = next;
    return STEP_ON;
corrupt:
    regfault(m, "memory corruption");
    return STEP_FAIL;
}

// ---- Backtracking and the walk ----------------------------------------------

// The next option of the choice frame `f`, with reginput restored; false
// when none is left.
template <bool Checked>
bool regnextchoice(MatchState& m, Frame& f, const char*& scan) {
    m.reginput = f.pos;
    if (f.kind == FRAME_TABLE) {
        f.cand = regviablecandidate(m, f.cand + 1, f.end);
        if (f.cand == f.end) return false;
        scan = m.regprog + f.cand->choice + NODE_HEADER;
        if (f.cand + 1 == f.end) m.regsp--;
        return true;
    }
    const char* alt = regfollow<Checked>(m, f.node);
    if (!Checked) alt = regviablechoice(m, alt);
    if (alt == nullptr || regop(alt) != OP_CHOICE) return false;
    f.node = alt;
    scan = regnodeat<Checked>(m, regopnd(alt));
    if (!Checked && islastchoice(alt)) m.regsp--;
    return true;
}

// Unwinds to the most recent frame with an option left and sets `scan` to
// where that option continues; false when the stack is exhausted.
template <bool Checked>
bool regbacktrack(MatchState& m, const char*& scan) {
    while (m.regsp > 0) {
        Frame& f = m.kept.regstack[m.regsp - 1];
        if (f.kind == FRAME_CHOICE || f.kind == FRAME_TABLE) {
            if (regnextchoice<Checked>(m, f, scan)) {
                if (!m.regmemoon || regmemoenter(m, scan)) return true;
                continue;  // entered before: on to the option after it
            }
        } else if (f.kind == FRAME_REPEAT) {
            f.count--;
            if (regnextrun(m, f)) {
                scan = f.node;
                if (f.count == f.min) m.regsp--;
                return true;
            }
        }
        m.regsp--;
    }
    return false;
}

// The innermost passage of a group records first; outer ones find it set.
void regrecordgroups(MatchState& m) {
    for (std::size_t i = m.regsp; i-- > 0;) {
        const Frame& f = m.kept.regstack[i];
        char** slot = f.kind == FRAME_OPEN    ? &m.regstartp[f.group]
                      : f.kind == FRAME_CLOSE ? &m.regendp[f.group]
                                              : nullptr;
        if (slot != nullptr && *slot == nullptr) *slot = const_cast<char*>(f.pos);
    }
}

// 1: the nodes from `start` match the text at reginput; 0: they do not;
// -1: the stack could not grow and the match was abandoned.
template <bool Checked>
int regmatch(MatchState& m, const char* start) {
    m.regsp = 0;
    const char* scan = regnodeat<Checked>(m, start);
    for (;; m.work.steps++) {
        switch (regstep<Checked>(m, scan)) {
        case STEP_ON:
            continue;
        case STEP_MATCH:
            if (m.regpositions) regrecordgroups(m);
            m.regsp = 0;
            return 1;
        case STEP_ABANDON:
            m.regsp = 0;
            return -1;
        case STEP_FAIL:
            if (--m.regmemoleft <= 0) regmemostart(m);
            if (!regbacktrack<Checked>(m, scan)) return 0;
            continue;
        }
    }
}

// ---- The search -------------------------------------------------------------

// One attempt with the match starting exactly at `string`; as regmatch.
// The positions were cleared before the first attempt, and failed attempts
// write none, so they need no clearing here.
template <bool Checked>
[[gnu::noinline]] int regattempt(MatchState& m, regexp* prog, const char* string) {
    m.reginput = string;
    int result = regmatch<Checked>(m, prog->program + 1);
    if (result == 1 && m.regpositions) {
        prog->startp[0] = const_cast<char*>(string);
        prog->endp[0] = const_cast<char*>(m.reginput);
    }
    return result;
}

// regattempt, which the fast walk makes only where a match may begin. Kept
// apart so that the many positions passed over here do not pay for setting
// up the walk.
template <bool Checked>
int regtry(MatchState& m, regexp* prog, const char* string) {
    if (!Checked) {
        const Bits& first = string == m.regbol ? m.regtab->startbol : m.regtab->startother;
        if (!first.has(*string)) return 0;
    }
    return regattempt<Checked>(m, prog, string);
}

// Clears startp and endp before the first attempt. The engine is the only
// writer of these arrays: regcomp nulls them, and the fast walk of a sound
// program writes no entry past its last group, so only the entries up to
// that group need clearing, not both whole arrays on every call. A checked
// walk may write anywhere; the next fast walk then clears everything once.
template <bool Checked>
void regclearpositions(const MatchState& m, regexp* prog) {
    if (!m.regpositions) return;
    if (!Checked && !m.regtab->dirty) {
        std::size_t n = static_cast<std::size_t>(m.regtab->groups + 1) * sizeof(char*);
        std::memset(prog->startp, 0, n);
        std::memset(prog->endp, 0, n);
        return;
    }
    std::memset(prog->startp, 0, sizeof prog->startp);
    std::memset(prog->endp, 0, sizeof prog->endp);
    if (!Checked) m.regtab->dirty = false;
}

// A one-literal pattern, such as the first pattern of every implication rule:
// the attempts at the regstart positions before the first occurrence of the
// whole literal fail and the one there succeeds, so a substring search gives
// the same match. As in the regstart scan, a text without the first character
// gets no attempt and leaves the positions as they were.
// The texts are short fields and flag lists, where a plain scan beats strstr.
int regfindliteral(const MatchState& m, regexp* prog, const char* string, const char* lit) {
    const char* s = std::strchr(string, lit[0]);
    if (s == nullptr) return 0;
    regclearpositions<false>(m, prog);
    for (; s != nullptr; s = std::strchr(s + 1, lit[0])) {
        std::size_t i = 1;
        while (lit[i] != '\0' && s[i] == lit[i]) ++i;  // stops at the text's 0, which no literal holds
        if (lit[i] == '\0' && !m.regpositions) return 1;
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
int regsearch(MatchState& m, regexp* prog, const char* string) {
    m.regstartp = prog->startp;
    m.regendp = prog->endp;
    if (prog->reganch) {
        regclearpositions<Checked>(m, prog);
        return regtry<Checked>(m, prog, string) == 1;
    }
    if (!Checked) {
        // Only a sound program is asked whether it is one literal.
        if (std::size_t lit = regsoleliteral(prog->program)) {
            m.work.steps++;
            return regfindliteral(m, prog, string, prog->program + lit);
        }
    }
    const char* s = string;
    if (prog->regstart != '\0') {
        s = std::strchr(string, prog->regstart);
        if (s == nullptr) return 0;
    }
    regclearpositions<Checked>(m, prog);
    if (prog->regstart != '\0') {
        for (; s != nullptr; s = std::strchr(s + 1, prog->regstart)) {
            int result = regtry<Checked>(m, prog, s);
            if (result != 0) return result == 1;
        }
        return 0;
    }
    // The terminating 0 is a position too: an empty match may stand there.
    for (;; s++) {
        int result = regtry<Checked>(m, prog, s);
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

int regengine::regbacktracksearch(EngineState& engine, regexp* prog, const char* string, RegSide* side,
                                  bool positions) {
    MatchState m(engine.kept, engine.hooks);
    m.regbol = string;
    m.regprog = prog->program;
    m.regplen = prog->regplen;
    m.regmemoleft = engine.hooks.regmemobudget;
    m.regpositions = positions;
    m.regtab = side;
    if (side != nullptr) {
        m.regidx = regsidearray<std::uint16_t>(side, side->index);
        m.reginfos = regsidearray<NodeInfo>(side, side->infos);
        m.regcands = regsidearray<Candidate>(side, side->cands);
        m.regbounds = regsidearray<std::uint32_t>(side, side->bounds);
    }
    int found = side != nullptr ? regsearch<false>(m, prog, string) : regsearch<true>(m, prog, string);
    engine.work.steps += m.work.steps;
    engine.work.memo += m.work.memo;
    return found;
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
    return regbacktracksearch(regenginestate(), prog, string, regsoundside(prog), true);
}

regwork regworkdone() { return regenginestate().work; }

void regsetstacklimit(std::size_t frames) {
    EngineState& engine = regenginestate();
    engine.hooks.regstacklimit = frames == 0 ? DEFAULT_STACK_LIMIT : frames;
    std::free(engine.kept.regstack);
    engine.kept.regstack = nullptr;
    engine.kept.regstackcap = 0;
}
