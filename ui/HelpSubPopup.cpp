/*
 * Loads the help rows from numbered text keys just before the popup is shown and empties the list
 * on closing.
 */
#include "ui/HelpSubPopup.h"

#include "data/Game_Local_Save_Data.h"
#include "engine/TextFormat.h"
#include "ui/ListView.h"
#include "ui/LocalizationManager.h"

void HelpSubPopup::ShowPopup() {
  LoadData();
  gameObject().SetActive(true);
}

void HelpSubPopup::ClosePopup() {
  if (ListView* list = list_view_.Get()) list->ClearData();
  gameObject().SetActive(false);
}

void HelpSubPopup::LoadData() {
  ListView* list = list_view_.Get();
  if (!list) return;
  list->ClearData();
  auto* texts = LocalizationManager::Instance();
  // Row numbers start at 1, the first argument at 0, and the key has two digits: row 3 passes 2
  // and reads tutorial_help_text_03.
  for (int n = 1; n <= kRows; ++n)
    list->AddData(n - 1, texts->GetLocalizedValue("tutorial_help_text_" + engine::ZeroPad(n, 2)), std::string());
}

int32_t HelpSubPopup::GetIcon(HelpViewType type) {
  switch (type) {
    case HelpViewType::booster:
      return 0;
    case HelpViewType::add:
      return 1;
    case HelpViewType::upgrade:
      return 2;
    case HelpViewType::change:
      return 3;
    case HelpViewType::breakdown:
      return 4;
    case HelpViewType::money:
      return 5;
    case HelpViewType::tp:
      return 6;
    case HelpViewType::charge:
      return 7;
    case HelpViewType::signal_booster:
      return 8;
    case HelpViewType::gem_shop:
      return 9;
    // A kind not listed above shares icon 8 with signal_booster.
    default:
      return 8;
  }
}
