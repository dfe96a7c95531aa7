// SPDX-License-Identifier: MIT
// The check value of a list read by the list tools; see listvalue.h.
#include "list/listvalue.h"

#include <cstdio>

#include "list/crc16.h"

namespace {

// Takes a list a line at a time: the first line yields the stated check value, later lines feed a
// running CRC, and the outcome compares the two. Lines must come in list order, as the first
// counts as the header whatever it holds.
constexpr int valueDigits = 5;

bool blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// Looks for the last colon, so "a: b : 01234 " gives 1234; on failure `value` is left as it was.
bool headerCheckValue(const char* line, std::size_t n, unsigned& value) {
    std::size_t colon = n;
    while (colon > 0 && line[colon - 1] != ':') --colon;
    if (colon == 0) return false;
    std::size_t p = colon;  // just after the ":"
    while (p < n && blank(line[p])) ++p;
    unsigned v = 0;
    int digits = 0;
    for (; p < n && line[p] >= '0' && line[p] <= '9'; ++p, ++digits) {
        // A sixth digit fails here, which also keeps v within 99999.
        if (digits == valueDigits) return false;
        v = v * 10 + static_cast<unsigned>(line[p] - '0');
    }
    while (p < n && blank(line[p])) ++p;
    if (digits != valueDigits || p != n) return false;
    value = v;
    return true;
}

void ListValue::add(const Line& line) {
    if (lines_++ == 0) {
        hasValue_ = headerCheckValue(line.data, line.size, stated_);
    } else {
        crc_ = crc16::update(crc_, line.data, line.size);
        // Lines come without their ends, so CR LF is added back and an LF file gets the same CRC.
        crc_ = crc16::update(crc_, "\r\n", 2);
    }
    if (line.size > 0 && line.data[0] != ';') ++entries_;
}

ListValue::Outcome ListValue::outcome() const {
    if (lines_ == 0) return Outcome::noHeader;
    if (!hasValue_) return Outcome::noValue;
    // A stated 70000 parses but exceeds 16 bits, so it always differs.
    return stated_ == crc_ ? Outcome::verified : Outcome::differs;
}

std::string ListValue::reason() const {
    switch (outcome()) {
    case Outcome::verified: return {};
    case Outcome::noHeader: return "no header";
    case Outcome::noValue: return "no check value in the header";
    case Outcome::differs: break;
    }
    char text[48];
    std::snprintf(text, sizeof text, "check value %05u, computed %05u", stated_, static_cast<unsigned>(crc_));
    return text;
}
