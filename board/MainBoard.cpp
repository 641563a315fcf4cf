/*
 * Runs the phone board during play: it loads the pictures, modules and battery, keeps the
 * currencies, and drives breakdowns, repairs and development. Its state lives partly in the save,
 * reached through Data(), and partly in the bit set current_phone_state_, which UpdateBoardState
 * turns into HUD buttons. The setters feed one another: gained gold or TP raises experience, which
 * may raise the level, which may pay gems. BoardLoad comes before PlayBoard, because PlayBoard
 * activates the modules that loading put into active_module_data_map_. A breakdown sets a state
 * bit and a timer, and ClearRepair undoes both.
 */
#include "board/MainBoard.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "board/AutoPathElectricFx.h"
#include "board/Battery.h"
#include "board/BoardImages.h"
#include "board/Board_Manager.h"
#include "board/Module.h"
#include "board/Module_Manager.h"
#include "board/MoveText.h"
#include "board/Object_Manager.h"
#include "board/Repairer.h"
#include "data/CommonValue.h"
#include "data/DateTimeText.h"
#include "data/Game_Data_Manager.h"
#include "data/Saturating.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/TextFormat.h"
#include "engine/ui/CanvasGroup.h"
#include "events/BonusSwitch.h"
#include "events/Event_Manager.h"
#include "flow/GameState.h"
#include "flow/GameStateIngame.h"
#include "flow/Nix.h"
#include "flow/Singleton.h"
#include "services/AchievementsMgr.h"
#include "services/BadUserController.h"
#include "services/InAppPurchaser.h"
#include "ui/BoardPopup.h"
#include "ui/DisabledFeedback.h"
#include "ui/HelpTip.h"
#include "ui/LevelUpPopup.h"
#include "ui/ListViewHelpBoard.h"
#include "ui/LocalizationManager.h"
#include "ui/NormalPopup.h"
#include "ui/TutorialWindow.h"
#include "ui/UI_Manager.h"
#include "ui/UiHud.h"

namespace {

CommonValue& Common() { return Singleton<CommonValue>::Instance(); }

int32_t Bits(Phone_State state) { return static_cast<int32_t>(state); }

std::string Localized(const std::string& key) { return LocalizationManager::Instance()->GetLocalizedValue(key); }

}  // namespace

// The gold countdown towards experience starts at one full unit, the value ClearBoard puts back.
MainBoard::MainBoard() : exp_gold_(Common().exp_gold_) {}
MainBoard::~MainBoard() = default;

// Null when there is no board manager or its handle holds no board, so callers must test the
// result.
MainBoard* MainBoard::Current() {
  auto* boards = Board_Manager::Existing();
  return boards ? boards->main_board_.Get() : nullptr;
}

// Returns a reference into the game data manager, so a write through it changes the save data
// directly.
Game_Data& MainBoard::Data() { return Game_Data_Manager::Instance()->current_game_data_; }

// Generation 3 gives "Prefabs/Module/Board_G_3", the template LoadStepBoard instantiates.
std::string MainBoard::BoardImagesPath(int32_t generation) {
  return engine::FormatIndexed("Prefabs/Module/Board_G_{0}", {std::to_string(generation)});
}

// Both are filled in only when still empty, so a breakdown record or repairer set earlier is kept.
void MainBoard::Start() {
  if (!breakdown_) breakdown_ = std::make_unique<Breakdown>();
  if (!repairer_) repairer_ = gameObject().GetComponent<Repairer>();
}

// ---- currencies ----

int64_t MainBoard::Current_Have_Gold() const { return Data().gold_; }

// Takes the new balance, not a difference. A rise counts as earnings and feeds the accumulated
// totals and experience; a fall is spending and changes the balance alone.
void MainBoard::Current_Have_Gold(int64_t value) {
  Game_Data& data = Data();
  CommonValue& common = Common();
  if (value > data.gold_) {
    const int64_t d = value - data.gold_;
    // The saturating add keeps the sum from wrapping round before the cap is applied.
    data.accumulate_gold_ = std::min(SaturatingAdd<int64_t>(data.accumulate_gold_, d), common.max_accumulate_gold_);
    data.total_gold_ = std::min(SaturatingAdd<int64_t>(data.total_gold_, d), common.max_accumulate_gold_);

    const int64_t unit = common.exp_gold_;
    // More than one unit pays experience for the whole units at once and takes only the remainder
    // off the countdown. With a unit of 100, a gain of 250 passes 2 to GetExpValue and lowers
    // exp_gold_ by 50.
    if (d > unit) {
      Current_Exp(Current_Exp() + Event_Manager::GetExpValue(Exp_type::Common_Gold, static_cast<int32_t>(d / unit)));
      exp_gold_ -= d % unit;
    } else {
      exp_gold_ -= d;
    }
    if (exp_gold_ < 0) {
      exp_gold_ = unit - exp_gold_;
      Current_Exp(Current_Exp() + Event_Manager::GetExpValue(Exp_type::Common_Gold, 1));
    }
  }
  // Only the balance is cut to the maximum; the earnings above were measured from the value as
  // passed in.
  data.gold_ = std::min(value, common.max_gold_);
  UpdateGoldText();
  // Comes after the balance is stored, because it reads the gold back to tell the modules.
  CheckModulLevelUp();
  AchievementsMgr::Instance()->UpdateGold();
}

int64_t MainBoard::Current_Have_LoanGold() const { return Data().loan_gold_; }

// Setting the same amount again does nothing. A debt that reaches zero also drops the loan state;
// a positive one does not raise it here, as PlayBoard does that when play starts.
void MainBoard::Current_Have_LoanGold(int64_t value) {
  Game_Data& data = Data();
  if (value == data.loan_gold_) return;
  if (value <= 0 && IsPhoneState(Phone_State::Phone_Loan_State)) SubPhoneState(Phone_State::Phone_Loan_State);
  data.loan_gold_ = value;
  if (UiHud* hud = ui_hud_.Get()) hud->UpdateLoanGold(value);
}

// A user marked as bad reads zero gems, and the HUD shows the same, since UpdateGemText asks here.
// Reading leaves the saved count alone.
int64_t MainBoard::Current_Have_Gem() const {
  auto* bad = BadUserController::Existing();
  if (bad && bad->IsBadUser) return 0;
  return Data().gem_;
}

void MainBoard::Current_Have_Gem(int64_t value) {
  Data().gem_ = value;
  UpdateGemText();
}

int32_t MainBoard::Current_Have_Tp() const { return Data().have_technical_point_; }
int32_t MainBoard::Current_Exp() const { return Data().new_exp_; }

// The value is stored first because both updates read it back. The level goes before the bar,
// whose fraction is measured between the thresholds of the level just chosen.
void MainBoard::Current_Exp(int32_t value) {
  Data().new_exp_ = value;
  UpdateLevelUP();
  UpdateExpText();
}

// Zero until a board has been loaded, and again after ClearBoard.
int32_t MainBoard::Current_Generation() const {
  return init_static_board_info_ ? init_static_board_info_->generation_ : 0;
}

// This getter and the two below fall back on constants while no board is loaded, so callers need
// no null test.
float MainBoard::Signal_Interval() const {
  return init_static_board_info_ ? init_static_board_info_->signal_interval_ : kNoBoardSignalInterval;
}
float MainBoard::Signal_Cost() const {
  return init_static_board_info_ ? init_static_board_info_->signal_cost_ : kNoBoardSignalCost;
}
int32_t MainBoard::Finger_Battery_Charge() const {
  return init_static_board_info_ ? init_static_board_info_->battery_charge_ : kNoBoardBatteryCharge;
}

// Takes a difference, unlike the gold setter, and the balance stops at zero. Only a positive
// amount counts towards the accumulated totals, achievements and experience, so paying for a
// development with a negative amount leaves those as they were.
void MainBoard::UpdateTP(int32_t add_tp) {
  Game_Data& data = Data();
  data.have_technical_point_ = std::max(data.have_technical_point_ + add_tp, 0);
  if (add_tp > 0) {
    data.accumulate_techinical_point += add_tp;
    data.total_accumulate_techinical_point_ += add_tp;
    AchievementsMgr::Instance()->UpdateTP();
    Current_Exp(Current_Exp() + Event_Manager::GetExpValue(Exp_type::Common_Tp, add_tp));
  }
  const int32_t reassemble = static_cast<int32_t>(HelpViewType::reassemble);
  // The tip needs more than 5,000 accumulated TP, so exactly 5,000 does not show it, and it is
  // skipped once its bit is set in help_view_.
  if (data.accumulate_techinical_point > 5'000 &&
      !Nix::IsState(Game_Data_Manager::Instance()->local_save_data_.help_view_, reassemble))
    ShowHelpTip("tutorial_tip_title_11", "tutorial_tip_text_11", reassemble);
  UpdateTpText();
}

// ---- the display ----

void MainBoard::SetUpgradableFromButton() {
  // Keeps the state bit in step with the TP test. It can run at each text refresh because adding a
  // bit already set, or removing one already clear, returns without redrawing.
  if (IsActiveUpgradeBtn())
    AddPhoneState(Phone_State::Phone_Upgradable_State);
  else
    SubPhoneState(Phone_State::Phone_Upgradable_State);
}

// A negative balance is shown as 0. Without a HUD it returns before the upgrade state is worked
// out; UpdateTpText works it out in either case.
void MainBoard::UpdateGoldText() {
  UiHud* hud = ui_hud_.Get();
  if (!hud) return;
  hud->UpdateGold(std::max<int64_t>(Current_Have_Gold(), 0));
  SetUpgradableFromButton();
}

// With 300 TP of 1,200 needed, percent is 25 and the gauge gets 0.25. It stays at 0 when the board
// has no TP requirement, which also avoids dividing by zero, and stops at 100 when there is TP to
// spare.
void MainBoard::UpdateTpText() {
  const int32_t tp = Current_Have_Tp();
  float percent = 0;
  if (tp > 0 && next_board_need_tp_ > 0)
    percent = std::min(100.0f, static_cast<float>(tp) / static_cast<float>(next_board_need_tp_) * 100.0f);
  if (UiHud* hud = ui_hud_.Get()) {
    hud->TpGage(percent / 100.0f);
    hud->UpdateTp(tp, next_board_need_tp_);
  }
  const int32_t change_board = static_cast<int32_t>(HelpViewType::change_board);
  // Shown from 30 percent, while the development is still out of reach; 400 TP of 1,200 is about
  // 33 and passes.
  if (percent >= 30 && !Nix::IsState(Game_Data_Manager::Instance()->local_save_data_.help_view_, change_board))
    ShowHelpTip("tutorial_tip_title_08", "tutorial_tip_text_08", change_board);
  SetUpgradableFromButton();
}

void MainBoard::UpdateGemText() {
  if (UiHud* hud = ui_hud_.Get()) hud->UpdateGem(Current_Have_Gem());
}

void MainBoard::UpdateLevelText(const std::string& level) {
  if (UiHud* hud = ui_hud_.Get()) hud->UpdateLevel(level);
}

// The bit comes as a plain number because callers have just tested the same number against
// help_view_.
void MainBoard::ShowHelpTip(const char* title_key, const char* text_key, int32_t help_bit) {
  HelpTip::ShowOnce(title_key, text_key, static_cast<HelpViewType>(help_bit));
}

// The title is itself a text key, so it is translated before it goes into the translated pattern
// beside the level number.
void MainBoard::LevelText(const Level_Data& level) {
  UpdateLevelText(
      engine::FormatIndexed(Localized("hud_level_title"), {std::to_string(level.key_), Localized(level.title_)}));
}

void MainBoard::UpdateLevelUP() {
  // The in-game state object of the scene; the holder would answer with the intro's when that was asked first.
  GameState* state = ingame_state_ ? static_cast<GameState*>(ingame_state_.Get()) : GameState::Existing();
  if (!state || state->CurrentState() != Game_State::InGame_Game) return;
  auto* data = Game_Data_Manager::Instance();
  // Entered on the first check and after ResetBoard or ClearBoard dropped the level. It finds the
  // level from the experience total and shows its title without a popup or gems, so a loaded game
  // does not celebrate a level already held.
  if (!level_data_ || level_data_->key_ == 0) {
    std::shared_ptr<const Level_Data> level;
    if (!data->GetLevelData(Current_Exp(), level)) return;
    level_data_ = level;
    LevelText(*level_data_);
  }
  if (level_data_->key_ == data->Max_Level()) return;
  // A level's exp_ is its upper end, inclusive: with a threshold of 500, experience 500 stays in
  // the level and 501 leaves it.
  if (level_data_->exp_ >= Current_Exp()) return;
  // Looks up by level number here, while the two-argument form above searches by experience. One
  // call climbs one level, so the popup compares neighbouring levels and the gems are paid level
  // by level.
  std::shared_ptr<const Level_Data> next = data->GetLevelData(level_data_->key_ + 1);
  if (!next) return;
  // Held so the popup can still show the level being left once level_data_ points at the new one.
  const std::shared_ptr<const Level_Data> old_level = level_data_;
  level_data_ = next;
  LevelText(*next);
  if (auto* ui = UI_Manager::Existing())
    if (LevelUpPopup* popup = ui->popup_levelup_.Get()) popup->OpenPopup(*old_level, *next);
  if (next->gem_reward_ > 0) {
    Current_Have_Gem(Current_Have_Gem() + next->gem_reward_);
    if (InAppPurchaser* purchaser = inapp_purchaser_.Get()) purchaser->UpdateChangeGem(Current_Have_Gem(), "");
  }
}

void MainBoard::UpdateExpText() {
  UiHud* hud = ui_hud_.Get();
  if (!hud || !level_data_ || level_data_->key_ == 0) return;
  // A level runs from the last level's threshold (exclusive) to its own.
  auto* data = Game_Data_Manager::Instance();
  const std::shared_ptr<const Level_Data> last = data->GetLevelData(level_data_->key_ - 1);
  // When no level is found below this one, the bar counts from zero.
  const double from = last ? last->exp_ : 0;
  const double span = level_data_->exp_ - from;
  // Full at the top level, and also when the thresholds leave no span, which avoids dividing by
  // zero. With thresholds 100 and 300, experience 150 gives (150 - 100) / 200 = 0.25.
  const float fraction =
      level_data_->key_ == data->Max_Level() || span <= 0 ? 1.0f : static_cast<float>((Current_Exp() - from) / span);
  hud->UpdateExp(level_data_->key_, fraction);
}

// Passes the stored balance to the modules still alive; handles whose module has gone are skipped.
void MainBoard::CheckModulLevelUp() {
  const int64_t gold = Current_Have_Gold();
  for (auto& [key, ref] : active_module_data_map_)
    if (Module* module = ref.Get()) module->GoldChanged(gold);
}

// ---- phone state ----

void MainBoard::AddPhoneState(Phone_State state) {
  // Without this test, setting a bit twice would redraw the HUD for nothing.
  if (IsPhoneState(state)) return;
  current_phone_state_ = Nix::AddState(current_phone_state_, Bits(state));
  UpdateBoardState();
}

void MainBoard::SubPhoneState(Phone_State state) {
  if (!IsPhoneState(state)) return;
  current_phone_state_ = Nix::SubState(current_phone_state_, Bits(state));
  UpdateBoardState();
}

bool MainBoard::IsPhoneState(Phone_State state) const { return Nix::IsState(current_phone_state_, Bits(state)); }

bool MainBoard::IsBreakdown() const {
  return IsPhoneState(Phone_State::Phone_Flooding_State) || IsPhoneState(Phone_State::Phone_Screen_Breakage_State);
}

bool MainBoard::IsRepair() const { return IsPhoneState(Phone_State::Phone_Repair_State); }

// Shows one situation at a time, in the order repair, breakdown, upgrade. The module information
// button is hidden first and comes back only when neither a repair nor a breakdown is displayed.
void MainBoard::UpdateBoardState() {
  UiHud* hud = ui_hud_.Get();
  if (!hud) return;
  auto show = [](const engine::Ref<engine::GameObject>& object, bool on) {
    if (engine::GameObject* o = object.Get()) o->SetActive(on);
  };
  auto shown = [](const engine::Ref<engine::GameObject>& object) {
    engine::GameObject* o = object.Get();
    return o && o->ActiveSelf();
  };
  show(hud->button_modules_info_, false);
  show(hud->repair_obj_, IsPhoneState(Phone_State::Phone_Repair_State));
  // Tests the object rather than the state bit, so a HUD that has no repair indicator goes on to
  // the breakdown button instead of showing nothing.
  if (shown(hud->repair_obj_)) {
    show(hud->button_breakdown_, false);
    hud->ActiveBoardUpgrade(false);
    return;
  }
  show(hud->button_breakdown_, IsBreakdown());
  if (shown(hud->button_breakdown_)) {
    hud->ActiveBoardUpgrade(false);
    return;
  }
  hud->ActiveBoardUpgrade(IsPhoneState(Phone_State::Phone_Upgradable_State));
  show(hud->button_modules_info_, true);
}

// Looks at TP alone; gold is checked in IsUpgradeable. That lets the HUD offer the upgrade when TP
// suffices even though the price in gold is not yet there. A next board key of 0 means there is
// nothing to develop.
bool MainBoard::IsActiveUpgradeBtn() const {
  const int32_t tp = Current_Have_Tp();
  if (tp <= 0 || next_board_need_tp_ <= 0 || next_board_key_ == 0) return false;
  return static_cast<float>(tp) / static_cast<float>(next_board_need_tp_) * 100.0f >= 100.0f;
}

bool MainBoard::IsUpgradeable() const { return Current_Have_Gold() >= next_board_need_gold_ && IsActiveUpgradeBtn(); }

// ---- board development ----

void MainBoard::OnClickMainBoardUpgrade() {
  auto* ui = UI_Manager::Existing();
  if (BoardPopup* popup = ui ? ui->popup_board.Get() : nullptr) popup->OpenPopup();
}

// Starts the development and pays for it. One already under way, no loaded board, generation 5 or
// too little TP or gold each end it before anything is changed.
void MainBoard::ProceedDevelopment() {
  Board_Manager* boards = Board_Manager::Instance();
  if (boards->IsProcessBoardDevelopment() || !init_static_board_info_) return;
  if (init_static_board_info_->generation_ == 5) return;
  // The popup checks the price; paying it without the TP or gold would leave
  // a development bought on credit.
  if (!IsUpgradeable()) return;
  const int32_t hours = CommonValue::GetBoardUpgradeCostHour(init_static_board_info_->generation_);
  // Stored as text in the save and measured on the server-corrected clock, so the wait is counted
  // from a recorded moment rather than by a running timer. With a cost of 2 hours, a start at
  // 10:00 records 12:00.
  Data().board_upgrade_end_time_ = DateTimeText::Format(Board_Manager::RealTime() + std::chrono::hours(hours));
  UpdateTP(-next_board_need_tp_);
  Current_Have_Gold(Current_Have_Gold() - next_board_need_gold_);
  if (UiHud* hud = ui_hud_.Get()) hud->ActiveDevelopBoardState();
}

// Changes the HUD only. The recorded end time stays until UpgradeMainBoard sets it to the minimum
// date.
void MainBoard::StopDevelopment() {
  if (UiHud* hud = ui_hud_.Get()) hud->DisableDevelopBoardState();
}

// Replaces the finished board: clears the old objects, adds the new generation's modules to the
// save, moves board_key_ on, then changes the game state. The new board is not built here;
// LoadStepBoard reads board_key_ when the next load runs.
void MainBoard::UpgradeMainBoard() {
  StopDevelopment();
  if (!init_static_board_info_) return;
  const std::shared_ptr<const Board_Info> current = init_static_board_info_;
  ResetBoard();

  engine::GameObject* manager_object = game_manager_.Get();
  // Prefers the component on the game manager object and falls back on an existing instance when
  // that object is not set.
  Board_Manager* boards = manager_object ? manager_object->GetComponent<Board_Manager>() : Board_Manager::Existing();
  if (!boards) return;
  std::shared_ptr<const Board_Info> next;
  if (!boards->GetBoardInfo(current->change_board_key_, next)) return;
  std::vector<std::shared_ptr<const Board_Slot>> slots;
  if (!boards->GetBoardSlots(next->generation_, slots)) return;

  Game_Data& game = Data();
  for (const auto& slot : slots) {
    if (game.save_module_map_.Find(slot->module_slot_name_)) continue;  // bought modules carry over
    std::shared_ptr<const Module_Info> info;
    if (!Module_Manager::Instance()->GetModuleInfo(slot->module_key_, info)) continue;
    auto saved = std::make_shared<Save_Module_Data>(*info);
    // Modules whose slot is marked as placed start active; the others are saved but left inactive.
    saved->active_module_slot_ = slot->placed_ ? 1 : 0;
    // The key is the module type, which LoadModules also uses as the slot name when it looks for a
    // place. It has to match module_slot_name_ for the check above to recognise the module at the
    // next upgrade.
    game.save_module_map_.Add(info->module_type_, saved);
  }
  // Must be set before the state change below, so that a load started from there finds the new
  // board.
  game.board_key_ = current->change_board_key_;

  GameState* state = ingame_state_ ? static_cast<GameState*>(ingame_state_.Get()) : GameState::Existing();
  if (state) state->ChangeState(Game_State::InGame_Board_Upgrade);
  Current_Exp(Current_Exp() + Event_Manager::GetExpValue(Exp_type::Board_Upgrade, 1));
  AchievementsMgr::Instance()->UpdateMoudle(current->change_board_key_, 0);
  // The minimum date means that no development is under way. It is written last, so the early
  // returns above leave the finished development on record.
  game.board_upgrade_end_time_ = Game_Data::MinDateTimeText;
}

// ---- board breakdowns and repairs ----

BreakdownType MainBoard::CurrentBreakdownType() const {
  // Flooding wins when both bits are set, in the same order the repair button uses.
  if (IsPhoneState(Phone_State::Phone_Flooding_State)) return BreakdownType::Board_Flooding;
  if (IsPhoneState(Phone_State::Phone_Screen_Breakage_State)) return BreakdownType::Board_Screen_Breakage;
  return BreakdownType::None_Type;
}

// Returns -1 when no automatic repair is scheduled, otherwise the seconds left, stopping at 0.
double MainBoard::AutoRepairIn() const {
  if (auto_repair_at_ < 0) return -1;
  return std::max(0.0, auto_repair_at_ - engine().GameTime());
}

// Allows one pending automatic repair at a time: an earlier one is cancelled, so a second
// breakdown starts the wait afresh with its own time.
void MainBoard::ScheduleAutoRepair(BreakdownType type) {
  CancelAutoRepair();
  const double seconds = Event_Manager::Instance()->GetAutoRepairTime(type);
  // The callback clears the handle and the time before repairing, because ClearRepair calls
  // CancelAutoRepair and would otherwise try to cancel a call that has already fired.
  auto_repair_call_ = Invoke(
      [this] {
        auto_repair_call_ = 0;
        auto_repair_at_ = -1;
        AutoRepair();
      },
      seconds);
  // Kept beside the call so AutoRepairIn can report the time left: 60 seconds scheduled at game
  // time 100 stores 160, and at 130 the answer is 30.
  auto_repair_at_ = engine().GameTime() + seconds;
  breakdown_since_ = engine().GameTime();
}

// May be called with nothing pending; both members then simply return to their idle values.
void MainBoard::CancelAutoRepair() {
  if (auto_repair_call_) CancelInvoke(auto_repair_call_);
  auto_repair_call_ = 0;
  auto_repair_at_ = -1;
}

void MainBoard::SetPartsTakeTaps(bool on) {
  // Out of reach, not gone: the controls keep their taps, look disabled and
  // answer each with the refusal and why.
  auto group = [on](engine::GameObject& object) {
    auto* canvas_group = object.GetComponent<engine::CanvasGroup>();
    // Added the first time a part is switched and found again afterwards, so repeated breakdowns
    // do not stack groups on it.
    if (!canvas_group) canvas_group = object.AddComponent<engine::CanvasGroup>();
    canvas_group->SetInteractable(on);
    for (DisabledFeedback* feedback : object.GetComponentsInChildren<DisabledFeedback>(true))
      feedback->reason_key_ = on ? "" : kScreenCrackedNotice;
  };
  // The modules are the board's objects tagged "Modules"; walking the board's
  // own table finds them without searching the scene.
  for (auto& [key, ref] : active_module_data_map_)
    if (Module* module = ref.Get(); module && module->gameObject().Tag() == "Modules") {
      group(module->gameObject());
      // Back in reach, a lit icon's hint that waited for it is posted now.
      if (on) module->CheckModuleButton();
    }
  // The battery and the bonus switch are not in the module table, so they are switched through
  // their own handles.
  if (Battery* battery = battery_.Get()) group(battery->gameObject());
  if (BonusSwitch* bonus = bonus_switch_.Get()) group(bonus->gameObject());
}

// Does nothing for key 0, which stands for no effect, or when the pool no longer holds the object.
void MainBoard::SpreadOverBoard(int32_t key, float scale) {
  auto* pool = Object_Manager::Existing();
  Phone_Object* effect = key > 0 && pool ? pool->FindObject(key) : nullptr;
  if (effect) effect->gameObject().transform().localScale = {scale, scale};
}

// The state and the timer come first, so without an object pool the board still floods and
// recovers, only without the water picture.
void MainBoard::OnFlooding() {
  AddPhoneState(Phone_State::Phone_Flooding_State);
  ScheduleAutoRepair(BreakdownType::Board_Flooding);
  auto* pool = Object_Manager::Existing();
  if (!pool) return;
  // A previous effect is removed before its key is overwritten; otherwise ClearRepair could no
  // longer find it.
  if (water_effect_key_ > 0) pool->DeleteObject(water_effect_key_, false);
  // A negative key from the pool is stored as 0, the value the tests here treat as no effect.
  water_effect_key_ = std::max(0, pool->AttachEffect(Phone_Object_Type::Object_Effect_Water, &gameObject(), -1, false));
  SpreadOverBoard(water_effect_key_, kWaterScale);
}

// Unlike flooding, a cracked screen also takes the parts out of reach. RepairScreenBreakage gives
// them back, so the two must switch the same parts.
void MainBoard::OnScreenBreakage() {
  AddPhoneState(Phone_State::Phone_Screen_Breakage_State);
  SetPartsTakeTaps(false);
  if (auto* pool = Object_Manager::Existing()) {
    if (broken_effect_key_ > 0) pool->DeleteObject(broken_effect_key_, false);
    broken_effect_key_ =
        std::max(0, pool->AttachEffect(Phone_Object_Type::Object_Effect_Broken, &gameObject(), -1, false));
    SpreadOverBoard(broken_effect_key_, kBrokenScale);
  }
  ScheduleAutoRepair(BreakdownType::Board_Screen_Breakage);
}

// Opens the offer to repair and does not start it: the repair state is set in OnStartRepair. With
// no breakdown, or with a repair already running, it opens nothing.
void MainBoard::OnClickRepairButton() {
  if (!breakdown_ || IsRepair()) return;
  // Also zeroes reward_repair_gold_, which SetBreakdown leaves alone, so a reward from an earlier
  // offer cannot be paid for this one.
  breakdown_->ResetBreakdown();
  BreakdownType type;
  float factor;
  int32_t seconds;
  if (IsPhoneState(Phone_State::Phone_Flooding_State)) {
    type = BreakdownType::Board_Flooding, factor = 1.2f, seconds = 60;
  } else if (IsPhoneState(Phone_State::Phone_Screen_Breakage_State)) {
    type = BreakdownType::Board_Screen_Breakage, factor = 0.8f, seconds = 30;
  } else {
    return;
  }
  const int32_t key = init_static_board_info_ ? init_static_board_info_->key_ : 0;
  // For factor 1.2, generation 2 and summed levels 10 the reward is 1.2 × 2 × (2 × 10)² = 960.
  // With an increase value of 3, the advertisement reward would be 2,880.
  const int64_t normal = Board_Manager::Instance()->GetBoardRepairReward(key, factor);
  breakdown_->SetBreakdown(type, normal, normal * Common().ad_reward_increase_value_);
  Repairer* repairer = repairer_.Get();
  if (!repairer) return;
  repairer->Repair_Time(seconds);
  repairer->RepairFor(*this);
  repairer->OpenRepairPopup(breakdown_.get());
}

// Works only while a repair runs, the reverse of OnClickRepairButton.
void MainBoard::OnClickRepairTimeClearButton() {
  if (!breakdown_ || !IsRepair()) return;
  // Finishing now pays what the gem or advertisement repair pays, on the scale
  // of the timed reward. The reward chosen when the repair started stays until
  // gems or an advertisement replace it.
  const int32_t key = init_static_board_info_ ? init_static_board_info_->key_ : 0;
  const int64_t ad = Common().ad_reward_increase_value_;
  // Factors and times repeat those of OnClickRepairButton, 1.2 with 60 seconds and 0.8 with 30.
  // Change them together, or the same breakdown pays differently at the two buttons.
  if (IsPhoneState(Phone_State::Phone_Flooding_State)) {
    const int64_t normal = Board_Manager::Instance()->GetBoardRepairReward(key, 1.2f);
    breakdown_->SetBreakdown(BreakdownType::Board_Flooding, normal, normal * ad);
    if (Repairer* repairer = repairer_.Get()) repairer->Repair_Time(60);
  } else if (IsPhoneState(Phone_State::Phone_Screen_Breakage_State)) {
    const int64_t normal = Board_Manager::Instance()->GetBoardRepairReward(key, 0.8f);
    breakdown_->SetBreakdown(BreakdownType::Board_Screen_Breakage, normal, normal * ad);
    if (Repairer* repairer = repairer_.Get()) repairer->Repair_Time(30);
  }
  Repairer* repairer = repairer_.Get();
  if (!repairer) return;
  // The callback holds a handle instead of this, so finishing after the board has gone does
  // nothing.
  engine::Ref<MainBoard> self(this);
  repairer->SetRepairComplete([self](bool auto_repair) {
    if (MainBoard* b = self.Get()) b->OnCompleteRepair(auto_repair);
  });
  repairer->OpenRepairTimeClearPopup(breakdown_.get());
}

// The breakdown bit stays set beside the repair bit, since later steps read it to know what is
// being repaired.
void MainBoard::OnStartRepair() {
  if (!IsBreakdown() || IsRepair()) return;
  // Otherwise the timer could fire during the repair and complete it without the chosen reward.
  CancelAutoRepair();
  AddPhoneState(Phone_State::Phone_Repair_State);
}

// Called when the wait ends without the player starting a repair. The reset zeroes the reward, so
// the board recovers but pays nothing.
void MainBoard::AutoRepair() {
  if (!breakdown_) return;
  // Read before the reset below, which clears the flag.
  if (breakdown_->opened_popup_)
    if (Repairer* repairer = repairer_.Get()) repairer->CloseRepairPopup();
  breakdown_->ResetBreakdown();
  // The reset also wiped the type, which the log line and ClearRepair need, so it is taken again
  // from the state bits.
  breakdown_->breakdown_type_ = CurrentBreakdownType();
  OnCompleteRepair(false);
}

void MainBoard::OnCompleteRepair(bool /*auto_repair*/) {
  // Read at the start, because ClearRepair at the end wipes the record.
  const int64_t reward = breakdown_ ? breakdown_->reward_repair_gold_ : 0;
  engine::Log::Info(std::string("repair complete: ") +
                    BreakdownTypeName(breakdown_ ? breakdown_->breakdown_type_ : BreakdownType::None_Type) +
                    " of the board, " + std::to_string(reward) + " gold");
  // Saturates instead of overflowing near the top of the range; the setter then applies the gold
  // cap and counts the reward as earnings.
  Current_Have_Gold(SaturatingAdd<int64_t>(Current_Have_Gold(), reward));
  UiHud* hud = ui_hud_.Get();
  // The floating amount appears only when gold was paid, so an automatic repair shows none. It
  // rises from the repair indicator, or from the HUD's origin when there is no indicator.
  if (reward > 0 && hud)
    if (auto* pool = Object_Manager::Existing())
      if (engine::GameObject* object = pool->Create(Phone_Object_Type::Object_MoveText))
        if (auto* text = object->GetComponent<MoveText>()) {
          object->SetParent(&hud->gameObject());
          engine::GameObject* indicator = hud->repair_obj_.Get();
          object->transform().localPosition = indicator ? indicator->transform().localPosition : engine::Vec3{};
          object->transform().localScale = {1, 1};
          text->ActiveText(Nix::ConvertGold(reward), MoveTextDirection::Move_Text_Up, 0.5f, {1, 0.92f, 0.016f, 1},
                           MoveTextEffectType::Coin);
        }
  Game_Data& data = Data();
  ++data.active_repair_count_;
  AchievementsMgr::Instance()->IncAchievement(AchievementType::BreakDown, data.active_repair_count_);
  Current_Exp(Current_Exp() + Event_Manager::GetExpValue(Exp_type::Common_Repair, 1));
  ClearRepair();
}

// Shared by a completed repair and by ClearBoard. It ends the timer and the repair state, then
// undoes the one breakdown named by the record or, failing that, by the state bits.
void MainBoard::ClearRepair() {
  CancelAutoRepair();
  SubPhoneState(Phone_State::Phone_Repair_State);
  // Cleared for a reload with no record of its own, the breakdown is still undone.
  BreakdownType type = breakdown_ ? breakdown_->breakdown_type_ : BreakdownType::None_Type;
  if (type == BreakdownType::None_Type) type = CurrentBreakdownType();
  if (type == BreakdownType::Board_Screen_Breakage) {
    RepairScreenBreakage();
  } else if (type == BreakdownType::Board_Flooding) {
    SubPhoneState(Phone_State::Phone_Flooding_State);
    if (water_effect_key_ > 0)
      if (auto* pool = Object_Manager::Existing()) pool->DeleteObject(water_effect_key_, false);
    water_effect_key_ = 0;
  }
  if (auto* events = Event_Manager::Existing()) events->UpdateAddErrorChance(type, false);
  if (breakdown_) breakdown_->ResetBreakdown();
  // With flooding and a cracked screen together, clearing one leaves the other, and the start time
  // is kept for it.
  if (!IsBreakdown()) breakdown_since_ = -1;
}

// Removes the bit, the crack picture and the tap block that OnScreenBreakage set up.
void MainBoard::RepairScreenBreakage() {
  SubPhoneState(Phone_State::Phone_Screen_Breakage_State);
  if (broken_effect_key_ > 0)
    if (auto* pool = Object_Manager::Existing()) pool->DeleteObject(broken_effect_key_, false);
  broken_effect_key_ = 0;
  SetPartsTakeTaps(true);
}

// ---- loading ----

void MainBoard::BoardLoad() {
  // Loading runs in six steps, one per frame when a coroutine can run. loading_board_ stays set
  // until the last step has saved the game.
  loading_board_ = true;
  loading_compleate_ = false;
  // A load still in progress is stopped first, so two routines do not place modules side by side.
  if (load_routine_) StopCoroutine(load_routine_);
  load_routine_ = StartCoroutine(LoadRoutine());
  if (load_routine_) return;
  // An inactive board cannot wait for frames; it loads at once.
  if (!LoadStepBoard()) return;
  for (int step = 2; step <= 6; ++step) LoadStepRest(step);
}

// Waits a frame before each step, which spreads the work instead of holding up a single frame.
engine::Routine MainBoard::LoadRoutine() {
  co_await engine::NextFrame{};
  if (!LoadStepBoard()) co_return;  // the loading flags stay as they are
  for (int step = 2; step <= 6; ++step) {
    co_await engine::NextFrame{};
    LoadStepRest(step);
  }
}

// Fails only when the saved key has no board data, since the later steps read that data without a
// null test.
bool MainBoard::LoadStepBoard() {
  const int32_t key = Data().board_key_;
  std::shared_ptr<const Board_Info> info;
  if (!Board_Manager::Instance()->GetBoardInfo(key, info)) {
    engine::Log::Error("find fail current board index ->  " + std::to_string(key));
    return false;
  }
  init_static_board_info_ = info;
  if (BoardImages* old = boardimages.Get()) {
    // The old object lives on until the frame ends, so it gives up the name its replacement takes
    // below.
    old->gameObject().SetName("BoardImages (old)");  // it goes at the end of the frame
    scene().Destroy(&old->gameObject());
  }
  // Cleared before the new pictures are tried, so a failed load does not leave the handle on the
  // old ones.
  boardimages.Reset();
  const std::string path = BoardImagesPath(info->generation_);
  engine::GameObject* images =
      engine::Resources::HasTemplate(path) ? engine::Resources::Instantiate(scene(), path, &gameObject()) : nullptr;
  if (!images) {
    // Without its pictures the board still plays; stopping here would keep
    // the loading screen up for good.
    engine::Log::Error("Board image load fail " + path);
    return true;
  }
  images->SetName("BoardImages");
  images->SetParent(&gameObject());
  images->transform().localPosition = {};
  images->transform().localScale = {1, 1};
  images->SetAsFirstSibling();
  boardimages = images->GetComponent<BoardImages>();
  if (BoardImages* board_images = boardimages.Get()) {
    // The booster line is left visible only while its event is running.
    auto* events = Event_Manager::Existing();
    if (!events || !events->IsBoosterEvent(AD_BOOSTER_EVENT::Ad_Booster_Elec))
      board_images->ShowBoardBoosterLine(false);
  }
  return true;
}

// Steps 2 to 6 depend on LoadStepBoard having set the board data. Their order matters too: the
// next board's needs are copied in step 2, before the TP gauge in step 5 divides by them.
void MainBoard::LoadStepRest(int step) {
  switch (step) {
    case 2:
      next_board_key_ = init_static_board_info_->change_board_key_;
      next_board_need_gold_ = init_static_board_info_->change_cost_gold_;
      next_board_need_tp_ = init_static_board_info_->change_cost_tp_;
      Common().Signal_Interval(init_static_board_info_->signal_interval_);
      LoadModules();
      break;
    case 3: {
      std::shared_ptr<const Battery_Info> info;
      // A failed lookup is logged but does not stop the load; the battery is then given an empty
      // pointer.
      if (!Board_Manager::Instance()->GetBatteryInfo(Data().battery_key_, info))
        engine::Log::Error("BoardLoad batteryinfo null");
      if (Battery* battery = battery_.Get()) battery->LoadBattery(info);
      break;
    }
    case 4:
      UpdateGoldText();
      break;
    case 5:
      UpdateTpText();
      Common().UpdateDischargeValue();
      break;
    case 6:
      // The game is saved after completion is marked and while loading_board_ is still set; that
      // flag is dropped last.
      loading_compleate_ = true;
      Game_Data_Manager::Instance()->SaveGameDataAll(false, false);
      loading_board_ = false;
      break;
    default:
      break;
  }
}

// ---- modules ----

void MainBoard::LoadModules() {
  // Creates one object for each saved module that has data and a slot in this generation. A module
  // that fails a lookup is logged and skipped, so one bad entry does not hold back the others.
  engine::GameObject* container = game_modules_.Get();
  if (!container) return;
  if (module_template_.empty() || !engine::Resources::HasTemplate(module_template_)) {
    engine::Log::Error("LoadModules module template load fail " + module_template_);
    return;
  }
  const int32_t generation = Current_Generation();
  for (const auto& [slot_name, saved] : Data().save_module_map_) {
    if (!saved || saved->module_key_ == 0) continue;
    std::shared_ptr<const Module_Info> info;
    if (!Module_Manager::Instance()->GetModuleInfo(saved->module_key_, info)) {
      engine::Log::Error("Module_Info load fail");
      continue;
    }
    std::shared_ptr<const Board_Slot> slot;
    // The slot is found by module type and generation: "cpu" in generation 2 reads the entry
    // "cpu_2". The same saved module therefore moves to its new place after a board upgrade.
    if (!Board_Manager::Instance()->GetBoardSlotInfo(generation, info->module_type_, slot)) {
      engine::Log::Error("Board_Slot load fail generation->" + std::to_string(generation) + " slot type -> " +
                         info->module_type_);
      continue;
    }
    engine::GameObject* object = engine::Resources::Instantiate(scene(), module_template_, container);
    if (!object) continue;
    object->SetName(slot_name + "_" + std::to_string(saved->module_key_));
    object->SetParent(container);
    // The outer object takes the slot's place on the board; the Module inside takes the slot's
    // scale and the module's own offset.
    object->transform().localPosition = {slot->position_x_, slot->position_y_, 0};
    object->transform().localScale = {1, 1};
    Module* module = object->GetComponentInChildren<Module>(true);
    if (!module) {
      engine::Log::Error("new module not component Module");
      continue;
    }
    engine::Transform& t = module->gameObject().transform();
    t.localScale = {slot->module_scale_x_, slot->module_scale_y_};
    t.localPosition = {info->position_offset_x_, info->position_offset_y_, 0};
    // The module's angle and the slot's add up: 15 and 90 turn it by 105.
    t.localRotation = info->angle_ + slot->angle_;
    module->Save_module_Data(saved);
    // Keyed by module key, which GetModuleComponent searches by; a repeated key replaces the
    // earlier handle.
    active_module_data_map_[saved->module_key_] = module;
  }
  if (ingame_ui_) {
    if (UiHud* hud = ui_hud_.Get()) {
      hud->UpdateGold(Current_Have_Gold());
      hud->UpdateGem(Current_Have_Gem());
    }
  }
}

void MainBoard::ClearModules() {
  if (!game_modules_) return;
  // Modules are told to delete themselves before the table that leads to them is emptied.
  for (auto& [key, ref] : active_module_data_map_)
    if (Module* module = ref.Get()) module->OnDelete();
  active_module_data_map_.clear();
}

void MainBoard::ActiveModules() {
  // A copy: activating may re-key nothing, but keeps iteration safe if it did.
  std::vector<engine::Ref<Module>> modules;
  for (auto& [key, ref] : active_module_data_map_) modules.push_back(ref);
  for (auto& ref : modules)
    if (Module* module = ref.Get()) module->AddState(ModuleStateValue::Active);
  if (Battery* battery = battery_.Get()) battery->ActiveBattery();
}

// Gives false and a null pointer both for an unknown key and for a module that no longer exists.
bool MainBoard::GetModuleComponent(int32_t module_key, Module*& module) const {
  auto found = active_module_data_map_.find(module_key);
  module = found == active_module_data_map_.end() ? nullptr : found->second.Get();
  return module != nullptr;
}

// ---- play ----

void MainBoard::PlayBoard(bool upgrade) {
  // The first game's tutorial opens before the modules light their icons, so
  // that the hints naming those icons wait for it to close.
  auto* data = Game_Data_Manager::Instance();
  auto* ui = UI_Manager::Existing();
  TutorialWindow* tutorial = ui ? ui->tutorial_.Get() : nullptr;
  if (data->local_save_data_.first_connect_) {
    if (tutorial) tutorial->OpenTutorial();
    // Cleared even when there is no tutorial window, so the first-game branch is not taken again
    // on the next play.
    data->local_save_data_.first_connect_ = false;
  } else if (tutorial) {
    tutorial->HideTutorial();
  }

  ActiveModules();
  auto* events = Event_Manager::Instance();
  events->StartCheckEvent();
  events->SetEventData(Current_Generation());
  AchievementsMgr::Instance()->IncAchievement(AchievementType::Connection);

  // Restores the loan bit from the saved debt, since the loan setter only removes it.
  if (Current_Have_LoanGold() > 0) AddPhoneState(Phone_State::Phone_Loan_State);
  UiHud* hud = ui_hud_.Get();
  if (hud) {
    hud->UpdateLoanGold(Current_Have_LoanGold());
    hud->UpdateGem(Current_Have_Gem());
    hud->ShowEventBanner();
    hud->ShowBoostBanner();
  }
  // The level must be known first: UpdateExpText draws nothing while level_data_ is empty, as it
  // is after a reset.
  UpdateLevelUP();
  UpdateExpText();

  Game_Data& game = Data();
  if (!game.reward_first_gem_ && !game.reward_reassemble_gem_) {
    // Marked before the reward is requested, so later plays take the other branch while the flag
    // stays set.
    game.reward_first_gem_ = true;
    events->RewardEventGem(RewardEventGem::sohot, 7111);
  } else {
    events->RewardEventGem(RewardEventGem::sohot, 2711);
  }
  if (InAppPurchaser* purchaser = inapp_purchaser_.Get()) {
    purchaser->CheckRewardGem();
    purchaser->CheckEventRewardGem();
  }
  if (hud) {
    hud->UpdateBooster();
    // Brings back the display of a development recorded in the save before this play began.
    if (Board_Manager::Instance()->IsProcessBoardDevelopment()) hud->ActiveDevelopBoardState();
  }
  // The combo is restored for an ordinary start, not when play resumes after a board upgrade.
  if (!upgrade)
    if (BonusSwitch* bonus = bonus_switch_.Get()) bonus->RestoreCombo();

  Game_Local_Save_Data& local = data->local_save_data_;
  NormalPopup* normal = ui ? ui->popup_normal.Get() : nullptr;
  if (local.reassemble_reward_gold_ > 0 && normal && !normal->IsShown()) {
    // The popup object is shared, so an advertisement action left by an earlier use is removed
    // before this one-button message.
    normal->ad_onclicked_ = nullptr;
    normal->OpenPopup(Localized("reassemble_reward_title"),
                      engine::FormatIndexed(Localized("reassemble_reward_message"),
                                            {Nix::ConvertGold(local.reassemble_reward_gold_)}),
                      Popup_Button_Type::Button_One, "popup_ok", "", "");
  }
  local.reassemble_reward_gold_ = 0;
}

// ---- signals ----

void MainBoard::OuputElectirc(bool light_signal) {
  // Sends one signal along the board from the object pool; if the pool, object or component is not
  // there, no signal starts.
  auto* pool = Object_Manager::Existing();
  if (!pool) return;
  engine::GameObject* object = pool->Create(light_signal ? Phone_Object_Type::Object_Effect_Signal_Light
                                                         : Phone_Object_Type::Object_Effect_Signal);
  if (!object) return;
  auto* signal = object->GetComponent<AutoPathElectricFx>();
  if (!signal) return;
  object->SetParent(game_eletrics_.Get());
  // Parent and generation are set before OnLoad and OnStart, so both calls find them in place.
  signal->generation_ = Current_Generation();
  signal->OnLoad();
  signal->OnStart();
}

void MainBoard::OnCompleteElectricMove() {
  if (!battery_) engine::Log::Error("BoardLoad battery_ null");
}

// ---- tear-down ----

void MainBoard::ResetBoard() {
  // Clears what stands on the board for an upgrade but keeps the board data and phone state, which
  // ClearBoard drops as well.
  if (auto* pool = Object_Manager::Existing()) pool->DeleteAllObject();
  ClearModules();
  loading_board_ = loading_compleate_ = false;
  // Forgetting the level makes the next UpdateLevelUP look it up again from the experience.
  level_data_.reset();
  if (Battery* battery = battery_.Get()) {
    battery->SubState(Battery_State::Battery_State_Active);
    battery->OnBoardUpgrade();
  }
}

void MainBoard::ClearBoard() {
  next_board_key_ = next_board_need_tp_ = 0;
  next_board_need_gold_ = 0;
  init_static_board_info_.reset();
  loading_board_ = loading_compleate_ = false;
  level_data_.reset();
  exp_gold_ = Common().exp_gold_;
  // Must run before the bits are zeroed, because it may need them to tell which breakdown to undo,
  // and before the modules are cleared, because a cracked screen hands their taps back.
  ClearRepair();
  current_phone_state_ = 0;
  // The bits were set directly, without SubPhoneState, so the HUD has to be refreshed by hand.
  UpdateBoardState();
  ClearModules();
  if (Battery* battery = battery_.Get()) battery->ClearBattery();
  if (auto* pool = Object_Manager::Existing()) pool->DeleteAllObject();
}

void MainBoard::EnableBoosterLineEffect() {
  if (BoardImages* images = boardimages.Get()) images->ShowBoardBoosterLine(true);
}

void MainBoard::DisableBoosterLineEffect() {
  if (BoardImages* images = boardimages.Get()) images->ShowBoardBoosterLine(false);
}
