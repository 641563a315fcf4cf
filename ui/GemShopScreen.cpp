/*
 * Puts the list of packs into one text and shows it in the service board popup.
 */
#include "ui/GemShopScreen.h"

#include "engine/Log.h"
#include "engine/TextFormat.h"
#include "ui/LocalizationManager.h"
#include "ui/ServiceBoardPopup.h"
#include "ui/UI_Manager.h"

void GemShopScreen::Open() {
  // Counted before the popup is looked up, so a request counts even when there is nothing to show
  // it in.
  ++open_count_;
  engine::Log::Info("gem shop opened; purchases are not offered in this build");
  auto* ui = UI_Manager::Instance();
  ServiceBoardPopup* popup = ui->popup_service_board_.Get();
  if (!popup) return;
  auto* texts = LocalizationManager::Instance();
  std::string body;
  // The packs a store build would sell, and what each gives.
  for (int64_t gems : kPacks)
    body += "\xE2\x97\x86 " + engine::FormatIndexed(texts->GetLocalizedValue("gem_shop_pack"),
                                                    {engine::GroupThousands(gems)}) + "\n";
  // The last pack already ended its line, so this break leaves an empty line before the closing
  // remark.
  body += "\n" + texts->GetLocalizedValue("gem_shop_not_offered");
  popup->OpenPopup(texts->GetLocalizedValue("ui_gem_shop"), body);
}
