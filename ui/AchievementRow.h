#pragma once

#include <string>

#include "engine/Handle.h"
#include "ui/ListViewRow.h"

namespace engine {
class Text;
class UiImage;
}  // namespace engine

// One achievement on the achievements screen: its icon, name, what it asks
// for, a progress bar with "n / target", and a check once complete.
class AchievementRow : public ListViewRow {
 public:
  engine::Ref<engine::UiImage> plate_;
  engine::Ref<engine::UiImage> icon_;
  engine::Ref<engine::UiImage> check_;
  engine::Ref<engine::Text> name_;
  engine::Ref<engine::Text> text_;
  engine::Ref<engine::UiImage> bar_;  // filled from the left by the progress
  engine::Ref<engine::Text> progress_;

  struct Shown {
    std::string icon;  // a texture path; empty keeps the template's
    std::string name, text, progress;
    float fraction = 0;  // 0 to 1
    bool completed = false;
    bool odd = false;  // every other row a shade darker
  };
  void Show(const Shown& shown);
  void ResetToTemplate() override;
};
