/*
 * Plays effects over three routes: one shared source for short hits, one source per keyed sound,
 * and one looping music source. PlaySound either starts a keyed sound or, while the game is
 * paused, queues it under a key handed out already; FixedUpdate later removes finished sources and
 * starts queued ones. LoadClips must fill the clip table before sounds asked for by type can be
 * heard, and SetupSources must run before the shared source or the music can play.
 */
#include "services/SoundManager.h"

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"

namespace {
std::function<bool()>& GamePausedSource() {
  static std::function<bool()> source;
  return source;
}
}  // namespace

// The table has its full size from the start, so each real AudioType is a valid index, with a null
// clip until LoadClips runs.
SoundManager::SoundManager() : audio_(static_cast<std::size_t>(kAudioTypeCount)) {}

void SoundManager::SetGamePausedSource(std::function<bool()> source) { GamePausedSource() = std::move(source); }

// A source set by the game decides alone; otherwise the engine's flag does, and without an engine
// nothing counts as paused.
bool SoundManager::GamePaused() {
  if (auto& source = GamePausedSource()) return source();
  auto* engine = engine::Engine::CurrentOrNull();
  return engine && engine->Paused();
}

bool SoundManager::IsValidIndex(int32_t index) const {
  return index >= 0 && index < static_cast<int32_t>(audio_.size());
}

void SoundManager::PlaySingle(AudioType type) {
  const auto index = static_cast<int32_t>(type);
  if (IsValidIndex(index)) PlaySingle(audio_[static_cast<std::size_t>(index)]);
}

void SoundManager::PlaySingle(const ClipPtr& clip) {
  engine::AudioSource* source = single_source_.Get();
  if (!enable_sound_ || !source) return;
  source->SetClip(clip);
  source->Play();
}

int32_t SoundManager::PlaySound(AudioType type, bool loop, float volume) {
  const auto index = static_cast<int32_t>(type);
  if (!IsValidIndex(index)) return -1;
  return PlaySound(audio_[static_cast<std::size_t>(index)], loop, volume, -1);
}

int32_t SoundManager::PlaySound(const ClipPtr& clip, bool loop, float volume, int32_t key) {
  // With sound off, a one-shot is dropped but a looping sound is still made, so that it can be
  // heard once sound is switched on.
  if (!clip || (!enable_sound_ && !loop)) return -1;
  if (GamePaused()) {
    // The key is fixed now so the caller can stop the sound while it waits; FixedUpdate passes the
    // same key back when it starts.
    const int32_t queued = ++make_audio_key;
    audio_list_.push_back({clip, loop, volume, queued});
    return queued;
  }
  auto* source = gameObject().AddComponent<engine::AudioSource>();
  if (!source) return -1;
  source->SetClip(clip);
  source->SetLoop(loop);
  source->SetVolume(kKeyedVolume);
  if (key <= 0) key = ++make_audio_key;
  // A key given twice must not leave the first sound playing out of reach.
  if (audio_map.count(key)) StopSound(key);
  audio_map[key] = source;
  source->Play();
  // Off: held at its start, so switching sound on starts it.
  if (!enable_sound_) source->Pause();
  return key;
}

void SoundManager::StopSound(int32_t key) {
  // A key may belong to a queued sound, which has no source yet, or to a playing one, so both
  // places are searched.
  audio_list_.remove_if([key](const Audio_Data& queued) { return queued.key_ == key; });
  auto found = audio_map.find(key);
  if (found == audio_map.end()) return;
  engine::AudioSource* source = found->second.Get();
  audio_map.erase(found);
  if (!source) return;
  source->Stop();
  scene().Destroy(source);
}

void SoundManager::Enbale_Sound(bool value) {
  enable_sound_ = value;
  UpdateSoundEntity();
}

// Only keyed sounds follow the switch at once; the shared source and the music consult it when
// next asked to play.
void SoundManager::UpdateSoundEntity() {
  for (auto& [key, ref] : audio_map) {
    engine::AudioSource* source = ref.Get();
    if (!source) continue;
    if (enable_sound_)
      source->UnPause();
    else
      source->Pause();
  }
}

void SoundManager::FixedUpdate() {
  for (auto& [key, ref] : audio_map) {
    engine::AudioSource* source = ref.Get();
    if (!source || source->Loop()) continue;
    if (!source->IsPlaying()) {
      StopSound(key);
      // StopSound erased the entry the loop stands on, so going on would use an invalid iterator;
      // other finished sounds wait for later steps.
      break;
    }
  }
  if (!GamePaused() && !audio_list_.empty()) {
    // Copied before the pop, because PlaySound takes the clip by reference and the list node is
    // gone by then.
    Audio_Data next = audio_list_.front();
    audio_list_.pop_front();
    PlaySound(next.clip_, next.loop_, next.volume_, next.key_);
  }
}

bool SoundManager::IsPlayBGM() const {
  engine::AudioSource* source = bgm_source_.Get();
  return source && source->IsPlaying();
}

void SoundManager::PlayBGM() {
  engine::AudioSource* source = bgm_source_.Get();
  if (enable_sound_ && source && !source->IsPlaying()) source->Play();
}

void SoundManager::StopBGM() {
  if (engine::AudioSource* source = bgm_source_.Get()) source->Stop();
}

void SoundManager::RandomizeSfx(const std::vector<ClipPtr>& clips) {
  engine::AudioSource* source = single_source_.Get();
  if (!enable_sound_ || !source || clips.empty()) return;
  auto& random = engine().GetRandom();
  const int index = random.Range(0, static_cast<int>(clips.size()));
  source->SetPitch(random.Range(lowPitchRange, highPitchRange));
  source->SetClip(clips[static_cast<std::size_t>(index)]);
  source->Play();
}

void SoundManager::DisableAudio() { engine::Audio::SetPaused(true); }
void SoundManager::EnableAudio() { engine::Audio::SetPaused(false); }

// This includes the shared and music sources, since SetupSources puts them on the same object.
void SoundManager::DestroyAudioSource() {
  for (auto* source : gameObject().GetComponents<engine::AudioSource>()) {
    source->Stop();
    scene().Destroy(source);
  }
  audio_map.clear();
}

void SoundManager::LoadClips() {
  for (std::size_t i = 0; i < audio_.size() && i < kAudioTypeNames.size(); ++i)
    audio_[i] = engine::Resources::LoadClip("Sounds/" + std::string(kAudioTypeNames[i]));
}

void SoundManager::SetupSources() {
  // Sources already present are kept, so a repeated call adds no second one.
  if (!single_source_) single_source_ = gameObject().AddComponent<engine::AudioSource>();
  if (!bgm_source_) {
    auto* music = gameObject().AddComponent<engine::AudioSource>();
    music->SetClip(engine::Resources::LoadClip(kBgmClip));
    music->SetLoop(true);
    bgm_source_ = music;
  }
}
