/*
 * Plays a clip through whichever backend is current. A source keeps a voice id together with the
 * backend generation it came from, and its calls go through Voice(), which turns an outdated id
 * into 0. Loop and pitch are read when Play runs, while volume also reaches a voice already
 * playing.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/render/EngineLocal.h"

namespace engine {
namespace {
// Lets frame time reach the backend (the silent one counts on it).
struct AudioClock {};
void EnsureClock(Engine& engine) {
  EngineLocal<AudioClock>::Get(engine, [](Engine& e, std::shared_ptr<AudioClock> clock) {
    Engine* raw = &e;
    e.AddHook(Phase::FrameStart, [clock, raw] { Audio::Backend().Advance(raw->DeltaTime()); });
  });
}
}  // namespace

// After a backend change the old number could name someone else's voice, so it reads as none.
AudioBackend::Voice AudioSource::Voice() const { return generation_ == Audio::Generation() ? voice_ : 0; }

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.f, 1.f);
  if (auto v = Voice()) Audio::Backend().SetVolume(v, volume_);
}

void AudioSource::Play() {
  // Comes before the checks, so Play without a clip or on a disabled source still silences the old
  // sound.
  Stop();
  if (!clip_ || !IsActiveAndEnabled()) return;
  EnsureClock(engine());
  voice_ = Audio::Backend().Play(clip_, loop_, volume_, pitch_);
  generation_ = Audio::Generation();
  paused_ = false;
}

void AudioSource::Pause() {
  if (auto v = Voice()) {
    Audio::Backend().Pause(v);
    paused_ = true;
  }
}

void AudioSource::UnPause() {
  // Resumes only what this source's Pause held.
  if (auto v = Voice(); v && paused_) {
    Audio::Backend().Resume(v);
    paused_ = false;
  }
}

void AudioSource::Stop() {
  if (auto v = Voice()) Audio::Backend().Stop(v);
  voice_ = 0;
  paused_ = false;
}

bool AudioSource::IsPlaying() const {
  auto v = Voice();
  return v && Audio::Backend().IsPlaying(v);
}

void AudioSource::OnEnable() {
  if (playOnAwake_) Play();
}

}  // namespace engine
