// The game's own scene, headless, in steady play: frame cost, allocations per
// frame, fast-forward speed, and what the save every 61 s of play costs in a
// fast-forwarded run (the game's encoding, the store's encoding, the disk).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Driver.h"
#include "app/DriverState.h"
#include "app/GameScene.h"
#include "bench/Allocations.h"
#include "data/Game_Data_Manager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A fresh player: a private data and config home, through the story and the
// loading into play.
class GameRun {
 public:
  GameRun() {
    std::string pattern = (fs::temp_directory_path() / "zorvik-bench-game-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
    ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (dir_ / "share").c_str(), 1);
    App::SetSceneBuilder([](App& app) { BuildGameScene(app); });
    CommandLine line;
    line.headless = true;
    line.seconds = 0;
    line.dataDir = (dir_ / "data").string();
    line.lang = "en";
    app_ = std::make_unique<App>(line);
    app_->Open();  // Run would run the headless seconds and then quit the game
    Driver driver(*app_);
    driver.Handle(R"({"cmd":"advance","seconds":3.4})");
    for (int i = 0; i < 3; ++i) driver.Handle(R"({"cmd":"tap","path":"Canvas/Intro/Prolog/Next"})");
    driver.Handle(R"({"cmd":"advance","seconds":20})");
    state_ = driver.Handle(R"({"cmd":"state"})").value("game_state", "");
  }
  ~GameRun() {
    app_.reset();
    DriverState::Clear();
    fs::remove_all(dir_);
  }
  engine::Engine& GetEngine() { return app_->GetEngine(); }
  bool Playing() const { return state_ == "InGame_Game"; }
  fs::path PreferenceFile() const { return engine::PrefStore::Instance().File(); }

 private:
  fs::path dir_;
  std::unique_ptr<App> app_;
  std::string state_;
};

void BM_GameSteadyFrame(benchmark::State& state) {
  GameRun game;
  if (!game.Playing()) return state.SkipWithError("the game did not reach play");
  auto& engine = game.GetEngine();
  MeasureFrames(state, [&] { engine.Frame(); });
  state.counters["objects"] = static_cast<double>(engine.GetScene().ObjectCount());
  state.counters["updated"] = static_cast<double>(engine.GetScene().FrameSteppedCount());
  state.counters["fixed_updated"] = static_cast<double>(engine.GetScene().FixedSteppedCount());
}
BENCHMARK(BM_GameSteadyFrame)->Unit(benchmark::kMicrosecond);

// Ten minutes of play per iteration, saves included; "speed" is simulated
// seconds per wall second.
void BM_GameFastForward(benchmark::State& state) {
  GameRun game;
  if (!game.Playing()) return state.SkipWithError("the game did not reach play");
  auto& engine = game.GetEngine();
  constexpr double kSeconds = 600;
  MeasureFrames(
      state, [&] { engine.RunFor(kSeconds); }, kSeconds * engine.TargetFrameRate());
  state.counters["speed"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_GameFastForward)->Unit(benchmark::kMillisecond)->Iterations(3);

// Frames of a fast-forwarded run timed one by one: those that wrote the store
// (the save every 61 s) against the rest.
void BM_GameSaveFramesInFastForward(benchmark::State& state) {
  GameRun game;
  if (!game.Playing()) return state.SkipWithError("the game did not reach play");
  auto& engine = game.GetEngine();
  auto& store = engine::PrefStore::Instance();
  std::vector<double> saves, others;
  saves.reserve(static_cast<std::size_t>(state.max_iterations));
  others.reserve(static_cast<std::size_t>(state.max_iterations));
  int64_t saveAllocations = 0, otherAllocations = 0;
  for (auto _ : state) {
    const uint64_t commits = store.CommitCount();
    const int64_t allocations = AllocationCount();
    auto start = Clock::now();
    engine.Frame();
    double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    const bool saved = store.CommitCount() != commits;
    (saved ? saves : others).push_back(us);
    (saved ? saveAllocations : otherAllocations) += AllocationCount() - allocations;
  }
  auto mean = [](const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
  };
  auto per = [](int64_t n, std::size_t frames) { return frames ? static_cast<double>(n) / double(frames) : 0; };
  state.counters["saves"] = static_cast<double>(saves.size());
  state.counters["save_frame_us"] = mean(saves);
  state.counters["other_frame_us"] = mean(others);
  state.counters["save_in_frames"] = mean(others) > 0 ? mean(saves) / mean(others) : 0;
  state.counters["allocs/save"] = per(saveAllocations, saves.size());
  state.counters["allocs/other_frame"] = per(otherAllocations, others.size());
}
BENCHMARK(BM_GameSaveFramesInFastForward)->Iterations(30 * 61 * 5)->Unit(benchmark::kMicrosecond);

// The parts of one save. The game's part: both progress texts as JSON, their
// digests, the local settings, into the store's memory.
void BM_GameSaveEncodeGame(benchmark::State& state) {
  GameRun game;
  if (!game.Playing()) return state.SkipWithError("the game did not reach play");
  for (auto _ : state) Game_Data_Manager::Instance()->SaveGameDataAll(false, false);
}
BENCHMARK(BM_GameSaveEncodeGame)->Unit(benchmark::kMicrosecond);

// The store's part without the disk: the whole store as its file text.
void BM_GameSaveEncodeStore(benchmark::State& state) {
  GameRun game;
  if (!game.Playing()) return state.SkipWithError("the game did not reach play");
  engine::PrefStore::Instance().Commit();  // the writer thread may not have written it yet
  std::ifstream in(game.PreferenceFile(), std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  auto values = engine::PrefStore::Decode(text);
  if (!values) return state.SkipWithError("the store file does not read back");
  for (auto _ : state) benchmark::DoNotOptimize(engine::PrefStore::Encode(*values));
  state.counters["file_bytes"] = static_cast<double>(text.size());
  state.counters["keys"] = static_cast<double>(values->size());
}
BENCHMARK(BM_GameSaveEncodeStore)->Unit(benchmark::kMicrosecond);

// The store's whole commit after a save: its encoding plus the write, the
// fsyncs and the rename.
void BM_GameSaveCommit(benchmark::State& state) {
  GameRun game;
  if (!game.Playing()) return state.SkipWithError("the game did not reach play");
  auto& store = engine::PrefStore::Instance();
  for (auto _ : state) {
    state.PauseTiming();
    Game_Data_Manager::Instance()->SaveGameDataAll(false, false);
    state.ResumeTiming();
    if (!store.Commit()) state.SkipWithError("commit failed");
  }
}
BENCHMARK(BM_GameSaveCommit)->Unit(benchmark::kMicrosecond);

// The disk's part alone: the same steps as the store's commit (a temporary
// file written and fsynced, renamed over the file, the directory fsynced) for
// a text of the store file's size.
void BM_GameSaveFileStepsOnly(benchmark::State& state) {
  GameRun game;
  if (!game.Playing()) return state.SkipWithError("the game did not reach play");
  const fs::path file = game.PreferenceFile().parent_path() / "bench-copy";
  const fs::path temp = file.string() + ".tmp";
  engine::PrefStore::Instance().Commit();
  std::ifstream in(game.PreferenceFile(), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  for (auto _ : state) {
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ok = ok && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    ok = ok && ::rename(temp.c_str(), file.c_str()) == 0;
    int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = ok && dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0) ::close(dir);
    if (!ok) return state.SkipWithError("writing the copy failed");
  }
}
BENCHMARK(BM_GameSaveFileStepsOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
