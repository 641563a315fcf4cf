#pragma once

#include <cstdint>
#include <memory>

#include "engine/AudioClip.h"

namespace engine {

// Where sounds play. A voice is one playing of a clip; its id stays valid
// until stopped, and a finished voice simply reads as not playing. While
// everything is paused, voices keep their state (a playing voice still
// counts as playing) but do not advance.
class AudioBackend {
 public:
  using Voice = uint64_t;  // 0: none
  virtual ~AudioBackend() = default;

  virtual const char* Name() const = 0;
  virtual Voice Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume, float pitch) = 0;
  virtual void Stop(Voice voice) = 0;
  virtual void Pause(Voice voice) = 0;
  virtual void Resume(Voice voice) = 0;
  virtual void SetVolume(Voice voice, float volume) = 0;
  // Started, not stopped, not finished and not paused on its own.
  virtual bool IsPlaying(Voice voice) const = 0;
  virtual void PauseAll(bool paused) = 0;
  // Frame time passing (a backend without a clock of its own counts on it).
  virtual void Advance(double /*seconds*/) {}
};

// Plays nothing but keeps every voice's state and position, so headless runs
// and tests see sounds start, loop, pause and end exactly as they would.
class SilentAudio : public AudioBackend {
 public:
  SilentAudio();
  ~SilentAudio() override;
  const char* Name() const override { return "silent"; }
  Voice Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume, float pitch) override;
  void Stop(Voice voice) override;
  void Pause(Voice voice) override;
  void Resume(Voice voice) override;
  void SetVolume(Voice voice, float volume) override;
  bool IsPlaying(Voice voice) const override;
  void PauseAll(bool paused) override { pausedAll_ = paused; }
  void Advance(double seconds) override;

  // For tests: seconds into the clip, and the volume a voice plays at.
  double Position(Voice voice) const;
  float Volume(Voice voice) const;
  std::size_t VoiceCount() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
  bool pausedAll_ = false;
};

}  // namespace engine
