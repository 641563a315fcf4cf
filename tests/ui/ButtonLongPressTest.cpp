// The press-and-hold button: when each of its five events comes.

#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/UiFixture.h"
#include "ui/ButtonLongPress.h"

namespace {

// Each listener stores the game time of its call, so a test can check when an event came as well
// as how often. onPressed repeats while the button is held, so it is only counted.
class ButtonLongPressTest : public UiFixture {
 protected:
  ButtonLongPressTest() {
    button = Box(root, "Button", {0, 0}, {200, 200})->AddComponent<ButtonLongPress>();
    button->OnDown.AddListener([this] { downs.push_back(engine.GameTime()); });
    button->OnUp.AddListener([this] { ups.push_back(engine.GameTime()); });
    button->OnClick.AddListener([this] { clicks.push_back(engine.GameTime()); });
    button->onLongPress.AddListener([this] { longs.push_back(engine.GameTime()); });
    button->onPressed.AddListener([this] { ++pressed; });
    engine.Frame();
  }
  // Runs whole frames until the game time has moved on by the given seconds. The 1e-9 keeps
  // rounding in the summed frame times from adding a frame: at 1/30 s a frame, 0.5 s is 15 frames.
  void Frames(double seconds) {
    const double end = engine.GameTime() + seconds;
    while (engine.GameTime() + 1e-9 < end) engine.Frame();
  }

  ButtonLongPress* button = nullptr;
  std::vector<double> downs, ups, clicks, longs;
  int pressed = 0;
};

TEST_F(ButtonLongPressTest, HoldingTwoAndAHalfSecondsRaisesEachEventWhenItShould) {
  const double start = engine.GameTime();
  events.PointerDown(At(0, 0));
  EXPECT_EQ(pressed, 1) << "pressed at once on the press";
  EXPECT_TRUE(downs.empty()) << "the press is told a frame later";
  EXPECT_EQ(button->last_position_, At(0, 0));
  engine.Frame();
  ASSERT_EQ(downs.size(), 1u);
  Frames(2.5);
  ASSERT_EQ(longs.size(), 1u);
  EXPECT_NEAR(longs[0] - start, 1.0, 1.0 / 30 + 1e-6);
  const int frames = static_cast<int>(2.5 * 30);
  // One call at the press, one frame, then 75 more frames come to about 77, inside the 3 allowed
  // around 75.
  EXPECT_NEAR(pressed, frames, 3) << "about once a frame while held";

  // The release splits in two: the click and the end of the hold come inside this call, OnUp only
  // with the next frame.
  events.PointerUp(At(0, 0));
  EXPECT_EQ(clicks.size(), 1u) << "the release over the button is a click";
  EXPECT_TRUE(ups.empty());
  EXPECT_FALSE(button->hold_);
  engine.Frame();
  EXPECT_EQ(ups.size(), 1u);
  const int after = pressed;
  Frames(1);
  EXPECT_EQ(pressed, after) << "nothing more once released";
  EXPECT_EQ(downs.size(), 1u);
  EXPECT_EQ(longs.size(), 1u);
}

TEST_F(ButtonLongPressTest, AReleaseBeforeTheHoldTimeIsNoLongPress) {
  events.PointerDown(At(0, 0));
  Frames(0.9);
  events.PointerUp(At(0, 0));
  // Waiting well past the one-second mark would expose a hold timer that kept running after the
  // release.
  Frames(2);
  EXPECT_TRUE(longs.empty());
  EXPECT_EQ(clicks.size(), 1u);
  EXPECT_EQ(ups.size(), 1u);
  EXPECT_EQ(button->last_position_, At(0, 0)) << "the click keeps where the finger was";
}

TEST_F(ButtonLongPressTest, DraggingOffCancelsTheLongPressAndReleases) {
  events.PointerDown(At(0, 0));
  Frames(0.5);
  // The button reaches 100 units from its centre. Leaving it ends the hold while the finger is
  // still down, so the OnUp counted below comes before any PointerUp.
  events.PointerMove(At(400, 400));  // off the button
  EXPECT_FALSE(button->hold_);
  Frames(2);
  EXPECT_TRUE(longs.empty());
  EXPECT_EQ(ups.size(), 1u);
  events.PointerUp(At(400, 400));
  EXPECT_TRUE(clicks.empty()) << "released elsewhere: no click";
  // Lets anything the release left for a later frame arrive before the count is taken as the
  // baseline.
  Frames(0.1);
  // Hovering over and off again without a press raises nothing.
  const std::size_t released = ups.size();
  events.PointerMove(At(0, 0));
  events.PointerMove(At(400, 400));
  Frames(0.2);
  EXPECT_EQ(ups.size(), released);
}

TEST_F(ButtonLongPressTest, TheHoldTimeIsTheButtons) {
  button->holdTime = 0.25f;
  events.PointerDown(At(0, 0));
  // 0.2 s is 6 frames, short of 0.25 s; the next 3 make 0.3 s, just past it.
  Frames(0.2);
  EXPECT_TRUE(longs.empty());
  Frames(0.1);
  EXPECT_EQ(longs.size(), 1u);
}

}  // namespace
