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

// What the entry checks ask of every character of a field, as one table:
// whether it ends the field, and the classes of the field syntax it falls
// outside. The pass that finds a field's end gathers its classes too, so
// no test of a name's or a flag's characters reads the field again.
enum FieldClass : unsigned char {
    fieldStop = 1,       // ",", the newline and the text's 0 end a field
    fieldBlank = 2,      // " ": no name of the compatible rules holds one
    notPrintable = 4,    // outside printable ASCII without blank and comma (today's fields)
    notFlagChar = 8,     // outside [0-9a-zA-Z#!:@_.-] (the compatible rules' flags)
};

struct FieldClasses {
    unsigned char of[256] = {};
    constexpr FieldClasses() {
        for (int c = 0; c < 256; ++c) {
            bool flagChar = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '#' ||
                            c == '!' || c == ':' || c == '@' || c == '_' || c == '.' || c == '-';
            unsigned char k = 0;
            if (c == ',' || c == '\n' || c == 0) k |= fieldStop;
            if (c == ' ') k |= fieldBlank;
            if (c <= ' ' || c >= 0x7F || c == ',') k |= notPrintable;
            if (!flagChar) k |= notFlagChar;
            of[c] = k;
        }
    }
};
inline constexpr FieldClasses fieldClasses{};

/// The classes of `n` characters of a field (none of them a stop).
inline unsigned classesOf(const char* p, std::size_t n) {
    unsigned k = 0;
    for (std::size_t i = 0; i < n; ++i) k |= fieldClasses.of[static_cast<unsigned char>(p[i])];
    return k;
}
/// A field of `n` characters of `classes` is printable ASCII without blank
/// and comma, and not empty (today::printable).
inline bool printableField(std::size_t n, unsigned classes) { return n > 0 && (classes & notPrintable) == 0; }

// `n` bytes of a field, in words of eight with the last one overlapping:
// a memcpy of a length the compiler does not know becomes a string move
// here, which takes longer to start than a field of a few words takes to
// copy.
inline void copyShort(char* to, const char* from, std::size_t n) {
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8) std::memcpy(to + i, from + i, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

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

    /// The next field, its length `n` and the classes of its characters
    /// (FieldClass, the stop aside). `spare` (fieldBufferSize + 1 bytes) may
    /// receive it. A line that has run out of fields gives the empty text,
    /// so a missing field is checked like an empty one.
    char* next(char* spare, std::size_t& n, unsigned& classes) {
        if (rest == nullptr) {
            spare[1] = '\0';
            n = 0;
            classes = 0;
            return spare + 1;
        }
        const char* p = stopAt(rest, classes);
        n = static_cast<std::size_t>(p - rest);
        if (n > fieldBufferSize - 2) {
            n = fieldBufferSize - 2;
            classes = classesOf(rest, n);  // the classes of the part that is kept
        }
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
    char* next(char* spare, std::size_t& n) {
        unsigned classes;
        return next(spare, n, classes);
    }
    char* next(char* spare) {
        std::size_t n;
        return next(spare, n);
    }
    /// Whether the field read last ended at a comma, so that another follows.
    bool more() const { return rest != nullptr; }

private:
    // The first stop at or after `p`, and the classes of the characters
    // before it.
    static const char* stopAt(const char* p, unsigned& classes) {
        unsigned k = 0;
        for (unsigned c; ((c = fieldClasses.of[static_cast<unsigned char>(*p)]) & fieldStop) == 0; ++p) k |= c;
        classes = k;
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
    copyShort(to, field, n);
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
