/*
 * Runs one notice: BeginOpen first, then the text and the pop-in, and last the flight target and
 * the timed hide.
 */
#include "ui/NoticeAutoHidePopup.h"

#include "engine/ui/Text.h"
#include "ui/PopupEffect.h"

void NoticeAutoHidePopup::OpenPopup(const std::string& text, float hide_time, engine::Vec3 pos) {
  BeginOpen();
  if (engine::Text* label = text_content_.Get()) label->SetText(text);
  PopupEffect::PopIn(gameObject());
  hide_target_point_ = pos;
  ScheduleHide(hide_time);
}
