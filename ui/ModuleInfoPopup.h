#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Routine.h"

namespace engine {
class Button;
class CanvasGroup;
class Text;
class UiImage;
}  // namespace engine
class GenerationImage;
class Module;

// The details of one module slot: picture, level, income and a hint, with
// one action: level the module up, change it into its successor at the
// maximum level, or buy a module into an empty slot. A level-up keeps the
// popup open and refreshes it in place.
class ModuleInfoPopup : public engine::Component {
 public:
  static constexpr double kOpenSeconds = 1.0;
  static constexpr double kFadeSeconds = 0.3;
  static constexpr double kShrinkSeconds = 0.5;
  static constexpr double kHideSeconds = 0.7;

  engine::Ref<engine::UiImage> module_image_;
  engine::Ref<engine::Text> module_level_text;
  // Panels that stop taking touches while this popup is open.
  std::vector<engine::Ref<engine::CanvasGroup>> blocks_raycast_tragets_;
  engine::Ref<engine::GameObject> main_camera_;
  engine::Ref<engine::GameObject> target_module_;
  engine::Ref<engine::Button> upgrade_button_;
  engine::Ref<engine::Button> change_button_;
  engine::Ref<engine::Button> buy_button_;
  engine::Ref<engine::Text> module_name_text_;
  engine::Ref<engine::Text> current_reward_gold_text_;
  engine::Ref<engine::Text> description_text_;
  engine::Ref<engine::Text> need_gold_text_;
  engine::Ref<engine::Text> reward_tp_text_;
  engine::Ref<engine::Text> reward_gold_text_;
  engine::Ref<engine::Text> upgrade_text;
  engine::Ref<GenerationImage> imgs_;
  engine::Ref<engine::GameObject> popup_back_;
  engine::Ref<Module> module_;
  bool open_motion_skip_ = false;

  void OpenPopup(Module* module);
  void HidePopup();
  // The action of whichever button is shown.
  void OnClickUpgrade();
  // Shows the same module again without the opening effect.
  void ReOpen();

  // Open and not on its way out.
  bool IsShown() const { return gameObject().ActiveInHierarchy() && !hiding_; }

 private:
  engine::Routine OnHide();
  void BlockTouches(bool block);

  bool hiding_ = false;
  engine::RoutineHandle on_hide_;
};
