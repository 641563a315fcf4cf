/*
 * Fills a hint card with its title, description and kind icon, and removes the card when it is
 * closed.
 */
#include "ui/ListViewTextHelpItem.h"

#include "board/GenerationImage.h"
#include "data/Game_Local_Save_Data.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Text.h"

int32_t ListViewTextHelpItem::IconOf(HelpViewType type) {
  switch (type) {
    case HelpViewType::add:
      return 0;
    case HelpViewType::breakdown:
      return 1;
    case HelpViewType::change:
      return 2;
    case HelpViewType::upgrade:
      return 3;
    // Kinds without a case of their own, including values outside the enum, share picture 4.
    default:
      return 4;
  }
}

void ListViewTextHelpItem::LoadListItem(const std::string& title, const std::string& desc, HelpViewType type) {
  if (engine::Text* t = title_text_.Get()) t->SetText(title);
  if (engine::Text* t = description_text_.Get()) t->SetText(desc);
  if (GenerationImage* icon = img_.Get()) icon->DrawImage(IconOf(type), false, false);
}

// Destroys the card's object instead of switching it off for reuse.
void ListViewTextHelpItem::onClickClose() { scene().Destroy(&gameObject()); }
