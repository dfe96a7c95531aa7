// Fuzz target: a pattern and a text through the compiler and the matcher.
// Input: the pattern, a NUL byte, then the text (without a NUL, the whole input
// is the pattern and the text is empty). Engine errors are recorded, not fatal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "regexp.h"

namespace {
int reports = 0;
void record(char*) { ++reports; }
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
        regexec(r, text.c_str());
        regexec(r, "");
        std::free(r);
    }
    return 0;
}
