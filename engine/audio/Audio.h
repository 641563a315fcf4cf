#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"

namespace engine {

// The process' sound output: one backend (silent until the app opens the
// sound device) and the global pause that stops every sound at once.
class Audio {
 public:
  static AudioBackend& Backend();
  // Voices of the previous backend are gone; sources notice and read as stopped.
  static void SetBackend(std::unique_ptr<AudioBackend> backend);
  // Changes whenever the backend is replaced.
  static uint64_t Generation();

  static void SetPaused(bool paused);
  static bool Paused();
};

}  // namespace engine
