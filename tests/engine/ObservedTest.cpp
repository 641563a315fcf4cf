// What the loop leaves out while nobody looks at the scene, and how it is
// caught up when somebody looks again.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiImage.h"

using namespace engine;

namespace {

// Counts its steps; visual-only when asked, and notes what it missed.
class Stepper : public Component {
 public:
  explicit Stepper(bool visual) {
    if (visual) SetVisualOnly();
  }
  int fixed = 0, frames = 0;
  std::vector<double> resumed;

 protected:
  void FixedUpdate() override { ++fixed; }
  void Update() override { ++frames; }
  void OnVisualsResumed(double skipped) override { resumed.push_back(skipped); }
};

TEST(ObservedTest, NobodyLookingOnlyVisualOnlyComponentsMissTheirSteps) {
  Engine engine;
  Scene& scene = engine.GetScene();
  auto* game = scene.CreateObject("game")->AddComponent<Stepper>(false);
  auto* look = scene.CreateObject("look")->AddComponent<Stepper>(true);
  engine.Frame();
  EXPECT_EQ(look->frames, 1) << "looked at by default";
  EXPECT_EQ(scene.FrameSteppedCount(), 2u);

  engine.SetObserved(false);
  const int gameFrames = game->frames, lookFixed = look->fixed;
  engine.RunFor(3);
  EXPECT_EQ(game->frames, gameFrames + 90);
  EXPECT_EQ(look->frames, 1);
  EXPECT_EQ(look->fixed, lookFixed);
  EXPECT_TRUE(look->resumed.empty());
  EXPECT_TRUE(game->resumed.empty());

  engine.SetObserved(true);
  ASSERT_EQ(look->resumed.size(), 1u);
  EXPECT_NEAR(look->resumed[0], 3.0, 1e-6) << "the seconds it missed";
  EXPECT_TRUE(game->resumed.empty()) << "a component that always runs missed nothing";
  engine.Frame();
  EXPECT_EQ(look->frames, 2);
}

TEST(ObservedTest, ADisabledVisualComponentHearsNothingAndLeavesItsList) {
  Engine engine;
  Scene& scene = engine.GetScene();
  auto* look = scene.CreateObject("look")->AddComponent<Stepper>(true);
  engine.Frame();
  engine.SetObserved(false);
  look->SetEnabled(false);
  EXPECT_EQ(scene.FrameSteppedCount(), 0u);
  engine.RunFor(1);
  engine.SetObserved(true);
  EXPECT_TRUE(look->resumed.empty());
  look->SetEnabled(true);
  engine.Frame();
  EXPECT_EQ(look->frames, 2);
}

// Visual tweens keep their time and their callbacks come on time; what they
// set is only set at the end. Other tweens run as ever.
TEST(ObservedTest, VisualTweensSetNothingUntilTheirEndButFinishOnTime) {
  Engine engine;
  Scene& scene = engine.GetScene();
  GameObject* object = scene.CreateObject("o");
  auto* image = object->AddComponent<UiImage>();
  image->SetColor({1, 1, 1, 1});
  bool faded = false;
  Tweens::Alpha(image, 0, 1).SetEase(Ease::Linear).OnComplete([&] { faded = true; });
  Tweens::LocalMove(object, {10, 0, 0}, 1).SetEase(Ease::Linear);
  engine.SetObserved(false);
  engine.RunFor(0.5);
  EXPECT_FLOAT_EQ(image->GetColor().a, 1) << "nobody sees the fade";
  EXPECT_NEAR(object->transform().localPosition.x, 5, 0.2) << "a move is not only seen";
  EXPECT_FALSE(faded);

  engine.SetObserved(true);
  engine.Frame();
  EXPECT_NEAR(image->GetColor().a, 1 - engine.GameTime(), 0.05) << "where it would be by now";
  engine.SetObserved(false);
  engine.RunFor(0.6);
  EXPECT_TRUE(faded);
  EXPECT_FLOAT_EQ(image->GetColor().a, 0) << "its end is set";
}

}  // namespace
