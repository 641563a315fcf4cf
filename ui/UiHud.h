#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
class Scrollbar;
class Text;
}  // namespace engine
class BoosterButton;
class ListView;

// The heads-up display. A stand-in until the display is built: it shows
// gold, gems, the level and TP (held and needed, with the gauge towards the
// next board), the indicators the board switches, the booster buttons, the
// list of bonus-switch buffs and the board's development; the banners do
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
  // The three booster buttons.
  engine::Ref<BoosterButton> booster_gold_;
  engine::Ref<BoosterButton> booster_signal_;
  engine::Ref<BoosterButton> booster_battery_;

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
  // Each booster button picks up its booster from the stored times (only in play).
  void UpdateBooster();

  // ---- breakdowns and the bonus switch ----
  // In the scene the breakdown button opens MainBoard.OnClickRepairButton and
  // the repair indicator MainBoard.OnClickRepairTimeClearButton.
  engine::Ref<ListView> list_view_;  // rows of the active bonus-switch buffs
  void UpdateBonusSwitch();

  // ---- the board's development ----
  // While a development runs the TP gauge shows its progress and the text
  // under it the time left, refreshed every second; a button shows the
  // development, another its completion.
  bool develop_board_state_ = false;  // the display runs
  bool develop_board_alarm_ = false;  // the completion tip was posted in this run of the display
  engine::Ref<engine::GameObject> button_dev_board_;
  engine::Ref<engine::GameObject> button_dev_compleat_board_;
  static constexpr double kDevelopRefreshSeconds = 1.0;

  // Starts the display unless it runs.
  void ActiveDevelopBoardState();
  // Stops it; the gauge shows TP again.
  void DisableDevelopBoardState();
  // One pass of the display; false when it stopped itself.
  bool UpdateDevelopmentBoard();
  // The gauge of a development of `full` seconds with `remaining` left.
  static float DevelopGauge(double full, double remaining);

 private:
  engine::Routine DevelopRoutine();
  engine::RoutineHandle develop_routine_;
  double develop_full_seconds_ = 0;  // the running development's duration, read on its first pass

  float tp_gage_value_ = 0;
  bool board_upgrade_ = false;
};
