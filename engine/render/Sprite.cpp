/*
 * Builds sprites over shared textures and turns points of a sprite into texture coordinates.
 * FromImage and Deferred differ in where the texture comes from, an already decoded image or a
 * file left undecoded, and both end in Create. Deferred reads just the file's header and hands the
 * texture a loader to run later.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float pixelsPerUnit) {
  if (!texture) return nullptr;
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = std::move(texture);
  sprite->rect = rect;
  sprite->pivot = pivot;
  // Zero or a negative value falls back to 100, so the stored scale is above zero.
  sprite->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  return sprite;
}

std::shared_ptr<Sprite> Sprite::FromImage(const std::shared_ptr<const Image>& image, Vec2 pivot, float pixelsPerUnit) {
  if (!image || image->Empty()) return nullptr;
  return Create(Texture::ForImage(image), {0, 0, float(image->width), float(image->height)}, pivot, pixelsPerUnit);
}

namespace {
// Width and height from a PNG's header (its first chunk, IHDR).
bool PngSize(const std::filesystem::path& file, int& width, int& height) {
  std::ifstream in(file, std::ios::binary);
  unsigned char head[24];
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(std::begin(kSignature), std::end(kSignature), head) || std::memcmp(head + 12, "IHDR", 4) != 0)
    return false;
  // PNG stores numbers with the high byte first: 00 00 02 80 gives 2 * 256 + 128 = 640.
  auto big = [&](int at) {
    return static_cast<uint32_t>(head[at]) << 24 | static_cast<uint32_t>(head[at + 1]) << 16 |
           static_cast<uint32_t>(head[at + 2]) << 8 | static_cast<uint32_t>(head[at + 3]);
  };
  const uint32_t w = big(16), h = big(20);
  constexpr uint32_t kLargest = 1u << 14;
  // The limit of 16384 a side also keeps both casts to int in range.
  if (w == 0 || h == 0 || w > kLargest || h > kLargest) return false;
  width = static_cast<int>(w), height = static_cast<int>(h);
  return true;
}
}  // namespace

std::shared_ptr<Sprite> Sprite::Deferred(std::string_view path, Vec2 pivot, float pixelsPerUnit) {
  // One texture per picture while any sprite holds it, so a picture shown in
  // many places is decoded and uploaded once.
  static std::map<std::string, std::weak_ptr<Texture>, std::less<>> known;
  // The key is the path as asked for, and a hit skips the file system altogether.
  if (auto it = known.find(path); it != known.end())
    if (auto texture = it->second.lock()) {
      // Read before the call, since the move may empty the pointer before the other arguments are
      // evaluated.
      const float w = float(texture->Width()), h = float(texture->Height());
      return Create(std::move(texture), {0, 0, w, h}, pivot, pixelsPerUnit);
    }
  auto file = Resources::Resolve(path, {".png"});
  int width = 0, height = 0;
  if (!file) {
    Log::Warning("Missing image \"" + std::string(path) + "\"");
    return nullptr;
  }
  if (!PngSize(*file, width, height)) {
    Log::Warning("Unreadable image " + file->string());
    return nullptr;
  }
  // May run more than once: after ReleasePixels the next ask for pixels calls it again.
  auto texture = std::make_shared<Texture>(width, height, [file = *file]() -> std::shared_ptr<const Image> {
    auto image = LoadImageFile(file);
    if (!image) Log::Warning("Unreadable image " + file.string());
    return image;
  });
  known.insert_or_assign(std::string(path), texture);
  // Drops just the entries whose texture is gone, so more than 512 living ones all stay.
  if (known.size() > 512) std::erase_if(known, [](auto& e) { return e.second.expired(); });
  return Create(std::move(texture), {0, 0, float(width), float(height)}, pivot, pixelsPerUnit);
}

Vec2 Sprite::Uv(float u, float v) const {
  float w = texture && texture->Width() > 0 ? float(texture->Width()) : 1.f;
  // v is flipped because rows count downwards: with a rect 32 high at y 0 in a texture 64 high, v
  // = 0 gives 0.5 and v = 1 gives 0.
  float h = texture && texture->Height() > 0 ? float(texture->Height()) : 1.f;
  return {(rect.x + u * rect.width) / w, (rect.y + (1 - v) * rect.height) / h};
}

}  // namespace engine
