// Texts that shrink to fit their box or make room for their neighbour, and the
// spinning decoration.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "engine/render/Screen.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/SceneView.h"
#include "engine/ui/Text.h"
#include "tests/ui/UiFixture.h"
#include "ui/BesideText.h"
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

// On a small screen glyphs are rounded to whole pixel sizes and come out
// relatively wider: the fit is measured at the scale the text is drawn at, so
// a wrapped text that fits a large screen's box still fits a small one's.
TEST_F(FitTextTest, AWrappedTextFitsItsBoxAsDrawnOnEveryScreen) {
  engine::Text* text =
      engine::Ui::CreateText(root, "Text", "Double gold, extra signals or a bigger battery for 4 hours.", 28);
  text->SetWrap(true);
  engine::Ui::RectOf(*text).SetSizeDelta({422, 84});
  text->gameObject().AddComponent<FitText>();
  for (auto [w, h] : {std::pair{540, 960}, std::pair{405, 720}, std::pair{270, 480}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    engine::Screen::SetSize(w, h);
    engine::SoftwareRenderer screen(w, h);
    for (int frame = 0; frame < 3; ++frame) engine::SceneView::Render(scene, screen);
    const float ppu = text->DrawnPixelsPerUnit();
    ASSERT_GT(ppu, 0);
    EXPECT_LE(text->LastLayout().height, 84 * ppu + 0.5f) << text->LastLayout().lines << " lines";
    EXPECT_LE(text->LastLayout().width, 422 * ppu + 0.5f);
  }
  engine::Screen::SetSize(540, 960);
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

class BesideTextTest : public UiFixture {};

// A row 600 wide: the name from 100 in, the value right-aligned in at most
// the last 220 (30 in from the end).
TEST_F(BesideTextTest, TheNameReachesAGapShortOfTheValuesWords) {
  engine::GameObject* row = Box(root, "Row", {0, 0}, {600, 100});
  engine::Text* name = engine::Ui::CreateText(row, "Name", "A name", 30, {0, 0, 0, 1});
  engine::Text* value = engine::Ui::CreateText(row, "Value", "", 30, {0, 0, 0, 1}, engine::TextAnchor::MiddleRight);
  engine::Ui::RectOf(*value).SetAnchors({1, 0}, {1, 1}).SetPivot({1, 0.5f}).SetSizeDelta({220, 0});
  engine::Ui::RectOf(*value).SetAnchoredPosition({-30, 0});
  auto* beside = name->gameObject().AddComponent<BesideText>();
  beside->text_ = value;
  beside->left_ = 100, beside->max_right_ = 250, beside->value_right_ = 30, beside->value_width_ = 220;
  beside->gap_ = 20;
  struct Widths {
    float name, value;
  };
  auto layout = [&] {
    engine::SceneView::UpdateLayout(scene);
    return Widths{engine::Ui::RectOf(*name).Size().x, engine::Ui::RectOf(*value).Size().x};
  };
  EXPECT_FLOAT_EQ(layout().name, 600 - 100 - 30 - 20) << "no value: only the gap and the value's margin";
  value->SetText("15");
  Widths w = layout();
  EXPECT_GE(w.value, value->PreferredSize(220).x) << "the value's words fit its box";
  EXPECT_LT(w.value, 60) << "which is no wider than they need";
  EXPECT_FLOAT_EQ(w.name, 600 - 100 - 30 - 20 - w.value);
  EXPECT_FLOAT_EQ(engine::Ui::RectOf(*name).LocalRect().height, 100) << "its height is the row's";
  EXPECT_FLOAT_EQ(engine::SceneView::ScreenRect(value->gameObject())->XMax(), 270 + 150 - 15) << "still right-aligned";
  value->SetText("1,234,567,890,123k");
  w = layout();
  EXPECT_FLOAT_EQ(w.value, 220) << "a long value keeps its whole box";
  EXPECT_FLOAT_EQ(w.name, 600 - 100 - 250) << "and the name the room beside it";
  value->SetText("15");
  EXPECT_LT(layout().value, 60) << "measured again when the value changes";
}

}  // namespace
