// SPDX-License-Identifier: MIT
// The checker's main loop without the check: reads standard input with the
// checker's text reader and echoes every line as the checker does (two
// newlines, then the line), through the same kind of output buffer. Timed
// beside orvek and cat by bench/run.sh, it shows what reading and echoing
// alone cost, the floor under any speed-up of the checks.
#include <cstdio>

#include "Orvek.h"
#include "textstream.h"

namespace {
char stdoutBuffer[1 << 16];
}

int main() {
    std::setvbuf(stdout, stdoutBuffer, _IOFBF, sizeof stdoutBuffer);
    char buff[lineBufferSize];
    TextReader in(stdin, false);
    long len;
    while ((len = in.readLine(buff, sizeof buff)) >= 0) {
        std::fputs("\n\n", stdout);
        std::fwrite(buff, 1, static_cast<size_t>(len), stdout);
    }
    return 0;
}
