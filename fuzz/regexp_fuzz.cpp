// SPDX-License-Identifier: MIT
// Fuzz target: a pattern and a text through the compiler and the matcher.
// Input: the pattern, a NUL byte, then the text (without a NUL, the whole input
// is the pattern and the text is empty). Engine errors are recorded, not fatal;
// the yes/no question (regtest) must answer and report as regexec does, or
// the target aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "regexp.h"

namespace {
std::string reports;
void record(char* s) { (reports += s) += '\n'; }

// regexec's answer and reports, then regtest's, which must be the same.
void compare(regexp* r, regdfa** cache, const char* text) {
    reports.clear();
    int expected = regexec(r, text);
    std::string expectedReports = reports;
    reports.clear();
    if (regtest(r, text, cache) != expected || reports != expectedReports) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    set_regerror_func(record);
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t nul = input.find('\0');
    std::string pattern = input.substr(0, nul);
    std::string text = nul == std::string::npos ? std::string() : input.substr(nul + 1);
    text = text.substr(0, text.find('\0'));
    regexp* r = regcomp(pattern.c_str());
    if (r != nullptr) {
        regdfa* cache = nullptr;
        compare(r, &cache, text.c_str());
        compare(r, &cache, "");
        compare(r, &cache, text.c_str());
        regdfafree(cache);
        std::free(r);
    }
    return 0;
}
