// SPDX-License-Identifier: MIT
// The first line of a compiled list and the day it names. Every list and
// segment compiler writes it in one form,
//   ;A FidoNet Nodelist for Friday, December 25, 2026 -- Day number 359 : 12345
// the network's name (or, for a segment, its level and number: "Region 24"),
// the day of publication in English, its day of the year in three digits,
// and after " : " the five digits of the check value of what follows.
//
// Dates are days of the proleptic Gregorian calendar from year 1 to 9999,
// counted without any time zone: the day of publication is a day, not an
// instant. Only "today" is taken from the clock, in local time, as the
// coordinator's calendar on the wall shows it.
#ifndef ORVEK_COMPILE_HEADER_H
#define ORVEK_COMPILE_HEADER_H

#include <string>

struct CivilDate {
    int year = 0, month = 0, day = 0;
};

/// The days of the week as the header names them, Monday first.
enum class Weekday { monday, tuesday, wednesday, thursday, friday, saturday, sunday };

/// Reads "YYYY-MM-DD", a day that exists; false for any other text.
bool readDate(const char* text, CivilDate& date);
/// Reads a day's English name or its first three letters, in any letter case.
bool readWeekday(const char* word, Weekday& day);
/// The day of the local clock.
CivilDate localToday();

Weekday weekdayOf(const CivilDate& date);
/// 1 for January 1, up to 365 or 366.
int dayOfYear(const CivilDate& date);
/// The first `day` from `from` on, `from` itself when it is one.
CivilDate nextWeekday(const CivilDate& from, Weekday day);

/// "WHAT Nodelist for Friday, December 25, 2026 -- Day number 359": the
/// header's text between ";A " and " : ".
std::string headerText(const std::string& what, const CivilDate& date);

#endif
