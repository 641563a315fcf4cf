/*
 * Follows the happy hour event on a simulated board and clock, and checks the daily notifications
 * that announce it. A scene fixes the zone and the time of day, play is started, and the tests
 * then step frames and read the event's value, the battery, the notice popup and the HUD alarm.
 * The first test walks through several hours in one scene, so each of its stages builds on the
 * clock and state left by the one before. The second replaces the notification platform with a
 * recorder and needs no play at all.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "board/Battery.h"
#include "engine/ui/Text.h"
#include "events/Event_Manager.h"
#include "platform/LocalNotifications.h"
#include "services/Time_Manager.h"
#include "tests/board/BoardTestScene.h"
#include "ui/NoticeAutoHidePopup.h"
#include "ui/UiHud.h"

namespace {

using namespace std::chrono;

// A board in play whose clock starts at a given time of day, UTC being the
// device's zone; the happy hour's routine runs on it.
struct HappyHourScene : BoardTestScene {
  explicit HappyHourScene(hours hour, minutes minute, seconds second) {
    // The source is static and outlives the scene, so the destructor has to take it out again.
    // With an offset of 0 the simulated hour is also the local hour.
    Time_Manager::SetZoneOffsetSource([](Time_Manager::DateTime) { return seconds(0); });
    engine->GetClocks().UseSimulated(sys_days{2026y / 1 / 5} + hour + minute + second);
  }
  ~HappyHourScene() { Time_Manager::SetZoneOffsetSource(nullptr); }
  // The event's value and notice are already set when this returns, so anything that should
  // influence the start, such as an empty battery, has to be set before the call.
  void PlayWithHappyHours() {
    state->Set(Game_State::InGame_Game);
    board->PlayBoard(false);
  }
  // Runs frame by frame for up to `seconds` and answers the first notice that
  // shows in that time ("(none)" when none does).
  std::string NextNotice(double seconds) {
    NoticeAutoHidePopup* notice = ui->popup_notice_.Get();
    const double until = engine->GameTime() + seconds;
    // Starting from the current visibility means a notice already on screen is not reported; it
    // must hide and show again to count.
    bool was_shown = notice->gameObject().ActiveSelf();
    while (engine->GameTime() < until) {
      engine->Frame();
      const bool shown = notice->gameObject().ActiveSelf();
      if (shown && !was_shown) return notice->text_content_->GetText();
      was_shown = shown;
    }
    return "(none)";
  }
  // Looks at the present moment without running a frame; a missing popup reads the same as a
  // hidden one.
  std::string Notice() {
    NoticeAutoHidePopup* notice = ui->popup_notice_.Get();
    return notice && notice->gameObject().ActiveSelf() ? notice->text_content_->GetText() : std::string("(none)");
  }
};

constexpr int32_t kOdd = static_cast<int32_t>(Happy_Hour_Event::Hour_Odd_Number);
constexpr int32_t kEven = static_cast<int32_t>(Happy_Hour_Event::Hour_Even_Number);

TEST(HappyHourTest, TheKindFollowsTheClocksHourActsOnTheBatteryAndEndsAtAnHourWithoutOne) {
  HappyHourScene s(13h, 59min, 30s);
  s.Game().remain_battery_ = 0;  // a discharged battery recharges in timed steps
  s.PlayWithHappyHours();
  EXPECT_EQ(s.events->happy_hour_value_, kOdd) << "13 o'clock: the odd hours' kind";
  EXPECT_EQ(s.Notice(), "Happy Hour! The battery recharges twice as fast this hour.");
  EXPECT_FALSE(s.hud->ShowEventAlarm()) << "the alarm comes 3 s after the notice";
  s.engine->Frame();
  EXPECT_EQ(s.battery->Current_Capacity(), 14) << "a recharge step doubled";
  // Taken in the odd hour, which leaves the capacity alone, so it can serve as the plain value for
  // the later comparisons.
  const int32_t base = s.battery->Battery_Max_Capacity();
  s.Run(3.1);
  EXPECT_TRUE(s.hud->ShowEventAlarm());

  // The full hour passes; the routine looks again within 60 s.
  s.Run(30 - 3.1 - s.engine->FrameDuration());
  // One frame, 3.1 s and the rest just run add up to the 30 s between 13:59:30 and 14:00:00.
  EXPECT_EQ(s.events->happy_hour_value_, kOdd) << "14:00:00, not yet looked";
  EXPECT_EQ(s.NextNotice(60), "Happy Hour! Battery capacity is doubled this hour.") << "once, within 60 s";
  EXPECT_EQ(s.events->happy_hour_value_, kEven) << "the even hours' kind, the odd one cleared";
  EXPECT_EQ(s.battery->Battery_Max_Capacity(), 2 * base);
  s.Run(3.1);
  EXPECT_TRUE(s.hud->ShowEventAlarm());
  s.hud->OnClickEventAlarm();
  EXPECT_EQ(s.Notice(), "Happy Hour! Battery capacity is doubled this hour.") << "the alarm tells it again";

  // An hour without a kind ends it, with its notice, and the alarm goes out.
  s.events->happyhour_map_.erase(15);
  // The search begins shortly after 14:00, so a window of 3600 s reaches past 15:00, the hour just
  // erased.
  EXPECT_EQ(s.NextNotice(3600), "Happy Hour is over.");
  EXPECT_EQ(s.events->happy_hour_value_, 0);
  s.Run(1);
  EXPECT_FALSE(s.hud->ShowEventAlarm());
  EXPECT_EQ(s.battery->Battery_Max_Capacity(), base);
  EXPECT_EQ(s.NextNotice(3600), "Happy Hour! Battery capacity is doubled this hour.") << "16 o'clock has its kind";
  EXPECT_EQ(s.events->happy_hour_value_, kEven);
}

TEST(HappyHourTest, TheDailyNotificationsAreScheduledForTheirNextTime) {
  struct Recorder : platform::LocalNotifications {
    // Declared before the scene, the recorder is in place during its set-up and is destroyed after
    // it. The size of 3 checked below therefore also shows that set-up scheduled nothing.
    Recorder() { Install(this); }
    ~Recorder() override { Uninstall(this); }
    std::vector<platform::LocalNotification> scheduled;
    void Schedule(const platform::LocalNotification& n) override { scheduled.push_back(n); }
    void Cancel(int32_t) override {}
  } recorder;
  HappyHourScene s(9h, 30min, 0s);
  const std::vector<int32_t> ids = s.events->HappyHourPushMessage();
  EXPECT_EQ(ids, (std::vector<int32_t>{4, 5, 6}));
  ASSERT_EQ(recorder.scheduled.size(), 3u);
  // Delays run from 09:30 to the next occurrence: 09:00 is 23.5 h away, or 84,600,000 ms, and
  // 12:00 is 2.5 h away, or 9,000,000 ms.
  struct Expected {
    int32_t id;
    int64_t delay_ms;
    const char* title;
  } expected[] = {{4, (23h + 30min) / 1ms, "Happy Hour: Fast Charging"},
                  {5, (2h + 30min) / 1ms, "Happy Hour: Double Capacity"},
                  {6, (9h + 30min) / 1ms, "Happy Hour: Fast Charging"}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const platform::LocalNotification& n = recorder.scheduled[i];
    EXPECT_EQ(n.id, expected[i].id);
    // From 09:30 and the few frames the scene took to start.
    EXPECT_NEAR(n.delay_ms, expected[i].delay_ms, 1000) << "9 o'clock has passed: tomorrow; 12 and 19 today";
    EXPECT_EQ(n.title, expected[i].title);
    EXPECT_FALSE(n.text.empty());
    EXPECT_EQ(std::vector<uint8_t>(n.accent, n.accent + 4), (std::vector<uint8_t>{255, 68, 68, 255}));
    EXPECT_TRUE(n.sound && n.vibrate && n.lights);
  }
}

}  // namespace
