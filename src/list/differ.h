// SPDX-License-Identifier: MIT
// Making a NODEDIFF from two lists held in memory: the old list's first
// line, then the commands that make the new list of the old one, the
// shortest there is (fewest lines added and deleted), every line with CR
// LF, no Ctrl-Z. The header is always replaced (the old one deleted, the new
// one added first), as every applier expects of a diff; the rest is the
// shortest edit script of the lines after it (myers.h), on lines turned
// into integers that are equal exactly when the texts are.
//
// The result is applied to the old list in memory and compared with the new
// list before anyone sees it (see makeVerifiedDiff).
#ifndef ORVEK_LIST_DIFFER_H
#define ORVEK_LIST_DIFFER_H

#include <cstddef>

#include "list/buffers.h"
#include "list/lines.h"
#include "list/listvalue.h"
#include "list/myers.h"

/// A whole list in memory: its lines without their line ends, and its check
/// value.
class ListText {
public:
    ListText() = default;
    ~ListText();
    ListText(const ListText&) = delete;
    ListText& operator=(const ListText&) = delete;

    enum class Read { done, sourceFailed, noMemory };
    /// Reads every line of `source`.
    Read read(LineSource& source);

    std::size_t size() const { return lines_.size(); }
    const Line& line(std::size_t i) const { return lines_[i]; }
    const Line* lines() const { return lines_.data(); }
    const ListValue& value() const { return value_; }

private:
    char* store(const Line& line);

    PodArray<Line> lines_;                // point into the blocks
    PodArray<char*> blocks_;              // the text, in blocks that never move
    std::size_t blockUsed_ = 0, blockSize_ = 0;
    ListValue value_;
};

struct DiffOptions {
    /// Lines after the header put into the diff as added lines even where
    /// they are unchanged (a compiler's copyright lines, so that its diffs
    /// can be made again byte for byte).
    std::size_t forceHead = 0;
    EditBudget budget = defaultEditBudget();
    /// Lines are numbered by their texts, not only by their hashes (see
    /// differ.cpp); makeVerifiedDiff turns it on itself when it must.
    bool exactNumbering = false;
};

/// What making a diff gave.
enum class DiffMade {
    done,
    noMemory,
    notVerified,  // the diff did not give the new list back: a fault of the differ
};

/// The diff from `old` to `neu` (both with a header) into `diff`, applied to
/// `old` and compared with `neu` before it is returned.
DiffMade makeVerifiedDiff(const ListText& old, const ListText& neu, const DiffOptions& options, ByteBuffer& diff);

/// The same without the check (and numbered as `options` says), for the
/// tests that check it themselves.
bool makeDiff(const ListText& old, const ListText& neu, const DiffOptions& options, ByteBuffer& diff);

#endif
