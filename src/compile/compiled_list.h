// SPDX-License-Identifier: MIT
// The list a compile writes, a line at a time, as the format stores it: CR
// LF after every line, one Ctrl-Z at the end and nothing after it. The
// header comes first and states the check value of everything after it, so
// it is written with five zeros where its value goes, the value is taken as
// the lines go by, and the five digits are put in place at the end (the
// header's length is known: the value always has five digits). Before every
// Zone, Region and Host line a line ";" stands, unless the line before it is
// one already, as in every published list.
//
// The bytes go to a Target (list/target.h), so no one sees a partial list;
// and, for a diff of it, to a copy in memory as well.
#ifndef ORVEK_COMPILE_COMPILED_LIST_H
#define ORVEK_COMPILE_COMPILED_LIST_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "list/buffers.h"
#include "list/target.h"

class CompiledList {
public:
    /// Writes to `target`, and to `copy` as well unless it is null.
    CompiledList(Target& target, ByteBuffer* copy) : target_(target), copy_(copy) {}

    /// The header, ";A TEXT : " and the value to come.
    void header(const std::string& text);
    /// A comment line, or any line written as it is.
    void line(const char* text, std::size_t n);
    void line(const std::string& text) { line(text.data(), text.size()); }
    /// An entry as written; `opensUnit` for a Zone, Region or Host line.
    void entry(const char* text, std::size_t n, bool opensUnit);
    /// The Ctrl-Z and the header's value; false when anything failed.
    bool finish();

    /// No write has failed so far (Target::problem says why one did).
    bool ok() const { return ok_; }
    /// Lines after the header, and entries among them.
    unsigned long lines() const { return lines_; }
    unsigned long entries() const { return entries_; }
    uint16_t value() const { return crc_; }

private:
    void put(const char* bytes, std::size_t n);

    Target& target_;
    ByteBuffer* copy_;
    bool ok_ = true;
    std::size_t written_ = 0;
    std::size_t digitsAt_ = 0;  // where the header's five digits stand
    uint16_t crc_ = 0;
    bool afterSeparator_ = false;  // the last line is ";" alone
    unsigned long lines_ = 0, entries_ = 0;
};

#endif
