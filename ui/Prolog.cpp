/*
 * Shows one page object at a time: Start hides them all and shows page 0, next and back move
 * view_index_, and going past the end or skipping calls callback_.
 */
#include "ui/Prolog.h"

#include "engine/GameObject.h"

void Prolog::Start() {
  for (auto& page : prolog_imgs_)
    if (page) page->SetActive(false);
  OnViewPage(0);
}

void Prolog::OnViewPage(int32_t page) {
  for (auto& shown : prolog_imgs_)
    if (shown && shown->ActiveSelf()) shown->SetActive(false);
  if (page >= 0 && page < static_cast<int32_t>(prolog_imgs_.size()) && prolog_imgs_[page])
    prolog_imgs_[page]->SetActive(true);
}

void Prolog::OnNext() {
  if (view_index_ + 1 >= static_cast<int32_t>(prolog_imgs_.size())) {
    // The callback may destroy this viewer; it runs last.
    if (callback_) {
      // A copy is called, so the running function outlives callback_ if the viewer is destroyed.
      auto callback = callback_;
      callback();
    }
    return;
  }
  OnViewPage(++view_index_);
}

void Prolog::OnBefore() {
  if (view_index_ <= 0) return;
  OnViewPage(--view_index_);
}

void Prolog::OnSkip() {
  if (!callback_) return;
  auto callback = callback_;
  callback();
}
