#include <gtest/gtest.h>

#include <vector>

#include "board/MoveText.h"
#include "board/Object_Manager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Text.h"

using engine::GameObject;

namespace {

constexpr std::string_view kPath = "Prefabs/Fx/Reward_Fx";
const engine::Color kYellow{1, 0.85f, 0.1f, 1};

class MoveTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The template must be registered before LoadTemplate asks for it below. The text and coin
    // references are wired by hand here, since ActiveText works on those two fields.
    engine::Resources::RegisterTemplate(std::string(kPath), [](engine::Scene& scene, GameObject* parent) {
      GameObject* root = scene.CreateObject("Reward", parent);
      auto* text = root->AddComponent<engine::Text>();
      auto* moving = root->AddComponent<MoveText>();
      moving->text_ = text;
      moving->coin_ = scene.CreateObject("Coin", root)->AddComponent<engine::ParticleSystem>();
      return root;
    });
    pool = engine.GetScene().CreateObject("Pool")->AddComponent<Object_Manager>();
    pool->LoadTemplate(Phone_Object_Type::Object_MoveText);
    // A world canvas at the usual scale: one world unit is 100 canvas units.
    board = engine.GetScene().CreateObject("Board");
    board->transform().localScale = {0.01f, 0.01f};
    // Emptied last, so that a later search of the log finds only what the test itself caused.
    engine::Log::Clear();
  }
  void TearDown() override { engine::Resources::UnregisterTemplate(kPath); }

  // Takes a text from the pool and starts it. The position is set back to zero because a reused
  // object may still stand where its last drift left it, and the drift test measures from the
  // origin.
  MoveText* Float(float delay, MoveTextDirection direction = MoveTextDirection::Move_Text_Up,
                  MoveTextEffectType effect = MoveTextEffectType::None) {
    GameObject* object = pool->Create(Phone_Object_Type::Object_MoveText);
    object->SetParent(board);
    object->transform().localPosition = {0, 0, 0};
    auto* text = object->GetComponent<MoveText>();
    text->ActiveText("+1,234", direction, delay, kYellow, effect);
    return text;
  }
  bool Live(MoveText* text) { return pool->FindObject(text->key_) == text; }
  // One physics step per frame.
  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) engine.Frame(0.02);
  }

  engine::Engine engine;
  Object_Manager* pool = nullptr;
  GameObject* board = nullptr;
};

TEST_F(MoveTextTest, FadesInTwentyStepsAfterItsDelayAndReturnsToThePool) {
  MoveText* text = Float(0.5f);
  EXPECT_EQ(text->text_->GetText(), "+1,234");
  EXPECT_EQ(text->text_->GetColor(), kYellow);
  Step(24);  // 0.48 s: still waiting, fully coloured
  EXPECT_FLOAT_EQ(text->text_->Alpha(), 1);
  EXPECT_TRUE(text->active_text_);

  std::vector<float> alphas;
  // The limit of 30 ends the loop even if the text never goes back. Live is asked again after the
  // step, because that very step may have returned the text, and its alpha would then not belong
  // to the fade.
  for (int i = 0; i < 30 && Live(text); ++i) {
    Step();
    if (Live(text)) alphas.push_back(text->text_->Alpha());
  }
  // The wait ends on the frame at 0.5 s: full alpha, then one fade step per physics step.
  ASSERT_EQ(alphas.size(), 20u);
  // Sample i is expected at 1 - 0.05 * i: the first at 1, the eleventh at 0.5, the twentieth at
  // 0.05.
  for (std::size_t i = 0; i < alphas.size(); ++i) EXPECT_NEAR(alphas[i], 1 - 0.05f * i, 1e-5) << i;
  EXPECT_NEAR(alphas.back(), 0.05f, 1e-5);
  EXPECT_FALSE(text->active_text_);
  EXPECT_FALSE(text->gameObject().ActiveSelf());
  EXPECT_EQ(pool->recycle_list.size(), 1u);
}

TEST_F(MoveTextTest, GoesAfterFiveSecondsWhateverItIsDoing) {
  // With a delay of 10 the limit strikes while the text still waits; with 4.9 the fade has begun
  // and is interrupted. 249 steps make 4.98 s and two more 5.02 s, one frame on either side of the
  // limit.
  for (float delay : {10.f, 4.9f}) {
    SCOPED_TRACE(delay);
    MoveText* text = Float(delay);
    Step(249);  // 4.98 s
    EXPECT_TRUE(Live(text));
    Step(2);
    EXPECT_FALSE(Live(text));
    EXPECT_FALSE(text->gameObject().ActiveSelf());
    // A slow fade was cut off part way.
    if (delay < 5) {
      EXPECT_LT(text->text_->Alpha(), 1);
    }
    Step(30);  // its fade does not come back to delete it twice
    EXPECT_EQ(pool->recycle_list.size(), 1u);
  }
}

TEST_F(MoveTextTest, DriftsUpOrDownWhileActive) {
  const std::pair<MoveTextDirection, float> cases[] = {{MoveTextDirection::Move_Text_Up, 1},
                                                       {MoveTextDirection::Move_Text_Down, -1}};
  for (auto [direction, sign] : cases) {
    MoveText* text = Float(1, direction);
    GameObject& object = text->gameObject();
    Step(10);
    // Ten steps move the object ten canvas units, which the board's scale of 0.01 turns into 0.1
    // world units, so both checks describe the same path.
    EXPECT_NEAR(object.WorldPosition().y, sign * 10 * MoveText::kDriftPerStep, 1e-5);
    EXPECT_NEAR(object.transform().localPosition.y, sign * 10, 1e-3);  // canvas units
    text->Delete();
  }
}

TEST_F(MoveTextTest, ShowsTheCoinOnlyWhenAsked) {
  MoveText* text = Float(0.7f, MoveTextDirection::Move_Text_Up, MoveTextEffectType::Coin);
  engine::ParticleSystem* coin = text->coin_.Get();
  EXPECT_TRUE(coin->gameObject().ActiveSelf());
  EXPECT_TRUE(coin->IsPlaying());
  EXPECT_FLOAT_EQ(coin->Main().startLifetime.constant, 0.7f);
  text->Delete();

  MoveText* again = Float(0.5f);
  // The check on the coin means something only if this is the same object, whose coin was switched
  // on by the use before.
  ASSERT_EQ(again, text);
  EXPECT_FALSE(coin->gameObject().ActiveSelf());
}

TEST_F(MoveTextTest, WithoutItsTextItSaysSoAndDoesNothing) {
  MoveText* text = Float(0.5f);
  // Known values are planted first, so the checks can tell which fields ActiveText still writes
  // without a text: the lift goes from 1 to 5, while active_text_ stays false.
  text->lift_delta_ = 1;
  text->active_text_ = false;
  text->text_.Reset();
  text->ActiveText("+5", MoveTextDirection::Move_Text_Up, 0.5f, kYellow, MoveTextEffectType::Coin);
  EXPECT_TRUE(engine::Log::Contains("MoveText text find fail"));
  EXPECT_FLOAT_EQ(text->lift_delta_, 5);
  EXPECT_FLOAT_EQ(text->display_delay_, 1);
  EXPECT_FALSE(text->active_text_);
}

}  // namespace
