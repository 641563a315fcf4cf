#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/render/SdlRenderer.h"

struct SDL_Surface;

namespace engine {

// Draws into an image in memory: needs no display, so headless runs and
// tests can take screenshots. Quads (sprites, images, glyphs, particles) are
// drawn by our own rasteriser straight into the pixels; anything else (trail
// ribbons) goes through SDL's software renderer. A picture, or a part of
// one, drawn at another size in two frames running is scaled once for that
// size and kept, so a frame mostly copies and blends pixel for pixel; sizes
// that change every frame (a scale animation) are sampled directly.
class SoftwareRenderer : public SdlRenderer {
 public:
  SoftwareRenderer(int width, int height);
  ~SoftwareRenderer() override;

  const char* Name() const override { return "software"; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void Resize(int width, int height);
  void Draw(const DrawList& list, Color clear) override;
  std::shared_ptr<Image> ReadPixels() override;

  // Bytes of scaled copies kept at most; the longest unused go first.
  static constexpr std::size_t kScaledBytes = 16u << 20;
  std::size_t ScaledCopyCount() const { return scaled_.size(); }

 protected:
  void FinishFrame() override {}

 private:
  struct ScaledKey {
    uint64_t id, version;
    int width, height;
    float u0, v0, u1, v1;  // the part of the picture, in texture coordinates
    bool operator==(const ScaledKey&) const = default;
  };
  struct ScaledHash {
    std::size_t operator()(const ScaledKey& k) const {
      auto bits = [](float f) {
        uint32_t b;
        std::memcpy(&b, &f, 4);
        return uint64_t(b);
      };
      return std::hash<uint64_t>()(k.id * 0x9E3779B97F4A7C15ull ^ k.version * 0xC2B2AE3D27D4EB4Full ^
                                   (uint64_t(uint32_t(k.width)) << 32 | uint32_t(k.height)) ^
                                   (bits(k.u0) << 32 | bits(k.v0)) * 0x165667B19E3779F9ull ^
                                   (bits(k.u1) << 32 | bits(k.v1)) * 0x27D4EB2F165667C5ull);
    }
  };
  struct Scaled {
    Image image;
    uint64_t used = 0;  // frame it was last drawn in
  };
  bool Opaque(const Texture& texture);
  // The part [u0, u1] × [v0, v1] of the texture at width × height pixels,
  // or null while that size has not been asked for in the frame before.
  const Image* ScaledCopy(const Texture& texture, Vec2 uv0, Vec2 uv1, int width, int height);

  SDL_Surface* surface_ = nullptr;
  int width_ = 0, height_ = 0;
  uint64_t frame_ = 0;
  struct Opacity {
    uint64_t version = 0;
    bool opaque = false;
  };
  std::unordered_map<uint64_t, Opacity> opaque_;  // by texture id
  std::unordered_map<ScaledKey, Scaled, ScaledHash> scaled_;
  std::size_t scaledBytes_ = 0;
  // Sizes asked for lately that have no copy yet, and the frame they were asked in.
  struct Wanted {
    ScaledKey key{};
    uint64_t frame = 0;
  };
  std::array<Wanted, 1024> wanted_{};
  std::size_t nextWanted_ = 0;
  std::vector<int> pending_;  // triangles waiting for SDL, in draw order
};

}  // namespace engine
