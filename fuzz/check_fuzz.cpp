// Fuzz target: a run of nodelist lines through the entry check, with a fixed
// configuration. Lines are read through the same text-stream reader as
// standard input; reports go to /dev/null.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Config.h"
#include "Orvek.h"
#include "regexp.h"
#include "textstream.h"

namespace {

const char fixedConfig[] =
    "flags CM MO LO XA XB XC XP XR XW XX IBN(:[0-9]+)? ITN(:[0-9]+)? INA:.* V3[24]B? T[A-Xa-x][A-Xa-x]\n"
    "flags UENC UPGP\n"
    "implies XA = XB XC XP XR XW XX\n"
    "implies CM = MO\n"
    "network 2 - 49 7[0-9]\n"
    "network 450 8 709 781\n"
    "network 50 -\n"
    "legal_pvt 450 12 13\n";

void record(char*) {}

bool setUp() {
    std::string dir = (std::filesystem::temp_directory_path() / "orvek-check-fuzz-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr || chdir(dir.c_str()) != 0) std::abort();
    std::FILE* f = std::fopen("Orvek.cfg", "wb");
    if (f == nullptr) std::abort();
    std::fputs(fixedConfig, f);
    std::fclose(f);
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    set_regerror_func(record);
    cfg = new Config("Orvek.cfg");
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = setUp();
    (void)ready;
    ndlStr::currZone = 2;
    ndlStr::currNet = 50;
    ndlStr entry{};
    std::FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (f == nullptr) return 0;  // fmemopen refuses an empty buffer
    TextReader in(f, true);
    char buff[lineBufferSize];
    while (in.readLine(buff, sizeof buff) >= 0) entry.parse(buff);
    return 0;
}
