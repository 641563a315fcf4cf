#pragma once

#include <cstdint>
#include <string>

#include "board/Phone_Object.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Routine.h"

namespace engine {
class ParticleSystem;
class Text;
}  // namespace engine

enum class MoveTextDirection : int32_t { Move_Text_Up = 0, Move_Text_Down = 1 };
enum class MoveTextEffectType : int32_t { None = 0, Coin = 1 };

// A floating text (a payout, a reward): it drifts up or down, waits, fades
// out over twenty physics steps and returns to the pool; five seconds after
// it started it goes whatever it is doing. Its drift and fade are only seen:
// nobody looking, they are left out and worked out when somebody looks
// again; its return to the pool is timed apart from them, so it comes at
// the same moment either way.
class MoveText : public Phone_Object {
 public:
  MoveText() { SetVisualOnly(); }
  MoveTextDirection display_direction_ = MoveTextDirection::Move_Text_Up;
  float display_delay_ = 1;
  bool active_text_ = false;
  float lift_delta_ = 5;
  engine::Ref<engine::ParticleSystem> coin_;
  engine::Ref<engine::Text> text_;

  static constexpr float kLifeSeconds = 5;
  static constexpr float kFadePerStep = 0.05f;
  // World units per physics step; under a world canvas at scale 0.01 that is
  // one canvas unit.
  static constexpr float kDriftPerStep = 0.01f;
  // From the text's left end to the coin's centre, in the text's units.
  static constexpr float kCoinGap = 34;
  // Physics steps from the start of the fade to its end.
  static constexpr int kFadeSteps = 20;

  void ActiveText(const std::string& display_string, MoveTextDirection direction, float delay, engine::Color text_color,
                  MoveTextEffectType effect);

 protected:
  void FixedUpdate() override;
  void Update() override;
  void OnVisualsResumed(double skipped) override;

 private:
  // The fade, stepped by hand (a routine would allocate for every text):
  // waiting until fade_at_ (on a frame after the one it began in), then one
  // step a physics step.
  enum class Fade { None, Waiting, Fading };
  void StopFade() { fade_ = Fade::None; }
  void StartFade();
  void Drift(float steps);
  void End();
  Fade fade_ = Fade::None;
  double fade_at_ = 0;
  int64_t fade_mark_ = 0;
  float alpha_ = 1;
  uint64_t end_call_ = 0;
  // Widths of laid-out texts by length and size, shared by every floating
  // text: amounts of one length are about as wide, and laying a text out
  // allocates.
  float MeasuredWidth(const std::string& text);
};
