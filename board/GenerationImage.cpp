#include "board/GenerationImage.h"

#include "engine/GameObject.h"

namespace {
void Show(const engine::Ref<engine::GameObject>& object, bool on) {
  if (auto* o = object.Get()) o->SetActive(on);
}
}  // namespace

void GenerationImage::Start() {
  // A picture drawn before the first step stays: resetting then would blank
  // a badge that a panel set up as it was built.
  if (!images_.empty() && drawindex_ < 0) Reset();
}

void GenerationImage::Reset() {
  for (auto& image : images_) Show(image, false);
  Show(front_, false);
  Show(back_, false);
  max_image_count_ = static_cast<int32_t>(images_.size());
}

void GenerationImage::DrawImage(int32_t index, bool drowfront, bool drowback) {
  if (drawindex_ < 0 && max_image_count_ == 0) Reset();
  if (index < 0 || index >= max_image_count_ || index >= static_cast<int32_t>(images_.size())) return;
  if (drawindex_ >= 0 && drawindex_ < static_cast<int32_t>(images_.size())) Show(images_[drawindex_], false);
  Show(images_[index], true);
  drawindex_ = index;
  // An overlay not asked for is hidden, so a badge redrawn for another
  // generation does not keep the previous one's mark.
  Show(front_, drowfront);
  Show(back_, drowback);
}
