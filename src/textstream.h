// SPDX-License-Identifier: MIT
// The text-stream layer: reads standard input and configuration files the way
// the checker's original platform read text. A carriage return is dropped and
// the character after it is delivered in its place; a Ctrl-Z (0x1A) ends the
// input; one read takes at most size - 1 characters and keeps its newline.
//
// Decisions this layer makes:
//  - A Ctrl-Z ends the input wherever it stands, also inside a line and also
//    right after a carriage return: the piece read so far is delivered, and
//    every later read finds the end of the input. The reader says that it
//    stopped there, and, asked, reads on to count what the Ctrl-Z left
//    unread (a check that reports data lost); nothing after the Ctrl-Z is
//    read otherwise, so input from a terminal or a pipe ends there.
//  - A carriage return as the last byte of the input is dropped.
//  - A NUL byte is an ordinary character here: it is stored, counted in the
//    length that readLine returns, and echoed. Texts handed to the checks end
//    at the first NUL, so the part of the piece after it is not checked.
//
// Input is read in blocks; one block is held at a time, so memory does not
// grow with the length of a line or of the input.
#ifndef ORVEK_TEXTSTREAM_H
#define ORVEK_TEXTSTREAM_H

#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <memory>

#include "orvek_limits.h"

/// The identity of an open file: the same file has the same identity under
/// any name.
struct FileId {
    dev_t dev;
    ino_t ino;
    bool operator==(const FileId&) const = default;
};

/// Why openRegular gave no reader.
enum class Refused {
    no,           // it gave one
    cannotOpen,   // open or fstat failed (the errno says why), or no memory for the reader
    notRegular,   // a directory, a FIFO, a device or a socket
    kernelFile,   // a file of procfs or sysfs: regular by its mode, but not by its size or its reads
};

/// Whether open file `fd` lies on a file system of the kernel (procfs,
/// sysfs), whose files have a regular file's mode but neither its size nor
/// its reads.
bool onKernelFileSystem(int fd);

class TextReader {
public:
    /// Reads from an open stream in blocks of `block` bytes; with `closeAtEnd`
    /// the stream is closed at its end or by the destructor.
    TextReader(std::FILE* f, bool closeAtEnd, size_t block = blockSize);
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    /// Opens the input file `name` (anything that can be read: a file, a
    /// FIFO, a device); null with the errno in `error` when it cannot be
    /// opened. A directory opens, and its first read fails (readError).
    static std::unique_ptr<TextReader> openInput(const char* name, int& error);
    /// Opens `name` only if it is a regular file on a file system of files,
    /// and gives its identity. A FIFO, a device, a directory or a socket is
    /// refused before anything is read from it, and so is a file of procfs
    /// or sysfs (/proc/kmsg would block, /proc/self/pagemap reads for
    /// ever). The file stays open without blocking: a regular file ignores
    /// it, and any other that slips through fails its read (EAGAIN) instead
    /// of hanging. Null when refused: `why` says why, and `error` holds the
    /// errno of an open that failed.
    static std::unique_ptr<TextReader> openRegular(const char* name, size_t block, FileId& id, int& error,
                                                   Refused& why);

    /// The errno of a read that failed, or 0: a failed read ends the input
    /// like its end does, and only this tells them apart. A reader that got
    /// no memory for its block has failed with ENOMEM before its first read.
    int readError() const { return failure; }
    /// The input ended at a Ctrl-Z, not at the end of the stream.
    bool endedAtCtrlZ() const { return atCtrlZ; }

    /// What follows a Ctrl-Z. Padding is not counted: more Ctrl-Z, NUL
    /// bytes, blanks, tabs and line ends (a transfer may pad a file so).
    struct Rest {
        unsigned long lines = 0;  // lines that hold other bytes, the rest of the Ctrl-Z's own included
        unsigned long bytes = 0;  // the other bytes
        bool beyondOwnLine = false;  // some of them are on a line after the Ctrl-Z's
    };
    /// After the input ended at a Ctrl-Z, reads the stream to its end and
    /// counts what follows the Ctrl-Z; nothing otherwise, and only once.
    Rest countRest();

    /// The block size of standard input and of input files.
    static constexpr size_t blockSize = readBlockSize;

    /// The bytes read from the stream so far, before the carriage-return and
    /// Ctrl-Z rules: what a bound on the bytes of a load counts.
    std::size_t bytesRead() const { return taken; }

    /// Reads one piece into `buf`: at most size - 1 characters, up to and
    /// including a newline, then a NUL. Returns the number of characters
    /// stored, or -1 when nothing was left to read. `size` must be at least 2.
    long readLine(char* buf, size_t size);


private:
    bool fill();
    int nextChar();
    size_t ordinaryRun(size_t limit) const;

    std::FILE* file;
    bool owned;
    bool ended = false;  // end of the stream, a read error or a Ctrl-Z was met
    bool atCtrlZ = false;  // a Ctrl-Z was met; `pos` is just after it
    int failure = 0;     // errno of a failed read
    size_t blockBytes;
    std::unique_ptr<unsigned char[]> block;
    size_t pos = 0;
    size_t len = 0;
    size_t taken = 0;  // bytes read from the stream
};

#endif
