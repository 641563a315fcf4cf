/*
 * Checks three display components by building their objects by hand in a bare engine and reading
 * back which pictures are active, what colour they have and where they stand. The generation badge
 * is drawn before or after its first frame, since both orders must give the same picture. The
 * board's layers take their colours at once or while the test runs engine time itself. The
 * level-up effect goes through a registered template and an object pool instead, so the template
 * has to be registered before the pool loads it, and the finished effect must turn up in the
 * pool's recycle list.
 */
#include <gtest/gtest.h>

#include <vector>

#include "board/BoardImages.h"
#include "board/GenerationImage.h"
#include "board/LevelupEffect.h"
#include "board/Object_Manager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/ui/UiImage.h"

using engine::GameObject;

namespace {

// Keeps the order of the list, so one comparison checks both the picture that is shown and all
// those that must be hidden.
std::vector<bool> Shown(const std::vector<engine::Ref<GameObject>>& images) {
  std::vector<bool> out;
  for (auto& image : images) out.push_back(image->ActiveSelf());
  return out;
}

class GenerationImageTest : public ::testing::Test {
 protected:
  // Only wires the objects together. No frame has run yet, so each test decides whether the badge
  // is drawn before or after its start.
  void SetUp() override {
    GameObject* root = engine.GetScene().CreateObject("Badge");
    badge = root->AddComponent<GenerationImage>();
    // Three pictures, so the valid indices are 0 to 2.
    for (int i = 0; i < 3; ++i) badge->images_.emplace_back(engine.GetScene().CreateObject("G", root));
    badge->front_ = engine.GetScene().CreateObject("Front", root);
    badge->back_ = engine.GetScene().CreateObject("Back", root);
  }
  engine::Engine engine;
  GenerationImage* badge = nullptr;
};

TEST_F(GenerationImageTest, StartHidesEverythingAndRecordsTheCount) {
  // The first frame runs the badge's start. Nothing was drawn before it, so no index is held,
  // which is stored as -1.
  engine.Frame();
  EXPECT_EQ(badge->max_image_count_, 3);
  EXPECT_EQ(Shown(badge->images_), (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(badge->front_->ActiveSelf());
  EXPECT_FALSE(badge->back_->ActiveSelf());
  EXPECT_EQ(badge->drawindex_, -1);
}

TEST_F(GenerationImageTest, ShowsOnePictureAndTheOverlaysAskedFor) {
  // Drawn before its first step: it resets itself first.
  badge->DrawImage(1, true, false);
  EXPECT_EQ(badge->max_image_count_, 3);
  EXPECT_EQ(Shown(badge->images_), (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(badge->front_->ActiveSelf());
  EXPECT_FALSE(badge->back_->ActiveSelf());

  // Each draw replaces the last one completely: the former picture goes, and the overlays follow
  // the new flags.
  badge->DrawImage(2, false, true);
  EXPECT_EQ(Shown(badge->images_), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(badge->drawindex_, 2);
  EXPECT_FALSE(badge->front_->ActiveSelf());
  EXPECT_TRUE(badge->back_->ActiveSelf());

  // An index outside the list drops the whole call. The front overlay is asked for each time and
  // still stays hidden, so the range must be checked before anything is switched.
  for (int32_t outside : {3, -1, 100}) {
    SCOPED_TRACE(outside);
    badge->DrawImage(outside, true, false);
    EXPECT_EQ(Shown(badge->images_), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(badge->drawindex_, 2);
    EXPECT_FALSE(badge->front_->ActiveSelf());
  }
}

// The draw has already done the reset. If the first frame repeated it, the picture would vanish
// again.
TEST_F(GenerationImageTest, APictureDrawnBeforeTheFirstStepStaysShown) {
  badge->DrawImage(0, false, false);
  engine.Frame();
  EXPECT_EQ(Shown(badge->images_), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(badge->drawindex_, 0);
}

TEST_F(GenerationImageTest, WorksWithoutOverlays) {
  // Both overlays are optional references. The draw asks for both and must skip the empty ones
  // without losing the picture.
  badge->front_.Reset();
  badge->back_.Reset();
  badge->DrawImage(0, true, true);
  EXPECT_EQ(Shown(badge->images_), (std::vector<bool>{true, false, false}));
}

TEST(BoardImagesTest, LayersShowAndTakeColoursAtOnceOrOverTime) {
  engine::Engine engine;
  GameObject* root = engine.GetScene().CreateObject("Board");
  auto* images = root->AddComponent<BoardImages>();
  engine::UiImage* layers[3];
  // The loop variable is a reference to the pointer, so the assignment fills the array itself.
  for (auto*& layer : layers) layer = engine.GetScene().CreateObject("Layer", root)->AddComponent<engine::UiImage>();
  images->board_ = layers[0];
  images->board_line_ = layers[1];
  images->board_booster_ = layers[2];

  // With an argument these methods switch a layer, without one they report whether it is shown.
  images->ShowBoardLine(false);
  EXPECT_TRUE(images->ShowBoard());
  EXPECT_FALSE(images->ShowBoardLine());
  EXPECT_FALSE(layers[1]->gameObject().ActiveSelf());
  images->ShowBoardBoosterLine(false);
  images->ShowBoardBoosterLine(true);
  EXPECT_TRUE(images->ShowBoardBoosterLine());
  // A hidden layer's colour moves only once it is shown (or at the end).
  images->ShowBoardLine(true);

  const engine::Color white{1, 1, 1, 1}, red{1, 0, 0, 1};
  // Types count from 1 in the order board, line, booster, hence the index type - 1.
  for (int type : {1, 2, 3}) {
    SCOPED_TRACE(type);
    engine::UiImage* layer = layers[type - 1];
    // From white to red only green and blue move, from 1 to 0, so green serves as the measure of
    // progress.
    layer->SetColor(white);
    images->SetColor(type, red, 0);
    EXPECT_EQ(layer->GetColor(), red);

    layer->SetColor(white);
    images->SetColor(type, red, 1);
    engine.RunFor(0.5);
    EXPECT_GT(layer->GetColor().g, 0.f);
    EXPECT_LT(layer->GetColor().g, 1.f);
    // Brings the total to 1.1 seconds, just past the one-second change, so the final colour must
    // be exact.
    engine.RunFor(0.6);
    EXPECT_EQ(layer->GetColor(), red);

    // Set at once while a change is running: the running one does not undo it.
    images->SetColor(type, white, 1);
    engine.RunFor(0.2);
    images->SetColor(type, red, 0);
    // Longer than the 0.8 seconds the interrupted change had left, so it would have reached white
    // by now if it were still running.
    engine.RunFor(1);
    EXPECT_EQ(layer->GetColor(), red);
  }
  // Types outside 1 to 3 belong to no layer and must leave all three colours alone.
  for (int type : {0, 4, -1}) {
    for (auto* layer : layers) layer->SetColor(white);
    images->SetColor(type, red, 0);
    for (auto* layer : layers) EXPECT_EQ(layer->GetColor(), white) << type;
  }
}

class LevelupEffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registered under the path the pool loads for this object type, and therefore ahead of
    // LoadTemplate. The root carries the effect, which is what the cast in Draw relies on.
    engine::Resources::RegisterTemplate(std::string(kPath), [](engine::Scene& scene, GameObject* parent) {
      GameObject* root = scene.CreateObject("Levelup", parent);
      auto* effect = root->AddComponent<LevelupEffect>();
      for (int i = 0; i < 5; ++i) effect->images.emplace_back(scene.CreateObject("G", root));
      return root;
    });
    pool = engine.GetScene().CreateObject("Pool")->AddComponent<Object_Manager>();
    pool->LoadTemplate(Phone_Object_Type::Object_Levelup);
    module = engine.GetScene().CreateObject("Module");
  }
  // The registration is static and would outlive this test's engine, so it is taken back.
  void TearDown() override { engine::Resources::UnregisterTemplate(kPath); }

  // The pool hands out a key, not a pointer, so the effect is looked up before it is drawn.
  LevelupEffect* Draw(int32_t generation) {
    const int32_t key = pool->AttachEffect(Phone_Object_Type::Object_Levelup, module, -1, false);
    auto* effect = static_cast<LevelupEffect*>(pool->FindObject(key));
    effect->DrawLevelup(generation);
    return effect;
  }

  static constexpr std::string_view kPath = "Prefabs/Fx/Levelup_Fx";
  engine::Engine engine;
  Object_Manager* pool = nullptr;
  GameObject* module = nullptr;
};

// Generation n shows picture n - 1, held within 0 to 4: generation 6 still shows the last picture,
// and 0 or -3 the first.
TEST_F(LevelupEffectTest, ShowsTheGenerationsPictureClampedToTheRange) {
  const std::pair<int32_t, int> cases[] = {{0, 0}, {1, 0}, {2, 1}, {5, 4}, {6, 4}, {-3, 0}};
  for (auto [generation, shown] : cases) {
    SCOPED_TRACE(generation);
    LevelupEffect* effect = Draw(generation);
    std::vector<bool> expected(5, false);
    expected[static_cast<std::size_t>(shown)] = true;
    EXPECT_EQ(Shown(effect->images), expected);
    // No time runs in this test, so the effect would not end by itself and is removed by hand.
    pool->DeleteObject(effect->key_, false);
  }
}

TEST_F(LevelupEffectTest, SwellsSettlesRisesAndReturnsToThePool) {
  LevelupEffect* effect = Draw(2);
  GameObject& badge = effect->gameObject();
  // Just after the swell the badge is at double size and already on its way up, so the two
  // movements overlap.
  engine.RunFor(LevelupEffect::kSwellSeconds + 0.02);
  EXPECT_NEAR(badge.transform().localScale.x, 2, 1e-3);
  const float midway = badge.transform().localPosition.y;
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, LevelupEffect::kRise);
  EXPECT_TRUE(badge.ActiveSelf());

  engine.RunFor(LevelupEffect::kRiseSeconds);
  EXPECT_NEAR(badge.transform().localScale.x, 1, 1e-3);
  EXPECT_NEAR(badge.transform().localPosition.y, LevelupEffect::kRise, 1e-3);
  EXPECT_FALSE(badge.ActiveSelf());
  // The key no longer finds a live object, yet it can still be read from the effect, because the
  // pool keeps the object for reuse.
  EXPECT_EQ(pool->FindObject(effect->key_), nullptr);
  ASSERT_EQ(pool->recycle_list.size(), 1u);

  // Taken again: the caller puts it back at the module, and it rises from there.
  LevelupEffect* again = Draw(1);
  EXPECT_EQ(again, effect);
  // The first run left the badge at kRise. Without the return to 0 the second run would end at
  // twice that height.
  EXPECT_FLOAT_EQ(badge.transform().localPosition.y, 0);
  engine.RunFor(LevelupEffect::kRiseSeconds + 0.05);
  EXPECT_NEAR(badge.transform().localPosition.y, LevelupEffect::kRise, 1e-3);
}

}  // namespace
