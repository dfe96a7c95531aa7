// SPDX-License-Identifier: MIT
// The text-stream reader: carriage returns, Ctrl-Z, piece lengths, NUL bytes
// and block boundaries.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "textstream.h"

namespace {

// Every piece the reader delivers for `input` with buffer size `size`.
std::vector<std::string> pieces(const std::string& input, size_t size) {
    std::FILE* f = std::tmpfile();
    std::fwrite(input.data(), 1, input.size(), f);
    std::rewind(f);
    TextReader in(f, true);
    std::vector<std::string> got;
    std::vector<char> buf(size);
    long n;
    while ((n = in.readLine(buf.data(), size)) >= 0) got.emplace_back(buf.data(), static_cast<size_t>(n));
    return got;
}

using Pieces = std::vector<std::string>;

struct Row {
    const char* what;
    std::string input;
    size_t size;
    Pieces expected;
};

const std::string s199(199, 'a');
const std::string s399(399, 'b');

const Row rows[] = {
    {"plain lines", "a\nb\n", 200, {"a\n", "b\n"}},
    {"CR LF reads as a newline", "a\r\nb\r\n", 200, {"a\n", "b\n"}},
    {"CR before another character is dropped", "a\rb\n", 200, {"ab\n"}},
    {"of two CRs the second is delivered", "a\r\r\n", 200, {"a\r\n"}},
    {"CR at the very end is dropped", "a\n\r", 200, {"a\n"}},
    {"Ctrl-Z at the start of a line ends the input", "a\n\x1a" "b\n", 200, {"a\n"}},
    {"Ctrl-Z inside a line ends it and the input", "ab\x1a" "cd\nef\n", 200, {"ab"}},
    {"Ctrl-Z after a CR still ends the input", "ab\r\x1a" "cd\n", 200, {"ab"}},
    {"last line without newline", "a\nbc", 200, {"a\n", "bc"}},
    {"empty input", "", 200, {}},
    {"empty lines", "\n\n", 200, {"\n", "\n"}},
    {"199 characters then the newline alone", s199 + "\n", 200, {s199, "\n"}},
    {"200 characters: 199 then 1 with the newline", s199 + "c\n", 200, {s199, "c\n"}},
    {"198 characters and the newline fit", std::string(198, 'a') + "\n", 200, {std::string(198, 'a') + "\n"}},
    {"configuration lines: 399 then the newline", s399 + "\n", 400, {s399, "\n"}},
    {"a NUL byte is kept and counted", std::string("a\0b\n", 4), 200, {std::string("a\0b\n", 4)}},
};

TEST(TextStream, Pieces) {
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(pieces(r.input, r.size), r.expected);
    }
}

TEST(TextStream, RulesHoldAcrossBlockBoundaries) {
    // Put a CR as the last byte of the first block, with its LF in the second.
    const size_t block = TextReader::blockSize;
    std::string input(block - 1, 'x');
    input += "\r\nnext\r";
    input += "\r";  // a CR pair split nowhere: the second is delivered
    input += "\n";
    Pieces got = pieces(input, 1 << 20);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], std::string(block - 1, 'x') + "\n");
    EXPECT_EQ(got[1], "next\r\n");
}

TEST(TextStream, LongLineWithoutNewlineStreamsInPieces) {
    std::string input(3 * TextReader::blockSize + 5, 'z');
    Pieces got = pieces(input, 200);
    size_t total = 0;
    for (const std::string& p : got) {
        EXPECT_LE(p.size(), 199u);
        total += p.size();
    }
    EXPECT_EQ(total, input.size());
}

// Configuration files are regular files only, and refusing the others must
// not block: a FIFO without a writer would hang an ordinary open for ever.
TEST(TextStream, OnlyRegularFilesOpenAsConfiguration) {
    TempDir dir("textstream");
    writeFile(dir / "a.cfg", "flags CM\n");
    ASSERT_EQ(mkfifo((dir / "pipe.cfg").c_str(), 0600), 0);
    struct Row {
        std::string name;
        Refused why;
    };
    const Row rows[] = {
        {(dir / "a.cfg").string(), Refused::no},
        {"no/such/file/here.cfg", Refused::cannotOpen},
        {".", Refused::notRegular},          // a directory
        {"", Refused::cannotOpen},
        {"/dev/null", Refused::notRegular},  // a device, read as an empty file otherwise
        {(dir / "pipe.cfg").string(), Refused::notRegular},
        // Regular by their mode, but their size is not what they read:
        // pagemap says 0 and reads 256 GiB.
        {"/proc/self/pagemap", Refused::kernelFile},
        {"/proc/self/status", Refused::kernelFile},
        {"/sys/kernel/mm/transparent_hugepage/enabled", Refused::kernelFile},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FileId id{};
        int error = 0;
        Refused why{};
        std::unique_ptr<TextReader> in = TextReader::openRegular(r.name.c_str(), 4096, id, error, why);
        if (r.why == Refused::kernelFile && why == Refused::cannotOpen) continue;  // not on this system
        EXPECT_EQ(why, r.why);
        EXPECT_EQ(in != nullptr, r.why == Refused::no);
        EXPECT_EQ(error != 0, r.why != Refused::no);
    }
    // One file has one identity, whatever name reaches it.
    FileId a{}, b{};
    int error = 0;
    Refused why{};
    auto first = TextReader::openRegular((dir / "a.cfg").c_str(), 4096, a, error, why);
    auto second = TextReader::openRegular((dir / "." / "a.cfg").c_str(), 4096, b, error, why);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(a, b);
}

// A read that fails is told apart from the end of the input.
TEST(TextStream, AFailedReadIsNotAnEnd) {
    int error = 0;
    std::unique_ptr<TextReader> dir = TextReader::openInput(".", error);
    ASSERT_NE(dir, nullptr);  // a directory opens, its first read fails
    char buf[200];
    EXPECT_EQ(dir->readLine(buf, sizeof buf), -1);
    EXPECT_EQ(dir->readError(), EISDIR);

    EXPECT_EQ(TextReader::openInput("no/such/file", error), nullptr);
    EXPECT_EQ(error, ENOENT);
}

// What a Ctrl-Z leaves unread, by the rule written out here: everything
// after the first Ctrl-Z of the bytes (a carriage return before it only
// hands it on), padding (Ctrl-Z, NUL, blank, tab, CR, LF) aside; a line
// counts once, the rest of the Ctrl-Z's own line as one.
TextReader::Rest restModel(const std::string& input) {
    TextReader::Rest rest;
    std::size_t z = input.find('\x1a');
    if (z == std::string::npos) return rest;
    bool own = true, counted = false;
    for (std::size_t i = z + 1; i < input.size(); ++i) {
        char c = input[i];
        if (c == '\n') {
            own = false;
            counted = false;
        } else if (std::string(" \t\r\x1a", 4).find(c) == std::string::npos && c != '\0') {
            ++rest.bytes;
            rest.beyondOwnLine = rest.beyondOwnLine || !own;
            if (!counted) ++rest.lines;
            counted = true;
        }
    }
    return rest;
}

TEST(TextStream, WhatACtrlZLeavesUnread) {
    const std::size_t block = TextReader::blockSize;
    const std::string rows[] = {
        "a\nb\n",                                 // no Ctrl-Z
        "a\n\x1a",                                // the usual end
        "a\r\n\x1a\r\n",                          // padded with a line end
        std::string("a\n\x1a\x1a\x1a\0\0 \t\n", 11),  // padded as a transfer pads
        "a\n\x1a" "b\nc\n",                       // two lines lost, the first on the Ctrl-Z's line
        "a\n\x1a\nb\nc\n\nd",                     // three lines lost after it
        "ab\x1a" "cd",                            // bytes after a Ctrl-Z inside the last line
        "ab\r\x1a" "cd\n\n",                      // after a carriage return
        std::string(block - 2, 'x') + "\n\x1a" + std::string(3 * block, 'y') + "\nz\n",  // across blocks
    };
    for (const std::string& input : rows) {
        SCOPED_TRACE(input.size() < 40 ? input : "across blocks");
        std::FILE* f = std::tmpfile();
        std::fwrite(input.data(), 1, input.size(), f);
        std::rewind(f);
        TextReader in(f, true);
        char buf[200];
        while (in.readLine(buf, sizeof buf) >= 0) {
        }
        bool stopped = input.find('\x1a') != std::string::npos;
        EXPECT_EQ(in.endedAtCtrlZ(), stopped);
        TextReader::Rest want = restModel(input);
        TextReader::Rest got = in.countRest();
        EXPECT_EQ(got.lines, want.lines);
        EXPECT_EQ(got.bytes, want.bytes);
        EXPECT_EQ(got.beyondOwnLine, want.beyondOwnLine);
        EXPECT_EQ(in.readLine(buf, sizeof buf), -1);  // the input stays ended
        EXPECT_EQ(in.countRest().bytes, 0u);          // and is counted once
        EXPECT_EQ(in.readError(), 0);
    }
    // Hand-counted, so that the model is held to the rule as well.
    TextReader::Rest r = restModel("a\n\x1a" "b\nc\n");
    EXPECT_EQ(r.lines, 2u);
    EXPECT_EQ(r.bytes, 2u);
    EXPECT_TRUE(r.beyondOwnLine);
    r = restModel("ab\x1a" "cd");
    EXPECT_EQ(r.lines, 1u);
    EXPECT_EQ(r.bytes, 2u);
    EXPECT_FALSE(r.beyondOwnLine);
}

}  // namespace
