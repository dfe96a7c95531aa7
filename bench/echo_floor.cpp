// SPDX-License-Identifier: MIT
// The floor under any speed-up of the checks: standard input read in blocks
// with read(2), its lines found with memchr, and each piece echoed as the
// echo format echoes it (two newlines, then the piece), through one buffer
// written with write(2). No stdio on either side, which costs more per line
// than the checker's own reader and output do, and so would put the floor
// too high. It cuts pieces as the checker's reader does (at most
// lineBufferSize - 1 bytes with the newline), drops the carriage return of a
// CR LF line end and stops at a Ctrl-Z; a carriage return inside a line, which
// the checker drops too, is kept (no list of the benchmarks has one). Timed
// beside cat and orvek by bench/run.sh.
#include <unistd.h>

#include <cstddef>
#include <cstring>

#include "orvek_limits.h"

namespace {

constexpr std::size_t pieceMax = lineBufferSize - 1;

struct Out {
    char data[outputBufferSize];
    std::size_t used = 0;

    void flush() {
        const char* p = data;
        while (used > 0) {
            ssize_t w = ::write(STDOUT_FILENO, p, used);
            if (w <= 0) return;  // a floor has nobody to tell
            p += w;
            used -= static_cast<std::size_t>(w);
        }
    }
    void put(const char* text, std::size_t n) {
        if (used + n > sizeof data) flush();
        std::memcpy(data + used, text, n);
        used += n;
    }
    void piece(const char* text, std::size_t n) {
        put("\n\n", 2);
        put(text, n);
    }
};

// One line (with its newline, or the end of the input without one) as the
// reader's pieces.
void echoLine(Out& out, const char* p, std::size_t n, bool newline) {
    if (newline && n >= 2 && p[n - 2] == '\r') {
        std::size_t body = n - 2;
        while (body + 1 > pieceMax) {
            out.piece(p, pieceMax);
            p += pieceMax;
            body -= pieceMax;
        }
        out.put("\n\n", 2);
        out.put(p, body);
        out.put("\n", 1);
        return;
    }
    while (n > pieceMax) {
        out.piece(p, pieceMax);
        p += pieceMax;
        n -= pieceMax;
    }
    if (n > 0) out.piece(p, n);
}

}  // namespace

int main() {
    static char in[2 * readBlockSize];
    static Out out;
    std::size_t have = 0;
    bool ended = false;
    while (!ended) {
        ssize_t got = ::read(STDIN_FILENO, in + have, sizeof in - have);
        if (got <= 0) break;
        std::size_t fresh = static_cast<std::size_t>(got);
        if (const void* z = std::memchr(in + have, 0x1A, fresh)) {
            fresh = static_cast<std::size_t>(static_cast<const char*>(z) - (in + have));
            ended = true;
        }
        have += fresh;
        const char* p = in;
        const char* end = in + have;
        while (const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
            const char* next = static_cast<const char*>(nl) + 1;
            echoLine(out, p, static_cast<std::size_t>(next - p), true);
            p = next;
        }
        std::size_t rest = static_cast<std::size_t>(end - p);
        if (rest > sizeof in / 2) {  // a line longer than a block: its full pieces go now
            std::size_t whole = rest - rest % pieceMax;
            echoLine(out, p, whole, false);
            p += whole;
            rest -= whole;
        }
        std::memmove(in, p, rest);
        have = rest;
    }
    echoLine(out, in, have, false);
    out.flush();
    return 0;
}
