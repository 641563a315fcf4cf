/*
 * Drives the engine's UI controls with pointer, wheel and text input, and checks the values,
 * events and rectangles that result. The tests share the fixture's scene, root object and event
 * system, and build their own controls under that root. Pointer positions are screen pixels while
 * sizes and anchored positions are canvas units, two to a pixel here, so an expected screen
 * distance is half the canvas one. Some results can be read straight after a call; others are read
 * only after a frame or a layout update, and those steps have to stay before the checks.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/ui/UiFixture.h"

using namespace engine;

namespace {

class ControlsTest : public UiFixture {
 protected:
  // Worked out from the current layout on each call, so ask again after moving a control. The
  // result of ScreenRect is used unchecked: the object must have a rectangle on screen.
  Vec2 CentreOf(const Component& c) { return SceneView::ScreenRect(c.gameObject())->Center(); }
};

TEST_F(ControlsTest, SliderFollowsThePointerAndReportsRealChanges) {
  Slider* slider = Ui::CreateSlider(root, "Slider", 0, 100, 0);
  Ui::RectOf(*slider).SetSizeDelta({800, 60});  // 400 px on screen, from x 70 to 470
  std::vector<float> heard;
  slider->OnValueChanged().AddListener([&](float v) { heard.push_back(v); });

  events.PointerDown({170, 480});  // a quarter along
  // (170 - 70) / 400 is 0.25 of the track, so 25 in the range 0 to 100; x 370 gives 75 in the same
  // way.
  EXPECT_NEAR(slider->Value(), 25, 0.01);
  events.PointerMove({370, 480});
  EXPECT_NEAR(slider->Value(), 75, 0.01);
  events.PointerMove({900, 480});  // beyond the end
  events.PointerUp({900, 480});
  EXPECT_EQ(slider->Value(), 100);
  // The press and the two moves each changed the value. The release, at the spot of the last move,
  // adds no call.
  EXPECT_EQ(heard.size(), 3u);

  slider->SetValue(100);  // no change, no call
  // Clamped to 0, which is a change from 100 and so the fourth call. Rounding 33.6 to 34 makes the
  // fifth, and SetValueWithoutNotify adds none.
  slider->SetValue(-5);
  EXPECT_EQ(slider->Value(), 0);
  slider->SetWholeNumbers(true);
  slider->SetValue(33.6f);
  EXPECT_EQ(slider->Value(), 34);
  slider->SetValueWithoutNotify(50);
  EXPECT_EQ(heard.size(), 5u);
  // The fill covers the value's share of the track.
  EXPECT_FLOAT_EQ(slider->FillRect()->AnchorMax().x, 0.5f);
  EXPECT_FLOAT_EQ(slider->HandleRect()->AnchorMin().x, 0.5f);

  slider->SetDirection(SliderDirection::RightToLeft);
  // The same pixel is a quarter from the left but three quarters from the right, where the range
  // now starts. Whole numbers are still on, so the 75 is exact.
  events.PointerDown({170, 480});
  events.PointerUp({170, 480});
  EXPECT_EQ(slider->Value(), 75);
}

TEST_F(ControlsTest, TogglesFlipAndAGroupKeepsOneOn) {
  auto* group = root->AddComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<std::string> heard;
  for (int i = 0; i < 3; ++i) {
    Toggle* t = Ui::CreateToggle(root, "T" + std::to_string(i), "label");
    // Keeps the toggles 200 units apart, so that a tap at the centre of one does not land on
    // another.
    Ui::RectOf(*t).SetAnchoredPosition({0, -200.f * i});
    t->SetGroup(group);
    // The index is captured by value because the listener runs after the loop variable is gone.
    t->OnValueChanged().AddListener([&heard, i](bool on) { heard.push_back(std::to_string(i) + (on ? "+" : "-")); });
    toggles.push_back(t);
  }
  Tap(CentreOf(*toggles[0]));
  Tap(CentreOf(*toggles[2]));
  EXPECT_FALSE(toggles[0]->IsOn());
  EXPECT_TRUE(toggles[2]->IsOn());
  EXPECT_TRUE(toggles[2]->Checkmark()->Enabled());
  EXPECT_FALSE(toggles[0]->Checkmark()->Enabled());
  Tap(CentreOf(*toggles[2]));  // the group does not allow all off
  EXPECT_TRUE(toggles[2]->IsOn());
  // Switching to another toggle reports the old one going off before the new one coming on. The
  // refused third tap reports nothing.
  EXPECT_EQ(heard, (std::vector<std::string>{"0+", "0-", "2+"}));

  group->SetAllowSwitchOff(true);
  Tap(CentreOf(*toggles[2]));
  EXPECT_FALSE(group->AnyOn());

  Toggle* alone = Ui::CreateToggle(root, "Alone", "x");
  Ui::RectOf(*alone).SetAnchoredPosition({0, 400});
  Tap(CentreOf(*alone));
  Tap(CentreOf(*alone));
  EXPECT_FALSE(alone->IsOn());
}

TEST_F(ControlsTest, ScrollbarHandleShowsSizeAndValue) {
  Scrollbar* bar = Ui::CreateScrollbar(root, "Gauge", false);
  bar->SetSize(0.3f);
  bar->SetValue(0);
  EXPECT_FLOAT_EQ(bar->HandleRect()->AnchorMin().x, 0);
  EXPECT_FLOAT_EQ(bar->HandleRect()->AnchorMax().x, 0.3f);
  bar->SetValue(1);
  // A handle of size 0.3 leaves 0.7 of the bar to travel, so its near edge sits at value * 0.7 and
  // its far edge 0.3 further on.
  EXPECT_FLOAT_EQ(bar->HandleRect()->AnchorMin().x, 0.7f);
  EXPECT_FLOAT_EQ(bar->HandleRect()->AnchorMax().x, 1);
  bar->SetSize(2);  // clamped
  EXPECT_EQ(bar->Size(), 1);
  bar->SetNumberOfSteps(3);
  bar->SetValue(0.4f);
  // Three steps allow 0, 0.5 and 1, and 0.4 is nearest to 0.5.
  EXPECT_FLOAT_EQ(bar->Value(), 0.5f);
}

TEST_F(ControlsTest, InputFieldTakesTypedTextInAnyScript) {
  InputField* field = Ui::CreateInputField(root, "Coupon", "code");
  std::vector<std::string> ended;
  field->OnEndEdit().AddListener([&](const std::string& s) { ended.push_back(s); });
  engine.Frame();

  events.TextInput("ignored");  // not focused yet
  EXPECT_EQ(field->GetText(), "");
  Tap(CentreOf(*field));
  EXPECT_TRUE(field->IsFocused());
  EXPECT_TRUE(events.WantsTextInput());
  events.TextInput("AB");
  events.TextInput("한글");
  events.TextInput("かな");
  EXPECT_EQ(field->GetText(), "AB한글かな");
  events.Backspace();  // one whole character, not one byte
  EXPECT_EQ(field->GetText(), "AB한글か");
  // The field drops the line break and keeps the rest, tag characters included.
  events.TextInput("\n<b>x");
  EXPECT_EQ(field->GetText(), "AB한글か<b>x");
  engine.Frame();
  // Shown as typed, never as rich text; the placeholder hides.
  EXPECT_EQ(field->TextComponent()->GetText().rfind("AB한글か<b>x", 0), 0u);
  EXPECT_FALSE(field->TextComponent()->RichText());
  EXPECT_FALSE(field->Placeholder()->Enabled());

  events.Submit();
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(ended, std::vector<std::string>{"AB한글か<b>x"});
  // The limit counts characters, not bytes: the three syllables kept take nine bytes in UTF-8.
  field->SetCharacterLimit(3);
  field->SetText("한국어입니다");
  EXPECT_EQ(field->GetText(), "한국어");
  field->SetText("");
  engine.Frame();
  EXPECT_TRUE(field->Placeholder()->Enabled());

  // Pressing elsewhere ends the edit too.
  Tap(CentreOf(*field));
  events.PointerDown({5, 5});
  EXPECT_FALSE(field->IsFocused());
  // One call for the submit and one for the press outside. The SetText calls in between did not
  // count as ended edits.
  EXPECT_EQ(ended.size(), 2u);
}

TEST_F(ControlsTest, ScrollListStacksRowsAndKeepsThemInView) {
  ScrollRect* list = Ui::CreateScrollList(root, "List", 10);
  Ui::RectOf(*list).SetSizeDelta({600, 500});
  GameObject* content = Ui::ContentOf(*list);
  std::vector<GameObject*> rows;
  for (int i = 0; i < 6; ++i) rows.push_back(Box(content, "Row", {0, 0}, {100, 100}));
  // Brings the sizes and positions up to date without running a frame; the checks below read them
  // directly.
  SceneView::UpdateLayout(scene);
  auto* layout = content->GetComponent<VerticalLayoutGroup>();
  EXPECT_FLOAT_EQ(layout->ContentHeight(), 6 * 100 + 5 * 10);
  EXPECT_FLOAT_EQ(Ui::RectOf(*content).Size().y, 650);
  // Rows fill the width and stack from the top.
  auto first = SceneView::ScreenRect(*rows[0]), second = SceneView::ScreenRect(*rows[1]);
  EXPECT_NEAR(first->width, 300, 0.01);
  // A row of 100 and a gap of 10 make 110 canvas units, 55 pixels on screen.
  EXPECT_NEAR(second->y - first->y, 55, 0.01);
  EXPECT_FLOAT_EQ(list->VerticalNormalizedPosition(), 1);

  list->SetVerticalNormalizedPosition(0);
  // 650 of content in a view of 500 leaves 150 to scroll. Normalized position 1 is the top and 0
  // the bottom, where the content has moved up by all 150.
  EXPECT_NEAR(Ui::RectOf(*content).AnchoredPosition().y, 150, 0.01);
  // Wheeling or dragging past the ends stops at them.
  PointerEventData wheel;
  wheel.scrollDelta = -100;
  list->OnScroll(wheel);
  EXPECT_NEAR(Ui::RectOf(*content).AnchoredPosition().y, 150, 0.01);
  wheel.scrollDelta = 100;
  list->OnScroll(wheel);
  EXPECT_FLOAT_EQ(list->VerticalNormalizedPosition(), 1);

  // A removed row shortens the content; a short list sits at the top.
  for (int i = 0; i < 4; ++i) scene.Destroy(rows[i]);
  // Destroyed rows go with the frame, so the layout is updated after it. The two left need 2 * 100
  // + 10 = 210, less than the view's 500, which leaves nothing to scroll.
  engine.Frame();
  SceneView::UpdateLayout(scene);
  EXPECT_FLOAT_EQ(Ui::RectOf(*content).Size().y, 210);
  EXPECT_NEAR(Ui::RectOf(*content).AnchoredPosition().y, 0, 0.01);
}

TEST_F(ControlsTest, ListGlidesAfterADragAndSlowsDown) {
  ScrollRect* list = Ui::CreateScrollList(root, "List");
  Ui::RectOf(*list).SetSizeDelta({600, 400});
  // At least 3000 units of rows in a view of 400, so the drag of 100 pixels, 200 units, ends far
  // from the bottom.
  for (int i = 0; i < 30; ++i) Box(Ui::ContentOf(*list), "Row", {0, 0}, {100, 100});
  engine.Frame();
  Vec2 p = SceneView::ScreenRect(list->gameObject())->Center();
  events.PointerDown(p);
  for (int i = 1; i <= 5; ++i) {
    events.PointerMove({p.x, p.y - 20.f * i});
    // A frame between moves spreads the drag over time, which gives it a speed to carry on with
    // after the release.
    engine.Frame();
  }
  events.PointerUp({p.x, p.y - 100});
  float released = Ui::RectOf(*list->Content()).AnchoredPosition().y;
  engine.RunFor(0.5);
  float later = Ui::RectOf(*list->Content()).AnchoredPosition().y;
  EXPECT_GT(later, released);
  engine.RunFor(5);
  // Compared exactly: the glide has to come to a full stop, not just become very slow.
  EXPECT_EQ(list->Velocity(), (Vec2{0, 0}));
}

TEST_F(ControlsTest, ImageTakesItsSpritesNativeSize) {
  auto pixels = std::make_shared<Image>();
  pixels->width = 120, pixels->height = 80;
  pixels->pixels.assign(120 * 80, 0xFFFFFFFF);
  UiImage* image = Ui::CreateImage(root, "Module_Image", {1, 1, 1, 1}, Sprite::FromImage(pixels));
  image->SetNativeSize();
  EXPECT_EQ(Ui::RectOf(*image).Size(), (Vec2{120, 80}));
  // A sprite of 200 pixels per unit is half as big on the canvas.
  image->SetSprite(Sprite::FromImage(pixels, {0.5f, 0.5f}, 200));
  image->SetNativeSize();
  // Doubling the pixels per unit halves both sides: 120 by 80 becomes 60 by 40.
  EXPECT_EQ(Ui::RectOf(*image).Size(), (Vec2{60, 40}));
}

TEST_F(ControlsTest, ButtonListenersCanBeRemoved) {
  Button* button = Ui::CreateButton(root, "B", "b");
  int a = 0, b = 0;
  auto id = button->OnClick().AddListener([&] { ++a; });
  button->OnClick().AddListener([&] {
    ++b;
    // Removes a listener while the click is still being handed out. The second click runs this
    // again with an id already removed, which must do no harm.
    button->OnClick().RemoveListener(id);  // takes effect from the next click
  });
  button->Press();
  button->Press();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  // An inactive button ignores Press, so the count stays at 2.
  button->gameObject().SetActive(false);
  button->Press();
  EXPECT_EQ(b, 2);
}

// The tint of a control's graphic, a frame after each change to the control,
// to the pointer over it, to the canvas groups above it or to where it hangs.
TEST_F(ControlsTest, AControlsTintFollowsItsStateItsGroupsAndItsPlace) {
  auto* panelA = Ui::CreateObject(root, "A");
  auto* groupA = panelA->AddComponent<CanvasGroup>();
  auto* panelB = Ui::CreateObject(root, "B");
  panelB->AddComponent<CanvasGroup>()->SetInteractable(false);
  Button* button = Ui::CreateButton(panelA, "Button", "b");
  Graphic* graphic = button->TargetGraphic();
  ASSERT_NE(graphic, nullptr);
  const ColorBlock& colors = button->Colors();
  // Null until the step that adds the group has run. The steps capture the variable by reference,
  // so the later one that destroys the group sees the pointer set here.
  CanvasGroup* added = nullptr;

  struct Step {
    const char* what;
    std::function<void()> change;
    Color tint;
  };
  // The steps form one sequence, each starting from the state the last one left, so their order
  // matters. For example, the tap far from the button clears the highlight left by the release
  // over it, and the last step expects the disabled tint because the button was made not
  // interactable just before.
  const std::vector<Step> steps = {
      {"idle", [] {}, colors.normal},
      {"pressed", [&] { events.PointerDown(CentreOf(*button)); }, colors.pressed},
      {"released over it", [&] { events.PointerUp(CentreOf(*button)); }, colors.highlighted},
      {"pointer gone", [&] { events.PointerDown(At(-500, -900)), events.PointerUp(At(-500, -900)); }, colors.normal},
      {"its group not interactable", [&] { groupA->SetInteractable(false); }, colors.disabled},
      {"that group disabled", [&] { groupA->SetEnabled(false); }, colors.normal},
      {"that group enabled again", [&] { groupA->SetEnabled(true); }, colors.disabled},
      {"that group interactable again", [&] { groupA->SetInteractable(true); }, colors.normal},
      {"moved under a group that is not", [&] { button->gameObject().SetParent(panelB); }, colors.disabled},
      {"moved back", [&] { button->gameObject().SetParent(panelA); }, colors.normal},
      {"a group added on its own object",
       [&] {
         added = button->gameObject().AddComponent<CanvasGroup>();
         // A group on the control's own object counts just like one on a parent.
         added->SetInteractable(false);
       },
       colors.disabled},
      {"that group sent to be destroyed", [&] { scene.Destroy(added); }, colors.normal},
      {"itself not interactable", [&] { button->SetInteractable(false); }, colors.disabled},
      {"hidden and shown",
       [&] {
         button->gameObject().SetActive(false);
         button->gameObject().SetActive(true);
       },
       colors.disabled},
  };
  engine.Frame();
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    engine.Frame();
    Color t = graphic->Tint();
    // Exact equality means the tint must have reached its final colour within one frame. The parts
    // are compared one by one and printed on failure.
    EXPECT_TRUE(t.r == step.tint.r && t.g == step.tint.g && t.b == step.tint.b && t.a == step.tint.a)
        << t.r << " " << t.g << " " << t.b << " " << t.a;
  }
}

}  // namespace
