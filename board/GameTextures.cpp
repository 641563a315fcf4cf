/*
 * Swaps a leading "Texture/" for "Textures/", so "Texture/Module/a" loads "Textures/Module/a";
 * other paths go to the loader unchanged.
 */
#include "board/GameTextures.h"

#include <string>

#include "engine/Resources.h"

std::shared_ptr<const engine::Image> GameTextures::Load(std::string_view path) {
  if (!path.starts_with(kGamePrefix)) return engine::Resources::LoadImage(path);
  std::string mapped(kResourcePrefix);
  mapped += path.substr(kGamePrefix.size());
  return engine::Resources::LoadImage(mapped);
}
