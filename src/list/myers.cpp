// SPDX-License-Identifier: MIT
// The shortest edit script; see myers.h. The terms are those of Myers' paper
// ("An O(ND) Difference Algorithm and Its Variations", 1986): a point (x, y)
// has taken x elements of a and y of b; it lies on diagonal k = x - y; a
// snake is a run of equal elements, along a diagonal.
#include "list/myers.h"

#include <cstring>

#include "list/buffers.h"
#include "orvek_limits.h"

namespace {

using Index = std::ptrdiff_t;

// The furthest point of each diagonal, forward (largest x) and backward
// (smallest x), indexed by diagonal + `zero`. `none` marks a diagonal the
// search has not reached.
struct Search {
    const uint32_t* a;
    const uint32_t* b;
    unsigned char* deleted;
    unsigned char* inserted;
    Index* forward;
    Index* backward;
    Index zero;
    EditBudget budget;
};

constexpr Index noneForward = -1;
constexpr Index noneBackward = PTRDIFF_MAX;

struct Point {
    Index x, y;
};

// The part of the search to split: a[xoff, xlim) against b[yoff, ylim).
struct Box {
    Index xoff, xlim, yoff, ylim;
};

// One step of the forward search on diagonal d, from the previous step's
// diagonals [lo, hi]: a deletion from d - 1 or an insertion from d + 1,
// whichever goes further and stays inside the box, then the snake.
Index forwardStep(const Search& s, const Box& box, Index d, Index lo, Index hi, std::size_t& work) {
    Index* f = s.forward + s.zero;
    Index x = noneForward;
    if (d - 1 >= lo && f[d - 1] != noneForward && f[d - 1] < box.xlim) x = f[d - 1] + 1;
    if (d + 1 <= hi && f[d + 1] != noneForward && f[d + 1] - (d + 1) < box.ylim && f[d + 1] > x) x = f[d + 1];
    if (x == noneForward) return noneForward;
    Index y = x - d;
    Index start = x;
    while (x < box.xlim && y < box.ylim && s.a[x] == s.b[y]) ++x, ++y;
    work += static_cast<std::size_t>(x - start) + 1;
    return x;
}

// The same backward, towards (xoff, yoff): a deletion from d + 1 or an
// insertion from d - 1, whichever goes further back.
Index backwardStep(const Search& s, const Box& box, Index d, Index lo, Index hi, std::size_t& work) {
    Index* g = s.backward + s.zero;
    Index x = noneBackward;
    if (d + 1 <= hi && g[d + 1] != noneBackward && g[d + 1] > box.xoff) x = g[d + 1] - 1;
    if (d - 1 >= lo && g[d - 1] != noneBackward && g[d - 1] - (d - 1) > box.yoff && g[d - 1] < x) x = g[d - 1];
    if (x == noneBackward) return noneBackward;
    Index y = x - d;
    Index start = x;
    while (x > box.xoff && y > box.yoff && s.a[x - 1] == s.b[y - 1]) --x, --y;
    work += static_cast<std::size_t>(start - x) + 1;
    return x;
}

// Past the budget: the furthest point either search has reached, measured
// from its own corner. Every point of a search lies strictly inside the box
// once the ends are trimmed, so both halves are smaller than the box.
Point furthestPoint(const Search& s, const Box& box, Index fmin, Index fmax, Index bmin, Index bmax) {
    const Index* f = s.forward + s.zero;
    const Index* g = s.backward + s.zero;
    Point best{box.xoff, box.yoff};
    Index bestGain = -1;
    for (Index d = fmin; d <= fmax; d += 2) {
        if (f[d] == noneForward) continue;
        Index gain = (f[d] - box.xoff) + (f[d] - d - box.yoff);
        if (gain > bestGain) bestGain = gain, best = Point{f[d], f[d] - d};
    }
    for (Index d = bmin; d <= bmax; d += 2) {
        if (g[d] == noneBackward) continue;
        Index gain = (box.xlim - g[d]) + (box.ylim - (g[d] - d));
        if (gain > bestGain) bestGain = gain, best = Point{g[d], g[d] - d};
    }
    return best;
}

// A point on a shortest path through the box (whose ends differ, and which
// is not empty on either side): where the forward and the backward search
// first overlap on a diagonal. A forward point at or past the backward
// point of its diagonal reaches the end in as few steps as that one does.
Point middleSnake(const Search& s, const Box& box) {
    Index* f = s.forward + s.zero;
    Index* g = s.backward + s.zero;
    const Index dmin = box.xoff - box.ylim, dmax = box.xlim - box.yoff;
    const Index fmid = box.xoff - box.yoff, bmid = box.xlim - box.ylim;
    const bool odd = ((fmid - bmid) & 1) != 0;
    Index fmin = fmid, fmax = fmid, bmin = bmid, bmax = bmid;
    f[fmid] = box.xoff;
    g[bmid] = box.xlim;
    const auto size = static_cast<std::size_t>((box.xlim - box.xoff) + (box.ylim - box.yoff));
    const std::size_t budget = s.budget.floor + s.budget.perItem * size;
    std::size_t work = 0;
    for (;;) {
        Index lo = fmin, hi = fmax;
        fmin = fmin > dmin ? fmin - 1 : fmin + 1;
        fmax = fmax < dmax ? fmax + 1 : fmax - 1;
        for (Index d = fmax; d >= fmin; d -= 2) {
            Index x = forwardStep(s, box, d, lo, hi, work);
            f[d] = x;
            if (odd && x != noneForward && d >= bmin && d <= bmax && g[d] != noneBackward && g[d] <= x)
                return Point{x, x - d};
        }
        lo = bmin, hi = bmax;
        bmin = bmin > dmin ? bmin - 1 : bmin + 1;
        bmax = bmax < dmax ? bmax + 1 : bmax - 1;
        for (Index d = bmax; d >= bmin; d -= 2) {
            Index x = backwardStep(s, box, d, lo, hi, work);
            g[d] = x;
            if (!odd && x != noneBackward && d >= fmin && d <= fmax && f[d] != noneForward && x <= f[d])
                return Point{x, x - d};
        }
        if (work > budget) return furthestPoint(s, box, fmin, fmax, bmin, bmax);
    }
}

// Trims the ends the box shares; true when something is left on both sides.
bool trim(const Search& s, Box& box) {
    while (box.xoff < box.xlim && box.yoff < box.ylim && s.a[box.xoff] == s.b[box.yoff]) ++box.xoff, ++box.yoff;
    while (box.xoff < box.xlim && box.yoff < box.ylim && s.a[box.xlim - 1] == s.b[box.ylim - 1])
        --box.xlim, --box.ylim;
    if (box.xoff == box.xlim) {
        for (Index y = box.yoff; y < box.ylim; ++y) s.inserted[y] = 1;
        return false;
    }
    if (box.yoff == box.ylim) {
        for (Index x = box.xoff; x < box.xlim; ++x) s.deleted[x] = 1;
        return false;
    }
    return true;
}

// Splits the box until every part is settled. The smaller part of each
// split is settled by recursion and the larger one by the loop, so the
// depth stays below the logarithm of the box's size.
void compare(const Search& s, Box box) {
    while (trim(s, box)) {
        Point p = middleSnake(s, box);
        Box before{box.xoff, p.x, box.yoff, p.y};
        Box after{p.x, box.xlim, p.y, box.ylim};
        bool beforeSmaller = (p.x - box.xoff) + (p.y - box.yoff) < (box.xlim - p.x) + (box.ylim - p.y);
        compare(s, beforeSmaller ? before : after);
        box = beforeSmaller ? after : before;
    }
}

// The elements of `seq` whose value the other sequence holds (count > 0),
// with their places.
bool keepMatched(const uint32_t* seq, std::size_t n, const PodArray<uint32_t>& otherCount, PodArray<uint32_t>& kept,
                 PodArray<std::size_t>& places) {
    if (!kept.reserve(n) || !places.reserve(n)) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (otherCount[seq[i]] > 0) {
            kept.push(seq[i]);
            places.push(i);
        }
    return true;
}

// How often each value occurs in `seq`, in a table as large as `values`.
bool countValues(const uint32_t* seq, std::size_t n, std::size_t values, PodArray<uint32_t>& count) {
    if (!count.resize(values)) return false;
    for (std::size_t i = 0; i < n; ++i) ++count[seq[i]];
    return true;
}

std::size_t valueRange(const uint32_t* seq, std::size_t n) {
    std::size_t top = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (seq[i] >= top) top = static_cast<std::size_t>(seq[i]) + 1;
    return top;
}

}  // namespace

EditBudget defaultEditBudget() { return EditBudget{diffWorkFloor, diffWorkPerLine}; }

bool shortestEdit(const uint32_t* a, std::size_t n, const uint32_t* b, std::size_t m, unsigned char* deleted,
                  unsigned char* inserted, const EditBudget& budget) {
    if (n > 0) std::memset(deleted, 0, n);
    if (m > 0) std::memset(inserted, 0, m);
    std::size_t ra = valueRange(a, n), rb = valueRange(b, m);
    std::size_t values = ra > rb ? ra : rb;
    PodArray<uint32_t> countA, countB;
    if (!countValues(a, n, values, countA) || !countValues(b, m, values, countB)) return false;

    PodArray<uint32_t> ka, kb;
    PodArray<std::size_t> pa, pb;
    if (!keepMatched(a, n, countB, ka, pa) || !keepMatched(b, m, countA, kb, pb)) return false;
    for (std::size_t i = 0; i < n; ++i) deleted[i] = countB[a[i]] == 0;
    for (std::size_t j = 0; j < m; ++j) inserted[j] = countA[b[j]] == 0;

    std::size_t kn = ka.size(), km = kb.size();
    PodArray<unsigned char> kdel, kins;
    PodArray<Index> fwd, bwd;
    std::size_t diagonals = kn + km + 3;
    if (!kdel.resize(kn) || !kins.resize(km) || !fwd.resize(diagonals) || !bwd.resize(diagonals)) return false;
    Search s{ka.data(), kb.data(), kdel.data(), kins.data(), fwd.data(), bwd.data(), static_cast<Index>(km) + 1, budget};
    compare(s, Box{0, static_cast<Index>(kn), 0, static_cast<Index>(km)});
    for (std::size_t i = 0; i < kn; ++i)
        if (kdel[i] != 0) deleted[pa[i]] = 1;
    for (std::size_t j = 0; j < km; ++j)
        if (kins[j] != 0) inserted[pb[j]] = 1;
    return true;
}
