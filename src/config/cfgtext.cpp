// SPDX-License-Identifier: MIT
// The statement-text pieces of cfgtext.h.
#include "config/cfgtext.h"

#include <cstring>

#include "tokenizer.h"

namespace {

constexpr const char* blanks = " \t\r";

}  // namespace

char* skipBlanks(char* p) {
    return p + std::strspn(p, blanks);
}

// A number token: digits only, at least one. Checked by hand rather than with
// a pattern, so that no allocation can turn a good number into a false report.
boolean isAllDigits(const char* s) {
    if (*s == '\0') return 0;
    for (; *s != '\0'; ++s)
        if (*s < '0' || *s > '9') return 0;
    return 1;
}

// A network or node number: the decimal value modulo 65536.
uint16_t toNumber16(const char* digits) {
    uint32_t n = 0;
    for (; *digits != '\0'; ++digits) n = (n * 10 + static_cast<uint32_t>(*digits - '0')) & 0xFFFFu;
    return static_cast<uint16_t>(n);
}

// A phone length: the decimal value, or UINT32_MAX when it is larger.
size_t toLength(const char* digits) {
    uint64_t n = 0;
    for (; *digits != '\0'; ++digits) {
        n = n * 10 + static_cast<uint64_t>(*digits - '0');
        if (n > UINT32_MAX) return UINT32_MAX;
    }
    return static_cast<size_t>(n);
}

// Appends "(" token ")" for each name up to ";", a newline or the end of `src`.
void appendChoices(std::string& dest, const char* src, size_t strtup) {
    boolean thefirst = dest.size() == strtup;
    tokenizer names(" \t", ";\n", 1, 0, 1);
    char* text = const_cast<char*>(src);  // the tokenizer only reads its text
    for (char* name = names.first(text, nullptr, 0); name != nullptr; name = names.next(nullptr, 0)) {
        if (!thefirst) dest += '|';
        thefirst = 0;
        dest += '(';
        dest.append(name, static_cast<size_t>(names.last() - name));
        dest += ')';
    }
}

