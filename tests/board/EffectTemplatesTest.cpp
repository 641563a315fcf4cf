/*
 * Registers the effect templates and checks them in two ways: by the structure of one pooled
 * object per kind, and by the pixels the effects change on a rendered board. The first test
 * attaches each kind to a canvas and inspects its graphics, sprites and particle systems. The
 * second places effects across a board picture, lets them run, renders the scene with and without
 * them and compares the two images inside each effect's own screen box. Both go through the pool,
 * so templates have to be registered and loaded before anything is attached.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "board/EffectTemplates.h"
#include "board/LevelupEffect.h"
#include "board/MoveText.h"
#include "board/Object_Manager.h"
#include "board/SimpleModuleInfo.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SceneView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiImage.h"

using engine::GameObject;
using T = Phone_Object_Type;

namespace {

class EffectTemplatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EffectTemplates::Register();
    engine::Log::Clear();
  }
  // Removes the registrations path by path, so that a later test does not find templates left over
  // from this one.
  void TearDown() override {
    for (auto path : kPhoneObjectPaths) engine::Resources::UnregisterTemplate(path);
  }
  engine::Engine engine;
};

TEST_F(EffectTemplatesTest, EveryKindBuildsAPooledObjectFromTheEffectTextures) {
  auto* pool = engine.GetScene().CreateObject("Pool")->AddComponent<Object_Manager>();
  GameObject* canvas = &engine::Ui::CreateCanvas(engine.GetScene(), "Effects")->gameObject();
  // One object is attached per kind, in the order of the type values. The lookups after the loop
  // depend on this, as they expect keys counted from 1: the kind with value 0 under key 1, the
  // kind with value 14 under key 15.
  for (int32_t i = 0; i < kPhoneObjectTypeCount; ++i) {
    const auto type = static_cast<T>(i);
    SCOPED_TRACE(std::string(PhoneObjectPath(type)));
    ASSERT_TRUE(pool->LoadTemplate(type));
    const int32_t key = pool->AttachEffect(type, canvas, -1, false);
    ASSERT_GT(key, 0);
    Phone_Object* instance = pool->FindObject(key);
    ASSERT_NE(instance, nullptr);
    GameObject& root = instance->gameObject();
    EXPECT_NE(root.GetComponent<engine::RectTransform>(), nullptr);

    // Effects lie over the board: none of them may take a tap meant for a module.
    for (auto* graphic : root.GetComponentsInChildren<engine::Graphic>(true))
      EXPECT_FALSE(graphic->RaycastTarget()) << graphic->gameObject().Path();
    // Every picture found its texture.
    for (auto* image : root.GetComponentsInChildren<engine::UiImage>(true))
      EXPECT_NE(image->GetSprite(), nullptr) << image->gameObject().Path();
    for (auto* system : root.GetComponentsInChildren<engine::ParticleSystem>(true)) {
      if (system->gameObject().Name() == "Flakes") continue;  // soft dots
      EXPECT_NE(system->GetSprite(), nullptr) << system->gameObject().Path();
    }
  }
  // Asked once after the loop, so a message logged while building any of the kinds makes the test
  // fail.
  EXPECT_FALSE(engine::Log::Contains("Missing"));

  // The cast gives null for an object of another class, so these lookups check the component's
  // type as well as its presence.
  auto* text = dynamic_cast<MoveText*>(pool->FindObject(1));
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->text_ && text->coin_);
  auto* badge = dynamic_cast<LevelupEffect*>(pool->FindObject(2));
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->images.size(), 5u);
  auto* info = dynamic_cast<SimpleModuleInfo*>(pool->FindObject(15));
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->gold_);
}

// Screen pixels that differ clearly between two frames inside a box.
int ChangedPixels(const engine::Image& a, const engine::Image& b, engine::Rect box) {
  int changed = 0;
  // The box is cut to the image, so an effect reaching over the edge is counted only where there
  // are pixels to read.
  for (int y = std::max(0, int(box.y)); y < std::min(a.height, int(box.YMax())); ++y)
    for (int x = std::max(0, int(box.x)); x < std::min(a.width, int(box.XMax())); ++x) {
      uint32_t p = a.At(x, y), q = b.At(x, y);
      int d = 0;
      // Sums the differences of the three low bytes and leaves the top byte out. The limit applies
      // to the sum: 20 in each byte gives 60 and does not count, 21 in each gives 63 and does.
      for (int shift = 0; shift < 24; shift += 8) d += std::abs(int((p >> shift) & 255) - int((q >> shift) & 255));
      if (d > 60) ++changed;
    }
  return changed;
}

TEST_F(EffectTemplatesTest, AScenePlayingTheEffectsShowsEachOfThem) {
  // The same size as the renderer below, so that screen boxes can be used directly as pixel
  // coordinates.
  engine::Screen::SetSize(540, 960);
  auto& scene = engine.GetScene();
  auto* pool = scene.CreateObject("Pool")->AddComponent<Object_Manager>();
  for (int32_t i = 0; i < kPhoneObjectTypeCount; ++i) pool->LoadTemplate(static_cast<T>(i));

  GameObject* canvas = &engine::Ui::CreateCanvas(scene, "Board")->gameObject();
  engine::UiImage* board = engine::Ui::CreateImage(
      canvas, "Art", {}, engine::Sprite::FromImage(engine::Resources::LoadImage("Textures/Board/Board_G_1")));
  engine::Ui::RectOf(*board).SetSizeDelta({1080, 1920});
  GameObject* effects = engine::Ui::CreateObject(canvas, "Effects");

  // The object stays null until the loop below has attached the effect; the comparison at the end
  // needs it to find the effect's box.
  struct Placed {
    T type;
    engine::Vec2 at;
    GameObject* object = nullptr;
  };
  std::vector<Placed> placed = {
      {T::Object_Effect_Water, {0, -620}},         {T::Object_Effect_Broken, {0, 80}},
      {T::Object_MoveText, {-230, 700}},           {T::Object_Levelup, {250, 560}},
      {T::Object_Effect_Smoke, {-300, 300}},       {T::Object_Effect_Sparks, {0, 300}},
      {T::Object_Effect_Charge_S, {300, 300}},     {T::Object_Effect_Boost, {-300, -20}},
      {T::Object_Effect_Loading, {0, -60}},        {T::Object_Effect_Charge, {300, -40}},
      {T::Object_Effect_Signal, {-260, -300}},     {T::Object_Effect_Signal_Light, {-100, -300}},
      {T::Object_Simple_Module_Info, {250, -300}}, {T::Object_Effect_Rust, {0, -300}},
  };
  for (auto& p : placed) {
    const int32_t key = pool->AttachEffect(p.type, effects, -1, false);
    ASSERT_GT(key, 0);
    p.object = &pool->FindObject(key)->gameObject();
    p.object->transform().localPosition = {p.at.x, p.at.y, 0};
    // These three kinds get their content from a call, so they are given something to show before
    // the scene runs.
    if (auto* text = p.object->GetComponent<MoveText>())
      text->ActiveText("+1,234", MoveTextDirection::Move_Text_Up, 1, {1, 0.86f, 0.2f, 1}, MoveTextEffectType::Coin);
    if (auto* badge = p.object->GetComponent<LevelupEffect>()) badge->DrawLevelup(2);
    if (auto* info = p.object->GetComponent<SimpleModuleInfo>()) info->gold_->SetText("12,500/s");
  }
  // Long enough for the effects to get going, yet shorter than the delay of 1 s given to the
  // moving text, which therefore has not begun to fade.
  engine.RunFor(0.6);

  engine::SoftwareRenderer renderer(540, 960);
  engine::SceneView::Render(scene, renderer);
  auto withEffects = renderer.ReadPixels();
  ASSERT_TRUE(withEffects);
  // The picture is written for looking at; the comparison uses the image in memory.
  engine::SaveImagePng(*withEffects, std::string(ZORVIK_HELPER_DIR) + "/effects.png");

  // No frame runs between the two renderings, so animation cannot add differences and what changes
  // comes from hiding the effects. They are shown again before their boxes are asked for.
  effects->SetActive(false);
  engine::SceneView::Render(scene, renderer);
  auto boardOnly = renderer.ReadPixels();
  effects->SetActive(true);
  for (const auto& p : placed) {
    SCOPED_TRACE(std::string(PhoneObjectPath(p.type)));
    auto box = engine::SceneView::ScreenRect(*p.object);
    ASSERT_TRUE(box);
    // More than a twentieth of the box has to change: for a box of 100 by 80 pixels the area is
    // 8000, so at least 401 changed pixels are needed.
    const int area = int(box->width * box->height);
    EXPECT_GT(ChangedPixels(*withEffects, *boardOnly, *box), area / 20);
  }
}

}  // namespace
