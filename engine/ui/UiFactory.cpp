/*
 * Builds ready-made controls as small trees of objects, each with a RectTransform, and returns the
 * component a caller works with. The larger builders are put together from CreateObject,
 * CreateImage and CreateText, then add the control component and hand it the parts it drives.
 * Sizes and colours are starting values that callers can change through the returned component and
 * RectOf.
 */
#include "engine/ui/UiFactory.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {

Canvas* Ui::CreateCanvas(Scene& scene, std::string name, int sortingOrder, GameObject* parent) {
  GameObject* o = scene.CreateObject(std::move(name), parent);
  o->AddComponent<RectTransform>();
  auto* canvas = o->AddComponent<Canvas>();
  canvas->SetSortingOrder(sortingOrder);
  return canvas;
}

// The parent supplies the scene, so it must not be null; CreateCanvas is given its scene
// separately.
GameObject* Ui::CreateObject(GameObject* parent, std::string name) {
  GameObject* o = parent->scene().CreateObject(std::move(name), parent);
  o->AddComponent<RectTransform>();
  return o;
}

UiImage* Ui::CreateImage(GameObject* parent, std::string name, Color color, SpritePtr sprite) {
  auto* image = CreateObject(parent, std::move(name))->AddComponent<UiImage>();
  image->SetColor(color);
  image->SetSprite(std::move(sprite));
  return image;
}

Text* Ui::CreateText(GameObject* parent, std::string name, std::string text, float fontSize, Color color,
                     TextAnchor alignment) {
  auto* label = CreateObject(parent, std::move(name))->AddComponent<Text>();
  label->SetText(std::move(text));
  label->SetFontSize(fontSize);
  label->SetColor(color);
  label->SetAlignment(alignment);
  return label;
}

Button* Ui::CreateButton(GameObject* parent, std::string name, std::string caption, Color color, Color textColor) {
  UiImage* image = CreateImage(parent, std::move(name), color);
  RectOf(*image).SetSizeDelta({320, 110});
  auto* label = CreateText(&image->gameObject(), "Text", std::move(caption), 44, textColor);
  RectOf(*label).Stretch(12, 6, 12, 6);
  // The label covers most of the button, so it is taken out of pointer hits and leaves them to the
  // image behind it.
  label->SetRaycastTarget(false);
  return image->gameObject().AddComponent<Button>();
}

Toggle* Ui::CreateToggle(GameObject* parent, std::string name, std::string label, bool on) {
  GameObject* root = CreateObject(parent, std::move(name));
  RectOf(*root).SetSizeDelta({360, 80});
  UiImage* box = CreateImage(root, "Background", {0.92f, 0.92f, 0.92f, 1});
  RectOf(*box).Place({0, 0.5f}, {0, 0}, {64, 64});
  UiImage* check = CreateImage(&box->gameObject(), "Checkmark", {0.2f, 0.6f, 0.3f, 1});
  RectOf(*check).Stretch(12, 12, 12, 12);
  check->SetRaycastTarget(false);
  auto* text = CreateText(root, "Label", std::move(label), 38, {0.1f, 0.1f, 0.1f, 1}, TextAnchor::MiddleLeft);
  // 84 is the 64-wide box plus a gap of 20, which keeps the label clear of it.
  RectOf(*text).Stretch(84, 0, 0, 0);
  auto* toggle = root->AddComponent<Toggle>();
  // The root has no graphic of its own for Selectable::Awake to find, so the box is named here;
  // Awake keeps a target that is already set.
  toggle->SetTargetGraphic(box);
  toggle->SetCheckmark(check);
  toggle->SetIsOnWithoutNotify(on);
  check->SetEnabled(on);
  return toggle;
}

Slider* Ui::CreateSlider(GameObject* parent, std::string name, float min, float max, float value) {
  GameObject* root = CreateObject(parent, std::move(name));
  RectOf(*root).SetSizeDelta({600, 60});
  UiImage* track = CreateImage(root, "Background", {0.8f, 0.8f, 0.82f, 1});
  RectOf(*track).Stretch(0, 18, 0, 18);
  GameObject* fillArea = CreateObject(root, "Fill Area");
  RectOf(*fillArea).Stretch(0, 18, 0, 18);
  UiImage* fill = CreateImage(fillArea, "Fill", {0.25f, 0.55f, 0.95f, 1});
  // With no size of its own, the fill is exactly as large as the span between the anchors that
  // Slider::UpdateVisuals gives it.
  RectOf(*fill).SetSizeDelta({0, 0}).SetPivot({0, 0.5f});
  fill->SetRaycastTarget(false);
  GameObject* handleArea = CreateObject(root, "Handle Slide Area");
  // Spans the same width as the fill area, so the handle's centre and the fill's end meet at the
  // same fraction. This is also the area Slider::SetFromPointer measures the pointer in.
  RectOf(*handleArea).Stretch(0, 0, 0, 0);
  UiImage* handle = CreateImage(handleArea, "Handle", {1, 1, 1, 1});
  // The handle's left and right anchors coincide, so 56 is its whole width; vertically the anchors
  // span the area and 0 adds nothing.
  RectOf(*handle).SetSizeDelta({56, 0});
  auto* slider = root->AddComponent<Slider>();
  slider->SetTargetGraphic(handle);
  slider->SetFillRect(&RectOf(*fill));
  slider->SetHandleRect(&RectOf(*handle));
  // The range goes first because values are clamped to the range in force: 50 set under the
  // default 0..1 would be cut to 1 and stay there after widening to 0..100.
  slider->SetRange(min, max);
  slider->SetValueWithoutNotify(value);
  return slider;
}

Scrollbar* Ui::CreateScrollbar(GameObject* parent, std::string name, bool vertical) {
  UiImage* track = CreateImage(parent, std::move(name), {0.85f, 0.85f, 0.87f, 1});
  RectOf(*track).SetSizeDelta(vertical ? Vec2{24, 400} : Vec2{400, 24});
  GameObject* area = CreateObject(&track->gameObject(), "Sliding Area");
  RectOf(*area).Stretch(2, 2, 2, 2);
  UiImage* handle = CreateImage(area, "Handle", {0.45f, 0.45f, 0.5f, 1});
  RectOf(*handle).SetSizeDelta({0, 0});
  auto* bar = track->gameObject().AddComponent<Scrollbar>();
  // Names the handle as the part that shows the state, since the graphic on the bar's own object
  // is the track.
  bar->SetTargetGraphic(handle);
  bar->SetDirection(vertical ? SliderDirection::BottomToTop : SliderDirection::LeftToRight);
  bar->SetHandleRect(&RectOf(*handle));
  return bar;
}

InputField* Ui::CreateInputField(GameObject* parent, std::string name, std::string placeholder) {
  UiImage* box = CreateImage(parent, std::move(name), {1, 1, 1, 1});
  RectOf(*box).SetSizeDelta({600, 100});
  auto* hint = CreateText(&box->gameObject(), "Placeholder", std::move(placeholder), 40, {0.55f, 0.55f, 0.55f, 1},
                          TextAnchor::MiddleLeft);
  RectOf(*hint).Stretch(20, 8, 20, 8);
  hint->SetRaycastTarget(false);
  auto* text = CreateText(&box->gameObject(), "Text", "", 40, {0.1f, 0.1f, 0.1f, 1}, TextAnchor::MiddleLeft);
  // Same margins, font size and alignment as the placeholder, so typed text appears just where the
  // hint stood.
  RectOf(*text).Stretch(20, 8, 20, 8);
  text->SetRaycastTarget(false);
  // Without wrapping, LayoutText starts a new line only at "\n", so long input runs on in one
  // line.
  text->SetWrap(false);
  auto* field = box->gameObject().AddComponent<InputField>();
  field->SetTextComponent(text);
  field->SetPlaceholder(hint);
  return field;
}

ScrollRect* Ui::CreateScrollList(GameObject* parent, std::string name, float spacing) {
  UiImage* root = CreateImage(parent, std::move(name), {1, 1, 1, 0.35f});
  RectOf(*root).SetSizeDelta({800, 600});
  UiImage* viewport = CreateImage(&root->gameObject(), "Viewport", {1, 1, 1, 0});
  RectOf(*viewport).Stretch();
  viewport->gameObject().AddComponent<RectMask>();
  GameObject* content = CreateObject(&viewport->gameObject(), "Content");
  // Anchored across the viewport's top edge with the pivot at its top, so the content keeps its
  // top in place and extends downwards as its height grows from 0.
  RectOf(*content).SetAnchors({0, 1}, {1, 1}).SetPivot({0.5f, 1}).SetSizeDelta({0, 0});
  auto* layout = content->AddComponent<VerticalLayoutGroup>();
  layout->SetSpacing(spacing);
  layout->SetFitHeight(true);
  auto* scroll = root->gameObject().AddComponent<ScrollRect>();
  scroll->SetViewport(&RectOf(*viewport));
  scroll->SetContent(&RectOf(*content));
  return scroll;
}

// Adds the RectTransform when the object has none, so callers can chain on the result without a
// null check.
RectTransform& Ui::RectOf(GameObject& object) {
  if (auto* rect = object.GetComponent<RectTransform>()) return *rect;
  return *object.AddComponent<RectTransform>();
}

RectTransform& Ui::RectOf(const Component& component) { return RectOf(component.gameObject()); }

// Rows belong under this object, not under the list's root; null when the list has no content set.
GameObject* Ui::ContentOf(ScrollRect& list) { return list.Content() ? &list.Content()->gameObject() : nullptr; }

}  // namespace engine
