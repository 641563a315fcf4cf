/*
 * Shows a battery's grade, capacity and picture, with the cost and capacity of the battery it
 * changes into. OpenPopup fills the popup from the battery table and stops the listed panels from
 * blocking raycasts; HidePopup makes them block again. The upgrade button passes the click on to
 * the board's battery and then closes the popup.
 */
#include "ui/BatteryInfoPopup.h"

#include <memory>
#include <string>

#include "board/Battery.h"
#include "board/Board_Manager.h"
#include "board/GameTextures.h"
#include "board/GenerationImage.h"
#include "board/MainBoard.h"
#include "engine/TextFormat.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "flow/Nix.h"
#include "ui/LocalizationManager.h"
#include "ui/PopupEffect.h"

namespace {

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
  if (engine::Text* t = label.Get()) t->SetText(text);
}

}  // namespace

void BatteryInfoPopup::OpenPopup(int32_t key) {
  std::shared_ptr<const Battery_Info> battery;
  // Looked up before anything changes, so an unknown key leaves the popup and battery_key_ as they
  // were.
  if (!Board_Manager::Instance()->GetBatteryInfo(key, battery)) return;
  battery_key_ = key;
  gameObject().SetActive(true);
  PopupEffect::BringToFront(gameObject(), popup_back_.Get());

  SetText(text_name_, LocalizationManager::Instance()->GetLocalizedValue("battery"));
  SetText(text_grade_, std::to_string(battery->grade_));
  SetText(text_capacity_, engine::GroupThousands(battery->battery_capacity_));
  // Generation 1 is drawn with index 0.
  if (GenerationImage* badge = imgs_.Get()) badge->DrawImage(battery->generation_ - 1, false, false);
  if (engine::UiImage* image = battery_image_.Get())
    if (auto picture = GameTextures::Load(std::string(GameTextures::kGamePrefix) + "Modules/" + battery->image_))
      image->SetSprite(std::move(picture));
  // Cleared first, so that a battery without a successor does not keep the texts of one shown
  // earlier.
  SetText(text_next_, "");
  SetText(text_next_need_gold_, "");
  SetText(text_next_capacity_, "");

  std::shared_ptr<const Battery_Info> next;
  engine::Button* button = upgrade_button_.Get();
  // A change key that is not in the table marks the last battery, which takes the else branch.
  if (Board_Manager::Instance()->GetBatteryInfo(battery->change_battery_key_, next)) {
    if (engine::GameObject* lines = next_text_obj_.Get()) lines->SetActive(true);
    SetText(text_next_, LocalizationManager::Instance()->GetLocalizedValue("module_change"));
    SetText(text_next_capacity_, engine::GroupThousands(next->battery_capacity_));
    const MainBoard* board = MainBoard::Current();
    // Gold equal to the cost is enough; with no current board the upgrade counts as unaffordable.
    const bool affordable = board && board->Current_Have_Gold() >= battery->change_cost_;
    std::string cost = Nix::ConvertGold(battery->change_cost_);
    SetText(text_next_need_gold_, affordable ? cost : "<color=red>" + cost + "</color>");
    if (button) {
      // Interactable again after a restart from the last battery.
      button->SetInteractable(true);
      // Too little gold hides the button and leaves the cost in red, whereas the last battery
      // keeps a visible button that cannot be pressed.
      button->gameObject().SetActive(affordable);
    }
  } else {
    if (button) {
      button->gameObject().SetActive(true);
      button->SetInteractable(false);
    }
    if (engine::GameObject* lines = next_text_obj_.Get()) lines->SetActive(false);
  }
  BlockTouches(false);
  if (engine::GameObject* back = popup_back_.Get()) back->SetActive(true);
}

void BatteryInfoPopup::OnClickUpgrade() {
  // Works on the battery of the current board, not on battery_key_; without a board or battery the
  // click only closes the popup.
  if (MainBoard* board = MainBoard::Current())
    if (Battery* battery = board->battery_.Get()) battery->OnClickUpgradeButton();
  HidePopup();
}

void BatteryInfoPopup::HidePopup() {
  BlockTouches(true);
  gameObject().SetActive(false);
  if (engine::GameObject* back = popup_back_.Get()) back->SetActive(false);
}

void BatteryInfoPopup::BlockTouches(bool block) {
  for (auto& panel : blocks_raycast_tragets_)
    if (engine::CanvasGroup* group = panel.Get()) group->SetBlocksRaycasts(block);
}
