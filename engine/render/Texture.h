#pragma once

#include <cstdint>
#include <memory>

#include "engine/Image.h"

namespace engine {

// Pixels the renderers can draw. Backends upload a texture once and again only
// when its version changes (the glyph atlas grows while text is laid out).
class Texture {
 public:
  explicit Texture(std::shared_ptr<const Image> image, bool smooth = true);
  explicit Texture(Image image, bool smooth = true);
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // One texture per decoded image, so an image shown in many places is uploaded once.
  static std::shared_ptr<Texture> ForImage(const std::shared_ptr<const Image>& image);
  // A 1x1 opaque white texture; solid shapes are drawn with it.
  static const std::shared_ptr<Texture>& White();

  int Width() const { return image_->width; }
  int Height() const { return image_->height; }
  const Image& Pixels() const { return *image_; }
  uint64_t Id() const { return id_; }
  uint64_t Version() const { return version_; }
  bool Smooth() const { return smooth_; }

  // Only for textures made from an owned Image; call Touch() after editing.
  Image* Editable() { return editable_; }
  void Touch() { ++version_; }

 private:
  std::shared_ptr<const Image> image_;
  Image* editable_ = nullptr;
  uint64_t id_;
  uint64_t version_ = 1;
  bool smooth_;
};

}  // namespace engine
