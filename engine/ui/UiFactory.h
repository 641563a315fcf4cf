#pragma once

#include <string>

#include "engine/Math.h"
#include "engine/render/Sprite.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class Button;
class Canvas;
class Component;
class GameObject;
class InputField;
class RectTransform;
class Scene;
class ScrollRect;
class Scrollbar;
class Slider;
class Text;
class Toggle;
class UiImage;
class VerticalLayoutGroup;

// Builds the usual control trees in code, the way a scene editor would:
// every object gets a RectTransform (centred, 100×100 unless said), controls
// get their parts as named children. Everything returned can be restyled.
class Ui {
 public:
  // A screen canvas (or a world one) at the scene root or under `parent`.
  static Canvas* CreateCanvas(Scene& scene, std::string name, int sortingOrder = 0, GameObject* parent = nullptr);
  // A bare UI object.
  static GameObject* CreateObject(GameObject* parent, std::string name);
  static UiImage* CreateImage(GameObject* parent, std::string name, Color color = {}, SpritePtr sprite = nullptr);
  static Text* CreateText(GameObject* parent, std::string name, std::string text, float fontSize = 40,
                          Color color = {0.1f, 0.1f, 0.1f, 1}, TextAnchor alignment = TextAnchor::MiddleCenter);
  // A button with an image and a centred label child "Text".
  static Button* CreateButton(GameObject* parent, std::string name, std::string caption, Color color = {},
                              Color textColor = {0.1f, 0.1f, 0.1f, 1});
  // A toggle: "Background" box with a "Checkmark", and a "Label".
  static Toggle* CreateToggle(GameObject* parent, std::string name, std::string label, bool on = false);
  // A horizontal slider: "Background", "Fill Area/Fill", "Handle Slide Area/Handle".
  static Slider* CreateSlider(GameObject* parent, std::string name, float min = 0, float max = 1, float value = 0);
  // A scroll bar with "Sliding Area/Handle".
  static Scrollbar* CreateScrollbar(GameObject* parent, std::string name, bool vertical = true);
  // An input field with "Placeholder" and "Text" labels.
  static InputField* CreateInputField(GameObject* parent, std::string name, std::string placeholder = "");
  // A vertical scroll list: "Viewport" (clipping) holding "Content", whose
  // VerticalLayoutGroup stacks the rows added under it and sets its height.
  static ScrollRect* CreateScrollList(GameObject* parent, std::string name, float spacing = 8);

  static RectTransform& RectOf(GameObject& object);
  static RectTransform& RectOf(const Component& component);
  // The content object of a scroll list (where rows go).
  static GameObject* ContentOf(ScrollRect& list);
};

}  // namespace engine
