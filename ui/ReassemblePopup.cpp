/*
 * Shows the bonus of a reassemble and the total so far, and starts the reassemble on OK. OpenPopup
 * works out both figures once, so they are those of the moment it opened and do not follow later
 * changes.
 */
#include "ui/ReassemblePopup.h"

#include "board/Board_Manager.h"
#include "data/CommonValue.h"
#include "data/Game_Data_Manager.h"
#include "engine/GameObject.h"
#include "engine/TextFormat.h"
#include "engine/ui/Text.h"
#include "flow/Game_Manager.h"
#include "ui/LocalizationManager.h"
#include "ui/LocalizedText.h"
#include "ui/PopupEffect.h"

bool ReassemblePopup::IsShown() const { return gameObject().ActiveInHierarchy(); }

void ReassemblePopup::OpenPopup() {
  gameObject().SetActive(true);
  auto* texts = LocalizationManager::Instance();
  CommonValue& common = Singleton<CommonValue>::Instance();
  if (engine::Text* t = text_bonus_.Get()) {
    // Both lines are built in the same shared string, so each is handed to its label before the
    // next one overwrites it.
    common.ClearString();
    common.my_stringbuilder_ = engine::FormatIndexed(texts->GetLocalizedValue("reassemble_message_06"),
                                                     {std::to_string(Board_Manager::GetCurrentReassembleRewardValue())});
    t->SetText(common.my_stringbuilder_);
  }
  if (engine::Text* t = text_total_bonus_.Get()) {
    common.ClearString();
    common.my_stringbuilder_ =
        engine::FormatIndexed(texts->GetLocalizedValue("reassemble_message_07"),
                              {std::to_string(Game_Data_Manager::Instance()->current_game_data_.reassemble_add_gold_)});
    t->SetText(common.my_stringbuilder_);
  }
  PopupEffect::BringToFront(gameObject(), popup_back_.Get());
  OpenEffect();
  if (engine::GameObject* back = popup_back_.Get()) back->SetActive(true);
}

void ReassemblePopup::OpenEffect() { PopupEffect::PopIn(gameObject()); }

void ReassemblePopup::SetButtonText(LocalizedText* button_text, const std::string& name) {
  if (button_text && !name.empty()) button_text->UpdateKey(name);
}

void ReassemblePopup::OnClickOK() {
  // The reassemble runs while the popup is still open; the panel and its backdrop go only after it
  // returns.
  Game_Manager::Instance()->OnReassemble();
  HidePopup();
}

void ReassemblePopup::HidePopup() {
  // Hides at once with no closing effect. A pop-in cut short here does no harm, since the next
  // PopIn stops old tweens and starts again from zero.
  gameObject().SetActive(false);
  if (engine::GameObject* back = popup_back_.Get()) back->SetActive(false);
}
