// The pattern warnings of --check-config; see cfglint.h.
#include "cfglint.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "orvek_limits.h"
#include "regexp.h"
#include "report.h"

namespace {

double slowLimit = lintSlowMillis;

// Characters of the pattern that stand for themselves (outside the
// metacharacters), at most a few distinct ones: a probe made of them reaches
// the parts of the pattern that a text of other letters passes by.
std::string ownCharacters(const char* pattern, PatternUse use) {
    std::string own;
    for (const char* p = pattern; *p != '\0' && own.size() < 8; ++p) {
        char c = *p;
        if (std::strchr("^$.[]()|?+*\\ ", c) != nullptr) continue;
        if (use == PatternUse::phone && (c < '0' || c > '9')) continue;
        if (own.find(c) == std::string::npos) own += c;
    }
    return own;
}

// The probe texts for one use, each as long as the checker's texts get.
void probesFor(const char* pattern, PatternUse use, std::string* probes, std::size_t& n, std::size_t max) {
    std::string chars = ownCharacters(pattern, use) + (use == PatternUse::phone ? "09" : "aA0-");
    n = 0;
    for (char c : chars) {
        if (n + 2 > max) break;
        std::string& whole = probes[n++];
        std::string& spaced = probes[n++];
        if (use == PatternUse::flagList) {
            whole = ' ' + std::string(fieldBufferSize - 2, c) + ' ';
            spaced.clear();
            for (std::size_t i = 0; i < fieldBufferSize / 2; ++i) (spaced += ' ') += c;
            spaced += ' ';
        } else {
            whole.assign(fieldBufferSize - 2, c);
            spaced.assign(fieldBufferSize - 2, c);
            for (std::size_t i = 1; i < spaced.size(); i += 2) spaced[i] = chars[0];
        }
    }
}

double millisOf(const RegExp& re, const std::string& text) {
    auto start = std::chrono::steady_clock::now();
    re.test(text.c_str());
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

void warnSlow(const char* what, double millis, const std::string& probe, PatternUse use) {
    const char* tried = use == PatternUse::flag    ? "every flag"
                        : use == PatternUse::phone ? "every published phone"
                                                   : "every entry";
    char head[160];
    std::snprintf(head, sizeof head, "%.0f ms on a probe text of %zu characters (\"%.12s...\")", millis,
                  probe.size(), probe.c_str());
    std::string text = what;
    text += " takes ";  // "... takes 36 ms on a probe text ..."
    text += head;
    text += ", and it is tried for ";
    text += tried;
    toWarn(text.c_str());
}

}  // namespace

double probeSpeed(const RegExp& re, const char* pattern, PatternUse use, const char* what, bool warn) {
    double longest = 0;
    try {
        std::string probes[24];
        std::size_t n = 0;
        probesFor(pattern, use, probes, n, sizeof probes / sizeof probes[0]);
        for (std::size_t i = 0; i < n; ++i) {
            double millis = millisOf(re, probes[i]);
            if (millis > longest) longest = millis;
            if (millis > slowLimit) {
                if (warn) warnSlow(what, millis, probes[i], use);
                break;  // one slow probe is enough
            }
        }
    } catch (const std::bad_alloc&) {
        // Without memory for the probes the pattern goes unprobed.
    }
    return longest;
}

void lintSetSlowLimit(double millis) { slowLimit = millis < 0 ? lintSlowMillis : millis; }

double lintSpeed(const char* pattern, PatternUse use, const char* shown) {
    RegExp re(pattern);
    std::string what;
    try {
        what = "the pattern \"";
        what += shown;
        what += '"';
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return probeSpeed(re, pattern, use, what.c_str(), true);
}
