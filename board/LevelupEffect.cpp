/*
 * Runs a pooled badge's animation as two tweens side by side, the rise deciding when it goes back.
 */
#include "board/LevelupEffect.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"

void LevelupEffect::DrawLevelup(int32_t nGeneration) {
  for (auto& image : images)
    if (auto* o = image.Get()) o->SetActive(false);
  if (!images.empty()) {
    const int32_t last = static_cast<int32_t>(images.size()) - 1;
    // Generation 1 takes picture 0; with 3 pictures, generation 5 clamps to the last, picture 2.
    const int32_t shown = std::min(std::max(nGeneration - 1, 0), last);
    if (auto* o = images[static_cast<std::size_t>(shown)].Get()) o->SetActive(true);
  }

  engine::GameObject* self = &gameObject();
  // Tweens left on a reused object would fight the new ones.
  engine::Tweens::Kill(self);
  engine::Tweens::Scale(self, {2, 2, 2}, kSwellSeconds).OnComplete([self] {
    engine::Tweens::Scale(self, {1, 1, 1}, kSettleSeconds);
  });
  engine::Vec3 to = self->transform().localPosition;
  to.y += kRise;
  engine::Tweens::LocalMove(self, to, kRiseSeconds).OnComplete([this] { Delete(); });
}

void LevelupEffect::DisablePhoneObject() { engine::Tweens::Kill(&gameObject()); }
