// SPDX-License-Identifier: MIT
// Fuzz target: a run of nodelist lines through the entry check, with one of
// two fixed configurations, the compatible one or one with today's rules
// (the first byte chooses). Lines are read through the same text-stream
// reader as standard input; under today's rules every piece also goes into
// the check value of the header, and the bytes drive the structure checks.
// Reports go to /dev/null.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Config.h"
#include "Orvek.h"
#include "check/checkvalue.h"
#include "regexp.h"
#include "check/structure.h"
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

const char todaysConfig[] =
    "profile fts-5000\n"
    "pvt_domain binkp.net\n"
    "phone_default 7 [1-9]\n"
    "baud_rates 300 9600 33600\n"
    "unpublished Unpublished\n"
    "legal_pvt 450 12\n";

void record(char*) {}

Config* load(const char* name, const char* text) {
    std::FILE* f = std::fopen(name, "wb");
    if (f == nullptr) std::abort();
    std::fputs(text, f);
    std::fputs(fixedConfig, f);
    std::fclose(f);
    return new Config(name);
}

Config* compatible = nullptr;
Config* todays = nullptr;

bool setUp() {
    std::string dir = (std::filesystem::temp_directory_path() / "orvek-check-fuzz-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr || chdir(dir.c_str()) != 0) std::abort();
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    set_regerror_func(record);
    compatible = load("Orvek.cfg", "");
    todays = load("today.cfg", todaysConfig);
    return true;
}

// Entries for the structure checks from the bytes: a kind and a number each.
void checkStructure(const uint8_t* data, size_t size) {
    static ListStructure structure;
    structure.reset();
    for (size_t i = 0; i + 2 < size; i += 3) {
        EntryFacts e;
        e.kind = static_cast<EntryFacts::Kind>(data[i] % 7);
        e.numberValid = (data[i] & 0x80) == 0;
        e.number = static_cast<uint16_t>((data[i + 1] << 8 | data[i + 2]) & 0x7FFF);
        structure.check(e);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = setUp();
    (void)ready;
    bool today = size > 0 && (data[0] & 1) != 0;
    cfg = today ? todays : compatible;
    ndlStr::currZone = 2;
    ndlStr::currNet = 50;
    ndlStr entry{};
    std::FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (f == nullptr) return 0;  // fmemopen refuses an empty buffer
    TextReader in(f, true);
    CheckValue value;
    value.reset();
    char buff[lineBufferSize];
    long n;
    while ((n = in.readLine(buff, sizeof buff)) >= 0) {
        if (today) value.add(buff, static_cast<size_t>(n));
        entry.parse(buff);
    }
    if (today) {
        value.report();
        checkStructure(data, size);
    }
    return 0;
}
