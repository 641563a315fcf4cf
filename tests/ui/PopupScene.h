/*
 * Builds a complete popup world for one test and takes it down again. The constructor first resets
 * process-wide state such as stored preferences, language, network and shop count, then creates
 * the engine, the managers and the popups in that order. Tests reach the popups through accessors
 * that go by way of the UI manager, act with Tap and Back, and let time pass with Run. As that
 * state is shared by the whole process, two of these scenes should not be alive at once: the first
 * to go would clear the settings of the other.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/PopupScene.h"
#include "data/Game_Data_Manager.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SceneView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "flow/Game_Manager.h"
#include "services/AdvertManager.h"
#include "tests/support/HouseAdsScene.h"
#include "ui/GemShopScreen.h"
#include "ui/LevelUpPopup.h"
#include "ui/ListViewHelpBoard.h"
#include "ui/LocalizationManager.h"
#include "ui/NormalPopup.h"
#include "ui/NoticeAutoHidePopup.h"
#include "ui/ReassemblePopup.h"
#include "ui/RewardPopup.h"
#include "ui/UI_Manager.h"
#include "ui/WarningPopup.h"

// The game's popup canvas as the game builds it, with the managers the popups
// talk to, on a 540 × 960 screen in one language (English unless given), with
// network and a development build (advertisements complete at once) unless a
// test says otherwise. Taps go through the real hit test.
struct PopupScene {
  // Owns the scene and all that is in it; the raw pointers below are only valid while it lives.
  std::unique_ptr<engine::Engine> engine;
  engine::Scene* scene = nullptr;
  std::unique_ptr<engine::EventSystem> events;
  Game_Data_Manager* data = nullptr;
  Game_Manager* manager = nullptr;
  AdvertManager* ads = nullptr;
  UI_Manager* ui = nullptr;
  engine::GameObject* canvas = nullptr;
  std::string previous_font_language;

  explicit PopupScene(const std::string& language = "en") {
    // Cleared before any manager exists, so none of them can read what an earlier test stored.
    engine::PrefStore::Instance().DeleteAll();
    engine::Device::SetLanguageSetting(language);
    engine::Device::OverrideReachability(engine::NetworkReachability::ViaLocalAreaNetwork);
    engine::Log::Clear();
    engine::Screen::SetSize(540, 960);
    previous_font_language = engine::Fonts::Language();
    engine::Fonts::SetLanguage(language);
    GemShopScreen::ResetCount();
    engine = std::make_unique<engine::Engine>();
    scene = &engine->GetScene();
    events = std::make_unique<engine::EventSystem>(*scene);
    scene->CreateObject("LocalizationManager")->AddComponent<LocalizationManager>();
    data = scene->CreateObject("Game_Data_Manager")->AddComponent<Game_Data_Manager>();
    test_ads::Add(*scene, test_ads::Closable());
    ads = scene->CreateObject("AdvertManager")->AddComponent<AdvertManager>();
    // The first advertisement request is made here, so a test that changes the advertisement
    // settings later has to ask again.
    ads->LoadAd();
    manager = scene->CreateObject("Game_Manager")->AddComponent<Game_Manager>();
    engine::GameObject* root = &engine::Ui::CreateCanvas(*scene, "Canvas")->gameObject();
    engine::GameObject* uiRoot = engine::Ui::CreateObject(root, "UI");
    uiRoot->AddComponent<engine::CanvasGroup>();
    ui = uiRoot->AddComponent<UI_Manager>();
    canvas = BuildPopupScene(*scene, *ui);
    engine->Frame();
    // Zeroed after the first frame, so no balance set up until then remains. Tests that need gems
    // set them after construction.
    data->current_game_data_.gem_ = 0;
  }

  ~PopupScene() {
    // The event system refers to the scene, so it goes before the engine. Both go before the
    // settings are put back, and the preferences are cleared last, to catch anything stored during
    // the teardown.
    events.reset();
    engine.reset();
    engine::Fonts::SetLanguage(previous_font_language);
    engine::Device::OverrideReachability(std::nullopt);
    // The constructor sets no such override; this clears one a test may have set.
    engine::Device::OverrideDevelopmentBuild(std::nullopt);
    engine::Device::SetLanguageSetting(std::nullopt);
    engine::PrefStore::Instance().DeleteAll();
  }

  NormalPopup& normal() const { return *ui->popup_normal; }
  WarningPopup& warning() const { return *ui->popup_warning; }
  NoticeAutoHidePopup& notice() const { return *ui->popup_notice_; }
  RewardPopup& reward() const { return *ui->popup_reward_; }
  LevelUpPopup& levelup() const { return *ui->popup_levelup_; }
  ReassemblePopup& reassemble() const { return *ui->popup_reassemble_; }
  ListViewHelpBoard& help() const { return *ui->help_board_; }

  // Needs every parent to be active too. A missing object counts as not shown, so false can also
  // mean that the path is wrong.
  static bool Shown(const engine::GameObject* object) { return object && object->ActiveInHierarchy(); }
  bool Shown(const std::string& path) const { return Shown(scene->Find(path)); }

  // Taps the middle of the object at `path` as a finger would; the object
  // that took the click, if any.
  engine::GameObject* Tap(const std::string& path) {
    engine::GameObject* target = scene->Find(path);
    if (!target) {
      ADD_FAILURE() << "no object at " << path;
      return nullptr;
    }
    // Brings the layout up to date first, so the tap lands where the object is now, even when no
    // frame has run since a change.
    engine::SceneView::UpdateLayout(*scene);
    auto rect = engine::SceneView::ScreenRect(*target);
    if (!rect) {
      ADD_FAILURE() << path << " is not on screen";
      return nullptr;
    }
    // Press and release at the same point make a click. Whatever lies on top there takes it, so
    // the object returned may differ from the one at `path`.
    events->PointerDown(rect->Center());
    events->PointerUp(rect->Center());
    return events->LastOutcome().click.Get();
  }

  void Run(double seconds) { engine->RunFor(seconds); }
  void Back() {
    // The key press is dealt with in the frame that follows, so its effect can be checked as soon
    // as Back returns.
    engine::Input::PressBack(*engine);
    engine->Frame();
  }
};
