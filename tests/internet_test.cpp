// SPDX-License-Identifier: MIT
// The Internet units as tables of texts and the answers the RFCs, the IANA
// registries and FTS-5001 give for them; a row with a comment is a
// boundary, a decision of internet.h, or a value from a real list. The
// oracle runs of tests/internet_oracle.py put many more texts to the same
// units against Python's ipaddress module and models of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "check/internet.h"
#include "check/phones.h"
#include "check/reserved.h"

namespace {

using internet::Fault;
using internet::Part;

// A row for the tests of whole flags. "at" counts from the first character of the flag and is
// compared only when a fault is expected, so the 0 in a row with Fault::none is a filler and no
// claim.
struct FaultRow {
    const char* text;
    Fault fault;
    std::size_t at;
};

// The parentheses matter: they pick the constructor that takes a count and a character, where
// braces would be read as a list of two characters.
std::string repeat(char c, std::size_t n) { return std::string(n, c); }

// Rows with one fault pin its kind and place. The place is the label's start for a length or an
// all-digit top label, and the character itself for a bad character or a hyphen: "bbs.org-" is
// faulted at 7. An empty label is placed where it would have begun, so "bbs..org" gives 4, the
// second dot.
TEST(InternetHostName, Rfc1123Labels) {
    // 63 is the longest label accepted and 64 the shortest refused. label64 is used both as first
    // and as last label, so that the reported place, 0 or 4, shows that it follows the label and
    // not the name.
    const std::string label63 = repeat('a', 63);
    const std::string label64 = repeat('a', 64);
    // 253 characters: four labels of 62 and one of 1, joined by four dots.
    const std::string name253 = repeat('a', 62) + "." + repeat('b', 62) + "." + repeat('c', 62) + "." +
                                repeat('d', 62) + ".e";
    // The extra character goes to the front, where it makes the first label 63 long, which is
    // still legal. The total of 254 is then the one thing wrong; a longer label would have hidden
    // the fault this row is after.
    const std::string name254 = "x" + name253;
    // Checks the sum 4 * 62 + 4 dots + 1 = 253 before the rows rely on it. If a label above were
    // edited, the two boundary rows would otherwise test some other length unnoticed.
    ASSERT_EQ(name253.size(), 253u);
    // The text is a std::string here and not the pointer of FaultRow, because several rows are
    // built by joining strings; a pointer into such a temporary would dangle once the row had been
    // initialised.
    struct Row {
        std::string text;
        Fault fault;
        std::size_t at;
    } rows[] = {
        {"bbs.example.org", Fault::none, 0},
        {"a.b", Fault::none, 0},
        {"BBS.Example.ORG", Fault::none, 0},                // letter case is not significant
        {"3com.com", Fault::none, 0},                       // RFC 1123 lets a label begin with a digit
        {"xn--bcher-kva.example", Fault::none, 0},          // an IDN's ASCII form, inner hyphens
        {"a-b.c-d.org", Fault::none, 0},
        {"f45.n5005.z2.fidonet.net", Fault::none, 0},
        {"1.2.3.com", Fault::none, 0},                      // digits are fine below the last label
        {label63 + ".org", Fault::none, 0},
        {label64 + ".org", Fault::labelTooLong, 0},
        {"org." + label64, Fault::labelTooLong, 4},
        {name253, Fault::none, 0},
        {name254, Fault::nameTooLong, 0},
        {"bbs_kennmer_net", Fault::nameCharacter, 3},       // fidonet-2009.002: "_" is no character of a name
        {"nnl_darktech_org", Fault::nameCharacter, 3},
        {"bbs.ex ample.org", Fault::nameCharacter, 6},
        {"bbs.exa*mple.org", Fault::nameCharacter, 7},
        {"telnet://x.org", Fault::nameCharacter, 6},
        {"-bbs.org", Fault::labelHyphen, 0},
        {"bbs-.org", Fault::labelHyphen, 3},
        {"bbs.org-", Fault::labelHyphen, 7},
        {"bbs..org", Fault::labelEmpty, 4},
        {".bbs.org", Fault::labelEmpty, 0},
        {"", Fault::labelEmpty, 0},
        {"evg33.ru.", Fault::trailingDot, 8},               // fidonet-2014.122: decided against the root's dot
        {"bbs", Fault::noDot, 0},
        {"localhost", Fault::noDot, 0},                     // as a name; address() takes it (see there)
        {"host.123", Fault::numericTop, 5},                 // RFC 1123 2.1: the top label is never all digits
        {"1.2.3.4", Fault::numericTop, 6},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        internet::Verdict v = internet::hostName(r.text);
        EXPECT_EQ(v.fault, r.fault);
        // An accepted name is judged by its fault alone here; the random comparison further down
        // also holds its part and place to those of a default Verdict.
        if (!v.ok()) {
            EXPECT_EQ(v.at, r.at);
            EXPECT_EQ(v.part, Part::hostName);
        }
    }
}

// The rules read the plainest way, label by label as the name is split at
// its dots: each label's characters in order, then its length, then its
// hyphens; then the name's length, its dots and its top label. The fast
// reading must give the same verdict, at the same place, on any text.
internet::Verdict referenceHostName(std::string_view text) {
    using internet::Verdict;
    // Ties each fault of this function to Part::hostName, so the random test can compare the part
    // as well as the fault and the place.
    auto at = [](Fault f, std::size_t i) { return Verdict{f, Part::hostName, i}; };
    // Has to come before the loop. With an empty text the loop would find start, end and size all
    // 0, take that for a trailing dot and compute the place as 0 - 1, which wraps to a huge
    // std::size_t.
    if (text.empty()) return at(Fault::labelEmpty, 0);
    // start is the first character of the label being read, labels the number already found good,
    // and top the start of the latest good one, which after the loop is the last label of the
    // name.
    std::size_t start = 0, labels = 0, top = 0;
    while (true) {
        // Without a further dot find gives npos, the largest std::size_t, and min turns that into
        // the end of the text. The last label therefore needs no case of its own.
        std::size_t end = std::min(text.find('.', start), text.size());
        // An empty label at the very end can only follow a dot that was the last character, as the
        // empty text is already dealt with. For "a.b." start is 4, equal to the size, and the
        // fault is placed on the dot at 3. Elsewhere it is an empty label at start.
        if (end == start)
            return start == text.size() ? at(Fault::trailingDot, start - 1) : at(Fault::labelEmpty, start);
        // The characters are read before the length is judged, so a label that is too long and
        // also has an underscore is reported for the underscore. The order of these checks decides
        // the verdict, and changing it would make the two readings disagree.
        for (std::size_t i = start; i < end; ++i) {
            // std::isalnum is undefined for negative values other than EOF, and a plain char may
            // be negative for bytes such as the 0x80 in the first random alphabet.
            unsigned char c = static_cast<unsigned char>(text[i]);
            // In the "C" locale, in which a program starts, isalnum accepts only ASCII letters and
            // digits. Another locale set with setlocale could let further bytes through here.
            if (!std::isalnum(c) && c != '-') return at(Fault::nameCharacter, i);
        }
        if (end - start > 63) return at(Fault::labelTooLong, start);
        // The label has at least one character at this point, so both text[start] and text[end -
        // 1] exist. A label that is just "-" is reported by this line, at its start.
        if (text[start] == '-') return at(Fault::labelHyphen, start);
        if (text[end - 1] == '-') return at(Fault::labelHyphen, end - 1);
        ++labels;
        // Overwritten for each good label, so that it is left on the last one when the loop ends.
        top = start;
        // Leaves before start moves past the end. After a final dot end is still less than the
        // size, so the loop goes round once more and the empty label is caught at the top.
        if (end == text.size()) break;
        start = end + 1;
    }
    // The checks of the whole name wait until each label has passed, so a name of 300 characters
    // with a bad label is reported for the label. The length itself has no single place and is
    // given 0.
    if (text.size() > 253) return at(Fault::nameTooLong, 0);
    if (labels < 2) return at(Fault::noDot, 0);
    // The search runs from the top label to the end of the text, and that stretch holds no dot.
    // For "host.123" it starts at 5, finds nothing but digits, and the fault is placed at 5; one
    // letter anywhere in the label is enough to pass.
    if (text.find_first_not_of("0123456789", top) == std::string_view::npos) return at(Fault::numericTop, top);
    return Verdict{};
}

// Puts generated texts to both readings and compares the whole verdict. This reaches mixes of
// faults that the table lacks, in which the order of the checks decides what is reported.
TEST(InternetHostName, AgreesWithALabelByLabelReading) {
    // A fixed seed, and a generator whose sequence the C++ standard lays down, so a text that
    // fails will come up again at the same n in the next run.
    std::mt19937 random(2026);
    // Alphabets that make each fault common: every class of character, few
    // letters and many dots and hyphens, and long runs of letters and digits.
    const std::string alphabets[] = {"ab1-.._ Z9\x80", "a-.", "ab19", "a1"};
    for (int n = 0; n < 200000; ++n) {
        const std::string& alphabet = alphabets[n % 4];
        std::size_t length = n % 16 == 0 ? random() % 300 : random() % 24;
        std::string text;
        // The third and fourth alphabets contain no dot, so for them about one character in forty
        // is replaced by one; otherwise their names would have a single label and stop at noDot or
        // earlier.
        for (std::size_t i = 0; i < length; ++i)
            text += n % 4 >= 2 && random() % 40 == 0 ? '.' : alphabet[random() % alphabet.size()];
        internet::Verdict want = referenceHostName(text), got = internet::hostName(text);
        // The assertion ends the test at the first disagreement instead of printing thousands. The
        // text is shown in quotes because it may begin or end with a space. Part and place are
        // compared for accepted names too.
        ASSERT_TRUE(got.fault == want.fault && got.at == want.at && got.part == want.part) << '"' << text << '"';
    }
}

// Only the kind of fault is pinned here, not its place. The rows also settle which fault wins:
// "1.2.3." has four parts with the last one empty and is v4EmptyPart, while the empty text and "1"
// are v4PartCount.
TEST(InternetIpv4, DottedQuadsWithoutLeadingZeros) {
    struct Row {
        const char* text;
        Fault fault;
        uint8_t value[4];
    } rows[] = {
        {"192.0.2.1", Fault::none, {192, 0, 2, 1}},
        {"0.0.0.0", Fault::none, {0, 0, 0, 0}},
        {"255.255.255.255", Fault::none, {255, 255, 255, 255}},
        {"84.242.76.66", Fault::none, {84, 242, 76, 66}},   // z2daily-2025.067
        {"999.1.2.3", Fault::v4TooLarge, {}},
        {"256.1.2.3", Fault::v4TooLarge, {}},
        {"1.2.3.256", Fault::v4TooLarge, {}},
        {"1.2.3.99999999999", Fault::v4TooLarge, {}},       // no overflow into a small value
        {"01.2.3.4", Fault::v4LeadingZero, {}},             // octal to inet_aton
        {"1.2.3.00", Fault::v4LeadingZero, {}},
        {"1.2.3", Fault::v4PartCount, {}},
        {"1.2.3.4.5", Fault::v4PartCount, {}},
        {"1", Fault::v4PartCount, {}},
        {"1.2..4", Fault::v4EmptyPart, {}},
        {".1.2.3", Fault::v4EmptyPart, {}},
        {"1.2.3.", Fault::v4EmptyPart, {}},
        {"", Fault::v4PartCount, {}},
        {"12345", Fault::v4PartCount, {}},
        {"1.2.3.a", Fault::v4Character, {}},
        {"1.2.3.-4", Fault::v4Character, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // Filled with 7, which no expected value contains, so an ipv4 that reported success
        // without writing its result would fail the comparison, even in the row for 0.0.0.0.
        uint8_t out[4] = {7, 7, 7, 7};
        internet::Verdict v = internet::ipv4(r.text, out);
        EXPECT_EQ(v.fault, r.fault);
        // The bytes are looked at only after success; what the array holds after a fault is left
        // open by this test.
        if (v.ok()) {
            for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], r.value[i]);
        }
    }
}

TEST(InternetIpv6, TheTextFormsOfRfc4291) {
    // Expected values as the 32 hex digits of the address.
    struct Row {
        const char* text;
        Fault fault;
        // Null in the refused rows, which have no value to compare.
        const char* hex;
    } rows[] = {
        // RFC 4291 2.2, its own examples
        {"ABCD:EF01:2345:6789:ABCD:EF01:2345:6789", Fault::none, "abcdef0123456789abcdef0123456789"},
        {"2001:DB8:0:0:8:800:200C:417A", Fault::none, "20010db80000000000080800200c417a"},
        {"2001:DB8::8:800:200C:417A", Fault::none, "20010db80000000000080800200c417a"},
        {"FF01::101", Fault::none, "ff010000000000000000000000000101"},
        {"::1", Fault::none, "00000000000000000000000000000001"},
        {"::", Fault::none, "00000000000000000000000000000000"},
        {"0:0:0:0:0:0:13.1.68.3", Fault::none, "0000000000000000000000000d014403"},
        {"::13.1.68.3", Fault::none, "0000000000000000000000000d014403"},
        {"::FFFF:129.144.52.38", Fault::none, "00000000000000000000ffff81903426"},
        // "::" for one group, at either end, leading zeros in a group
        {"1:2:3:4:5:6:7::", Fault::none, "00010002000300040005000600070000"},
        {"::2:3:4:5:6:7:8", Fault::none, "00000002000300040005000600070008"},
        {"1::", Fault::none, "00010000000000000000000000000000"},
        {"0001:0db8::0001", Fault::none, "00010db8000000000000000000000001"},
        {"1:2:3:4:5:6:1.2.3.4", Fault::none, "00010002000300040005000601020304"},
        // what it refuses
        {"1:2:3:4:5:6:7", Fault::v6GroupCount, nullptr},
        {"1:2:3:4:5:6:7:8:9", Fault::v6GroupCount, nullptr},
        {"1:2:3:4:5:6:7:8::", Fault::v6GroupCount, nullptr},   // "::" stands for at least one group
        {"1::2:3:4:5:6:7:8", Fault::v6GroupCount, nullptr},
        {"1:2:3:4:5:6:7:1.2.3.4", Fault::v6GroupCount, nullptr},
        {"1::2::3", Fault::v6TwoGaps, nullptr},
        {":::", Fault::v6EmptyGroup, nullptr},
        {"1:::2", Fault::v6EmptyGroup, nullptr},
        {":1:2:3:4:5:6:7", Fault::v6EmptyGroup, nullptr},
        {"1:2:3:4:5:6:7:", Fault::v6EmptyGroup, nullptr},
        {"1::2:", Fault::v6EmptyGroup, nullptr},
        {"12345::1", Fault::v6GroupTooLong, nullptr},
        {"g::1", Fault::v6Character, nullptr},
        {"fe80::1%eth0", Fault::v6ZoneIndex, nullptr},         // decided: no zone index
        {"1.2.3.4::", Fault::v6BadIpv4, nullptr},
        {"1.2.3.4:1::", Fault::v6BadIpv4, nullptr},
        {"::1.2.3", Fault::v6BadIpv4, nullptr},
        {"::01.2.3.4", Fault::v6BadIpv4, nullptr},
        {"::256.1.1.1", Fault::v6BadIpv4, nullptr},
        {"", Fault::v6GroupCount, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        uint8_t out[16] = {};
        internet::Verdict v = internet::ipv6(r.text, out);
        EXPECT_EQ(v.fault, r.fault);
        // The check for null matters when a text that should be refused is accepted: the line
        // above has then reported the mismatch, and there are no digits to compare with.
        if (v.ok() && r.hex != nullptr) {
            // 32 digits and the terminating null.
            char hex[33];
            // Each call writes two digits and a null, and the next call overwrites that null with
            // its first digit. The last, for i = 15, fills places 30 and 31 and leaves the null at
            // 32, the end of the buffer.
            for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", out[i]);
            EXPECT_STREQ(hex, r.hex);
        }
    }
}

// The limit on length is separate from the limit on value: "00080" has five digits and is 80, but
// "000001" has six and is refused as too large although it is worth 1. An empty text is
// valueEmpty, not a fault of the port's characters.
TEST(InternetPort, OneTo65535) {
    struct Row {
        const char* text;
        Fault fault;
        uint16_t value;
    } rows[] = {
        {"1", Fault::none, 1},          {"24554", Fault::none, 24554}, {"65535", Fault::none, 65535},
        {"00080", Fault::none, 80},     // five digits, the zeros count for nothing
        {"0", Fault::portZero, 0},      {"00000", Fault::portZero, 0},
        {"65536", Fault::portTooLarge, 0}, {"99999", Fault::portTooLarge, 0},
        {"000001", Fault::portTooLarge, 0},  // six digits, whatever their value
        {"99999999999999999999", Fault::portTooLarge, 0},
        {"IBN", Fault::portCharacter, 0}, {"24554a", Fault::portCharacter, 5}, {"-1", Fault::portCharacter, 0},
        {"", Fault::valueEmpty, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // Starts at 0, which no accepted row expects, so a port that was accepted but not stored
        // would show.
        uint16_t p = 0;
        internet::Verdict v = internet::port(r.text, p);
        EXPECT_EQ(v.fault, r.fault);
        // The value column counts only for accepted texts.
        if (v.ok()) {
            EXPECT_EQ(p, r.value);
        }
    }
}

// The part tells apart faults that the local part and the host could share. Places count from the
// start of the whole address: after a local part of four characters the host begins at 5, so an
// underscore at 4 within the host is reported at 9. With two "@" signs the last one splits the
// address, and the earlier one is a bad character of the local part.
TEST(InternetMail, LocalAtHost) {
    const std::string local64 = repeat('a', 64);
    struct Row {
        std::string text;
        Fault fault;
        Part part;
        std::size_t at;
    } rows[] = {
        {"fido@dossche.org", Fault::none, Part::none, 0},
        {"f847.n5020.z2.fidonet@gmail.com", Fault::none, Part::none, 0},  // fidonet-2014.122
        {"eddie-@mail.ru", Fault::none, Part::none, 0},                   // fidonet-2009.002
        {"irex396-45@sstar.com", Fault::none, Part::none, 0},
        {"MisHel_Fido@pop3.ru", Fault::none, Part::none, 0},              // "_" as itself
        {"a+b/c=d?e^f{g}h|i~j!k#l$m%n&o'p*q`r@x.org", Fault::none, Part::none, 0},  // every atext special
        {local64 + "@x.org", Fault::none, Part::none, 0},
        {"a" + local64 + "@x.org", Fault::localTooLong, Part::mailLocal, 0},
        {"mva2005.bk.ru", Fault::mailNoAt, Part::mailLocal, 0},           // fidonet-2009.002 line 3502
        {"@x.org", Fault::localEmpty, Part::mailLocal, 0},
        {"fido@", Fault::hostEmpty, Part::mailHost, 5},
        {"a@b@x.org", Fault::localCharacter, Part::mailLocal, 1},
        {"a(b)@x.org", Fault::localCharacter, Part::mailLocal, 1},
        {"\"a\"@x.org", Fault::localCharacter, Part::mailLocal, 0},      // no quoted local parts
        {".a@x.org", Fault::localDot, Part::mailLocal, 0},
        {"a.@x.org", Fault::localDot, Part::mailLocal, 1},
        {"a..b@x.org", Fault::localDot, Part::mailLocal, 1},
        {"fido@gmx", Fault::noDot, Part::mailHost, 5},
        {"fido@mail_ru.com", Fault::nameCharacter, Part::mailHost, 9},
        {"fido@[192.0.2.1]", Fault::nameCharacter, Part::mailHost, 5},   // no address literals
        {"fido@x.org.", Fault::trailingDot, Part::mailHost, 10},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        internet::Verdict v = internet::mailAddress(r.text);
        EXPECT_EQ(v.fault, r.fault);
        if (!v.ok()) {
            EXPECT_EQ(v.part, r.part);
            EXPECT_EQ(v.at, r.at);
        }
    }
}

// Builds an address in which each part is within its own limit, so that only the limit on the
// whole can decide the second answer.
TEST(InternetMail, AtMost254Characters) {
    // 64 + 1 + 189 = 254: a host of labels of 63, 63, 59 and 1.
    std::string host = repeat('a', 63) + "." + repeat('b', 63) + "." + repeat('c', 59) + ".d";
    std::string address = repeat('x', 64) + "@" + host;
    // Guards the sum in the comment above; with another length neither of the two answers below
    // would be at the boundary.
    ASSERT_EQ(address.size(), 254u);
    EXPECT_TRUE(internet::mailAddress(address).ok());
    std::string longer = address;
    // The character joins the last label, making it "de". The local part keeps its 64 characters
    // and the host grows to 190, well under 253, so the total of 255 is the only rule broken.
    longer += 'e';
    EXPECT_EQ(internet::mailAddress(longer).fault, Fault::mailTooLong);
}

// Holds the table of flags to the list below, column by column. The two bools sort the flags for
// the check of missing addresses: INA, INO4 and ICM are neither protocol nor mail flags.
TEST(InternetFlagTable, EveryFlagOfTheNotesWithItsValue) {
    using internet::Takes;
    // FTS-5001 revision 6, section 5.9, as the flag notes give it.
    struct Row {
        const char* name;
        Takes takes;
        // 0 stands for no default port. IP has 0 although it is a protocol flag that takes a host
        // and port.
        uint16_t port;
        bool protocol;
        bool mail;
    } rows[] = {
        {"IBN", Takes::hostPort, 24554, true, false}, {"IFC", Takes::hostPort, 60179, true, false},
        {"IFT", Takes::hostPort, 21, true, false},    {"ITN", Takes::hostPort, 23, true, false},
        {"IVM", Takes::hostPort, 3141, true, false},  {"IP", Takes::hostPort, 0, true, false},
        {"INA", Takes::address, 0, false, false},     {"INO4", Takes::nothing, 0, false, false},
        {"ICM", Takes::nothing, 0, false, false},     {"ITX", Takes::mail, 0, false, true},
        {"IUC", Takes::mail, 0, false, true},         {"IMI", Takes::mail, 0, false, true},
        {"ISE", Takes::mail, 0, false, true},         {"EVY", Takes::mail, 0, false, true},
        {"EMA", Takes::mail, 0, false, true},         {"IEM", Takes::mail, 0, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const internet::FlagForm* f = internet::internetFlag(r.name);
        // Has to be an assertion and not an expectation, because the lines after it read through
        // the pointer.
        ASSERT_NE(f, nullptr);
        EXPECT_STREQ(f->name, r.name);
        EXPECT_EQ(f->takes, r.takes);
        EXPECT_EQ(f->defaultPort, r.port);
        EXPECT_EQ(f->protocol, r.protocol);
        EXPECT_EQ(f->mailFlag, r.mail);
    }
    // Near misses as well as foreign flags: IBNX and IB are one letter longer and shorter than
    // IBN, and INA4 mixes two names, so a lookup that compared only a prefix would be caught.
    for (const char* other : {"CM", "BND", "TEL", "TCP", "IBNX", "IB", "", "INA4", "U"}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(internet::internetFlag(other), nullptr);
    }
    // Compares pointers: both lookups have to return the same entry, whatever the letter case and
    // whatever follows the colon. The loop above has already shown that the entry for IBN is not
    // null.
    EXPECT_EQ(internet::internetFlag("ibn:x.org"), internet::internetFlag("IBN"));  // any letter case
}

// Places count from the start of the flag, so the value after a three-letter name begins at 4, and
// the underscore at 3 in the host name of IBN is reported at 7. A number alone is read by what the
// flag takes: for IBN 24555 is a port, for INA 12345 is an address with too few parts.
TEST(InternetFlagValue, WhatEachFlagTakes) {
    std::vector<FaultRow> rows = {
        // protocol flags: [:address][:port]
        {"IBN", Fault::none, 0},
        {"IBN:24555", Fault::none, 0},
        {"IBN:bbs.example.org", Fault::none, 0},
        {"IBN:bbs.example.org:24555", Fault::none, 0},
        {"IBN:192.0.2.1:24555", Fault::none, 0},
        {"IBN:[2001:db8::1]", Fault::none, 0},
        {"IBN:[2001:db8::1]:24555", Fault::none, 0},
        {"IFC:220.245.190.114:60179", Fault::none, 0},      // fidonet-2009.002
        {"IVM:84.242.76.66:2030", Fault::none, 0},          // z2daily-2025.067
        {"ITN:1212", Fault::none, 0},
        {"IP:binkd.region15.net", Fault::none, 0},
        {"ibn:bbs.example.org", Fault::none, 0},
        {"IBN:nnl_darktech_org", Fault::nameCharacter, 7},  // fidonet-2009.002 line 6037
        {"IBN:99999", Fault::portTooLarge, 4},
        {"IBN:0", Fault::portZero, 4},
        {"IBN:", Fault::valueEmpty, 4},                     // fidonet-2009.002 line 6078
        {"IBN::24554", Fault::valueEmpty, 4},
        {"IBN:x.org:", Fault::valueEmpty, 10},
        {"IBN:x.org:0", Fault::portZero, 10},
        {"IBN:x.org:65536", Fault::portTooLarge, 10},
        {"IBN:x.org:bink", Fault::portCharacter, 10},
        {"IBN:a.org:1:2", Fault::tooManyParts, 11},
        {"IBN:2001:db8::1", Fault::unbracketedIpv6, 4},
        {"IBN:[2001:db8::1", Fault::v6NoClosingBracket, 4},
        {"IBN:[2001:db8::1]x", Fault::tooManyParts, 17},
        {"IBN:[2001:db8::g]", Fault::v6Character, 15},
        {"IBN:[]", Fault::v6GroupCount, 5},
        {"IBN:999.1.2.3", Fault::v4TooLarge, 4},
        {"IBN:999.1.2.3:24554", Fault::v4TooLarge, 4},
        {"ITN:telnet://saniterium.bbs", Fault::url, 4},     // fidonet-2009.002 line 6224: not "telnet" and a port
        {"IBN:binkp://bbs.example.org:24554", Fault::url, 4},
        {"INA:http://bbs.example.org", Fault::url, 4},
        // INA: an address, always, never a port
        {"INA:bbs.example.org", Fault::none, 0},
        {"INA:82.209.239.18", Fault::none, 0},
        {"INA:[::ffff:192.0.2.1]", Fault::none, 0},
        {"INA", Fault::valueMissing, 3},                    // tqwnet.233 line 218
        {"INA:", Fault::valueEmpty, 4},
        {"INA:bbs.8bitboyz.com:IBN", Fault::portNotAllowed, 21},  // z2daily-2025.067 line 110
        {"INA:x.org:24554", Fault::portNotAllowed, 10},
        {"INA:[::1]:24554", Fault::portNotAllowed, 10},
        {"INA:12345", Fault::v4PartCount, 4},               // a number alone is no address
        {"INA:bbs_kennmer_net", Fault::nameCharacter, 7},
        {"INA:evg33.ru.", Fault::trailingDot, 12},          // fidonet-2014.122 line 1348
        {"INA:localhost", Fault::none, 0},                  // well formed; out of reach (below)
        // flags that take nothing
        {"INO4", Fault::none, 0},
        {"ICM", Fault::none, 0},
        {"INO4:x.org", Fault::valueNotAllowed, 5},
        {"ICM:1", Fault::valueNotAllowed, 4},
        // mail flags: nothing, or an e-mail address
        {"IEM", Fault::none, 0},
        {"IMI", Fault::none, 0},
        {"IEM:fido@dossche.org", Fault::none, 0},
        {"EMA:mva2005.bk.ru", Fault::mailNoAt, 4},          // fidonet-2009.002 line 3502
        {"IEM:", Fault::valueEmpty, 4},
        {"ITX:transx@", Fault::hostEmpty, 11},
        {"IMI:a..b@x.org", Fault::localDot, 5},
        // no Internet flag: not this unit's concern
        {"XA", Fault::none, 0},
        {"BND:x_y", Fault::none, 0},
    };
    // FaultRow has no part column; which part is blamed is the subject of the next test.
    for (const FaultRow& r : rows) {
        SCOPED_TRACE(r.text);
        internet::Verdict v = internet::flagValue(r.text);
        EXPECT_EQ(v.fault, r.fault);
        if (!v.ok()) {
            EXPECT_EQ(v.at, r.at);
        }
    }
}

// One flag or more for each kind of part, so that a fault found deep in an address is still
// reported with the right part. INA without a colon has no text to blame and gives Part::value.
TEST(InternetFlagValue, ThePartThatIsWrong) {
    struct Row {
        const char* flag;
        Part part;
    } rows[] = {
        {"IBN:bad_name.org", Part::hostName}, {"IBN:1.2.3.400", Part::ipv4},  {"IBN:[1::2::3]", Part::ipv6},
        {"IBN:x.org:0", Part::port},          {"INA", Part::value},           {"INA:x.org:1", Part::port},
        {"EMA:mva2005.bk.ru", Part::mailLocal}, {"IEM:a@b_c.org", Part::mailHost},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.flag);
        EXPECT_EQ(internet::flagValue(r.flag).part, r.part);
    }
}

// Cutting out the address does not judge it: "[::1" without its closing bracket and a mail address
// without "@" come back as written, and brackets are kept. The result is empty where there is no
// value, where a protocol flag has only a port, and for XA, which is no Internet flag.
TEST(InternetFlagAddress, TheAddressPartOnly) {
    struct Row {
        const char* flag;
        const char* address;
    } rows[] = {
        {"IBN", ""},
        {"IBN:24554", ""},
        {"IBN:x.org", "x.org"},
        {"IBN:x.org:24554", "x.org"},
        {"IBN:[::1]:24554", "[::1]"},
        {"IBN:[::1", "[::1"},
        {"INA:12345", "12345"},  // INA takes no port, so the number is its (bad) address
        {"INA:x.org", "x.org"},
        {"INA", ""},
        {"IEM:a@x.org", "a@x.org"},
        {"EMA:mva2005.bk.ru", "mva2005.bk.ru"},
        {"ICM", ""},
        {"XA:x.org", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.flag);
        EXPECT_EQ(internet::flagAddress(r.flag), std::string_view(r.address));
    }
}

// The kind and block an address text falls in, "" when it can be reached.
std::string reachOf(std::string_view text, std::vector<std::string_view> overlays = {}) {
    internet::Address a;
    // Takes the text in the form a flag gives it, which is why IPv6 addresses in the tables below
    // stand in brackets.
    internet::Verdict v = internet::address(text, a);
    // A refused text needs an answer of its own. Were it "", rows that expect a reachable address
    // would also pass for an address that could not be read at all.
    if (!v.ok()) return "malformed";
    // The overlays are the domains that the network accepts as its own; the default is an empty
    // list, so the three tables that follow are judged without them.
    const reserved::Block* b = internet::unreachable(a, overlays);
    // Null from unreachable means that no block holds the address. Otherwise the block's text is
    // returned as a std::string, which EXPECT_EQ compares by its characters.
    return b == nullptr ? "" : b->text;
}

TEST(InternetReach, Ipv4BlocksOfTheSpecialPurposeRegistry) {
    // The first and the last address of each block, and their neighbours
    // outside it.
    struct Row {
        const char* text;
        const char* block;
    } rows[] = {
        {"0.0.0.0", "0.0.0.0/8"},            {"0.255.255.255", "0.0.0.0/8"},     {"1.0.0.0", ""},
        {"9.255.255.255", ""},               {"10.0.0.0", "10.0.0.0/8"},         {"10.255.255.255", "10.0.0.0/8"},
        {"11.0.0.0", ""},                    {"100.63.255.255", ""},             {"100.64.0.0", "100.64.0.0/10"},
        {"100.127.255.255", "100.64.0.0/10"}, {"100.128.0.0", ""},               {"127.0.0.1", "127.0.0.0/8"},
        {"126.255.255.255", ""},             {"128.0.0.0", ""},                  {"169.254.0.0", "169.254.0.0/16"},
        {"169.254.255.255", "169.254.0.0/16"}, {"169.253.255.255", ""},          {"169.255.0.0", ""},
        {"172.15.255.255", ""},              {"172.16.0.0", "172.16.0.0/12"},    {"172.31.255.255", "172.16.0.0/12"},
        {"172.32.0.0", ""},                  {"192.0.0.0", "192.0.0.0/24"},      {"192.0.0.8", "192.0.0.0/24"},
        {"192.0.0.9", ""},                   {"192.0.0.10", ""},                 {"192.0.0.11", "192.0.0.0/24"},
        {"192.0.0.255", "192.0.0.0/24"},     {"192.0.1.0", ""},                  {"192.0.2.0", "192.0.2.0/24"},
        {"192.0.2.255", "192.0.2.0/24"},     {"192.0.3.0", ""},                  {"192.88.99.1", ""},
        {"192.167.255.255", ""},             {"192.168.0.0", "192.168.0.0/16"},  {"192.168.1.20", "192.168.0.0/16"},
        {"192.169.0.0", ""},                 {"198.17.255.255", ""},             {"198.18.0.0", "198.18.0.0/15"},
        {"198.19.255.255", "198.18.0.0/15"}, {"198.20.0.0", ""},                 {"198.51.100.7", "198.51.100.0/24"},
        {"198.51.101.0", ""},                {"203.0.113.255", "203.0.113.0/24"}, {"203.0.114.0", ""},
        {"223.255.255.255", ""},             {"224.0.0.0", "224.0.0.0/4"},       {"239.255.255.255", "224.0.0.0/4"},
        {"240.0.0.0", "240.0.0.0/4"},        {"255.255.255.254", "240.0.0.0/4"},
        {"255.255.255.255", "255.255.255.255/32"},
        {"82.209.239.18", ""},               {"8.8.8.8", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(reachOf(r.text), r.block);
    }
}

// The same precedence holds here: 2001::/23 covers second groups 0 to 1ff, yet 2001:2::1 is
// reported under its own /48, and 2001:20::1 is reachable. In 3fff::/20 the upper four bits of the
// second group have to be 0, so fff is inside and 1000 outside. An address of ::ffff:0:0/96 is out
// of reach even when the IPv4 address in it is reachable.
TEST(InternetReach, Ipv6BlocksOfTheSpecialPurposeRegistry) {
    struct Row {
        const char* text;
        const char* block;
    } rows[] = {
        {"[::1]", "::1/128"},
        {"[::]", "::/128"},
        {"[::2]", ""},                                 // in ::/8, reserved by the IETF but not special-purpose
        {"[::ffff:192.0.2.1]", "::ffff:0:0/96"},
        {"[::ffff:8.8.8.8]", "::ffff:0:0/96"},         // mapped addresses are no destination on the wire
        {"[64:ff9b::8.8.8.8]", ""},                    // well-known NAT64, globally reachable
        {"[64:ff9b:1::1]", "64:ff9b:1::/48"},
        {"[100::1]", "100::/64"},
        {"[100:0:0:1::]", ""},
        {"[2001::1]", ""},                             // Teredo, "N/A" in the registry
        {"[2001:1::1]", ""},                           // anycast exceptions inside 2001::/23
        {"[2001:1::2]", ""},
        {"[2001:1::4]", "2001::/23"},
        {"[2001:2::1]", "2001:2::/48"},
        {"[2001:3::1]", ""},
        {"[2001:4:112::1]", ""},
        {"[2001:10::1]", "2001::/23"},                 // ORCHID, deprecated
        {"[2001:20::1]", ""},
        {"[2001:2f::1]", ""},
        {"[2001:30::1]", ""},
        {"[2001:1ff:ffff::1]", "2001::/23"},
        {"[2001:200::1]", ""},
        {"[2001:db8::1]", "2001:db8::/32"},
        {"[2001:db9::1]", ""},
        {"[2002::1]", ""},                             // 6to4, "N/A"
        {"[3fff::1]", "3fff::/20"},
        {"[3fff:fff::1]", "3fff::/20"},
        {"[3fff:1000::1]", ""},
        {"[5f00::1]", "5f00::/16"},
        {"[fc00::1]", "fc00::/7"},
        {"[fdff:ffff::1]", "fc00::/7"},
        {"[fe00::1]", ""},
        {"[fe80::1]", "fe80::/10"},
        {"[febf::1]", "fe80::/10"},
        {"[fec0::1]", "fec0::/10"},
        {"[ff02::1]", "ff00::/8"},
        {"[2a01:4f8::1]", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(reachOf(r.text), r.block);
    }
}

// A name is matched by whole labels from its end, in any letter case: "bbs.lan" is under .lan,
// "bbslan.net" is not. An entry may have two labels, as .home.arpa has, so "arpa.home.net" does
// not match it. "localhost" is taken without a dot, while "thelocal" is refused as malformed.
TEST(InternetReach, NamesTheDnsNeverAnswers) {
    struct Row {
        const char* text;
        const char* block;
    } rows[] = {
        {"localhost", ".localhost"},   {"LOCALHOST", ".localhost"},   {"bbs.localhost", ".localhost"},
        {"bbs.local", ".local"},       {"bbs.lan", ".lan"},           {"bbs.internal", ".internal"},
        {"bbs.home.arpa", ".home.arpa"}, {"bbs.home", ".home"},       {"bbs.corp", ".corp"},
        {"bbs.test", ".test"},         {"bbs.invalid", ".invalid"},   {"bbs.example", ".example"},
        {"www.example.org", ""},       {"example.com", ""},           // delegated: IANA answers for them
        {"bbs.dn42", ".dn42"},         // tqwnet.233 line 358
        {"x.onion", ".onion"},         {"x.i2p", ".i2p"},             {"x.alt", ".alt"},
        {"BBS.LAN", ".lan"},
        // every name of the table, in other letter cases too: none may be
        // passed over by the look at the last label that rules out the others
        {"bbs.intranet", ".intranet"}, {"bbs.Intranet", ".intranet"}, {"bbs.private", ".private"},
        {"bbs.PRIVATE", ".private"},   {"x.Onion", ".onion"},         {"HOST.Home.Arpa", ".home.arpa"},
        {"bbs.Local", ".local"},       {"a.Corp", ".corp"},           {"a.TEST", ".test"},
        {"a.Invalid", ".invalid"},     {"a.EXAMPLE", ".example"},     {"a.DN42", ".dn42"},
        {"a.Alt", ".alt"},             {"a.I2p", ".i2p"},             {"a.Home", ".home"},
        {"a.Internal", ".internal"},   {"Bbs.LocalHost", ".localhost"},
        // names that merely contain those words
        {"local.org", ""},             {"bbslan.net", ""},            {"lan.example.net", ""},
        {"myexample.org", ""},         {"thelocal", "malformed"},     {"arpa.home.net", ""},
        {"bbs.darktech.org", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(reachOf(r.text), r.block);
    }
}

// An accepted domain lifts the report for names under it and leaves the other blocks in force.
TEST(InternetReach, OverlaysTheNetworkAccepts) {
    std::vector<std::string_view> dn42 = {"dn42"};
    EXPECT_EQ(reachOf("bbs.dn42", dn42), "");
    EXPECT_EQ(reachOf("BBS.DN42", dn42), "");
    EXPECT_EQ(reachOf("bbs.onion", dn42), ".onion");     // only the overlays named
    EXPECT_EQ(reachOf("bbs.lan", {"lan"}), "");          // a network may accept any domain as its own
    // Reachable on its own account: the top label is xdn42, and the entry .dn42 does not match a
    // label that merely ends in those letters.
    EXPECT_EQ(reachOf("bbs.xdn42", {"dn42"}), "");
    EXPECT_EQ(reachOf("192.168.1.20", dn42), "192.168.0.0/16");  // names only
    EXPECT_EQ(reachOf("bbs.dn42", {""}), ".dn42");       // an empty domain takes in nothing
}

// The labels f, n and z have to come in that order, each with a number up to 32767, with an
// optional p label in front. One of the domains has to end the name, though labels such as "dyn"
// may stand between. In "f1.n4500.z2.binkp.network" the domain is only the beginning of a longer
// label, so it names no node.
TEST(InternetNodeName, WhichNodeASystemNameNames) {
    std::vector<std::string_view> domains = {"binkp.net", "fidonet.net", "fidonet.org"};
    struct Row {
        const char* text;
        bool named;
        // The order is zone, net, node, point, the reverse of the text: "p1.f45.n5005.z2" gives 2,
        // 5005, 45, 1.
        uint16_t zone, net, node, point;
        // Says whether there was a p label; the expected point is 0 where there was none, so the
        // number alone would not tell.
        bool hasPoint;
    } rows[] = {
        {"f45.n5005.z2.fidonet.net", true, 2, 5005, 45, 0, false},  // fidonet-2009.002 line 2840
        {"f1.n5000.z2.binkp.net", true, 2, 5000, 1, 0, false},
        {"F63.N5028.Z2.FIDONET.ORG", true, 2, 5028, 63, 0, false},
        {"f0.n4500.z2.binkp.net", true, 2, 4500, 0, 0, false},     // a Host entry's own name
        {"p1.f45.n5005.z2.binkp.net", true, 2, 5005, 45, 1, true},
        {"f335.n469.z2.dyn.binkp.net", true, 2, 469, 335, 0, false},  // z2daily-2025.067: under the domain
        {"f32767.n32767.z32767.binkp.net", true, 32767, 32767, 32767, 0, false},
        {"f32768.n1.z2.binkp.net", false, 0, 0, 0, 0, false},
        {"f1.n4500.z2.fidonet.by", false, 0, 0, 0, 0, false},      // another domain
        {"f1.n4500.z2.binkp.network", false, 0, 0, 0, 0, false},
        {"f1.n4500.binkp.net", false, 0, 0, 0, 0, false},
        {"f.n4500.z2.binkp.net", false, 0, 0, 0, 0, false},
        {"fx1.n4500.z2.binkp.net", false, 0, 0, 0, 0, false},
        {"n4500.f1.z2.binkp.net", false, 0, 0, 0, 0, false},
        {"f1.n4500.z2", false, 0, 0, 0, 0, false},
        {"f1.n4500.z2.", false, 0, 0, 0, 0, false},
        {"f123456.n1.z2.binkp.net", false, 0, 0, 0, 0, false},
        {"bbs.binkp.net", false, 0, 0, 0, 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // A new object for each row, so that values from an earlier name cannot pass for the
        // result of this one.
        internet::NodeName n;
        // Stops at a wrong answer, as the fields compared below mean something only when the name
        // was taken.
        ASSERT_EQ(internet::nodeName(r.text, domains, n), r.named);
        if (r.named) {
            EXPECT_EQ(n.zone, r.zone);
            EXPECT_EQ(n.net, r.net);
            EXPECT_EQ(n.node, r.node);
            EXPECT_EQ(n.point, r.point);
            EXPECT_EQ(n.hasPoint, r.hasPoint);
        }
    }
    internet::NodeName n;
    EXPECT_FALSE(internet::nodeName("f1.n2.z3.binkp.net", {}, n));  // no domains, no node names
}

// Gathers what one entry says and then asks for the first flag of each kind that is left without
// an address. The flag named is the first in the entry's order, IFC for "IFC, IBN", and is spelled
// as in the table even when the entry has "ibn". The two kinds are kept apart: a mail address on
// IMI does not serve IBN.
TEST(InternetEntryAddresses, AnAddressAnywhereServesEveryFlag) {
    struct Row {
        const char* system;
        std::vector<const char*> flags;
        const char* protocol;  // the flag reported without an address, "" for none
        const char* mail;
    } rows[] = {
        // z2daily-2025.067 lines 773 and 787
        {"Sumy_Net", {"MO", "CM", "IBN", "IFC"}, "IBN", ""},
        {"Green_Hell", {"MO", "CM", "IBN"}, "IBN", ""},
        {"Green_Hell", {"IFC", "IBN"}, "IFC", ""},
        {"Pilot_BBS", {"IP", "CM"}, "IP", ""},
        {"Green_Hell", {"IBN", "INA:bbs.example.org"}, "", ""},
        {"Green_Hell", {"INA:bbs.example.org", "IBN", "ITN:23"}, "", ""},
        {"Green_Hell", {"IBN:bbs.example.org", "IFC"}, "", ""},     // one flag's address serves the others
        {"Green_Hell", {"IBN:24555"}, "IBN", ""},                  // a port is no address
        {"bbs.example.org", {"IBN"}, "", ""},                       // the system name is the address
        {"192.0.2.1", {"IBN"}, "", ""},
        {"Green_Hell", {"IBN:bad_name"}, "", ""},                   // malformed, but reported as such
        {"Green_Hell", {"IBN", "INA"}, "IBN", ""},                  // tqwnet.233 line 218
        {"Green_Hell", {"ICM", "INO4", "XA"}, "", ""},              // no protocol flag
        // mail flags and IEM
        {"XStation", {"IBN", "IMI:fido@omp.dp.ua"}, "IBN", ""},     // z2daily-2025.067 line 754
        {"X", {"IMI"}, "", "IMI"},
        {"X", {"IMI", "IUC", "IEM:a@x.org"}, "", ""},
        {"X", {"IEM"}, "", "IEM"},
        {"a@x.org", {"IMI"}, "", ""},                               // FTS-5001 r1: the address in the system name
        {"X", {"EMA:mva2005.bk.ru"}, "", ""},
        {"X", {"ibn"}, "IBN", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.system);
        // The object adds up what it is told, so each row needs its own; an address from one entry
        // would otherwise serve the flags of the next.
        internet::EntryAddresses e;
        e.systemName(r.system);
        // The whole entry is read before the questions are asked, because an address may come
        // after the flag it serves, as in the row with IBN followed by INA and its address.
        for (const char* f : r.flags) e.flag(f);
        const char* p = e.protocolWithoutAddress();
        const char* m = e.mailWithoutAddress();
        // Null means that no flag lacks an address. It is turned into "" to match the rows, since
        // EXPECT_STREQ treats a null pointer and an empty string as different.
        EXPECT_STREQ(p == nullptr ? "" : p, r.protocol);
        EXPECT_STREQ(m == nullptr ? "" : m, r.mail);
    }
}

// In the placeholder rows each group after the first is zeros, whatever the first is: "91-0000000"
// is one, "000-65-218-223-109" is not, and in "1-0-0-1" the last group saves it. A single group,
// an empty group or a field that is not digits gives neither a placeholder nor a country code.
TEST(Phones, PlaceholdersOfOlderLists) {
    struct Row {
        const char* field;
        bool placeholder;
        const char* code;  // the country code of a phone that is no placeholder
    } rows[] = {
        {"000-0-0-0-0", true, ""},     // fidonet-2014.122
        {"00-00-000000", true, ""},    // fidonet-2009.002
        {"0-000-000-0000", true, ""},  // fidonet-2009.002, zone 1
        {"0-000-000-000", true, ""},
        {"1-000-000-0000", true, ""},
        {"91-0000000", true, ""},      // fidonet-2014.122: Madrid's area code and zeros
        {"0-0", true, ""},
        {"1-800-555-0100", false, "1"},
        {"49-201-303026", false, "49"},
        {"7-0112-582210", false, "7"},  // a group that begins with 0 is still a number
        {"000-65-218-223-109", false, "000"},
        {"1-0-0-1", false, "1"},
        {"0", false, ""},               // one group
        {"-Unpublished-", false, ""},
        {"1--0", false, ""},
        {"1-0-", false, ""},
        {"", false, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.field);
        EXPECT_EQ(phones::placeholder(r.field), r.placeholder);
        // The code is asked for only when the row expects no placeholder, so the "" in the
        // placeholder rows is a filler.
        if (!r.placeholder) {
            EXPECT_EQ(phones::countryCode(r.field), std::string_view(r.code));
        }
    }
}

// Guards against a value without a phrase for the reader. The loops walk the numbers between the
// named bounds, so an enumerator placed beyond hostEmpty, mailHost or overlay would go unchecked
// until the bound here is moved.
TEST(InternetDescribe, EveryFaultAndPartHasAPhrase) {
    for (int f = static_cast<int>(Fault::valueMissing); f <= static_cast<int>(Fault::hostEmpty); ++f)
        EXPECT_STRNE(internet::describe(static_cast<Fault>(f)), "") << f;
    for (int p = static_cast<int>(Part::value); p <= static_cast<int>(Part::mailHost); ++p)
        EXPECT_STRNE(internet::describe(static_cast<Part>(p)), "") << p;
    // Starts at 0 and not at a named first value, so the kind with the number 0 needs a phrase
    // too, unlike Fault::none and Part::none, which the loops above do not ask about.
    for (int k = 0; k <= static_cast<int>(reserved::Kind::overlay); ++k)
        EXPECT_STRNE(reserved::describe(static_cast<reserved::Kind>(k)), "") << k;
}

}  // namespace
