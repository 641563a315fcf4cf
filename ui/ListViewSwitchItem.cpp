/*
 * Writes both lines of the row, skipping a missing control; an empty string blanks its line.
 */
#include "ui/ListViewSwitchItem.h"

#include "engine/ui/Text.h"

void ListViewSwitchItem::LoadListItem(const std::string& title, const std::string& desc) {
  if (engine::Text* t = text_01_.Get()) t->SetText(title);
  if (engine::Text* t = text_02_.Get()) t->SetText(desc);
}
