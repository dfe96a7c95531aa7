// SPDX-License-Identifier: MIT
// The field tokenizer: every call site's settings, walked over small texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tokenizer.h"

namespace {

struct Walk {
    const char* text;
    const char* delims;
    const char* stops;
    bool skipseq;
    size_t toLen;
    std::vector<std::string> fields;  // every field delivered, first() included
    size_t stopOffset;                // where last() points once next() returned null
};

// Walks `w.text` with a buffer, checking that the copied field and the located
// span agree, and returns the fields delivered.
std::vector<std::string> walkAll(const Walk& w, std::string& text, size_t& stopOffset) {
    tokenizer t(w.delims, w.stops, w.skipseq, 0, 1);
    std::vector<std::string> got;
    char buf[512];
    char* f = t.first(text.data(), buf, w.toLen);
    while (f != nullptr) {
        got.push_back(buf);
        EXPECT_LE(std::string(buf).size(), std::string(f, t.last()).size());
        f = t.next(buf, w.toLen);
    }
    stopOffset = static_cast<size_t>(t.last() - text.data());
    return got;
}

const std::string longField(300, 'x');
const std::string cut198(198, 'x');

const Walk walks[] = {
    // Commas as in a nodelist line: every comma separates, empty fields count.
    {"a,,b\n", ",", "\n", false, 200, {"a", "", "b"}, 4},
    {"a,\n", ",", "\n", false, 200, {"a", ""}, 2},
    {"a,", ",", "\n", false, 200, {"a", ""}, 2},
    {"", ",", "\n", false, 200, {""}, 0},
    {"\n", ",", "\n", false, 200, {""}, 0},
    {",a", ",", "\n", false, 200, {"", "a"}, 2},
    // Blank-separated statements: runs count as one, a run before a stop yields nothing.
    {"a  b \n", " \t", "\n", true, 200, {"a", "b"}, 5},
    {"a \t b;c d\n", " \t", ";\n", true, 200, {"a", "b"}, 5},
    {"  a", " \t", "\n", true, 200, {"", "a"}, 3},
    {"a b", " \t", "\n", true, 200, {"a", "b"}, 3},
    // Length limits: a field keeps to_len - 2 characters, the walk still finds the next field.
    {"0123456789012345678901234567890123456789012345678 z", " \t", "\n", true, 50,
     {"012345678901234567890123456789012345678901234567", "z"}, 51},
    {"012345678901234567890123456789012345678901234567 z", " \t", "\n", true, 50,
     {"012345678901234567890123456789012345678901234567", "z"}, 50},
};

TEST(Tokenizer, Walks) {
    for (const Walk& w : walks) {
        SCOPED_TRACE(testing::Message() << "text '" << w.text << "'");
        std::string text = w.text;
        size_t stop = 0;
        EXPECT_EQ(walkAll(w, text, stop), w.fields);
        EXPECT_EQ(stop, w.stopOffset);
        EXPECT_EQ(text, w.text) << "the walked text must not change";
    }
}

TEST(Tokenizer, LongFieldIsCutInTheBufferOnly) {
    std::string text = longField + ",next\n";
    tokenizer t(",", "\n", 0, 0, 1);
    char buf[200];
    t.first(text.data(), buf, 200);
    EXPECT_EQ(std::string(buf), cut198);
    EXPECT_EQ(t.last(), text.data() + 300);
    ASSERT_NE(t.next(buf, 200), nullptr);
    EXPECT_STREQ(buf, "next");
}

TEST(Tokenizer, NextAfterTheEndLeavesBufferAndPosition) {
    std::string text = "a,b\n";
    tokenizer t(",", "\n", 0, 0, 1);
    char buf[200];
    t.first(text.data(), buf, 200);
    ASSERT_NE(t.next(buf, 200), nullptr);
    EXPECT_EQ(t.next(buf, 200), nullptr);
    EXPECT_STREQ(buf, "b") << "a finished walk must not touch the buffer";
    EXPECT_EQ(t.next(buf, 200), nullptr);
    EXPECT_EQ(*t.last(), '\n');
}

TEST(Tokenizer, LocatingWithoutABuffer) {
    std::string text = "IBN  ITN:60177;comment\n";
    tokenizer t(" \t", ";\n", 1, 0, 1);
    char* f = t.first(text.data(), nullptr, 0);
    EXPECT_EQ(std::string(f, t.last()), "IBN");
    f = t.next(nullptr, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::string(f, t.last()), "ITN:60177");
    EXPECT_EQ(t.next(nullptr, 0), nullptr);
    EXPECT_EQ(*t.last(), ';');
}

}  // namespace
