#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/BoardScene.h"
#include "app/PopupScene.h"
#include "board/AutoPathElectricFx.h"
#include "board/Battery.h"
#include "board/BoardImages.h"
#include "board/Board_Manager.h"
#include "board/EffectTemplates.h"
#include "board/MainBoard.h"
#include "board/Module.h"
#include "board/Module_Manager.h"
#include "board/Object_Manager.h"
#include "data/CommonValue.h"
#include "data/Game_Data_Manager.h"
#include "data/Path_Manager.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiImage.h"
#include "events/Event_Manager.h"
#include "flow/GameState.h"
#include "flow/Nix.h"
#include "flow/Singleton.h"
#include "services/AchievementsMgr.h"
#include "ui/LevelUpPopup.h"
#include "ui/ListViewHelpBoard.h"
#include "ui/LocalizationManager.h"
#include "ui/NormalPopup.h"
#include "ui/TutorialWindow.h"
#include "ui/UI_Manager.h"
#include "ui/UiHud.h"

// The screen flow held in play, so that level-ups count. A change asked for
// is taken at once and remembered.
class PlayingState : public GameState {
 public:
  // Sets the state without recording it, so `asked_` holds only the changes that were requested
  // through ChangeState.
  void Set(Game_State state) { current_gamestate_ = state; }
  // The base class's version is not called: only the state value changes, and nothing else that a
  // change would set off there takes place.
  void ChangeState(Game_State state) override {
    asked_.push_back(state);
    current_gamestate_ = state;
  }
  std::vector<Game_State> asked_;
};

// The board as the game builds it (board canvas, battery, containers, the
// real templates) over the shipped tables and an empty preference store,
// with the managers it talks to and the popups it opens. The board is loaded
// with the saved board key given, not yet playing.
struct BoardTestScene {
  // Owns the scene and what lives in it. The raw pointers below only point into it and dangle once
  // it is reset.
  std::unique_ptr<engine::Engine> engine;
  engine::Scene* scene = nullptr;
  Game_Data_Manager* data = nullptr;
  Board_Manager* boards = nullptr;
  Module_Manager* modules = nullptr;
  Event_Manager* events = nullptr;
  Object_Manager* pool = nullptr;
  PlayingState* state = nullptr;
  MainBoard* board = nullptr;
  Battery* battery = nullptr;
  UiHud* hud = nullptr;
  UI_Manager* ui = nullptr;
  ListViewHelpBoard* help = nullptr;
  LevelUpPopup* levelup = nullptr;
  TutorialWindow* tutorial = nullptr;
  NormalPopup* normal = nullptr;

  // The font language is global, so the value found at the start is kept here for the destructor
  // to put back.
  std::string previous_font_language;

  // With `load` false the scene is set up but the board is not loaded, so a test can change the
  // save or tables first and then call Load() itself.
  explicit BoardTestScene(int32_t board_key = 1, bool load = true, const std::string& language = "en") {
    // Preferences, language, log and common values outlive an engine, so they are reset before a
    // new one is made.
    engine::PrefStore::Instance().DeleteAll();
    engine::Device::SetLanguageSetting(language);
    previous_font_language = engine::Fonts::Language();
    engine::Fonts::SetLanguage(language);
    engine::Log::Clear();
    Singleton<CommonValue>::ResetInstance();
    engine = std::make_unique<engine::Engine>();
    scene = &engine->GetScene();
    using engine::GameObject;
    using engine::Ui;

    // The templates must be registered before the pool loads them further down.
    EffectTemplates::Register();
    BoardScene::RegisterTemplates();
    scene->CreateObject("LocalizationManager")->AddComponent<LocalizationManager>();
    data = scene->CreateObject("Game_Data_Manager")->AddComponent<Game_Data_Manager>();
    boards = scene->CreateObject("Board_Manager")->AddComponent<Board_Manager>();
    modules = scene->CreateObject("Module_Manager")->AddComponent<Module_Manager>();
    events = scene->CreateObject("Event_Manager")->AddComponent<Event_Manager>();
    pool = scene->CreateObject("Object_Manager")->AddComponent<Object_Manager>();
    scene->CreateObject("AchievementsMgr")->AddComponent<AchievementsMgr>();
    state = scene->CreateObject("GameState")->AddComponent<PlayingState>();

    board = BoardScene::Build(*scene);
    battery = board->battery_.Get();
    GameObject* canvas = &Ui::CreateCanvas(*scene, "Canvas")->gameObject();
    GameObject* uiRoot = Ui::CreateObject(canvas, "UI");
    ui = uiRoot->AddComponent<UI_Manager>();
    GameObject* ingame = Ui::CreateObject(uiRoot, "IngameUI");
    // The display is built for a given board, so the board has to exist first.
    hud = BoardScene::BuildHud(ingame, *board);
    // The game's own popups and help board, so that what the board posts really lands.
    BuildPopupScene(*scene, *ui);
    // Taken from the UI manager once the popup scene has filled in its references; before that
    // call there would be nothing to fetch.
    help = ui->help_board_.Get();
    levelup = ui->popup_levelup_.Get();
    tutorial = ui->tutorial_.Get();
    normal = ui->popup_normal.Get();

    engine->Frame();  // managers start: level table, default data, routes, events
    ui->ingame_ui_ = ingame;
    ingame->SetActive(true);
    boards->LoadData();
    modules->ReadModuleData();
    for (auto type : Object_Manager::kLoadOrder) pool->LoadTemplate(type);
    // The board key goes in after the first frame, which sets the default data, and before
    // LoadGameData(), so that the loading works with the requested board.
    data->current_game_data_.board_key_ = board_key;
    data->LoadGameData();
    if (load) Load();
  }

  ~BoardTestScene() {
    // The scene goes first, while the templates and the common values its objects may use are
    // still there.
    engine.reset();
    // The template registry outlives the scene: leave it as it was found.
    for (auto type : Object_Manager::kLoadOrder) engine::Resources::UnregisterTemplate(PhoneObjectPath(type));
    // Covers the image templates of all five generations, whichever board the test used.
    for (int g = 1; g <= 5; ++g) engine::Resources::UnregisterTemplate(MainBoard::BoardImagesPath(g));
    engine::Resources::UnregisterTemplate(BoardScene::kModuleTemplate);
    Singleton<CommonValue>::ResetInstance();
    engine::Fonts::SetLanguage(previous_font_language);
    engine::Device::SetLanguageSetting(std::nullopt);
    engine::PrefStore::Instance().DeleteAll();
  }

  template <class T>
  T* Popup(engine::GameObject* parent, const char* name) {
    engine::GameObject* object = engine::Ui::CreateObject(parent, name);
    // Switched off before the component is added, so the popup starts out closed.
    object->SetActive(false);
    return object->AddComponent<T>();
  }

  void Load() {
    board->gameObject().SetActive(true);
    board->BoardLoad();
    for (int i = 0; i < 20 && !board->IsLoaded(); ++i) engine->Frame();
    engine->Frame();  // the modules start
  }
  // Play starts, as when the game state begins.
  // The happy hour's routine stays off, so that the clock's hour never
  // changes the battery; tests set happy_hour_value_ themselves.
  void Play() {
    state->Set(Game_State::InGame_Game);
    events->happy_hours_ = false;
    board->PlayBoard(false);
  }
  void Run(double seconds) { engine->RunFor(seconds); }

  Game_Data& Game() { return data->current_game_data_; }
  CommonValue& Common() { return Singleton<CommonValue>::Instance(); }
  // Matches the name of the module's parent object, which starts with the slot name and an
  // underscore. The underscore keeps a slot from matching a longer name that merely begins the
  // same way. Null when no live module sits in the slot.
  Module* ModuleIn(const std::string& slot) {
    for (auto& [key, ref] : board->active_module_data_map_)
      if (Module* m = ref.Get();
          m && m->gameObject().Parent() && m->gameObject().Parent()->Name().rfind(slot + "_", 0) == 0)
        return m;
    return nullptr;
  }
  // Live signals, in key order.
  std::vector<AutoPathElectricFx*> Signals() {
    std::vector<AutoPathElectricFx*> out;
    // The pool holds other kinds of objects too, and references whose object is gone; both are
    // skipped, so only existing signals are returned.
    for (auto& [key, ref] : pool->object_map_)
      if (Phone_Object* o = ref.Get())
        if (auto* s = o->gameObject().GetComponent<AutoPathElectricFx>()) out.push_back(s);
    return out;
  }
  const std::vector<engine::Vec3>& Route(int generation) { return Path_Manager::Instance()->waypoints_[generation]; }
};
