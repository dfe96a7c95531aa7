// SPDX-License-Identifier: MIT
// The entry record: its dump format and the initial zone and network.
#include <gtest/gtest.h>

#include "support/stdout_capture.h"
#include "Orvek.h"

// Output is captured from stdout and compared whole, so each blank line of the dump counts as much
// as the two zeros.
TEST(Record, PrintOfAFreshRecord) {
    ndlStr fresh{};
    EXPECT_EQ(stdoutOf([&] { fresh.print(); }), "\n0\n\n\n\n\n0\n\n");
}

// Both values are static and shared by the whole process, so this holds only while any test that
// ran earlier and moved them has put them back.
TEST(Record, InitialZoneAndNetwork) {
    EXPECT_EQ(ndlStr::currZone, 2);
    EXPECT_EQ(ndlStr::currNet, 50);
}

TEST(Report, CodeHasAtLeastTwoDigits) {
    struct Row { int code; const char* reason; const char* line; };
    // Two is a minimum width: 1 gains a zero, 1000 stays whole, and -5 gets none because its sign
    // already fills a place. An empty reason still leaves the space after the dashes.
    const Row rows[] = {
        {1, "Orvek.cfg", "***Error 01 -- Orvek.cfg\n"},
        {4, "no memory NetCfg", "***Error 04 -- no memory NetCfg\n"},
        {10, "x", "***Error 10 -- x\n"},
        {99, "x", "***Error 99 -- x\n"},
        {106, "Illegal phone", "***Error 106 -- Illegal phone\n"},
        {105, "", "***Error 105 -- \n"},
        {1000, "x", "***Error 1000 -- x\n"},
        {-5, "x", "***Error -5 -- x\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        EXPECT_EQ(stdoutOf([&] { report({r.code, r.reason}); }), r.line);
    }
}
