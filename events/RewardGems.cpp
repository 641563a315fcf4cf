/*
 * Pays out gem grants and the one-time event gifts. Both methods decide whether a grant is due and
 * leave the payment to PayGems, which credits the board, reports the total, saves and then opens
 * the popup. A gift is also marked in the save data before it is paid, so that the save inside
 * PayGems includes the mark.
 */
#include <string>

#include "board/MainBoard.h"
#include "data/Game_Data.h"
#include "data/Game_Data_Manager.h"
#include "engine/TextFormat.h"
#include "events/Event_Manager.h"
#include "services/InAppPurchaser.h"
#include "ui/LocalizationManager.h"
#include "ui/NormalPopup.h"
#include "ui/UI_Manager.h"

namespace {

// Adds the gems, reports the new total to the gem server when there is one, saves, announces.
void PayGems(int64_t gem_count, const char* title_key, const char* text_key) {
  MainBoard* board = MainBoard::Current();
  if (board) {
    board->Current_Have_Gem(Game_Data_Manager::Instance()->current_game_data_.gem_ + gem_count);
    // The total is read again here, after Current_Have_Gem has been given the new sum.
    if (InAppPurchaser* purchaser = board->inapp_purchaser_.Get())
      purchaser->UpdateChangeGem(Game_Data_Manager::Instance()->current_game_data_.gem_, "");
  }
  if (auto* data = Game_Data_Manager::Existing()) data->SaveGameDataAll(false, false);
  auto* ui = UI_Manager::Existing();
  NormalPopup* popup = ui ? ui->popup_normal.Get() : nullptr;
  if (!popup) return;
  auto* texts = LocalizationManager::Instance();
  // The popup is shared, so a handler left by an earlier use is dropped before it opens.
  popup->ad_onclicked_ = nullptr;
  popup->OpenPopup(texts->GetLocalizedValue(title_key),
                   engine::FormatIndexed(texts->GetLocalizedValue(text_key), {engine::GroupThousands(gem_count)}),
                   Popup_Button_Type::Button_One, "popup_ok", "", "");
}

}  // namespace

void Event_Manager::RewardGem(::RewardGem reward_type, int64_t gem_count) {
  if (gem_count == 0) return;
  if (reward_type == ::RewardGem::connect_event)
    PayGems(gem_count, "reward_gem_title", "reward_gem_msg");
  else if (reward_type == ::RewardGem::restore)
    PayGems(gem_count, "restore_gem_title", "restore_gem_msg");
}

void Event_Manager::RewardEventGem(::RewardEventGem type, int64_t gem_count) {
  last_reward_event_ = type;
  last_reward_gem_ = gem_count;
  // The board is checked before the flag is set; otherwise a gift could be marked as received with
  // no board to credit it to.
  if (gem_count == 0 || !MainBoard::Current()) return;
  Game_Data& data = Game_Data_Manager::Instance()->current_game_data_;
  const int64_t flag = static_cast<int64_t>(type);
  // One bit for each gift: with 1 stored, summer (2) is new, makes the value 3 and pays. A second
  // summer finds its bit set and stops here.
  if ((data.reward_event_value_ & flag) != 0) return;
  data.reward_event_value_ |= flag;
  if (type == ::RewardEventGem::lovely || type == ::RewardEventGem::summer || type == ::RewardEventGem::sohot)
    PayGems(gem_count, "reward_gem_title", "reward_gem_msg");
}
