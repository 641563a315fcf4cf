#pragma once

#include <memory>

#include "engine/AudioClip.h"
#include "engine/Component.h"
#include "engine/audio/AudioBackend.h"

namespace engine {

// Plays a clip on its object. Play starts the clip from the beginning (a
// sound still playing on this source is cut off); Pause and UnPause hold and
// continue it; disabling or destroying the source stops it. IsPlaying is
// false while paused and after a non-looping clip has ended.
class AudioSource : public Component {
 public:
  const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }
  // Changing the clip stops what is playing.
  void SetClip(std::shared_ptr<const AudioClip> clip);
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  float Volume() const { return volume_; }
  void SetVolume(float volume);
  float Pitch() const { return pitch_; }
  void SetPitch(float pitch) { pitch_ = pitch > 0 ? pitch : 0.01f; }
  // Plays whenever the source becomes enabled (an object taken from a pool, too).
  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool on) { playOnAwake_ = on; }

  void Play();
  void Pause();
  void UnPause();
  void Stop();
  bool IsPlaying() const;
  bool IsPaused() const { return paused_ && Voice() != 0; }
  AudioBackend::Voice Voice() const;

 protected:
  void OnEnable() override;
  void OnDisable() override { Stop(); }
  void OnDestroy() override { Stop(); }

 private:
  std::shared_ptr<const AudioClip> clip_;
  bool loop_ = false, playOnAwake_ = false, paused_ = false;
  float volume_ = 1, pitch_ = 1;
  AudioBackend::Voice voice_ = 0;
  uint64_t generation_ = 0;
};

}  // namespace engine
