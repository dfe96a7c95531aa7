// Fuzz target: the bytes of a configuration through Config. The input is split
// at the lines "====" into the main file Orvek.cfg and two files it may include,
// a.cfg and b.cfg, all written into a private temporary directory. Engine
// errors are recorded instead of ending the process; reports go to /dev/null.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Config.h"
#include "regexp.h"

namespace {

void record(char*) {}

void writeFile(const char* name, const std::string& bytes) {
    std::FILE* f = std::fopen(name, "wb");
    if (f == nullptr) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

bool setUp() {
    char dir[] = "/tmp/orvek-config-fuzz-XXXXXX";
    if (mkdtemp(dir) == nullptr || chdir(dir) != 0) std::abort();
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
    delete new Config("Orvek.cfg");
    return 0;
}
