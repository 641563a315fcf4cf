// The sound folder holds a playable clip for every kind of sound the game
// plays, in the format the mixer is given (16-bit mono, 22050 Hz).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AudioClip.h"
#include "services/AudioType.h"
#include "tests/assets/AssetFiles.h"

namespace {

enum class Kind { Effect, Loop, Music };

struct Clip {
  std::string name;
  Kind kind;
};

// Every AudioType clip the sound manager loads, then the background music and the
// interface's own.
std::vector<Clip> Clips() {
  std::vector<Clip> clips;
  for (std::string_view name : kAudioTypeNames) {
    Kind kind = name == "cartoon_bgm"                                            ? Kind::Music
                : name == "battery_booster_on" || name == "battery_booster_loop" ? Kind::Loop
                                                                                 : Kind::Effect;
    clips.push_back({std::string(name), kind});
  }
  clips.push_back({"bgm", Kind::Music});
  clips.push_back({"ui_error", Kind::Effect});  // a refused press
  return clips;
}

void PrintTo(const Clip& clip, std::ostream* os) { *os << clip.name; }

class SoundClipTest : public ::testing::TestWithParam<Clip> {};

TEST_P(SoundClipTest, IsAValidClipOfItsKind) {
  const Clip& clip = GetParam();
  auto wav = engine::LoadWavFile(ResourcesDir() / "Sounds" / (clip.name + ".wav"));
  ASSERT_TRUE(wav) << clip.name << ".wav is missing or unreadable";
  EXPECT_EQ(wav->sampleRate, 22050);
  EXPECT_EQ(wav->channels, 1);

  const double seconds = wav->Length();
  if (clip.kind == Kind::Music) {
    EXPECT_GE(seconds, 15.9);
    EXPECT_LE(seconds, 24.0);
  } else {
    EXPECT_GE(seconds, 0.05);
    EXPECT_LE(seconds, 1.6);
  }

  const auto& s = wav->samples;
  ASSERT_GT(s.size(), 2u);
  int peak = 0;
  for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
  EXPECT_GT(peak, 3000) << "clip is nearly silent";
  EXPECT_LT(peak, 32767) << "clip clips";
  if (clip.kind == Kind::Effect) {
    // A one-shot starts and stops on silence, or it clicks.
    EXPECT_LE(std::abs(int(s.front())), 64);
    EXPECT_LE(std::abs(int(s.back())), 64);
  } else {
    // A loop joins its end to its start as smoothly as the samples around the join move.
    int nearby = 0;
    for (std::size_t i = 1; i < 32; ++i)
      nearby = std::max(
          {nearby, std::abs(int(s[i]) - int(s[i - 1])), std::abs(int(s[s.size() - i]) - int(s[s.size() - i - 1]))});
    EXPECT_LE(std::abs(int(s.front()) - int(s.back())), nearby * 3 / 2 + 64);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryClip, SoundClipTest, ::testing::ValuesIn(Clips()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
