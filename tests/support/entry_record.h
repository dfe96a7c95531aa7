// SPDX-License-Identifier: MIT
// An entry record with the fields the configuration's tests read.
#ifndef ORVEK_TESTS_SUPPORT_ENTRY_RECORD_H
#define ORVEK_TESTS_SUPPORT_ENTRY_RECORD_H

#include <cstdint>
#include <cstdio>

#include "entry.h"

/// A fresh record with its Number, System, Flags and Phone set.
inline ndlStr entry(uint16_t number, const char* system, const char* flags, const char* phone) {
    ndlStr e{};
    e.Number = number;
    std::snprintf(e.System, sizeof e.System, "%s", system);
    std::snprintf(e.Flags, sizeof e.Flags, "%s", flags);
    std::snprintf(e.Phone, sizeof e.Phone, "%s", phone);
    return e;
}

#endif
