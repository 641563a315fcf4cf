/*
 * Turns a picture path into a deferred sprite, so "Texture/a/b" becomes "Textures/a/b" and other
 * paths pass unchanged.
 */
#include "board/GameTextures.h"

#include <string>

#include "engine/render/Sprite.h"

std::shared_ptr<engine::Sprite> GameTextures::Load(std::string_view path) {
  if (!path.starts_with(kGamePrefix)) return engine::Sprite::Deferred(path);
  std::string mapped(kResourcePrefix);
  mapped += path.substr(kGamePrefix.size());
  return engine::Sprite::Deferred(mapped);
}
