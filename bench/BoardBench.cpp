// The income loop at full load: a generation-5 board with every slot bought,
// signals at their fastest emission (the boost's minimum interval, two per
// emission with the signal booster), headless. Measures simulated seconds per
// wall second, heap allocations per frame in steady play, and that frame drawn by the
// software renderer at 540 × 960.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "app/BoardScene.h"
#include "bench/Allocations.h"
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
#include "engine/render/PngFile.h"
#include "engine/render/Screen.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SceneView.h"
#include "engine/ui/UiFactory.h"
#include "events/Event_Manager.h"
#include "flow/GameState.h"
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

// The loaded generation-5 board in play.
struct FullBoard {
  std::unique_ptr<engine::Engine> engine;
  MainBoard* board = nullptr;

  FullBoard() {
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
    auto* events = scene.CreateObject("Event_Manager")->AddComponent<Event_Manager>();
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
    common.signal_interval_value_ = common.booster_signal_min_value_;
    // Warm up: every pool, list and cache at its working size (the pool of
    // floating texts grows whenever more are in the air at once than ever
    // before, which gets rarer the longer play runs).
    engine->RunFor(180);
  }
  ~FullBoard() {
    engine.reset();
    Singleton<CommonValue>::ResetInstance();
  }
};

void BM_BoardSimulatedSecondsPerWallSecond(benchmark::State& state) {
  FullBoard full;
  double simulated = 0, wall = 0;
  for (auto _ : state) {
    const auto began = std::chrono::steady_clock::now();
    full.engine->RunFor(60);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    simulated += 60;
  }
  state.counters["sim_per_wall"] = simulated / wall;
  state.counters["signals"] = full.board->battery_ ? static_cast<double>(Object_Manager::Instance()->key_) : 0;
}
BENCHMARK(BM_BoardSimulatedSecondsPerWallSecond)->Unit(benchmark::kMillisecond);

// Heap allocations per frame of the full board in steady play.
void BM_BoardFrameAllocations(benchmark::State& state) {
  FullBoard full;
  MeasureFrames(state, [&] { full.engine->Frame(); });
}
BENCHMARK(BM_BoardFrameAllocations)->Iterations(3000);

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
