#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Random.h"
#include "engine/particles/MinMax.h"
#include "engine/render/Drawable.h"
#include "engine/render/Sprite.h"

namespace engine {

// What a system does in frames after one in which it was not drawn (nobody
// looks: a headless run, an effect off screen). Paused and caught up: only
// its clocks run, and when it is drawn again or asked about its particles,
// the particles it would have are worked out at once from the last lifetime's
// worth of emission (where it is then: a wake left in world space is not
// retraced).
enum class ParticleCulling { AlwaysSimulate, PauseAndCatchUp };

struct ParticleMain {
  float duration = 5;  // seconds of one emission cycle
  bool loop = true;
  MinMaxCurve startLifetime{1};
  MinMaxCurve startSpeed{1};
  MinMaxCurve startSize{0.2f};
  MinMaxGradient startColor{};
  float gravity = 0;  // units per second², pulling down
  int maxParticles = 500;
  bool playOnAwake = true;
  // Particles stay where they were emitted while the system moves on (a wake).
  bool worldSpace = false;
  ParticleCulling culling = ParticleCulling::AlwaysSimulate;
};

struct ParticleEmission {
  float rateOverTime = 10;  // particles per second
  struct Burst {
    float time;
    int count;
  };
  std::vector<Burst> bursts;  // at these times of each cycle
};

struct ParticleShape {
  float radius = 0;    // emitted anywhere within this circle
  float spread = 360;  // degrees of directions around the object's up
};

struct ParticleOverLifetime {
  bool fadeOut = true;  // alpha falls to 0 at the end of life
  float endSize = 1;    // size multiplier reached at the end of life
};

// A simple particle effect: emits at a rate and in bursts from a circle,
// particles fly, age, fade and shrink or grow, drawn as tinted squares that
// face the screen however the object turns (a soft dot unless a sprite is set). Runs in its object's Update, so it
// stops with the object; its randomness is its own and does not disturb the game's.
class ParticleSystem : public Component, public Drawable {
 public:
  ParticleSystem();

  ParticleMain& Main() { return main_; }
  ParticleEmission& Emission() { return emission_; }
  ParticleShape& Shape() { return shape_; }
  ParticleOverLifetime& OverLifetime() { return overLifetime_; }
  const SpritePtr& GetSprite() const { return sprite_; }
  void SetSprite(SpritePtr sprite) { sprite_ = std::move(sprite); }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  int SortingOrder() const override { return sortingOrder_; }

  void Play();
  // Stops emitting; the particles alive finish their lives unless cleared.
  void Stop(bool clear = false);
  void Pause() { paused_ = true; }
  // Removes every particle at once.
  void Clear();
  void Emit(int count);
  void Simulate(float dt);

  bool IsPlaying() const { return playing_ && !paused_; }
  bool IsPaused() const { return paused_; }
  bool IsEmitting() const { return playing_ && emitting_; }
  // These three work out a paused-and-caught-up system's particles first.
  bool IsStopped() { return !playing_ && Particles().empty(); }
  bool IsAlive() { return IsEmitting() || !Particles().empty(); }
  int ParticleCount() { return static_cast<int>(Particles().size()); }

  void Draw(DrawList& out, const Affine2D& localToScreen, float alpha) override;

 protected:
  void Awake() override;
  void Update() override;
  void OnVisualsResumed(double skipped) override;

 private:
  struct Particle {
    Vec2 position, velocity;
    float age = 0, lifetime = 1, size = 1;
    Color color{};
  };

  ParticleMain main_;
  ParticleEmission emission_;
  ParticleShape shape_;
  ParticleOverLifetime overLifetime_;
  SpritePtr sprite_;
  int sortingOrder_ = 0;
  std::vector<Particle> particles_;
  bool EmitZeroBursts();
  void Spawn(int count);
  // Bursts of the cycle clock's stretch (before, after].
  void EmitBursts(float before, float after);
  // Ages the particles from `first` on by `dt`, moving them.
  void Age(std::size_t first, float dt);
  void Skip(float dt);
  void CatchUp();
  const std::vector<Particle>& Particles() {
    CatchUp();
    return particles_;
  }

  Random random_;
  float time_ = 0, pendingEmission_ = 0;
  float spawnCarry_ = 0;  // the part of a particle a thinned emission owes
  bool playing_ = false, paused_ = false, emitting_ = false;
  bool zeroBurstsPending_ = false;
  // Culling: the frame it was last drawn in, the seconds skipped since its
  // particles were last worked out, the cycle clock when the skip began,
  // whether it was emitting then, and how far into the skip it stopped (< 0: it did not).
  int64_t drawnFrame_ = -1;
  float owed_ = 0, skipTime_ = 0, skipEmitEnd_ = -1;
  bool skipEmitting_ = false;
};

}  // namespace engine
