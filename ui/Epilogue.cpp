/*
 * Steps through a row of pages by cross-fading. Start hides them all and shows the first; each
 * accepted tap moves view_index_ on and has OnViewPage fade the old page out and the new one in,
 * until a tap on the last page runs the callback instead.
 */
#include "ui/Epilogue.h"

#include <chrono>

#include "data/Game_Local_Save_Data.h"
#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiImage.h"

void Epilogue::Start() {
  for (auto& page : prolog_imgs_)
    if (page) page->SetActive(false);
  OnViewPage(0);
}

void Epilogue::OnViewPage(int32_t page) {
  for (auto& shown : prolog_imgs_) {
    engine::GameObject* object = shown.Get();
    if (!object || !object->ActiveSelf()) continue;
    if (auto* image = object->GetComponent<engine::UiImage>()) {
      engine::Tweens::Kill(object);
      // The handle is captured and tested again, since the page may be gone when the fade ends.
      engine::Tweens::Alpha(image, 0, 1.0).OnComplete([shown] {
        if (shown) shown->SetActive(false);
      });
    } else {
      object->SetActive(false);
    }
  }
  if (page < 0 || page >= static_cast<int32_t>(prolog_imgs_.size()) || !prolog_imgs_[page]) return;
  engine::GameObject* next = prolog_imgs_[page].Get();
  if (auto* image = next->GetComponent<engine::UiImage>()) {
    // If the page asked for is already showing, the loop above has just started its fade-out,
    // which would hide it again.
    engine::Tweens::Kill(next);
    image->SetColor({1, 1, 1, 0});
    engine::Tweens::Alpha(image, 1, 2.0);
  }
  next->SetActive(true);
}

void Epilogue::OnNext() {
  const engine::DeviceTime now = Game_Local_Save_Data::RealTime();
  // A clock set back behind lock_time_ lets the tap through instead of locking the pages.
  if (lock_time_ != engine::DeviceTime::min() && now > lock_time_ &&
      now - lock_time_ <
          std::chrono::duration_cast<engine::DeviceTime::duration>(std::chrono::duration<double>(kPageLockSeconds)))
    return;
  if (view_index_ + 1 >= static_cast<int32_t>(prolog_imgs_.size())) {
    if (callback_) {
      // Called through a copy, so the callback may replace callback_ while it runs.
      auto callback = callback_;
      callback();
    }
    return;
  }
  lock_time_ = now;
  OnViewPage(++view_index_);
}

void Epilogue::OnPointerClick(engine::PointerEventData&) { OnNext(); }
