// SPDX-License-Identifier: MIT
// Writing a compiled list; see compiled_list.h.
#include "compile/compiled_list.h"

#include <cstdio>
#include <cstring>

#include "list/crc16.h"

void CompiledList::put(const char* bytes, std::size_t n) {
    // After the first failed write nothing more is written, though line() and entry() go on
    // counting; finish() returns the failure.
    if (!ok_) return;
    if (!target_.write(bytes, n) || (copy_ != nullptr && !copy_->append(bytes, n))) {
        ok_ = false;
        return;
    }
    written_ += n;
}

void CompiledList::header(const std::string& text) {
    put(";A ", 3);
    put(text.data(), text.size());
    put(" : ", 3);
    // Where the five zeros begin, for finish() to overwrite with the check value; the header line
    // itself does not go into that value.
    digitsAt_ = written_;
    put("00000\r\n", 7);
}

void CompiledList::line(const char* text, std::size_t n) {
    put(text, n);
    put("\r\n", 2);
    crc_ = crc16::update(crc_, text, n);
    crc_ = crc16::update(crc_, "\r\n", 2);
    ++lines_;
    afterSeparator_ = n == 1 && text[0] == ';';
}

void CompiledList::entry(const char* text, std::size_t n, bool opensUnit) {
    // A lone ";" that was the last line written, even one from a comment, serves as the separator
    // and is not doubled.
    if (opensUnit && !afterSeparator_) line(";", 1);
    line(text, n);
    ++entries_;
}

bool CompiledList::finish() {
    put("\x1A", 1);
    char digits[8];
    // Padded to fill the five places exactly: a value of 258 is written as "00258".
    std::snprintf(digits, sizeof digits, "%05u", static_cast<unsigned>(crc_));
    if (ok_ && !target_.overwrite(digitsAt_, digits, 5)) ok_ = false;
    if (ok_ && copy_ != nullptr) std::memcpy(copy_->data() + digitsAt_, digits, 5);
    return ok_;
}
