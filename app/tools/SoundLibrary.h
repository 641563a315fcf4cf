/*
 * Synthesises audio clips from numbers written in code. An effect function creates a Track, layers
 * pitched voices and noise bursts on it at times in seconds and returns it; the two tunes do this
 * through Song, which works in beats. SoundRecipes ties each function to a file name and peak, and
 * GenerateSounds runs them and encodes the results. Recipes that need chance own a SynthRandom
 * with a constant seed and draw from it in sequence, so adding, removing or moving a draw alters
 * those after it in that clip.
 */
#pragma once

// The game's sound effects and music, each a small recipe over SoundSynth.
// Clip names are the AudioType names, in enum order, then the background music.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/tools/GeneratedFile.h"
#include "app/tools/SoundSynth.h"

namespace tools {

// Holds a function rather than a finished track, so building the list renders no audio.
struct SoundRecipe {
  std::string name;  // file is name + ".wav"
  double peak;       // loudness: busy, frequent sounds stay quieter
  std::function<Track()> make;
};

namespace sound_detail {

inline Voice Tone(Wave wave, double freq, double gain, double attack, double decay, double release) {
  // Sets the fields that recipes share; sweeps, vibrato, tremolo and harmonics are set by the
  // caller on the returned Voice. The envelope is filled by position: attack, decay, release.
  Voice v;
  v.wave = wave;
  v.freq = freq;
  v.gain = gain;
  v.env = {attack, decay, release};
  return v;
}

inline NoiseVoice Noise(FilterMode mode, double cutoff, double cutoffEnd, double q, double gain, double attack,
                        double decay, double release) {
  // Takes seven doubles in a row, so the compiler will not notice two that are swapped. The
  // cutoffs are in Hz and the envelope times in seconds.
  NoiseVoice n;
  n.mode = mode;
  n.cutoff = cutoff;
  n.cutoffEnd = cutoffEnd;
  n.q = q;
  n.gain = gain;
  n.env = {attack, decay, release};
  return n;
}

// A bell note with a quieter echo, the house "chime".
inline void Chime(Track& t, double start, double note, double gain, double length = 0.5) {
  // Decay and release scale with the length: 0.5 s gives 0.175 s and 0.2 s. The echo starts 0.09 s
  // later at 30% gain, so the chime takes 0.09 s more of the track than `length`.
  Voice v = Tone(Wave::Bell, MidiHz(note), gain, 0.003, length * 0.35, length * 0.4);
  Play(t, start, length, v);
  v.gain *= 0.3;
  Play(t, start + 0.09, length, v);
}

// --- effects ---

inline Track GameStart() {
  Track t(1.2, false);
  // A rising C major chord, one note every 0.09 s; the last is held for 0.9 s instead of 0.5 s.
  const double notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) Chime(t, 0.02 + 0.09 * i, notes[i], 0.35, i == 3 ? 0.9 : 0.5);
  // Two soft held notes, a fifth apart, lie under the chimes.
  Voice pad = Tone(Wave::Triangle, MidiHz(60), 0.12, 0.08, 0.4, 0.3);
  Play(t, 0.0, 1.1, pad);
  pad.freq = MidiHz(67);
  Play(t, 0.0, 1.1, pad);
  return t;
}

inline Track BatteryEmpty() {
  Track t(0.95, false);
  // Falls two octaves, from 520 to 130 Hz, in 0.55 s. The two beeps begin after it has ended, at
  // 0.6 and 0.78 s.
  Voice down = Tone(Wave::Organ, 520, 0.45, 0.01, 0.0, 0.12);
  down.freqEnd = 130;
  down.tremoloHz = 14;
  down.tremoloDepth = 0.3;
  Play(t, 0.0, 0.55, down);
  Voice beep = Tone(Wave::Triangle, 220, 0.4, 0.005, 0.0, 0.04);
  Play(t, 0.6, 0.1, beep);
  Play(t, 0.78, 0.12, beep);
  return t;
}

// A refused press: two short low buzzes, the second lower.
inline Track UiError() {
  Track t(0.3, false);
  Voice buzz = Tone(Wave::Square, 196, 0.32, 0.004, 0.0, 0.03);
  buzz.harmonics = 4;
  Play(t, 0.0, 0.1, buzz);
  // Retunes the same voice to three quarters of the pitch, a fourth lower, and starts it 0.03 s
  // after the first buzz stops.
  buzz.freq = 147;
  Play(t, 0.13, 0.12, buzz);
  return t;
}

inline Track BatteryFastcharge() {
  Track t(1.15, false);
  // The generator belongs to this recipe, so the blips do not depend on which clips are rendered
  // before it.
  SynthRandom random(2);
  Voice up = Tone(Wave::Saw, 220, 0.3, 0.02, 0.0, 0.1);
  // Climbs two octaves in 0.8 s, with the closing chime coming in at 0.78 s, just as the sweep
  // ends.
  up.freqEnd = 880;
  up.harmonics = 6;
  up.tremoloHz = 18;
  up.tremoloDepth = 0.45;
  Play(t, 0.0, 0.8, up);
  // Nine short blips scattered over the second half of the sweep. The last can end at 0.86 s, well
  // inside the track.
  for (int i = 0; i < 9; ++i) {
    Voice blip = Tone(Wave::Sine, random.Range(1500, 3000), 0.12, 0.002, 0.02, 0.02);
    Play(t, random.Range(0.35, 0.8), 0.06, blip);
  }
  Chime(t, 0.78, 88, 0.4, 0.35);
  return t;
}

inline Track BatteryTouch() {
  Track t(0.13, false);
  // The whole pop lasts 0.12 s, with the pitch rising from 300 to 720 Hz.
  Voice pop = Tone(Wave::Sine, 300, 0.6, 0.002, 0.045, 0.03);
  pop.freqEnd = 720;
  Play(t, 0.0, 0.12, pop);
  return t;
}

inline Track ModuleChange() {
  Track t(0.55, false);
  SynthRandom random(4);
  // A click of filtered noise opens the sound, followed by two chimes a fifth apart.
  PlayNoise(t, 0.0, 0.025, Noise(FilterMode::Band, 3000, 0, 1.2, 0.5, 0.001, 0.008, 0.01), random);
  Chime(t, 0.03, 79, 0.35, 0.3);
  Chime(t, 0.13, 86, 0.35, 0.4);
  return t;
}

inline Track ModuleCharge() {
  Track t(0.08, false);
  SynthRandom random(5);
  // Drops one octave in 0.07 s, with a short hiss on its attack.
  Voice zap = Tone(Wave::Square, 1800, 0.25, 0.001, 0.02, 0.02);
  zap.freqEnd = 900;
  zap.harmonics = 5;
  Play(t, 0.0, 0.07, zap);
  PlayNoise(t, 0.0, 0.03, Noise(FilterMode::High, 4000, 0, 0.7, 0.15, 0.001, 0.008, 0.01), random);
  return t;
}

inline Track ModuleGold() {
  Track t(0.4, false);
  Voice first = Tone(Wave::Square, MidiHz(83), 0.3, 0.002, 0.0, 0.01);
  first.harmonics = 7;
  Play(t, 0.0, 0.07, first);
  // Copying keeps the wave, gain and seven harmonics, so only pitch and envelope change. The note
  // is a fourth higher, starts at 0.07 s as the first stops, and rings longer.
  Voice second = first;
  second.freq = MidiHz(88);
  second.env = {0.002, 0.12, 0.1};
  Play(t, 0.07, 0.32, second);
  return t;
}

inline Track ModuleUpgrade() {
  Track t(0.9, false);
  // Each note lasts 0.08 s but the next starts after 0.07 s, so they overlap slightly. The held
  // top note enters at 0.21 s, which is 3 times 0.07, and so keeps the rhythm.
  const double run[] = {72, 76, 79};
  for (int i = 0; i < 3; ++i) {
    Voice v = Tone(Wave::Organ, MidiHz(run[i]), 0.3, 0.004, 0.0, 0.02);
    Play(t, 0.07 * i, 0.08, v);
  }
  Voice top = Tone(Wave::Organ, MidiHz(84), 0.32, 0.006, 0.5, 0.25);
  top.vibratoHz = 6;
  top.vibratoCents = 25;
  Play(t, 0.21, 0.6, top);
  Chime(t, 0.21, 91, 0.18, 0.5);
  return t;
}

inline Track SignalCreate() {
  Track t(0.2, false);
  SynthRandom random(8);
  // Tone and noise rise together, 200 to 800 Hz and 1500 to 4000 Hz, over the same 0.18 s.
  Voice buzz = Tone(Wave::Saw, 200, 0.25, 0.005, 0.0, 0.06);
  buzz.freqEnd = 800;
  buzz.harmonics = 8;
  Play(t, 0.0, 0.18, buzz);
  PlayNoise(t, 0.0, 0.18, Noise(FilterMode::Band, 1500, 4000, 2.0, 0.18, 0.01, 0.0, 0.08), random);
  return t;
}

inline Track SignalDead() {
  Track t(0.26, false);
  SynthRandom random(9);
  // The reverse motion of SignalCreate: here both the noise band and the tone fall.
  PlayNoise(t, 0.0, 0.25, Noise(FilterMode::Band, 3000, 500, 1.5, 0.3, 0.004, 0.08, 0.08), random);
  Voice fall = Tone(Wave::Sine, 600, 0.25, 0.004, 0.08, 0.06);
  fall.freqEnd = 200;
  Play(t, 0.0, 0.22, fall);
  return t;
}

inline Track BonusSwitch() {
  Track t(0.35, false);
  SynthRandom random(10);
  // A noise tick and a 2000 Hz blip form the click; two chimes follow, the second a fifth above
  // the first.
  PlayNoise(t, 0.0, 0.012, Noise(FilterMode::High, 2500, 0, 0.7, 0.5, 0.001, 0.003, 0.005), random);
  Play(t, 0.0, 0.015, Tone(Wave::Sine, 2000, 0.3, 0.001, 0.004, 0.006));
  Chime(t, 0.03, 88, 0.35, 0.25);
  Chime(t, 0.09, 95, 0.3, 0.25);
  return t;
}

inline Track BreakDown() {
  Track t(0.85, false);
  SynthRandom random(11);
  // A falling thump with low noise comes first; the trembling buzz waits until 0.18 s, after the
  // thump has ended at 0.16 s.
  Voice thump = Tone(Wave::Sine, 120, 0.7, 0.002, 0.06, 0.05);
  thump.freqEnd = 50;
  Play(t, 0.0, 0.16, thump);
  PlayNoise(t, 0.0, 0.08, Noise(FilterMode::Low, 1200, 300, 0.8, 0.4, 0.001, 0.03, 0.03), random);
  Voice buzz = Tone(Wave::Square, 150, 0.3, 0.02, 0.0, 0.15);
  buzz.freqEnd = 90;
  buzz.harmonics = 9;
  buzz.tremoloHz = 12;
  buzz.tremoloDepth = 0.8;
  Play(t, 0.18, 0.62, buzz);
  return t;
}

inline Track BreakOrverheat() {
  Track t(1.25, false);
  SynthRandom random(12);
  PlayNoise(t, 0.0, 1.2, Noise(FilterMode::High, 4000, 6000, 0.7, 0.22, 0.5, 0.0, 0.3), random);
  for (int i = 0; i < 14; ++i) {
    // The time is drawn in its own statement because C++ leaves the order of argument evaluation
    // open. Two draws inside one call could swap between compilers and change the sound.
    double at = random.Range(0.05, 1.05);
    PlayNoise(t, at, 0.02, Noise(FilterMode::Band, random.Range(1500, 3500), 0, 2.5, 0.35, 0.001, 0.005, 0.01), random);
  }
  Voice whistle = Tone(Wave::Sine, 1200, 0.12, 0.4, 0.0, 0.3);
  whistle.freqEnd = 2400;
  whistle.vibratoHz = 7;
  whistle.vibratoCents = 20;
  Play(t, 0.1, 1.1, whistle);
  return t;
}

inline Track BreakDelay() {
  Track t(0.85, false);
  Voice first = Tone(Wave::Triangle, 660, 0.45, 0.01, 0.0, 0.08);
  first.freqEnd = 630;
  first.vibratoHz = 5;
  first.vibratoCents = 30;
  Play(t, 0.0, 0.32, first);
  // Reuses the first tone's envelope and vibrato at a lower pitch, starting 0.06 s after the first
  // ends.
  Voice second = first;
  second.freq = 440;
  second.freqEnd = 400;
  Play(t, 0.38, 0.42, second);
  return t;
}

inline Track BreakBatteryheat() {
  Track t(1.0, false);
  SynthRandom random(14);
  PlayNoise(t, 0.0, 1.0, Noise(FilterMode::Low, 300, 0, 0.7, 0.35, 0.1, 0.0, 0.2), random);
  // Three beeps 0.3 s apart over a low rumble, with the middle one lower: 880, 740, 880 Hz.
  for (int i = 0; i < 3; ++i) {
    Voice beep = Tone(Wave::Organ, i == 1 ? 740 : 880, 0.3, 0.006, 0.0, 0.03);
    Play(t, 0.05 + 0.3 * i, 0.13, beep);
  }
  return t;
}

inline Track BreakRust() {
  Track t(0.95, false);
  SynthRandom random(15);
  // A creak is stick-slip: a train of tiny impulses ringing a wooden resonance.
  Track pulses(0.95, false);
  // Impulse times go to a separate track, since ringing them in place would make the loop below
  // ring its own output again.
  double at = 0.02;
  while (at < 0.85) {
    // Half a sine wave swells the creak and fades it out towards 0.87 s.
    double g = std::sin(std::numbers::pi * at / 0.87);
    pulses.Add(std::lround(at * kSampleRate), g * (0.7 + 0.3 * random.Next()));
    // The gap between impulses drifts slowly from 8 to 14 ms, plus a little jitter, so the creak's
    // pitch wavers rather than buzzing evenly.
    at += 0.008 + 0.006 * (0.5 + 0.5 * std::sin(at * 9.0)) + 0.002 * random.Next();
  }
  // Ring each impulse through two resonances (damped sines).
  const auto& src = pulses.Samples();
  for (long i = 0; i < pulses.Size(); ++i) {
    // Most samples hold no impulse; skipping them keeps this double loop cheap.
    if (src[i] == 0.0) continue;
    for (long k = 0; k < 400; ++k) {
      double tt = static_cast<double>(k) / kSampleRate;
      // The ring fades to about 37% in 4 ms. Its two frequencies are not multiples of each other,
      // which avoids a clear musical note.
      double ring = std::exp(-tt / 0.004) *
                    (std::sin(2 * std::numbers::pi * 820 * tt) + 0.6 * std::sin(2 * std::numbers::pi * 1340 * tt));
      t.Add(i + k, src[i] * 0.5 * ring);
    }
  }
  PlayNoise(t, 0.0, 0.9, Noise(FilterMode::Band, 700, 0, 3.0, 0.06, 0.1, 0.0, 0.2), random);
  return t;
}

inline Track BreakWater() {
  Track t(1.05, false);
  SynthRandom random(16);
  PlayNoise(t, 0.0, 0.3, Noise(FilterMode::Low, 2000, 600, 0.7, 0.4, 0.004, 0.08, 0.1), random);
  for (int i = 0; i < 11; ++i) {
    // Pitch and length are stored first because both are used again: the bubble rises to 1.6 times
    // its start, and decay and release follow its length. A 0.05 s bubble gets 0.025 s and 0.02 s.
    double f = random.Range(450, 1200);
    double len = random.Range(0.05, 0.09);
    Voice bubble = Tone(Wave::Sine, f, random.Range(0.2, 0.35), 0.003, len * 0.5, len * 0.4);
    bubble.freqEnd = f * 1.6;
    Play(t, random.Range(0.05, 0.9), len, bubble);
  }
  return t;
}

inline Track BreakGlass() {
  Track t(1.05, false);
  SynthRandom random(17);
  PlayNoise(t, 0.0, 0.25, Noise(FilterMode::High, 2000, 0, 0.7, 0.6, 0.001, 0.06, 0.1), random);
  for (int i = 0; i < 16; ++i) {
    // The product of two draws favours small values, so the shards crowd near the start and thin
    // out. Later ones are quieter too: gain is about 0.25 at the start and 0.125 at 0.5 s.
    double at = 0.01 + 0.6 * random.Next() * random.Next();
    double len = random.Range(0.1, 0.3);
    Voice tink = Tone(Wave::Bell, random.Range(2500, 6000), 0.25 * (1.0 - at), 0.001, len * 0.3, len * 0.4);
    tink.harmonics = 2;
    Play(t, at, len, tink);
  }
  return t;
}

inline Track SignalMove() {
  Track t(0.4, false);
  SynthRandom random(18);
  // The noise band climbs from 400 to 1600 Hz while a faint steady tone gives it body; both fill
  // the full 0.4 s.
  NoiseVoice whoosh = Noise(FilterMode::Band, 400, 1600, 1.5, 0.4, 0.15, 0.0, 0.2);
  PlayNoise(t, 0.0, 0.4, whoosh, random);
  Play(t, 0.0, 0.4, Tone(Wave::Sine, 220, 0.12, 0.12, 0.0, 0.2));
  return t;
}

inline Track BonusSwitchAppear() {
  Track t(0.8, false);
  // Steps of a C major pentatonic scale, 0.05 s apart, growing from gain 0.22 to 0.32. The shimmer
  // joins at 0.25 s on the pitch of the last chime.
  const double run[] = {84, 86, 88, 91, 93, 96};
  for (int i = 0; i < 6; ++i) Chime(t, 0.05 * i, run[i], 0.22 + 0.02 * i, 0.4);
  Voice shimmer = Tone(Wave::Sine, MidiHz(96), 0.08, 0.1, 0.0, 0.3);
  shimmer.tremoloHz = 16;
  shimmer.tremoloDepth = 0.7;
  Play(t, 0.25, 0.5, shimmer);
  return t;
}

// A seamless power hum: every frequency completes a whole number of cycles
// in the loop, and crackles that run past the end wrap to the start.
inline Track BoosterHum(double seconds, double baseHz, double pulseHz, uint64_t seed) {
  Track t(seconds, true);
  SynthRandom random(seed);
  const long n = t.Size();
  // Rounds to whole cycles in the loop. 110 Hz over 1.6 s is 176 cycles; over 1.25 s it would be
  // 137.5 and become 138, shifting the pitch slightly instead of clicking at the seam.
  const double hum = static_cast<double>(std::lround(baseHz * seconds));
  const double pulses = static_cast<double>(std::lround(pulseHz * seconds));
  const double tau = 2 * std::numbers::pi;
  for (long i = 0; i < n; ++i) {
    // Based on the track's real sample count and stopping one step short of 1, so the sample after
    // the last would equal the first.
    double x = static_cast<double>(i) / n;  // loop phase 0..1
    // Overtones are whole multiples of the hum, so they close at the seam as well.
    double tone = std::sin(tau * hum * x) + 0.5 * std::sin(2 * tau * hum * x) + 0.2 * std::sin(3 * tau * hum * x);
    double pulse = 0.75 + 0.25 * std::cos(tau * pulses * x);
    // Half the pulse count may be fractional, so it is rounded again: 5 pulses would give 3
    // cycles, not 2.5.
    double shimmer = 0.12 * std::sin(8 * tau * hum * x) * (0.5 + 0.5 * std::sin(tau * std::round(pulses / 2) * x));
    t.Add(i, 0.3 * tone * pulse + shimmer);
  }
  for (int i = 0; i < 8; ++i)
    PlayNoise(t, random.Range(0.0, seconds), 0.03,
              Noise(FilterMode::Band, random.Range(2500, 5000), 0, 2.0, 0.25, 0.002, 0.008, 0.01), random);
  return t;
}

// --- music ---

struct Note {
  // Start and length in beats, counted from 0 at the start of the song, then the MIDI note number.
  double beat, beats, midi;
};

// Places notes and drums by beat on one looping track. At 100 bpm a beat is 0.6 s, so 32 beats
// make a loop of 19.2 s.
class Song {
 public:
  Song(double bpm, int beats) : beat_(60.0 / bpm), track_(beat_ * beats, true) {}
  double Beat() const { return beat_; }
  // Hands out a reference so that a finished tune can be moved out; the Song is not to be played
  // on after that.
  Track& Out() { return track_; }

  void Melody(const std::vector<Note>& notes, const Voice& voice, double echoBeats, double echoGain) {
    for (const Note& n : notes) {
      // A fresh copy for each note, as pitch and echo gain are changed on it. The frequency in the
      // voice passed in is overwritten and has no effect.
      Voice v = voice;
      v.freq = MidiHz(n.midi);
      Play(track_, n.beat * beat_, n.beats * beat_, v);
      // A gain of 0 turns the echo off. An echo of 0.75 beats at 100 bpm comes 0.45 s after its
      // note.
      if (echoGain > 0.0) {
        v.gain *= echoGain;
        Play(track_, (n.beat + echoBeats) * beat_, n.beats * beat_, v);
      }
    }
  }
  void Kick(double beat, double gain) {
    // The quick drop from 130 to 45 Hz is what makes a plain sine sound like a drum.
    Voice k = Tone(Wave::Sine, 130, gain, 0.002, 0.07, 0.05);
    k.freqEnd = 45;
    Play(track_, beat * beat_, 0.2, k);
  }
  void Hat(double beat, double gain, SynthRandom& random) {
    // Hat and Snare draw from the caller's generator, so the order in which drums are placed
    // affects their noise.
    PlayNoise(track_, beat * beat_, 0.05, Noise(FilterMode::High, 7000, 0, 0.7, gain, 0.001, 0.012, 0.02), random);
  }
  void Snare(double beat, double gain, SynthRandom& random) {
    // Filtered noise gives the rattle and a short 190 Hz tone at half the gain gives the body.
    PlayNoise(track_, beat * beat_, 0.16, Noise(FilterMode::Band, 1800, 1200, 0.9, gain, 0.001, 0.05, 0.06), random);
    Play(track_, beat * beat_, 0.1, Tone(Wave::Sine, 190, gain * 0.5, 0.001, 0.03, 0.04));
  }
  void Block(double beat, double gain) {
    // A second, higher sine, quieter and shorter, adds the wooden knock.
    Play(track_, beat * beat_, 0.06, Tone(Wave::Sine, 820, gain, 0.0015, 0.015, 0.03));
    Play(track_, beat * beat_, 0.04, Tone(Wave::Sine, 1960, gain * 0.4, 0.001, 0.008, 0.02));
  }

 private:
  // Must stay declared before track_: members are initialised in declaration order and the track's
  // length is computed from beat_.
  double beat_;
  Track track_;
};

// Calm, looping background for play: C major, I-vi-IV-V, 100 bpm, 8 bars.
inline Track BackgroundMusic() {
  Song song(100, 32);
  SynthRandom random(100);
  // The tune ends at beat 31 and its echo at 31.75, leaving a breath before the loop restarts.
  const std::vector<Note> melody = {
      {0, 1, 76},     {1, 1, 79},  {2, .5, 81}, {2.5, .5, 79}, {3, 1, 76},   {4, 1.5, 72},   {5.5, .5, 74},
      {6, 2, 76},     {8, 1, 77},  {9, 1, 81},  {10, 1, 79},   {11, 1, 77},  {12, 1.5, 74},  {13.5, .5, 71},
      {14, 2, 74},    {16, 1, 76}, {17, 1, 79}, {18, 1, 84},   {19, .5, 83}, {19.5, .5, 81}, {20, 1.5, 79},
      {21.5, .5, 76}, {22, 2, 81}, {24, 1, 81}, {25, 1, 79},   {26, 1, 77},  {27, 1, 74},    {28, 3, 72},
  };
  Voice lead = Tone(Wave::Square, 440, 0.16, 0.01, 0.9, 0.12);
  lead.harmonics = 7;
  lead.vibratoHz = 5;
  lead.vibratoCents = 12;
  song.Melody(melody, lead, 0.75, 0.3);

  // Chords per half bar: root of the bass, and a close voicing for the arpeggio.
  struct Chord {
    double bass;
    double tones[3];
  };
  // The voicings stay between notes 55 and 67, so the arpeggio moves little from chord to chord.
  const Chord c{48, {60, 64, 67}}, am{45, {57, 60, 64}}, f{41, {57, 60, 65}}, g{43, {55, 59, 62}};
  // Sixteen entries of two beats fill the 32 beats exactly; a change here must keep the total
  // equal to the song's length.
  const Chord halves[16] = {c, c, am, am, f, f, g, g, c, c, am, am, f, g, c, c};
  std::vector<Note> arp, bass;
  const int pattern[8] = {0, 1, 2, 1, 0, 1, 2, 1};
  for (int h = 0; h < 16; ++h) {
    const Chord& ch = halves[h];
    double at = h * 2.0;
    // Four half-beat notes a chord, the third raised an octave: C major gives 60, 64, 79, 64.
    for (int e = 0; e < 4; ++e)
      arp.push_back({at + 0.5 * e, 0.5, ch.tones[pattern[(h % 2) * 4 + e]] + (e == 2 ? 12 : 0)});
    // The root is held for 1.5 beats, then a short step leads on: an octave up in the first half
    // of a bar, a fifth up in the second.
    bass.push_back({at, 1.5, ch.bass});
    bass.push_back({at + 1.5, 0.5, ch.bass + (h % 2 ? 7 : 12)});
  }
  Voice pluck = Tone(Wave::Triangle, 440, 0.09, 0.004, 0.12, 0.06);
  song.Melody(arp, pluck, 0.0, 0.0);
  Voice low = Tone(Wave::Triangle, 110, 0.32, 0.006, 0.35, 0.06);
  low.harmonics = 9;
  song.Melody(bass, low, 0.0, 0.0);

  // Kicks on the first and third beats, snares on the second and fourth, and hats every half beat,
  // louder between beats than on them.
  for (int bar = 0; bar < 8; ++bar) {
    double b = bar * 4.0;
    song.Kick(b, 0.45);
    song.Kick(b + 2, 0.4);
    song.Snare(b + 1, 0.12, random);
    song.Snare(b + 3, 0.12, random);
    for (int e = 0; e < 8; ++e) song.Hat(b + 0.5 * e, e % 2 ? 0.07 : 0.04, random);
  }
  // Out() returns a reference, so without the move the whole track would be copied; song is about
  // to be destroyed anyway.
  return std::move(song.Out());
}

// Bouncy loop for the story and board-upgrade cartoons: F major, oom-pah bass,
// marimba tune and wood blocks, 120 bpm, 8 bars.
inline Track CartoonMusic() {
  Song song(120, 32);
  // The tune rests at beat 30, then two quick notes from beat 31 lead back into the start of the
  // loop.
  const std::vector<Note> melody = {
      {0, .5, 69},    {.5, .5, 72},   {1, 1, 77},     {2, .5, 76},   {2.5, .5, 77},  {3, 1, 81},    {4, 1, 79},
      {5, .5, 76},    {5.5, .5, 72},  {6, 1, 67},     {7, 1, 72},    {8, .5, 74},    {8.5, .5, 77}, {9, 1, 81},
      {10, .5, 79},   {10.5, .5, 77}, {11, 1, 74},    {12, 1.5, 77}, {13.5, .5, 74}, {14, 1, 70},   {15, 1, 74},
      {16, .5, 69},   {16.5, .5, 72}, {17, 1, 77},    {18, .5, 76},  {18.5, .5, 77}, {19, 1, 81},   {20, .5, 79},
      {20.5, .5, 81}, {21, .5, 79},   {21.5, .5, 76}, {22, 1, 72},   {23, 1, 76},    {24, .5, 74},  {24.5, .5, 77},
      {25, 1, 82},    {26, .5, 79},   {26.5, .5, 76}, {27, 1, 72},   {28, 2, 77},    {31, .5, 72},  {31.5, .5, 72},
  };
  Voice mallet = Tone(Wave::Marimba, 440, 0.3, 0.002, 0.16, 0.08);
  // The echo trails by half a beat, so that of the last note, at 31.5, falls on beat 32, which is
  // beat 0 of the looping track.
  song.Melody(melody, mallet, 0.5, 0.25);

  struct Chord {
    double bass;
    double tones[3];
  };
  const Chord f{41, {65, 69, 72}}, c{48, {64, 67, 72}}, dm{50, {65, 69, 74}}, bb{46, {65, 70, 74}};
  const Chord bars[16] = {f, f, c, c, dm, dm, bb, bb, f, f, c, c, bb, c, f, f};
  std::vector<Note> bass, stabs;
  for (int h = 0; h < 16; ++h) {
    double at = h * 2.0;
    // The bass note falls on the beat and the three chord notes together one beat later, which
    // makes the oom-pah.
    bass.push_back({at, 0.8, bars[h].bass});
    for (double tone : bars[h].tones) stabs.push_back({at + 1, 0.35, tone});
  }
  Voice oom = Tone(Wave::Triangle, 110, 0.38, 0.004, 0.18, 0.06);
  oom.harmonics = 9;
  song.Melody(bass, oom, 0.0, 0.0);
  Voice pah = Tone(Wave::Square, 440, 0.05, 0.004, 0.1, 0.05);
  pah.harmonics = 5;
  song.Melody(stabs, pah, 0.0, 0.0);
  // Wood blocks sit halfway between beats, with the fourth of each bar accented.
  for (int beat = 0; beat < 32; ++beat) song.Block(beat + 0.5, beat % 4 == 3 ? 0.16 : 0.1);
  for (int bar = 0; bar < 8; ++bar) song.Kick(bar * 4.0, 0.35);
  return std::move(song.Out());
}

}  // namespace sound_detail

// Every clip the game plays, in AudioType order (values 0 to 22), then the
// background music of the loading and play screens.
inline std::vector<SoundRecipe> SoundRecipes() {
  using namespace sound_detail;
  // Each name becomes a file name, so the spelling matters to whatever loads the clips. The two
  // booster entries are lambdas because `make` takes no arguments and BoosterHum needs its
  // settings bound.
  return {
      {"game_start", 0.8, GameStart},
      {"battery_empty", 0.75, BatteryEmpty},
      {"battery_fastcharge", 0.75, BatteryFastcharge},
      {"battery_touch", 0.6, BatteryTouch},
      {"module_change", 0.75, ModuleChange},
      {"module_charge", 0.35, ModuleCharge},
      {"module_gold", 0.5, ModuleGold},
      {"module_upgrade", 0.8, ModuleUpgrade},
      {"signal_create", 0.4, SignalCreate},
      {"signal_dead", 0.4, SignalDead},
      {"bonus_switch", 0.75, BonusSwitch},
      {"break_down", 0.8, BreakDown},
      {"break_orverheat", 0.7, BreakOrverheat},
      {"break_delay", 0.7, BreakDelay},
      {"break_batteryheat", 0.7, BreakBatteryheat},
      {"break_rust", 0.7, BreakRust},
      {"break_water", 0.75, BreakWater},
      {"break_glass", 0.8, BreakGlass},
      {"signal_move", 0.35, SignalMove},
      {"bonus_switch_appear", 0.7, BonusSwitchAppear},
      {"cartoon_bgm", 0.7, CartoonMusic},
      {"battery_booster_on", 0.6, [] { return BoosterHum(1.6, 110, 5, 21); }},
      {"battery_booster_loop", 0.55, [] { return BoosterHum(1.2, 150, 5, 22); }},
      {"bgm", 0.7, BackgroundMusic},
      {"ui_error", 0.6, UiError},
  };
}

inline std::vector<GeneratedFile> GenerateSounds() {
  // Renders the recipes one after another in list order, each with its own peak, so the files come
  // back in that same order.
  std::vector<GeneratedFile> files;
  for (const SoundRecipe& recipe : SoundRecipes())
    files.push_back({recipe.name + ".wav", EncodeWav(Finish(recipe.make(), recipe.peak))});
  return files;
}

}  // namespace tools
