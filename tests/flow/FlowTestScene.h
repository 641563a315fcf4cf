/*
 * Builds a small but complete game scene in code, so that tests can drive the screen flow from the
 * title to play. FlowTestScene first resets the process-wide settings, then creates the managers,
 * the UI, the in-game object and the intro, and last the Game_Manager that is given both stages.
 * Subclasses of the in-game state, the board and the intro note what the flow asks of them and
 * pass each call on. Tests advance time with Run, RunUntil or StartGame and read the public
 * pointers; the destructor takes the scene down and clears the settings again.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/Board_Manager.h"
#include "board/GenerationImage.h"
#include "board/MainBoard.h"
#include "board/Module_Manager.h"
#include "data/EncryptedPrefStore.h"
#include "data/Game_Data_Manager.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiImage.h"
#include "flow/GameStateIngame.h"
#include "flow/GameStateIntro.h"
#include "flow/Game_Manager.h"
#include "services/SoundManager.h"
#include "ui/LocalizationManager.h"
#include "ui/LocalizedText.h"
#include "ui/MainMenu.h"
#include "ui/ModuleInfoPopup.h"
#include "ui/NormalPopup.h"
#include "ui/Prolog.h"
#include "ui/RewardPopup.h"
#include "ui/SubPopupMenu.h"
#include "ui/UI_Manager.h"
#include "ui/WarningPopup.h"

// The in-game state object, noting every state it really moves to.
class RecordingIngame : public GameStateIngame {
 public:
  // Holds the states in the order they were entered. Tests clear it when they care about what
  // follows a certain point.
  std::vector<Game_State> entered;
  void ChangeState(Game_State new_State) override {
    // Noted before the base class acts, because entering one state can lead straight on to another
    // inside the same call. Noting afterwards would list Loading ahead of Login. A change to the
    // current state is left out of the list but still passed on, so the base class has to deal
    // with it.
    if (new_State != CurrentState()) entered.push_back(new_State);
    GameStateIngame::ChangeState(new_State);
  }
};

// The main board, counting the loads and starts of play the flow asks for.
class RecordingBoard : public MainBoard {
 public:
  int board_load_count_ = 0;
  int play_count_ = 0;
  bool last_play_upgrade_ = false;
  // Counts the request before passing it on, so the number tells how often the flow asked,
  // whatever the load made of it.
  void BoardLoad() override {
    ++board_load_count_;
    MainBoard::BoardLoad();
  }
  void PlayBoard(bool upgrade) override {
    ++play_count_;
    // Keeps the flag of the latest call alone; read it together with play_count_ to know which
    // start it belongs to.
    last_play_upgrade_ = upgrade;
    MainBoard::PlayBoard(upgrade);
  }
};

// The intro state object, counting how often the intro begins.
class CountingIntro : public GameStateIntro {
 public:
  int begins = 0;
  void ExecuteBeginState() override {
    ++begins;
    GameStateIntro::ExecuteBeginState();
  }
};

// A small game scene with everything the screen flow touches, on the shipped
// tables and texts, over an empty preference store, in English and without
// network unless a test says otherwise.
struct FlowTestScene {
  // Switching a part off leaves its pointers null: without introComponent both intro and prolog,
  // without mainBoard board. StartGame uses intro unchecked, so it needs introComponent left on.
  struct Options {
    bool introComponent = true;  // the intro stage carries a GameStateIntro
    bool mainBoard = true;
    int prologPages = 2;
  };

  // Owns the scene, and with it the objects behind the raw pointers below. Those pointers are not
  // cleared when the flow destroys an object. The intro stage goes about a second after the intro
  // ends, so after StartGame the pointers intro, introStage, title and prolog must not be used. A
  // test that wants to see an object disappear takes an engine::Ref to it beforehand.
  std::unique_ptr<engine::Engine> engine;
  engine::Scene* scene = nullptr;
  LocalizationManager* texts = nullptr;
  Game_Data_Manager* data = nullptr;
  SoundManager* sound = nullptr;
  Game_Manager* manager = nullptr;
  CountingIntro* intro = nullptr;
  RecordingIngame* ingame = nullptr;
  UI_Manager* ui = nullptr;
  RecordingBoard* board = nullptr;
  Prolog* prolog = nullptr;
  engine::GameObject* introStage = nullptr;
  engine::GameObject* title = nullptr;
  engine::GameObject* lobby = nullptr;
  engine::GameObject* ingameUi = nullptr;
  engine::GameObject* loadingPanel = nullptr;
  engine::Text* loadingTip = nullptr;
  engine::GameObject* upgradePanel = nullptr;
  engine::GameObject* first = nullptr;
  engine::GameObject* second = nullptr;
  engine::Text* tipText = nullptr;
  GenerationImage* generation = nullptr;
  engine::UiImage* fade = nullptr;
  engine::GameObject* moduleCanvas = nullptr;
  engine::GameObject* effectCanvas = nullptr;
  NormalPopup* normal = nullptr;
  WarningPopup* warning = nullptr;
  ModuleInfoPopup* moduleInfo = nullptr;
  RewardPopup* reward = nullptr;
  MainMenu* menu = nullptr;
  SubPopupMenu* subPopup = nullptr;

  // A separate constructor, because the member defaults of a nested struct cannot be used in a
  // default argument while the enclosing class is still incomplete.
  FlowTestScene() : FlowTestScene(Options{}) {}
  explicit FlowTestScene(Options options) {
    // Store, language, reachability and log are shared by the whole process. They are set before
    // the engine exists, so that no component can pick up what an earlier test left behind.
    engine::PrefStore::Instance().DeleteAll();
    engine::Device::SetLanguageSetting("en");
    engine::Device::OverrideReachability(engine::NetworkReachability::NotReachable);
    engine::Log::Clear();
    engine = std::make_unique<engine::Engine>();
    scene = &engine->GetScene();
    using engine::GameObject;
    using engine::Ui;

    texts = scene->CreateObject("LocalizationManager")->AddComponent<LocalizationManager>();
    data = scene->CreateObject("Game_Data_Manager")->AddComponent<Game_Data_Manager>();
    sound = scene->CreateObject("SoundManager")->AddComponent<SoundManager>();
    sound->LoadClips();
    sound->SetupSources();
    auto* boards = scene->CreateObject("Board_Manager")->AddComponent<Board_Manager>();
    scene->CreateObject("Module_Manager")->AddComponent<Module_Manager>();
    if (options.mainBoard) {
      GameObject* boardObject = scene->CreateObject("MainBoard");
      board = boardObject->AddComponent<RecordingBoard>();
      boards->main_board_ = board;
      // The board starts hidden; entering the loading state is what shows it.
      boardObject->SetActive(false);
    }

    GameObject* canvas = &Ui::CreateCanvas(*scene, "Canvas")->gameObject();

    // The UI root with its panels and popups.
    GameObject* uiRoot = Ui::CreateObject(canvas, "UI");
    uiRoot->AddComponent<engine::CanvasGroup>();
    ui = uiRoot->AddComponent<UI_Manager>();
    lobby = Ui::CreateObject(uiRoot, "Lobby");
    ingameUi = Ui::CreateObject(uiRoot, "Ingame");
    ui->lobby_ui_ = lobby;
    ui->ingame_ui_ = ingameUi;
    GameObject* menuObject = Ui::CreateObject(uiRoot, "MainMenu");
    menu = menuObject->AddComponent<MainMenu>();
    menu->move_target_ = Ui::CreateObject(menuObject, "Slide");
    // Sub-menu popups are panels of their own beside the sliding menu.
    GameObject* subObject = Ui::CreateObject(menuObject, "Status");
    subPopup = subObject->AddComponent<SubPopupMenu>();
    subPopup->popup_menu_type_ = SubMenuPopup::SubMenuPopup_Status;
    subObject->SetActive(false);
    menu->sub_popups_.push_back(subPopup);

    GameObject* normalObject = Ui::CreateObject(uiRoot, "NormalPopup");
    normal = normalObject->AddComponent<NormalPopup>();
    normal->text_title_ = Ui::CreateText(normalObject, "Title", "");
    normal->text_content_ = Ui::CreateText(normalObject, "Content", "");
    // Makes a button object with a text child whose LocalizedText carries the given key, and
    // returns that label. The blue variants reuse the keys of the plain yes and no buttons.
    auto caption = [&](const char* button, const char* key) {
      GameObject* b = Ui::CreateObject(normalObject, button);
      auto* label = Ui::CreateText(b, "Text", "")->gameObject().AddComponent<LocalizedText>();
      label->key = key;
      return label;
    };
    normal->text_yes_ = caption("Yes", "popup_yes");
    normal->text_no_ = caption("No", "popup_no");
    normal->text_ok_ = caption("Ok", "popup_ok");
    normal->text_no_blue_ = caption("NoBlue", "popup_no");
    normal->text_yes_blue_ = caption("YesBlue", "popup_yes");
    normalObject->SetActive(false);
    ui->popup_normal = normal;
    warning = Popup<WarningPopup>(uiRoot, "WarningPopup");
    ui->popup_warning = warning;
    moduleInfo = Popup<ModuleInfoPopup>(uiRoot, "ModuleInfoPopup");
    ui->popup_module_info = moduleInfo;
    reward = Popup<RewardPopup>(uiRoot, "RewardPopup");
    ui->popup_reward_ = reward;

    // The in-game state object, after its panels as in the game's scene, so
    // that their parts start before it hides them.
    GameObject* ingameObject = Ui::CreateObject(canvas, "InGame");
    loadingPanel = Ui::CreateObject(ingameObject, "LoadingPanel");
    loadingTip = Ui::CreateText(loadingPanel, "Tip", "");
    upgradePanel = Ui::CreateObject(ingameObject, "UpgradePanel");
    first = Ui::CreateObject(upgradePanel, "first");
    GameObject* tip = Ui::CreateObject(first, "Tip");
    tipText = Ui::CreateText(tip, "Text", "");
    GameObject* badge = Ui::CreateObject(tip, "Generation");
    generation = badge->AddComponent<GenerationImage>();
    // The pictures are named after the generation they show, two above their index: index 0 is G2
    // and index 3 is G5.
    for (int g = 0; g < 4; ++g) generation->images_.push_back(Ui::CreateObject(badge, "G" + std::to_string(g + 2)));
    second = &Ui::CreateImage(upgradePanel, "second")->gameObject();
    moduleCanvas = Ui::CreateObject(ingameObject, "ModuleCanvas");
    effectCanvas = Ui::CreateObject(ingameObject, "EffectCanvas");
    // Starts fully transparent. A fade that is seen in a test therefore comes from the flow and
    // not from this setup.
    fade = Ui::CreateImage(ingameObject, "Fade", {0, 0, 0, 0});
    ingame = ingameObject->AddComponent<RecordingIngame>();
    ingame->upgrade_panel_ = upgradePanel;
    ingame->module_canvas_ = moduleCanvas;
    ingame->effect_canvas_ = effectCanvas;
    ingame->fade_panel_ = fade;

    // The intro stage.
    introStage = Ui::CreateObject(canvas, "Intro");
    title = Ui::CreateObject(introStage, "Title");
    if (options.introComponent) {
      intro = introStage->AddComponent<CountingIntro>();
      intro->game_img_ = title;
      intro->loding_effect_ = Ui::CreateObject(introStage, "Loading");
      intro->ingame_ = ingame;
      GameObject* story = Ui::CreateObject(introStage, "Prolog");
      prolog = story->AddComponent<Prolog>();
      for (int i = 0; i < options.prologPages; ++i)
        prolog->prolog_imgs_.push_back(Ui::CreateObject(story, "Page" + std::to_string(i + 1)));
      intro->prolog_ = prolog;
    }

    GameObject* managerObject = scene->CreateObject("Game_Manager");
    manager = managerObject->AddComponent<Game_Manager>();
    manager->intro_stage_ = introStage;
    manager->ingame_stage_ = ingameObject;
  }

  ~FlowTestScene() {
    // Done by hand and first. Left to the member's own destructor, the engine would go after this
    // body, and anything its objects save or read on the way out would meet settings already put
    // back and a store already emptied. Clearing the store comes last for the same reason.
    engine.reset();
    engine::Device::OverrideReachability(std::nullopt);
    engine::Device::SetLanguageSetting(std::nullopt);
    engine::PrefStore::Instance().DeleteAll();
  }

  // Hides the object before the component is added, so the popup is never on a visible object
  // until the flow opens it.
  template <class T>
  T* Popup(engine::GameObject* parent, const char* name) {
    engine::GameObject* object = engine::Ui::CreateObject(parent, name);
    object->SetActive(false);
    return object->AddComponent<T>();
  }

  // Stored local settings, read when the intro begins; after the first frame,
  // which installs the preference check keys.
  void StoreFirstConnect(bool first_connect) {
    Game_Local_Save_Data settings;
    // Loads the stored settings first, so that saving changes first_connect_ and keeps the rest.
    settings.LoadData();
    settings.first_connect_ = first_connect;
    settings.SaveData();
  }

  void Run(double seconds) { engine->RunFor(seconds); }
  // Frames until the in-game object is in `state`, for at most `seconds`.
  bool RunUntil(Game_State state, double seconds) {
    // The limit is measured in game time, so the speed of the machine does not matter. If the
    // state is already reached, no frame runs. Whole frames are stepped, so the end can be passed
    // by up to one frame.
    const double end = engine->GameTime() + seconds;
    while (ingame->CurrentState() != state && engine->GameTime() < end) engine->Frame();
    return ingame->CurrentState() == state;
  }
  // Through the intro, past a story when there is one, into play.
  void StartGame() {
    // The order is needed: the frame installs the keys for the store, the setting must be saved
    // before the intro begins and reads it, and 1.1 seconds get past the intro's start at about
    // one second. Storing false skips the story, so ActiveProlog leads on to login and loading.
    engine->Frame();
    StoreFirstConnect(false);
    Run(1.1);
    intro->ActiveProlog();
    // The result is dropped, so a test that depends on being in play checks the state itself.
    // Loading takes about 5 seconds, well inside the 10.
    RunUntil(Game_State::InGame_Game, 10);
  }
  // An object counts as shown when its parents are active too. Null gives false, so a false result
  // does not tell a hidden object from one that was never made.
  bool Shown(const engine::GameObject* object) const { return object && object->ActiveInHierarchy(); }
};
