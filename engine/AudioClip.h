#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// PCM 16-bit interleaved.
struct AudioClip {
  std::string name;
  int sampleRate = 0;
  int channels = 0;
  std::vector<int16_t> samples;

  // Seconds of sound; 0 for an empty or malformed clip.
  double Length() const;
};

// Reads a WAV file (any encoding SDL reads) into 16-bit samples at the file's
// own rate and channel count; null when missing or unreadable.
std::shared_ptr<AudioClip> LoadWavFile(const std::filesystem::path& file);

}  // namespace engine
