// SPDX-License-Identifier: MIT
// The output buffer's writes to descriptor 1; see output.h.
#include "report/output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace output {

Buffer buffer;

namespace {

// Writes all `n` bytes or ends the run. EINTR is retried; any other failure
// (ENOSPC, EBADF, EPIPE with SIGPIPE ignored, ...) is final.
void writeAll(const char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(buffer.descriptor, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            int err = w < 0 ? errno : EIO;
            buffer.used = 0;  // nothing more is tried at exit
            std::fprintf(stderr, "orvek: write error: %s\n", std::strerror(err));
            std::exit(2);
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

}  // namespace

void spill(const char* text, std::size_t n) {
    writeAll(buffer.data, buffer.used);
    buffer.used = 0;
    if (n >= sizeof buffer.data) {
        writeAll(text, n);  // a large piece goes straight out
    } else if (n > 0) {
        std::memcpy(buffer.data, text, n);
        buffer.used = n;
    }
}

void toDescriptor(int fd) {
    flush();
    buffer.descriptor = fd;
}

void flush() {
    std::size_t n = buffer.used;
    buffer.used = 0;
    writeAll(buffer.data, n);
}

// The message is written with write(2): stdio may want memory for it.
void outOfMemory() {
    flush();
    static constexpr char message[] = "orvek: out of memory\n";
    ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
    static_cast<void>(written);  // nothing is left to tell of a failure here
    std::exit(2);
}

}  // namespace output
