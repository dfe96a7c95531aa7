// SPDX-License-Identifier: MIT
// The list tools' byte reader and a list's check value: line ends, the
// Ctrl-Z, lines longer than a read block (and a CR LF split between two
// blocks), a failed read; the check value against the definition.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "list/crc16.h"
#include "list/listvalue.h"
#include "list/reader.h"
#include "orvek_limits.h"
#include "support/temp_dir.h"

namespace {

struct ReadList {
    std::vector<std::string> lines;
    bool ctrlZ = false;
    int error = 0;
};

// Every line of `bytes` as the reader delivers it, read from a file.
ReadList readAll(const std::string& bytes) {
    TempDir dir("reader");
    writeFile(dir / "list", bytes);
    ListReader reader;
    int error = 0;
    EXPECT_TRUE(reader.open((dir / "list").c_str(), error));
    ReadList out;
    Line line;
    Pull p;
    while ((p = reader.next(line)) == Pull::line) {
        out.lines.emplace_back(line.data, line.size);
        EXPECT_EQ(reader.lineNumber(), out.lines.size());
    }
    out.ctrlZ = reader.endedAtCtrlZ();
    out.error = reader.error();
    EXPECT_EQ(p == Pull::failed, out.error != 0);
    EXPECT_EQ(reader.next(line), p) << "the end stays the end";
    return out;
}

using Lines = std::vector<std::string>;

TEST(ListReader, LineEndsAndTheCtrlZ) {
    struct Row {
        const char* what;
        std::string bytes;
        Lines lines;
        bool ctrlZ;
    } rows[] = {
        {"empty", "", {}, false},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}, false},
        {"LF only", "a\nb\n", {"a", "b"}, false},
        {"mixed", "a\r\nb\nc\r\n", {"a", "b", "c"}, false},
        {"last line without its end", "a\r\nb", {"a", "b"}, false},
        {"empty lines are lines", "\r\n\n\r\n", {"", "", ""}, false},
        {"a CR inside a line is kept", "a\rb\r\n", {"a\rb"}, false},
        {"two CRs before LF: one is the line end", "a\r\r\n", {"a\r"}, false},
        {"a CR at the end of the file is text", "a\r", {"a\r"}, false},
        {"trailing blanks and 8-bit bytes kept", "a  \t\r\n\xE9\xFF\r\n", {"a  \t", "\xE9\xFF"}, false},
        {"a NUL is a byte", std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}, false},
        {"the Ctrl-Z ends the list", "a\r\nb\r\n\x1A", {"a", "b"}, true},
        {"nothing after the Ctrl-Z is read", "a\r\n\x1A" "b\r\nc\r\n", {"a"}, true},
        {"a Ctrl-Z inside a line cuts it", "a\r\nbc\x1A" "d\r\n", {"a", "bc"}, true},
        {"a Ctrl-Z right after the CR", "a\r\x1A", {"a\r"}, true},
        {"a Ctrl-Z alone", "\x1A", {}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ReadList got = readAll(r.bytes);
        EXPECT_EQ(got.lines, r.lines);
        EXPECT_EQ(got.ctrlZ, r.ctrlZ);
        EXPECT_EQ(got.error, 0);
    }
}

TEST(ListReader, LinesLongerThanABlockAndEndsAcrossBlocks) {
    const std::size_t block = readBlockSize;
    // A line end whose CR is the last byte of a block and whose LF is the
    // first of the next; a Ctrl-Z as the first byte of a block; lines many
    // blocks long.
    std::string first(block - 1, 'x');
    std::string bytes = first + "\r\n" + "y\r\n";
    ReadList got = readAll(bytes);
    EXPECT_EQ(got.lines, (Lines{first, "y"}));

    std::string exact(block - 2, 'x');
    got = readAll(exact + "\r\n" + "\x1A" + "junk");
    EXPECT_EQ(got.lines, (Lines{exact}));
    EXPECT_TRUE(got.ctrlZ);

    std::string huge(5 * block + 17, 'h');
    got = readAll("a\r\n" + huge + "\r\n" + huge + "\n" + huge);
    EXPECT_EQ(got.lines, (Lines{"a", huge, huge, huge}));
}

TEST(ListReader, AFailedReadIsAFailureNotAnEnd) {
    TempDir dir("reader-dir");
    ListReader reader;
    int error = 0;
    ASSERT_TRUE(reader.open(dir.path().c_str(), error));
    Line line;
    EXPECT_EQ(reader.next(line), Pull::failed);
    EXPECT_EQ(reader.error(), EISDIR);

    ListReader missing;
    EXPECT_FALSE(missing.open((dir / "none").c_str(), error));
    EXPECT_EQ(error, ENOENT);
}

// ---- The CRC and the check value ----------------------------------------------------

TEST(Crc16, TablesAgreeWithTheBitwiseDefinition) {
    EXPECT_EQ(crc16::update(0, "123456789", 9), 0x31C3);  // the XMODEM check value
    std::mt19937 random(20260821);
    std::string data(300, '\0');
    for (char& c : data) c = static_cast<char>(random());
    // Every length and alignment around the steps of sixteen and eight
    // bytes, from a start that is not zero.
    for (std::size_t from = 0; from < 17; ++from)
        for (std::size_t n = 0; from + n <= 80; ++n) {
            auto seed = static_cast<uint16_t>(random());
            ASSERT_EQ(crc16::update(seed, data.data() + from, n), crc16::updateBitwise(seed, data.data() + from, n))
                << "from " << from << ", " << n << " bytes";
        }
    // Pieces continue each other.
    uint16_t whole = crc16::update(0, data.data(), data.size());
    uint16_t pieces = crc16::update(crc16::update(0, data.data(), 123), data.data() + 123, data.size() - 123);
    EXPECT_EQ(whole, pieces);
}

uint16_t valueOfBody(const Lines& body) {
    std::string bytes;
    for (const std::string& l : body) bytes += l + "\r\n";
    return crc16::updateBitwise(0, bytes.data(), bytes.size());
}

ListValue valueOf(const Lines& lines) {
    ListValue v;
    for (const std::string& l : lines) v.add(Line{l.data(), l.size()});
    return v;
}

TEST(ListValue, HeaderValuesAndOutcomes) {
    Lines body = {";S a comment", ",1,Node,Place,Sysop,-Unpublished-,300,", ""};
    char value[8];
    std::snprintf(value, sizeof value, "%05u", static_cast<unsigned>(valueOfBody(body)));
    struct Row {
        std::string header;
        ListValue::Outcome outcome;
    } rows[] = {
        {std::string(";A Friday, 1 January 2027 -- Day number 001 : ") + value, ListValue::Outcome::verified},
        {std::string(";A x :") + value, ListValue::Outcome::verified},
        {std::string(";A x : ") + value + " \t", ListValue::Outcome::verified},
        {std::string(";A x ") + value, ListValue::Outcome::noValue},              // no colon
        {std::string(";A x : ") + value + "0", ListValue::Outcome::noValue},      // six digits
        {std::string(";A x : ") + (value + 1), ListValue::Outcome::noValue},      // four digits
        {std::string(";A x : ") + value + "x", ListValue::Outcome::noValue},
        {std::string(";A x : ") + value + " : 1", ListValue::Outcome::noValue},   // the last colon counts
        {";A x : 99999", ListValue::Outcome::differs},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.header);
        Lines list = {r.header};
        list.insert(list.end(), body.begin(), body.end());
        ListValue v = valueOf(list);
        EXPECT_EQ(v.outcome(), r.outcome);
        EXPECT_EQ(v.computed(), valueOfBody(body));
        EXPECT_EQ(v.lines(), 4u);
        EXPECT_EQ(v.entries(), 1u);
    }
    EXPECT_EQ(valueOf({}).outcome(), ListValue::Outcome::noHeader);
    EXPECT_EQ(valueOf({}).reason(), "no header");
    EXPECT_EQ(valueOf({";A x"}).reason(), "no check value in the header");
    EXPECT_EQ(valueOf({";A x : 00001"}).reason(), "check value 00001, computed 00000");
}

}  // namespace
