// SPDX-License-Identifier: MIT
// What a published phone says beyond its form; see phones.h.
#include "check/phones.h"

#include <cstddef>

namespace phones {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Groups of digits joined by single "-", the whole field, two or more.
bool digitGroups(std::string_view field) {
    std::size_t groups = 0;
    std::size_t run = 0;
    for (char c : field) {
        if (isDigit(c)) {
            ++run;
        } else if (c == '-' && run > 0) {
            ++groups;
            run = 0;
        } else {
            return false;
        }
    }
    return run > 0 && groups >= 1;
}

}  // namespace

// The zeros first: a dialled phone is told from a placeholder at its second
// group's first digit, and every published phone is asked.
bool placeholder(std::string_view field) {
    std::size_t dash = field.find('-');
    if (dash == std::string_view::npos) return false;
    for (char c : field.substr(dash))
        if (c != '0' && c != '-') return false;
    return digitGroups(field);
}

std::string_view countryCode(std::string_view field) {
    if (!digitGroups(field)) return {};
    return field.substr(0, field.find('-'));
}

}  // namespace phones
