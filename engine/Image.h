#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace engine {

// RGBA8, row-major, top row first; pixel = R | G<<8 | B<<16 | A<<24
// (the byte order of SDL_PIXELFORMAT_ABGR8888 on little endian).
struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;

  static constexpr uint32_t Pack(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
  }
  uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  bool Empty() const { return width <= 0 || height <= 0; }
};

// Decodes a PNG (or anything SDL_image reads); null when missing or unreadable.
std::shared_ptr<Image> LoadImageFile(const std::filesystem::path& file);
// Writes a PNG; false (and a warning) when it cannot.
bool SaveImagePng(const Image& image, const std::filesystem::path& file);

}  // namespace engine
