/*
 * Builds text labels that take no touches, optionally fitted and localized, and pairs of a text
 * with its shadow. Shadowed calls Label twice with the same placement, shifts the first copy and
 * links it to the second one's FitText.
 */
#include "app/SceneText.h"

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "ui/FitText.h"
#include "ui/LocalizedText.h"

namespace SceneText {

engine::Text* Label(engine::GameObject* parent, const std::string& name, const std::string& key, float size,
                    engine::Color color, engine::TextAnchor alignment, const Place& place, bool wrap, bool fit) {
  engine::Text* text = engine::Ui::CreateText(parent, name, "", size, color, alignment);
  text->SetRaycastTarget(false);
  text->SetWrap(wrap);
  if (place) place(engine::Ui::RectOf(*text));
  if (fit) text->gameObject().AddComponent<FitText>();
  // With an empty key no LocalizedText is added, and the label stays blank until something else
  // sets its text.
  if (!key.empty()) text->gameObject().AddComponent<LocalizedText>()->key = key;
  return text;
}

engine::Text* Shadowed(engine::GameObject* parent, const std::string& name, const std::string& key, float size,
                       engine::TextAnchor alignment, const Place& place, bool wrap, engine::Vec2 shadow) {
  engine::Text* under = Label(parent, name + "Shadow", "", size, kShadow, alignment, place, wrap);
  // The offset is added after the placement has run: a label placed at x 10 with shadow.x 2 has
  // its shadow at 12.
  under->gameObject().transform().localPosition.x += shadow.x;
  under->gameObject().transform().localPosition.y += shadow.y;
  engine::Text* text = Label(parent, name, key, size, {1, 1, 1, 1}, alignment, place, wrap);
  // Needs the FitText that Label adds when fit is true; fit is left to its default here, so that
  // default must stay true.
  text->gameObject().GetComponent<FitText>()->shadow_ = under;
  return text;
}

}  // namespace SceneText
