// SPDX-License-Identifier: MIT
// The analysis behind the side tables: for every node of a freshly emitted
// program, the characters a match continuing there can begin with, solved as
// a least fixed point over the links; then the node infos and the dispatch
// tables of long lists of alternatives, written behind the program. The
// layout is in regside.h.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "allocation.h"
#include "engine/regside.h"

using namespace regengine;

namespace {

// ---- First characters -------------------------------------------------------

// What a one-character node can match.
Bits regcharset(const char* p) {
    Bits b{};
    for (unsigned c = 1; c < 256; c++) {
        if (regtakes(p, static_cast<char>(c))) b.add(c);
    }
    return b;
}

// The working state of one analysis.
struct Analysis {
    char* prog;
    std::size_t len;
    int nodes = 0;
    int groups = 0;
    std::unique_ptr<int[]> offsets;    // node number -> program offset
    std::unique_ptr<int[]> number;     // program offset -> node number, or -1
    std::unique_ptr<Bits[]> first[2];  // [1]: ^ lets everything through; [0]: ^ fails
    std::unique_ptr<Bits[]> takes;     // per one-character node: what it matches, made once

    const Bits* at(int variant, const char* p) const {
        return p == nullptr ? nullptr : &first[variant][number[p - prog]];
    }
    const Bits& charset(const char* p) const { return takes[number[p - prog]]; }

    bool enumerate() {
        offsets.reset(new (std::nothrow) int[len]);
        number.reset(new (std::nothrow) int[len]);
        if (!offsets || !number) return false;
        for (std::size_t i = 0; i < len; i++) number[i] = -1;
        for (std::size_t at = 1; at + NODE_HEADER <= len;) {
            number[at] = nodes;
            offsets[nodes++] = static_cast<int>(at);
            int op = regop(prog + at);
            groups = std::max(groups, reggroupopened(op));
            at += NODE_HEADER;
            if (reghasstring(op)) at += std::strlen(prog + at) + 1;
        }
        for (auto* f : {&first[0], &first[1], &takes}) {
            f->reset(new (std::nothrow) Bits[static_cast<std::size_t>(nodes)]());
            if (!*f) return false;
        }
        for (int i = 0; i < nodes; i++) {
            const char* p = prog + offsets[i];
            if (isonecharop(regop(p))) takes[i] = regcharset(p);
        }
        return true;
    }

    Bits step(int variant, const char* p) const {
        Bits b{};
        const char* next = regnextnode(p);
        const Bits* after = at(variant, next);
        int op = regop(p);
        switch (op) {
        case OP_MATCHED:
            for (unsigned c = 0; c < 256; c++) b.add(c);
            break;
        case OP_TEXT_START:
            if (variant == 1 && after != nullptr) b = *after;
            break;
        case OP_TEXT_END:
            if (after != nullptr && after->has('\0')) b.add(0);
            break;
        case OP_CHOICE:
            b = *at(variant, regopnd(p));
            if (next != nullptr && regop(next) == OP_CHOICE) b.merge(*after);
            break;
        case OP_ZERO_OR_MORE:
            b = charset(regopnd(p));
            if (after != nullptr) b.merge(*after);
            break;
        case OP_ONE_OR_MORE:
            b = charset(regopnd(p));
            break;
        case OP_LITERAL:
        case OP_ANY_CHAR:
        case OP_IN_SET:
        case OP_NOT_IN_SET:
            b = charset(p);
            break;
        default:  // empty nodes and group boundaries
            if (after != nullptr) b = *after;
            break;
        }
        return b;
    }

    // The least fixed point; links mostly lead forward, so walking backwards
    // settles all but loops in one pass.
    bool solve() {
        for (int variant = 0; variant < 2; variant++) {
            bool changed = true;
            for (int pass = 0; changed; pass++) {
                if (pass == MAX_ANALYSIS_PASSES) return false;
                changed = false;
                for (int i = nodes - 1; i >= 0; i--) {
                    changed |= first[variant][i].merge(step(variant, prog + offsets[i]));
                }
            }
        }
        return true;
    }

    // The literal an alternative must begin with, looking through nodes that
    // consume nothing; 0 when there is none.
    std::uint16_t entryliteral(const char* p) const {
        for (int hops = 0; p != nullptr && hops < ENTRY_LITERAL_HOPS; hops++) {
            int op = regop(p);
            if (op == OP_LITERAL) return static_cast<std::uint16_t>(p - prog);
            if (op == OP_CHOICE) {
                const char* next = regnextnode(p);
                if (next != nullptr && regop(next) == OP_CHOICE) return 0;
                p = regopnd(p);
            } else if (op == OP_EMPTY || op == OP_LOOP_BACK || op == OP_TEXT_START ||
                       op == OP_TEXT_END || isgroupop(op)) {
                p = regnextnode(p);
            } else {
                return 0;
            }
        }
        return 0;
    }
};

// ---- Dispatch tables --------------------------------------------------------

bool isheadchoice(const Analysis& a, const char* p, const std::unique_ptr<bool[]>& inner) {
    const char* next = regnextnode(p);
    return regop(p) == OP_CHOICE && next != nullptr && regop(next) == OP_CHOICE &&
           !inner[p - a.prog];
}

int listlength(const char* head) {
    int n = 0;
    for (const char* c = head; c != nullptr && regop(c) == OP_CHOICE; c = regnextnode(c)) n++;
    return n;
}

std::size_t tablecandidates(const Analysis& a, const char* head) {
    std::size_t n = 0;
    for (const char* c = head; c != nullptr && regop(c) == OP_CHOICE; c = regnextnode(c)) {
        const Bits* b = a.at(1, regopnd(c));
        for (int i = 0; i < 4; i++) n += static_cast<std::size_t>(std::popcount(b->w[i]));
    }
    return n;
}

// Whether a list gets a table: long enough, and not so unselective that the
// table would hold nearly every alternative for nearly every character.
bool wantstable(const Analysis& a, const char* head, std::size_t* cands) {
    int n = listlength(head);
    if (n < TABLE_MIN_ALTERNATIVES) return false;
    *cands = tablecandidates(a, head);
    return *cands <= static_cast<std::size_t>(n) * TABLE_CANDIDATES_PER_ALTERNATIVE + TABLE_CANDIDATES_SLACK;
}

void writetable(const Analysis& a, const char* head, Candidate* cands, std::uint32_t* bounds) {
    std::uint32_t k = 0;
    for (unsigned ch = 0; ch < 256; ch++) {
        bounds[ch] = k;
        for (const char* c = head; c != nullptr && regop(c) == OP_CHOICE; c = regnextnode(c)) {
            if (!a.at(1, regopnd(c))->has(static_cast<char>(ch))) continue;
            cands[k++] = Candidate{static_cast<std::uint16_t>(c - a.prog), a.entryliteral(regopnd(c))};
        }
    }
    bounds[256] = k;
}

// ---- Writing the tables -----------------------------------------------------

// The layout of the finished tables: their sizes, and the byte offset of
// each part from the RegSide header.
struct SideLayout {
    int infos = 0;
    int tables = 0;
    std::size_t candidates = 0;
    std::size_t copy, index, nodeinfos, cands, bounds, total;
};

// Marks the choices reached as the next link of a choice: they are inside a
// list, not at its head.
void marklistmembers(const Analysis& a, bool* inner) {
    for (int i = 0; i < a.nodes; i++) {
        const char* p = a.prog + a.offsets[i];
        if (regop(p) != OP_CHOICE) continue;
        const char* next = regnextnode(p);
        if (next != nullptr && regop(next) == OP_CHOICE) inner[next - a.prog] = true;
    }
}

SideLayout regsidelayout(const Analysis& a, const std::unique_ptr<bool[]>& inner) {
    SideLayout lay;
    for (int i = 0; i < a.nodes; i++) {
        const char* p = a.prog + a.offsets[i];
        if (hasnodeinfo(regop(p))) lay.infos++;
        std::size_t n;
        if (isheadchoice(a, p, inner) && wantstable(a, p, &n)) {
            lay.tables++;
            lay.candidates += n;
        }
    }
    lay.copy = regalignup(sizeof(RegSide));
    lay.index = regalignup(lay.copy + a.len);
    lay.nodeinfos = regalignup(lay.index + a.len * sizeof(std::uint16_t));
    lay.cands = regalignup(lay.nodeinfos + static_cast<std::size_t>(lay.infos) * sizeof(NodeInfo));
    lay.bounds = regalignup(lay.cands + lay.candidates * sizeof(Candidate));
    lay.total = lay.bounds + static_cast<std::size_t>(lay.tables) * TABLE_BOUNDS * sizeof(std::uint32_t);
    return lay;
}

// Writes the node index, the node infos and the dispatch tables.
void regfillnodes(RegSide* side, const Analysis& a, const std::unique_ptr<bool[]>& inner) {
    auto* idx = regsidearray<std::uint16_t>(side, side->index);
    auto* info = regsidearray<NodeInfo>(side, side->infos);
    auto* cand = regsidearray<Candidate>(side, side->cands);
    auto* bnd = regsidearray<std::uint32_t>(side, side->bounds);
    std::memset(idx, 0, a.len * sizeof(std::uint16_t));
    int k = 0, t = 0;
    std::uint32_t used = 0;
    for (int i = 0; i < a.nodes; i++) {
        const char* p = a.prog + a.offsets[i];
        if (!hasnodeinfo(regop(p))) continue;
        bool choice = regop(p) == OP_CHOICE;
        info[k].first = choice ? *a.at(1, regopnd(p)) : a.charset(p);
        info[k].table = -1;
        info[k].literal = choice ? a.entryliteral(regopnd(p)) : 0;
        std::size_t n;
        if (isheadchoice(a, p, inner) && wantstable(a, p, &n)) {
            std::uint32_t* b = bnd + t * TABLE_BOUNDS;
            info[k].table = t * TABLE_BOUNDS;
            writetable(a, p, cand + used, b);
            for (int c = 0; c < TABLE_BOUNDS; c++) b[c] += used;
            used += static_cast<std::uint32_t>(n);
            t++;
        }
        idx[a.offsets[i]] = static_cast<std::uint16_t>(++k);
    }
}

// Grows the block by the tables and writes them; on any failure the record
// stays as it was, without tables, and the plain walk serves it.
regexp* regwriteside(regexp* r, const Analysis& a) {
    std::unique_ptr<bool[]> inner(new (std::nothrow) bool[a.len]());
    if (!inner) return r;
    marklistmembers(a, inner.get());
    SideLayout lay = regsidelayout(a, inner);
    std::size_t head = regalignup(sizeof(regexp) + a.len) + SIDE_ALIGN;  // room to align the tables
    auto* grown = static_cast<regexp*>(allocation::resized(r, head + lay.total));
    if (grown == nullptr) return r;
    r = grown;
    RegSide* side = regsideof(r);
    *side = RegSide{};
    side->copy = static_cast<std::uint32_t>(lay.copy);
    side->index = static_cast<std::uint32_t>(lay.index);
    side->infos = static_cast<std::uint32_t>(lay.nodeinfos);
    side->cands = static_cast<std::uint32_t>(lay.cands);
    side->bounds = static_cast<std::uint32_t>(lay.bounds);
    side->startbol = a.first[1][a.number[1]];
    side->startother = a.first[0][a.number[1]];
    side->groups = a.groups;
    side->blockbytes = head + lay.total;
    std::memcpy(regsidearray<char>(side, side->copy), a.prog, a.len);
    regfillnodes(side, a, inner);
    r->regside = 1;
    return r;
}
}  // namespace

regexp* regengine::regattachside(regexp* r) {
    Analysis a;
    a.prog = r->program;
    a.len = r->regplen;
    if (!a.enumerate() || !a.solve()) return r;
    // realloc may move the program; the analysis keeps reading its own copy.
    std::unique_ptr<char[]> copy(new (std::nothrow) char[a.len]);
    if (!copy) return r;
    std::memcpy(copy.get(), r->program, a.len);
    a.prog = copy.get();
    return regwriteside(r, a);
}
