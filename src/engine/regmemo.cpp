// SPDX-License-Identifier: MIT
// The matcher's failure memo.
//
// Without back-references, whether the program matches from node N at text
// position P to its end depends on N and P alone (regbol is fixed for one
// search, a call of regexec or a backtracking answer of regtest): group
// positions are written only once the whole match has succeeded. Each place
// where the search branches, an alternative of a list or a run of a repeat,
// enters such a continuation; the memo has one bit for each, set when it is
// entered. A set bit means that the first exploration has ended, and as a
// success would have ended the search, that it failed: trying again could
// only fail again, so the option is passed over, at every start position of
// the search. (Arriving again while the first exploration still runs would
// take a loop that consumes nothing: the compiler refuses those, and in a
// damaged program the plain search would run out of stack or never end
// there.) Each continuation is then explored at most once, which bounds the
// work by a polynomial in the text length. Only failures are passed over, so
// the result, the positions and the path that succeeds stay exactly as they
// were; the memo only takes work away (a search that would have run out of
// stack inside a continuation it passes over now goes on).
//
// A report (a damaged node, or the stack at its limit) turns the memo off for
// the rest of the search: the option passed over might have reported again.
// The memo starts only when one search has used up its budget of work
// (DEFAULT_MEMO_BUDGET units unless a test hook sets another), a unit being a
// failed step or a character taken by a repeat: the checker's fields and
// patterns take a few dozen, so they never pay for it. There is a row for
// each program byte, indexed by the node's offset, with a bit for each text
// position; the bits are kept from call to call (in KeptState), and a row is
// cleared when a search first uses it, so that only the rows of branch
// targets cost time (or pages). Where the bits would take more than the
// limit, or cannot be allocated (only where no new-handler ends the run,
// see allocation.h), the search goes on without them: the same results,
// only without the bound.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "allocation.h"
#include "engine/regmatch.h"

using namespace regengine;

namespace {

void regmemorelease(KeptState& kept) {
    std::free(kept.regmemo);
    std::free(kept.regmemostamp);
    kept.regmemo = nullptr;
    kept.regmemostamp = nullptr;
    kept.regmemocap = 0;
    kept.regmemorows = 0;
}

// The row of `node`, cleared if this start of the memo has not used it yet.
std::uint64_t* regmemorowof(MatchState& m, const char* node) {
    KeptState& kept = m.kept;
    auto at = static_cast<std::size_t>(node - m.regprog);
    std::uint64_t* row = kept.regmemo + at * m.regmemorow;
    if (kept.regmemostamp[at] != kept.regmemostarts) {
        std::memset(row, 0, m.regmemorow * sizeof *row);
        kept.regmemostamp[at] = kept.regmemostarts;
    }
    return row;
}

}  // namespace

// Switches on the memo for the text at regbol, unless the bits cannot be
// had; tried once per search.
[[gnu::noinline]] void regengine::regmemostart(MatchState& m) {
    KeptState& kept = m.kept;
    m.regmemoleft = PTRDIFF_MAX;
    std::size_t row = std::strlen(m.regbol) / 64 + 1;
    if (row > m.hooks.regmemolimit / sizeof *kept.regmemo / m.regplen) return;
    std::size_t words = row * m.regplen;
    if (words > kept.regmemocap || m.regplen > kept.regmemorows) {
        regmemorelease(kept);
        kept.regmemo = static_cast<std::uint64_t*>(allocation::block(words * sizeof *kept.regmemo));
        kept.regmemostamp = static_cast<std::uint32_t*>(allocation::zeroed(m.regplen, sizeof *kept.regmemostamp));
        if (kept.regmemo == nullptr || kept.regmemostamp == nullptr) {
            regmemorelease(kept);
            return;
        }
        kept.regmemocap = words;
        kept.regmemorows = m.regplen;
    }
    if (++kept.regmemostarts == 0) {  // the stamps have come round: all rows are stale
        std::memset(kept.regmemostamp, 0, kept.regmemorows * sizeof *kept.regmemostamp);
        kept.regmemostarts = 1;
    }
    m.regmemorow = row;
    m.regmemoon = true;
}

// False when the continuation from `node` at reginput has been entered
// before, and so has failed; otherwise marks it entered. A missing node
// (damaged links) is never passed over.
bool regengine::regmemoenter(MatchState& m, const char* node) {
    if (node == nullptr) return true;
    std::size_t at = static_cast<std::size_t>(m.reginput - m.regbol);
    std::uint64_t& word = regmemorowof(m, node)[at / 64];
    std::uint64_t bit = std::uint64_t{1} << (at % 64);
    if (word & bit) return false;
    word |= bit;
    m.work.memo++;
    return true;
}

// As regnextrun with the memo on: passes over the runs after which the next
// node has been entered before, a word of them at a time, and marks the run
// it settles on.
[[gnu::noinline]] bool regengine::regnextrunmemo(MatchState& m, Frame& f) {
    std::uint64_t* row = regmemorowof(m, f.node);
    std::size_t base = static_cast<std::size_t>(f.pos - m.regbol);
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
        m.reginput = f.pos + f.count;
        if (f.nextch == '\0' || *m.reginput == f.nextch) {
            row[longest / 64] |= std::uint64_t{1} << (longest % 64);
            m.work.memo++;
            return true;
        }
        // Down to the next run that the literal after the repeat can follow.
        do f.count--;
        while (f.count >= f.min && f.pos[f.count] != f.nextch);
    }
    return false;
}

void regsetmemo(std::size_t budget, std::size_t bytes) {
    EngineState& engine = regenginestate();
    engine.hooks.regmemobudget =
        budget == 0 ? DEFAULT_MEMO_BUDGET : static_cast<std::ptrdiff_t>(std::min<std::size_t>(budget, PTRDIFF_MAX));
    engine.hooks.regmemolimit = bytes == 0 ? DEFAULT_MEMO_LIMIT : bytes;
    regmemorelease(engine.kept);
}
