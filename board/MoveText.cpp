/*
 * Runs one floating text from its launch to its return to the pool. ActiveText fills in the text
 * and starts two independent clocks: the fade state, which Update and FixedUpdate carry from
 * Waiting to Fading, and a delayed call to End, which alone finishes the text. FixedUpdate moves
 * and fades in single physics steps. OnVisualsResumed applies the steps missed in one go, so both
 * must use the same amounts per step.
 */
#include "board/MoveText.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Text.h"

void MoveText::ActiveText(const std::string& display_string, MoveTextDirection direction, float delay,
                          engine::Color text_color, MoveTextEffectType effect) {
  display_delay_ = 1;
  lift_delta_ = kLifeSeconds;
  engine::Text* text = text_.Get();
  if (!text) {
    engine::Log::Error("MoveText text find fail");
    return;
  }
  text->SetText(display_string);
  text->SetColor(text_color);
  if (engine::ParticleSystem* coin = coin_.Get()) {
    if (effect == MoveTextEffectType::Coin) {
      // Just left of the text, however long the amount is.
      const float width = MeasuredWidth(display_string);
      // A text 100 units wide puts the coin at -50 - 34 = -84, measured from the centre.
      coin->gameObject().transform().localPosition.x = -width / 2 - kCoinGap;
      coin->gameObject().SetActive(true);
      coin->Main().startLifetime = delay;
      coin->Play();
    } else {
      coin->gameObject().SetActive(false);
    }
  }
  display_direction_ = direction;
  display_delay_ = delay;
  active_text_ = true;
  fade_ = Fade::Waiting;
  fade_at_ = engine().GameTime() + delay;
  // Even with a delay of 0 the fade waits for a later frame than this one.
  fade_mark_ = engine().FrameCount();
  // Gone when its fade would have ended, at the latest after its life.
  if (end_call_) CancelInvoke(end_call_);
  const double step = engine().PhysicsStepDuration();
  // With a physics step of 0.02 s, a delay of 1 ends at 1.4 s, while a delay of 4.8 would give 5.2
  // and is capped at 5.
  end_call_ = Invoke([this] { End(); }, std::min<double>(kLifeSeconds, delay + kFadeSteps * step));
}

void MoveText::End() {
  end_call_ = 0;
  active_text_ = false;
  StopFade();
  Delete();
}

// Measures what the text component holds now, so SetText must come first. The first text of a
// given byte length sets the width for later ones until the font size differs; 40 bytes or more
// are measured every time.
float MoveText::MeasuredWidth(const std::string& shown) {
  struct Measure {
    float size = 0, width = 0;
  };
  static std::array<Measure, 40> widths;
  engine::Text* text = text_.Get();
  if (!text) return 0;
  if (shown.size() >= widths.size()) return text->PreferredSize().x;
  Measure& known = widths[shown.size()];
  if (known.size != text->FontSize()) known = {text->FontSize(), text->PreferredSize().x};
  return known.width;
}

void MoveText::FixedUpdate() {
  lift_delta_ -= static_cast<float>(engine().PhysicsStepDuration());
  if (fade_ == Fade::Fading) {
    alpha_ = std::max(0.f, alpha_ - kFadePerStep);
    if (engine::Text* text = text_.Get()) text->SetAlpha(alpha_);
  }
  if (active_text_) Drift(1);
}

void MoveText::Drift(float steps) {
  if (engine::Text* text = text_.Get()) {
    engine::GameObject& moved = text->gameObject();
    engine::Vec3 at = moved.WorldPosition();
    const float step = display_direction_ == MoveTextDirection::Move_Text_Up ? kDriftPerStep : -kDriftPerStep;
    at.y += step * steps;
    moved.SetWorldPosition(at);
  }
}

void MoveText::StartFade() {
  alpha_ = 1;
  if (engine::Text* text = text_.Get()) text->SetAlpha(alpha_);
  fade_ = Fade::Fading;
}

void MoveText::Update() {
  if (fade_ != Fade::Waiting) return;
  // The small tolerance absorbs rounding in the summed frame times.
  if (engine().FrameCount() <= fade_mark_ || engine().GameTime() + 1e-6 < fade_at_) return;
  StartFade();
}

// Where the drift and the fade would be by now.
void MoveText::OnVisualsResumed(double skipped) {
  if (!active_text_) return;
  const double step = engine().PhysicsStepDuration();
  const double now = engine().GameTime();
  lift_delta_ -= static_cast<float>(skipped);
  Drift(static_cast<float>(std::floor(skipped / step)));
  if (fade_ == Fade::Waiting && now + 1e-6 >= fade_at_) {
    StartFade();
    // Counted from fade_at_, not from the whole skip, because part of the skip may still have been
    // waiting: 0.11 s past fade_at_ at 0.02 s a step is 5 whole steps, so alpha is 0.75.
    alpha_ = 1 - kFadePerStep * static_cast<float>(std::floor((now - fade_at_) / step));
  } else if (fade_ == Fade::Fading) {
    alpha_ -= kFadePerStep * static_cast<float>(std::floor(skipped / step));
  }
  alpha_ = std::max(0.f, alpha_);
  if (engine::Text* text = text_.Get()) text->SetAlpha(alpha_);
}
