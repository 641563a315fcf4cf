/*
 * Loads WAV files through SDL as 16-bit clips and measures their length; only the sample format is
 * converted.
 */
#include "engine/AudioClip.h"

#include <SDL.h>

#include <cstring>

namespace engine {

double AudioClip::Length() const {
  if (sampleRate <= 0 || channels <= 0) return 0;
  // Dividing by the channels first gives frames: 88200 stereo samples at 44100 Hz are 44100
  // frames, 1 second.
  return static_cast<double>(samples.size() / static_cast<std::size_t>(channels)) / sampleRate;
}

std::shared_ptr<AudioClip> LoadWavFile(const std::filesystem::path& file) {
  SDL_AudioSpec wav{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(file.c_str(), &wav, &buffer, &length)) return nullptr;

  SDL_AudioCVT cvt{};
  if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, wav.channels, wav.freq) < 0) {
    SDL_FreeWAV(buffer);
    return nullptr;
  }
  // SDL converts in place and the data may grow on the way, so the buffer has len_mult times the
  // input's size.
  std::vector<Uint8> work(static_cast<std::size_t>(length) * (cvt.len_mult > 0 ? cvt.len_mult : 1));
  std::memcpy(work.data(), buffer, length);
  SDL_FreeWAV(buffer);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return nullptr;
  const std::size_t bytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length;

  auto clip = std::make_shared<AudioClip>();
  clip->name = file.stem().string();
  clip->sampleRate = wav.freq;
  clip->channels = wav.channels;
  clip->samples.resize(bytes / sizeof(int16_t));
  std::memcpy(clip->samples.data(), work.data(), clip->samples.size() * sizeof(int16_t));
  return clip;
}

}  // namespace engine
