/*
 * Turns picture paths into sprites and touch-free images for the scenes. SceneImage asks
 * ScenePicture for the sprite and uses the fallback colour if it gets null.
 */
#include "app/ScenePicture.h"

#include "engine/render/Sprite.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiImage.h"

engine::SpritePtr ScenePicture(const std::string& path, float border) {
  return ScenePicture(path, border, border, border, border);
}

engine::SpritePtr ScenePicture(const std::string& path, float left, float bottom, float right, float top) {
  if (path.empty()) return nullptr;
  // Decoded when first drawn: the story pages and cartoons a returning player
  // never sees cost nothing.
  auto sprite = engine::Sprite::Deferred("Textures/" + path);
  if (!sprite) return nullptr;
  // The border array runs left, bottom, right, top, so ScenePicture(path, 8) stores 8 in all four
  // slots.
  sprite->border[0] = left, sprite->border[1] = bottom, sprite->border[2] = right, sprite->border[3] = top;
  return sprite;
}

engine::UiImage* SceneImage(engine::GameObject* parent, const char* name, const std::string& picture, engine::Vec2 size,
                            engine::Color fallback) {
  engine::SpritePtr sprite = ScenePicture(picture);
  // A picture is tinted white to keep its own colours; the fallback colour is applied only when
  // there is no sprite.
  engine::UiImage* image = engine::Ui::CreateImage(parent, name, sprite ? engine::Color{1, 1, 1, 1} : fallback, sprite);
  engine::Ui::RectOf(*image).SetSizeDelta(size);
  image->SetRaycastTarget(false);
  return image;
}
