#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

struct SilentAudio::State {
  struct V {
    double length = 0, position = 0;
    float volume = 1, pitch = 1;
    bool loop = false, paused = false, finished = false;
  };
  std::unordered_map<Voice, V> voices;
  // Entries of stopped voices, reused by the next ones: a sound played
  // frame after frame allocates nothing.
  std::vector<std::unordered_map<Voice, V>::node_type> spare;
  Voice next = 1;
};

SilentAudio::SilentAudio() : state_(std::make_unique<State>()) {}
SilentAudio::~SilentAudio() = default;

AudioBackend::Voice SilentAudio::Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume,
                                      float pitch) {
  if (!clip) return 0;
  State::V v;
  v.length = clip->Length();
  v.loop = loop;
  v.volume = volume;
  v.pitch = pitch > 0 ? pitch : 0;
  v.finished = v.length <= 0;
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
  if (auto it = state_->voices.find(voice); it != state_->voices.end()) it->second.paused = true;
}

void SilentAudio::Resume(Voice voice) {
  if (auto it = state_->voices.find(voice); it != state_->voices.end()) it->second.paused = false;
}

void SilentAudio::SetVolume(Voice voice, float volume) {
  if (auto it = state_->voices.find(voice); it != state_->voices.end()) it->second.volume = volume;
}

bool SilentAudio::IsPlaying(Voice voice) const {
  auto it = state_->voices.find(voice);
  return it != state_->voices.end() && !it->second.paused && !it->second.finished;
}

void SilentAudio::Advance(double seconds) {
  if (pausedAll_ || seconds <= 0) return;
  for (auto& [id, v] : state_->voices) {
    if (v.paused || v.finished) continue;
    v.position += seconds * v.pitch;
    if (v.position >= v.length) {
      if (v.loop)
        v.position = v.length > 0 ? std::fmod(v.position, v.length) : 0;
      else
        v.position = v.length, v.finished = true;
    }
  }
}

double SilentAudio::Position(Voice voice) const {
  auto it = state_->voices.find(voice);
  return it == state_->voices.end() ? 0 : it->second.position;
}

float SilentAudio::Volume(Voice voice) const {
  auto it = state_->voices.find(voice);
  return it == state_->voices.end() ? 0 : it->second.volume;
}

std::size_t SilentAudio::VoiceCount() const { return state_->voices.size(); }

}  // namespace engine
