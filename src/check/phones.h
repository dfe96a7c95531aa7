// SPDX-License-Identifier: MIT
// What a published phone says beyond its form (today.h tests the form): the
// country code it begins with, and whether it is one of the stand-ins for
// "no phone" that lists wrote before FTS-5000 revision 5 let every entry be
// "-Unpublished-". Pure tests of the field's text; the entry check decides
// what to report.
#ifndef ORVEK_PHONES_H
#define ORVEK_PHONES_H

#include <string_view>

namespace phones {

/// The phone is written in groups of digits joined by single "-", two or
/// more, and every digit after the first group is 0: "000-0-0-0-0" and
/// "00-00-000000" (the lists of 2014 and 2009), "1-000-000-0000",
/// "0-000-000-0000" (zone 1 in 2009), "91-0000000" (2014). No number is
/// dialled so: a subscriber number is never all zeros.
bool placeholder(std::string_view field);

/// The first group of a phone written in groups of digits (the country
/// code, FTS-5000 section 5.3), or an empty view when the field is not
/// such a phone.
std::string_view countryCode(std::string_view field);

}  // namespace phones

#endif
