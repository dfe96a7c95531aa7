// SPDX-License-Identifier: MIT
// The side tables of a compiled program: their layout, shared by the analysis
// that builds them (reganalysis.cpp) and the matcher that reads them
// (regexec.cpp). Internal to the engine.
//
// After the emission pass the compiler works out, for every node, which text
// characters a match continuing from that node can possibly begin with (0
// standing for the end of the text). The matcher uses this to skip start
// positions and alternatives that cannot lead to a match. A skipped path
// would only have failed: failing paths record nothing and, in a program
// made here, report nothing, so no result changes.
//
// The tables live behind the program in the same block, never inside it, and
// begin with a copy of the program: the matcher uses them only while the
// program still equals that copy, and falls back to the plain walk otherwise.
//
//     +--------------------+-----+---------+------+-------+-----------+------------+--------+
//     | regexp ... program | pad | RegSide | copy | index | NodeInfos | Candidates | bounds |
//     +--------------------+-----+---------+------+-------+-----------+------------+--------+
//                                ^ at SIDE_ALIGN, as is every part after it (pads left out)
//
// where the program runs on past the end of the record, as in regexp.h.
#ifndef ORVEK_REGSIDE_H
#define ORVEK_REGSIDE_H

#include <cstddef>
#include <cstdint>
#include <limits>

#include "engine/regprog.h"

namespace regengine {

/// The alignment of the side tables and of each of their parts.
constexpr std::size_t SIDE_ALIGN = 8;
/// Entries in a dispatch table's bounds: where each character's candidates
/// begin, and where the last character's end.
constexpr int TABLE_BOUNDS = 257;

// Program offsets are stored in 16 bits, node numbers plus one as well, and
// the bounds of all tables are indexed by an int32.
static_assert(MAX_PROGRAM <= std::numeric_limits<std::uint16_t>::max(), "a program offset fits in 16 bits");
static_assert(MAX_PROGRAM / NODE_HEADER + 1 <= std::numeric_limits<std::uint16_t>::max(),
              "1 + the number of the last node fits in 16 bits");
static_assert(MAX_PROGRAM / NODE_HEADER * TABLE_BOUNDS <= std::numeric_limits<std::int32_t>::max(),
              "every table's bounds can be indexed");

// A set of character values 0..255.
struct Bits {
    std::uint64_t w[4];

    void add(unsigned c) { w[c >> 6] |= std::uint64_t{1} << (c & 63); }
    bool has(char c) const {
        auto u = static_cast<unsigned char>(c);
        return (w[u >> 6] >> (u & 63)) & 1;
    }
    bool merge(const Bits& o) {
        bool changed = false;
        for (int i = 0; i < 4; i++) {
            std::uint64_t n = w[i] | o.w[i];
            changed |= n != w[i];
            w[i] = n;
        }
        return changed;
    }
};

// What the tables know of one node. A choice node: the characters a match
// through its own alternative may begin with, a literal that alternative
// must begin with, and the dispatch table of its list if it heads a long
// one. A set node: the characters it matches, never 0.
struct NodeInfo {
    Bits first;
    std::int32_t table;     // index into RegSide's bounds, or -1
    std::uint16_t literal;  // a literal the alternative must begin with, or 0
};

// The nodes that have a NodeInfo.
inline bool hasnodeinfo(int op) { return op == OP_CHOICE || op == OP_IN_SET || op == OP_NOT_IN_SET; }

// A candidate alternative of a dispatch table.
struct Candidate {
    std::uint16_t choice;   // program offset of the choice node
    std::uint16_t literal;  // offset of a literal the alternative must begin with, or 0
};

struct RegSide {
    Bits startbol;    // first characters of a match at the start of the text
    Bits startother;  // ... anywhere else, where ^ fails
    std::uint32_t copy;    // byte offsets from this header: the program copy,
    std::uint32_t index;   // per program byte: 0, or 1 + its NodeInfo number
    std::uint32_t infos;
    std::uint32_t cands;   // Candidate arrays of all tables
    std::uint32_t bounds;  // per table, TABLE_BOUNDS indexes into cands, by character
    int groups;            // the highest group number in the program
    bool dirty;            // a checked walk ran: entries past `groups` may be set
    std::size_t blockbytes;  // the whole block: record, program and tables
};

// Every part is placed at a multiple of SIDE_ALIGN, which regalignup finds
// with a mask.
static_assert((SIDE_ALIGN & (SIDE_ALIGN - 1)) == 0, "SIDE_ALIGN is a power of two");
static_assert(alignof(RegSide) <= SIDE_ALIGN && alignof(NodeInfo) <= SIDE_ALIGN &&
                  alignof(Candidate) <= SIDE_ALIGN && alignof(std::uint32_t) <= SIDE_ALIGN,
              "every part is aligned for its type");

/// The part of the tables at `offset` from their header.
template <typename T>
T* regsidearray(RegSide* side, std::uint32_t offset) {
    return reinterpret_cast<T*>(reinterpret_cast<char*>(side) + offset);
}

inline std::size_t regalignup(std::size_t n) { return (n + SIDE_ALIGN - 1) & ~(SIDE_ALIGN - 1); }

/// Where the tables of `r` begin (only meaningful when r->regside is set).
inline RegSide* regsideof(regexp* r) {
    auto at = reinterpret_cast<std::uintptr_t>(r->program + r->regplen);
    return reinterpret_cast<RegSide*>(regalignup(at));
}

/// Works out the tables of the freshly emitted program of `r` and appends
/// them to its block, which may move; returns the record. On any failure the
/// record stays as it was, without tables, and the plain walk serves it.
regexp* regattachside(regexp* r);

}  // namespace regengine

#endif
