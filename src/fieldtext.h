// The text of an entry line as the entry check takes it apart: its fields
// one after another, runs of digits, and the copies into the record's
// buffers. A leaf header of the check (Orvek.cpp).
#ifndef ORVEK_FIELDTEXT_H
#define ORVEK_FIELDTEXT_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "orvek_limits.h"

namespace fieldtext {

// The value of a run of decimal digits, if it is at most `limit`. Leading
// zeros count for nothing; the test comes before the arithmetic, so no run of
// digits, however long, can overflow. Anything but a digit is refused.
inline bool digitsValue(const char* digits, uint32_t limit, uint32_t& value) {
    uint32_t v = 0;
    for (const char* p = digits; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return false;
        uint32_t d = static_cast<uint32_t>(*p - '0');
        if (v > (limit - d) / 10) return false;
        v = v * 10 + d;
    }
    value = v;
    return true;
}

// The fields of an entry line, one after another, as a tokenizer with the
// delimiter "," and the stop "\n" hands them out (an empty field between two
// commas, none after the line end), each copied cut to 198 characters. The
// fields are short, so one tight loop finds the end of each and copies it on
// the way, where the tokenizer tested every character against its sets.
class LineFields {
public:
    explicit LineFields(const char* line) : rest(line) {}

    /// The next field into `to` (fieldBufferSize bytes), and its length; a
    /// line that has run out of fields gives the empty text, so a missing
    /// field is checked like an empty one.
    std::size_t next(char* to) {
        if (rest == nullptr) {
            to[0] = '\0';
            return 0;
        }
        const char* p = rest;
        std::size_t kept = 0;
        for (char c = *p; c != ',' && c != '\n' && c != '\0'; c = *++p)
            if (kept < fieldBufferSize - 2) to[kept++] = c;
        to[kept] = '\0';
        rest = *p == ',' ? p + 1 : nullptr;
        return kept;
    }
    /// Whether the field read last ended at a comma, so that another follows.
    bool more() const { return rest != nullptr; }

private:
    const char* rest;  // where the next field begins, or null after the line end
};

// Copies a field that passed its pattern. The record's buffers hold the
// longest field a line can deliver; the bound only guards against a caller
// that hands parse a longer text than the reader ever does.
inline void storeField(char* to, std::size_t size, const char* field, std::size_t n) {
    if (n >= size) n = size - 1;
    std::memcpy(to, field, n);
    to[n] = '\0';
}
inline void storeField(char* to, std::size_t size, const char* field) { storeField(to, size, field, std::strlen(field)); }

// Appends `text` to the flag list of `used` characters; the same guard.
inline void appendFlags(char* flags, std::size_t& used, const char* text) {
    std::size_t n = std::strlen(text);
    if (n > flagsBufferSize - 1 - used) n = flagsBufferSize - 1 - used;
    std::memcpy(flags + used, text, n);
    used += n;
    flags[used] = '\0';
}

}  // namespace fieldtext

#endif
