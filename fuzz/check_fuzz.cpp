// SPDX-License-Identifier: MIT
// Fuzz target: a segment through the real segment loop (the one every file
// of a run goes through), with one of two fixed configurations, the
// compatible one or one with today's rules, in one of the three report
// formats, declared or not (the first byte chooses them). Lines are read
// through the same text-stream reader as every input, so long lines,
// pieces, Ctrl-Z and NUL bytes take the paths they take in a run. Reports
// go to /dev/null.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Config.h"
#include "Orvek.h"
#include "check/declaration.h"
#include "check/segment.h"
#include "check/structure.h"
#include "check/today_segment.h"
#include "regexp.h"
#include "report/output.h"
#include "report/report.h"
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

struct Setting {
    Config* compatibleConfig = nullptr;
    Config* todaysConfig = nullptr;
    CompatibleLines* compatible = nullptr;
    TodaysLines* todays = nullptr;
};

Setting setUp() {
    std::string dir = (std::filesystem::temp_directory_path() / "orvek-check-fuzz-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr || chdir(dir.c_str()) != 0) std::abort();
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    set_regerror_func(record);
    Setting s;
    s.compatibleConfig = load("Orvek.cfg", "");
    s.todaysConfig = load("today.cfg", todaysConfig);
    s.compatible = new CompatibleLines;
    s.todays = new TodaysLines(s.todaysConfig);
    return s;
}

// Entries for the structure checks from the bytes: a kind and a number each,
// numbers and kinds the entry check would never hand it in that order.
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
    static Setting setting = setUp();
    if (size < 2) return 0;  // the setting byte and at least one byte: fmemopen refuses an empty buffer
    bool today = (data[0] & 1) != 0;
    static const ReportFormat formats[] = {ReportFormat::echo, ReportFormat::gnu, ReportFormat::json,
                                           ReportFormat::gnu};
    reportSetup(formats[(data[0] >> 1) & 3], true);
    // A segment undeclared, of a zone alone, of a net, or of a hub.
    static const char* const declarations[] = {nullptr, nullptr, "net:2:5020", "hub:2:5020/100"};
    SegmentDeclaration declared;
    if (const char* text = declarations[(data[0] >> 3) & 3]) SegmentDeclaration::read(text, declared);
    if (((data[0] >> 3) & 3) == 1) {
        declared.zoneGiven = true;
        declared.zone = 2;
    }
    cfg = today ? setting.todaysConfig : setting.compatibleConfig;
    LineRules& rules = today ? static_cast<LineRules&>(*setting.todays) : *setting.compatible;
    std::FILE* f = fmemopen(const_cast<uint8_t*>(data + 1), size - 1, "rb");
    if (f == nullptr) return 0;
    TextReader in(f, true);
    FileTotals file;
    checkSegment(rules, in, "fuzz.ndl", declared, file);
    output::flush();
    if (today) checkStructure(data, size);
    return 0;
}
