// SPDX-License-Identifier: MIT
// The nodelist entry record: one entry in fixed-size text fields, and the
// current zone and network, which every check of an entry reads. The check
// that fills the record is ndlStr::parse in Orvek.cpp. A leaf header: the
// configuration's network rules read the record as well.
#ifndef ORVEK_ENTRY_H
#define ORVEK_ENTRY_H

#include <cstdint>

#include "boolean.h"
#include "orvek_limits.h"

/// One nodelist entry in fixed-size text fields.
class ndlStr {
public:
    char Prefix[prefixSize];
    uint16_t Number;
    char System[nameBufferSize];
    char Location[nameBufferSize];
    char Sysop[nameBufferSize];
    char Phone[phoneBufferSize];
    int32_t Speed;   // the baud rate; a value beyond 2147483647 is reported, not stored
    int32_t nFlags;  // declared for a count of flags; nothing sets or reads it
    char Flags[flagsBufferSize];

    /// The current zone: the number of the last valid Zone line.
    inline static uint16_t currZone = initialZone;
    /// The current network: the number of the last valid Zone, Region or Host line.
    inline static uint16_t currNet = initialNet;

    /// Checks one line and fills the record; false after error 104 or 105.
    boolean parse(char* input);
    /// Dumps the record on standard output, one field a line.
    void print();
};

#endif
