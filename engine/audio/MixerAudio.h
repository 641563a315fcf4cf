#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Plays through SDL_mixer on the machine's sound device. Pitch is applied by
// resampling the clip once per pitch used.
class MixerAudio : public AudioBackend {
 public:
  // Null (and a warning) when there is no sound device.
  static std::unique_ptr<MixerAudio> Open();
  ~MixerAudio() override;

  const char* Name() const override { return "SDL_mixer"; }
  Voice Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume, float pitch) override;
  void Stop(Voice voice) override;
  void Pause(Voice voice) override;
  void Resume(Voice voice) override;
  void SetVolume(Voice voice, float volume) override;
  bool IsPlaying(Voice voice) const override;
  void PauseAll(bool paused) override;

 private:
  MixerAudio();
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace engine
