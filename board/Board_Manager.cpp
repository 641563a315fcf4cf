/*
 * Keeps the slot, board and battery tables in maps and answers questions about them, and about the
 * board's development, from the saved game. The load methods fill the maps, and the getters and
 * repair rewards read them, so a lookup made before loading finds nothing. Development has no flag
 * of its own: it is derived on demand from the saved end time, compared with the real time of
 * Time_Manager. The fixed update only decides when the hint about upgrading the board is due.
 */
#include "board/Board_Manager.h"

#include <cmath>

#include "board/MainBoard.h"
#include "data/DateTimeText.h"
#include "data/Game_Data_Manager.h"
#include "data/TableLoader.h"
#include "engine/TextFormat.h"
#include "flow/GameState.h"
#include "flow/GameStateIngame.h"
#include "services/Time_Manager.h"
#include "ui/HelpTip.h"
#include "ui/UiHud.h"

// Joins name and generation, so one slot name can have a separate row in each generation: "slot"
// in generation 2 becomes "slot_2". Loading and lookup both build their keys here and must keep
// doing so to match.
std::string Board_Manager::SlotKey(const std::string& slot_name, int32_t generation) {
  return engine::FormatIndexed("{0}_{1}", {slot_name, std::to_string(generation)});
}

// The three results are dropped, so a table that fails to load does not keep the next ones from
// being tried.
void Board_Manager::LoadData() {
  LoadBoardSlotData();
  LoadBoardData();
  LoadBatteryData();
}

bool Board_Manager::LoadBoardSlotData() {
  return LoadTable<Slots, Board_Slot>("Data/BoardSlotData", "board_slots_", &Slots::board_slots_,
                                      "LoadBoardSlotData load error", [this](const Board_Slot& row) {
                                        // The map holds its own const copy of the row, shared with
                                        // whoever looks it up.
                                        return slot_map_.Add(SlotKey(row.module_slot_name_, row.generation_),
                                                             std::make_shared<const Board_Slot>(row));
                                      });
}

bool Board_Manager::LoadBoardData() {
  return LoadTable<Boards, Board_Info>(
      "Data/BoardData", "board_infos_", &Boards::board_infos_, "LoadBoardData load error",
      [this](const Board_Info& row) { return board_map_.Add(row.key_, std::make_shared<const Board_Info>(row)); });
}

bool Board_Manager::LoadBatteryData() {
  return LoadTable<Batterys, Battery_Info>("Data/BatteryData", "battery_infos_", &Batterys::battery_infos_,
                                           "LoadBatteryData load error", [this](const Battery_Info& row) {
                                             return battery_map_.Add(row.key_,
                                                                     std::make_shared<const Battery_Info>(row));
                                           });
}

// On a miss the output is reset to null as well, so a caller reusing its pointer does not keep the
// previous board.
bool Board_Manager::GetBoardInfo(int32_t key, std::shared_ptr<const Board_Info>& value) const {
  auto* found = board_map_.Find(key);
  value = found ? *found : nullptr;
  return found != nullptr;
}

bool Board_Manager::GetBatteryInfo(int32_t key, std::shared_ptr<const Battery_Info>& value) const {
  auto* found = battery_map_.Find(key);
  value = found ? *found : nullptr;
  return found != nullptr;
}

bool Board_Manager::GetBoardSlotInfo(int32_t generation, const std::string& key,
                                     std::shared_ptr<const Board_Slot>& value) const {
  auto* found = slot_map_.Find(SlotKey(key, generation));
  value = found ? *found : nullptr;
  return found != nullptr;
}

// Walks the whole map, since the generation is only part of the key. The output is emptied first,
// and false means that no slot has this generation.
bool Board_Manager::GetBoardSlots(int32_t generation, std::vector<std::shared_ptr<const Board_Slot>>& slots) const {
  slots.clear();
  for (const auto& [key, slot] : slot_map_)
    if (slot->generation_ == generation) slots.push_back(slot);
  return !slots.empty();
}

bool Board_Manager::IsProcessBoardDevelopment() const {
  auto* data = Game_Data_Manager::Existing();
  if (!data) return false;
  const std::string& end = data->current_game_data_.board_upgrade_end_time_;
  if (end.empty()) return false;
  // An end that cannot be read is no development: one never paid for would
  // otherwise end at once and give a generation away.
  const auto parsed = DateTimeText::Parse(end);
  // The minimum date also stands for no development, just like an empty text.
  return parsed && *parsed != DateTimeText::MinDateTime();
}

// Yields a time only when the development check passes, so callers need not handle the empty,
// unreadable or minimum date themselves.
std::optional<engine::DeviceTime> Board_Manager::DevelopmentEndTime() {
  auto* boards = Existing();
  if (!boards || !boards->IsProcessBoardDevelopment()) return std::nullopt;
  return DateTimeText::Parse(Game_Data_Manager::Instance()->current_game_data_.board_upgrade_end_time_);
}

engine::DeviceTime Board_Manager::RealTime() { return Time_Manager::Instance()->GetRealTime(); }

bool Board_Manager::IsBoardDevelopmentComplete() const {
  if (!IsProcessBoardDevelopment()) return false;
  const auto end = DevelopmentEndTime();
  // Reached at its very end: a shortening to "now" completes at once.
  return end && RealTime() >= *end;
}

void Board_Manager::FixedUpdate() {
  MainBoard* board = main_board_.Get();
  if (!board) return;
  // The state set on the board goes first; the global one is only a fallback.
  GameState* state = board->ingame_state_ ? static_cast<GameState*>(board->ingame_state_.Get()) : GameState::Existing();
  if (!state || state->CurrentState() != Game_State::InGame_Game) return;
  if (!board->IsActiveUpgradeBtn() || !board->IsUpgradeable()) return;
  static constexpr HelpViewType kBits[] = {HelpViewType::upgrade_board_g1, HelpViewType::upgrade_board_g2,
                                           HelpViewType::upgrade_board_g3, HelpViewType::upgrade_board_g4};
  const int32_t generation = board->Current_Generation();
  // Generations count from 1 and the array from 0, so this range check must stay ahead of the
  // indexing.
  if (generation < 1 || generation > 4) return;
  const HelpViewType bit = kBits[generation - 1];
  // Asked first, so that a step after the hint builds no texts.
  if (HelpTip::WasShown(bit)) return;
  // It says "tap the upgrade button": it waits until that button takes the tap.
  UiHud* hud = board->ui_hud_.Get();
  HelpTip::ShowOnceFor(hud ? hud->button_upgrade_.Get() : nullptr, "tutorial_tip_title_09", "tutorial_tip_text_09",
                       bit);
}

// The reward is property × 3^generation × active slots × (generation + grade)^4, with the fraction
// cut off. Generation 2, grade 1, five active slots and property 1 give 9 × 5 × 81 = 3645. An
// unknown battery or no active slot gives 0.
int64_t Board_Manager::GetBatteryRepairReward(int32_t battery_key, float property) const {
  std::shared_ptr<const Battery_Info> battery;
  if (!GetBatteryInfo(battery_key, battery)) return 0;
  int64_t bought = 0;
  for (const auto& [slot, saved] : Game_Data_Manager::Instance()->current_game_data_.save_module_map_)
    if (saved && saved->active_module_slot_) ++bought;
  const double g = battery->generation_;
  const double sum = g + static_cast<double>(battery->grade_);
  return static_cast<int64_t>(static_cast<double>(property) *
                              (std::pow(3.0, g) * (static_cast<double>(bought) * std::pow(sum, 4.0))));
}

// The reward is property × 2 × (generation × summed levels of the active slots)², with the
// fraction cut off. Generation 2, 30 levels and property 0.5 give 0.5 × 2 × 60² = 3600. An unknown
// board gives 0.
int64_t Board_Manager::GetBoardRepairReward(int32_t key, float property) const {
  std::shared_ptr<const Board_Info> board;
  if (!GetBoardInfo(key, board)) return 0;
  int32_t levels = 0;
  for (const auto& [slot, saved] : Game_Data_Manager::Instance()->current_game_data_.save_module_map_)
    if (saved && saved->active_module_slot_) levels += saved->current_level_;
  const int32_t product = board->generation_ * levels;
  // Squared as double, because a product above 46340 would no longer fit 32 bits once squared.
  const double squared = static_cast<double>(product) * static_cast<double>(product);
  return static_cast<int64_t>(static_cast<double>(property) * 2.0 * squared);
}

int32_t Board_Manager::GetCurrentReassembleRewardValue() {
  auto* data = Game_Data_Manager::Instance();
  // Only full thousands count: 2,999 points give 2, and fewer than 1,000 give 0.
  return static_cast<int32_t>(data->current_game_data_.accumulate_techinical_point / 1'000);
}
