#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "services/AD_VideoInterface.h"

namespace engine {
class Button;
class Text;
}  // namespace engine
class GenerationImage;
struct Board_Info;

// The board change popup: the current board beside the next one, the start
// of the next board's development, its countdown (refreshed every second
// while open), its shortening for gems or a rewarded video, and at last the
// change to the next board. Which buttons show follows from the recorded
// development and whether the next board can be paid for.
class BoardPopup : public engine::Component, public AD_VideoInterface {
 public:
  engine::Ref<engine::Text> text_current_content_;
  engine::Ref<engine::Text> text_next_content_;
  engine::Ref<engine::Text> text_generation_;
  engine::Ref<engine::Text> text_ad_;  // may be unassigned
  engine::Ref<engine::GameObject> popup_back_;
  engine::Ref<GenerationImage> img_;
  // Each may be unassigned; the OK button's caption is the localized text inside it.
  engine::Ref<engine::Button> ok_button_;
  engine::Ref<engine::Button> gem_button_;
  engine::Ref<engine::Button> ad_button_;

  static constexpr double kRefreshSeconds = 1.0;
  // A video (or its price in gems) takes this much off the development.
  static constexpr double kShortenSeconds = 2 * 3600.0;

  void OpenPopup();
  void UpdatePopupText();
  void HidePopup();
  void OnClickButton();
  void OnClickUseGem();
  void OnClickAd();
  void AD_VideoResult(RewardedVideoCloseType type) override;
  void OnClickDevelopmentBoard();
  void OnClickUpgradeBoard();
  void CallInappPurcharser();

  bool IsShown() const { return gameObject().ActiveInHierarchy(); }

 private:
  // "Still needed: …" with the gold and TP the development lacks, or empty.
  static std::string MissingText(const Board_Info& current);
  // A development runs and has time left to take off.
  static bool CanShorten();
  void CancelRefresh();

  uint64_t refresh_ = 0;  // the pending 1 s refresh, 0 for none
};
