#pragma once

#include <memory>
#include <string_view>

namespace engine {
struct Sprite;
}

// The game names its pictures "Texture/<folder>/<name>" (modules, batteries);
// they live under resources/Textures. This is the one place that maps the one
// onto the other. A path without that prefix is loaded as it is. The picture
// is a sprite decoded when first drawn (a board played headless decodes
// none), its pixels its own: it goes with the last sprite that shows it.
class GameTextures {
 public:
  static constexpr std::string_view kGamePrefix = "Texture/";
  static constexpr std::string_view kResourcePrefix = "Textures/";

  static std::shared_ptr<engine::Sprite> Load(std::string_view path);
};
