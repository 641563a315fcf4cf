/*
 * Runs tweens: the makers turn a getter, a setter and an end value into a TweenState, and each
 * engine's list moves its states on once a frame in the LateFrame phase. The list owns the states
 * while handles only watch them, so a handle goes inactive by itself. Finishing or killing just
 * marks a state done; Step's closing sweep is the one place that removes it. That rule lets
 * callbacks add, kill or complete tweens while the list is being walked.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/render/EngineLocal.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenState.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"

namespace engine {
namespace {

// Frame times add up with rounding errors; without this slack a tween could miss its end by a hair
// and run one frame longer.
constexpr double kTimeEpsilon = 1e-6;
constexpr float kDegrees = 57.2957795f;

struct TweenList {
  std::vector<std::shared_ptr<TweenState>> tweens;

  void Step(double dt, bool observed) {
    // Callbacks may add tweens; those wait for the next frame. Nothing leaves
    // the list before the sweep below, so plain pointers are safe here.
    std::size_t n = tweens.size();
    for (std::size_t i = 0; i < n; ++i) {
      TweenState* t = tweens[i].get();
      if (t->done) continue;
      // Tested before Advance, because the tween's functions hold bare pointers to the target or
      // component.
      if (t->TargetGone()) {
        t->done = true;
        continue;
      }
      if (!t->paused) t->Advance(dt, observed);
    }
    // The second test catches targets destroyed by a later tween's callback in this same step.
    std::erase_if(tweens, [](auto& t) { return t->done || t->TargetGone(); });
  }
};

std::shared_ptr<TweenList> ListFor(Engine& engine) {
  return EngineLocal<TweenList>::Get(engine, [](Engine& e, std::shared_ptr<TweenList> list) {
    Engine* raw = &e;
    // The hook shares ownership of the list, so the list lives at least as long as the hook.
    e.AddHook(Phase::LateFrame, [list, raw] { list->Step(raw->DeltaTime(), raw->Observed()); });
  });
}

// A tween without a target runs on the current engine; with no engine, Make returns an inactive
// handle.
Engine* EngineOf(GameObject* target) { return target ? &target->scene().engine() : Engine::CurrentOrNull(); }

// Calls fn on the target's live tweens and returns how many there were. Tweens on one of its
// components count too, as the makers record the component's object as target.
template <class Fn>
int ForTarget(GameObject* target, Fn fn) {
  if (!target) return 0;
  auto list = EngineLocal<TweenList>::Find(target->scene().engine());
  if (!list) return 0;
  // Completions may add tweens (they wait, as in a step) but nothing leaves
  // the list outside a step: indices stay good without a copy of the list.
  int n = 0;
  const std::size_t count = list->tweens.size();
  for (std::size_t i = 0; i < count; ++i) {
    TweenState* t = list->tweens[i].get();
    if (!t->done && !t->TargetGone() && t->target.Get() == target) {
      fn(*t);
      ++n;
    }
  }
  return n;
}

// Nothing is read or set here: begin waits for the first step past the delay, so the caller can
// still chain SetDelay, SetEase and the rest onto the handle.
Tween Make(GameObject* target, const Component* component, double duration, std::function<void()> begin,
           std::function<void(float)> apply, bool visual = false) {
  Engine* engine = EngineOf(target);
  if (!engine) return {};
  auto t = std::make_shared<TweenState>();
  t->target = target;
  t->hasTarget = target != nullptr;
  if (component) t->component = component->Life();
  t->duration = std::max(0.0, duration);
  t->begin = std::move(begin);
  t->apply = std::move(apply);
  t->visual = visual;
  ListFor(*engine)->tweens.push_back(t);
  return Tweens::Handle(t);
}

// A tween between a start value read at the start and `to`.
// `visual`: it sets only what is drawn.
template <class V, class Get, class Set, class Mix>
Tween Between(GameObject* target, const Component* component, double duration, Get get, Set set, V to, Mix mix,
              bool visual = false) {
  // Shared by both functions: begin fills it and apply reads it, which is why Start must come
  // before any apply.
  auto from = std::make_shared<V>();
  return Make(
      target, component, duration, [from, get] { *from = get(); },
      [from, set, to, mix](float u) { set(mix(*from, to, u)); }, visual);
}

Color MixColor(Color a, Color b, float u) {
  return {a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u, a.a + (b.a - a.a) * u};
}
// u is not clamped, so an ease that overshoots carries the value past its end: from 2 to 4, u =
// 1.1 gives 4.2.
float MixFloat(float a, float b, float u) { return a + (b - a) * u; }
Vec3 MixVec(Vec3 a, Vec3 b, float u) { return a + (b - a) * u; }

}  // namespace

// --- TweenState ---

void TweenState::Start() {
  if (started) return;
  started = true;
  if (begin) begin();
}

void TweenState::Advance(double dt, bool observed) {
  elapsed += dt;
  // elapsed includes the delay: with a delay of 0.5 and a duration of 1, a single run ends at 1.5.
  if (elapsed + kTimeEpsilon < delay) return;
  Start();
  double local = elapsed - delay;
  // Comes before the division below, and ends the tween even when it is set to loop forever.
  if (duration <= 0) return Finish();
  double cycles = local / duration;
  if (loops >= 0 && cycles + kTimeEpsilon >= loops) return Finish();
  // With 0.9999995 cycles done of 2, whole is already 1 and the difference slightly negative,
  // hence the clamp to 0: the second run starts cleanly instead of flashing the first one's end.
  double whole = std::floor(cycles + kTimeEpsilon);
  float frac = static_cast<float>(std::max(0.0, cycles - whole));
  // This test and the next come after Start and the finish checks, so an unseen or hidden tween
  // still reads its start value and completes on time.
  if (visual && !observed) return;
  if (const GameObject* o = target.Get(); o && !o->ActiveInHierarchy()) return;
  // Flipped before easing, so the way back retraces the way out: 1.25 cycles give a fraction of
  // 0.25, turned into 0.75.
  if (loopType == LoopType::Yoyo && static_cast<long long>(whole) % 2 == 1) frac = 1 - frac;
  if (apply) apply(EaseValue(ease, frac));
}

void TweenState::Finish() {
  if (done) return;
  // A tween completed during its delay has not read its start value yet, and apply needs it.
  Start();
  // An even number of Yoyo runs ends where it began, so the final value is the start value. An
  // endless Yoyo that is completed goes to the end value.
  bool backwards = loopType == LoopType::Yoyo && loops > 0 && loops % 2 == 0;
  if (apply && !TargetGone()) apply(backwards ? 0.f : 1.f);
  // Set before the callbacks, so one that completes or kills this same tween does not run them
  // again.
  done = true;
  auto callbacks = std::move(onComplete);
  for (auto& callback : callbacks)
    if (callback) callback();
}

// --- Tween handle ---

bool Tween::IsActive() const {
  auto s = state_.lock();
  return s && !s->done && !s->TargetGone();
}
bool Tween::IsPlaying() const {
  auto s = state_.lock();
  // IsActive comes first and guards the pointer. A tween still waiting out its delay counts as
  // playing.
  return IsActive() && !s->paused;
}
GameObject* Tween::Target() const {
  auto s = state_.lock();
  return s ? s->target.Get() : nullptr;
}
double Tween::Duration() const {
  auto s = state_.lock();
  // A finished tween still reports its duration until the sweep drops its state, then 0.
  return s ? s->duration : 0;
}
double Tween::Elapsed() const {
  auto s = state_.lock();
  return s ? s->elapsed : 0;
}

Tween& Tween::SetEase(Ease ease) {
  if (auto s = state_.lock()) s->ease = ease;
  return *this;
}
Tween& Tween::SetDelay(double seconds) {
  if (auto s = state_.lock()) s->delay = std::max(0.0, seconds);
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  if (auto s = state_.lock()) {
    // Any negative count means forever, and 0 is raised to a single run.
    s->loops = loops < 0 ? -1 : std::max(1, loops);
    s->loopType = type;
  }
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
  // A callback added after the end is dropped, not called at once.
  if (auto s = state_.lock(); s && !s->done) s->onComplete.push_back(std::move(callback));
  return *this;
}

void Tween::Pause() {
  if (auto s = state_.lock()) s->paused = true;
}
void Tween::Play() {
  if (auto s = state_.lock()) s->paused = false;
}
void Tween::Kill(bool complete) {
  auto s = state_.lock();
  if (!s || s->done) return;
  if (complete && !s->TargetGone()) s->Finish();
  // Finish has already set this when completing; a plain kill sets it here and skips the
  // callbacks.
  s->done = true;
}
void Tween::Complete() {
  auto s = state_.lock();
  if (s && !s->done && !s->TargetGone()) s->Finish();
}

// --- Makers ---

Tween Tweens::Float(GameObject* target, std::function<float()> get, std::function<void(float)> set, float to,
                    double duration) {
  if (!get || !set) return {};
  // Not marked visual, since the setter may change anything, so it is called even while nobody
  // looks.
  return Between<float>(target, nullptr, duration, get, set, to, MixFloat);
}

Tween Tweens::Color(Graphic* g, engine::Color to, double duration) {
  if (!g) return {};
  // Passing g as the component ends the tween when the graphic goes, even if its object lives on.
  return Between<engine::Color>(
      &g->gameObject(), g, duration, [g] { return g->GetColor(); }, [g](engine::Color c) { g->SetColor(c); }, to,
      MixColor, true);
}

Tween Tweens::Color(SpriteRenderer* s, engine::Color to, double duration) {
  if (!s) return {};
  return Between<engine::Color>(
      &s->gameObject(), s, duration, [s] { return s->GetColor(); }, [s](engine::Color c) { s->SetColor(c); }, to,
      MixColor, true);
}

Tween Tweens::Alpha(Graphic* g, float to, double duration) {
  if (!g) return {};
  return Between<float>(
      &g->gameObject(), g, duration, [g] { return g->Alpha(); }, [g](float a) { g->SetAlpha(a); }, to, MixFloat, true);
}

Tween Tweens::Alpha(SpriteRenderer* s, float to, double duration) {
  if (!s) return {};
  // Touches just the alpha, so a change to the other channels made meanwhile survives.
  return Between<float>(
      &s->gameObject(), s, duration, [s] { return s->GetColor().a; }, [s](float a) { s->SetAlpha(a); }, to, MixFloat,
      true);
}

Tween Tweens::Alpha(CanvasGroup* g, float to, double duration) {
  if (!g) return {};
  return Between<float>(
      &g->gameObject(), g, duration, [g] { return g->Alpha(); }, [g](float a) { g->SetAlpha(a); }, to, MixFloat, true);
}

Tween Tweens::LocalMove(GameObject* o, Vec3 to, double duration) {
  if (!o) return {};
  return Between<Vec3>(
      o, nullptr, duration, [o] { return o->transform().localPosition; },
      [o](Vec3 p) { o->transform().localPosition = p; }, to, MixVec);
}

Tween Tweens::Move(GameObject* o, Vec3 to, double duration) {
  if (!o) return {};
  return Between<Vec3>(
      o, nullptr, duration, [o] { return o->WorldPosition(); }, [o](Vec3 p) { o->SetWorldPosition(p); }, to, MixVec);
}

Tween Tweens::Scale(GameObject* o, Vec3 to, double duration) {
  if (!o) return {};
  return Between<Vec3>(
      o, nullptr, duration,
      [o] {
        Vec2 s = o->transform().localScale;
        // Scale has two axes while MixVec takes three; the 1 is filler, and the z of the end value
        // is ignored.
        return Vec3{s.x, s.y, 1};
      },
      [o](Vec3 s) {
        o->transform().localScale = {s.x, s.y};
      },
      to, MixVec);
}

Tween Tweens::Rotate(GameObject* o, float degrees, double duration) {
  if (!o) return {};
  // Mixes plain numbers with no search for the shorter way: from 350 to 10 turns back through 340
  // degrees.
  return Between<float>(
      o, nullptr, duration, [o] { return o->transform().localRotation; },
      [o](float r) { o->transform().localRotation = r; }, degrees, MixFloat);
}

Tween Tweens::Value(Slider* s, float to, double duration) {
  if (!s) return {};
  return Between<float>(
      &s->gameObject(), s, duration, [s] { return s->Value(); }, [s](float v) { s->SetValue(v); }, to, MixFloat, true);
}

Tween Tweens::Size(Scrollbar* b, float to, double duration) {
  if (!b) return {};
  return Between<float>(
      &b->gameObject(), b, duration, [b] { return b->Size(); }, [b](float v) { b->SetSize(v); }, to, MixFloat, true);
}

Tween Tweens::LocalPath(GameObject* o, std::vector<Vec3> points, double duration, PathOptions options) {
  if (!o || points.empty()) return {};
  struct Path {
    std::vector<Vec3> points;
    std::vector<float> lengths;  // cumulative, lengths[0] = 0
    // Works by distance along the path, so long and short segments pass at the same speed. With
    // lengths 0, 3, 4, u = 0.5 is distance 2, two thirds into the first segment.
    Vec3 At(float u) const {
      float total = lengths.back();
      if (total <= 0) return points.back();
      float d = std::clamp(u, 0.f, 1.f) * total;
      auto it = std::upper_bound(lengths.begin(), lengths.end(), d);
      // At u = 1 the search runs off the end, so the index is held to the last segment.
      std::size_t i = std::min<std::size_t>(std::max<std::ptrdiff_t>(it - lengths.begin(), 1), points.size() - 1);
      float seg = lengths[i] - lengths[i - 1];
      float f = seg > 0 ? (d - lengths[i - 1]) / seg : 1.f;
      return points[i - 1] + (points[i] - points[i - 1]) * f;
    }
  };
  auto path = std::make_shared<Path>();
  return Make(
      o, nullptr, duration,
      [o, path, points = std::move(points)] {
        path->points.clear();
        path->points.push_back(o->transform().localPosition);
        // Built when the tween starts, so the path leads from wherever the object is then through
        // the given points.
        path->points.insert(path->points.end(), points.begin(), points.end());
        path->lengths.assign(1, 0.f);
        for (std::size_t i = 1; i < path->points.size(); ++i) {
          Vec3 d = path->points[i] - path->points[i - 1];
          path->lengths.push_back(path->lengths.back() + std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
        }
      },
      [o, path, options](float u) {
        Vec3 p = path->At(u);
        o->transform().localPosition = p;
        if (!options.orientToPath) return;
        // The floor on lookAhead keeps the two samples apart even when it is 0.
        float a = std::clamp(u, 0.f, 1.f), b = a + std::max(options.lookAhead, 1e-4f);
        // Near the end it looks back instead: at 0.95 with a lookAhead of 0.1 the samples are 0.9
        // and 1, so the last heading is kept.
        if (b > 1) b = 1, a = std::max(0.f, 1 - std::max(options.lookAhead, 1e-4f));
        Vec3 from = path->At(a), to = path->At(b);
        // Equal samples give no direction, and the rotation is left alone.
        if (from.x != to.x || from.y != to.y)
          o->transform().localRotation = std::atan2(to.y - from.y, to.x - from.x) * kDegrees;
      });
}

// --- Operations by target ---

int Tweens::Kill(GameObject* target, bool complete) {
  return ForTarget(target, [complete](TweenState& t) {
    if (complete) t.Finish();
    // Finish has already marked a completed tween; this line is for the plain kill.
    t.done = true;
  });
}
int Tweens::Complete(GameObject* target) {
  return ForTarget(target, [](TweenState& t) { t.Finish(); });
}
int Tweens::Pause(GameObject* target) {
  return ForTarget(target, [](TweenState& t) { t.paused = true; });
}
int Tweens::Play(GameObject* target) {
  return ForTarget(target, [](TweenState& t) { t.paused = false; });
}
int Tweens::Count(GameObject* target) {
  // The empty function leaves just ForTarget's count.
  return ForTarget(target, [](TweenState&) {});
}

int Tweens::KillAll(Engine& engine) {
  auto list = EngineLocal<TweenList>::Find(engine);
  if (!list) return 0;
  int n = 0;
  for (auto& t : list->tweens)
    if (!t->done) t->done = true, ++n;
  return n;
}

int Tweens::ActiveCount(Engine& engine) {
  auto list = EngineLocal<TweenList>::Find(engine);
  if (!list) return 0;
  return static_cast<int>(
      std::count_if(list->tweens.begin(), list->tweens.end(), [](auto& t) { return !t->done && !t->TargetGone(); }));
}

}  // namespace engine
