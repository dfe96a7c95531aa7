// The entry record: its dump format and the initial zone and network.
#include <gtest/gtest.h>

#include "Orvek.h"

TEST(Record, PrintOfAFreshRecord) {
    ndlStr fresh{};
    testing::internal::CaptureStdout();
    fresh.print();
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n0\n\n\n\n\n0\n\n");
}

TEST(Record, InitialZoneAndNetwork) {
    EXPECT_EQ(ndlStr::currZone, 2);
    EXPECT_EQ(ndlStr::currNet, 50);
}
