// The coupons of Event_Manager: an accepted code pays its gems once per progress record.
#include <algorithm>

#include "board/MainBoard.h"
#include "data/Game_Data_Manager.h"
#include "engine/TextFormat.h"
#include "events/Event_Manager.h"
#include "flow/Nix.h"
#include "ui/LocalizationManager.h"
#include "ui/NormalPopup.h"
#include "ui/UI_Manager.h"

namespace {

// Shows a message with one button, or nothing when the UI or its popup is absent. The popup is
// shared with others, such as the booster offer, so a click handler they left behind is cleared
// before it opens.
void Tell(const std::string& title, const std::string& text) {
  auto* ui = UI_Manager::Existing();
  NormalPopup* popup = ui ? ui->popup_normal.Get() : nullptr;
  if (!popup) return;
  popup->ad_onclicked_ = nullptr;
  popup->OpenPopup(title, text, Popup_Button_Type::Button_One, "popup_ok", "", "");
}

void TellKeys(const char* title, const char* text) {
  auto* texts = LocalizationManager::Instance();
  Tell(texts->GetLocalizedValue(title), texts->GetLocalizedValue(text));
}

}  // namespace

bool Event_Manager::CheckCoupon(const std::string& coupon_id) const {
  return !coupon_id.empty() && coupon_map_.contains(coupon_id);
}

// Returns true only when the code was accepted now; an unknown or already used code shows its own
// message and changes nothing.
bool Event_Manager::ReceiveItemByCoupon(const std::string& coupon_id) {
  if (!CheckCoupon(coupon_id)) {
    TellKeys("coupon_error_title_01", "coupon_error_msg_01");
    return false;
  }
  // The lookup with at() would throw on a missing key; CheckCoupon has just made sure the key is
  // there.
  const Coupon_Flag flag = coupon_map_.at(coupon_id);
  auto* data = Game_Data_Manager::Instance();
  Game_Data& record = data->current_game_data_;
  if (Nix::IsState(record.coupon_flag_, static_cast<int64_t>(flag))) {
    TellKeys("coupon_error_title_02", "coupon_error_msg_02");
    return false;
  }
  std::string title, text;
  int64_t gems = 0;
  if (flag == Coupon_Flag::Gem_3000) {
    auto* texts = LocalizationManager::Instance();
    gems = kCouponGems;
    title = texts->GetLocalizedValue("coupon_reward_title_01");
    text = engine::FormatIndexed(texts->GetLocalizedValue("coupon_reward_msg_01"), {engine::GroupThousands(gems)});
  }
  Tell(title, text);
  // The used mark and the gems both go into the record before the save, so a repeated code stops
  // at the test above. A negative stored balance counts as 0, so the coupon still pays in full.
  record.coupon_flag_ = Nix::AddState(record.coupon_flag_, static_cast<int64_t>(flag));
  // From the record itself: the board shows 0 gems to a banned player, and
  // that 0 must not replace what the record holds.
  const int64_t total = std::max<int64_t>(record.gem_, 0) + gems;
  if (MainBoard* board = MainBoard::Current())
    board->Current_Have_Gem(total);
  else
    record.gem_ = total;
  data->SaveGameDataAll(false, false);
  return true;
}
