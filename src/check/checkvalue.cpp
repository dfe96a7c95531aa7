// SPDX-License-Identifier: MIT
// The check value of a segment's header; see checkvalue.h.
#include "check/checkvalue.h"

#include <cstdio>
#include <cstring>

#include "list/crc16.h"
#include "report/report.h"
#include "check/today.h"

uint16_t CheckValue::crc16(uint16_t value, const char* bytes, std::size_t n) { return ::crc16::update(value, bytes, n); }

void CheckValue::reset() { *this = CheckValue{}; }

void CheckValue::add(const char* piece, std::size_t n) {
    if (n == 0) return;
    if (inHeader) {
        addToHeader(piece, n);
        return;
    }
    bool ends = piece[n - 1] == '\n';
    crc = crc16(crc, piece, ends ? n - 1 : n);
    if (ends) crc = crc16(crc, "\r\n", 2);
    lineOpen = !ends;
}

// The header's first piece says whether it is a header, a comment of the
// ";A" kind every list and segment compiler writes it as (after a
// byte-order mark, which the list may carry before it); its end is kept in
// `tail`.
void CheckValue::addToHeader(const char* piece, std::size_t n) {
    if (!any) {
        any = true;
        std::size_t skip = 0;
        if (n >= today::byteOrderMarkLength && std::memcmp(piece, today::byteOrderMark, today::byteOrderMarkLength) == 0)
            skip = today::byteOrderMarkLength;
        comment = skip + 1 < n && piece[skip] == ';' && piece[skip + 1] == 'A';
    }
    bool ends = piece[n - 1] == '\n';
    std::size_t len = ends ? n - 1 : n;
    constexpr std::size_t room = sizeof tail - 1;
    if (len >= room) {
        std::memcpy(tail, piece + (len - room), room);
        tailLength = room;
    } else {
        std::size_t keep = tailLength + len > room ? room - len : tailLength;
        std::memmove(tail, tail + (tailLength - keep), keep);
        std::memcpy(tail + keep, piece, len);
        tailLength = keep + len;
    }
    tail[tailLength] = '\0';
    if (ends) inHeader = false;
}

// The value after the header's last ":": blanks, five digits, blanks.
bool CheckValue::headerValue(unsigned& value) const {
    const char* colon = std::strrchr(tail, ':');
    if (colon == nullptr) return false;
    const char* p = colon + 1;
    while (*p == ' ' || *p == '\t') ++p;
    value = 0;
    int digits = 0;
    for (; *p >= '0' && *p <= '9'; ++p, ++digits) value = value * 10 + static_cast<unsigned>(*p - '0');
    while (*p == ' ' || *p == '\t') ++p;
    return digits == 5 && *p == '\0';
}

// The last line counts with its line end even when the list lacks it.
uint16_t CheckValue::computed() const { return lineOpen ? crc16(crc, "\r\n", 2) : crc; }

CheckValue::Verdict CheckValue::verdict() const {
    if (!any || !comment) return Verdict::noHeader;
    unsigned value = 0;
    if (!headerValue(value)) return Verdict::noValue;
    return value == computed() ? Verdict::verified : Verdict::differs;
}

bool CheckValue::report() const {
    Verdict v = verdict();
    if (v == Verdict::noHeader || v == Verdict::verified) return false;  // no header: as a hub's or a node's own
    if (v == Verdict::noValue) {
        ::report({.code = ERR_HEADER, .echo = "no check value in the header",
                  .readable = "no check value in the header: it must end in \":\" and five digits"});
        return true;
    }
    unsigned value = 0;
    headerValue(value);
    char reason[48];
    std::snprintf(reason, sizeof reason, "check value %05u, computed %05u", value, static_cast<unsigned>(computed()));
    char given[8] = "";
    if (reasonsReadable()) std::snprintf(given, sizeof given, "%05u", value);
    ::report({.code = ERR_HEADER, .echo = reason,
              .readable = "check value %v in the header, %1 computed from the lines below it: they were "
                          "changed after the header was made",
              .value = given, .args = {reason + std::strlen(reason) - 5}});
    return true;
}
