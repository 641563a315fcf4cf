#include "board/MoveText.h"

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
      const float width = text->PreferredSize().x;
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
  StopCoroutine(fade_routine_);
  fade_routine_ = StartCoroutine(FadeRoutine());
}

void MoveText::FixedUpdate() {
  lift_delta_ -= static_cast<float>(engine().PhysicsStepDuration());
  if (lift_delta_ < 0) {
    StopCoroutine(fade_routine_);
    fade_routine_ = {};
    Delete();
    return;
  }
  if (!active_text_) return;
  if (engine::Text* text = text_.Get()) {
    engine::GameObject& moved = text->gameObject();
    engine::Vec3 at = moved.WorldPosition();
    at.y += display_direction_ == MoveTextDirection::Move_Text_Up ? kDriftPerStep : -kDriftPerStep;
    moved.SetWorldPosition(at);
  }
}

engine::Routine MoveText::FadeRoutine() {
  co_await engine::WaitSeconds{display_delay_};
  if (!text_) {
    fade_routine_ = {};
    Delete();
    co_return;
  }
  float alpha = 1;
  text_->SetAlpha(alpha);
  while (true) {
    co_await engine::NextPhysicsStep{};
    alpha -= kFadePerStep;
    if (alpha < 0) break;
    if (engine::Text* text = text_.Get()) text->SetAlpha(alpha);
  }
  active_text_ = false;
  fade_routine_ = {};
  Delete();
}
