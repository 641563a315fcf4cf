#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class GameObject;
class Scrollbar;
class Text;
}  // namespace engine
class ListView;

// The heads-up display. A stand-in until the display is built: it shows
// gold, gems, the level and TP (held and needed, with the gauge towards the
// next board), the three indicators the board switches and the list of
// bonus-switch buffs; banners, boosters and the development display do
// nothing yet. It keeps no game state: the board pushes every value in.
class UiHud : public engine::Component {
 public:
  engine::Ref<engine::Scrollbar> tp_gage_;
  engine::Ref<engine::Text> tp_percent_text_;
  engine::Ref<engine::Text> text_gold_;
  engine::Ref<engine::Text> text_loan_gold_;
  engine::Ref<engine::Text> text_point_;
  engine::Ref<engine::Text> text_level_;
  engine::Ref<engine::GameObject> button_upgrade_;
  engine::Ref<engine::GameObject> button_breakdown_;
  engine::Ref<engine::GameObject> button_modules_info_;
  engine::Ref<engine::GameObject> repair_obj_;

  void UpdateGold(int64_t gold);
  void UpdateGem(int64_t gem);
  void UpdateLoanGold(int64_t loan_gold);
  void UpdateLevel(const std::string& level);
  float TpGage() const { return tp_gage_value_; }
  void TpGage(float value);
  // The read-out's TP numbers: held and needed for the next board.
  void UpdateTp(int32_t tp, int32_t need);
  void ActiveBoardUpgrade(bool active);
  bool BoardUpgradeActive() const { return board_upgrade_; }

  void ShowEventBanner() {}
  void ShowBoostBanner() {}
  void UpdateBooster() {}
  void ActiveDevelopBoardState() {}

  // ---- breakdowns and the bonus switch ----
  // In the scene the breakdown button opens MainBoard.OnClickRepairButton and
  // the repair indicator MainBoard.OnClickRepairTimeClearButton.
  engine::Ref<ListView> list_view_;  // rows of the active bonus-switch buffs
  void UpdateBonusSwitch();

 private:
  float tp_gage_value_ = 0;
  bool board_upgrade_ = false;
};
