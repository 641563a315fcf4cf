#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Voices do not advance one by one: the backend keeps one clock of heard
// time, and a voice's position is worked out from when it last started or
// resumed, so a frame costs the same however many sounds play.
struct SilentAudio::State {
  struct V {
    double length = 0;
    double position = 0;  // at `since`
    double since = 0;     // the clock when it started or resumed
    float volume = 1, pitch = 1;
    bool loop = false, paused = false;
  };
  std::unordered_map<Voice, V> voices;
  // Entries of stopped voices, reused by the next ones: a sound played
  // frame after frame allocates nothing.
  std::vector<std::unordered_map<Voice, V>::node_type> spare;
  Voice next = 1;
  double clock = 0;  // seconds heard (not while everything is paused)

  double PositionOf(const V& v) const {
    double p = v.paused ? v.position : v.position + (clock - v.since) * v.pitch;
    if (p < v.length) return p;
    if (!v.loop) return v.length;
    return v.length > 0 ? std::fmod(p, v.length) : 0;
  }
  bool Finished(const V& v) const { return v.length <= 0 || (!v.loop && PositionOf(v) >= v.length); }
};

SilentAudio::SilentAudio() : state_(std::make_unique<State>()) {}
SilentAudio::~SilentAudio() = default;

AudioBackend::Voice SilentAudio::Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume,
                                      float pitch) {
  if (!clip) return 0;
  State::V v;
  v.length = clip->Length();
  v.since = state_->clock;
  v.loop = loop;
  v.volume = volume;
  v.pitch = pitch > 0 ? pitch : 0;
  Voice id = state_->next++;
  if (!state_->spare.empty()) {
    auto node = std::move(state_->spare.back());
    state_->spare.pop_back();
    node.key() = id;
    node.mapped() = v;
    state_->voices.insert(std::move(node));
  } else {
    state_->voices[id] = v;
  }
  return id;
}

void SilentAudio::Stop(Voice voice) {
  if (auto node = state_->voices.extract(voice)) state_->spare.push_back(std::move(node));
}

void SilentAudio::Pause(Voice voice) {
  if (auto it = state_->voices.find(voice); it != state_->voices.end() && !it->second.paused) {
    it->second.position = state_->PositionOf(it->second);
    it->second.paused = true;
  }
}

void SilentAudio::Resume(Voice voice) {
  if (auto it = state_->voices.find(voice); it != state_->voices.end() && it->second.paused) {
    it->second.since = state_->clock;
    it->second.paused = false;
  }
}

void SilentAudio::SetVolume(Voice voice, float volume) {
  if (auto it = state_->voices.find(voice); it != state_->voices.end()) it->second.volume = volume;
}

bool SilentAudio::IsPlaying(Voice voice) const {
  auto it = state_->voices.find(voice);
  return it != state_->voices.end() && !it->second.paused && !state_->Finished(it->second);
}

void SilentAudio::Advance(double seconds) {
  if (!pausedAll_ && seconds > 0) state_->clock += seconds;
}

double SilentAudio::Position(Voice voice) const {
  auto it = state_->voices.find(voice);
  return it == state_->voices.end() ? 0 : state_->PositionOf(it->second);
}

float SilentAudio::Volume(Voice voice) const {
  auto it = state_->voices.find(voice);
  return it == state_->voices.end() ? 0 : it->second.volume;
}

std::size_t SilentAudio::VoiceCount() const { return state_->voices.size(); }

}  // namespace engine
