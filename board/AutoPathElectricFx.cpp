/*
 * Carries a signal effect along its generation's waypoints and dresses its particles, trails and
 * glow images by the battery's state. OnStart sets a countdown that Update runs down; ActiveMove
 * then picks the look and starts the PathMotion, which Update advances until OnComplete stops the
 * effects, tells the board and gives the object back to the pool. The original looks are recorded
 * once and each launch works from them, so a reused object keeps no weak or red look. Pause and
 * ReStart hold and resume the same motion through the shared state.
 */
#include "board/AutoPathElectricFx.h"

#include <cmath>

#include "board/Battery.h"
#include "board/MainBoard.h"
#include "board/Object_Manager.h"
#include "data/CommonValue.h"
#include "data/Path_Manager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/audio/AudioSource.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/TrailRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "flow/Singleton.h"
#include "services/SoundManager.h"

// ---- the route follower ----

namespace {
float Facing(engine::Vec2 direction) { return std::atan2(direction.y, direction.x) * 57.2957795f; }
}  // namespace

// Prepares the distance covered up to each point and the direction of the piece leading to it. The
// route (0,0), (3,0), (3,4) gives lengths 0, 3, 7 and facings 0 and 90 degrees for its two pieces;
// facings[0] has no piece and is not read.
void PathMotion::Start(const std::vector<engine::Vec3>& route, double seconds) {
  // Keeps a pointer, not a copy: the route has to stay in place and unchanged while the motion
  // runs.
  points = &route;
  lengths.resize(route.size());
  facings.resize(route.size());
  float total = 0;
  for (std::size_t i = 0; i < route.size(); ++i) {
    if (i > 0) {
      total += (route[i] - route[i - 1]).XY().Length();
      facings[i] = Facing((route[i] - route[i - 1]).XY());
    }
    lengths[i] = total;
  }
  duration = seconds;
  elapsed = 0;
  segment_hint = 1;
  running = true;
  paused = false;
}

// Turns elapsed time into a point at constant speed. On a route with lengths 0, 3, 7 and a
// duration of 2 s, 1 s gives distance 3.5, the second piece and u = 0.5 / 4 = 0.125. A route
// without length returns early and leaves degrees as the caller set it.
engine::Vec3 PathMotion::Position(float& degrees) const {
  const std::vector<engine::Vec3>& route = *points;
  if (route.size() < 2 || lengths.back() <= 0) return route.empty() ? engine::Vec3{} : route.front();
  const float total = lengths.back();
  const float t = duration > 0 ? static_cast<float>(std::min(1.0, elapsed / duration)) : 1.0f;
  auto at = [&](float distance, std::size_t& segment, float& u) {
    // Searches on from the remembered piece, so a forward run does not walk the route from its
    // start each frame; a distance at or before that piece's start begins again at 1.
    if (segment < 1 || segment >= route.size() || lengths[segment - 1] >= distance) segment = 1;
    while (segment + 1 < route.size() && lengths[segment] < distance) ++segment;
    const float a = lengths[segment - 1], b = lengths[segment];
    // Two equal points in a row make a piece of no length, which would divide by zero.
    u = std::clamp(b > a ? (distance - a) / (b - a) : 0.0f, 0.0f, 1.0f);
    return route[segment - 1] + (route[segment] - route[segment - 1]) * u;
  };
  std::size_t segment = segment_hint;
  float u = 0, ahead_u = 0;
  const engine::Vec3 here = at(t * total, segment, u);
  segment_hint = segment;
  // Facing: towards a point a little further on (the last segment's direction at the end).
  const float distance = t * total;
  const float ahead_distance = std::min(total, (t + AutoPathElectricFx::kLookAhead) * total);
  if (ahead_distance > distance && ahead_distance <= lengths[segment] && lengths[segment] > lengths[segment - 1]) {
    degrees = facings[segment];  // both on one straight piece: its own direction
    return here;
  }
  // The point ahead lies past a bend, so the angle swings round gradually: from (2.9,0) towards
  // (3,0.1) it is 45 degrees, between the 0 and 90 of the two pieces.
  std::size_t ahead_segment = segment;
  engine::Vec3 ahead = at(ahead_distance, ahead_segment, ahead_u);
  engine::Vec2 direction = (ahead - here).XY();
  if (direction.Length() < 1e-4f) direction = (route[segment] - route[segment - 1]).XY();
  degrees = Facing(direction);
  return here;
}

// ---- the signal ----

const std::vector<engine::Vec3>* AutoPathElectricFx::Route() const {
  auto* paths = Path_Manager::Existing();
  if (!paths) return nullptr;
  auto found = paths->waypoints_.find(generation_);
  // An empty route counts as none, so a caller that gets a pointer may take front().
  return found == paths->waypoints_.end() || found->second.empty() ? nullptr : &found->second;
}

void AutoPathElectricFx::Start() { Record(); }

// Runs once, because Apply later overwrites the values read here. ActiveMove calls it too, so the
// originals are held before the first change even if Start has not run.
void AutoPathElectricFx::Record() {
  if (recorded_) return;
  recorded_ = true;
  weak_signal_ = red_signal_ = false;
  for (auto* system : gameObject().GetComponentsInChildren<engine::ParticleSystem>(true)) {
    auto& defaults = particles_[system->gameObject().Name()];
    defaults.start_color_ = system->Main().startColor;
    defaults.start_size_ = system->Main().startSize;
  }
  // A second pass, so pointers into the map are taken after its last entry is added. Systems of
  // the same name share one entry, holding the values of the last one read.
  for (auto* system : gameObject().GetComponentsInChildren<engine::ParticleSystem>(true)) {
    auto found = particles_.find(system->gameObject().Name());
    looks_.push_back({system, system->gameObject().GetComponent<engine::TrailRenderer>(),
                      found == particles_.end() ? nullptr : &found->second});
  }
  for (auto* image : gameObject().GetComponentsInChildren<engine::UiImage>(true))
    if (auto* rect = image->gameObject().GetComponent<engine::RectTransform>())
      glows_.push_back({image, image->GetColor(), rect->SizeDelta()});
}

void AutoPathElectricFx::OnLoad() {
  gameObject().transform().localScale = {1, 1};
  if (const auto* route = Route()) gameObject().transform().localPosition = route->front();
}

void AutoPathElectricFx::OnStart() { start_in_ = kStartDelay; }

// Works from the recorded values, not the current ones, so repeated calls do not add up: a weak
// size of 0.4 becomes 0.2 and stays 0.2 on the next call.
void AutoPathElectricFx::Apply() {
  for (Look& look : looks_) {
    engine::ParticleSystem* system = look.system.Get();
    if (!system) continue;
    if (engine::TrailRenderer* trail = look.trail.Get()) trail->Clear();
    if (look.defaults) {
      engine::MinMaxCurve size = look.defaults->start_size_;
      if (weak_signal_) {
        if (size.mode == engine::MinMaxCurve::Mode::Constant) {
          size.constant *= 0.5f;
        } else if (size.mode == engine::MinMaxCurve::Mode::TwoConstants) {
          size.min *= 0.5f;
          size.max *= 0.5f;
        }
      }
      system->Main().startSize = size;
      system->Main().startColor =
          red_signal_ ? engine::MinMaxGradient(engine::Color{1, 0, 0, 1}) : look.defaults->start_color_;
    }
    if (system->IsStopped()) system->Play();
  }
  for (Glow& glow : glows_)
    if (engine::UiImage* image = glow.image.Get()) {
      image->SetColor(red_signal_ ? engine::Color{1, 0.2f, 0.2f, glow.color.a} : glow.color);
      image->gameObject().GetComponent<engine::RectTransform>()->SetSizeDelta(weak_signal_ ? glow.size * 0.5f
                                                                                           : glow.size);
    }
}

void AutoPathElectricFx::ActiveMove() {
  Record();
  gameObject().SetActive(true);
  const MainBoard* board = MainBoard::Current();
  const Battery* battery = board ? board->battery_.Get() : nullptr;
  weak_signal_ = battery && battery->IsState(Battery_State::Battery_State_Discharge);
  // A discharging battery makes the signal both small and red; a heating one makes it red at full
  // size.
  red_signal_ = (battery && battery->IsState(Battery_State::Battery_State_Heating)) || weak_signal_;
  Apply();
  // A signal already under way takes the new look but keeps its place on the route.
  if (state_ == Electric_State::Electric_State_Active) return;

  state_ = Electric_State::Electric_State_Active;
  const auto* route = Route();
  if (!route) {
    engine::Log::Error("null waypoints -> generation : " + std::to_string(generation_));
    return;
  }
  gameObject().transform().localPosition = route->front();
  const double seconds = weak_signal_ ? kWeakSeconds : Singleton<CommonValue>::Instance().signal_cycle_time_;
  my_tweener_.Start(*route, seconds);
  float degrees = 0;
  // Called for the angle alone, so the signal faces along the route before its first step.
  my_tweener_.Position(degrees);
  gameObject().transform().localRotation = degrees;

  if (engine::GameObject* effect = target_effect_.Get()) effect->SetActive(true);
  auto* sound = SoundManager::Existing();
  if (engine::AudioSource* source = audio_source_.Get(); source && sound && sound->Enbale_Sound()) source->Play();
}

// A negative countdown means none is set, so each fires once, on crossing zero. Both come before
// the motion, which therefore moves by this frame's dt as soon as it is started or resumed.
void AutoPathElectricFx::Update() {
  const double dt = engine().DeltaTime();
  if (start_in_ >= 0) {
    start_in_ -= dt;
    if (start_in_ < 0) ActiveMove();
  }
  if (restart_in_ >= 0) {
    restart_in_ -= dt;
    if (restart_in_ < 0) ReStart();
  }
  if (!my_tweener_.running || my_tweener_.paused) return;
  my_tweener_.elapsed += dt;
  float degrees = 0;
  gameObject().transform().localPosition = my_tweener_.Position(degrees);
  gameObject().transform().localRotation = degrees;
  if (my_tweener_.Done()) {
    // Cleared before OnComplete, which hands the object to the pool, so it does not go on moving
    // there.
    my_tweener_.running = false;
    OnComplete();
  }
}

void AutoPathElectricFx::Pause(float pause_time) {
  if (state_ == Electric_State::Electric_State_None) return;
  const bool moving = my_tweener_.running && !my_tweener_.paused;
  // A second pause while already held changes nothing, so the first restart time stands.
  if (state_ == Electric_State::Electric_State_Pause && !moving) return;
  my_tweener_.paused = true;
  engine::Tweens::Pause(&gameObject());
  state_ = Electric_State::Electric_State_Pause;
  // With -1 no countdown is set, and the signal waits for a call of ReStart.
  if (pause_time != -1) restart_in_ = pause_time;
}

// Elapsed time is untouched, so the motion goes on from where it stopped. In any state but Pause
// the call does nothing.
void AutoPathElectricFx::ReStart() {
  if (state_ != Electric_State::Electric_State_Pause) return;
  state_ = Electric_State::Electric_State_Active;
  my_tweener_.paused = false;
  engine::Tweens::Play(&gameObject());
}

void AutoPathElectricFx::StopLook() {
  if (engine::AudioSource* source = audio_source_.Get()) source->Stop();
  for (Look& look : looks_)
    if (engine::ParticleSystem* system = look.system.Get()) system->Stop(true);
}

void AutoPathElectricFx::OnComplete() {
  StopLook();
  if (auto* sound = SoundManager::Existing()) sound->PlaySingle(AudioType::signal_dead);
  if (MainBoard* board = MainBoard::Current()) board->OnCompleteElectricMove();
  // Leaving the active state lets the next ActiveMove start a new motion instead of stopping at
  // its early return.
  state_ = Electric_State::Electric_State_Disable;
  if (auto* pool = Object_Manager::Existing()) pool->DeleteObject(key_, false);
}

void AutoPathElectricFx::DisablePhoneObject() {
  StopLook();
  state_ = Electric_State::Electric_State_Disable;
  my_tweener_.running = false;
  // Drops a pending start or restart, which Update would otherwise still carry out. Unlike
  // OnComplete, this ending neither tells the board nor returns the object to the pool.
  start_in_ = restart_in_ = -1;
  CancelInvoke();
}
