// SPDX-License-Identifier: MIT
// Standard output through one buffer of the program's own. The echo, the
// report lines and the trace lines all go through it, so their order is the
// order in which they were written, and a failed write is noticed at once:
// a full disk or a closed descriptor ends the run with one message on
// standard error and status 2 instead of a lost report and status 0. A closed
// pipe ends the run the same way where SIGPIPE is ignored; where it is not,
// the signal ends it first, quietly, as it does for every filter.
//
// Not for standard error: the few lines written there go unbuffered. The
// list tools that write a list on standard output send their reports
// through this buffer to standard error instead (toDescriptor).
#ifndef ORVEK_OUTPUT_H
#define ORVEK_OUTPUT_H

#include <cstddef>
#include <cstring>

#include "orvek_limits.h"

namespace output {

/// The buffer; only the inline writers below touch it directly.
struct Buffer {
    char data[outputBufferSize];
    std::size_t used = 0;
    int descriptor = 1;  // standard output
};
extern Buffer buffer;

/// Writes out what the buffer holds, then `n` bytes of `text`. A failed
/// write does not return: it ends the run (see above).
void spill(const char* text, std::size_t n);

/// Appends `n` bytes of `text`.
inline void write(const char* text, std::size_t n) {
    if (n <= sizeof buffer.data - buffer.used) {
        std::memcpy(buffer.data + buffer.used, text, n);
        buffer.used += n;
        return;
    }
    spill(text, n);
}
/// Appends a NUL-terminated text.
inline void text(const char* s) { write(s, std::strlen(s)); }
/// Appends one character.
inline void put(char c) {
    if (buffer.used == sizeof buffer.data) spill(nullptr, 0);
    buffer.data[buffer.used++] = c;
}

/// Writes out everything appended so far; a failed write ends the run.
void flush();

/// How a run with an option or a FILE ends when memory runs out, installed
/// as its new-handler (see allocation.h): what was appended is written out,
/// then "orvek: out of memory" on standard error, and the exit status is 2.
/// It allocates nothing on the way.
[[noreturn]] void outOfMemory();

/// Everything appended from here on goes to descriptor `fd`.
void toDescriptor(int fd);

}  // namespace output

#endif
