// SPDX-License-Identifier: MIT
// The severities and suppressions of one run: which codes are warnings
// rather than errors, and which reports are dropped, everywhere or for
// some nodes or nets. The configuration fills it ("warning", "error",
// "ignore"), then the command line (--ignore); the report unit asks it of
// every report. Without a statement nothing is dropped and every code is an
// error, which is the compatible call, but for the defaults of today's
// checks: 113 (an address out of the Internet's reach, which may be right
// for the node's own network) is a warning, and so is a report made as a
// warning by default (Report::warningByDefault). A "warning" or "error"
// statement of a code decides for all of its reports.
//
// Only the codes of the segment checks (102 to 110, 112, 113) can be
// changed: a configuration that cannot be read, or a statement that is
// malformed, is never a warning and never silent.
#ifndef ORVEK_POLICY_H
#define ORVEK_POLICY_H

#include <bitset>
#include <cstdint>
#include <unordered_set>

#include "orvek_limits.h"
#include "report/report.h"

/// What a report's code is in a run.
enum class Severity { error, warning };

/// A node ("2:240/1512") or a net ("2:240") that an ignore names.
struct IgnoredPlace {
    uint16_t zone = 0, net = 0, node = 0;
    bool wholeNet = false;
};

class ReportPolicy {
public:
    /// Whether the severity of `code` may be changed and the code ignored.
    static bool changeable(int code) { return segmentCode(code); }

    /// Makes every report of `code` a warning or an error (a later
    /// statement wins).
    void setSeverity(int code, Severity s);
    /// The severity of a report of `code`, made as a warning by default or
    /// not.
    Severity severity(int code, bool warningByDefault = false) const;
    /// The same where no statement names the code (and without a policy).
    static Severity defaultSeverity(int code, bool warningByDefault);

    /// Drops every report of `code`.
    void ignore(int code);
    /// Drops the reports of `code` whose entry stands at `place`; false when
    /// memory ran out (the ignore is then not kept).
    bool ignoreAt(int code, const IgnoredPlace& place);

    /// Whether every report of `code` is dropped.
    bool ignored(int code) const;
    /// Whether the report of `code` of an entry at `address` is dropped by
    /// an ignore of its node or of its net; only a known part can match.
    bool ignoredAt(int code, const EntryAddress& address) const;
    /// Whether any ignore names a place, so that the reports of an entry
    /// must wait for its address in every format.
    bool dropsByPlace() const { return !places.empty(); }

    /// Reads an address "Z:N" or "Z:N/F" (each part 0 to 65535); false when
    /// the text is none.
    static bool readPlace(const char* text, IgnoredPlace& place);

private:
    static uint64_t key(int code, uint16_t zone, uint16_t net, uint32_t node);

    std::bitset<reportCodeCount> warnings;
    std::bitset<reportCodeCount> named;  // a "warning" or "error" statement decided the code
    std::bitset<reportCodeCount> dropped;
    // code, zone, net and node (or a mark above every node for a whole net)
    // packed into one key.
    std::unordered_set<uint64_t> places;
};

#endif
