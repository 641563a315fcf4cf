/*
 * Holds the one process-wide sound backend, created silent on first use, with a generation number
 * that marks voice ids from a replaced backend as stale.
 */
#include "engine/audio/Audio.h"

namespace engine {
namespace {
struct Output {
  std::unique_ptr<AudioBackend> backend = std::make_unique<SilentAudio>();
  // Starts at 1, so a source's initial 0 matches no backend.
  uint64_t generation = 1;
  bool paused = false;
};
Output& Out() {
  static Output out;
  return out;
}
}  // namespace

AudioBackend& Audio::Backend() { return *Out().backend; }

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
  auto& out = Out();
  out.backend = backend ? std::move(backend) : std::make_unique<SilentAudio>();
  ++out.generation;
  // A new backend takes over the current global pause.
  out.backend->PauseAll(out.paused);
}

uint64_t Audio::Generation() { return Out().generation; }

void Audio::SetPaused(bool paused) {
  Out().paused = paused;
  Out().backend->PauseAll(paused);
}

bool Audio::Paused() { return Out().paused; }

}  // namespace engine
