/*
 * Holds the pixels behind a texture, given at once or fetched by a loader at the first ask, and
 * shares one texture among users of the same image.
 */
#include "engine/render/Texture.h"

#include <atomic>
#include <unordered_map>

namespace engine {
namespace {
// Ids are not reused, so a renderer can key its own copies by them.
std::atomic<uint64_t> nextId{1};
}

Texture::Texture(std::shared_ptr<const Image> image, bool smooth)
    : image_(image ? std::move(image) : std::make_shared<Image>()), id_(nextId++), smooth_(smooth) {}

Texture::Texture(Image image, bool smooth) : id_(nextId++), smooth_(smooth) {
  auto owned = std::make_shared<Image>(std::move(image));
  // Taken while the image is still mutable; image_ then owns it as const, and with no loader
  // ReleasePixels leaves it in place.
  editable_ = owned.get();
  image_ = std::move(owned);
}

Texture::Texture(int width, int height, Loader load, bool smooth)
    : load_(std::move(load)), width_(width), height_(height), id_(nextId++), smooth_(smooth) {}

void Texture::Load() const {
  std::shared_ptr<const Image> image = load_ ? load_() : nullptr;
  // A failed load or a wrong size becomes a blank of the promised size, so Width and Height stay
  // true for sprites already cut from it.
  if (!image || image->width != width_ || image->height != height_) {
    auto blank = std::make_shared<Image>();
    blank->width = width_, blank->height = height_;
    blank->pixels.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    image = std::move(blank);
  }
  image_ = std::move(image);
}

std::shared_ptr<Texture> Texture::ForImage(const std::shared_ptr<const Image>& image) {
  if (!image) return nullptr;
  struct Entry {
    std::weak_ptr<const Image> image;
    std::weak_ptr<Texture> texture;
  };
  static std::unordered_map<const Image*, Entry> cache;
  auto& entry = cache[image.get()];
  auto known = entry.image.lock();
  // A new image can get the address of a freed one; the old weak pointer then locks to null and
  // the stale texture is not returned.
  if (known == image)
    if (auto texture = entry.texture.lock()) return texture;
  auto texture = std::make_shared<Texture>(image);
  entry = {image, texture};
  if (cache.size() > 512) std::erase_if(cache, [](auto& e) { return e.second.image.expired(); });
  return texture;
}

const std::shared_ptr<Texture>& Texture::White() {
  static const std::shared_ptr<Texture> white = [] {
    Image image;
    image.width = image.height = 1;
    image.pixels = {Image::Pack(255, 255, 255, 255)};
    return std::make_shared<Texture>(std::move(image), false);
  }();
  return white;
}

}  // namespace engine
