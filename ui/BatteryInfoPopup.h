#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"

namespace engine {
class Button;
class CanvasGroup;
class Text;
class UiImage;
}  // namespace engine
class GenerationImage;

// The details of a battery (grade, capacity) and its upgrade to the next
// battery, which the popup performs.
class BatteryInfoPopup : public engine::Component {
 public:
  std::vector<engine::Ref<engine::CanvasGroup>> blocks_raycast_tragets_;
  engine::Ref<engine::GameObject> main_camera_;
  engine::Ref<engine::Text> text_name_;
  engine::Ref<engine::Text> text_grade_;
  engine::Ref<engine::Text> text_capacity_;
  engine::Ref<engine::Text> text_next_;
  engine::Ref<engine::Text> text_next_need_gold_;
  engine::Ref<engine::Text> text_next_capacity_;
  engine::Ref<engine::Button> upgrade_button_;
  engine::Ref<engine::Text> upgrade_button_Text_;
  engine::Ref<engine::GameObject> popup_back_;
  engine::Ref<GenerationImage> imgs_;
  engine::Ref<engine::GameObject> next_text_obj_;
  int32_t battery_key_ = 0;
  // The battery's own picture beside the generation badge.
  engine::Ref<engine::UiImage> battery_image_;

  // key: a battery table key; an unknown one opens nothing.
  void OpenPopup(int32_t key);
  void HidePopup();
  void OnClickUpgrade();

  bool IsShown() const { return gameObject().ActiveInHierarchy(); }

 private:
  void BlockTouches(bool block);
};
