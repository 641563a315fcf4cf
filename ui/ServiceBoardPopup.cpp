/*
 * Fills one framed panel with a title and either a text or one of two row lists. Opening starts
 * with the text; a caller that wants rows then calls ShowList and fills the list it returns. Lists
 * are emptied whenever they are hidden, so old rows do not come back, while the text is only
 * hidden.
 */
#include "ui/ServiceBoardPopup.h"

#include "engine/GameObject.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "ui/PopupEffect.h"
#include "ui/RowList.h"

namespace {

void Hide(engine::Ref<RowList>& list) {
  if (RowList* l = list.Get()) {
    l->ClearData();
    l->gameObject().SetActive(false);
  }
}

}  // namespace

void ServiceBoardPopup::OpenPopup(const std::string& title, const std::string& body) {
  ++openings_;
  if (engine::Text* t = title_.Get()) t->SetText(title);
  SetBody(body);
  gameObject().SetActive(true);
  PopupEffect::BringToFront(gameObject(), popup_back_.Get());
  if (engine::GameObject* back = popup_back_.Get()) back->SetActive(true);
}

void ServiceBoardPopup::SetBody(const std::string& body) {
  Hide(achievement_list_);
  Hide(leaderboard_list_);
  if (engine::Text* t = body_.Get()) {
    t->SetText(body);
    t->gameObject().SetActive(true);
  }
}

RowList* ServiceBoardPopup::ShowList(engine::Ref<RowList>& list) {
  // Lists are compared by address, so the argument should be the member itself; a copied handle
  // would match neither, and both lists would be hidden first.
  for (engine::Ref<RowList>* each : {&achievement_list_, &leaderboard_list_})
    if (each != &list) Hide(*each);
  RowList* shown = list.Get();
  // Without this list the text stays as it was and the caller gets null, so it must check before
  // adding rows.
  if (!shown) return nullptr;
  if (engine::Text* t = body_.Get()) t->gameObject().SetActive(false);
  shown->ClearData();
  shown->gameObject().SetActive(true);
  // A page opened again starts at its top.
  if (engine::ScrollRect* scroll = shown->scroll_view_.Get()) scroll->SetVerticalNormalizedPosition(1);
  return shown;
}

void ServiceBoardPopup::ClosePopup() {
  Hide(achievement_list_);
  Hide(leaderboard_list_);
  gameObject().SetActive(false);
  if (engine::GameObject* back = popup_back_.Get()) back->SetActive(false);
}

bool ServiceBoardPopup::IsShown() const { return gameObject().ActiveSelf(); }

std::string ServiceBoardPopup::Title() const {
  engine::Text* t = title_.Get();
  return t ? t->GetText() : std::string();
}

std::string ServiceBoardPopup::Body() const {
  engine::Text* t = body_.Get();
  return t ? t->GetText() : std::string();
}
