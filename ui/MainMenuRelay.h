#pragma once

#include "engine/Component.h"
#include "engine/ui/PointerEvents.h"
#include "ui/MainMenu.h"

// Hands the pointer to the main menu from outside its handle: the open
// panel takes a swipe to the left (it closes the menu), and the dim behind
// it also a tap (it closes too).
class MainMenuRelay : public engine::Component,
                      public engine::PointerDownHandler,
                      public engine::PointerUpHandler,
                      public engine::PointerClickHandler {
 public:
  bool taps_ = false;

  void OnPointerDown(engine::PointerEventData& data) override {
    if (MainMenu* menu = MainMenu::Existing()) menu->OnPointerDown(data);
  }
  void OnPointerUp(engine::PointerEventData& data) override {
    if (MainMenu* menu = MainMenu::Existing()) menu->OnPointerUp(data);
  }
  void OnPointerClick(engine::PointerEventData& data) override {
    MainMenu* menu = MainMenu::Existing();
    if (taps_ && menu && menu->opened) menu->OnPointerClick(data);
  }
};
