// Frame costs of the engine loop alone: an empty scene, a thousand objects
// that all step, and a large scene of which only a few components tick.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/Allocations.h"
#include "engine/Engine.h"

namespace {
struct Stepper : engine::Component {
  double sum = 0;
  void FixedUpdate() override { sum += gameObject().transform().localPosition.x; }
};

// Components as most of a scene's are: they react to events and never tick.
struct Still : engine::Component {};
struct StartsOnce : engine::Component {
  int starts = 0;
  void Start() override { ++starts; }
};
struct Ticker : engine::Component {
  double sum = 0;
  void FixedUpdate() override { sum += 1; }
  void Update() override { gameObject().transform().localPosition.x += 0.001f; }
};

std::string Name(const char* prefix, int i) {
  std::string name = prefix;
  name += std::to_string(i);
  return name;
}

// `n` objects in panels of 100 on three levels; every one carries two
// components that never tick, one in 50 a ticking one, one in 10 a ticking one
// that is disabled; and a hidden panel of n/5 objects whose components never
// start.
void BuildFewTick(engine::Engine& engine, int n) {
  auto& scene = engine.GetScene();
  for (int p = 0; p < n / 100; ++p) {
    auto* panel = scene.CreateObject(Name("panel", p));
    auto* group = scene.CreateObject("group", panel);
    for (int i = 0; i < 100; ++i) {
      auto* item = scene.CreateObject(Name("item", i), group);
      item->AddComponent<Still>();
      item->AddComponent<StartsOnce>();
      if (i % 50 == 0) item->AddComponent<Ticker>();
      if (i % 10 == 5) item->AddComponent<Ticker>()->SetEnabled(false);
    }
  }
  auto* hidden = scene.CreateObject("hidden");
  hidden->SetActive(false);
  for (int i = 0; i < n / 5; ++i) scene.CreateObject(Name("h", i), hidden)->AddComponent<Ticker>();
  engine.Frame();  // everything that can start has started
}

void EmptySceneFrame(benchmark::State& state) {
  engine::Engine engine;
  engine.Frame();
  MeasureFrames(state, [&] { engine.Frame(); });
}
BENCHMARK(EmptySceneFrame);

void ThousandSteppingObjects(benchmark::State& state) {
  engine::Engine engine;
  for (int i = 0; i < 1000; ++i) engine.GetScene().CreateObject(Name("o", i))->AddComponent<Stepper>();
  engine.Frame();
  MeasureFrames(state, [&] { engine.Frame(); });
}
BENCHMARK(ThousandSteppingObjects);

void ManyObjectsFewTick(benchmark::State& state) {
  engine::Engine engine;
  BuildFewTick(engine, static_cast<int>(state.range(0)));
  MeasureFrames(state, [&] { engine.Frame(); });
}
BENCHMARK(ManyObjectsFewTick)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Simulated seconds per wall-clock second, reported as the counter "speed".
void FastForwardFewTick(benchmark::State& state) {
  engine::Engine engine;
  BuildFewTick(engine, static_cast<int>(state.range(0)));
  constexpr double kSeconds = 60;
  MeasureFrames(
      state, [&] { engine.RunFor(kSeconds); }, kSeconds * engine.TargetFrameRate());
  state.counters["speed"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(FastForwardFewTick)->Arg(5000)->Unit(benchmark::kMillisecond);

void FastForwardOneHour(benchmark::State& state) {
  for (auto _ : state) {
    engine::Engine engine;
    engine.RunFor(3600);
    benchmark::DoNotOptimize(engine.FrameCount());
  }
  state.counters["speed"] = benchmark::Counter(3600, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(FastForwardOneHour)->Unit(benchmark::kMillisecond);
}  // namespace
