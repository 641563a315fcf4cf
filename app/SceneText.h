#pragma once

#include <functional>
#include <string>

#include "engine/Math.h"
#include "engine/ui/TextLayout.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

// The texts the scene builders make: labels that never take a touch and, with
// a key, show that key's text in the run's language.
namespace SceneText {

using Place = std::function<void(engine::RectTransform&)>;

inline constexpr engine::Color kShadow{0, 0, 0, 0.42f};

// A label placed by `place` (when given). With `fit` it shrinks (to 85 %)
// or wraps to stay in its box.
engine::Text* Label(engine::GameObject* parent, const std::string& name, const std::string& key, float size,
                    engine::Color color, engine::TextAnchor alignment, const Place& place, bool wrap = true,
                    bool fit = true);

// White on a coloured plate, over a dark copy of itself `shadow` away (x to
// the right, y up) that follows it as it shrinks.
engine::Text* Shadowed(engine::GameObject* parent, const std::string& name, const std::string& key, float size,
                       engine::TextAnchor alignment, const Place& place, bool wrap, engine::Vec2 shadow);

}  // namespace SceneText
