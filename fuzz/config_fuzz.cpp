// SPDX-License-Identifier: MIT
// Fuzz target: the bytes of a configuration through Config. The input is split
// at the lines "====" into the main file Orvek.cfg and two files it may include,
// a.cfg and b.cfg, all written into a private temporary directory. Engine
// errors are recorded instead of ending the process; reports go to /dev/null.
// The input's length picks the load's options, so that the located reports,
// the checks of --check-config (with their pattern analyses and probes) and
// includes beside their includer are reached as well as the plain load.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Config.h"
#include "regexp.h"
#include "report/report.h"

namespace {

void record(char*) {}

void writeFile(const char* name, const std::string& bytes) {
    std::FILE* f = std::fopen(name, "wb");
    if (f == nullptr) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

bool setUp() {
    std::string dir = (std::filesystem::temp_directory_path() / "orvek-config-fuzz-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr || chdir(dir.c_str()) != 0) std::abort();
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    set_regerror_func(record);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = setUp();
    (void)ready;
    std::string input(reinterpret_cast<const char*>(data), size);
    const std::string cut = "\n====\n";
    std::string parts[3];
    size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        size_t end = i < 2 ? input.find(cut, at) : std::string::npos;
        parts[i] = input.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (end == std::string::npos) {
            at = input.size();
        } else {
            at = end + cut.size();
        }
    }
    writeFile("Orvek.cfg", parts[0]);
    writeFile("a.cfg", parts[1]);
    writeFile("b.cfg", parts[2]);
    ConfigOptions options;
    options.besideIncluder = (size & 1) != 0;
    options.locate = (size & 2) != 0;
    options.check = (size & 6) == 6;
    reportSetup(options.locate ? ReportFormat::gnu : ReportFormat::echo, true);
    delete new Config("Orvek.cfg", options);
    return 0;
}
