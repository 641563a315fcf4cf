// Frame costs of the presentation layer: the showcase drawn by the software
// renderer, and a board of moving sprites whose triggers are checked every
// physics step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "app/App.h"
#include "app/DriverState.h"
#include "app/Showcase.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Screen.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/SceneView.h"

namespace {

void BM_ShowcaseFrameSoftware(benchmark::State& state) {
  engine::Screen::SetSize(540, 960);
  App app{CommandLine{}};
  BuildShowcase(app);
  engine::SoftwareRenderer renderer(540, 960);
  auto& engine = app.GetEngine();
  engine.Frame();
  engine::SceneView::Render(engine.GetScene(), renderer);  // first frame rasterises the glyphs
  for (auto _ : state) {
    engine.Frame();
    engine::SceneView::Render(engine.GetScene(), renderer);
  }
  DriverState::Clear();
}
BENCHMARK(BM_ShowcaseFrameSoftware)->Unit(benchmark::kMillisecond);

// Counts the entries it hears.
class Hits : public engine::Component {
 public:
  static inline int64_t count = 0;
  void OnTriggerEnter2D(engine::Collider2D&) override { ++count; }
};

void BuildSprites(engine::Engine& engine, int n) {
  auto image = std::make_shared<engine::Image>();
  image->width = image->height = 16;
  image->pixels.assign(256, engine::Image::Pack(255, 200, 80));
  auto sprite = engine::Sprite::FromImage(image);
  auto& random = engine.GetRandom();
  for (int i = 0; i < n; ++i) {
    auto* o = engine.GetScene().CreateObject("s" + std::to_string(i));
    o->transform().localPosition = {random.Range(-5.f, 5.f), random.Range(-9.f, 9.f), 0};
    o->AddComponent<engine::SpriteRenderer>()->SetSprite(sprite);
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
  for (auto _ : state) engine.Frame();  // one frame: one or two physics steps
  state.counters["entries/frame"] =
      benchmark::Counter(static_cast<double>(Hits::count) / static_cast<double>(state.iterations()));
  Hits::count = 0;
}
BENCHMARK(BM_MovingSpritesWithTriggers)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_MovingSpritesDrawn(benchmark::State& state) {
  engine::Screen::SetSize(540, 960);
  engine::Engine engine;
  BuildSprites(engine, static_cast<int>(state.range(0)));
  engine::SoftwareRenderer renderer(540, 960);
  for (auto _ : state) {
    engine.Frame();
    engine::SceneView::Render(engine.GetScene(), renderer);
  }
  Hits::count = 0;
}
BENCHMARK(BM_MovingSpritesDrawn)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
