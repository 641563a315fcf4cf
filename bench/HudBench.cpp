// The in-game frame as a player sees it: the game's own scene in play, the
// heads-up display over the board, and a popup open (or none), each frame
// stepped and drawn by the software renderer at 540 x 960. Reports the median
// frame ("median_ms") besides the mean, and the heap allocations per frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Driver.h"
#include "app/DriverState.h"
#include "app/GameScene.h"
#include "bench/Allocations.h"
#include "engine/Engine.h"
#include "engine/render/PngFile.h"
#include "engine/render/Screen.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/SceneView.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kHud = "Canvas/UI/IngameUI/Hud/";

// A fresh player in play with the banners and hint cards put away, as the
// driver plays it; `popup` names what is opened over the board.
class HudRun {
 public:
  explicit HudRun(const std::string& popup) {
    std::string pattern = (fs::temp_directory_path() / "zorvik-bench-hud-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (dir_ / "share").c_str(), 1);
    engine::Screen::SetSize(540, 960);
    App::SetSceneBuilder([](App& app) { BuildGameScene(app); });
    CommandLine line;
    line.headless = true;
    line.dataDir = (dir_ / "data").string();
    line.lang = "en";
    app_ = std::make_unique<App>(line);
    app_->Open();
    Driver driver(*app_);
    auto ask = [&](const json& request) { return driver.Handle(request.dump()); };
    auto active = [&](const std::string& path) {
      const json nodes = ask({{"cmd", "tree"}, {"path", path}})["nodes"];
      return nodes.is_array() && !nodes.empty() && nodes[0]["active"].get<bool>();
    };
    ask({{"cmd", "advance"}, {"seconds", 3.4}});
    for (int i = 0; i < 3; ++i) ask({{"cmd", "tap"}, {"path", "Canvas/Intro/Prolog/Next"}});
    ask({{"cmd", "advance"}, {"seconds", 10}});
    playing_ = ask({{"cmd", "state"}}).value("game_state", "") == "InGame_Game";
    for (const char* banner : {"EventBanner", "BoostBanner"})
      if (active(kHud + banner)) ask({{"cmd", "tap"}, {"path", kHud + banner + "/Body/Close"}});
    for (int card = 0; card < 8 && active("PopupCanvas/HelpBoard"); ++card)
      for (const json& node : ask({{"cmd", "tree"}, {"path", "PopupCanvas/HelpBoard"}})["nodes"])
        if (node["active"].get<bool>() && node["path"].get<std::string>().ends_with("/Close")) {
          const json& r = node["rect"];
          ask({{"cmd", "tap"},
               {"x", r["x"].get<double>() + r["w"].get<double>() / 2},
               {"y", r["y"].get<double>() + r["h"].get<double>() / 2}});
          break;
        }
    if (popup == "booster") {
      ask({{"cmd", "tap"}, {"path", kHud + "Boosters/BoosterSignal"}});
      shown_ = "PopupCanvas/NormalPopup";
    } else if (popup == "module") {
      ask({{"cmd", "hold"}, {"path", "MainBoard/Modules/cpu_1011/Module/Module_Image"}, {"seconds", 1.2}});
      shown_ = "PopupCanvas/ModuleInfoPopup";
    }
    ask({{"cmd", "advance"}, {"seconds", 1}});
    if (!shown_.empty() && !active(shown_)) playing_ = false;
  }
  ~HudRun() {
    app_.reset();
    DriverState::Clear();
    fs::remove_all(dir_);
  }
  engine::Engine& GetEngine() { return app_->GetEngine(); }
  bool Ready() const { return playing_; }

 private:
  fs::path dir_;
  std::unique_ptr<App> app_;
  std::string shown_;
  bool playing_ = false;
};

void HudFrame(benchmark::State& state, const std::string& popup) {
  HudRun run(popup);
  if (!run.Ready()) return state.SkipWithError("the game did not reach play with the popup open");
  auto& engine = run.GetEngine();
  engine::SoftwareRenderer renderer(540, 960);
  // Drawn for a while first: glyphs rasterised, text buffers at their working size.
  for (int i = 0; i < 90; ++i) {
    engine.Frame();
    engine::SceneView::Render(engine.GetScene(), renderer);
  }
  std::vector<double> times;
  times.reserve(1 << 16);
  MeasureFrames(state, [&] {
    const auto start = std::chrono::steady_clock::now();
    engine.Frame();
    engine::SceneView::Render(engine.GetScene(), renderer);
    if (times.size() < times.capacity())
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  });
  if (!times.empty()) {
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    state.counters["median_ms"] = times[times.size() / 2];
  }
  // ZORVIK_BENCH_SHOT=file.png keeps the last frame, to look at what was measured.
  if (const char* shot = std::getenv("ZORVIK_BENCH_SHOT"))
    if (auto image = renderer.ReadPixels()) engine::WritePngFile(*image, shot + ("-" + popup + ".png"));
}

void BM_HudFrameSoftware(benchmark::State& state) { HudFrame(state, "none"); }
void BM_HudFrameSoftwareBoosterOffer(benchmark::State& state) { HudFrame(state, "booster"); }
void BM_HudFrameSoftwareModulePopup(benchmark::State& state) { HudFrame(state, "module"); }
BENCHMARK(BM_HudFrameSoftware)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HudFrameSoftwareBoosterOffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HudFrameSoftwareModulePopup)->Unit(benchmark::kMillisecond);

}  // namespace
