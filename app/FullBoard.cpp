/*
 * Builds an engine with a board in steady play and steps it frame by frame, so that load and
 * behaviour can be measured without the intro or the menus. The constructor does all the setup:
 * managers, board and HUD first, then the saved data, then play and a warm-up. RunFor repeats
 * Frame, which also acts as the player when events are on. Digest turns the resulting state into
 * text for comparing two runs.
 */
#include "app/FullBoard.h"

#include <regex>

#include "app/BoardScene.h"
#include "board/Battery.h"
#include "board/Board_Manager.h"
#include "board/EffectTemplates.h"
#include "board/MainBoard.h"
#include "board/Module.h"
#include "board/Module_Manager.h"
#include "board/Object_Manager.h"
#include "data/CommonValue.h"
#include "data/Game_Data_Manager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PrefStore.h"
#include "engine/Scene.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "events/BonusSwitch.h"
#include "events/Event_Manager.h"
#include "flow/GameState.h"
#include "flow/Game_Manager.h"
#include "flow/Singleton.h"
#include "services/AchievementsMgr.h"
#include "services/SoundManager.h"
#include "ui/LocalizationManager.h"
#include "ui/UI_Manager.h"

namespace {
class Playing : public GameState {
 public:
  // Puts the state at in-game play on construction, so that no flow has to lead there.
  Playing() { current_gamestate_ = Game_State::InGame_Game; }
};
}  // namespace

FullBoard::FullBoard(Options chosen) : options(chosen) {
  engine::Screen::SetSize(540, 960);
  // Stored preferences and shared values outlive an engine, so both are cleared before anything
  // reads them; two boards in one process then start alike.
  engine::PrefStore::Instance().DeleteAll();
  Singleton<CommonValue>::ResetInstance();
  engine::EngineConfig config;
  config.observed = options.observed;
  engine = std::make_unique<engine::Engine>(config);
  engine::Scene& scene = engine->GetScene();
  EffectTemplates::Register();
  BoardScene::RegisterTemplates();
  scene.CreateObject("LocalizationManager")->AddComponent<LocalizationManager>();
  auto* data = scene.CreateObject("Game_Data_Manager")->AddComponent<Game_Data_Manager>();
  auto* boards = scene.CreateObject("Board_Manager")->AddComponent<Board_Manager>();
  auto* modules = scene.CreateObject("Module_Manager")->AddComponent<Module_Manager>();
  events = scene.CreateObject("Event_Manager")->AddComponent<Event_Manager>();
  events->timed_events_ = options.events;
  if (options.events) {
    // Only its "the game is being played" flag: its play-time saves are not the board's work.
    auto* manager = scene.CreateObject("Game_Manager")->AddComponent<Game_Manager>();
    manager->SetEnabled(false);
    manager->active_play_game_ = true;
  }
  auto* pool = scene.CreateObject("Object_Manager")->AddComponent<Object_Manager>();
  scene.CreateObject("AchievementsMgr")->AddComponent<AchievementsMgr>();
  auto* sound = scene.CreateObject("SoundManager")->AddComponent<SoundManager>();
  sound->LoadClips();
  sound->SetupSources();
  scene.CreateObject("GameState")->AddComponent<Playing>();
  board = BoardScene::Build(scene);
  engine::GameObject* canvas = &engine::Ui::CreateCanvas(scene, "Canvas")->gameObject();
  // Laid out as the game lays them out (app/GameScene): both fill the screen.
  engine::GameObject* ui = engine::Ui::CreateObject(canvas, "UI");
  engine::Ui::RectOf(*ui).Stretch();
  ui->AddComponent<UI_Manager>();
  engine::GameObject* hud = engine::Ui::CreateObject(ui, "IngameUI");
  engine::Ui::RectOf(*hud).Stretch();
  BoardScene::BuildHud(hud, *board);
  // One frame with everything in place, so that the components have started before the loading
  // below calls on them.
  engine->Frame();
  hud->SetActive(true);

  boards->LoadData();
  modules->ReadModuleData();
  for (auto type : Object_Manager::kLoadOrder) pool->LoadTemplate(type);
  Game_Data& game = data->current_game_data_;
  game.board_key_ = 5;
  game.remain_battery_ = 2'000'000'000;  // never runs empty
  data->LoadGameData();
  // Has to stand between LoadGameData, which comes before the change, and BoardLoad, which comes
  // after it: that is how every saved slot counts as bought when the board loads.
  for (auto& [slot, saved] : game.save_module_map_) saved->active_module_slot_ = 1;
  board->gameObject().SetActive(true);
  board->BoardLoad();
  // Loading gets at most 20 frames; the loop ends sooner once the board reports itself loaded.
  for (int i = 0; i < 20 && !board->IsLoaded(); ++i) engine->Frame();
  engine->Frame();
  board->PlayBoard(false);
  // The fastest emission: the boost's minimum interval, and the signal booster's second signal.
  events->AddBoosterState(AD_BOOSTER_EVENT::Ad_Booster_Elec);
  CommonValue& common = Singleton<CommonValue>::Instance();
  // Without signals the interval is set to 1e9, far beyond the length of a run, instead of
  // switching the battery off.
  common.signal_interval_value_ = options.signals ? common.booster_signal_min_value_ : 1e9;
  // The pool of floating texts grows whenever more are in the air at once
  // than ever before, which gets rarer the longer play runs.
  RunFor(options.warmup >= 0 ? options.warmup : options.events ? 1800 : 180);
}

// The engine goes first, while the shared values its objects may use still exist. The reset then
// drops the signal interval set here, so that it does not reach whatever runs next in the process.
FullBoard::~FullBoard() {
  engine.reset();
  Singleton<CommonValue>::ResetInstance();
}

void FullBoard::RunFor(double seconds) {
  // Whole frames are played, so the run can end up to one frame late. The small tolerance absorbs
  // rounding: ten steps of 0.1 added as doubles give 0.9999999999999999, which would otherwise
  // cost an eleventh frame for one second.
  const double end = engine->GameTime() + seconds;
  while (engine->GameTime() + 1e-9 < end) Frame();
}

void FullBoard::Frame() {
  engine->Frame();
  if (!options.events) return;
  // Topped up only below the threshold: 999,999 becomes 2,000,000,000, while 1,000,000 is left
  // alone. This happens after the engine's frame, so the next frame starts with the full battery.
  if (Battery* battery = board->battery_.Get(); battery && battery->Current_Capacity() < 1'000'000)
    battery->Current_Capacity(2'000'000'000);
  if (BonusSwitch* bonus = board->bonus_switch_.Get(); options.catches && bonus && bonus->Appear_State()) {
    bonus->OnClick();
    ++catches;
  }
}

int32_t FullBoard::Repairs() const { return Game_Data_Manager::Instance()->current_game_data_.active_repair_count_; }

// Runs are compared by the whole text, so the order of the lines matters and anything that differs
// without play differing must stay out. Missing data gives a fixed phrase, and a module whose
// object is gone gets no line.
std::string FullBoard::Digest() const {
  auto* data = Game_Data_Manager::Instance();
  std::string game = data->GameDataToJoson().value_or("no game");
  // The wall clock of the last save is not play.
  game = std::regex_replace(game, std::regex(R"("last_connect_time_":[^,}]*)"), R"("last_connect_time_":0)");
  std::string out = game + "\n";
  out += data->ModuleDataToJson().value_or("no modules") + "\n";
  for (auto& [key, ref] : board->active_module_data_map_)
    if (const Module* module = ref.Get())
      out += "module " + std::to_string(key) + " state " + std::to_string(module->current_state_) + "\n";
  if (const Battery* battery = board->battery_.Get())
    out += "battery " + std::to_string(battery->Current_Capacity()) + "\n";
  out += "touches " + std::to_string(engine::Physics2D::EntryCount(*engine)) + "\n";
  out += "checks " + std::to_string(events->check_count_) + " catches " + std::to_string(catches) + "\n";
  out += "signals " + std::to_string(Object_Manager::Instance()->key_) + "\n";
  return out;
}
