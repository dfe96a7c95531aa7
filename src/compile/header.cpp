// SPDX-License-Identifier: MIT
// The header's text and its calendar; see header.h.
#include "compile/header.h"

#include <cctype>
#include <cstring>
#include <ctime>

namespace {

// Indexed by the values of Weekday, so both must keep the same order, Monday first.
constexpr const char* weekdayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                         "Friday", "Saturday", "Sunday"};
constexpr const char* monthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leapYear(y) ? 29 : days[m - 1];
}

// Days since 1970-01-01 (negative before it), by the usual shift of the year
// to begin in March, so that the leap day ends it.
long daysFromCivil(const CivilDate& d) {
    long y = d.year - (d.month <= 2 ? 1 : 0);
    long era = (y >= 0 ? y : y - 399) / 400;
    long yearOfEra = y - era * 400;
    long monthFromMarch = (d.month + 9) % 12;
    // The fraction gives the days before a month counted from March: April (1) has 31 before it,
    // May (2) 61.
    long dayOfYearFromMarch = (153 * monthFromMarch + 2) / 5 + d.day - 1;
    long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYearFromMarch;
    // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01, which so
    // becomes 0: era 4 gives 584388, and day 306 of its year 369 gives 135080.
    return era * 146097 + dayOfEra - 719468;
}

CivilDate civilFromDays(long z) {
    z += 719468;
    long era = (z >= 0 ? z : z - 146096) / 146097;
    long dayOfEra = z - era * 146097;
    // Leap days are taken out before the division by 365, or a late day of an era would fall into
    // the next year. For 1970-01-01, 135080 - 92 + 3 = 134991 gives year 369.
    long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    long dayOfYearFromMarch = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    long monthFromMarch = (5 * dayOfYearFromMarch + 2) / 153;
    CivilDate d;
    d.day = static_cast<int>(dayOfYearFromMarch - (153 * monthFromMarch + 2) / 5 + 1);
    d.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    d.year = static_cast<int>(yearOfEra + era * 400 + (d.month <= 2 ? 1 : 0));
    return d;
}

// `n` digits at `p`, their value into `v`.
bool digits(const char* p, int n, int& v) {
    v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9') return false;
        v = v * 10 + (p[i] - '0');
    }
    return true;
}

}  // namespace

bool readDate(const char* text, CivilDate& date) {
    if (std::strlen(text) != 10 || text[4] != '-' || text[7] != '-') return false;
    CivilDate d;
    if (!digits(text, 4, d.year) || !digits(text + 5, 2, d.month) || !digits(text + 8, 2, d.day)) return false;
    // The month's range must be tested before daysInMonth() uses it as an index.
    if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > daysInMonth(d.year, d.month)) return false;
    date = d;
    return true;
}

bool readWeekday(const char* word, Weekday& day) {
    std::size_t n = std::strlen(word);
    for (int i = 0; i < 7; ++i) {
        const char* name = weekdayNames[i];
        // Only the full length or exactly three letters go on to the comparison, so "Frid" is
        // refused.
        if (n != 3 && n != std::strlen(name)) continue;
        std::size_t k = 0;
        while (k < n && std::tolower(static_cast<unsigned char>(word[k])) ==
                            std::tolower(static_cast<unsigned char>(name[k])))
            ++k;
        if (k == n) {
            day = static_cast<Weekday>(i);
            return true;
        }
    }
    return false;
}

CivilDate localToday() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// 1970-01-01 was a Thursday.
Weekday weekdayOf(const CivilDate& date) {
    long days = daysFromCivil(date);
    // A remainder is negative for days before 1970, so 7 is added and taken out again: day -4
    // gives -1, then 6, a Sunday. Day 0 gives 3, Thursday.
    long fromMonday = ((days + 3) % 7 + 7) % 7;
    return static_cast<Weekday>(fromMonday);
}

int dayOfYear(const CivilDate& date) {
    return static_cast<int>(daysFromCivil(date) - daysFromCivil(CivilDate{date.year, 1, 1})) + 1;
}

CivilDate nextWeekday(const CivilDate& from, Weekday day) {
    // Adding 7 keeps the difference from going negative: from a Wednesday (2) to Monday (0) is 5
    // days, and the same weekday gives 0.
    long ahead = (static_cast<long>(day) - static_cast<long>(weekdayOf(from)) + 7) % 7;
    return civilFromDays(daysFromCivil(from) + ahead);
}

std::string headerText(const std::string& what, const CivilDate& date) {
    char dayNumber[8];
    int n = dayOfYear(date);
    // Written digit by digit to keep leading zeros: day 7 gives "007".
    dayNumber[0] = static_cast<char>('0' + n / 100);
    dayNumber[1] = static_cast<char>('0' + n / 10 % 10);
    dayNumber[2] = static_cast<char>('0' + n % 10);
    dayNumber[3] = '\0';
    return what + " Nodelist for " + weekdayNames[static_cast<int>(weekdayOf(date))] + ", " +
           monthNames[date.month - 1] + " " + std::to_string(date.day) + ", " + std::to_string(date.year) +
           " -- Day number " + dayNumber;
}
