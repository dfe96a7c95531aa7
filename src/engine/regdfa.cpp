// SPDX-License-Identifier: MIT
// The automaton behind the yes/no question; see regdfa.h. Its threads, byte
// classes and states are worked out from the program alone, so only sound
// programs (compiled here, equal to their copy) are given one; a program of
// one literal needs none (PLAN_LITERAL), and one whose nodes the automaton
// does not take is left to the backtracker.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "allocation.h"
#include "engine/regdfa.h"

using namespace regengine;

namespace {

// ---- Threads ----------------------------------------------------------------

// What waits at a program byte, by the byte's offset: a literal's character
// at its own offset, a one-character node, a + repeat and a $ at the node's,
// a repeat's loop at its operand's. Byte 0, the mark, is a thread of the
// state at the start of the text alone, where ^ holds.
enum ThreadKind : unsigned char {
    KIND_NONE,       // no thread waits here
    KIND_MARK,       // the start of the text
    KIND_CHAR,       // a character of a literal, and more follow
    KIND_LAST_CHAR,  // the last character of a literal
    KIND_SINGLE,     // ., [...] or [^...]
    KIND_PLUS,       // a + repeat before its first round
    KIND_LOOP,       // a repeat's operand: one more round, or on
    KIND_END,        // a $: holds only at the end of the text
};

// ---- Reading the program ----------------------------------------------------

std::size_t nextoffset(const char* prog, std::size_t at) {
    const char* n = regnextnode(prog + at);
    return n == nullptr ? 0 : static_cast<std::size_t>(n - prog);
}

// Whether thread `t` takes `c`, a character other than the text's 0.
bool threadtakes(const regdfa* d, const char* prog, std::size_t t, char c) {
    switch (d->kind[t]) {
    case KIND_CHAR:
    case KIND_LAST_CHAR: return prog[t] == c;
    case KIND_SINGLE:
    case KIND_LOOP: return regtakes(prog + t, c);
    case KIND_PLUS: return regtakes(prog + t + NODE_HEADER, c);
    default: return false;
    }
}

// A link that leaves the program, or a node other than the end without one:
// damage, which no program compiled here has, but which would lead the
// automaton out of the program; such programs get none.
bool soundlink(const char* prog, std::size_t plen, std::size_t at) {
    unsigned offset = regoffset(prog + at);
    if (offset == 0) return regop(prog + at) == OP_MATCHED;
    if (regop(prog + at) == OP_LOOP_BACK) return offset < at;
    return at + offset + NODE_HEADER <= plen;
}

// Marks the threads of the node at `at` (a repeat's operand when `operand`)
// and moves `at` past the node; false for a node the automaton does not
// take: damaged, or of no known opcode.
bool markthreads(regdfa* d, const char* prog, std::size_t& at, bool operand) {
    int op = regop(prog + at);
    std::size_t node = at;
    at += NODE_HEADER;
    if (reghasstring(op)) at += std::strlen(prog + at) + 1;
    if (operand) {
        d->kind[node] = KIND_LOOP;
        return isonecharop(op) && (op != OP_LITERAL || prog[node + NODE_HEADER] != '\0');
    }
    if (!soundlink(prog, d->plen, node)) return false;
    d->follow[node] = static_cast<std::uint16_t>(nextoffset(prog, node));
    if (op == OP_LITERAL) {
        std::size_t first = node + NODE_HEADER, n = at - 1 - first;
        if (n == 0) return false;
        for (std::size_t i = 0; i < n; i++) d->kind[first + i] = i + 1 < n ? KIND_CHAR : KIND_LAST_CHAR;
        d->follow[first + n - 1] = d->follow[node];
        return true;
    }
    if (isonecharop(op)) d->kind[node] = KIND_SINGLE;
    if (op == OP_ONE_OR_MORE) d->kind[node] = KIND_PLUS;
    if (op == OP_TEXT_END) d->kind[node] = KIND_END;
    if (op == OP_CHOICE || op == OP_ZERO_OR_MORE || op == OP_ONE_OR_MORE || isgroupop(op)) d->pushers++;
    return op <= OP_ONE_OR_MORE || isgroupop(op);
}

bool markprogram(regdfa* d, const char* prog) {
    d->kind[0] = KIND_MARK;
    bool operand = false;
    for (std::size_t at = 1; at + NODE_HEADER <= d->plen;) {
        int op = regop(prog + at);
        std::size_t node = at;
        if (!markthreads(d, prog, at, operand)) return false;
        // A repeat's operand: its loop goes on where the repeat does.
        if (operand) d->follow[node] = d->follow[node - NODE_HEADER];
        operand = !operand && (op == OP_ZERO_OR_MORE || op == OP_ONE_OR_MORE);
    }
    return !operand;
}

// ---- Byte classes -----------------------------------------------------------

// Splits every class by membership in what the node at `node` takes.
void refine(regdfa* d, const char* node) {
    int newclass[2 * 256];  // by key: an old class (at most 256), and whether the node takes the byte
    std::fill(std::begin(newclass), std::end(newclass), -1);
    int n = 0;
    for (unsigned c = 0; c < 256; c++) {
        int key = d->classof[c] * 2 + regtakes(node, static_cast<char>(c));
        if (newclass[key] < 0) newclass[key] = n++;
        d->classof[c] = static_cast<unsigned char>(newclass[key]);
    }
    d->classes = n;
}

void makeclasses(regdfa* d, const char* prog) {
    for (unsigned c = 0; c < 256; c++) d->classof[c] = c == 0 ? 1 : 0;
    d->classes = 2;
    char one[NODE_HEADER + 2] = {static_cast<char>(OP_LITERAL), 0, 0, 0, 0};
    for (std::size_t t = 1; t < d->plen; t++) {
        switch (d->kind[t]) {
        case KIND_CHAR:
        case KIND_LAST_CHAR:
            one[NODE_HEADER] = prog[t];
            refine(d, one);
            break;
        case KIND_SINGLE:
        case KIND_LOOP: refine(d, prog + t); break;
        case KIND_PLUS: refine(d, prog + t + NODE_HEADER); break;
        default: break;
        }
    }
}

// A byte of class `k`: any of them stands for all, as no node tells them apart.
unsigned char firstofclass(const regdfa* d, int k) {
    unsigned c = 0;
    while (d->classof[c] != k) c++;
    return static_cast<unsigned char>(c);
}

// ---- Memory -----------------------------------------------------------------

std::size_t slotsfor(std::size_t states) { return std::bit_ceil(states * 2); }

std::size_t blockbytes(const regdfa* d, std::size_t states) {
    if (states == 0) return 0;
    return states * (static_cast<std::size_t>(d->classes) * sizeof(std::int32_t) + sizeof(StateRec)) +
           slotsfor(states) * sizeof(std::uint32_t);
}

// The part of an automaton made once, in proportion to its program.
std::size_t fixedbytes(std::size_t plen) { return plen * (1 + sizeof(std::uint16_t)); }

// What an automaton may always hold in its blocks: as much as its program
// has bytes, at least the floor, and room for two states that hold every
// thread, so that it can always go on from one state to the next; never
// more than its own cap.
std::size_t reservefor(const EngineState& e, const regdfa* d) {
    std::size_t twofull = blockbytes(d, 2) + 2 * d->threads * sizeof(std::uint16_t);
    return std::min(e.hooks.regdfalimit, std::max({DFA_RESERVE_FLOOR, d->plen, twofull}));
}

// Whether `d` may hold `bytes` in its blocks: within its own cap, and
// within its reserve or, with what all automata hold beyond theirs, the
// total cap.
bool allowed(const EngineState& e, const regdfa* d, std::size_t bytes) {
    if (bytes > e.hooks.regdfalimit) return false;
    return bytes <= d->reserve || e.dfa.overtotal - d->over + (bytes - d->reserve) <= DFA_TOTAL_LIMIT;
}

void account(DfaShared& pool, regdfa* d, std::size_t bytes) {
    std::size_t over = bytes > d->reserve ? bytes - d->reserve : 0;
    pool.totalbytes = pool.totalbytes - d->bytes + bytes;
    pool.blockbytestotal = pool.blockbytestotal - d->bytes + bytes;
    pool.overtotal = pool.overtotal - d->over + over;
    d->bytes = bytes;
    d->over = over;
    pool.counts.peak = std::max(pool.counts.peak, pool.blockbytestotal);
    pool.counts.held = pool.totalbytes;
    pool.counts.over = pool.overtotal;
}

std::uint32_t hashof(const std::uint16_t* set, std::size_t len) {
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < len; i++) h = (h ^ set[i]) * 16777619u;
    return h;
}

void placeslot(regdfa* d, std::uint32_t hash, std::size_t state) {
    std::size_t i = hash & (d->slotcap - 1);
    while (d->slots[i] != 0) i = (i + 1) & (d->slotcap - 1);
    d->slots[i] = static_cast<std::uint32_t>(state + 1);
}

// Moves the states into a block for `states` states; false when it cannot be had.
bool regrowstates(DfaShared& pool, regdfa* d, std::size_t states) {
    std::size_t rowbytes = static_cast<std::size_t>(d->classes) * sizeof(std::int32_t);
    std::size_t size = blockbytes(d, states);
    char* block = static_cast<char*>(allocation::block(size));
    if (block == nullptr) return false;
    auto* trans = reinterpret_cast<std::int32_t*>(block);
    auto* recs = reinterpret_cast<StateRec*>(block + states * rowbytes);
    auto* slots = reinterpret_cast<std::uint32_t*>(block + states * (rowbytes + sizeof(StateRec)));
    if (d->nstates > 0) {
        std::memcpy(trans, d->trans, d->nstates * rowbytes);
        std::memcpy(recs, d->states, d->nstates * sizeof(StateRec));
    }
    std::free(d->block);
    std::size_t before = d->bytes - blockbytes(d, d->statecap);
    d->block = block;
    d->trans = trans;
    d->states = recs;
    d->slots = slots;
    d->statecap = states;
    d->slotcap = slotsfor(states);
    std::memset(slots, 0, d->slotcap * sizeof(std::uint32_t));
    for (std::size_t i = 0; i < d->nstates; i++) placeslot(d, recs[i].hash, i);
    account(pool, d, before + size);
    return true;
}

bool regrowsets(DfaShared& pool, regdfa* d, std::size_t entries) {
    auto* sets = static_cast<std::uint16_t*>(allocation::resized(d->sets, entries * sizeof(std::uint16_t)));
    if (sets == nullptr) return false;
    account(pool, d, d->bytes - d->setcap * sizeof(std::uint16_t) + entries * sizeof(std::uint16_t));
    d->sets = sets;
    d->setcap = entries;
    return true;
}

// Room for one more state of `len` threads: a doubling where the caps allow
// it, else just enough; false when neither can be had.
bool regmakeroom(EngineState& e, regdfa* d, std::size_t len) {
    if (d->nstates < d->statecap && d->setused + len <= d->setcap) return true;
    std::size_t needstates = std::max(d->statecap, d->nstates + 1);
    std::size_t needsets = std::max(d->setcap, d->setused + len);
    std::size_t wantstates = d->nstates < d->statecap ? d->statecap : std::max(DFA_INITIAL_STATES, 2 * d->statecap);
    std::size_t wantsets = d->setused + len <= d->setcap ? d->setcap : std::max(2 * d->setcap, d->setused + len);
    const std::size_t steps[2][2] = {{wantstates, wantsets}, {needstates, needsets}};
    for (const auto& step : steps) {
        std::size_t bytes = blockbytes(d, step[0]) + step[1] * sizeof(std::uint16_t);
        if (!allowed(e, d, bytes)) continue;
        if (step[0] != d->statecap && !regrowstates(e.dfa, d, step[0])) return false;
        if (step[1] != d->setcap && !regrowsets(e.dfa, d, step[1])) return false;
        return true;
    }
    return false;
}

void regflush(EngineState& e, regdfa* d) {
    d->nstates = 0;
    d->setused = 0;
    d->initial = TRANS_UNKNOWN;
    if (d->slots != nullptr) std::memset(d->slots, 0, d->slotcap * sizeof(std::uint32_t));
    d->epoch = e.hooks.regdfaepoch;
    e.dfa.counts.flushes++;
}

// Gives back both blocks, as after a change of the caps.
void regrelease(DfaShared& pool, regdfa* d) {
    std::free(d->block);
    std::free(d->sets);
    d->block = nullptr;
    d->sets = nullptr;
    d->trans = nullptr;
    d->states = nullptr;
    d->slots = nullptr;
    d->statecap = d->slotcap = d->setcap = 0;
    account(pool, d, 0);
}

// ---- Building states --------------------------------------------------------

// The construction of one state: its threads collect in scratch.out, and
// each node visited and thread looked at is a step of the engine's work.
struct Builder {
    DfaScratch& scratch;
    const regdfa* d;
    const char* prog;
    unsigned long long& steps;
    std::size_t nout = 0;
    bool accept = false;

    void addthread(std::size_t t) {
        if (scratch.stamp[t] == scratch.now) return;
        scratch.stamp[t] = scratch.now;
        scratch.out[nout++] = static_cast<std::uint16_t>(t);
    }

    // Everything reachable from the node at `from` without taking a
    // character: threads, and whether the end is. `bol`: ^ holds here;
    // `atend`: this is the text's 0, where $ holds and no thread can take it.
    void visit(std::size_t from, bool bol, bool atend) {
        std::size_t top = 0;
        auto push = [&](std::size_t n) {
            if (n == 0 || scratch.stamp[n] == scratch.now) return;
            scratch.stamp[n] = scratch.now;
            scratch.todo[top++] = static_cast<std::uint16_t>(n);
        };
        push(from);
        while (top > 0 && !accept) {
            steps++;
            std::size_t n = scratch.todo[--top];
            int op = regop(prog + n);
            switch (op) {
            case OP_MATCHED: accept = true; break;
            case OP_TEXT_START:
                if (bol) push(nextoffset(prog, n));
                break;
            case OP_TEXT_END:
                if (atend) push(nextoffset(prog, n));
                else scratch.out[nout++] = static_cast<std::uint16_t>(n);
                break;
            case OP_ANY_CHAR:
            case OP_IN_SET:
            case OP_NOT_IN_SET:
            case OP_ONE_OR_MORE:
                if (!atend) scratch.out[nout++] = static_cast<std::uint16_t>(n);
                break;
            case OP_LITERAL:
                if (!atend) addthread(n + NODE_HEADER);
                break;
            case OP_ZERO_OR_MORE:
                if (!atend) addthread(n + NODE_HEADER);
                push(nextoffset(prog, n));
                break;
            case OP_CHOICE: visitchoice(n, push); break;
            default: push(nextoffset(prog, n)); break;  // empty nodes and group boundaries
            }
        }
    }

    // A choice whose next node is no choice is a single alternative;
    // otherwise every choice of its list is one.
    template <typename Push>
    void visitchoice(std::size_t n, Push& push) {
        std::size_t next = nextoffset(prog, n);
        if (next == 0 || regop(prog + next) != OP_CHOICE) {
            push(n + NODE_HEADER);
            return;
        }
        for (std::size_t c = n; c != 0 && regop(prog + c) == OP_CHOICE; c = nextoffset(prog, c)) {
            push(c + NODE_HEADER);
        }
    }

    // Where a match goes on after thread `t` has taken a character.
    void advance(std::size_t t) {
        switch (d->kind[t]) {
        case KIND_CHAR: addthread(t + 1); break;
        case KIND_PLUS: addthread(t + NODE_HEADER); break;
        case KIND_LOOP: addthread(t); break;
        default: break;
        }
        if (d->kind[t] != KIND_CHAR) visit(d->follow[t], false, false);
    }
};

void regnewstamp(DfaScratch& scratch) {
    if (++scratch.now == 0) {  // the stamps have come round: clear them all
        std::memset(scratch.stamp, 0, scratch.cap * sizeof(std::uint32_t));
        scratch.now = 1;
    }
}

bool regscratchfor(DfaScratch& scratch, std::size_t plen) {
    if (plen <= scratch.cap) return true;
    auto* stamp = static_cast<std::uint32_t*>(allocation::zeroed(plen, sizeof(std::uint32_t)));
    auto* todo = static_cast<std::uint16_t*>(allocation::block(plen * sizeof(std::uint16_t)));
    auto* out = static_cast<std::uint16_t*>(allocation::block(plen * sizeof(std::uint16_t)));
    if (stamp == nullptr || todo == nullptr || out == nullptr) {
        std::free(stamp);
        std::free(todo);
        std::free(out);
        return false;
    }
    std::free(scratch.stamp);
    std::free(scratch.todo);
    std::free(scratch.out);
    scratch = DfaScratch{stamp, todo, out, plen, 0};
    return true;
}

// The row of the state whose threads are scratch.out[0..len), made if it
// is new; TRANS_UNKNOWN when it cannot be held even after a flush, which
// sets `flushed`.
std::int32_t regstaterow(EngineState& e, regdfa* d, std::size_t len, bool& flushed) {
    std::uint16_t* set = e.dfa.scratch.out;
    std::sort(set, set + len);
    std::uint32_t hash = hashof(set, len);
    if (d->slotcap > 0) {
        for (std::size_t i = hash & (d->slotcap - 1); d->slots[i] != 0; i = (i + 1) & (d->slotcap - 1)) {
            const StateRec& r = d->states[d->slots[i] - 1];
            if (r.hash == hash && r.len == len && std::memcmp(d->sets + r.set, set, len * sizeof *set) == 0) {
                return static_cast<std::int32_t>((d->slots[i] - 1) * static_cast<std::size_t>(d->classes));
            }
        }
    }
    if (!regmakeroom(e, d, len)) {
        regflush(e, d);
        flushed = true;
        if (!regmakeroom(e, d, len)) return TRANS_UNKNOWN;
    }
    std::size_t index = d->nstates++;
    d->states[index] = StateRec{static_cast<std::uint32_t>(d->setused), static_cast<std::uint32_t>(len), hash};
    std::memcpy(d->sets + d->setused, set, len * sizeof *set);
    d->setused += len;
    std::int32_t* row = d->trans + index * static_cast<std::size_t>(d->classes);
    std::fill(row, row + d->classes, TRANS_UNKNOWN);
    placeslot(d, hash, index);
    e.dfa.counts.states++;
    return static_cast<std::int32_t>(index * static_cast<std::size_t>(d->classes));
}

std::int32_t regmakeinitial(EngineState& e, regdfa* d, const char* prog) {
    regnewstamp(e.dfa.scratch);
    Builder b{e.dfa.scratch, d, prog, e.work.steps};
    b.addthread(0);
    b.visit(1, true, false);
    bool flushed = false;
    return b.accept ? TRANS_YES : regstaterow(e, d, b.nout, flushed);
}

// The entry of a state for the text's 0: whether one of its $ threads
// completes there (with ^ holding in the state at the start of the text).
std::int32_t regendentry(EngineState& e, const regdfa* d, const char* prog, const std::uint16_t* set,
                         std::size_t len) {
    Builder b{e.dfa.scratch, d, prog, e.work.steps};
    bool bol = len > 0 && set[0] == 0;
    for (std::size_t i = 0; i < len && !b.accept; i++, b.steps++) {
        if (d->kind[set[i]] == KIND_END) b.visit(d->follow[set[i]], bol, true);
    }
    return b.accept ? TRANS_YES : TRANS_NO;
}

// The state after a character of class `k`: the threads that take it move
// on, and a new attempt starts after it. Its row, or a TRANS_ code; sets
// `flushed` when making it flushed the automaton.
std::int32_t regcharentry(EngineState& e, regdfa* d, const char* prog, const std::uint16_t* set, std::size_t len,
                          int k, bool& flushed) {
    Builder b{e.dfa.scratch, d, prog, e.work.steps};
    char c = static_cast<char>(firstofclass(d, k));
    for (std::size_t i = 0; i < len && !b.accept; i++, b.steps++) {
        if (threadtakes(d, prog, set[i], c)) b.advance(set[i]);
    }
    if (!b.accept) b.visit(1, false, false);
    if (b.accept) return TRANS_YES;
    if (b.nout == 0) return TRANS_NO;
    return regstaterow(e, d, b.nout, flushed);
}

// The entry of state `row` for class `k`, worked out and kept. After a
// flush the row is gone, and only the new state stands.
std::int32_t regmaketransition(EngineState& e, regdfa* d, const char* prog, std::int32_t row, int k) {
    const StateRec rec = d->states[static_cast<std::size_t>(row) / static_cast<std::size_t>(d->classes)];
    const std::uint16_t* set = d->sets + rec.set;
    regnewstamp(e.dfa.scratch);
    bool flushed = false;
    std::int32_t to = k == d->classof[0] ? regendentry(e, d, prog, set, rec.len)
                                         : regcharentry(e, d, prog, set, rec.len, k, flushed);
    if (!flushed) d->trans[row + k] = to;
    return to;
}

// Works out the threads and byte classes of a program the automaton takes;
// false, with nothing kept, for any other. The part made once is not held
// to the total cap: it is in proportion to the program, as its side tables
// are, and a program met late gets its automaton like the first one.
bool regprepare(EngineState& e, regdfa* d, const char* prog) {
    DfaShared& pool = e.dfa;
    std::size_t fixed = fixedbytes(d->plen);
    if (!regscratchfor(pool.scratch, d->plen)) return false;
    // One block: follow first, where malloc's alignment suits it, then kind.
    d->follow = static_cast<std::uint16_t*>(allocation::zeroed(fixed, 1));
    if (d->follow == nullptr) return false;
    d->kind = reinterpret_cast<unsigned char*>(d->follow + d->plen);
    if (!markprogram(d, prog)) {
        std::free(d->follow);
        d->kind = nullptr;
        d->follow = nullptr;
        return false;
    }
    makeclasses(d, prog);
    d->threads = static_cast<std::size_t>(std::count_if(d->kind, d->kind + d->plen, [](unsigned char k) {
        return k != KIND_NONE;
    }));
    d->reserve = reservefor(e, d);
    pool.totalbytes += fixed;
    pool.counts.held = pool.totalbytes;
    return true;
}

// The literal the plan searches for (see hasliteral in regtest.cpp), and the
// place in it of the character the search looks for: its last one other
// than a blank.
void regkeepliteral(regdfa* d, const char* prog) {
    std::size_t lit = regrequiredliteral(prog);
    if (lit == 0) return;
    d->literal = lit;
    d->literallen = std::strlen(prog + lit);
    d->pivot = d->literallen - 1;
    while (d->pivot > 0 && prog[lit + d->pivot] == ' ') d->pivot--;
}

}  // namespace

regdfa* regengine::regdfamake(EngineState& engine, const regexp* prog, bool trusted) {
    auto* d = static_cast<regdfa*>(allocation::zeroed(1, sizeof(regdfa)));
    if (d == nullptr) return nullptr;
    d->plen = prog->regplen;
    d->plan = trusted ? PLAN_BACKTRACK : PLAN_REGEXEC;
    d->initial = TRANS_UNKNOWN;
    d->epoch = engine.hooks.regdfaepoch;
    if (!trusted) return d;
    if (regsoleliteral(prog->program) != 0) {
        d->plan = PLAN_LITERAL;
    } else if (regprepare(engine, d, prog->program)) {
        d->plan = PLAN_AUTOMATON;
    } else {
        return d;
    }
    regkeepliteral(d, prog->program);
    return d;
}

void regengine::regdfarenew(EngineState& engine, regdfa* dfa) {
    regrelease(engine.dfa, dfa);
    dfa->reserve = reservefor(engine, dfa);  // for the program cap now set
    regflush(engine, dfa);
}

std::int32_t regengine::regdfastart(EngineState& engine, regdfa* dfa, const regexp* prog) {
    return dfa->initial = regmakeinitial(engine, dfa, prog->program);
}

std::int32_t regengine::regdfastep(EngineState& engine, regdfa* dfa, const regexp* prog, std::int32_t row, int k) {
    return regmaketransition(engine, dfa, prog->program, row, k);
}

void regdfafree(regdfa* dfa) {
    if (dfa == nullptr) return;
    DfaShared& pool = regenginestate().dfa;
    regrelease(pool, dfa);
    if (dfa->follow != nullptr) {
        pool.totalbytes -= fixedbytes(dfa->plen);
        pool.counts.held = pool.totalbytes;
    }
    std::free(dfa->follow);
    std::free(dfa);
}

void regsetdfa(std::size_t bytes) {
    EngineState& engine = regenginestate();
    engine.hooks.regdfalimit = bytes == 0 ? DFA_PROGRAM_LIMIT : bytes;
    engine.hooks.regdfaepoch++;
    engine.dfa.counts = RegDfaCounts{};
    engine.dfa.counts.peak = engine.dfa.blockbytestotal;
    engine.dfa.counts.held = engine.dfa.totalbytes;
    engine.dfa.counts.over = engine.dfa.overtotal;
}

RegDfaCounts regdfacounts() { return regenginestate().dfa.counts; }
