#include "app/ScenePicture.h"

#include "engine/Resources.h"

engine::SpritePtr ScenePicture(const std::string& path, float border) {
  return ScenePicture(path, border, border, border, border);
}

engine::SpritePtr ScenePicture(const std::string& path, float left, float bottom, float right, float top) {
  if (path.empty()) return nullptr;
  auto image = engine::Resources::LoadImage("Textures/" + path);
  if (!image) return nullptr;
  auto sprite = engine::Sprite::FromImage(image);
  sprite->border[0] = left, sprite->border[1] = bottom, sprite->border[2] = right, sprite->border[3] = top;
  return sprite;
}
