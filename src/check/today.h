// SPDX-License-Identifier: MIT
// The field rules of today's distribution nodelist, which the configuration
// statement "profile fts-5000" turns on (FTS-5000 revision 5 for the lines and
// fields, FTS-5001 revision 6 for the flags). Each is a pure test of one
// field's text; the entry check (Orvek.cpp) decides when to ask and what to
// report. The structure of the list (duplicates, placement) is in
// structure.h, the check value of the header in checkvalue.h.
//
// Where the standards and the published lists disagree, these follow the
// lists; each such place says so.
#ifndef ORVEK_TODAY_H
#define ORVEK_TODAY_H

#include <cstddef>
#include <cstdint>

namespace today {

/// The keyword that `field` names in any letter case, spelt as the list
/// spells it ("HUB" and "hub" give "Hub"), or "" for the empty field; null
/// when it names none of the seven.
const char* keyword(const char* field);

/// A node, net, region or zone number: one to five decimal digits with a
/// value from 1 to 32767 (0 is the implied node of a Zone, Region or Host
/// line, and no list number is larger).
bool number(const char* field, uint16_t& value);

/// What a phone field other than "-Unpublished-" is.
enum class Phone {
    bad,       // not a phone of the standard
    dialled,   // two or more groups of digits joined by single "-"
    internet,  // "000-" and an IPv4 address with dashes for dots
};
/// The form of a phone field: 3 to 29 characters in one of the two forms.
/// A field that begins with "000-" is an address or nothing: no country
/// code is 000; and no address begins with 0.
Phone phoneForm(const char* field);

/// Why a phone field is bad, for the reason of its report.
enum class PhoneFault {
    length,     // fewer than 3 or more than 29 characters
    address,    // "000-" and no IPv4 address with dashes for dots
    character,  // a character that is neither a digit nor "-"
    emptyGroup, // a "-" at an end, or two together
    oneGroup,   // one group of digits only
};
/// The fault of a field that phoneForm finds bad; `bad` gets the first
/// character that is neither digit nor "-".
PhoneFault phoneFault(const char* field, unsigned char& bad);

/// One of the baud rates the standard calls commonly accepted.
bool standardBaud(int32_t speed);
/// Those rates, as the reasons list them.
const char* standardBaudRates();

/// A field of printable ASCII, at least one character, neither blank nor
/// comma: the character set of every text field and flag.
bool printable(const char* field);

/// A sysop name: printable as above, at most sysopNameMax characters.
bool sysopName(const char* field);
/// The longest sysop name.
constexpr std::size_t sysopNameMax = 36;
/// The first character of `field` that is not printable ASCII or is a
/// blank or a comma, or null.
const char* firstUnprintable(const char* field);

/// The `n` bytes of a line hold a control character (0x00 to 0x1F, 0x7F),
/// its final newline aside. The standard allows none anywhere in the list.
bool controlCharacters(const char* line, std::size_t n);
/// The first of them, or null.
const char* controlCharacter(const char* line, std::size_t n);

/// The flag is one of the Internet protocol or mail flags (the name before
/// its first ":", in any letter case), so that an entry with it can be
/// reached without a phone.
bool reachable(const char* flag);

/// The UTF-8 byte-order mark some editors put at the start of a file.
constexpr char byteOrderMark[] = "\xEF\xBB\xBF";
constexpr std::size_t byteOrderMarkLength = 3;

}  // namespace today

#endif
