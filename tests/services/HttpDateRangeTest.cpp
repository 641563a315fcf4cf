#include <gtest/gtest.h>

#include <chrono>

#include "services/Time_Manager.h"

// Found by fuzzing: a well-formed date far from now overflowed the conversion
// to the device clock, and a year of many digits overflowed while it was read.
// Such dates are refused like ones that do not parse.
TEST(HttpDateRangeTest, DatesTheDeviceClockCannotHoldAreRefused) {
  for (const char* text : {"Tue, 03 Jun 202555555555555 10:20:30 GMT", "Jun 3 10:20:30 20255555555",
                           "Tue, 03 Jun 1039 10:20:30 GMT", "Fri, 31 Dec 9999 23:59:59 GMT", "Sun Nov  6 08:49:37 0001",
                           "Mon, 01 Jan 1677 00:00:00 GMT", "Sat, 01 Jan 2262 00:00:00 GMT"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(Time_Manager::ParseHttpDate(text));
    EXPECT_FALSE(Time_Manager::ServerTimeFromHeader(text));
  }
  // Within the range, as before.
  auto early = Time_Manager::ParseHttpDate("Sat, 01 Jan 1700 00:00:00 GMT");
  ASSERT_TRUE(early);
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(early->time_since_epoch()).count(), -8520336000);
  EXPECT_TRUE(Time_Manager::ParseHttpDate("Fri, 31 Dec 2260 23:59:59 GMT"));
}
