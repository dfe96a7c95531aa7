// SPDX-License-Identifier: MIT
// Reads a nodelist or a diff as bytes, a line at a time, for the list tools.
// Not the checker's TextReader: that one drops every carriage return and
// reads at most a line buffer at a time; this one keeps every byte of a
// line (8-bit text, blanks at its end, a carriage return inside it, a NUL)
// and delivers lines of any length whole.
//
// What it takes from the file:
//  - a line ends at LF; a CR right before that LF belongs to the line end,
//    so CR LF, LF-only and mixed files give the same lines;
//  - the first Ctrl-Z (0x1A) ends the list wherever it stands, and nothing
//    after it is read; a line it cuts short is the last line;
//  - the last line needs no line end.
//
// Memory: one block, and a longer buffer only while a line longer than a
// block is read.
#ifndef ORVEK_LIST_READER_H
#define ORVEK_LIST_READER_H

#include <cstddef>

#include "list/buffers.h"
#include "list/lines.h"

class ListReader : public LineSource {
public:
    /// Reads descriptor `fd` (none: open() names the file); with `owned` it
    /// is closed by the destructor.
    explicit ListReader(int fd = -1, bool owned = false) : fd_(fd), owned_(owned) {}
    ~ListReader() override;
    ListReader(const ListReader&) = delete;
    ListReader& operator=(const ListReader&) = delete;

    /// Opens `name` for reading ("-" is standard input, not owned); false
    /// with the errno in `error` when it cannot be opened. A directory opens
    /// and fails at its first read.
    bool open(const char* name, int& error);

    /// The next line, the end of the list, or a failure: a read error
    /// (error() says which) or memory that ran out for a long line (ENOMEM).
    Pull next(Line& line) override;

    /// The errno of the failure, or 0.
    int error() const { return error_; }
    /// Lines delivered so far: the number of the last one.
    unsigned long lineNumber() const { return lineNumber_; }
    /// The list ended at a Ctrl-Z (not at the end of the file).
    bool endedAtCtrlZ() const { return ctrlZ_; }

private:
    bool fill(std::size_t& scanFrom);
    Pull fail(int error);

    int fd_ = -1;
    bool owned_ = false;
    ByteBuffer buffer_;        // bytes read and not yet delivered start at begin_
    std::size_t begin_ = 0;    // first byte not yet delivered
    std::size_t end_ = 0;      // end of the bytes read
    bool atEnd_ = false;       // end of file or Ctrl-Z: nothing more will be read
    bool ctrlZ_ = false;
    int error_ = 0;
    unsigned long lineNumber_ = 0;
};

#endif
