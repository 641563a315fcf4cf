#pragma once

// Building blocks of the sound generator: tracks of float samples, tonal and
// noise voices with click-free envelopes, and 16-bit WAV encoding. Everything
// is plain arithmetic on fixed seeds, so the same program writes the same
// bytes every time.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace tools {

constexpr int kSampleRate = 22050;

inline double MidiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// xorshift64*: fixed here so noise never depends on a library's generator.
class SynthRandom {
 public:
  explicit SynthRandom(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  double Next() {  // [0, 1)
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<double>((state_ * 2685821657736338717ull) >> 11) * (1.0 / 9007199254740992.0);
  }
  double Bipolar() { return Next() * 2.0 - 1.0; }
  double Range(double lo, double hi) { return lo + (hi - lo) * Next(); }

 private:
  uint64_t state_;
};

// Mono samples. A looping track wraps writes past its end back to the start,
// so a note's tail flows into the beginning and the loop has no seam.
class Track {
 public:
  Track(double seconds, bool loop)
      : samples_(static_cast<std::size_t>(std::lround(seconds * kSampleRate)), 0.0), loop_(loop) {}

  long Size() const { return static_cast<long>(samples_.size()); }
  bool Loop() const { return loop_; }
  double Seconds() const { return static_cast<double>(samples_.size()) / kSampleRate; }
  void Add(long index, double value) {
    const long n = Size();
    if (loop_) {
      index %= n;
      if (index < 0) index += n;
    } else if (index < 0 || index >= n) {
      return;
    }
    samples_[static_cast<std::size_t>(index)] += value;
  }
  const std::vector<double>& Samples() const { return samples_; }
  std::vector<double>& Samples() { return samples_; }

 private:
  std::vector<double> samples_;
  bool loop_;
};

enum class Wave { Sine, Triangle, Square, Saw, Organ, Bell, Marimba };

// Gain of a note at time t of `length` seconds: a smooth rise, an optional
// exponential fall and a smooth release that reaches exactly zero at the end.
struct Envelope {
  double attack = 0.005;
  double decay = 0.0;  // time constant in seconds; 0 holds the level
  double release = 0.03;

  double At(double t, double length) const {
    if (t <= 0.0 || t >= length) return 0.0;
    double g = 1.0;
    if (attack > 0.0 && t < attack) {
      double s = std::sin(0.5 * std::numbers::pi * t / attack);
      g *= s * s;
    }
    if (decay > 0.0) g *= std::exp(-t / decay);
    double rel = std::min(release, length);
    double left = length - t;
    if (rel > 0.0 && left < rel) {
      double s = std::sin(0.5 * std::numbers::pi * left / rel);
      g *= s * s;
    }
    return g;
  }
};

struct Voice {
  Wave wave = Wave::Sine;
  double freq = 440.0;
  double freqEnd = 0.0;  // > 0: exponential glide to this over the note
  double gain = 0.5;
  Envelope env;
  double vibratoHz = 0.0, vibratoCents = 0.0;
  double tremoloHz = 0.0, tremoloDepth = 0.0;
  int harmonics = 10;  // upper bound for the additive waves
};

namespace synth_detail {

// Band-limited additive waveform at phase `cycles`, for a note whose highest
// frequency is `topHz` (harmonics above ~0.45 of the rate are left out).
inline double WaveAt(Wave wave, double cycles, double topHz, int maxHarmonics) {
  const double tau = 2.0 * std::numbers::pi;
  const double x = tau * (cycles - std::floor(cycles));
  int limit = std::max(1, std::min(maxHarmonics, static_cast<int>(0.45 * kSampleRate / std::max(topHz, 1.0))));
  double v = 0.0;
  switch (wave) {
    case Wave::Sine:
      return std::sin(x);
    case Wave::Triangle:
      for (int k = 1, sign = 1; k <= limit; k += 2, sign = -sign) v += sign * std::sin(k * x) / (k * k);
      return v * 0.81;
    case Wave::Square:
      // Softened rolloff: a rounder, friendlier chip sound than a hard square.
      for (int k = 1; k <= limit; k += 2) v += std::sin(k * x) / (k * std::sqrt(double(k)));
      return v * 0.85;
    case Wave::Saw:
      for (int k = 1; k <= limit; ++k) v += std::sin(k * x) / (k * std::sqrt(double(k)));
      return v * 0.6;
    case Wave::Organ:
      v = std::sin(x) + (limit >= 2 ? 0.5 * std::sin(2 * x) : 0.0) + (limit >= 3 ? 0.25 * std::sin(3 * x) : 0.0) +
          (limit >= 4 ? 0.12 * std::sin(4 * x) : 0.0);
      return v * 0.6;
    case Wave::Bell:
      // Slightly stretched partials give the glassy shimmer of a small bell.
      v = std::sin(x) + (limit >= 2 ? 0.35 * std::sin(2.0 * x + 0.3) : 0.0) +
          (limit >= 3 ? 0.15 * std::sin(3.0 * x + 0.7) : 0.0);
      return v * 0.7;
    case Wave::Marimba:
      v = std::sin(x) + (limit >= 4 ? 0.3 * std::sin(4.0 * x) : 0.0);
      return v * 0.8;
  }
  return 0.0;
}

}  // namespace synth_detail

// Adds one note of `length` seconds starting at `start` seconds.
inline void Play(Track& track, double start, double length, const Voice& voice) {
  const long first = std::lround(start * kSampleRate);
  const long count = std::lround(length * kSampleRate);
  const double top = std::max(voice.freq, voice.freqEnd) * std::pow(2.0, voice.vibratoCents / 1200.0);
  const double ratio = voice.freqEnd > 0.0 ? voice.freqEnd / voice.freq : 1.0;
  double cycles = 0.0;
  for (long i = 0; i < count; ++i) {
    double t = static_cast<double>(i) / kSampleRate;
    double f = voice.freq * (ratio != 1.0 ? std::pow(ratio, t / length) : 1.0);
    if (voice.vibratoCents > 0.0) {
      // Vibrato eases in so held notes bloom instead of wobbling at once.
      double depth = voice.vibratoCents * std::min(1.0, t / 0.15);
      f *= std::pow(2.0, depth * std::sin(2.0 * std::numbers::pi * voice.vibratoHz * t) / 1200.0);
    }
    double amp = voice.gain * voice.env.At(t, length);
    if (voice.tremoloDepth > 0.0)
      amp *= 1.0 - voice.tremoloDepth * 0.5 * (1.0 - std::cos(2.0 * std::numbers::pi * voice.tremoloHz * t));
    if (amp != 0.0) track.Add(first + i, amp * synth_detail::WaveAt(voice.wave, cycles, top, voice.harmonics));
    cycles += f / kSampleRate;
  }
}

enum class FilterMode { Low, Band, High };

// Filtered noise: a state-variable filter whose cutoff moves from cutoff to
// cutoffEnd (exponentially) over the burst.
struct NoiseVoice {
  double gain = 0.3;
  Envelope env;
  FilterMode mode = FilterMode::Band;
  double cutoff = 1000.0, cutoffEnd = 0.0;
  double q = 0.8;
};

inline void PlayNoise(Track& track, double start, double length, const NoiseVoice& voice, SynthRandom& random) {
  const long first = std::lround(start * kSampleRate);
  const long count = std::lround(length * kSampleRate);
  const double ratio = voice.cutoffEnd > 0.0 ? voice.cutoffEnd / voice.cutoff : 1.0;
  const double k = 1.0 / std::max(voice.q, 0.05);
  double ic1 = 0.0, ic2 = 0.0;
  for (long i = 0; i < count; ++i) {
    double t = static_cast<double>(i) / kSampleRate;
    double fc = std::min(voice.cutoff * (ratio != 1.0 ? std::pow(ratio, t / length) : 1.0), 0.45 * kSampleRate);
    double g = std::tan(std::numbers::pi * fc / kSampleRate);
    double a1 = 1.0 / (1.0 + g * (g + k)), a2 = g * a1, a3 = g * a2;
    double v0 = random.Bipolar();
    double v3 = v0 - ic2;
    double v1 = a1 * ic1 + a2 * v3;
    double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0 * v1 - ic1;
    ic2 = 2.0 * v2 - ic2;
    double out = voice.mode == FilterMode::Low ? v2 : voice.mode == FilterMode::Band ? v1 * k : v0 - k * v1 - v2;
    track.Add(first + i, voice.gain * voice.env.At(t, length) * out);
  }
}

// Scales the track so its loudest sample reaches `peak` and converts to
// 16-bit. A one-shot clip also gets a 3 ms fade at both ends, so it starts
// and stops on silence whatever its voices did.
inline std::vector<int16_t> Finish(const Track& track, double peak) {
  std::vector<double> s = track.Samples();
  if (!track.Loop()) {
    const long fade = std::min<long>(kSampleRate * 3 / 1000, static_cast<long>(s.size()) / 2);
    for (long i = 0; i < fade; ++i) {
      double g = static_cast<double>(i) / fade;
      s[i] *= g;
      s[s.size() - 1 - i] *= g;
    }
  }
  double loudest = 0.0;
  for (double v : s) loudest = std::max(loudest, std::abs(v));
  const double scale = loudest > 0.0 ? peak / loudest : 0.0;
  std::vector<int16_t> out(s.size());
  for (std::size_t i = 0; i < s.size(); ++i)
    out[i] = static_cast<int16_t>(std::clamp(std::lround(s[i] * scale * 32767.0), -32767L, 32767L));
  return out;
}

// RIFF/WAVE, PCM 16-bit mono at kSampleRate.
inline std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out;
  out.reserve(44 + samples.size() * 2);
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
  };
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  tag("RIFF");
  u32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kSampleRate);
  u32(kSampleRate * 2);
  u16(2);
  u16(16);
  tag("data");
  u32(dataBytes);
  for (int16_t v : samples) u16(static_cast<uint16_t>(v));
  return out;
}

}  // namespace tools
