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
class UiImage;
}  // namespace engine
class BoosterButton;
class LevelRing;
class ListView;

// The heads-up display: gold, gems, the player's level, the TP gauge towards
// the next board, the three booster buttons, the bonus-switch buffs, the
// happy-hour alarm, the event and booster banners that close for the day,
// the board's upgrade and development buttons, the breakdown and repair
// indicators, the gem-shop button and the gold loan. It keeps no game state
// of its own: the board, the boosters and the bonus switch push every value
// in, and every text changes only when a value is pushed.
class UiHud : public engine::Component {
 public:
  // Its step only counts the gold text up.
  UiHud() { SetVisualOnly(); }
  engine::Ref<engine::Scrollbar> tp_gage_;  // its handle's size is the fill
  engine::Ref<engine::Text> tp_percent_text_;
  engine::Ref<engine::Text> text_gold_;
  engine::Ref<engine::Text> text_loan_gold_;  // the debt; never shown by the HUD
  engine::Ref<engine::Text> text_point_;      // gems
  engine::Ref<engine::Text> text_level_;
  engine::Ref<engine::GameObject> button_upgrade_;          // board upgrade, usable look
  engine::Ref<engine::GameObject> button_upgrade_disable_;  // board upgrade, unusable look
  engine::Ref<engine::GameObject> button_dev_board_;
  engine::Ref<engine::GameObject> button_dev_compleat_board_;
  engine::Ref<engine::GameObject> button_breakdown_;  // the board switches it
  engine::Ref<engine::GameObject> button_loan_gold_;  // never shown by the HUD
  engine::Ref<engine::GameObject> button_modules_info_;
  engine::Ref<engine::GameObject> repair_obj_;
  engine::Ref<BoosterButton> booster_gold_;
  engine::Ref<BoosterButton> booster_signal_;
  engine::Ref<BoosterButton> booster_battery_;
  engine::Ref<engine::UiImage> tp_img_;  // the flash over the TP gauge
  engine::Ref<engine::GameObject> event_alarm_;
  engine::Ref<engine::GameObject> event_banner_;
  engine::Ref<engine::GameObject> boost_banner_;
  bool opened_event_banner_ = false;
  bool opened_boost_banner_ = false;
  engine::Ref<ListView> list_view_;  // rows of the active bonus-switch buffs
  engine::Ref<engine::GameObject> inapp_purchasing_btn_;
  bool develop_board_state_ = false;  // the development display runs
  bool develop_board_alarm_ = false;  // the completion tip was posted in this run of the display

  // Besides: the TP held and needed, and the ring of the level's experience.
  engine::Ref<engine::Text> text_tp_;
  engine::Ref<LevelRing> level_ring_;

  static constexpr double kGoldCountSeconds = 0.3;
  static constexpr double kTpFlashSeconds = 1.0;
  static constexpr double kDevelopRefreshSeconds = 1.0;
  static constexpr double kBannerSlideSeconds = 0.35;
  static constexpr float kBannerSlideFrom = -1200;  // the banners come in from the left

  // ---- properties ----
  bool ShowEventAlarm() const;
  void ShowEventAlarm(bool show);
  bool ActiveBoardUpgrade() const;
  void ActiveBoardUpgrade(bool active);
  // The fraction of the TP towards the next board (0 to 1).
  void TpGage(float value);
  float TpGage() const { return tp_gage_value_; }

  // ---- pushed by the board ----
  // Gold counts up to a higher value over kGoldCountSeconds; a lower one shows at once.
  void UpdateGold(int64_t current_gold);
  void UpdateGem(int64_t point);
  void UpdateLevel(const std::string& level);
  void UpdateLoanGold(int64_t current_gold);
  // The read-out's TP numbers: held and needed for the next board.
  void UpdateTp(int32_t tp, int32_t need);
  // The level and how far its experience has come (0 to 1).
  void UpdateExp(int32_t level, float fraction);
  void ShowEventBanner();
  void ShowBoostBanner();
  // Each booster button picks up its booster from the stored times (only in play).
  void UpdateBooster();
  void UpdateBonusSwitch();

  // ---- bound to controls ----
  void OnClickEventAlarm();
  void OnClickEventBannerClose();
  void OnClickEventBannerDayClose(bool check);
  void OnClickBoostBannerClose();
  void OnClickBoostBannerDayClose(bool check);
  void OnClickLoanGold();
  void OnClickGemShop();

  // ---- the gold loan ----
  int64_t GetLoanableGold() const;
  static int64_t LoanableGold(int32_t generation);
  void LoanGold(bool ok);

  // ---- the board's development ----
  // While a development runs the TP gauge shows its progress and the text
  // under it the time left, refreshed every second; a button shows the
  // development, another its completion.
  void ActiveDevelopBoardState();
  void DisableDevelopBoardState();
  // One pass of the display; false when it stopped itself.
  bool UpdateDevelopmentBoard();
  // The gauge of a development of `full` seconds with `remaining` left.
  static float DevelopGauge(double full, double remaining);

  // The text the gold shows now (mid-count while it counts up).
  int64_t ShownGold() const { return shown_gold_; }
  // Today's day of the month by the device clock, as the banners count days.
  static int32_t Today();

 protected:
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnVisualsResumed(double skipped) override;

 private:
  engine::Routine DevelopRoutine();
  void ShowGold(int64_t gold);
  void ShowBanner(engine::GameObject* banner, bool& opened, int32_t close_day);
  static bool HintShowing();
  static void Hide(const engine::Ref<engine::GameObject>& object);

  engine::RoutineHandle develop_routine_;
  bool banners_waiting_ = false;     // asked for while a hint card showed
  double develop_full_seconds_ = 0;  // the running development's duration, read on its first pass
  float tp_gage_value_ = 0;

  // The gold count: from shown_gold_ at count_from_ towards gold_target_.
  int64_t shown_gold_ = 0;
  int64_t count_from_ = 0;
  int64_t gold_target_ = 0;
  double count_elapsed_ = 0;
  bool counting_ = false;
  bool gold_shown_ = false;  // the first value shows at once
};
