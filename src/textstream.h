// The text-stream layer: reads standard input and configuration files the way
// the checker's original platform read text. A carriage return is dropped and
// the character after it is delivered in its place; a Ctrl-Z (0x1A) ends the
// input; one read takes at most size - 1 characters and keeps its newline.
//
// Decisions this layer makes:
//  - A Ctrl-Z ends the input wherever it stands, also inside a line and also
//    right after a carriage return: the piece read so far is delivered, and
//    every later read finds the end of the input.
//  - A carriage return as the last byte of the input is dropped.
//  - A NUL byte is an ordinary character here: it is stored, counted in the
//    length that readLine returns, and echoed. Texts handed to the checks end
//    at the first NUL, so the part of the piece after it is not checked.
//
// Input is read in blocks; one block is held at a time, so memory does not
// grow with the length of a line or of the input.
#ifndef ORVEK_TEXTSTREAM_H
#define ORVEK_TEXTSTREAM_H

#include <cstddef>
#include <cstdio>
#include <memory>

#include "orvek_limits.h"

class TextReader {
public:
    /// Reads from an open stream; with `closeAtEnd` the stream is closed at its end or by the destructor.
    TextReader(std::FILE* f, bool closeAtEnd);
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    /// Opens the file `name` for reading; null when it cannot be opened or is a directory.
    static std::unique_ptr<TextReader> open(const char* name);

    /// Reads one piece into `buf`: at most size - 1 characters, up to and
    /// including a newline, then a NUL. Returns the number of characters
    /// stored, or -1 when nothing was left to read. `size` must be at least 2.
    long readLine(char* buf, size_t size);

    /// Block size of every read from the underlying stream.
    static constexpr size_t blockSize = readBlockSize;

private:
    bool fill();
    int nextChar();
    size_t ordinaryRun(size_t limit) const;

    std::FILE* file;
    bool owned;
    bool ended = false;  // end of the stream, a read error or a Ctrl-Z was met
    std::unique_ptr<unsigned char[]> block;
    size_t pos = 0;
    size_t len = 0;
};

#endif
