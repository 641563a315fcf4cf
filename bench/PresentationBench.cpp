// Frame costs of the presentation layer: the showcase drawn by the software
// renderer, a board of moving sprites whose triggers are checked every
// physics step, and routines, tweens, delayed calls and particles in steady
// play (which should allocate nothing).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "app/App.h"
#include "app/DriverState.h"
#include "app/Showcase.h"
#include "bench/Allocations.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/TrailRenderer.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Screen.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/SceneView.h"
#include "engine/ui/UiFactory.h"

namespace {

// The screen gets its size before the app builds the scene, and the renderer is made to the same
// 540 x 960, so layout and pixels agree.
void BM_ShowcaseFrameSoftware(benchmark::State& state) {
  engine::Screen::SetSize(540, 960);
  App app{CommandLine{}};
  BuildShowcase(app);
  engine::SoftwareRenderer renderer(540, 960);
  auto& engine = app.GetEngine();
  engine.Frame();
  engine::SceneView::Render(engine.GetScene(), renderer);  // first frame rasterises the glyphs
  MeasureFrames(state, [&] {
    engine.Frame();
    engine::SceneView::Render(engine.GetScene(), renderer);
  });
  DriverState::Clear();
}
BENCHMARK(BM_ShowcaseFrameSoftware)->Unit(benchmark::kMillisecond);

// Counts the entries it hears.
class Hits : public engine::Component {
 public:
  // One total for the whole process, whichever object heard the entry, so a benchmark needs no
  // list of its components but has to zero it between runs.
  static inline int64_t count = 0;
  void OnTriggerEnter2D(engine::Collider2D&) override { ++count; }
};

// Scatters n sprites that share one image and sets them on endless back-and-forth moves. Durations
// between 1 and 4 s keep them out of step, so overlaps go on changing while frames are measured.
void BuildSprites(engine::Engine& engine, int n) {
  auto image = std::make_shared<engine::Image>();
  image->width = image->height = 16;
  // One entry per pixel: 256 is 16 x 16 and has to follow any change of the size above.
  image->pixels.assign(256, engine::Image::Pack(255, 200, 80));
  auto sprite = engine::Sprite::FromImage(image);
  auto& random = engine.GetRandom();
  for (int i = 0; i < n; ++i) {
    std::string name = "s";
    name += std::to_string(i);
    auto* o = engine.GetScene().CreateObject(name);
    o->transform().localPosition = {random.Range(-5.f, 5.f), random.Range(-9.f, 9.f), 0};
    o->AddComponent<engine::SpriteRenderer>()->SetSprite(sprite);
    // Odd indices get a circle, even ones a box of the same 0.3 width, so 24 sprites make 12 of
    // each and circles can meet boxes as well as their own kind.
    if (i % 2)
      o->AddComponent<engine::CircleCollider2D>()->SetRadius(0.15f);
    else
      o->AddComponent<engine::BoxCollider2D>()->SetSize({0.3f, 0.3f});
    o->AddComponent<Hits>();
    engine::Tweens::LocalMove(o, {random.Range(-5.f, 5.f), random.Range(-9.f, 9.f), 0}, random.Range(1.f, 4.f))
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
}

void BM_MovingSpritesWithTriggers(benchmark::State& state) {
  engine::Engine engine;
  BuildSprites(engine, static_cast<int>(state.range(0)));
  engine.Frame();
  // Drops the entries of the warm-up frame, since the division below is by measured frames alone:
  // 300 entries over 1000 frames read as 0.3.
  Hits::count = 0;
  MeasureFrames(state, [&] { engine.Frame(); });  // one frame: one or two physics steps
  state.counters["entries/frame"] =
      benchmark::Counter(static_cast<double>(Hits::count) / static_cast<double>(state.iterations()));
  // The library may call this function several times while it settles the iteration count, and
  // each call shares this total.
  Hits::count = 0;
}
BENCHMARK(BM_MovingSpritesWithTriggers)->Arg(24)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_MovingSpritesDrawn(benchmark::State& state) {
  engine::Screen::SetSize(540, 960);
  engine::Engine engine;
  BuildSprites(engine, static_cast<int>(state.range(0)));
  engine::SoftwareRenderer renderer(540, 960);
  engine.Frame();
  engine::SceneView::Render(engine.GetScene(), renderer);
  MeasureFrames(state, [&] {
    engine.Frame();
    engine::SceneView::Render(engine.GetScene(), renderer);
  });
  Hits::count = 0;
}
BENCHMARK(BM_MovingSpritesDrawn)->Arg(200)->Unit(benchmark::kMillisecond);

// Waits the three ways a routine can, over and over, and calls itself again
// later the way the game's timers do.
class Busy : public engine::Component {
 public:
  int64_t rounds = 0, calls = 0;

 protected:
  void Start() override {
    StartCoroutine(Loop());
    Again();
  }

 private:
  // The loop has no exit; its waits hand control back to the engine. A round takes more than 0.25
  // s, so a routine makes fewer than four a second.
  engine::Routine Loop() {
    for (;;) {
      co_await engine::NextFrame{};
      co_await engine::WaitSeconds{0.25};
      co_await engine::NextPhysicsStep{};
      ++rounds;
    }
  }
  // Each call books the next one 0.5 s ahead, so an object has one such call pending and makes
  // about two a second.
  void Again() {
    ++calls;
    Invoke([this] { Again(); }, 0.5);
  }
};

void BuildSteadyPlay(engine::Engine& engine, int n) {
  auto& scene = engine.GetScene();
  auto& random = engine.GetRandom();
  for (int i = 0; i < n; ++i) {
    std::string name = "b";
    name += std::to_string(i);
    auto* o = scene.CreateObject(name);
    o->AddComponent<Busy>();
    auto* sprite = o->AddComponent<engine::SpriteRenderer>();
    engine::Tweens::LocalMove(o, {random.Range(-5.f, 5.f), random.Range(-9.f, 9.f), 0}, random.Range(1.f, 4.f))
        .SetLoops(-1, engine::LoopType::Yoyo);
    engine::Tweens::Alpha(sprite, 0.2f, 0.7).SetLoops(-1, engine::LoopType::Restart);
    if (i % 10 == 0) {
      auto* particles = o->AddComponent<engine::ParticleSystem>();
      // The cap bounds the live particles whatever the rate and bursts add, so the buffers stop
      // growing and steady play can be measured.
      particles->Main().maxParticles = 60;
      particles->Emission().rateOverTime = 40;
      particles->Emission().bursts.push_back({0.5f, 10});
      o->AddComponent<engine::TrailRenderer>();
    }
  }
}

void BM_SteadyRoutinesTweensParticles(benchmark::State& state) {
  engine::Engine engine;
  BuildSteadyPlay(engine, static_cast<int>(state.range(0)));
  // Ten seconds cover the slowest move there and back (2 x 4 s) and about 20 delayed calls per
  // object.
  engine.RunFor(10);  // past the first emissions, every buffer at its size
  MeasureFrames(state, [&] { engine.Frame(); });
}
BENCHMARK(BM_SteadyRoutinesTweensParticles)->Arg(100)->Unit(benchmark::kMicrosecond);

// A screen of idle controls, as a HUD with its panels: buttons two panels
// deep under canvas groups, nobody touching them.
void BM_IdleButtons(benchmark::State& state) {
  engine::Engine engine;
  auto* canvas = engine::Ui::CreateCanvas(engine.GetScene(), "Canvas");
  // With 30 asked for, each panel gets 30 / 3 = 10 buttons; integer division drops a remainder, so
  // 32 would still make 30.
  for (int p = 0; p < 3; ++p) {
    auto* panel = engine::Ui::CreateObject(&canvas->gameObject(), "panel");
    panel->AddComponent<engine::CanvasGroup>();
    auto* row = engine::Ui::CreateObject(panel, "row");
    for (int i = 0; i < state.range(0) / 3; ++i) engine::Ui::CreateButton(row, "button", "");
  }
  engine.Frame();
  MeasureFrames(state, [&] { engine.Frame(); });
  state.counters["updated"] = static_cast<double>(engine.GetScene().FrameSteppedCount());
}
BENCHMARK(BM_IdleButtons)->Arg(30)->Unit(benchmark::kMicrosecond);

}  // namespace
