// Texts that shrink to fit their box, and the spinning decoration.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/SceneView.h"
#include "engine/ui/Text.h"
#include "tests/ui/UiFixture.h"
#include "ui/FitText.h"
#include "ui/PressShrink.h"
#include "ui/Rotate.h"

namespace {

class FitTextTest : public UiFixture {};

TEST_F(FitTextTest, ALongTextShrinksButNeverBelowEightyFivePercent) {
  struct Case {
    const char* name;
    std::string text;
    bool fits;
    bool shrinks;
  };
  const Case cases[] = {
      {"short", "OK", true, false},
      {"a little long", "Watch the video", true, true},
      {"far too long", "Watch the video to the end", false, true},
  };
  // The box takes 90 % of "Watch the video" at full size.
  engine::Text* ruler = engine::Ui::CreateText(root, "Ruler", "Watch the video", 40);
  ruler->SetWrap(false);
  const float width = ruler->PreferredSize(10000).x * 0.9f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Text* text = engine::Ui::CreateText(root, c.name, c.text, 40);
    text->SetWrap(false);
    engine::Ui::RectOf(*text).SetSizeDelta({width, 60});
    auto* fit = text->gameObject().AddComponent<FitText>();
    engine::SceneView::UpdateLayout(scene);
    EXPECT_EQ(fit->Fits(), c.fits);
    EXPECT_GE(text->FontSize(), 40 * FitText::kMinScale - 0.01f);
    EXPECT_EQ(text->FontSize() < 40, c.shrinks);
    // A shorter text later gets its full size back.
    text->SetText("OK");
    engine::SceneView::UpdateLayout(scene);
    EXPECT_FLOAT_EQ(text->FontSize(), 40);
    EXPECT_TRUE(fit->Fits());
  }
}

class PressShrinkTest : public UiFixture {};

TEST_F(PressShrinkTest, AHeldButtonShrinksAndComesBackWhenLetGo) {
  engine::GameObject* object = Box(root, "Button", {0, 0}, {320, 130});
  auto* button = object->AddComponent<engine::Button>();
  object->AddComponent<PressShrink>();
  engine.Frame();
  events.PointerDown(At(0, 0));
  engine.Frame();
  EXPECT_FLOAT_EQ(object->transform().localScale.x, PressShrink::kPressedScale);
  events.PointerUp(At(0, 0));
  engine.Frame();
  EXPECT_FLOAT_EQ(object->transform().localScale.x, 1);
  // A button that does not work does not answer the finger.
  button->SetInteractable(false);
  events.PointerDown(At(0, 0));
  engine.Frame();
  EXPECT_FLOAT_EQ(object->transform().localScale.x, 1);
}

class RotateTest : public UiFixture {};

TEST_F(RotateTest, TurnsAHundredDegreesASecondAboutTheVerticalAxis) {
  engine::GameObject* spinner = Box(root, "Spinner", {0, 0}, {100, 100});
  spinner->transform().localRotation = 30;
  spinner->transform().localScale = {2, 2};
  auto* rotate = spinner->AddComponent<Rotate>();
  engine.Frame();
  engine.RunFor(0.9);  // about 90 degrees: seen edge-on
  EXPECT_NEAR(rotate->angle.y, 90 + 100.0 / 30, 4);
  EXPECT_NEAR(spinner->transform().localScale.x, 0, 0.15);
  EXPECT_FLOAT_EQ(spinner->transform().localScale.y, 2);
  EXPECT_FLOAT_EQ(spinner->transform().localRotation, 30) << "its own tilt is kept";
  engine.RunFor(0.9);  // about 180: mirrored
  EXPECT_NEAR(spinner->transform().localScale.x, -2, 0.15);
}

}  // namespace
