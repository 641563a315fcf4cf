#include <benchmark/benchmark.h>

#include "engine/Engine.h"

namespace {
struct Stepper : engine::Component {
  double sum = 0;
  void FixedUpdate() override { sum += gameObject().transform().localPosition.x; }
};

void EmptySceneFrame(benchmark::State& state) {
  engine::Engine engine;
  for (auto _ : state) engine.Frame();
}
BENCHMARK(EmptySceneFrame);

void ThousandSteppingObjects(benchmark::State& state) {
  engine::Engine engine;
  for (int i = 0; i < 1000; ++i) engine.GetScene().CreateObject("o" + std::to_string(i))->AddComponent<Stepper>();
  for (auto _ : state) engine.Frame();
}
BENCHMARK(ThousandSteppingObjects);

void FastForwardOneHour(benchmark::State& state) {
  for (auto _ : state) {
    engine::Engine engine;
    engine.RunFor(3600);
    benchmark::DoNotOptimize(engine.FrameCount());
  }
}
BENCHMARK(FastForwardOneHour)->Unit(benchmark::kMillisecond);
}  // namespace
