#pragma once

#include <string_view>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

// The effect templates: one factory per resource path of Phone_Object_Type,
// each building a small tree drawn with the effect textures. Sizes are in
// canvas units (the board's pixels), so the effects belong under a canvas:
// the board's world canvas or a screen canvas. Nothing in them takes touches.
class EffectTemplates {
 public:
  // Registers all sixteen; the app calls it once at start.
  static void Register();

  // The signal's look without its component, for the signal's own template:
  // a glow with a halo, brighter for the fast ("light") signal.
  static engine::GameObject* BuildSignalLook(engine::Scene& scene, engine::GameObject* parent, bool light);

  // The signal's glow (board-local units) and its trigger, and the tag the modules know it by.
  static constexpr float kSignalSize = 110;
  static constexpr float kSignalRadius = 24;
  static constexpr const char* kSignalTag = "Electric";

  // "Textures/Effects/<name>".
  static constexpr std::string_view kTextureFolder = "Textures/Effects/";
};
