/*
 * Plays sounds through AudioSource components on an engine whose time moves only when a test runs
 * it, with SilentAudio as the backend. Each test gets a fresh backend and its own scene, makes
 * speakers through one helper, then advances time and asks either the source or the backend what
 * became of the voice. The backend and the pause switch belong to the static Audio class, so they
 * outlive a single test and have to be put back around each one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"

using namespace engine;

namespace {

// One second of silence at 1000 samples a second.
std::shared_ptr<const AudioClip> Clip(double seconds = 1) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "beep";
  clip->sampleRate = 1000;
  clip->channels = 1;
  // One channel at 1000 samples a second makes the count seconds * 1000: 2 gives 2000 samples, and
  // 0 gives a clip that exists but holds none.
  clip->samples.assign(static_cast<std::size_t>(seconds * 1000), 0);
  return clip;
}

class AudioTest : public ::testing::Test {
 protected:
  // The engine member is already built when this body runs. Both calls change static state, so
  // nothing left by the previous test is heard in this one.
  AudioTest() {
    Audio::SetBackend(std::make_unique<SilentAudio>());
    Audio::SetPaused(false);
  }
  ~AudioTest() override { Audio::SetPaused(false); }
  // The cast holds only while the installed backend is a SilentAudio, so a test that replaces the
  // backend must install that same type.
  SilentAudio& Silent() { return static_cast<SilentAudio&>(Audio::Backend()); }
  AudioSource* Source(std::shared_ptr<const AudioClip> clip, bool loop = false) {
    auto* s = scene.CreateObject("speaker")->AddComponent<AudioSource>();
    s->SetClip(std::move(clip));
    s->SetLoop(loop);
    return s;
  }
  Engine engine;
  // Has to stay below engine: members are initialised in the order they are declared, and this
  // reference is taken from it.
  Scene& scene = engine.GetScene();
};

TEST_F(AudioTest, ClipPlaysToItsEndUnlessItLoops) {
  AudioSource* once = Source(Clip());
  AudioSource* loop = Source(Clip(), true);
  once->Play();
  loop->Play();
  engine.RunFor(0.5);
  EXPECT_TRUE(once->IsPlaying());
  // 0.5 + 0.6 = 1.1 s, just past the end of the one-second clip.
  engine.RunFor(0.6);
  EXPECT_FALSE(once->IsPlaying());
  EXPECT_TRUE(loop->IsPlaying());
  engine.RunFor(5);
  EXPECT_TRUE(loop->IsPlaying());
  once->Play();  // plays again from the start
  EXPECT_TRUE(once->IsPlaying());
  EXPECT_EQ(Silent().Position(once->Voice()), 0);
}

TEST_F(AudioTest, PauseResumeAndStop) {
  AudioSource* s = Source(Clip());
  s->Play();
  engine.RunFor(0.4);
  s->Pause();
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_TRUE(s->IsPaused());
  engine.RunFor(2);
  s->UnPause();
  EXPECT_TRUE(s->IsPlaying());
  engine.RunFor(0.4);
  EXPECT_TRUE(s->IsPlaying());  // 0.8 s heard of 1 s
  s->Stop();
  EXPECT_FALSE(s->IsPlaying());
  // Resuming works on a paused source only; after Stop there is nothing to take up again.
  s->UnPause();
  EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioTest, GlobalPauseHoldsEverySoundInPlace) {
  AudioSource* s = Source(Clip());
  s->Play();
  engine.RunFor(0.5);
  Audio::SetPaused(true);
  double at = Silent().Position(s->Voice());
  engine.RunFor(3);
  EXPECT_TRUE(s->IsPlaying());  // still playing, just not heard
  EXPECT_EQ(Silent().Position(s->Voice()), at);
  AudioSource* later = Source(Clip());
  later->Play();
  engine.RunFor(2);
  EXPECT_TRUE(later->IsPlaying());
  // While everything was held, the first sound stayed at 0.5 s and the later one at its start. The
  // next 0.6 s takes the first to 1.1 s, past its end, and the later one only to 0.6 s.
  Audio::SetPaused(false);
  engine.RunFor(0.6);
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_TRUE(later->IsPlaying());
}

TEST_F(AudioTest, PitchAndVolumeReachTheVoice) {
  AudioSource* s = Source(Clip());
  s->SetPitch(2);
  s->SetVolume(0.7f);
  s->Play();
  s->SetVolume(0.2f);
  EXPECT_FLOAT_EQ(Silent().Volume(s->Voice()), 0.2f);
  // Pitch 2 halves the playing time: the one-second clip is over after 0.5 s.
  engine.RunFor(0.6);
  EXPECT_FALSE(s->IsPlaying());
  // Volume is clamped to 1 at the top.
  s->SetVolume(3);
  EXPECT_EQ(s->Volume(), 1);
}

TEST_F(AudioTest, SourcesStopWithTheirObjectOrClip) {
  AudioSource* a = Source(Clip(), true);
  AudioSource* b = Source(Clip(), true);
  AudioSource* c = Source(Clip(), true);
  a->Play(), b->Play(), c->Play();
  a->gameObject().SetActive(false);
  b->SetClip(Clip(2));
  scene.Destroy(&c->gameObject());
  // The frame lets the destruction take effect. From here c must not be used, so its silence is
  // checked through the backend's voice count.
  engine.Frame();
  EXPECT_FALSE(a->IsPlaying());
  EXPECT_FALSE(b->IsPlaying());
  EXPECT_EQ(Silent().VoiceCount(), 0u);
  // A source on an inactive object does not start.
  a->Play();
  EXPECT_FALSE(a->IsPlaying());
}

TEST_F(AudioTest, EmptyOrMissingClipsPlayNothing) {
  AudioSource* none = Source(nullptr);
  AudioSource* empty = Source(Clip(0));
  none->Play();
  empty->Play();
  EXPECT_FALSE(none->IsPlaying());
  EXPECT_FALSE(empty->IsPlaying());
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenEnabled) {
  GameObject* o = scene.CreateObject("pooled");
  o->SetActive(false);
  auto* s = o->AddComponent<AudioSource>();
  s->SetClip(Clip());
  // The object is inactive before the component is added, so clip and flag are both in place
  // before the first activation, which is what starts the sound.
  s->SetPlayOnAwake(true);
  EXPECT_FALSE(s->IsPlaying());
  o->SetActive(true);
  EXPECT_TRUE(s->IsPlaying());
}

TEST_F(AudioTest, ReplacingTheBackendLeavesSourcesStopped) {
  AudioSource* s = Source(Clip(), true);
  s->Play();
  Audio::SetBackend(std::make_unique<SilentAudio>());
  EXPECT_FALSE(s->IsPlaying());
  // Voice 0 means the source has none; a number given out by the old backend would mean nothing to
  // the new one.
  EXPECT_EQ(s->Voice(), 0u);
  s->Play();
  EXPECT_TRUE(s->IsPlaying());
}

}  // namespace
