#pragma once

#include <cstdint>

#include "engine/Clocks.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "services/AD_VideoInterface.h"

namespace engine {
class Text;
class Toggle;
class UiImage;
}  // namespace engine

// One booster on the HUD (gold, signal or battery): shows the time the
// booster still runs, offers it for gems or an advertisement, and runs it
// from the start and end times kept in the progress record, so that it keeps
// running while the game is closed.
class BoosterButton : public engine::Component, public AD_VideoInterface {
 public:
  engine::Ref<engine::Text> remain_text_;   // hidden while the booster does not run
  int32_t event_type_ = 0;                  // AD_BOOSTER_EVENT: 1 gold, 2 signal, 4 battery
  engine::Ref<engine::Toggle> toggle_;      // on while it runs
  double remain_time_ = 0;                  // seconds; 0 or less: not running
  float update_check_time_ = 0;             // seconds since the text was refreshed
  engine::Ref<engine::UiImage> blink_img_;  // blinks while it does not run
  float blink_time_ = 0;

  static constexpr float kBlinkSeconds = 1.0f;

  void OnClick();
  void CallbackBoost_Ad_Gem(bool ok);
  void AD_VideoResult(RewardedVideoCloseType type) override;
  void CallInappPurcharser();
  void ApplyBoost();
  void DisapplyBoost();
  void UpdateTimeText();

  // A stored date-time text; an empty or unreadable one is the smallest date-time (not running).
  static engine::DeviceTime ParseTime(const std::string& text);

 protected:
  void FixedUpdate() override;

 private:
};
