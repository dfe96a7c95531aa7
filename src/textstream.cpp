// Block-wise text reader; see textstream.h for the rules it applies.
#include "textstream.h"

#include <new>

namespace {
constexpr unsigned char ctrlZ = 0x1A;
}

// Without memory for the block the reader delivers nothing: it reads as an
// empty input rather than ending the process.
TextReader::TextReader(std::FILE* f, bool owned)
    : file(f), owned(owned), block(new (std::nothrow) unsigned char[blockSize]) {
    if (block == nullptr) ended = true;
}

TextReader::~TextReader() {
    if (owned && file != nullptr) std::fclose(file);
}

std::unique_ptr<TextReader> TextReader::open(const char* name) {
    std::FILE* f = std::fopen(name, "rb");
    if (f == nullptr) return nullptr;
    std::unique_ptr<TextReader> reader(new (std::nothrow) TextReader(f, true));
    if (reader == nullptr) std::fclose(f);
    return reader;
}

bool TextReader::fill() {
    if (ended) return false;
    pos = 0;
    len = std::fread(block.get(), 1, blockSize, file);
    if (len == 0) {
        ended = true;  // end of file or read error: both end the input
        if (owned) {
            std::fclose(file);  // a file is not read again after its end
            file = nullptr;
        }
        return false;
    }
    return true;
}

// The next character after the carriage-return and Ctrl-Z rules, or -1 at the end.
int TextReader::nextChar() {
    if (pos == len && !fill()) return -1;
    unsigned char c = block[pos++];
    if (c == '\r') {
        if (pos == len && !fill()) return -1;
        c = block[pos++];  // delivered in the carriage return's place, even a second one
    }
    if (c == ctrlZ) {
        ended = true;
        pos = len = 0;
        return -1;
    }
    return c;
}

long TextReader::readLine(char* buf, size_t size) {
    size_t n = 0;
    while (n + 1 < size) {
        // Copy a run of ordinary characters straight from the block.
        while (pos < len && n + 1 < size) {
            unsigned char c = block[pos];
            if (c == '\r' || c == ctrlZ) break;
            buf[n++] = static_cast<char>(c);
            ++pos;
            if (c == '\n') {
                buf[n] = '\0';
                return static_cast<long>(n);
            }
        }
        if (n + 1 >= size) break;
        int c = nextChar();
        if (c < 0) break;
        buf[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    if (n == 0 && size > 1) return -1;
    buf[n] = '\0';
    return static_cast<long>(n);
}
