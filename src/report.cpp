// The report line, on standard output. Its own unit, so that the
// configuration and the entry check both report through it without either
// depending on the other.
#include "report.h"

#include <cstddef>
#include <cstdio>

// "***Error %02d -- %s\n", written without a format call: a faulty list
// gives a report for every few lines.
void toLog(int code, const char* reason) {
    char digits[12];
    std::size_t n = 0;
    if (code < 0 || code > 999) {
        n = static_cast<std::size_t>(std::snprintf(digits, sizeof digits, "%02d", code));
    } else {
        if (code > 99) digits[n++] = static_cast<char>('0' + code / 100);
        digits[n++] = static_cast<char>('0' + code / 10 % 10);
        digits[n++] = static_cast<char>('0' + code % 10);
    }
    std::fputs("***Error ", stdout);
    std::fwrite(digits, 1, n, stdout);
    std::fputs(" -- ", stdout);
    std::fputs(reason, stdout);
    std::putc('\n', stdout);
}

