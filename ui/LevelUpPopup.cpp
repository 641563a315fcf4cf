/*
 * Announces a new level with a line for each gain and hides itself after a while. OpenPopup resets
 * the panel, fills the list with what Messages finds by comparing the two levels, sizes the guide
 * to the number of lines, then starts the pop-in and the hide timer.
 */
#include "ui/LevelUpPopup.h"

#include "data/CommonValue.h"
#include "engine/TextFormat.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/ListView.h"
#include "ui/LocalizationManager.h"
#include "ui/PopupEffect.h"

std::vector<std::string> LevelUpPopup::Messages(const Level_Data& old_level, const Level_Data& new_level) {
  auto* texts = LocalizationManager::Instance();
  CommonValue& common = Singleton<CommonValue>::Instance();
  // A line with one number, built in the shared text builder.
  auto with = [&](const std::string& format, int32_t value) {
    // The builder is shared, so it is emptied first and its text returned as a copy that the next
    // line cannot overwrite.
    common.ClearString();
    common.my_stringbuilder_ = engine::FormatIndexed(format, {std::to_string(value)});
    return common.my_stringbuilder_;
  };
  std::vector<std::string> lines;
  if (old_level.title_ != new_level.title_) lines.push_back(texts->GetLocalizedValue("level_popup_msg_01"));
  // The gem reward is judged by the new level alone; the other lines need a difference from the
  // old level.
  if (new_level.gem_reward_ > 0)
    lines.push_back(with(texts->GetLocalizedValue("level_popup_msg_02"), new_level.gem_reward_));
  if (old_level.gold_ < new_level.gold_) lines.push_back(texts->GetLocalizedValue("level_popup_msg_03"));
  if (old_level.repair_buff_ < new_level.repair_buff_)
    lines.push_back(with(texts->GetLocalizedValue("level_popup_msg_04"), new_level.repair_buff_));
  if (old_level.charge_buff_ < new_level.charge_buff_)
    lines.push_back(with(texts->GetLocalizedValue("level_popup_msg_05"), new_level.charge_buff_));
  return lines;
}

void LevelUpPopup::OpenPopup(const Level_Data& old_level, const Level_Data& new_level) {
  // Has to come first: it completes running tweens and cancels the pending hide, which would undo
  // the pop-in and the timer started below.
  BeginOpen();
  if (engine::Text* t = text_level_.Get()) t->SetText(std::to_string(new_level.key_));
  ListView* list = list_view_.Get();
  if (list) list->ClearData();
  float height = kBaseHeight;
  for (const std::string& line : Messages(old_level, new_level)) {
    if (list) list->AddData(line, "");
    // Counted even without a list; three lines give kBaseHeight + 3 * kRowHeight.
    height += kRowHeight;
  }
  if (engine::RectTransform* guide = popup_guide_.Get()) guide->SetHeight(height);
  PopupEffect::PopIn(gameObject());
  ScheduleHide(kShowSeconds);
}
