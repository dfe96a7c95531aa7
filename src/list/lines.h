// SPDX-License-Identifier: MIT
// A list as a stream of lines for the list tools: each line is its bytes
// without the line end, whatever the file used (CR LF, LF, or none on the
// last line), so that every reader, the applier and the differ see the same
// text and the writer alone decides how it is stored.
#ifndef ORVEK_LIST_LINES_H
#define ORVEK_LIST_LINES_H

#include <cstddef>

/// One line: its bytes without the line end; valid until the next pull.
struct Line {
    const char* data = nullptr;
    std::size_t size = 0;
};

/// What a pull gave.
enum class Pull {
    line,    // the line was set
    end,     // the list has no more lines
    failed,  // the source failed; it has said why (see the source)
};

/// Something a list can be pulled from a line at a time: a file, a list in
/// memory, the result of applying a diff.
class LineSource {
public:
    virtual ~LineSource() = default;
    virtual Pull next(Line& line) = 0;
};

/// A list held in memory as a source.
class MemoryLines : public LineSource {
public:
    MemoryLines(const Line* lines, std::size_t n) : lines_(lines), n_(n) {}
    Pull next(Line& line) override {
        if (at_ == n_) return Pull::end;
        line = lines_[at_++];
        return Pull::line;
    }

private:
    const Line* lines_;
    std::size_t n_;
    std::size_t at_ = 0;
};

#endif
