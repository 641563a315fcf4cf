/*
 * Fills an icon row so that it can be reused. The first load saves the template's texts and sprite
 * before changing them, and ResetToTemplate puts them back, so whatever a later load skips shows
 * the template and not the previous entry.
 */
#include "ui/ListViewItem.h"

#include "board/GameTextures.h"
#include "board/GenerationImage.h"
#include "engine/Resources.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

void ListViewItem::TakeTemplate() {
  // A second snapshot would store an entry's values as the template.
  if (template_taken_) return;
  template_taken_ = true;
  if (engine::Text* t = name_.Get()) template_name_ = t->GetText();
  if (engine::Text* t = gold_.Get()) template_gold_ = t->GetText();
  if (engine::UiImage* image = icon_.Get()) template_icon_ = image->GetSprite();
}

void ListViewItem::ResetToTemplate() {
  // Before any load nothing was saved, and restoring would wipe the template's own texts.
  if (!template_taken_) return;
  if (engine::Text* t = name_.Get()) t->SetText(template_name_);
  if (engine::Text* t = gold_.Get()) t->SetText(template_gold_);
  if (engine::UiImage* image = icon_.Get()) image->SetSprite(template_icon_);
}

void ListViewItem::SetTexts(const std::string& name, const std::string& gold) {
  if (engine::Text* t = name_.Get(); t && !name.empty()) t->SetText(name);
  if (engine::Text* t = gold_.Get(); t && !gold.empty()) t->SetText(gold);
}

void ListViewItem::LoadListItem(const std::string& icon, const std::string& name, const std::string& gold) {
  TakeTemplate();
  if (auto picture = GameTextures::Load(icon); picture && icon_)
    icon_->SetSprite(std::move(picture));
  SetTexts(name, gold);
}

void ListViewItem::LoadListItem(int32_t icon_index, const std::string& name, const std::string& gold) {
  TakeTemplate();
  if (GenerationImage* images = imgs_.Get()) images->DrawImage(icon_index, false, false);
  SetTexts(name, gold);
}
