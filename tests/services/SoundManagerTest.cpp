/*
 * Runs a SoundManager in a real engine with a silent audio backend, so a test can ask whether a
 * voice plays, how loud it is and how far it has got. The fixture wires the sources and clips by
 * hand; tests then call the manager and advance time in fixed frames. The shared hit source and
 * the music source make two sources on the object, and a keyed sound adds one of its own, so the
 * source count shows what was created or removed. Output, pause flag and pause source are static
 * and outlive a test.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "services/SoundManager.h"

using engine::AudioSource;
using ClipPtr = SoundManager::ClipPtr;

namespace {

// One channel at 1000 samples a second makes seconds * 1000 the sample count: 0.1 gives 100
// samples, which last five steps of 0.02 s.
ClipPtr Clip(const char* name, double seconds) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = name;
  clip->sampleRate = 1000;
  clip->channels = 1;
  clip->samples.assign(static_cast<std::size_t>(seconds * 1000), 100);
  return clip;
}

class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<engine::SilentAudio>();
    // Taken before the move, since Audio owns the backend afterwards and this pointer only borrows
    // it.
    silent = backend.get();
    engine::Audio::SetBackend(std::move(backend));
    engine::Audio::SetPaused(false);
    GameObject* object = engine.GetScene().CreateObject("Sound");
    sound = object->AddComponent<SoundManager>();
    sound->single_source_ = object->AddComponent<AudioSource>();
    auto* music = object->AddComponent<AudioSource>();
    music->SetClip(Clip("bgm", 20));
    music->SetLoop(true);
    sound->bgm_source_ = music;
    // A separate clip object per kind, so comparing clip pointers tells which kind was played
    // although the lengths are equal.
    for (int i = 0; i < kAudioTypeCount; ++i) sound->audio_[i] = Clip("fx", 0.1);
    engine.Frame();
  }
  // A pause source set by a test may capture that test's locals by reference, so it must not stay
  // set after the test ends.
  void TearDown() override {
    SoundManager::SetGamePausedSource(nullptr);
    engine::Audio::SetPaused(false);
  }

  using GameObject = engine::GameObject;

  // One physics step per call.
  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) engine.Frame(0.02);
  }
  std::size_t Sources() const { return sound->gameObject().GetComponents<AudioSource>().size(); }
  // Looks up with find, as operator[] would add an entry for a missing key and upset the checks on
  // the map's size.
  AudioSource* Keyed(int32_t key) {
    auto found = sound->audio_map.find(key);
    return found == sound->audio_map.end() ? nullptr : found->second.Get();
  }

  engine::Engine engine;
  engine::SilentAudio* silent = nullptr;
  SoundManager* sound = nullptr;
};

TEST_F(SoundManagerTest, HitSoundsShareOneSourceAndCutEachOtherOff) {
  AudioSource* shared = sound->single_source_.Get();
  sound->PlaySingle(AudioType::module_gold);
  EXPECT_TRUE(shared->IsPlaying());
  EXPECT_EQ(shared->Clip(), sound->audio_[6]);
  const auto first = shared->Voice();
  // 0.04 s into a 0.1 s clip: the first sound is still playing when the next one cuts it off.
  Step(2);
  const ClipPtr other = Clip("other", 0.5);
  sound->PlaySingle(other);
  EXPECT_EQ(shared->Clip(), other);
  EXPECT_NE(shared->Voice(), first);
  EXPECT_FALSE(silent->IsPlaying(first));
  EXPECT_DOUBLE_EQ(silent->Position(shared->Voice()), 0);
  EXPECT_EQ(Sources(), 2u);

  // None of these values names a clip, so the shared source must keep the one it had.
  for (auto type : {AudioType::max, static_cast<AudioType>(-1), static_cast<AudioType>(40)}) {
    sound->PlaySingle(type);
    EXPECT_EQ(shared->Clip(), other);
  }
}

// The volumes asked for (0.9, 0.3 and 1) give way to kKeyedVolume. A key passed in, here 40, is
// used as it is; otherwise the next number is handed out.
TEST_F(SoundManagerTest, KeyedSoundsGetTheirOwnSourceAtTheFixedVolume) {
  const int32_t a = sound->PlaySound(AudioType::break_down, false, 0.9f);
  const int32_t b = sound->PlaySound(AudioType::battery_booster_on, true, 0.3f);
  const int32_t c = sound->PlaySound(Clip("given", 1), false, 1, 40);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 40);
  EXPECT_EQ(Sources(), 5u);
  for (int32_t key : {a, b, c}) {
    SCOPED_TRACE(key);
    AudioSource* source = Keyed(key);
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(silent->Volume(source->Voice()), SoundManager::kKeyedVolume);
  }
  EXPECT_TRUE(Keyed(b)->Loop());
  EXPECT_FALSE(Keyed(a)->Loop());

  // Nothing to play: no key, no source.
  sound->audio_[3] = nullptr;
  EXPECT_EQ(sound->PlaySound(AudioType::battery_touch, false, 1), -1);
  EXPECT_EQ(sound->PlaySound(AudioType::max, false, 1), -1);
  EXPECT_EQ(sound->PlaySound(nullptr, true, 1, -1), -1);
  EXPECT_EQ(Sources(), 5u);
  // Only the two keys handed out moved the counter; the given key and the three refused calls did
  // not.
  EXPECT_EQ(sound->make_audio_key, 2);
}

TEST_F(SoundManagerTest, FinishedSoundsAreRemovedOnePerStep) {
  for (int i = 0; i < 3; ++i) sound->PlaySound(AudioType::module_charge, false, 1);
  const int32_t loop = sound->PlaySound(AudioType::battery_booster_on, true, 1);
  Step(4);  // 0.08 s of a 0.1 s clip
  EXPECT_EQ(sound->audio_map.size(), 4u);
  std::size_t before = sound->audio_map.size();
  // The short clips end at the fifth step overall, the first of this loop, so six steps leave room
  // to remove the three one at a time.
  for (int i = 0; i < 6; ++i) {
    Step();
    const std::size_t now = sound->audio_map.size();
    // The sizes are unsigned: if the map grew, the difference would wrap to a huge number and fail
    // here too.
    EXPECT_LE(before - now, 1u) << "step " << i;
    before = now;
  }
  EXPECT_EQ(sound->audio_map.size(), 1u);
  ASSERT_EQ(sound->audio_map.count(loop), 1u);
  EXPECT_TRUE(Keyed(loop)->IsPlaying());
  EXPECT_EQ(Sources(), 3u);  // shared, music, the loop
}

TEST_F(SoundManagerTest, LoopingSoundsStopByKey) {
  const int32_t hum = sound->PlaySound(AudioType::battery_booster_on, true, 1);
  const int32_t other = sound->PlaySound(AudioType::cartoon_bgm, true, 1);
  AudioSource* source = Keyed(hum);
  const auto voice = source->Voice();
  // Two seconds, twenty times the clip's length, so only looping can keep the voice alive.
  Step(100);
  EXPECT_TRUE(silent->IsPlaying(voice));
  sound->StopSound(hum);
  EXPECT_FALSE(silent->IsPlaying(voice));
  EXPECT_EQ(sound->audio_map.count(hum), 0u);
  Step();
  EXPECT_EQ(Sources(), 3u);
  EXPECT_TRUE(Keyed(other)->IsPlaying());

  // A key already stopped and keys never handed out must leave the other loop alone.
  for (int32_t key : {hum, 0, -1, 77}) sound->StopSound(key);
  EXPECT_EQ(sound->audio_map.size(), 1u);
}

// A call made during a pause gets its key at once but only joins audio_list_, and no source is
// added for it yet. The list keeps the volume asked for, yet the sound later starts at
// kKeyedVolume.
TEST_F(SoundManagerTest, SoundsAskedForDuringAPauseStartOnePerStepAfterIt) {
  engine.SetPaused(true);
  const int32_t keys[] = {sound->PlaySound(AudioType::module_gold, false, 0.5f),
                          sound->PlaySound(AudioType::battery_booster_on, true, 0.3f),
                          sound->PlaySound(AudioType::module_upgrade, false, 0.3f)};
  const int32_t dropped = sound->PlaySound(AudioType::break_glass, false, 1);
  EXPECT_EQ(keys[0], 1);
  EXPECT_EQ(keys[2], 3);
  ASSERT_EQ(sound->audio_list_.size(), 4u);
  EXPECT_FLOAT_EQ(sound->audio_list_.front().volume_, 0.5f);
  sound->StopSound(dropped);  // still waiting: it never starts
  Step(10);
  EXPECT_TRUE(sound->audio_map.empty());
  EXPECT_EQ(Sources(), 2u);

  engine.SetPaused(false);
  // The keys start in the order they were asked for. Three steps are 0.06 s, shorter than the 0.1
  // s clips, so the first sound is still in the map when the third has started.
  for (int32_t key : keys) {
    Step();
    ASSERT_NE(Keyed(key), nullptr) << key;
    EXPECT_TRUE(Keyed(key)->IsPlaying());
    EXPECT_FLOAT_EQ(silent->Volume(Keyed(key)->Voice()), SoundManager::kKeyedVolume);
  }
  EXPECT_TRUE(sound->audio_list_.empty());
  EXPECT_EQ(sound->audio_map.size(), 3u);
  Step();
  EXPECT_EQ(sound->audio_map.count(dropped), 0u);
  EXPECT_EQ(sound->make_audio_key, 4);
}

TEST_F(SoundManagerTest, TheGameManagersPauseDecides) {
  bool paused = true;
  // Captured by reference, so changing the local below changes the answer. The engine itself is
  // not paused here; this source alone holds the sound back.
  SoundManager::SetGamePausedSource([&paused] { return paused; });
  EXPECT_GT(sound->PlaySound(AudioType::module_gold, false, 1), 0);
  Step(3);
  EXPECT_TRUE(sound->audio_map.empty());
  paused = false;
  Step();
  EXPECT_EQ(sound->audio_map.size(), 1u);
}

// Switching sound off pauses running loops instead of removing them, refuses new short sounds with
// -1 and keeps stopped music from starting again.
TEST_F(SoundManagerTest, SoundOffPlaysNothingNewAndHoldsTheLoops) {
  const int32_t hum = sound->PlaySound(AudioType::battery_booster_on, true, 1);
  sound->PlaySingle(AudioType::bonus_switch);
  sound->PlayBGM();
  sound->Enbale_Sound(false);
  EXPECT_FALSE(sound->Enbale_Sound());
  EXPECT_FALSE(Keyed(hum)->IsPlaying());
  EXPECT_TRUE(Keyed(hum)->IsPaused());
  // The shared source and the music are left as they were.
  EXPECT_TRUE(sound->single_source_->IsPlaying());
  EXPECT_TRUE(sound->IsPlayBGM());

  sound->StopBGM();
  sound->PlayBGM();
  EXPECT_FALSE(sound->IsPlayBGM());
  Step(10);  // the shared sound ends
  // Counted once the shared sound has ended, so a voice started by the calls below would show.
  const auto voices = silent->VoiceCount();
  sound->PlaySingle(AudioType::bonus_switch);
  sound->RandomizeSfx({Clip("a", 1)});
  EXPECT_FALSE(sound->single_source_->IsPlaying());
  EXPECT_EQ(sound->PlaySound(AudioType::module_gold, false, 1), -1);
  EXPECT_EQ(silent->VoiceCount(), voices);

  // Looping sounds are made even now, held until sound comes back.
  const int32_t later = sound->PlaySound(AudioType::cartoon_bgm, true, 1);
  ASSERT_GT(later, 0);
  EXPECT_FALSE(Keyed(later)->IsPlaying());
  // A held loop is not playing either, but must not be cleared away like a finished sound.
  Step(5);
  EXPECT_EQ(sound->audio_map.size(), 2u);

  sound->Enbale_Sound(true);
  EXPECT_TRUE(Keyed(hum)->IsPlaying());
  EXPECT_TRUE(Keyed(later)->IsPlaying());
  EXPECT_DOUBLE_EQ(silent->Position(Keyed(later)->Voice()), 0);
}

// Five seconds would last 250 steps, yet one step after the switch the sound is gone: unlike a
// loop, it is not held for later.
TEST_F(SoundManagerTest, SwitchingSoundOffLetsShortKeyedSoundsGo) {
  const int32_t shortSound = sound->PlaySound(Clip("long", 5), false, 1);
  sound->Enbale_Sound(false);
  Step();
  EXPECT_EQ(sound->audio_map.count(shortSound), 0u);
}

TEST_F(SoundManagerTest, BackgroundMusicStartsOnceAndStops) {
  EXPECT_FALSE(sound->IsPlayBGM());
  sound->PlayBGM();
  EXPECT_TRUE(sound->IsPlayBGM());
  const auto voice = sound->bgm_source_->Voice();
  // One second into the 20 s clip; a restart would put the position back to 0.
  Step(50);
  sound->PlayBGM();  // already playing: it goes on, not from the start
  EXPECT_EQ(sound->bgm_source_->Voice(), voice);
  EXPECT_GT(silent->Position(voice), 0.9);
  sound->StopBGM();
  EXPECT_FALSE(sound->IsPlayBGM());

  // Without a music source, playing and stopping must do nothing and the query must answer false.
  sound->bgm_source_.Reset();
  sound->PlayBGM();
  sound->StopBGM();
  EXPECT_FALSE(sound->IsPlayBGM());
}

TEST_F(SoundManagerTest, RandomizedHitsPickAClipAndAPitchInRange) {
  const std::vector<ClipPtr> clips = {Clip("a", 1), Clip("b", 1), Clip("c", 1)};
  std::set<const engine::AudioClip*> picked;
  // With even picks among three clips, the chance that sixty draws miss one is about 3 * (2/3)^60,
  // less than one in a billion.
  for (int i = 0; i < 60; ++i) {
    sound->RandomizeSfx(clips);
    AudioSource* shared = sound->single_source_.Get();
    EXPECT_TRUE(shared->IsPlaying());
    EXPECT_GE(shared->Pitch(), 0.95f);
    EXPECT_LE(shared->Pitch(), 1.05f);
    picked.insert(shared->Clip().get());
  }
  EXPECT_EQ(picked.size(), 3u);
  sound->RandomizeSfx({});
}

TEST_F(SoundManagerTest, AHeldOutputKeepsSoundsUntilItIsLetGo) {
  const int32_t key = sound->PlaySound(AudioType::module_gold, false, 1);
  sound->DisableAudio();
  EXPECT_TRUE(engine::Audio::Paused());
  Step(20);  // far longer than the clip: it has not moved on
  ASSERT_NE(Keyed(key), nullptr);
  EXPECT_DOUBLE_EQ(silent->Position(Keyed(key)->Voice()), 0);
  sound->EnableAudio();
  EXPECT_FALSE(engine::Audio::Paused());
  // 0.16 s, enough for the 0.1 s clip to play out and be removed.
  Step(8);
  EXPECT_EQ(Keyed(key), nullptr);
}

TEST_F(SoundManagerTest, DestroyAudioSourceRemovesEverySource) {
  sound->PlaySound(AudioType::battery_booster_on, true, 1);
  sound->PlayBGM();
  sound->DestroyAudioSource();
  Step();
  EXPECT_EQ(Sources(), 0u);
  EXPECT_FALSE(sound->IsPlayBGM());
  // The shared source is gone as well, so this call has nothing to play on and must start no
  // voice.
  sound->PlaySingle(AudioType::module_gold);
  EXPECT_EQ(silent->VoiceCount(), 0u);
}

}  // namespace

// Uses no fixture, because LoadClips and SetupSources must fill a manager whose clips are still
// null.
TEST(SoundManagerClips, EveryKindFindsItsClipAndTheMusicLoops) {
  engine::Engine engine;
  auto* sound = engine.GetScene().CreateObject("Sound")->AddComponent<SoundManager>();
  ASSERT_EQ(sound->audio_.size(), static_cast<std::size_t>(kAudioTypeCount));
  for (const auto& clip : sound->audio_) EXPECT_EQ(clip, nullptr);
  sound->LoadClips();
  for (int32_t i = 0; i < kAudioTypeCount; ++i) {
    SCOPED_TRACE(kAudioTypeNames[static_cast<std::size_t>(i)]);
    ASSERT_NE(sound->audio_[static_cast<std::size_t>(i)], nullptr);
    EXPECT_GT(sound->audio_[static_cast<std::size_t>(i)]->Length(), 0);
  }
  sound->SetupSources();
  ASSERT_TRUE(sound->single_source_ && sound->bgm_source_);
  EXPECT_NE(sound->single_source_.Get(), sound->bgm_source_.Get());
  EXPECT_TRUE(sound->bgm_source_->Loop());
  ASSERT_NE(sound->bgm_source_->Clip(), nullptr);
  sound->PlayBGM();
  EXPECT_TRUE(sound->IsPlayBGM());
  // A second call keeps the sources it has.
  auto* shared = sound->single_source_.Get();
  sound->SetupSources();
  EXPECT_EQ(sound->single_source_.Get(), shared);
  EXPECT_EQ(sound->gameObject().GetComponents<AudioSource>().size(), 2u);
}
