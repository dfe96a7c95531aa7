// SPDX-License-Identifier: MIT
// Making a diff; see differ.h.
#include "list/differ.h"

#include <cstdio>
#include <cstring>

#include "list/apply.h"
#include "orvek_limits.h"

// ---- A list in memory -----------------------------------------------------------

ListText::~ListText() {
    for (std::size_t i = 0; i < blocks_.size(); ++i) std::free(blocks_[i]);
}

// A copy of the line's bytes in the current block, or in a new one: lines
// are kept where they were first put, so a Line stays valid.
char* ListText::store(const Line& line) {
    if (line.size > blockSize_ - blockUsed_) {
        std::size_t size = line.size > listTextBlockSize ? line.size : listTextBlockSize;
        auto* block = static_cast<char*>(listRealloc(nullptr, size));
        if (block == nullptr) return nullptr;
        if (!blocks_.push(block)) {
            std::free(block);
            return nullptr;
        }
        blockUsed_ = 0;
        blockSize_ = size;
    }
    char* at = blocks_[blocks_.size() - 1] + blockUsed_;
    if (line.size > 0) std::memcpy(at, line.data, line.size);
    blockUsed_ += line.size;
    return at;
}

ListText::Read ListText::read(LineSource& source) {
    Line line;
    Pull p;
    while ((p = source.next(line)) == Pull::line) {
        value_.add(line);
        char* at = line.size > 0 ? store(line) : nullptr;
        if (line.size > 0 && at == nullptr) return Read::noMemory;
        if (!lines_.push(Line{at, line.size})) return Read::noMemory;
    }
    return p == Pull::end ? Read::done : Read::sourceFailed;
}

namespace {

// ---- Lines as integers --------------------------------------------------------------

// A hash of a line's bytes, eight at a time.
uint64_t hashLine(const Line& line) {
    constexpr uint64_t k = 0x9E3779B97F4A7C15ull;
    uint64_t h = line.size * k;
    const char* p = line.data;
    std::size_t n = line.size;
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * k;
        h ^= h >> 29;
    }
    if (n > 0) {
        uint64_t w = 0;
        std::memcpy(&w, p, n);
        h = (h ^ w) * k;
        h ^= h >> 29;
    }
    h *= k;
    return h ^ (h >> 32);
}

bool sameText(const Line& a, const Line& b) {
    return a.size == b.size && (a.size == 0 || std::memcmp(a.data, b.data, a.size) == 0);
}

// Gives every distinct text a number, through an open hash table of 64-bit
// hashes. The quick way takes equal hashes for equal texts and touches no
// text: two different lines of a week's lists share a hash about once in
// ten million pairs of lists, and the diff is checked on the text anyway
// (a wrong match cannot pass), so only then is the exact way needed, which
// also compares the texts.
class Numbering {
public:
    explicit Numbering(bool exact) : exact_(exact) {}

    bool init(std::size_t lines) {
        std::size_t slots = 16;
        while (slots < lines + lines / 2) slots *= 2;
        mask_ = slots - 1;
        return slots_.resize(slots);
    }

    /// The numbers of list's lines from `from` on.
    bool numberLines(const ListText& list, std::size_t from, PodArray<uint32_t>& ids) {
        std::size_t n = list.size() > from ? list.size() - from : 0;
        PodArray<uint64_t> hashes;
        if (!ids.resize(n) || !hashes.resize(n)) return false;
        for (std::size_t i = 0; i < n; ++i) hashes[i] = hashLine(list.line(from + i));
        // The slots are looked at in the order of the lines, a random walk
        // through a table larger than the caches: each is fetched a few
        // lines ahead of its turn.
        constexpr std::size_t ahead = 8;
        for (std::size_t i = 0; i < n; ++i) {
            if (i + ahead < n) __builtin_prefetch(&slots_[static_cast<std::size_t>(hashes[i + ahead]) & mask_]);
            if (!number(list.line(from + i), hashes[i], ids[i])) return false;
        }
        return true;
    }

private:
    struct Slot {
        uint64_t hash;
        uint32_t idPlusOne;  // 0: empty
        uint32_t unused;
    };

    bool number(const Line& line, uint64_t h, uint32_t& id) {
        for (std::size_t i = static_cast<std::size_t>(h) & mask_;; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (s.idPlusOne == 0) {
                id = next_++;
                if (exact_ && !texts_.push(line)) return false;
                s = Slot{h, id + 1, 0};
                return true;
            }
            if (s.hash == h && (!exact_ || sameText(texts_[s.idPlusOne - 1], line))) {
                id = s.idPlusOne - 1;
                return true;
            }
        }
    }

    bool exact_;
    PodArray<Slot> slots_;
    PodArray<Line> texts_;  // the exact way: the first text of each number
    std::size_t mask_ = 0;
    uint32_t next_ = 0;
};

// ---- Writing the commands -------------------------------------------------------------

// Collects runs of one command and writes them, adjacent runs of the same
// command as one, split into commands of at most maxDiffCount lines.
class Commands {
public:
    Commands(const ListText& neu, ByteBuffer& out) : neu_(neu), out_(out) {}

    void run(char command, std::size_t from, std::size_t count) {
        if (count == 0) return;
        if (command == command_ && (command != 'A' || from == from_ + count_)) {
            count_ += count;
            return;
        }
        flush();
        command_ = command;
        from_ = from;
        count_ = count;
    }

    void flush() {
        while (count_ > 0) {
            std::size_t chunk = count_ < maxDiffCount ? count_ : maxDiffCount;
            char head[16];
            int n = std::snprintf(head, sizeof head, "%c%zu\r\n", command_, chunk);
            append(head, static_cast<std::size_t>(n));
            if (command_ == 'A')
                for (std::size_t j = from_; j < from_ + chunk; ++j) line(neu_.line(j));
            from_ += chunk;
            count_ -= chunk;
        }
    }

    void line(const Line& text) {
        append(text.data, text.size);
        append("\r\n", 2);
    }

    bool ok() const { return ok_; }

private:
    void append(const char* p, std::size_t n) {
        if (ok_ && !out_.append(p, n)) ok_ = false;
    }

    const ListText& neu_;
    ByteBuffer& out_;
    char command_ = 0;
    std::size_t from_ = 0, count_ = 0;
    bool ok_ = true;
};

// The commands of an edit script of old[from...] against neu[to...]: a run
// of copies, or a change, the deletions before the additions.
void writeScript(Commands& commands, std::size_t n, std::size_t m, std::size_t from, std::size_t to,
                 const unsigned char* deleted, const unsigned char* inserted) {
    std::size_t i = 0, j = 0;
    while (i < n || j < m) {
        std::size_t start = i;
        while (i < n && j < m && deleted[i] == 0 && inserted[j] == 0) ++i, ++j;
        commands.run('C', from + start, i - start);
        start = i;
        while (i < n && deleted[i] != 0) ++i;
        commands.run('D', from + start, i - start);
        std::size_t added = j;
        while (j < m && inserted[j] != 0) ++j;
        commands.run('A', to + added, j - added);
        if (i == start && j == added && !(i < n && j < m)) break;  // cannot happen: the script is consistent
    }
}

// ---- The check -------------------------------------------------------------------------------

// The diff's bytes as lines (they all end in CR LF).
bool splitLines(const ByteBuffer& bytes, PodArray<Line>& lines) {
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while (p < end) {
        const auto* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char* stop = lf != nullptr ? lf : end;
        std::size_t len = static_cast<std::size_t>(stop - p);
        if (len > 0 && p[len - 1] == '\r') --len;
        if (!lines.push(Line{p, len})) return false;
        p = lf != nullptr ? lf + 1 : end;
    }
    return true;
}

}  // namespace

namespace {

bool makeAnyDiff(const ListText& old, const ListText& neu, const DiffOptions& options, ByteBuffer& diff) {
    diff.clear();
    const std::size_t n = old.size(), m = neu.size();
    if (n == 0 || m == 0) return false;
    std::size_t head = options.forceHead < m - 1 ? options.forceHead + 1 : m;  // the header and the forced lines

    Numbering numbering(options.exactNumbering);
    PodArray<uint32_t> a, b;
    if (!numbering.init(n + m) || !numbering.numberLines(old, 1, a) || !numbering.numberLines(neu, head, b))
        return false;
    PodArray<unsigned char> deleted, inserted;
    if (!deleted.resize(a.size()) || !inserted.resize(b.size())) return false;
    if (!shortestEdit(a.data(), a.size(), b.data(), b.size(), deleted.data(), inserted.data(), options.budget))
        return false;

    Commands commands(neu, diff);
    commands.line(old.line(0));
    commands.run('D', 0, 1);
    commands.run('A', 0, head);
    writeScript(commands, a.size(), b.size(), 1, head, deleted.data(), inserted.data());
    commands.flush();
    return commands.ok();
}

// Applies `diff` to `old` and compares the result with `neu`, line by line.
// Both lists are known to verify, so the check values are not computed
// again.
DiffMade check(const ListText& old, const ListText& neu, const ByteBuffer& diff) {
    PodArray<Line> diffLines;
    if (!splitLines(diff, diffLines)) return DiffMade::noMemory;
    MemoryLines oldLines(old.lines(), old.size());
    MemoryLines diffSource(diffLines.data(), diffLines.size());
    ApplyFault fault;
    DiffStage stage(oldLines, diffSource, "(diff)", fault, false);
    Line line;
    std::size_t i = 0;
    Pull p;
    while ((p = stage.next(line)) == Pull::line) {
        if (i == neu.size() || !sameText(line, neu.line(i))) return DiffMade::notVerified;
        ++i;
    }
    return p == Pull::end && i == neu.size() ? DiffMade::done : DiffMade::notVerified;
}

}  // namespace

bool makeDiff(const ListText& old, const ListText& neu, const DiffOptions& options, ByteBuffer& diff) {
    return makeAnyDiff(old, neu, options, diff);
}

DiffMade makeVerifiedDiff(const ListText& old, const ListText& neu, const DiffOptions& options, ByteBuffer& diff) {
    DiffOptions quick = options;
    quick.exactNumbering = false;
    if (!makeAnyDiff(old, neu, quick, diff)) return DiffMade::noMemory;
    DiffMade made = check(old, neu, diff);
    if (made != DiffMade::notVerified) return made;
    // Two different lines with one hash: numbered by the texts themselves.
    DiffOptions exact = options;
    exact.exactNumbering = true;
    if (!makeAnyDiff(old, neu, exact, diff)) return DiffMade::noMemory;
    return check(old, neu, diff);
}
