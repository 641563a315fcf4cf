#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Image.h"

namespace engine {

// Pixels the renderers can draw. Backends upload a texture once and again only
// when its version changes (the glyph atlas grows while text is laid out).
class Texture {
 public:
  explicit Texture(std::shared_ptr<const Image> image, bool smooth = true);
  explicit Texture(Image image, bool smooth = true);
  // Decoded by `load` when first drawn (or its pixels asked for), not before:
  // a picture nobody sees costs no decoding. Its size is known up front;
  // pixels that cannot be loaded read as transparent.
  using Loader = std::function<std::shared_ptr<const Image>()>;
  Texture(int width, int height, Loader load, bool smooth = true);
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // One texture per decoded image, so an image shown in many places is uploaded once.
  static std::shared_ptr<Texture> ForImage(const std::shared_ptr<const Image>& image);
  // A 1x1 opaque white texture; solid shapes are drawn with it.
  static const std::shared_ptr<Texture>& White();

  int Width() const { return image_ ? image_->width : width_; }
  int Height() const { return image_ ? image_->height : height_; }
  const Image& Pixels() const {
    if (!image_) Load();
    return *image_;
  }
  bool Loaded() const { return image_ != nullptr; }
  // Whether its pixels can be decoded again once let go (a picture's file).
  bool Reloadable() const { return load_ != nullptr; }
  // Lets a reloadable picture's decoded pixels go (a renderer that keeps its
  // own copy, such as the window's, needs them no more); the next ask decodes
  // them again. Does nothing to other textures.
  void ReleasePixels() {
    if (load_) image_.reset();
  }
  uint64_t Id() const { return id_; }
  uint64_t Version() const { return version_; }
  bool Smooth() const { return smooth_; }

  // Only for textures made from an owned Image; call Touch() after editing.
  Image* Editable() { return editable_; }
  void Touch() { ++version_; }

 private:
  void Load() const;

  mutable std::shared_ptr<const Image> image_;
  Loader load_;
  int width_ = 0, height_ = 0;
  Image* editable_ = nullptr;
  uint64_t id_;
  uint64_t version_ = 1;
  bool smooth_;
};

}  // namespace engine
