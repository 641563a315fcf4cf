// Driver requests and command lines that used to hang a run, overflow a clock
// or quietly do something else than asked.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/Driver.h"
#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiFactory.h"

using nlohmann::json;

namespace {

// Drives App and Driver in the test's own process. The scene holds a real Canvas/Button, so a
// refused tap or hold on that path is due to the limit under test and not to a missing object.
class DriverLimitsTest : public ::testing::Test {
 protected:
  DriverLimitsTest() {
    auto* canvas = engine::Ui::CreateCanvas(app.GetEngine().GetScene(), "Canvas");
    engine::Ui::CreateButton(&canvas->gameObject(), "Button", "OK");
  }
  // Must stay ahead of driver, which is built from it.
  App app{CommandLine{}};
  Driver driver{app};
};

// Puts a NUL inside or at the end of a field. Code that treats the value as a C string would see
// only the part before it: "Canvas", NUL, "/Button" would pass as "Canvas".
json WithNul(json request, const char* field, const std::string& before, const std::string& after) {
  request[field] = before + std::string(1, '\0') + after;
  return request;
}

}  // namespace

// After each refusal the game time and the device clock must stand where they were, so a request
// is checked in full before it has any effect.
TEST_F(DriverLimitsTest, RequestsBeyondTheirLimitsAreRefusedAndChangeNothing) {
  struct Case {
    json request;
    const char* error;
  };
  // The name that a cut at the NUL would leave of the longer one in the table; the check after the
  // loop shows that no such file was written.
  const std::string shot = ::testing::TempDir() + "zorvik-limits.png";
  // 86400 seconds are one day, and 86400.5 lies just past it. The clock offsets go both ways, and
  // 1e300 fits no 64-bit integer.
  const Case cases[] = {
      {{{"cmd", "advance"}, {"seconds", 3.2e8}}, "\"seconds\" must be at most 86400"},
      {{{"cmd", "advance"}, {"seconds", 86400.5}}, "\"seconds\" must be at most 86400"},
      {{{"cmd", "hold"}, {"path", "Canvas/Button"}, {"seconds", 1e9}}, "\"seconds\" must be at most 86400"},
      {{{"cmd", "clock"}, {"offset", 1e10}}, "device clock"},
      {{{"cmd", "clock"}, {"offset", -1e10}}, "device clock"},
      {{{"cmd", "clock"}, {"offset", 1e300}}, "device clock"},
      {WithNul({{"cmd", "screenshot"}}, "file", shot, ".txt"), "\"file\" must not hold a NUL character"},
      {WithNul({{"cmd", "tap"}}, "path", "Canvas", "/Button"), "\"path\" must not hold a NUL character"},
      {WithNul({{"cmd", "hold"}, {"seconds", 1}}, "path", "Canvas/Button", ""),
       "\"path\" must not hold a NUL character"},
      {WithNul({{"cmd", "tree"}}, "path", "Canvas", ""), "\"path\" must not hold a NUL character"},
      // Nothing under the finger: answered at once, not after the hold's seconds.
      {{{"cmd", "hold"}, {"x", 1}, {"y", 1}, {"seconds", 30}}, "nothing takes a touch"},
      // A screenshot the disk did not take is no screenshot.
      {{{"cmd", "screenshot"}, {"file", "/dev/full"}}, "cannot write \"/dev/full\""},
  };
  engine::Engine& e = app.GetEngine();
  // Read once before the cases; the comparisons in the loop expect this clock to stand still
  // between requests.
  const auto device = driver.Handle(R"({"cmd":"state"})")["device_time"];
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request.dump());
    // dump() writes a NUL as an escape, so the request stays one line of valid JSON and the driver
    // meets the character only after parsing.
    json answer = driver.Handle(c.request.dump());
    EXPECT_EQ(answer["ok"], false);
    // An ASSERT, because reading a non-string as a string below would throw.
    ASSERT_TRUE(answer["error"].is_string());
    EXPECT_NE(answer["error"].get<std::string>().find(c.error), std::string::npos) << answer["error"];
    EXPECT_EQ(e.GameTime(), 0);
    EXPECT_EQ(driver.Handle(R"({"cmd":"state"})")["device_time"], device);
  }
  EXPECT_FALSE(std::filesystem::exists(shot));
  // Within the limits all is as before.
  EXPECT_EQ(driver.Handle(R"({"cmd":"clock","offset":86400})")["device_time"], device.get<int64_t>() + 86400);
  EXPECT_EQ(driver.Handle(R"({"cmd":"advance","seconds":1})")["ok"], true);
}

TEST(CommandLineLimitsTest, OutOfRangeValuesAreRefusedWithTheLimit) {
  struct Case {
    std::vector<std::string> args;
    const char* error;  // empty: accepted
  };
  // 18446744073709551615 is 2^64 - 1, the largest 64-bit seed; one more must be refused, not
  // wrapped to 0. The last three seeds are forms strtoull lets through in whole or in part: a
  // leading blank, a sign, and the 0 of 0x10.
  const Case cases[] = {
      {{"--seconds", "1e30"}, "--seconds must be at most 86400"},
      {{"--seconds", "86401"}, "--seconds must be at most 86400"},
      {{"--seconds", "86400"}, ""},
      {{"--seed", "18446744073709551615"}, ""},
      {{"--seed", "18446744073709551616"}, "--seed needs a whole number from 0 to 18446744073709551615"},
      {{"--seed", "99999999999999999999999"}, "--seed needs a whole number from 0 to 18446744073709551615"},
      {{"--seed", " 5"}, "--seed needs a whole number"},
      {{"--seed", "+5"}, "--seed needs a whole number"},
      {{"--seed", "0x10"}, "--seed needs a whole number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    // Fresh for each case, so a message from the case before cannot satisfy the check.
    std::string error;
    auto line = ParseCommandLine(c.args, error);
    if (*c.error == '\0') {
      EXPECT_TRUE(line) << error;
    } else {
      EXPECT_FALSE(line);
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
  std::string error;
  // Accepting the largest seed is not enough, it must arrive exact: by way of a double it would
  // round up to 2^64.
  EXPECT_EQ(ParseCommandLine({"--seed", "18446744073709551615"}, error)->seed, 18446744073709551615u);
}
