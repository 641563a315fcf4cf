/*
 * Writes the title and the value, skipping a missing control; an empty string blanks its text.
 */
#include "ui/ListViewTextItem.h"

#include "engine/ui/Text.h"

void ListViewTextItem::LoadListItem(const std::string& title, const std::string& value) {
  if (engine::Text* t = title_text_.Get()) t->SetText(title);
  if (engine::Text* t = value_text_.Get()) t->SetText(value);
}
