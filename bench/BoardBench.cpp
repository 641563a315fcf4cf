// The income loop at full load: a generation-5 board with every slot bought,
// signals at their fastest emission (the boost's minimum interval, two per
// emission with the signal booster), headless. Measures simulated seconds per
// wall second, heap allocations per frame in steady play, and that frame drawn by the
// software renderer at 540 × 960. The "Events" variants run the same board
// with its timed events: the breakdown check every 30 s with generation 5's
// chances (every breakdown repairs itself) and the bonus switch, left alone
// or caught each time it shows. A delayed module holds every signal for 5 s,
// so at this emission a delay keeps some thirty more signals in flight.
// "NoSignals" is the same board with no signal sent. Headless play is looked
// at by nobody (the loop leaves out what only the eyes need) unless the name
// says "Observed"; "Digest" checks that this changes nothing the game keeps.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/FullBoard.h"
#include "bench/Allocations.h"
#include "board/AutoPathElectricFx.h"
#include "board/MainBoard.h"
#include "board/Object_Manager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/PngFile.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/SceneView.h"
#include "events/Event_Manager.h"

namespace {

// Headless play nobody looks at, unless `observed`.
void SimulatedSecondsPerWallSecond(benchmark::State& state, bool events, bool catches = false, bool signals = true,
                                   bool observed = false) {
  FullBoard full({.events = events, .catches = catches, .signals = signals, .observed = observed});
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
// The same while somebody looks (a window that draws, a driver): what only
// the eyes need runs too.
void BM_BoardObservedSimulatedSecondsPerWallSecond(benchmark::State& state) {
  SimulatedSecondsPerWallSecond(state, false, false, true, true);
}
BENCHMARK(BM_BoardObservedSimulatedSecondsPerWallSecond)->Unit(benchmark::kMillisecond);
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
  FullBoard full({});
  MeasureFrames(state, [&] { full.Frame(); });
}
BENCHMARK(BM_BoardFrameAllocations)->Iterations(3000);

// The same with breakdowns coming and going and every switch caught: 9,000
// frames (five minutes) hold ten checks and about seven switches; "repairs"
// counts the breakdowns that repaired themselves meanwhile.
void BM_BoardEventsFrameAllocations(benchmark::State& state) {
  FullBoard full({.events = true, .catches = true});
  const int32_t checks = full.events->check_count_, repairs = full.Repairs();
  const int catches = full.catches;
  MeasureFrames(state, [&] { full.Frame(); });
  state.counters["checks"] = full.events->check_count_ - checks;
  state.counters["repairs"] = full.Repairs() - repairs;
  state.counters["catches"] = full.catches - catches;
}
BENCHMARK(BM_BoardEventsFrameAllocations)->Iterations(9000);

void BM_BoardFrameSoftware(benchmark::State& state) {
  FullBoard full({});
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

// The board with its events, played for ten minutes after the warm-up once
// looked at and once not: "equal" is 1 when the game kept the same state
// (gold, gauges, levels, breakdowns, touches), and "speedup" is how much
// faster nobody looking played.
void BM_BoardDigest(benchmark::State& state) {
  for (auto _ : state) {
    std::string digests[2];
    double wall[2] = {};
    for (int observed = 0; observed < 2; ++observed) {
      FullBoard full({.events = true, .catches = true, .observed = observed == 1});
      const auto began = std::chrono::steady_clock::now();
      full.RunFor(600);
      wall[observed] = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
      digests[observed] = full.Digest();
    }
    state.counters["equal"] = digests[0] == digests[1];
    state.counters["digest"] = static_cast<double>(std::hash<std::string>{}(digests[0]) % 1'000'000'007);
    state.counters["speedup"] = wall[1] / wall[0];
  }
}
BENCHMARK(BM_BoardDigest)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
