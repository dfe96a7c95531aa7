// SPDX-License-Identifier: MIT
// The field syntax by character classes; see fieldsyntax.h.
#include "check/fieldsyntax.h"

#include <cstring>

namespace fieldsyntax {

namespace {

enum : unsigned char {
    DIGIT = 1,      // 0-9
    FLAGCHAR = 2,   // [0-9a-zA-Z#!:@_.-]
    PHONECHAR = 4,  // [-0-9]
    BLANK = 8,      // the blank
};

struct Classes {
    unsigned char of[256] = {};
    Classes() {
        // Each bit is one class, so a character can be in several: a digit ends as 1|2|4 = 7, "-"
        // as 2|4 = 6.
        for (int c = '0'; c <= '9'; ++c) of[c] |= DIGIT | FLAGCHAR | PHONECHAR;
        for (int c = 'a'; c <= 'z'; ++c) of[c] |= FLAGCHAR;
        for (int c = 'A'; c <= 'Z'; ++c) of[c] |= FLAGCHAR;
        for (const char* c = "#!:@_.-"; *c != '\0'; ++c) of[static_cast<unsigned char>(*c)] |= FLAGCHAR;
        of[static_cast<unsigned char>('-')] |= PHONECHAR;
        of[static_cast<unsigned char>(' ')] |= BLANK;
    }
};

const Classes classes;

// One or more characters, each of class `c`.
bool allOf(const char* s, unsigned char c) {
    // Without this test the loop would accept the empty string, which has no character to fail.
    if (*s == '\0') return false;
    // The cast keeps the index within 0 to 255 where plain char is signed; bytes above 127 have no
    // class and fail.
    for (; *s != '\0'; ++s)
        if ((classes.of[static_cast<unsigned char>(*s)] & c) == 0) return false;
    return true;
}

}  // namespace

bool prefix(const char* s) {
    // The first letter leaves at most three whole compares; letter case counts.
    switch (s[0]) {
    case '\0': return true;
    case 'Z': return std::strcmp(s, "Zone") == 0;
    case 'R': return std::strcmp(s, "Region") == 0;
    case 'H': return std::strcmp(s, "Host") == 0 || std::strcmp(s, "Hub") == 0 || std::strcmp(s, "Hold") == 0;
    case 'D': return std::strcmp(s, "Down") == 0;
    case 'P': return std::strcmp(s, "Pvt") == 0;
    default: return false;
    }
}

bool digits(const char* s) { return allOf(s, DIGIT); }

bool name(const char* s) { return *s != '\0' && std::strchr(s, ' ') == nullptr; }

bool flag(const char* s) { return allOf(s, FLAGCHAR); }

// Stops at the first character outside the class or at the 0: "V32*b" gives 3, the index of "*".
std::size_t flagRun(const char* s) {
    std::size_t n = 0;
    while (s[n] != '\0' && (classes.of[static_cast<unsigned char>(s[n])] & FLAGCHAR) != 0) ++n;
    return n;
}

// The letters of "-Unpublished-" are outside PHONECHAR, so it needs its own compare; "-" alone
// passes.
bool phone(const char* s) { return allOf(s, PHONECHAR) || std::strcmp(s, "-Unpublished-") == 0; }

}  // namespace fieldsyntax
