// SPDX-License-Identifier: MIT
// Blaming a broken legal-flags pattern on its statement; see flagsplace.h.
#include "config/flagsplace.h"

#include "config/cfglint.h"
#include "orvek_limits.h"

void FlagsPlaces::note(const char* file, unsigned long line, std::size_t begin, std::size_t end) {
    statements.push_back(Statement{std::string(file != nullptr ? file : ""), line, begin, end});
}

// Whether the pattern of the statements up to `k` compiles.
bool FlagsPlaces::soFarCompiles(const std::string& text, std::size_t k) const {
    std::string soFar(text, 0, statements[k].end);
    soFar += ")$";
    return compilesQuietly(soFar.c_str());
}

// The statement after the last whose pattern so far compiles. A statement
// may continue a name of the one before it ("flags (A", "flags B)"), so a
// pattern so far that does not compile may be mended by the statements
// after it, which are tried up to flagsSpanProbes on. The number of
// statements when every one compiles.
std::size_t FlagsPlaces::breaking(const std::string& text) const {
    std::size_t n = statements.size(), k = 0;
    while (k < n) {
        if (soFarCompiles(text, k)) {
            ++k;
            continue;
        }
        std::size_t mended = n;
        for (std::size_t j = k + 1; j < n && j <= k + flagsSpanProbes && mended == n; ++j)
            if (soFarCompiles(text, j)) mended = j;
        if (mended == n) return k;
        k = mended + 1;
    }
    return n;
}

// Statement `k`'s names as a pattern of their own, as the legal-flags test
// would see them alone.
std::string FlagsPlaces::alone(const std::string& text, std::size_t k) const {
    const Statement& s = statements[k];
    std::string pattern = "^(";
    std::size_t begin = s.begin;
    if (begin < s.end && text[begin] == '|') ++begin;
    pattern.append(text, begin, s.end - begin);
    pattern += ")$";
    return pattern;
}

void FlagsPlaces::blame(const std::string& text, bool andLater, std::vector<Blame>& blamed) const {
    blamed.clear();
    std::size_t at = breaking(text);
    if (at == statements.size()) return;
    blamed.push_back(Blame{statements[at].file.c_str(), statements[at].line, text});
    for (std::size_t k = at + 1; andLater && k < statements.size(); ++k) {
        std::string pattern = alone(text, k);
        if (compilesQuietly(pattern.c_str())) continue;
        const Statement& s = statements[k];
        blamed.push_back(Blame{s.file.c_str(), s.line, std::move(pattern)});
    }
}
