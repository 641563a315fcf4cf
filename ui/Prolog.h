#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class GameObject;
}

// The story shown before the very first game: full-screen pages, one at a
// time; going past the last page calls the end callback.
class Prolog : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> prolog_imgs_;
  int32_t view_index_ = 0;
  std::function<void()> callback_;

  // Hides every page that shows and shows the given one.
  void OnViewPage(int32_t page);
  // The next page, or the end callback after the last one (the index stays).
  void OnNext();
  // The previous page; nothing on the first.
  void OnBefore();
  // The story's skip control: the end callback at once, as past the last page.
  void OnSkip();

 protected:
  void Start() override;
};
