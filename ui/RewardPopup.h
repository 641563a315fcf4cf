#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "services/AD_VideoInterface.h"
#include "ui/ButtonClickedEvent.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Text;
}  // namespace engine

// The offline-reward popup: the normal reward, or a doubled one for gems or
// an advertisement. The caller sets ad_onclicked_ right after opening it; the
// answer is true when the doubled reward was paid for, false for the normal
// one. The popup is the receiver of the advertisement it asks for.
class RewardPopup : public engine::Component, public AD_VideoInterface {
 public:
  static constexpr double kOpenSeconds = 1.0;
  static constexpr double kFadeSeconds = 0.3;
  static constexpr double kShrinkSeconds = 0.5;
  static constexpr double kHideSeconds = 0.7;

  // Panels that stop taking touches while this popup is open.
  std::vector<engine::Ref<engine::CanvasGroup>> blocks_raycast_tragets_;
  engine::Ref<engine::Text> content_text_;
  engine::Ref<engine::GameObject> main_camera_;
  ButtonClickedEvent ad_onclicked_;
  engine::Ref<engine::GameObject> popup_back_;
  engine::Ref<engine::Text> ad_text_;
  engine::Ref<engine::Text> add_gold_text_;
  bool request_already_ = false;  // a doubled reward was asked for and its result is pending

  // Both texts already formatted.
  void OpenPopup(const std::string& content, const std::string& add_gold);
  // Fades and shrinks away; the panel goes 0.7 s later. No answer is given.
  void HidePopup();
  void OnClickDoubleRewardGem();
  void OnClickDoubleRewardAd();
  void OnClickNormalReward();
  void AD_VideoResult(RewardedVideoCloseType type) override;
  void CallInappPurcharser();

  // Open and not on its way out.
  bool IsShown() const;

 private:
  engine::Routine OnHide();

  bool hiding_ = false;
  engine::RoutineHandle on_hide_;
};
