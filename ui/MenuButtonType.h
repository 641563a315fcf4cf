#pragma once

#include "engine/Component.h"
#include "ui/MainMenu_Button_Value.h"
#include "ui/SubMenu_Button_Value.h"

// Every button of the main menu and its sub-menus: the group and the action
// inside it. A button's click, or a toggle turning on, runs the action.
class MenuButtonType : public engine::Component {
 public:
  MainMenu_Button_Value menu_value_ = MainMenu_Button_Value::None;
  SubMenu_Button_Value menu_sub_value_ = SubMenu_Button_Value::None;

  void OnClick();
  void OnChanged(bool value);
  void OnClickHistory();
  void OnClickStatus();
  void OnClickSetting();
  void OnClickETC();
  void OnClickReassemble();
  void OnClickUseCoupon();

  // Answers of the confirmations.
  void OnClickSave(bool save);
  void OnClickLoad(bool load);
  void OnClickReview(bool review);
  void OnSave();
  // What the save and load entries do once answered yes (the driver's account
  // requests take the same path): sign in first when signed out, then save
  // locally and to the cloud, or reload, which reads the cloud copy.
  static void SaveWithCloud();
  static void LoadWithCloud();

  static constexpr float kNoticeSeconds = 3;

 protected:
  void Start() override;

 private:
  // The normal popup with two buttons, answered by `answer`.
  void Confirm(const char* title, const char* text, const char* yes, const char* no,
               void (MenuButtonType::*answer)(bool));
  void SetLanguage(int language);
  void SetQuality(bool high);
};
