#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Quality.h"
#include "engine/ui/SceneView.h"

namespace engine {
namespace {
// Systems take consecutive seeds, so each has its own sequence; being atomic, the counter never
// hands one seed to two threads.
std::atomic<uint64_t> nextSeed{0x5EED};
constexpr float kPi = 3.14159265358979f;

// Built on first use and shared by the systems without a sprite. Alpha falls with the square of
// the nearness to the centre: halfway out a is 0.5, which stores 0.25 * 255 = 63.
const SpritePtr& SoftDot() {
  static const SpritePtr dot = [] {
    auto image = std::make_shared<Image>();
    const int n = 32;
    image->width = image->height = n;
    image->pixels.resize(n * n);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
        float a = std::clamp(1 - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
        image->pixels[y * n + x] = Image::Pack(255, 255, 255, uint8_t(a * a * 255));
      }
    return SpritePtr(Sprite::FromImage(image));
  }();
  return dot;
}
}  // namespace

ParticleSystem::ParticleSystem() : random_(nextSeed++) { SetVisualOnly(); }

// Unstepped time is skipped time: worked out when next drawn or asked.
void ParticleSystem::OnVisualsResumed(double skipped) { Skip(static_cast<float>(skipped)); }

void ParticleSystem::Awake() {
  if (main_.playOnAwake) Play();
}

void ParticleSystem::Play() {
  // Must come before the reset below, because the replay reads time_ and pendingEmission_.
  CatchUp();
  // A paused system only has its pause lifted; its clock and carried emission go on from where
  // they were.
  if (paused_) {
    paused_ = false;
    return;
  }
  if (playing_ && emitting_) return;
  playing_ = emitting_ = true;
  time_ = 0;
  pendingEmission_ = 0;
  // Bursts at time 0 go out at once; a system playing on awake gets its
  // bursts only after that, so they also go out on the first step if none did.
  zeroBurstsPending_ = !EmitZeroBursts();
}

bool ParticleSystem::EmitZeroBursts() {
  bool any = false;
  for (const auto& b : emission_.bursts)
    if (b.time <= 0) {
      Spawn(b.count);
      any = true;
    }
  return any;
}

void ParticleSystem::Stop(bool clear) {
  if (clear)
    Clear();
  else
    CatchUp();
  emitting_ = false;
  playing_ = false;
  paused_ = false;
}

void ParticleSystem::Clear() {
  particles_.clear();
  // Without this the next CatchUp would bring back particles from the skipped time.
  owed_ = 0;
}

void ParticleSystem::Emit(int count) {
  CatchUp();
  Spawn(count);
}

void ParticleSystem::Spawn(int count) {
  // A lower quality emits a share of the particles; what is left over carries
  // to the next emission, so a steady rate thins out evenly.
  if (const float share = Quality::CurrentLevel().particleShare; share < 1 && count > 0) {
    const float wanted = count * share + spawnCarry_;
    count = static_cast<int>(wanted);
    spawnCarry_ = wanted - count;
  }
  Affine2D toRoot = main_.worldSpace ? SceneView::LocalToRoot(gameObject()) : Affine2D{};
  float cycle = main_.duration > 0 ? time_ / main_.duration : 0;
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < main_.maxParticles; ++i) {
    Particle p;
    // Both draws happen whatever the radius, so the sequence stays the same.
    const float u = random_.Value(), w = random_.Value();
    if (shape_.radius != 0) {
      float r = shape_.radius * std::sqrt(u);
      float a = w * 2 * kPi;
      p.position = {r * std::cos(a), r * std::sin(a)};
    }
    float spread = std::clamp(shape_.spread, 0.f, 360.f) * kPi / 180;
    float dir = kPi / 2 + (random_.Value() - 0.5f) * spread;
    float speed = main_.startSpeed.Evaluate(random_, cycle);
    p.velocity = {std::cos(dir) * speed, std::sin(dir) * speed};
    p.lifetime = std::max(0.01f, main_.startLifetime.Evaluate(random_, cycle));
    p.size = main_.startSize.Evaluate(random_, cycle);
    p.color = main_.startColor.Evaluate(random_);
    if (main_.worldSpace) {
      Vec2 origin = toRoot.Apply({0, 0});
      p.position = toRoot.Apply(p.position);
      p.velocity = toRoot.Apply(p.velocity) - origin;
    }
    particles_.push_back(p);
  }
}

void ParticleSystem::EmitBursts(float before, float after) {
  if (main_.duration <= 0 || emission_.bursts.empty()) return;
  // Starts from the cycle that holds `before` and walks on by whole cycles. With duration 5, a
  // burst at 1 and the stretch (4.9, 6.1], t = 1 is passed over and t = 6 fires. Leaving `before`
  // out keeps neighbouring steps from firing a burst twice, and is also why bursts at time 0 of
  // the first cycle need EmitZeroBursts.
  const float cycleStart = std::floor(before / main_.duration) * main_.duration;
  for (const auto& b : emission_.bursts)
    for (float t = cycleStart + b.time; t <= after; t += main_.duration) {
      if (t > before) Spawn(b.count);
      if (!main_.loop) break;
    }
}

void ParticleSystem::Age(std::size_t first, float dt) {
  for (std::size_t i = first; i < particles_.size(); ++i) {
    Particle& p = particles_[i];
    p.age += dt;
    // Velocity changes before the move, so a fall depends on the step: from rest with gravity 10,
    // one step of 1 s drops 10 units, two of 0.5 s drop 7.5.
    p.velocity.y -= main_.gravity * dt;
    p.position = p.position + p.velocity * dt;
  }
}

void ParticleSystem::Simulate(float dt) {
  if (paused_ || dt <= 0) return;
  CatchUp();
  // Ageing comes before emission, so particles born in this step start at age 0, and those alive
  // go on ageing after emission has stopped.
  Age(0, dt);
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!playing_ || !emitting_) return;
  if (std::exchange(zeroBurstsPending_, false)) EmitZeroBursts();
  const float before = time_;
  time_ += dt;
  EmitBursts(before, time_);
  // The fraction is carried over: at 10 per second and steps of 0.25 s, 2.5 emits 2 and keeps 0.5,
  // and the next step emits 3.
  pendingEmission_ += emission_.rateOverTime * dt;
  int n = static_cast<int>(pendingEmission_);
  pendingEmission_ -= n;
  Spawn(n);
  if (!main_.loop && time_ >= main_.duration) {
    emitting_ = false;
    playing_ = false;
  }
}

void ParticleSystem::Skip(float dt) {
  if (paused_ || dt <= 0) return;
  // No debt yet means a new skip begins, so the clock and the emitting state are noted for the
  // replay.
  if (owed_ <= 0) {
    // The particles there are now age with the skip; the cycle clock runs on.
    if (playing_ && emitting_ && std::exchange(zeroBurstsPending_, false)) EmitZeroBursts();
    skipTime_ = time_;
    skipEmitting_ = playing_ && emitting_;
    skipEmitEnd_ = -1;
  }
  owed_ += dt;
  // Owed time grows even when emission is over, since the living particles still have to age by
  // it.
  if (!skipEmitting_ || skipEmitEnd_ >= 0) return;
  time_ += dt;
  if (!main_.loop && time_ >= main_.duration) {
    emitting_ = false;
    playing_ = false;
    // Measured from the start of the skip, so CatchUp knows where to end the replay.
    skipEmitEnd_ = owed_;
  }
}

void ParticleSystem::CatchUp() {
  if (owed_ <= 0) return;
  // Taking the debt at once makes a repeated call return immediately.
  const float owed = std::exchange(owed_, 0.f);
  Age(0, owed);
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!skipEmitting_) return;
  // Emission older than the longest lifetime has died out: only the last
  // lifetime of the skip is emitted again, frame by frame, each frame's
  // particles aged by the time since.
  constexpr float kStep = 1.0f / 30;
  const float until = skipEmitEnd_ >= 0 ? skipEmitEnd_ : owed;
  // After a 10 s skip with a longest lifetime of 2 s, the replay starts at 8 s.
  const float from = std::max(0.f, owed - main_.startLifetime.MaxValue());
  const float clock = time_;
  // The old fraction belongs to the start of the skip, so it counts only when the replay begins
  // there.
  float carry = from > 0 ? 0 : pendingEmission_;
  for (float t = from; t < until;) {
    const float dt = std::min(kStep, until - t);
    const std::size_t first = particles_.size();
    // Spawn reads time_ for the start curves, so the clock is set back to the replayed moment and
    // restored after the loop.
    time_ = skipTime_ + t + dt;
    EmitBursts(skipTime_ + t, time_);
    carry += emission_.rateOverTime * dt;
    const int n = static_cast<int>(carry);
    carry -= n;
    Spawn(n);
    t += dt;
    // Only this step's particles are aged, by what remains of the skip: those from the last step
    // before now get 0.
    Age(first, owed - t);
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  time_ = clock;
  pendingEmission_ = carry;
}

void ParticleSystem::Update() {
  const float dt = static_cast<float>(engine().DeltaTime());
  // Update in frame 10 still simulates if the last draw was in frame 9; from frame 8 or earlier it
  // skips.
  if (main_.culling == ParticleCulling::PauseAndCatchUp && drawnFrame_ < engine().FrameCount() - 1) return Skip(dt);
  Simulate(dt);
}

void ParticleSystem::Draw(DrawList& out, const Affine2D& localToScreen, float alpha) {
  // Noted before the empty check, so a visible system with no particles yet is not culled.
  drawnFrame_ = engine().FrameCount();
  if (Particles().empty()) return;
  const SpritePtr& sprite = sprite_ ? sprite_ : SoftDot();
  // World-space particles are already in root space, so the object's own placement is cancelled
  // out.
  Affine2D m = main_.worldSpace ? localToScreen * SceneView::LocalToRoot(gameObject()).Inverse() : localToScreen;
  const Vec2 uvs[4] = {sprite->Uv(0, 1), sprite->Uv(1, 1), sprite->Uv(1, 0), sprite->Uv(0, 0)};
  // Particles face the screen (billboards): where they are follows the
  // object's turn, their squares do not; their size follows its scale.
  const float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
  for (const auto& p : particles_) {
    float life = Clamp01(p.age / p.lifetime);
    float h = p.size * Lerp(1, overLifetime_.endSize, life) * 0.5f;
    Color c = p.color;
    c.a *= alpha * (overLifetime_.fadeOut ? 1 - life : 1);
    const Vec2 at = m.Apply(p.position);
    const float hx = h * sx, hy = h * sy;
    const Vec2 corners[4] = {
        {at.x - hx, at.y - hy}, {at.x + hx, at.y - hy}, {at.x + hx, at.y + hy}, {at.x - hx, at.y + hy}};
    out.AddQuad(sprite->texture, corners, uvs, c);
  }
}

}  // namespace engine
