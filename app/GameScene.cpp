/*
 * Assembles the whole game scene in code: managers, board, in-game panels, HUD, popups, menu and
 * intro, and then registers what the driver can ask about. The scene-level BuildGameScene sets the
 * order, and small helpers make the images, labels and buttons. Parts carries the objects one
 * builder makes and a later one needs. References between screens are filled in once both ends
 * exist, so the order of the calls matters throughout. The App overload adds the games service and
 * the question asked on quitting.
 */
#include "app/GameScene.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "app/App.h"
#include "app/BoardScene.h"
#include "app/DriverState.h"
#include "app/GamesServiceWiring.h"
#include "app/IntroSequence.h"
#include "app/LifecycleDriver.h"
#include "app/MenuScene.h"
#include "app/PopupScene.h"
#include "app/RunFont.h"
#include "app/ScenePicture.h"
#include "app/SceneText.h"
#include "app/StoryScene.h"
#include "board/BoardImages.h"
#include "board/Board_Manager.h"
#include "board/EffectTemplates.h"
#include "board/GenerationImage.h"
#include "board/MainBoard.h"
#include "board/Module_Manager.h"
#include "board/Object_Manager.h"
#include "data/EncryptedPrefStore.h"
#include "data/Game_Data_Manager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PrefStore.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/render/Camera2D.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiImage.h"
#include "events/Event_Manager.h"
#include "flow/GameStateIngame.h"
#include "flow/GameStateIntro.h"
#include "flow/Game_Manager.h"
#include "services/AchievementsMgr.h"
#include "services/AdvertManager.h"
#include "services/BadUserController.h"
#include "services/GameSvcMgr.h"
#include "services/Notification_Manager.h"
#include "services/PushAuthSDKScript.h"
#include "services/SampleAdsManager.h"
#include "services/SoundManager.h"
#include "services/Time_Manager.h"
#include "ui/BoardInfoPopup.h"
#include "ui/Epilogue.h"
#include "ui/LocalizationManager.h"
#include "ui/NormalPopup.h"
#include "ui/Prolog.h"
#include "ui/TutorialWindow.h"
#include "ui/UI_Manager.h"
#include "ui/UiHud.h"

using engine::Color;
using engine::GameObject;
using engine::TextAnchor;
using engine::Ui;
using engine::UiImage;

namespace {

// Used as the tint wherever a picture was found: multiplying by white leaves the picture's own
// colours as they are.
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kInk{0.16f, 0.18f, 0.24f, 1};
constexpr Color kNight{0.09f, 0.13f, 0.22f, 1};

// A picture that cannot be found is no error: the image is then a plain area in the fallback
// colour, so the screen keeps its layout and stays usable.
UiImage* Image(GameObject* parent, const std::string& name, const std::string& picture, Color fallback) {
  engine::SpritePtr sprite = ScenePicture(picture);
  UiImage* image = Ui::CreateImage(parent, name, sprite ? kWhite : fallback, sprite);
  image->SetPreserveAspect(false);
  return image;
}

// Also serves for areas that are meant to be plain: the fade and the story's touch area pass no
// picture name and give their colour as the fallback.
UiImage* FullImage(GameObject* parent, const std::string& name, const std::string& picture, Color fallback) {
  UiImage* image = Image(parent, name, picture, fallback);
  Ui::RectOf(*image).Stretch();
  return image;
}

engine::Text* Label(GameObject* parent, const std::string& name, const std::string& key, float size, Color color,
                    TextAnchor alignment = TextAnchor::MiddleCenter) {
  return SceneText::Label(parent, name, key, size, color, alignment, nullptr, true, false);
}

// Linear easing keeps the speed even where one turn meets the next, and a full 360 degrees ends
// where it began, so the endless loop shows no jump.
void Spin(GameObject* object) { engine::Tweens::Rotate(object, -360, 1.2).SetEase(engine::Ease::Linear).SetLoops(-1); }

// A sliced button image with a localized caption; the caption's parent is the button.
engine::Button* CaptionButton(GameObject* parent, const std::string& name, const std::string& picture,
                              const std::string& key, engine::Vec2 anchor, engine::Vec2 position) {
  // The 40-pixel borders go with the sliced type set below: the corners keep their shape while the
  // middle stretches to the button's size.
  engine::SpritePtr sprite = ScenePicture(picture, 40, 40, 40, 40);
  UiImage* image = Ui::CreateImage(parent, name, sprite ? kWhite : Color{0.3f, 0.6f, 0.9f, 1}, sprite);
  image->SetType(engine::ImageType::Sliced);
  Ui::RectOf(*image).Place(anchor, position, {360, 130});
  engine::Text* caption = Label(&image->gameObject(), "Text", key, 50, kWhite);
  // The insets leave the caption 328 by 114 of the button's 360 by 130, so that long translations
  // stay off the rounded edge.
  Ui::RectOf(*caption).Stretch(16, 8, 16, 8);
  return image->gameObject().AddComponent<engine::Button>();
}

// ---- templates ----

// The epilogue pictures: a viewer over one full-screen page that a tap turns;
// the second picture after them only shows.
void RegisterEpilogueTemplates() {
  struct Entry {
    const char* name;
    const char* picture;
    bool viewer;
    std::string words;  // the key, or for a viewer the keys' stem (the page number follows)
  };
  // Each name is joined to the folder the in-game state defines, so the path registered here and
  // the one looked up there share one constant.
  for (const Entry& e : {Entry{"Epilogue_01", "Story/epilogue_1", true, "story_epilogue_01_"},
                         Entry{"Epilogue_02", "Story/epilogue_2", true, "story_epilogue_02_"},
                         Entry{"Epilogue_03", "Story/epilogue_3", true, "story_epilogue_03_"},
                         Entry{"Epilogue_upgrade", "Story/epilogue_upgrade", false, "story_epilogue_upgrade"}}) {
    const std::string path = std::string(GameStateIngame::kEpilogueFolder) + e.name;
    // Templates outlive a scene, so a second build in the same process finds them registered and
    // leaves them alone.
    if (engine::Resources::HasTemplate(path)) continue;
    // The entry is captured by value: the list it comes from is gone by the time the template is
    // first used.
    engine::Resources::RegisterTemplate(path, [e](engine::Scene&, GameObject* parent) {
      GameObject* root = Ui::CreateObject(parent, e.name);
      Ui::RectOf(*root).Stretch();
      if (!e.viewer) {
        // A page without a viewer uses its key whole, as page 0 of 1, and gets no hint because no
        // tap turns it.
        UiImage* page = FullImage(root, "Page1", e.picture, kNight);
        StoryScene::Words(&page->gameObject(), e.words, 0, 1);
        return root;
      }
      // Two pages on the picture: what happened, then what comes next; a tap turns them.
      auto* viewer = root->AddComponent<Epilogue>();
      // Pages count from 1 in names and keys but from 0 for StoryScene::Words. The second page of
      // Epilogue_01 takes the key "story_epilogue_01_2" and is index 1 of 2.
      for (int n = 1; n <= 2; ++n) {
        UiImage* page = FullImage(root, "Page" + std::to_string(n), e.picture, kNight);
        StoryScene::Words(&page->gameObject(), e.words + std::to_string(n), n - 1, 2);
        engine::Text* hint =
            Label(&page->gameObject(), "Hint", "ui_epilogue_tap", 38, {1, 1, 1, 0.8f}, TextAnchor::MiddleCenter);
        Ui::RectOf(*hint).Place({0.5f, 0}, {0, 150}, {900, 80});
        // Added in reading order, so the viewer's list has the first page at index 0.
        viewer->prolog_imgs_.push_back(&page->gameObject());
      }
      return root;
    });
  }
}

// ---- the scene's parts ----

struct Parts {
  // BuildInGame sets this one and BuildUi the other two. All are null until then, so neither may
  // be read before its builder has run.
  GameStateIngame* ingame = nullptr;
  UI_Manager* ui = nullptr;
  GameObject* hud = nullptr;  // the in-game panel: the HUD, and the menu over it
};

// Makes the panels of the play state first and the state component last, then hands it the objects
// it controls. The two canvases over the board are made in the scene itself, not under the UI
// canvas, so hiding this object does not by itself hide them.
void BuildInGame(GameObject* canvas, Parts& parts) {
  engine::Scene& scene = canvas->scene();
  GameObject* object = Ui::CreateObject(canvas, "InGame");
  Ui::RectOf(*object).Stretch();

  // Canvases over the board, in its place, shown during play.
  GameObject* moduleCanvas = BoardScene::OverBoard(scene, "ModuleCanvas", 1);
  // Both canvases start hidden; the state object receives them below and has them to show when
  // play begins.
  moduleCanvas->SetActive(false);
  GameObject* effectCanvas = BoardScene::OverBoard(scene, "EffectCanvas", 2);
  effectCanvas->SetActive(false);

  // Loading: the first text under the panel shows a tip.
  GameObject* loading = &FullImage(object, "LoadingPanel", "UI/loading_panel", kNight)->gameObject();
  // Must stay ahead of Caption: the tip is written into the first text under the panel, so with
  // the two swapped it would overwrite the loading caption. Its key is empty because the text
  // comes later.
  engine::Text* tip = Label(loading, "Tip", "", 46, kWhite);
  tip->SetWrap(true);
  Ui::RectOf(*tip).Place({0.5f, 0}, {0, 360}, {900, 260});
  engine::Text* caption = Label(loading, "Caption", "ui_loading", 56, {0.85f, 0.92f, 1, 1});
  Ui::RectOf(*caption).Place({0.5f, 0.5f}, {0, -180}, {900, 90});
  UiImage* spinner = Image(loading, "Spinner", "Effects/spinner", {0.6f, 0.8f, 1, 1});
  Ui::RectOf(*spinner).Place({0.5f, 0.5f}, {0, 0}, {160, 160});
  Spin(&spinner->gameObject());

  // The board-upgrade cartoon: "first" with its tip, then "second".
  GameObject* upgrade = Ui::CreateObject(object, "UpgradePanel");
  Ui::RectOf(*upgrade).Stretch();
  GameObject* first = &FullImage(upgrade, "first", "Story/upgrade_first", {0.1f, 0.25f, 0.5f, 1})->gameObject();
  engine::SpritePtr plate = ScenePicture("UI/panel", 36, 36, 36, 36);
  UiImage* tipPlate = Ui::CreateImage(first, "Tip", plate ? kWhite : Color{1, 0.97f, 0.9f, 1}, plate);
  tipPlate->SetType(engine::ImageType::Sliced);
  GameObject* tipBox = &tipPlate->gameObject();
  Ui::RectOf(*tipBox).Place({0.5f, 1}, {0, -120}, {960, 300});
  engine::Text* tipText = Label(tipBox, "Text", "", 50, kInk);
  // The left inset of 190 clears the generation badge, which starts at 25 and is 150 wide and so
  // ends at 175. That leaves a gap of 15, and 740 of the plate's 960 for the text.
  Ui::RectOf(*tipText).Stretch(190, 20, 30, 20);
  GameObject* badge = Ui::CreateObject(tipBox, "Generation");
  // Left of the text's inset: the anchor is the badge's left edge.
  Ui::RectOf(*badge).Place({0, 0.5f}, {25, 0}, {150, 150});
  auto* generation = badge->AddComponent<GenerationImage>();
  // Generation g lands at index g - 2: index 0 holds the picture of generation 2 and index 3 that
  // of generation 5. A further generation has to be added at the end to keep this.
  for (int g = 2; g <= 5; ++g) {
    UiImage* picture = FullImage(badge, "G" + std::to_string(g), "UI/generation_" + std::to_string(g), kNight);
    generation->images_.push_back(&picture->gameObject());
  }
  // Named in lower case like "first"; the two are siblings under the upgrade panel, with the tip
  // plate belonging to the first only.
  FullImage(upgrade, "second", "Story/upgrade_second", {0.1f, 0.3f, 0.55f, 1});

  // Play fades in from black; the fade never takes a touch.
  UiImage* fade = FullImage(object, "FadePanel", "", {0, 0, 0, 0});
  fade->SetRaycastTarget(false);

  // The state object comes after its panels, so that their parts start (the
  // generation badge sets itself up) before it hides them.
  auto* ingame = object->AddComponent<GameStateIngame>();
  parts.ingame = ingame;
  ingame->main_cancas_ = canvas;
  ingame->module_canvas_ = moduleCanvas;
  ingame->effect_canvas_ = effectCanvas;
  ingame->upgrade_panel_ = upgrade;
  ingame->fade_panel_ = fade;
}

// Builds the lobby, HUD and loading panels under one root and gives each to the UI_Manager. The
// HUD panel is also kept in Parts, because the menu is added to it later, once the popup canvas
// exists.
void BuildUi(GameObject* canvas, Parts& parts) {
  GameObject* root = Ui::CreateObject(canvas, "UI");
  Ui::RectOf(*root).Stretch();
  root->AddComponent<engine::CanvasGroup>();
  auto* ui = root->AddComponent<UI_Manager>();
  parts.ui = ui;

  GameObject* lobby = &FullImage(root, "LobbyUI", "UI/loading_panel", kNight)->gameObject();
  engine::Text* signIn = Label(lobby, "Text", "ui_login", 56, {0.85f, 0.92f, 1, 1});
  Ui::RectOf(*signIn).Place({0.5f, 0.5f}, {0, -180}, {900, 90});
  ui->lobby_ui_ = lobby;

  // The heads-up display and the menu.
  GameObject* hud = Ui::CreateObject(root, "IngameUI");
  Ui::RectOf(*hud).Stretch();
  ui->ingame_ui_ = hud;
  // The board has to be built before this runs. Without a current board the panel is still made
  // and handed on, but stays empty.
  if (MainBoard* board = MainBoard::Current()) BoardScene::BuildHud(hud, *board);
  parts.hud = hud;

  GameObject* loadingUi = &FullImage(root, "LoadingUI", "UI/loading_panel", kNight)->gameObject();
  ui->loading_ui_ = loadingUi;
}

// The intro: title, loading animation and the story, drawn over the game
// until it goes.
GameObject* BuildIntro(GameObject* canvas, GameStateIngame* ingame) {
  GameObject* object = Ui::CreateObject(canvas, "Intro");
  Ui::RectOf(*object).Stretch();
  auto* intro = object->AddComponent<GameStateIntro>();
  object->AddComponent<IntroSequence>();
  // The in-game state is passed in ready-made, which is why the intro is built after BuildInGame.
  intro->ingame_ = ingame;

  intro->company_img_ = &FullImage(object, "CompanyImage", "", kNight)->gameObject();
  intro->game_img_ = &FullImage(object, "GameImage", "UI/title", kNight)->gameObject();
  UiImage* spinner = Image(object, "LoadingEffect", "Effects/spinner", {1, 0.85f, 0.3f, 1});
  Ui::RectOf(*spinner).Place({0.5f, 0}, {0, 170}, {130, 130});
  Spin(&spinner->gameObject());
  intro->loding_effect_ = &spinner->gameObject();

  GameObject* story = Ui::CreateObject(object, "Prolog");
  Ui::RectOf(*story).Stretch();
  auto* prolog = story->AddComponent<Prolog>();
  // Also the page count given to StoryScene::Words. Page 2 shows "Story/prolog_2" with the key
  // "story_prolog_02" and is index 1 of 3. The fixed "0" in the key fits page numbers up to 9.
  constexpr int kPages = 3;
  for (int page = 1; page <= kPages; ++page) {
    GameObject* picture =
        &FullImage(story, "Page" + std::to_string(page), "Story/prolog_" + std::to_string(page), kNight)->gameObject();
    StoryScene::Words(picture, "story_prolog_0" + std::to_string(page), page - 1, kPages);
    prolog->prolog_imgs_.push_back(picture);
  }
  // A tap anywhere turns the page (the green plate says so); the grey button
  // goes back and "Skip" ends the story.
  UiImage* next = FullImage(story, "Next", "", {0, 0, 0, 0});
  auto* nextButton = next->gameObject().AddComponent<engine::Button>();
  // The listener holds a Ref instead of a raw pointer and looks the viewer up at each tap, so a
  // tap after the viewer is gone does nothing.
  nextButton->OnClick().AddListener([viewer = engine::Ref<Prolog>(prolog)] {
    if (Prolog* p = viewer.Get()) p->OnNext();
  });
  engine::SpritePtr green = ScenePicture("UI/button_green", 40, 40, 40, 40);
  UiImage* plate = Ui::CreateImage(&next->gameObject(), "Plate", green ? kWhite : Color{0.36f, 0.77f, 0.42f, 1}, green);
  plate->SetType(engine::ImageType::Sliced);
  // Only decoration: with touches off, a tap on the plate reaches the full-screen button beneath
  // it.
  plate->SetRaycastTarget(false);
  Ui::RectOf(*plate).Place({1, 0}, {-60, 100}, {320, 130});
  engine::Text* hint = Label(&next->gameObject(), "Text", "ui_tutorial_next", 46, kWhite);
  // Sits inside the plate with the caption buttons' insets: 16 from the sides (60 + 16 = 76, 320 -
  // 32 = 288) and 8 from top and bottom (100 + 8 = 108, 130 - 16 = 114). Moving or resizing the
  // plate means changing these as well.
  Ui::RectOf(*hint).Place({1, 0}, {-76, 108}, {288, 114});
  engine::Button* before = CaptionButton(story, "Before", "UI/button_gray", "ui_tutorial_back", {0, 0}, {60, 100});
  before->OnClick().AddListener([viewer = engine::Ref<Prolog>(prolog)] {
    if (Prolog* p = viewer.Get()) p->OnBefore();
  });
  StoryScene::SkipButton(story)->GetComponent<engine::Button>()->OnClick().AddListener(
      [viewer = engine::Ref<Prolog>(prolog)] {
        if (Prolog* p = viewer.Get()) p->OnSkip();
      });
  intro->prolog_ = prolog;
  return object;
}

// ---- what the driver reports ----

nlohmann::json SavedText(const std::string& key) {
  // Before the localization manager installs the check keys nothing protected is read.
  if (EncryptedPrefStore::keys.empty()) return nullptr;
  const std::string text = EncryptedPrefStore::GetString(key);
  if (text.empty()) return nullptr;
  // Parsing is told not to throw. Text that is not JSON comes back as a plain string, so the
  // driver still sees what is stored: {"a":1} is reported as an object, abc as the string "abc".
  auto json = nlohmann::json::parse(text, nullptr, false);
  return json.is_discarded() ? nlohmann::json(text) : json;
}

// Read from the manager's live fields, unlike progress and modules, which come from the stored
// text. A setting changed but not yet saved therefore shows here already. Null until the manager
// exists.
nlohmann::json LocalSettings() {
  auto* data = Game_Data_Manager::Existing();
  if (!data) return nullptr;
  const Game_Local_Save_Data& s = data->local_save_data_;
  return {{"selected_language_", s.selected_language_},
          {"connected_longin_", s.connected_longin_},
          {"load_cloud_data_", s.load_cloud_data_},
          {"owner_id_", s.owner_id_},
          {"play_sound_", s.play_sound_},
          {"active_notication_", s.active_notication_},
          {"first_connect_", s.first_connect_},
          {"banner_close_day_", s.banner_close_day_},
          {"boost_banner_close_day_", s.boost_banner_close_day_},
          {"help_view_", s.help_view_},
          {"qulity_high_", s.qulity_high_},
          {"bonus_combo_", s.bonus_combo_},
          {"bonus_combo_time_", DateTimeText::Format(s.bonus_combo_time_)},
          {"epilogue_type_", s.epilogue_type_},
          {"reassemble_reward_gold_", s.reassemble_reward_gold_}};
}

// The running chain's state: the in-game object's once it has begun, else the intro's.
std::string FlowStateName() {
  auto* engine = engine::Engine::CurrentOrNull();
  // There is a name to report in every case: with no engine, or with neither state object in the
  // scene, it is that of State_None.
  if (!engine) return Game_StateName(Game_State::State_None);
  auto& scene = engine->GetScene();
  auto* ingame = scene.FindObjectOfType<GameStateIngame>(true);
  if (ingame && ingame->CurrentState() != Game_State::State_None) return Game_StateName(ingame->CurrentState());
  auto* intro = scene.FindObjectOfType<GameStateIntro>(true);
  return Game_StateName(intro ? intro->CurrentState() : Game_State::State_None);
}

// The providers capture nothing and look up their managers on each request, so none keeps a
// pointer into a scene that has been replaced. Before a manager exists its key reports null.
// Registering again for a new scene just replaces the entries of the same names.
void RegisterDriverState() {
  DriverState::Add("game_state", [] { return nlohmann::json(FlowStateName()); });
  DriverState::Add("progress", [] {
    auto* data = Game_Data_Manager::Existing();
    return data ? SavedText(data->save_game_common_data_key_) : nlohmann::json(nullptr);
  });
  DriverState::Add("modules", [] {
    auto* data = Game_Data_Manager::Existing();
    return data ? SavedText(data->save_game_module_data_key_) : nlohmann::json(nullptr);
  });
  DriverState::Add("settings", [] { return LocalSettings(); });
  DriverState::Add("happy_hour", [] {
    auto* events = Event_Manager::Existing();
    // Wrapped in json because all returns of a lambda without a declared type must have the same
    // type; a bare nullptr would not compile next to the object below.
    if (!events) return nlohmann::json(nullptr);
    MainBoard* board = MainBoard::Current();
    UiHud* hud = board ? board->ui_hud_.Get() : nullptr;
    // The alarm is false, not missing, while there is no board or no HUD.
    return nlohmann::json{{"kinds", events->happy_hour_value_}, {"alarm", hud && hud->ShowEventAlarm()}};
  });
  DriverState::Add("prefs_on_disk", [] { return nlohmann::json(engine::PrefStore::Instance().OnDisk()); });
  DriverState::Add("prefs_failing", [] {
    auto& prefs = engine::PrefStore::Instance();
    return nlohmann::json{
        {"failing", prefs.WriteFailing()}, {"unsaved", prefs.Unsaved()}, {"error", prefs.WriteError()}};
  });
}

}  // namespace

// Creates everything in one pass, before the components start. Templates are registered first, so
// that they are there for whatever creates objects from them. Managers come next in their start
// order, then the board, the panels, the popups, the menu and the intro, each using objects made
// before it. Moving a line can change both the start order and what a later builder finds.
void BuildGameScene(engine::Scene& scene, const PlatformChoice& platform) {
  BoardScene::RegisterTemplates();
  RegisterEpilogueTemplates();
  EffectTemplates::Register();

  // Components start in creation order: the texts (and the preference check
  // keys they install) first, then the managers, then the screens.
  scene.CreateObject("LocalizationManager")->AddComponent<LocalizationManager>();
  scene.CreateObject("RunFont")->AddComponent<RunFont>();
  scene.CreateObject("Time_Manager")->AddComponent<Time_Manager>();
  scene.CreateObject("Game_Data_Manager")->AddComponent<Game_Data_Manager>();
  scene.CreateObject("Board_Manager")->AddComponent<Board_Manager>();
  scene.CreateObject("Module_Manager")->AddComponent<Module_Manager>();
  auto* sound = scene.CreateObject("SoundManager")->AddComponent<SoundManager>();
  sound->LoadClips();
  sound->SetupSources();
  // Unset, empty and "0" all leave the timed events running; any other value stops them, so even
  // "false" counts as a yes.
  auto* events = scene.CreateObject("Event_Manager")->AddComponent<Event_Manager>();
  // ZORVIK_DEV_NO_EVENTS=1: no breakdowns and no bonus switch (tests of the undisturbed income loop).
  if (const char* calm = std::getenv("ZORVIK_DEV_NO_EVENTS"); calm && *calm && std::string(calm) != "0")
    events->timed_events_ = false;
  scene.CreateObject("Object_Manager")->AddComponent<Object_Manager>();
  scene.CreateObject("GameSvcMgr")->AddComponent<GameSvcMgr>();
  scene.CreateObject("PushAuthSDKScript")->AddComponent<PushAuthSDKScript>();
  AddPlatformServices(scene, platform);
  scene.CreateObject("SampleAdsManager")->AddComponent<SampleAdsManager>();
  scene.CreateObject("AdvertManager")->AddComponent<AdvertManager>();
  scene.CreateObject("Notification_Manager")
      ->AddComponent<Notification_Manager>()
      ->SetHappyHourPushMessage([events = engine::Ref<Event_Manager>(events)] {
        // Looked up when the message is put together, not when the scene is built; with the event
        // manager gone the list is empty.
        Event_Manager* e = events.Get();
        return e ? e->HappyHourPushMessage() : std::vector<int32_t>();
      });
  scene.CreateObject("AchievementsMgr")->AddComponent<AchievementsMgr>();
  scene.CreateObject("BadUserController")->AddComponent<BadUserController>();
  auto* manager = scene.CreateObject("Game_Manager")->AddComponent<Game_Manager>();

  // Built ahead of the canvas because BuildUi asks for the current board when it fills the HUD.
  MainBoard* board = BoardScene::Build(scene);
  GameObject* canvas = &Ui::CreateCanvas(scene, "Canvas", 5)->gameObject();
  Parts parts;
  BuildInGame(canvas, parts);
  // Set afterwards because the two need each other's order: the board exists first, and the state
  // object is only made in BuildInGame.
  board->ingame_state_ = parts.ingame;
  BuildUi(canvas, parts);
  GameObject* popups = BuildPopupScene(scene, *parts.ui);  // over everything, so the exit question shows on any screen
  // The menu's sub-menus, its board information page among them, live on the popup canvas.
  MenuScene::Build(parts.hud, popups, scene.FindObjectOfType<BoardInfoPopup>(true));
  // Checked after the popups are built; without a tutorial window its pages are simply left out.
  if (TutorialWindow* tutorial = parts.ui->tutorial_.Get()) StoryScene::BuildTutorial(*tutorial);
  GameObject* intro = BuildIntro(canvas, parts.ingame);

  // The manager was created early for its place in the start order, so it gets its two stages only
  // now that they exist.
  manager->intro_stage_ = intro;
  manager->ingame_stage_ = &parts.ingame->gameObject();
  RegisterDriverState();
  BoardScene::RegisterDriverState();
  LifecycleDriver::Register();
}

void BuildGameScene(App& app) {
  const CommandLine& line = app.Options();
  // The second value is true only for a window that a person plays in: a headless run gives false,
  // and so does a window under the driver.
  BuildGameScene(app.GetEngine().GetScene(), {line.seed, !line.headless && !line.driver});
  WireGamesService(app.GetEngine(), line.headless);
  // A window closed while the progress cannot be saved: the exit question,
  // saying so; yes quits all the same.
  App::SetQuitQuestion([&app] {
    // The question can come at any moment, even before the screens exist, so each part is looked
    // up anew. False means that no question was shown, true that the popup is open and its answer
    // decides.
    auto* ui = UI_Manager::Existing();
    NormalPopup* popup = ui ? ui->popup_normal.Get() : nullptr;
    auto* texts = LocalizationManager::Existing();
    if (!popup || !texts) return false;
    // Set before the popup opens, so that the answer goes to this handler. Yes quits the engine;
    // no does nothing here, and the game goes on. The app is held by reference and has to outlive
    // the popup.
    popup->ad_onclicked_ = [&app](bool ok) {
      if (ok) app.GetEngine().Quit();
    };
    popup->OpenPopup(texts->GetLocalizedValue("popup_exit_game"), texts->GetLocalizedValue("save_msg_quit_unsaved"),
                     Popup_Button_Type::Button_Two_No_Blue, "popup_yes", "popup_no", "");
    return true;
  });
}
