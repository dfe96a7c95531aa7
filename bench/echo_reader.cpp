// SPDX-License-Identifier: MIT
// The checker's main loop without the check: reads standard input with the
// checker's text reader and echoes every piece as the checker does (two
// newlines, then the piece), through the checker's output buffer. Timed
// beside echo_floor (read(2), memchr and write(2) alone) by bench/run.sh, it
// shows what the checker's own reading and echoing cost above that floor.
#include <cstdio>

#include "orvek_limits.h"
#include "report/output.h"
#include "textstream.h"

int main() {
    char buff[lineBufferSize];
    TextReader in(stdin, false);
    long len;
    while ((len = in.readLine(buff, sizeof buff)) >= 0) {
        output::write("\n\n", 2);
        output::write(buff, static_cast<std::size_t>(len));
    }
    output::flush();
    return 0;
}
