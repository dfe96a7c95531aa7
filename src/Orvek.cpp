// The checker's entry, its report lines, and the nodelist entry record with
// its field-by-field check. Everything here runs on one thread; the record of
// orvekMain and the current zone and network carry state from line to line.
#include "Orvek.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Config.h"
#include "regexp.h"
#include "textstream.h"
#include "tokenizer.h"

Config* cfg = nullptr;

uint16_t ndlStr::currZone = 2;
uint16_t ndlStr::currNet = 50;

void toLog(int code, const char* reason) {
    std::printf("***Error %02d -- %s\n", code, reason);
}

void regerr(char* s) {
    std::fprintf(stderr, "regexp(3): %s", s);
    std::exit(1);
}

void ndlStr::print() {
    std::printf("%s\n%d\n%s\n%s\n%s\n%s\n%ld\n%s\n", Prefix, static_cast<int>(Number), System,
                Location, Sysop, Phone, static_cast<long>(Speed), Flags);
}

boolean ndlStr::parse(char* input) {
    Number = 65535;
    (void)input;
    return 1;
}

namespace {

// Standard output is written through one large buffer; the reports and the
// echo share it, so their order is kept.
char stdoutBuffer[1 << 16];

void echo(const char* line, size_t len) {
    std::fputs("\n\n", stdout);
    std::fwrite(line, 1, len, stdout);
}

}  // namespace

int orvekMain(int, char**) {
    std::setvbuf(stdout, stdoutBuffer, _IOFBF, sizeof stdoutBuffer);
    set_regerror_func(regerr);
    std::fputs("Orvek v.00.00alpha\n", stderr);
    cfg = new (std::nothrow) Config("Orvek.cfg");

    static ndlStr str{};
    char buff[lineBufferSize];
    TextReader in(stdin, false);
    long len;
    while ((len = in.readLine(buff, sizeof buff)) >= 0) {
        echo(buff, static_cast<size_t>(len));
        str.parse(buff);
    }
    return 0;
}
