#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/Handle.h"
#include "flow/SceneSingleton.h"
#include "services/AudioType.h"

namespace engine {
class AudioSource;
}

// A sound asked for while the game was paused.
struct Audio_Data {
  std::shared_ptr<const engine::AudioClip> clip_;
  bool loop_ = false;
  float volume_ = 0;
  int32_t key_ = 0;
};

// The game's sound effects and music. Short hit sounds share one source and
// cut each other off; other sounds get a source each under a key, so looping
// ones can be stopped, and finished ones are removed (one per physics step).
// While the game is paused new sounds wait in a queue and start one per
// physics step after it.
class SoundManager : public SceneSingleton<SoundManager> {
 public:
  using ClipPtr = std::shared_ptr<const engine::AudioClip>;

  SoundManager();

  engine::Ref<engine::AudioSource> single_source_;
  engine::Ref<engine::AudioSource> bgm_source_;
  float lowPitchRange = 0.95f;
  float highPitchRange = 1.05f;
  std::vector<ClipPtr> audio_;
  std::map<int32_t, engine::Ref<engine::AudioSource>> audio_map;
  std::list<Audio_Data> audio_list_;
  int32_t make_audio_key = 0;
  bool enable_sound_ = true;

  // Every keyed sound plays at this volume, whatever the caller asked for.
  static constexpr float kKeyedVolume = 0.2f;

  void PlaySingle(AudioType type);
  void PlaySingle(const ClipPtr& clip);
  // The key of the new sound, or -1 when nothing was made.
  int32_t PlaySound(AudioType type, bool loop, float volume);
  int32_t PlaySound(const ClipPtr& clip, bool loop, float volume, int32_t key = -1);
  // Stops and removes a keyed sound (also one still waiting in the queue).
  void StopSound(int32_t key);

  bool Enbale_Sound() const { return enable_sound_; }
  void Enbale_Sound(bool value);
  // Resumes every keyed sound when sound is on, pauses every one when off.
  void UpdateSoundEntity();

  void PlayBGM();
  void StopBGM();
  bool IsPlayBGM() const;

  // One of the clips at a random pitch on the shared source.
  void RandomizeSfx(const std::vector<ClipPtr>& clips);
  bool IsValidIndex(int32_t index) const;

  // The whole audio output held and let go (the application paused and resumed).
  void DisableAudio();
  void EnableAudio();
  // Destroys every audio source on the manager's object (the game exits).
  void DestroyAudioSource();

  // What the scene does: fills the clip table from "Sounds/<name>", and gives
  // the manager a shared source and a looping music source playing
  // "Sounds/bgm" where it has none yet.
  void LoadClips();
  void SetupSources();
  static constexpr const char* kBgmClip = "Sounds/bgm";

  // Whether the game is paused; the engine's pause flag until the game
  // manager is connected here.
  static void SetGamePausedSource(std::function<bool()> source);
  static bool GamePaused();

 protected:
  void FixedUpdate() override;
};
