#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "board/Breakdown.h"
#include "board/BreakdownType.h"
#include "board/Phone_State.h"
#include "data/Board_Info.h"
#include "data/Level_Data.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
}
class Battery;
class BoardImages;
class BonusSwitch;
class GameStateIngame;
class InAppPurchaser;
class Module;
class Repairer;
class UiHud;
struct Game_Data;

// The phone's main board of the current generation: it loads the board of
// the saved generation (artwork, modules in their slots, battery), starts
// play, emits signals when the battery asks, and is the one way every
// currency changes, so that caps, totals, experience and the display stay
// consistent.
class MainBoard : public engine::Component {
 public:
  int32_t next_board_key_ = 0;
  int32_t next_board_need_tp_ = 0;
  int64_t next_board_need_gold_ = 0;
  std::shared_ptr<const Board_Info> init_static_board_info_;  // empty until loaded
  int32_t current_phone_state_ = 0;                           // Phone_State bits
  std::map<int32_t, engine::Ref<Module>> active_module_data_map_;

  // Set in the scene.
  engine::Ref<GameStateIngame> ingame_state_;
  engine::Ref<engine::GameObject> ingame_ui_;
  engine::Ref<engine::GameObject> game_manager_;
  engine::Ref<engine::GameObject> game_modules_;
  engine::Ref<engine::GameObject> game_eletrics_;
  std::string module_template_;  // resource path of the one module template
  engine::Ref<Battery> battery_;
  engine::Ref<UiHud> ui_hud_;
  engine::Ref<engine::GameObject> loading_panel_;
  engine::Ref<BonusSwitch> bonus_switch_;
  engine::Ref<BoardImages> boardimages;
  engine::Ref<InAppPurchaser> inapp_purchaser_;

  bool loading_board_ = false;
  bool loading_compleate_ = false;
  std::unique_ptr<Breakdown> breakdown_;
  engine::Ref<Repairer> repairer_;
  int32_t water_effect_key_ = 0;
  int32_t broken_effect_key_ = 0;
  std::shared_ptr<const Level_Data> level_data_;
  int64_t exp_gold_;  // gold still to earn before the next experience point; never saved

  // What the board plays with before a board row is loaded.
  static constexpr float kNoBoardSignalInterval = 4;
  static constexpr float kNoBoardSignalCost = 6;
  static constexpr int32_t kNoBoardBatteryCharge = 2;
  // What a tap on a module or the battery hears while the screen is cracked.
  static constexpr const char* kScreenCrackedNotice = "notice_screen_cracked";

  MainBoard();
  ~MainBoard() override;

  // ---- currencies (all kept in the progress record) ----
  int64_t Current_Have_Gold() const;
  void Current_Have_Gold(int64_t value);
  int64_t Current_Have_LoanGold() const;
  void Current_Have_LoanGold(int64_t value);
  int64_t Current_Have_Gem() const;  // 0 while the player is on the banned list
  void Current_Have_Gem(int64_t value);
  int32_t Current_Have_Tp() const;
  int32_t Current_Exp() const;
  void Current_Exp(int32_t value);
  int32_t Current_Generation() const;
  int32_t Next_Board_Key() const { return next_board_key_; }
  void Next_Board_Key(int32_t v) { next_board_key_ = v; }
  int32_t Next_Board_Need_Tp() const { return next_board_need_tp_; }
  void Next_Board_Need_Tp(int32_t v) { next_board_need_tp_ = v; }
  int64_t Next_Board_Need_Gold() const { return next_board_need_gold_; }
  void Next_Board_Need_Gold(int64_t v) { next_board_need_gold_ = v; }
  float Signal_Interval() const;
  float Signal_Cost() const;
  int32_t Finger_Battery_Charge() const;
  int32_t Current_Phone_State() const { return current_phone_state_; }

  // ---- phone state ----
  void AddPhoneState(Phone_State state);
  void SubPhoneState(Phone_State state);
  bool IsPhoneState(Phone_State state) const;
  // Virtual, like BoardLoad and PlayBoard, so that the flow's tests can stand in for the loading.
  virtual bool IsLoaded() const { return loading_compleate_; }
  virtual bool IsLoading() const { return loading_board_; }
  bool IsBreakdown() const;
  bool IsRepair() const;

  // ---- loading and play ----
  // Virtual so that the flow's tests can watch the calls.
  virtual void BoardLoad();
  void LoadModules();
  void ClearModules();
  void ActiveModules();
  bool GetModuleComponent(int32_t module_key, Module*& module) const;
  virtual void PlayBoard(bool upgrade);

  void UpdateGold(int64_t add_gold) { Current_Have_Gold(Current_Have_Gold() + add_gold); }
  void UpdateTP(int32_t add_tp);
  void UpdateGoldText();
  void UpdateTpText();
  void UpdateGemText();
  void UpdateLevelText(const std::string& level);
  void UpdateLevelUP();
  // The level's experience so far on the HUD's ring.
  void UpdateExpText();
  void CheckModulLevelUp();

  void OuputElectirc(bool light_signal);
  void OnCompleteElectricMove();

  void ResetBoard();
  void ClearBoard();
  void EnableBoosterLineEffect();
  void DisableBoosterLineEffect();

  // ---- board development ----
  // Enough TP for the next board (and there is one).
  bool IsActiveUpgradeBtn() const;
  // That, and enough gold.
  bool IsUpgradeable() const;
  // Opens the board popup.
  void OnClickMainBoardUpgrade();
  // Pays the next board's TP and gold and starts its development, which ends
  // after the generation's hours by the server-corrected clock. Nothing while
  // one runs, on the last generation, or when the price cannot be paid.
  void ProceedDevelopment();
  // Stops the development display (the development itself goes on).
  void StopDevelopment();
  // Moves to the next board: bought modules keep their levels, new slots get
  // their default modules, and the game passes through the upgrade cartoon.
  void UpgradeMainBoard();

  // ---- board breakdowns and repairs ----
  void OnFlooding();
  void OnScreenBreakage();
  // The HUD's breakdown button: the repair popup of the board's breakdown.
  void OnClickRepairButton();
  // The HUD's repair indicator: finish the running repair for gems or an advertisement.
  void OnClickRepairTimeClearButton();
  void OnStartRepair();
  void AutoRepair();
  void OnCompleteRepair(bool auto_repair);
  void ClearRepair();
  void RepairScreenBreakage();
  // The board's breakdown: Board_Flooding, Board_Screen_Breakage or None_Type.
  BreakdownType CurrentBreakdownType() const;
  double BreakdownSince() const { return breakdown_since_; }
  // Game seconds until the board repairs itself; -1 when none is scheduled.
  double AutoRepairIn() const;

  // The help tip (title and text keys) under a help bit, once per installation.
  static void ShowHelpTip(const char* title_key, const char* text_key, int32_t help_bit);
  static std::string BoardImagesPath(int32_t generation);
  // The board the managers know of, or null; asking creates nothing.
  static MainBoard* Current();

 protected:
  void Start() override;

 private:
  engine::Routine LoadRoutine();
  bool LoadStepBoard();
  void LoadStepRest(int step);
  void UpdateBoardState();
  void SetUpgradableFromButton();
  // Whether the modules and the battery can be used (screen breakage stops them).
  void SetPartsTakeTaps(bool on);
  void ScheduleAutoRepair(BreakdownType type);
  // The water and the cracks cover the whole board, not a corner of it.
  void SpreadOverBoard(int32_t key, float scale);
  static constexpr float kWaterScale = 2.0f;
  static constexpr float kBrokenScale = 2.25f;
  void CancelAutoRepair();
  void LevelText(const Level_Data& level);
  static Game_Data& Data();

  engine::RoutineHandle load_routine_;
  uint64_t auto_repair_call_ = 0;
  double auto_repair_at_ = -1;
  double breakdown_since_ = -1;
};
