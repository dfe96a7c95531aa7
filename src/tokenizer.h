// SPDX-License-Identifier: MIT
// tokenizer: walks one NUL-terminated text and hands out its fields one by
// one. A field ends at a delimiter or a stop character; a stop (or the end of
// the text) ends the walk. Fields are copied into a caller's buffer with a
// length limit, or only located. The text is never changed and nothing is
// allocated. The configuration reader walks its statements with it; the
// entry check takes a nodelist line apart with fieldtext::LineFields, which
// hands out the fields a tokenizer with the delimiter "," and the stop "\n"
// would.
#ifndef ORVEK_TOKENIZER_H
#define ORVEK_TOKENIZER_H

#include <cstddef>

#include "boolean.h"

class tokenizer {
public:
    /// Stores the delimiter set, the stop set and the three switches (`skipseq`,
    /// `d0`, `s0`).
    /// The sets are not copied: they must outlive the tokenizer.
    tokenizer(const char* delims, const char* stops, boolean skipSeq, boolean nulDelim, boolean nulStop)
        : d(delims), s(stops), skipseq(skipSeq), d0(nulDelim), s0(nulStop), cfirst(nullptr), clast(nullptr) {}

    /// Starts a walk at `text`; returns `text` itself (the first field may be empty).
    char* first(char* text, char* to, size_t to_len) {
        cfirst = clast = text;
        return walk(to, to_len);
    }

    /// Moves to the following field; null once the walk has reached a stop.
    /// The buffer `to` is left untouched when null is returned.
    char* next(char* to, size_t to_len) {
        cfirst = clast;
        for (;;) {
            if (isStop(*cfirst)) {
                clast = cfirst;
                return nullptr;
            }
            if (!isDelim(*cfirst)) break;
            ++cfirst;
            if (!skipseq) break; // exactly one delimiter, no stop test after it
        }
        clast = cfirst;
        return walk(to, to_len);
    }

    /// The character just after the current field (or the stop that ended the walk).
    char* last() const { return clast; }

private:
    // Like strchr: the set's own terminator is found too, so the text's
    // terminating NUL is a stop whatever s0 says. The sets hold one to three
    // characters, and a plain loop beats the library call.
    static bool inSet(const char* set, char c) {
        for (;; ++set) {
            if (*set == c) return true;
            if (*set == '\0') return false;
        }
    }
    bool isStop(char c) const { return inSet(s, c) || (c == '\0' && s0); }
    bool isDelim(char c) const { return c != '\0' ? inSet(d, c) : d0 != 0; }

    char* walk(char* to, size_t to_len) {
        char* w = to;
        size_t copied = 0;
        while (!isStop(*clast) && !isDelim(*clast)) {
            if (to != nullptr && copied + 2 < to_len) { // keeps at most to_len - 2
                *w++ = *clast;
                ++copied;
            }
            ++clast;
        }
        if (to != nullptr) *w = '\0';
        return cfirst;
    }

    const char* d;
    const char* s;
    boolean skipseq;
    boolean d0;
    boolean s0;
    char* cfirst;
    char* clast;
};

#endif
