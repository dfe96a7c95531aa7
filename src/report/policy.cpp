// SPDX-License-Identifier: MIT
// The severities and suppressions of a run; see policy.h.
#include "report/policy.h"

#include "built.h"

namespace {

// A part of an address: digits with a value of at most 65535, up to `end`.
bool readPart(const char*& p, char end, uint16_t& value) {
    uint32_t v = 0;
    const char* start = p;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + static_cast<uint32_t>(*p - '0');
        // Checked after each digit, so v is at most 65535 before the next multiplication and 65535
        // * 10 + 9 = 655359 still fits: a long run of digits cannot wrap into range.
        if (v > UINT16_MAX) return false;
    }
    // On failure p stays where the digits stopped, so a caller that tries again must reset it.
    if (p == start || *p != end) return false;
    value = static_cast<uint16_t>(v);
    return true;
}

// Above every node number: the key of an ignore of a whole net.
constexpr uint32_t wholeNetMark = uint32_t{UINT16_MAX} + 1;

}  // namespace

void ReportPolicy::setSeverity(int code, Severity s) {
    if (!changeable(code)) return;
    warnings[static_cast<std::size_t>(code)] = s == Severity::warning;
    // Tells a code set to error from one never set, since both have a clear bit in warnings.
    named[static_cast<std::size_t>(code)] = true;
}

Severity ReportPolicy::defaultSeverity(int code, bool warningByDefault) {
    if (!changeable(code)) return Severity::error;
    return warningByDefault || code == ERR_OUT_OF_REACH ? Severity::warning : Severity::error;
}

Severity ReportPolicy::severity(int code, bool warningByDefault) const {
    if (code < 0 || code >= reportCodeCount) return Severity::error;
    auto at = static_cast<std::size_t>(code);
    if (!named[at]) return defaultSeverity(code, warningByDefault);
    return warnings[at] ? Severity::warning : Severity::error;
}

void ReportPolicy::ignore(int code) {
    if (changeable(code)) dropped[static_cast<std::size_t>(code)] = true;
}

bool ReportPolicy::ignored(int code) const {
    return code >= 0 && code < reportCodeCount && dropped[static_cast<std::size_t>(code)];
}

// 10 bits of code, 16 of zone, 16 of net and 17 of node or mark: 59 bits.
uint64_t ReportPolicy::key(int code, uint16_t zone, uint16_t net, uint32_t node) {
    // Net 240 and node 1512 give 240 * 131072 + 1512 = 31458792 in the low 33 bits; the mark 65536
    // needs the node's 17th bit.
    return static_cast<uint64_t>(code) << 49 | static_cast<uint64_t>(zone) << 33 | static_cast<uint64_t>(net) << 17 |
           node;
}

bool ReportPolicy::ignoreAt(int code, const IgnoredPlace& at) {
    // Nothing is stored, yet the answer is true, because false means that memory ran out.
    if (!changeable(code)) return true;
    uint64_t k = key(code, at.zone, at.net, at.wholeNet ? wholeNetMark : at.node);
    return built([&] { places.insert(k); });
}

bool ReportPolicy::ignoredAt(int code, const EntryAddress& a) const {
    if (places.empty() || !changeable(code) || !a.zoneKnown || !a.netKnown) return false;
    // The net's key is tried before nodeKnown is asked, so a whole-net ignore also drops reports
    // of entries whose node is unknown.
    if (places.count(key(code, a.zone, a.net, wholeNetMark)) != 0) return true;
    return a.nodeKnown && places.count(key(code, a.zone, a.net, a.node)) != 0;
}

bool ReportPolicy::readPlace(const char* text, IgnoredPlace& place) {
    const char* p = text;
    // Filled apart from place, which stays unchanged when the text is refused.
    IgnoredPlace read;
    if (!readPart(p, ':', read.zone)) return false;
    ++p;
    const char* net = p;
    if (readPart(p, '\0', read.net)) {
        read.wholeNet = true;
    } else {
        // For "2:240/1512" the first try stops at the slash, so the net is read again from its
        // first digit.
        p = net;
        if (!readPart(p, '/', read.net)) return false;
        ++p;
        if (!readPart(p, '\0', read.node)) return false;
    }
    place = read;
    return true;
}
