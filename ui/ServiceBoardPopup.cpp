#include "ui/ServiceBoardPopup.h"

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "ui/PopupEffect.h"

void ServiceBoardPopup::OpenPopup(const std::string& title, const std::string& body) {
  if (engine::Text* t = title_.Get()) t->SetText(title);
  SetBody(body);
  gameObject().SetActive(true);
  PopupEffect::BringToFront(gameObject(), popup_back_.Get());
  if (engine::GameObject* back = popup_back_.Get()) back->SetActive(true);
}

void ServiceBoardPopup::SetBody(const std::string& body) {
  if (engine::Text* t = body_.Get()) t->SetText(body);
}

void ServiceBoardPopup::ClosePopup() {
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
