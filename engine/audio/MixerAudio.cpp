/*
 * Plays clips on SDL_mixer channels. Play gets a chunk converted to the device format from
 * ChunkFor, starts it on a free channel and hands out a fresh voice id. Channels are reused once a
 * sound ends, so owner records which voice last took each channel, and Owned checks it before a
 * call touches the channel. Pauses are kept per voice and globally, and a channel runs only when
 * neither holds it.
 */
#include "engine/audio/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/Log.h"

namespace engine {

struct MixerAudio::State {
  struct Chunk {
    // Weak, so the cache does not keep a clip alive; it also shows whether the key's address still
    // means the same clip.
    std::weak_ptr<const AudioClip> clip;
    std::vector<Uint8> data;
    Mix_Chunk* chunk = nullptr;
  };
  struct V {
    int channel = -1;
    bool paused = false;
  };
  int frequency = 44100, channels = 2;
  Uint16 format = AUDIO_S16SYS;
  std::map<std::pair<const AudioClip*, int>, Chunk> chunks;  // (clip, pitch in percent)
  std::unordered_map<Voice, V> voices;
  std::vector<Voice> owner;  // voice on each mixer channel
  Voice next = 1;
  bool pausedAll = false;

  // Returns the cached conversion for this clip and pitch, or makes one. Pitch is rounded to whole
  // percent, at least 1, so 1.234 and 1.23 share the entry for 123.
  Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip, float pitch) {
    int percent = std::max(1, static_cast<int>(std::lround(pitch * 100)));
    auto key = std::make_pair(clip.get(), percent);
    if (auto it = chunks.find(key); it != chunks.end()) {
      // A new clip can be allocated at a dead one's address, so a matching key is not enough; a
      // stale entry is freed and rebuilt.
      if (it->second.clip.lock() == clip) return it->second.chunk;
      Mix_FreeChunk(it->second.chunk);
      chunks.erase(it);
    }
    if (clip->samples.empty() || clip->channels <= 0 || clip->sampleRate <= 0) return nullptr;
    // Played faster by claiming a higher source rate.
    int sourceRate = std::max(1, clip->sampleRate * percent / 100);
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels), sourceRate, format,
                          static_cast<Uint8>(channels), frequency) < 0)
      return nullptr;
    Chunk c;
    c.clip = clip;
    std::size_t bytes = clip->samples.size() * sizeof(int16_t);
    cvt.len = static_cast<int>(bytes);
    // SDL converts in place, and len_mult gives the room the intermediate steps may need.
    c.data.resize(bytes * std::max(1, cvt.len_mult));
    std::memcpy(c.data.data(), clip->samples.data(), bytes);
    cvt.buf = c.data.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return nullptr;
    c.data.resize(cvt.needed ? cvt.len_cvt : bytes);
    // The chunk points into data without copying it. Moving the Chunk into the map keeps the
    // vector's buffer, so the pointer holds.
    c.chunk = Mix_QuickLoad_RAW(c.data.data(), static_cast<Uint32>(c.data.size()));
    if (!c.chunk) return nullptr;
    return chunks.emplace(key, std::move(c)).first->second.chunk;
  }

  // Returns the voice only while its channel is still its own. If voice 5 ended on channel 3 and
  // voice 9 took it, owner[3] is 9 and voice 5 gets null.
  const V* Owned(Voice voice) const {
    auto it = voices.find(voice);
    if (it == voices.end() || it->second.channel < 0) return nullptr;
    if (static_cast<std::size_t>(it->second.channel) >= owner.size() || owner[it->second.channel] != voice)
      return nullptr;
    return &it->second;
  }
};

MixerAudio::MixerAudio() : state_(std::make_unique<State>()) {}

std::unique_ptr<MixerAudio> MixerAudio::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("no sound: ") + SDL_GetError());
    return nullptr;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    Log::Warning(std::string("no sound: ") + Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  auto out = std::unique_ptr<MixerAudio>(new MixerAudio());
  // ChunkFor converts to these values, so they are read back from the opened device.
  Mix_QuerySpec(&out->state_->frequency, &out->state_->format, &out->state_->channels);
  out->state_->owner.assign(static_cast<std::size_t>(Mix_AllocateChannels(32)), 0);
  return out;
}

MixerAudio::~MixerAudio() {
  // Channels stop before their chunks are freed, and the chunks go before the mixer closes. The
  // sample buffers live on until state_ is destroyed afterwards.
  Mix_HaltChannel(-1);
  for (auto& [key, c] : state_->chunks) Mix_FreeChunk(c.chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioBackend::Voice MixerAudio::Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume,
                                     float pitch) {
  if (!clip) return 0;
  Mix_Chunk* chunk = state_->ChunkFor(clip, pitch);
  if (!chunk) return 0;
  int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0) {
    // Every channel busy: make room and try once more.
    int count = Mix_AllocateChannels(static_cast<int>(state_->owner.size()) * 2);
    // owner has to grow with the channels, since it is indexed by channel number: 32 becomes 64.
    state_->owner.resize(static_cast<std::size_t>(count), 0);
    channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return 0;
  }
  Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
  // A sound started during the global pause waits at its beginning.
  if (state_->pausedAll) Mix_Pause(channel);
  Voice id = state_->next++;
  state_->voices[id] = {channel, false};
  state_->owner[channel] = id;
  return id;
}

void MixerAudio::Stop(Voice voice) {
  // A voice that lost its channel must not halt the sound now playing there.
  if (const auto* v = state_->Owned(voice)) {
    Mix_HaltChannel(v->channel);
    state_->owner[v->channel] = 0;
  }
  state_->voices.erase(voice);
}

void MixerAudio::Pause(Voice voice) {
  auto it = state_->voices.find(voice);
  if (it == state_->voices.end()) return;
  it->second.paused = true;
  if (state_->Owned(voice)) Mix_Pause(it->second.channel);
}

void MixerAudio::Resume(Voice voice) {
  auto it = state_->voices.find(voice);
  if (it == state_->voices.end()) return;
  it->second.paused = false;
  // During the global pause only the flag changes; PauseAll(false) then starts the channel.
  if (state_->Owned(voice) && !state_->pausedAll) Mix_Resume(it->second.channel);
}

void MixerAudio::SetVolume(Voice voice, float volume) {
  if (const auto* v = state_->Owned(voice))
    Mix_Volume(v->channel, static_cast<int>(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
}

bool MixerAudio::IsPlaying(Voice voice) const {
  const auto* v = state_->Owned(voice);
  // Mix_Playing also counts paused channels, so the voice's own pause is checked apart, and a
  // globally paused voice still reads as playing.
  return v && !v->paused && Mix_Playing(v->channel);
}

void MixerAudio::PauseAll(bool paused) {
  state_->pausedAll = paused;
  for (auto& [id, v] : state_->voices) {
    if (!state_->Owned(id)) continue;
    if (paused)
      Mix_Pause(v.channel);
    else if (!v.paused)
      Mix_Resume(v.channel);
  }
}

}  // namespace engine
