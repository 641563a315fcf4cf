/*
 * Sets the toggles from the saved quality before the popup is shown, without notifying, so that
 * this is not taken for a choice by the player.
 */
#include "ui/GraphicInfoPopup.h"

#include "data/Game_Data_Manager.h"
#include "engine/ui/Toggle.h"
#include "flow/Game_Manager.h"

void GraphicInfoPopup::ShowPopup() {
  SetGraphics();
  gameObject().SetActive(true);
}

void GraphicInfoPopup::SetGraphics() {
  // Entries 0 and 1 are indexed below.
  if (graphics_.size() < 2) return;
  for (auto& toggle : graphics_)
    if (engine::Toggle* t = toggle.Get()) t->SetIsOnWithoutNotify(false);
  const bool high = Game_Data_Manager::Instance()->local_save_data_.qulity_high_;
  if (engine::Toggle* t = graphics_[high ? 0 : 1].Get()) t->SetIsOnWithoutNotify(true);
  if (auto* manager = Game_Manager::Existing()) manager->UpdateGameQulity();
}
