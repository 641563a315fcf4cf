// The income loop at full load: a generation-5 board with every slot bought,
// signals at their fastest emission (the boost's minimum interval, two per
// emission with the signal booster), headless. Measures simulated seconds per
// wall second, heap allocations per frame in steady play, and that frame drawn by the
// software renderer at 540 × 960. The "Events" variants run the same board
// with its timed events: the breakdown check every 30 s with generation 5's
// chances (every breakdown repairs itself) and the bonus switch, left alone
// or caught each time it shows. A delayed module holds every signal for 5 s,
// so at this emission a delay keeps some thirty more signals in flight.
// "NoSignals" is the same board with no signal sent.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "app/BoardScene.h"
#include "bench/Allocations.h"
#include "board/AutoPathElectricFx.h"
#include "board/Battery.h"
#include "board/Board_Manager.h"
#include "board/EffectTemplates.h"
#include "board/MainBoard.h"
#include "board/Module_Manager.h"
#include "board/Object_Manager.h"
#include "data/CommonValue.h"
#include "data/Game_Data_Manager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PrefStore.h"
#include "engine/Scene.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/PngFile.h"
#include "engine/render/Screen.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SceneView.h"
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
  Playing() { current_gamestate_ = Game_State::InGame_Game; }
};

// The loaded generation-5 board in play; with `events`, its breakdowns and bonus switch run.
struct FullBoard {
  std::unique_ptr<engine::Engine> engine;
  MainBoard* board = nullptr;
  Event_Manager* events = nullptr;
  bool with_events = false;
  bool catch_switch = false;
  int catches = 0;
  int32_t Repairs() const { return Game_Data_Manager::Instance()->current_game_data_.active_repair_count_; }

  // `signals` off: the battery sends none (the board's own cost, without what signals do).
  explicit FullBoard(bool events_on = false, bool catches_on = false, bool signals = true)
      : with_events(events_on), catch_switch(catches_on) {
    engine::Screen::SetSize(540, 960);
    engine::PrefStore::Instance().DeleteAll();
    Singleton<CommonValue>::ResetInstance();
    engine = std::make_unique<engine::Engine>();
    engine::Scene& scene = engine->GetScene();
    EffectTemplates::Register();
    BoardScene::RegisterTemplates();
    scene.CreateObject("LocalizationManager")->AddComponent<LocalizationManager>();
    auto* data = scene.CreateObject("Game_Data_Manager")->AddComponent<Game_Data_Manager>();
    auto* boards = scene.CreateObject("Board_Manager")->AddComponent<Board_Manager>();
    auto* modules = scene.CreateObject("Module_Manager")->AddComponent<Module_Manager>();
    events = scene.CreateObject("Event_Manager")->AddComponent<Event_Manager>();
    events->timed_events_ = with_events;
    if (with_events) {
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
    engine->Frame();
    hud->SetActive(true);

    boards->LoadData();
    modules->ReadModuleData();
    for (auto type : Object_Manager::kLoadOrder) pool->LoadTemplate(type);
    Game_Data& game = data->current_game_data_;
    game.board_key_ = 5;
    game.remain_battery_ = 2'000'000'000;  // never runs empty
    data->LoadGameData();
    for (auto& [slot, saved] : game.save_module_map_) saved->active_module_slot_ = 1;
    board->gameObject().SetActive(true);
    board->BoardLoad();
    for (int i = 0; i < 20 && !board->IsLoaded(); ++i) engine->Frame();
    engine->Frame();
    board->PlayBoard(false);
    // The fastest emission: the boost's minimum interval, and the signal booster's second signal.
    events->AddBoosterState(AD_BOOSTER_EVENT::Ad_Booster_Elec);
    CommonValue& common = Singleton<CommonValue>::Instance();
    common.signal_interval_value_ = signals ? common.booster_signal_min_value_ : 1e9;
    // Warm up: every pool, list and cache at its working size (the pool of
    // floating texts grows whenever more are in the air at once than ever
    // before, which gets rarer the longer play runs; with events: long enough
    // for every kind of breakdown and its effects to have come).
    RunFor(with_events ? 1800 : 180);
  }
  // Frames for `seconds`, the player catching every switch that shows.
  void RunFor(double seconds) {
    const double end = engine->GameTime() + seconds;
    while (engine->GameTime() + 1e-9 < end) Frame();
  }
  void Frame() {
    engine->Frame();
    if (!with_events) return;
    // A capacity drop cuts the battery down to its maximum: filled again, so
    // that the load stays the full board's.
    if (Battery* battery = board->battery_.Get(); battery && battery->Current_Capacity() < 1'000'000)
      battery->Current_Capacity(2'000'000'000);
    if (BonusSwitch* bonus = board->bonus_switch_.Get(); catch_switch && bonus && bonus->Appear_State()) {
      bonus->OnClick();
      ++catches;
    }
  }
  ~FullBoard() {
    engine.reset();
    Singleton<CommonValue>::ResetInstance();
  }
};

void SimulatedSecondsPerWallSecond(benchmark::State& state, bool events, bool catches = false, bool signals = true) {
  FullBoard full(events, catches, signals);
  const int32_t checks = full.events->check_count_;
  const std::size_t entries = engine::Physics2D::EntryCount(*full.engine);
  double simulated = 0, wall = 0;
  for (auto _ : state) {
    const auto began = std::chrono::steady_clock::now();
    full.RunFor(60);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    simulated += 60;
  }
  state.counters["sim_per_wall"] = simulated / wall;
  // Touches (a signal meeting a module) per simulated second, and the wall
  // time the whole board takes per touch: the work each touch sets off
  // (gauge, payout, its floating text) bounds the speed however cheap frames get.
  const double touches = static_cast<double>(engine::Physics2D::EntryCount(*full.engine) - entries);
  state.counters["touches/s"] = touches / simulated;
  state.counters["wall_us/touch"] = touches > 0 ? wall * 1e6 / touches : 0;
  state.counters["signals"] = full.board->battery_ ? static_cast<double>(Object_Manager::Instance()->key_) : 0;
  if (events) state.counters["checks"] = full.events->check_count_ - checks;
  // Signals in flight at the end, and those held by a delayed module.
  int in_flight = 0, paused = 0;
  for (auto& [key, ref] : Object_Manager::Instance()->object_map_)
    if (Phone_Object* o = ref.Get())
      if (auto* s = o->gameObject().GetComponent<AutoPathElectricFx>()) {
        ++in_flight;
        paused += s->state_ == Electric_State::Electric_State_Pause;
      }
  state.counters["in_flight"] = in_flight;
  state.counters["paused"] = paused;
  state.counters["colliders"] = engine::Physics2D::ColliderCount(*full.engine);
  state.counters["stepped"] = static_cast<double>(full.engine->GetScene().FrameSteppedCount());
  state.counters["contacts"] = engine::Physics2D::ContactCount(*full.engine);
}
void BM_BoardSimulatedSecondsPerWallSecond(benchmark::State& state) { SimulatedSecondsPerWallSecond(state, false); }
BENCHMARK(BM_BoardSimulatedSecondsPerWallSecond)->Unit(benchmark::kMillisecond);
// The same board with no signal sent: what is left of a simulated second when
// no signal moves or touches anything. Its inverse is the time a simulated
// second must spare for the signals and their touches.
void BM_BoardNoSignalsSimulatedSecondsPerWallSecond(benchmark::State& state) {
  SimulatedSecondsPerWallSecond(state, false, false, false);
}
BENCHMARK(BM_BoardNoSignalsSimulatedSecondsPerWallSecond)->Unit(benchmark::kMillisecond);
void BM_BoardEventsSimulatedSecondsPerWallSecond(benchmark::State& state) {
  SimulatedSecondsPerWallSecond(state, true);
}
BENCHMARK(BM_BoardEventsSimulatedSecondsPerWallSecond)->Unit(benchmark::kMillisecond);
// Every switch caught: after the warm-up the combo stands at 20, whose speed
// buff sends 40 % more signals.
void BM_BoardEventsComboSimulatedSecondsPerWallSecond(benchmark::State& state) {
  SimulatedSecondsPerWallSecond(state, true, true);
}
BENCHMARK(BM_BoardEventsComboSimulatedSecondsPerWallSecond)->Unit(benchmark::kMillisecond);

// Heap allocations per frame of the full board in steady play.
void BM_BoardFrameAllocations(benchmark::State& state) {
  FullBoard full;
  MeasureFrames(state, [&] { full.Frame(); });
}
BENCHMARK(BM_BoardFrameAllocations)->Iterations(3000);

// The same with breakdowns coming and going and every switch caught: 9,000
// frames (five minutes) hold ten checks and about seven switches; "repairs"
// counts the breakdowns that repaired themselves meanwhile.
void BM_BoardEventsFrameAllocations(benchmark::State& state) {
  FullBoard full(true, true);
  const int32_t checks = full.events->check_count_, repairs = full.Repairs();
  const int catches = full.catches;
  MeasureFrames(state, [&] { full.Frame(); });
  state.counters["checks"] = full.events->check_count_ - checks;
  state.counters["repairs"] = full.Repairs() - repairs;
  state.counters["catches"] = full.catches - catches;
}
BENCHMARK(BM_BoardEventsFrameAllocations)->Iterations(9000);

void BM_BoardFrameSoftware(benchmark::State& state) {
  FullBoard full;
  engine::SoftwareRenderer renderer(540, 960);
  // Drawn for a while first: glyphs rasterised, text buffers and pools at their working size.
  for (int i = 0; i < 300; ++i) {
    full.engine->Frame();
    engine::SceneView::Render(full.engine->GetScene(), renderer);
  }
  MeasureFrames(state, [&] {
    full.engine->Frame();
    engine::SceneView::Render(full.engine->GetScene(), renderer);
  });
  // ZORVIK_BENCH_SHOT=file.png keeps the last frame, to look at what was measured.
  if (const char* shot = std::getenv("ZORVIK_BENCH_SHOT"))
    if (auto image = renderer.ReadPixels()) engine::WritePngFile(*image, shot);
}
BENCHMARK(BM_BoardFrameSoftware)->Unit(benchmark::kMillisecond);

}  // namespace
