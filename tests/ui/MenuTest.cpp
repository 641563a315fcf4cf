#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "platform/LocalNotifications.h"
#include "services/GameSvcMgr.h"
#include "services/Notification_Manager.h"
#include "tests/board/BoardTestScene.h"
#include "tests/support/TestGamesService.h"
#include "ui/EtcSubPopupMenu.h"
#include "ui/LocalizedText.h"
#include "ui/MainMenu.h"
#include "ui/MenuButtonType.h"
#include "ui/SettingSubPopupMenu.h"

namespace {

// The "other" sub-menu with its sign-in button, over a games service whose
// sign-in answers a second after it is asked.
struct SignInScene : BoardTestScene {
  SignInScene() {
    // Uses the service the board scene may already have, and adds one only if there is none, so
    // the popup and the test look at the same sign-in state.
    service = GameSvcMgr::Existing();
    if (!service) service = scene->CreateObject("GameSvcMgr")->AddComponent<GameSvcMgr>();
    GameObject* popup = engine::Ui::CreateObject(&ui->gameObject(), "SubMenuEtc");
    etc = popup->AddComponent<EtcSubPopupMenu>();
    engine::Text* text = engine::Ui::CreateText(popup, "Login", "");
    caption = text->gameObject().AddComponent<LocalizedText>();
    caption->key = "menu_etc_login";
    etc->login_text_ = caption;
    login = text->gameObject().AddComponent<MenuButtonType>();
    login->menu_value_ = MainMenu_Button_Value::Etc;
    login->menu_sub_value_ = SubMenu_Button_Value::Login;
    // The popup starts closed; each test opens it with ShowPopup.
    popup->SetActive(false);
    engine->Frame();
    cloud = UseTestService(*service, {.id = "player-1", .sign_in_seconds = 1});
  }
  std::string Caption() { return caption->gameObject().GetComponent<engine::Text>()->GetText(); }
  using GameObject = engine::GameObject;
  GameSvcMgr* service = nullptr;
  TestGamesService* cloud = nullptr;
  EtcSubPopupMenu* etc = nullptr;
  LocalizedText* caption = nullptr;
  MenuButtonType* login = nullptr;
};

TEST(MenuSignInTest, TheSignInCaptionFollowsTheSignInState) {
  SignInScene s;
  s.etc->ShowPopup();
  s.engine->Frame();
  EXPECT_EQ(s.Caption(), "Sign In");
  s.login->OnClick();
  EXPECT_EQ(s.cloud->sign_in_requests_, 1);
  EXPECT_EQ(s.Caption(), "Sign In") << "still asking";
  // The answer comes 1 s after the tap, so 1.1 s runs just past it; before that the caption must
  // not change.
  s.Run(1.1);
  EXPECT_TRUE(s.service->IsLogin());
  EXPECT_EQ(s.Caption(), "Sign Out") << "the next physics step sees the sign-in";
  // The same button signs out when signed in. That needs no answer from the service: IsLogin is
  // false right after the tap, and the caption follows with the next frame.
  s.login->OnClick();
  EXPECT_FALSE(s.service->IsLogin());
  s.engine->Frame();
  EXPECT_EQ(s.Caption(), "Sign In");

  // Closed, it does not follow; shown again, it says what is so.
  s.login->OnClick();
  // Closes the popup while the sign-in is pending, so the answer arrives unseen. The caption stays
  // stale until ShowPopup, which refreshes it by itself: no frame runs before the last check.
  s.etc->ClosePopup();
  s.Run(1.1);
  EXPECT_EQ(s.Caption(), "Sign In");
  s.etc->ShowPopup();
  EXPECT_EQ(s.Caption(), "Sign Out");
}

TEST(MenuSettingsTest, TheNotificationSwitchCancelsWhatIsScheduledAndIsKept) {
  struct Recorder : platform::LocalNotifications {
    // The recorder installs itself and is declared before the scene, so it is in place when the
    // scene's objects are made and is destroyed after them.
    Recorder() { Install(this); }
    ~Recorder() override { Uninstall(this); }
    std::vector<int32_t> scheduled, cancelled;
    void Schedule(const platform::LocalNotification& n) override { scheduled.push_back(n.id); }
    void Cancel(int32_t id) override { cancelled.push_back(id); }
  } recorder;
  BoardTestScene s;
  auto* notices = s.scene->CreateObject("Notification_Manager")->AddComponent<Notification_Manager>();
  notices->SetHappyHourPushMessage([&] { return s.events->HappyHourPushMessage(); });
  engine::GameObject* popup = engine::Ui::CreateObject(&s.ui->gameObject(), "SubMenuSetting");
  auto* setting = popup->AddComponent<SettingSubPopupMenu>();
  setting->notice_on_button = engine::Ui::CreateObject(popup, "On");
  setting->notice_off_button = engine::Ui::CreateObject(popup, "Off");
  s.engine->Frame();
  s.data->local_save_data_.active_notication_ = true;
  notices->ActiveNotification();
  ASSERT_EQ(recorder.scheduled, (std::vector<int32_t>{2, 3, 4, 5, 6})) << "the happy hours among them";
  // Drops the cancels recorded so far, so the next comparison sees only those the switch causes.
  recorder.cancelled.clear();

  setting->ShowPopup();
  setting->OnClickNotication();
  // Ids 1 to 6 are cancelled although only 2 to 6 were scheduled: the switch does not limit itself
  // to what this run has scheduled.
  EXPECT_EQ(recorder.cancelled, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(setting->notice_off_button->ActiveSelf());
  EXPECT_FALSE(setting->notice_on_button->ActiveSelf());
  // A separate object reads the stored copy, so this checks what was saved and not the value in
  // memory. The test makes no save call; the click must do it.
  Game_Local_Save_Data stored;
  stored.LoadData();
  EXPECT_FALSE(stored.active_notication_) << "kept at once";
  recorder.scheduled.clear();
  notices->ActiveNotification();
  EXPECT_TRUE(recorder.scheduled.empty()) << "off: nothing is scheduled";

  setting->OnClickNotication();
  EXPECT_TRUE(setting->notice_on_button->ActiveSelf());
  stored.LoadData();
  EXPECT_TRUE(stored.active_notication_);
}

TEST(MenuCouponTest, ClosingTheCouponEntryEmptiesItsCodeButOpeningAnotherSubMenuDoesNot) {
  BoardTestScene s;
  engine::GameObject* root = engine::Ui::CreateObject(&s.ui->gameObject(), "Menu");
  auto* menu = root->AddComponent<MainMenu>();
  auto sub = [&](const char* name, SubMenuPopup type) {
    engine::GameObject* object = engine::Ui::CreateObject(root, name);
    auto* popup = object->AddComponent<SubPopupMenu>();
    popup->popup_menu_type_ = type;
    // The menu works on the popups in this list; a type that is not in it is ignored, as the last
    // CloseSubMenu call shows.
    menu->sub_popups_.push_back(popup);
    return popup;
  };
  SubPopupMenu* etc = sub("Etc", SubMenuPopup::SubMenuPopup_Etc);
  SubPopupMenu* coupon = sub("Coupon", SubMenuPopup::SubMenuPopup_Coupon);
  // The field lies below a child of the coupon popup, and neither popup nor menu is given a
  // pointer to it, so the emptying has to find it unaided.
  engine::InputField* code = engine::Ui::CreateInputField(engine::Ui::CreateObject(&coupon->gameObject(), "Entry"), "Code");
  s.engine->Frame();

  menu->ShowSubMenu(SubMenuPopup::SubMenuPopup_Coupon);
  code->SetText("ABC123");
  menu->ShowSubMenu(SubMenuPopup::SubMenuPopup_Etc);
  EXPECT_TRUE(etc->IsShown());
  EXPECT_FALSE(coupon->IsShown());
  EXPECT_EQ(code->GetText(), "ABC123") << "another sub-menu keeps what was typed";
  // Showing the coupon hides Etc again. Closing the coupon then does not bring Etc back, as the
  // last check confirms.
  menu->ShowSubMenu(SubMenuPopup::SubMenuPopup_Coupon);
  EXPECT_TRUE(menu->CloseTopPopup());
  EXPECT_FALSE(coupon->IsShown());
  EXPECT_EQ(code->GetText(), "") << "closing it (here with the back key) empties it";
  menu->CloseSubMenu(SubMenuPopup::SubMenuPopup_Lang);  // not registered: ignored
  EXPECT_FALSE(etc->IsShown());
}

}  // namespace
