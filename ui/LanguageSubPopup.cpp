#include "ui/LanguageSubPopup.h"

#include "data/Game_Data_Manager.h"
#include "engine/ui/Toggle.h"

void LanguageSubPopup::ShowPopup() {
  SetLanguage();
  gameObject().SetActive(true);
}

void LanguageSubPopup::SetLanguage() {
  if (languages.size() < 3) return;
  // Showing the list only marks the choice; it does not choose again.
  for (auto& toggle : languages)
    if (engine::Toggle* t = toggle.Get()) t->SetIsOnWithoutNotify(false);
  const int selected = Game_Data_Manager::Instance()->local_save_data_.selected_language_;
  if (selected >= 0 && selected < 3)
    if (engine::Toggle* t = languages[selected].Get()) t->SetIsOnWithoutNotify(true);
}
