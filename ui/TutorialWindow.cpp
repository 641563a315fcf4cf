/*
 * Steps through the tutorial pages and hands both ends over to the shared normal popup.
 * OpenTutorial shows the page at page_ with both buttons; past the last page a yes or no question
 * decides whether the window closes, and before the first a notice with a single OK appears.
 */
#include "ui/TutorialWindow.h"

#include "board/MainBoard.h"
#include "ui/LocalizationManager.h"
#include "ui/NormalPopup.h"
#include "ui/UI_Manager.h"

namespace {
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}
}  // namespace

void TutorialWindow::Start() {
  // OpenTutorial may run before Start; without this check Start would hide the page just shown.
  if (opened_) return;
  for (auto& page : pages) SetShown(page, false);
  SetShown(next, false);
  SetShown(before, false);
}

void TutorialWindow::ShowPage(int32_t page) {
  for (int32_t i = 0; i < PageCount(); ++i) SetShown(pages[i], i == page);
}

void TutorialWindow::OpenTutorial() {
  gameObject().SetActive(true);
  ShowPage(page_);
  SetShown(next, true);
  SetShown(before, true);
  opened_ = true;
}

void TutorialWindow::OnNext() {
  // With two pages, page_ 0 moves to 1; the next tap finds 2 < 2 false and asks the question.
  if (page_ + 1 < PageCount()) {
    ShowPage(++page_);
    return;
  }
  auto* ui = UI_Manager::Existing();
  NormalPopup* popup = ui ? ui->popup_normal.Get() : nullptr;
  if (!popup) return;
  auto* texts = LocalizationManager::Instance();
  popup->ad_onclicked_ = [self = engine::Ref<TutorialWindow>(this)](bool ok) {
    if (TutorialWindow* window = self.Get()) window->OnClickClose(ok);
  };
  popup->OpenPopup(texts->GetLocalizedValue("tutorial_popup_title"), texts->GetLocalizedValue("tutorial_close_desc"),
                   Popup_Button_Type::Button_Two, "", "", "");
}

void TutorialWindow::OnBefore() {
  if (page_ > 0) {
    ShowPage(--page_);
    return;
  }
  auto* ui = UI_Manager::Existing();
  NormalPopup* popup = ui ? ui->popup_normal.Get() : nullptr;
  if (!popup) return;
  auto* texts = LocalizationManager::Instance();
  // The popup is shared and opening it does not clear the callback, so one left by another caller
  // would get this OK.
  popup->ad_onclicked_ = nullptr;
  popup->OpenPopup(texts->GetLocalizedValue("tutorial_popup_title"),
                   texts->GetLocalizedValue("tutorial_first_page_desc"), Popup_Button_Type::Button_One, "popup_ok", "",
                   "");
}

void TutorialWindow::OnClickClose(bool ok) {
  if (!ok) return;
  opened_ = false;
  gameObject().SetActive(false);
  // The icons' hints that waited for the tutorial come now, before anything else shows.
  if (MainBoard* board = MainBoard::Current()) board->CheckModulLevelUp();
}
