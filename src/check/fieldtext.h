// SPDX-License-Identifier: MIT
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

// The characters that end a field, as a table: one load a character where
// three compares were.
struct FieldStops {
    bool of[256] = {};
    constexpr FieldStops() { of[static_cast<unsigned char>(',')] = of[static_cast<unsigned char>('\n')] = of[0] = true; }
};
inline constexpr FieldStops fieldStops{};

// The fields of an entry line, one after another, as a tokenizer with the
// delimiter "," and the stop "\n" hands them out (an empty field between two
// commas, none after the line end), each cut to 198 characters. A line the
// reader delivers (at most 199 characters) is copied once and its fields
// are ended in place, so no field is copied again; a longer text (from
// another caller) has each field copied into the caller's spare buffer.
// Either way the byte before a field is the caller's to write (the flags
// are tested behind a "U").
class LineFields {
public:
    explicit LineFields(const char* line) {
        std::size_t n = std::strlen(line);
        if (n < lineBufferSize) {
            std::memcpy(text + 1, line, n + 1);
            rest = text + 1;
            inPlace = true;
        } else {
            rest = line;
        }
    }

    /// The next field and its length `n`. `spare` (fieldBufferSize + 1
    /// bytes) may receive it. A line that has run out of fields gives the
    /// empty text, so a missing field is checked like an empty one.
    char* next(char* spare, std::size_t& n) {
        if (rest == nullptr) {
            spare[1] = '\0';
            n = 0;
            return spare + 1;
        }
        const char* p = stopAt(rest);
        n = static_cast<std::size_t>(p - rest);
        if (n > fieldBufferSize - 2) n = fieldBufferSize - 2;
        char* field;
        if (inPlace) {
            field = text + (rest - text);
        } else {
            field = spare + 1;
            std::memcpy(field, rest, n);
        }
        bool comma = *p == ',';
        field[n] = '\0';
        rest = comma ? p + 1 : nullptr;
        return field;
    }
    char* next(char* spare) {
        std::size_t n;
        return next(spare, n);
    }
    /// Whether the field read last ended at a comma, so that another follows.
    bool more() const { return rest != nullptr; }

private:
    // The first stop at or after `p`.
    static const char* stopAt(const char* p) {
        while (!fieldStops.of[static_cast<unsigned char>(*p)]) ++p;
        return p;
    }

    char text[1 + lineBufferSize];  // a byte before the line, and the line
    const char* rest;               // where the next field begins, or null after the line end
    bool inPlace = false;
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
