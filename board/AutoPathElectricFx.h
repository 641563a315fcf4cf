#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "board/Electric_State.h"
#include "board/Phone_Object.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/particles/MinMax.h"

namespace engine {
class AudioSource;
class GameObject;
class ParticleSystem;
class TrailRenderer;
class UiImage;
}  // namespace engine

// The template look of one particle system of a signal.
struct Default_Particle_Data {
  engine::MinMaxGradient start_color_;
  engine::MinMaxCurve start_size_;
};

// The route follower of a signal: straight segments through the points at
// one speed, in a given time, facing along the way; pausable.
struct PathMotion {
  const std::vector<engine::Vec3>* points = nullptr;
  std::vector<float> lengths;  // arc length up to each point
  std::vector<float> facings;  // degrees along each segment (index of its end point)
  double duration = 0, elapsed = 0;
  bool running = false, paused = false;
  // The segment the last position was on: time only goes forward, so the
  // next one is found from there.
  mutable std::size_t segment_hint = 1;

  void Start(const std::vector<engine::Vec3>& route, double seconds);
  // Position and facing (degrees) at the current time.
  engine::Vec3 Position(float& degrees) const;
  bool Done() const { return elapsed >= duration; }
};

// An electric signal: a pooled glow that leaves along the route of its
// board's generation; its trigger touches the modules on the way. It is
// started weak (slow, small) while the battery is discharged and red while
// the battery is in trouble; a delayed module holds it.
class AutoPathElectricFx : public Phone_Object {
 public:
  Electric_State state_ = Electric_State::Electric_State_None;
  int32_t generation_ = 0;
  PathMotion my_tweener_;
  engine::Ref<engine::GameObject> target_effect_;
  engine::Ref<engine::AudioSource> audio_source_;
  std::map<std::string, Default_Particle_Data> particles_;

  static constexpr double kStartDelay = 0.01;
  static constexpr double kWeakSeconds = 10;
  static constexpr float kLookAhead = 0.001f;

  bool Weak_Signal() const { return weak_signal_; }
  bool Red_Signal() const { return red_signal_; }

  void OnLoad();
  void OnStart();
  void ActiveMove();
  // Holds the signal; -1 holds it until ReStart.
  void Pause(float pause_time);
  void ReStart();
  void OnComplete();
  void DisablePhoneObject() override;

 protected:
  void Start() override;
  void Update() override;

 private:
  struct Look {
    engine::Ref<engine::ParticleSystem> system;
    engine::Ref<engine::TrailRenderer> trail;
    const Default_Particle_Data* defaults = nullptr;
  };
  // The glow pictures follow the particles' look: red and half size when they are.
  struct Glow {
    engine::Ref<engine::UiImage> image;
    engine::Color color;
    engine::Vec2 size;
  };
  void Record();
  void StopLook();
  void Apply();
  const std::vector<engine::Vec3>* Route() const;

  bool weak_signal_ = false;
  bool red_signal_ = false;
  bool recorded_ = false;
  std::vector<Look> looks_;
  std::vector<Glow> glows_;
  double start_in_ = -1;    // seconds until ActiveMove; < 0: none pending
  double restart_in_ = -1;  // seconds until ReStart; < 0: none pending
};
