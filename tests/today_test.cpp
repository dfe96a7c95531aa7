// SPDX-License-Identifier: MIT
// The field rules of today's distribution nodelist, each as a table of texts
// and answers; a row with a comment is a fault the rule once let through or
// a boundary.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "check/checkvalue.h"
#include "check/today.h"

namespace {

TEST(TodayKeyword, AnyLetterCaseSpeltAsTheListSpellsIt) {
    struct Row { const char* field; const char* keyword; } rows[] = {
        {"", ""},
        {"Zone", "Zone"}, {"ZONE", "Zone"}, {"zone", "Zone"}, {"zOnE", "Zone"},
        {"Region", "Region"}, {"REGION", "Region"},
        {"Host", "Host"}, {"host", "Host"},
        {"HUB", "Hub"}, {"hub", "Hub"},
        {"Hold", "Hold"}, {"HOLD", "Hold"},
        {"Down", "Down"}, {"dOWN", "Down"},
        {"PVT", "Pvt"}, {"pvt", "Pvt"},
        {"Point", nullptr},     // allowed in private lists only
        {"Private", nullptr},   // MakeNL's spelling of Pvt, not the standard's
        {"Hubs", nullptr}, {"Hu", nullptr}, {" Hub", nullptr}, {"Hub ", nullptr},
        {"ZoneHost", nullptr}, {"Z", nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.field);
        const char* k = today::keyword(r.field);
        if (r.keyword == nullptr) {
            EXPECT_EQ(k, nullptr);
        } else {
            ASSERT_NE(k, nullptr);
            EXPECT_STREQ(k, r.keyword);
        }
    }
}

// Case folding against a model of its own (lower-case both, compare): every
// letter case of every keyword, and each with a character changed for one of
// the bytes next to the letters ("@" before "A", "[" after "Z", "`" and "{"
// around the lower case, 8-bit letters), dropped or added, so that a fold
// that treats a neighbour as a letter shows.
std::string lowered(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

const char* keywordModel(const std::string& field) {
    static const char* const keywords[] = {"Zone", "Region", "Host", "Hub", "Hold", "Down", "Pvt"};
    if (field.empty()) return "";
    for (const char* k : keywords)
        if (lowered(field) == lowered(k)) return k;
    return nullptr;
}

// Every letter case of `word`, and each of them with one byte changed,
// dropped or added.
std::vector<std::string> variantsOf(const std::string& word) {
    static const char neighbours[] = {'@', '[', '`', '{', '\xC0', '\xE0', '\xFF'};
    std::vector<std::string> out;
    for (unsigned mask = 0; mask < (1u << word.size()); ++mask) {
        std::string v = word;
        for (std::size_t i = 0; i < v.size(); ++i)
            if ((mask >> i & 1) != 0 && v[i] >= 'a' && v[i] <= 'z') v[i] = static_cast<char>(v[i] - 'a' + 'A');
        out.push_back(v);
        for (std::size_t i = 0; i < v.size(); ++i) {
            for (char n : neighbours) out.push_back(v.substr(0, i) + n + v.substr(i + 1));
            out.push_back(v.substr(0, i) + v.substr(i + 1));
        }
        for (char n : neighbours) out.push_back(v + n);
    }
    return out;
}

TEST(TodayKeyword, EveryLetterCaseAgainstAModel) {
    for (const char* k : {"zone", "region", "host", "hub", "hold", "down", "pvt", "ho", "h"}) {
        for (const std::string& v : variantsOf(k)) {
            SCOPED_TRACE(v);
            const char* model = keywordModel(v);
            const char* got = today::keyword(v.c_str());
            if (model == nullptr) EXPECT_EQ(got, nullptr);
            else EXPECT_STREQ(got, model);
        }
    }
}

TEST(TodayReachable, EveryLetterCaseAgainstAModel) {
    static const char* const names[] = {"ibn", "ifc", "itn", "ivm", "ift", "itx", "iuc", "imi", "ise", "evy", "ema", "iem"};
    auto model = [](const std::string& flag) {
        std::string name = lowered(flag.substr(0, flag.find(':')));
        for (const char* n : names)
            if (name == n) return true;
        return false;
    };
    for (const char* n : names) {
        for (const std::string& v : variantsOf(n)) {
            for (const std::string& flag : {v, v + ":24555", v + "x:1"}) {
                SCOPED_TRACE(flag);
                EXPECT_EQ(today::reachable(flag.c_str()), model(flag));
            }
        }
    }
}

TEST(TodayNumber, OneToFiveDigitsFrom1To32767) {
    struct Row { const char* field; bool ok; uint16_t value; } rows[] = {
        {"1", true, 1}, {"32767", true, 32767}, {"5020", true, 5020},
        {"00009", true, 9},      // five digits, leading zeros count for nothing
        {"000009", false, 0},    // six digits
        {"0", false, 0},         // node 0 is implied by Zone, Region and Host lines
        {"00000", false, 0},
        {"32768", false, 0}, {"65535", false, 0}, {"65536", false, 0},
        {"99999999999999999999", false, 0},  // no overflow into a small value
        {"", false, 0}, {"-1", false, 0}, {"+1", false, 0}, {"1 ", false, 0}, {"1a", false, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.field);
        uint16_t v = 0;
        EXPECT_EQ(today::number(r.field, v), r.ok);
        if (r.ok) {
            EXPECT_EQ(v, r.value);
        }
    }
}

TEST(TodayPhone, TheTwoFormsOfTheStandard) {
    using P = today::Phone;
    struct Row { const char* field; P form; } rows[] = {
        {"1-800-555-0100", P::dialled}, {"49-201-303026", P::dialled}, {"7-812-590-3402", P::dialled},
        {"1-2", P::dialled},                // three characters, the shortest of two groups
        {"12345", P::bad},                  // one group
        {"1--2", P::bad}, {"-", P::bad}, {"--", P::bad},
        {"-375-17-1", P::bad},              // a leading dash
        {"375-17-", P::bad},                // a trailing dash
        {"31-1804-11552-", P::bad},         // one of the 1989 list
        {"1-234567890123456789012345678", P::dialled},   // 29 characters
        {"1-2345678901234567890123456789", P::bad},      // 30
        {"49-12345678901234567890", P::dialled},       // a group longer than any bound on values
        {"00-00-000000", P::dialled},       // digits in groups; the network rules judge it
        {"000-65-218-223-109", P::internet},
        {"000-067-142-045-122", P::internet},  // leading zeros in a group
        {"000-1-2-3-4", P::internet},
        {"000-255-255-255-255", P::internet},
        {"000-0-0-0-0", P::bad},            // no host has an address in 0.0.0.0/8
        {"000-0-1-2-3", P::bad},
        {"000-256-1-1-1", P::bad},          // a group above 255
        {"000-1-2-3", P::bad},              // three groups
        {"000-1-2-3-4-5", P::bad},          // five
        {"000-000-0000", P::bad},
        {"000-", P::bad},
        {"-Unpublished-", P::bad},          // the entry check takes it before
        {"Unpublished", P::bad},            // tqwNet's spelling
        {"-unpublished-", P::bad},
        {"1-800-FIDO", P::bad}, {"1 800 555", P::bad}, {"+1-800-555", P::bad}, {"", P::bad},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.field);
        EXPECT_EQ(today::phoneForm(r.field), r.form);
    }
}

TEST(TodayBaud, TheTenRates) {
    for (int32_t r : {300, 1200, 2400, 4800, 9600, 14400, 16800, 19200, 28800, 33600}) EXPECT_TRUE(today::standardBaud(r)) << r;
    for (int32_t r : {0, 1, 299, 301, 110, 12345, 38400, 57600, 115200, -300, INT32_MAX}) EXPECT_FALSE(today::standardBaud(r)) << r;
}

TEST(TodayPrintable, PrintableAsciiButBlankAndComma) {
    struct Row { const char* field; bool ok; } rows[] = {
        {"Sys", true}, {"a", true}, {"!", true}, {"~", true},
        {"IBN:[2001:db8::1]", true}, {"ITN:telnet://bbs.example.org", true}, {"a+b%c", true},
        {"", false}, {" ", false}, {"a b", false}, {"a,b", false},
        {"a\tb", false}, {"a\x7F", false}, {"\x1F", false},
        {"B\xE4r", false},       // 8-bit text in a data field
        {"\xEF\xBB\xBFZone", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.field);
        EXPECT_EQ(today::printable(r.field), r.ok);
    }
    EXPECT_TRUE(today::sysopName("123456789012345678901234567890123456"));   // 36
    EXPECT_FALSE(today::sysopName("1234567890123456789012345678901234567"));  // 37
    EXPECT_FALSE(today::sysopName(""));
}

TEST(TodayReachable, ProtocolAndMailFlagsInAnyCase) {
    struct Row { const char* flag; bool ok; } rows[] = {
        {"IBN", true}, {"IBN:24555", true}, {"IBN:host.example.org:24555", true}, {"ibn", true},
        {"IFC", true}, {"ITN:60177", true}, {"IVM", true}, {"IFT", true},
        {"ITX", true}, {"IUC", true}, {"IMI", true}, {"ISE", true}, {"EVY", true}, {"EMA:a@b.c", true},
        {"IEM:sysop@example.org", true},
        {"IP", false},           // names no protocol a caller could use
        {"INA:host.example.org", false},  // an address, no protocol
        {"ICM", false}, {"INO4", false}, {"CM", false}, {"IBNX", false}, {"IB", false}, {"", false},
        {"UIBN", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.flag);
        EXPECT_EQ(today::reachable(r.flag), r.ok);
    }
}

TEST(TodayControl, ControlCharactersButTheLineEnd) {
    struct Row { std::string line; bool found; } rows[] = {
        {";S comment\n", false}, {";S comment", false}, {";A \xE2\x80\x99 8-bit\n", false},
        {";S a\tb\n", true}, {";S \x1B[0m\n", true}, {";S \x7F\n", true},
        {std::string(";S a\0b\n", 7), true},
        {";S a\n\n", true},  // a newline that is not the last byte
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        EXPECT_EQ(today::controlCharacters(r.line.data(), r.line.size()), r.found);
    }
}

TEST(CheckValue, Crc16Xmodem) {
    // The check value of the XMODEM CRC on the usual test text.
    EXPECT_EQ(CheckValue::crc16(0, "123456789", 9), 0x31C3);
    EXPECT_EQ(CheckValue::crc16(0, "", 0), 0);
    EXPECT_EQ(CheckValue::crc16(0, "A", 1), 0x58E5);
    // Continuing from a value is the same as one pass.
    EXPECT_EQ(CheckValue::crc16(CheckValue::crc16(0, "1234", 4), "56789", 5), 0x31C3);
}

// The verdict on the pieces of a segment, as the compile asks it before it
// takes a segment: the value of "A\r\n" is 64907.
TEST(CheckValue, Verdicts) {
    using V = CheckValue::Verdict;
    struct Row {
        std::vector<std::string> pieces;
        V verdict;
    };
    const Row rows[] = {
        {{}, V::noHeader},
        {{",1,a,b,c,-Unpublished-,300\n"}, V::noHeader},
        {{";S 64907\n", "A\n"}, V::noHeader},
        {{";A list : 64907\n", "A\n"}, V::verified},
        {{";A list : 64907\n", "A"}, V::verified},  // the last line counts with its line end
        {{"\xEF\xBB\xBF;A list :64907 \n", "A\n"}, V::verified},
        {{";A list : 649", "07\n", "A\n"}, V::verified},  // a header in pieces
        {{";A list : 64908\n", "A\n"}, V::differs},
        {{";A list\n", "A\n"}, V::noValue},
        {{";A list : 6490\n", "A\n"}, V::noValue},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.pieces.empty() ? "" : r.pieces[0]);
        CheckValue v;
        for (const std::string& p : r.pieces) v.add(p.data(), p.size());
        EXPECT_EQ(v.verdict(), r.verdict);
    }
}

}  // namespace
