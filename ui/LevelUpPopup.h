#pragma once

#include <vector>

#include "data/Level_Data.h"
#include "engine/Handle.h"
#include "ui/FlyOutPopup.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine
class ListView;

// The popup announcing a new player level: the level, and one line for each
// thing the new level brings. It hides itself after 3 s, flying to the HUD.
class LevelUpPopup : public FlyOutPopup {
 public:
  static constexpr float kBaseHeight = 520;
  static constexpr float kRowHeight = 110;
  static constexpr double kShowSeconds = 3.0;

  engine::Ref<engine::Text> text_content_;  // not written by the popup
  engine::Ref<engine::Text> text_level_;
  engine::Ref<engine::RectTransform> popup_guide_;  // its height follows the lines
  engine::Ref<ListView> list_view_;

  // The level table rows of the level left and the level reached.
  void OpenPopup(const Level_Data& old_level, const Level_Data& new_level);

  // The localized lines for a rise from old_level to new_level, in their order.
  static std::vector<std::string> Messages(const Level_Data& old_level, const Level_Data& new_level);
};
