#include "engine/render/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/render/ImageShrink.h"

namespace engine {
namespace {
// Clamps first, so the cast cannot overflow, then rounds to nearest: 0.5 becomes 127.5 + 0.5 =
// 128.
Uint8 Channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
}  // namespace

SdlRenderer::~SdlRenderer() {
  ReleaseTextures();
  if (renderer_) SDL_DestroyRenderer(renderer_);
}

void SdlRenderer::Attach(SDL_Renderer* renderer) {
  // Destroying an SDL renderer also frees its textures, so the cached pointers must go first or
  // they would dangle.
  ReleaseTextures();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = renderer;
  if (renderer_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::ReleaseTextures() {
  for (auto& [id, cached] : textures_)
    if (cached.sdl) SDL_DestroyTexture(cached.sdl);
  textures_.clear();
}

std::size_t SdlRenderer::UploadedBytes() const {
  std::size_t bytes = 0;
  for (const auto& [id, cached] : textures_)
    if (cached.sdl)
      bytes += static_cast<std::size_t>(cached.size.width) * static_cast<std::size_t>(cached.size.height) * 4;
  return bytes;
}

bool SdlRenderer::UploadedSize(const Texture& texture, int& width, int& height) const {
  auto it = textures_.find(texture.Id());
  if (it == textures_.end() || !it->second.sdl) return false;
  width = it->second.size.width, height = it->second.size.height;
  return true;
}

SdlRenderer::Extent SdlRenderer::DrawnSize(const Texture& texture, const int* indices, int count) const {
  // Each triangle maps texture coordinates to screen pixels; the lengths of
  // that map's two axes are the whole texture's drawn width and height. A
  // sliced frame's corners and its stretched middle differ: the largest counts.
  float width = 0, height = 0;
  for (int i = 0; i + 2 < count; i += 3) {
    const SDL_Vertex& a = scratch_[static_cast<std::size_t>(indices[i])];
    const SDL_Vertex& b = scratch_[static_cast<std::size_t>(indices[i + 1])];
    const SDL_Vertex& c = scratch_[static_cast<std::size_t>(indices[i + 2])];
    const float u1 = b.tex_coord.x - a.tex_coord.x, v1 = b.tex_coord.y - a.tex_coord.y;
    const float u2 = c.tex_coord.x - a.tex_coord.x, v2 = c.tex_coord.y - a.tex_coord.y;
    const float det = u1 * v2 - u2 * v1;
    if (std::fabs(det) < 1e-12f) continue;  // a line of texels stretched: says nothing of the size
    const float x1 = b.position.x - a.position.x, y1 = b.position.y - a.position.y;
    const float x2 = c.position.x - a.position.x, y2 = c.position.y - a.position.y;
    width = std::max(width, std::hypot(x1 * v2 - x2 * v1, y1 * v2 - y2 * v1) / std::fabs(det));
    height = std::max(height, std::hypot(x2 * u1 - x1 * u2, y2 * u1 - y1 * u2) / std::fabs(det));
  }
  // A hair over a whole pixel (layout's rounding) asks for no larger copy.
  auto pixels = [](float drawn, int own) {
    return drawn > 0 ? std::clamp(int(std::ceil(drawn - 0.05f)), 1, own) : own;
  };
  return {pixels(width, texture.Width()), pixels(height, texture.Height())};
}

SDL_Texture* SdlRenderer::Upload(const std::shared_ptr<Texture>& texture, Extent wanted) {
  auto& cached = textures_[texture->Id()];
  if (cached.drawn != frames_) {
    cached.askedBefore = cached.sdl && cached.drawn + 1 == frames_ ? cached.asked : Extent{};
    cached.asked = {};
  }
  cached.drawn = frames_;
  cached.asked = {std::max(cached.asked.width, wanted.width), std::max(cached.asked.height, wanted.height)};
  if (cached.sdl && cached.version == texture->Version()) {
    const bool larger = cached.asked.width > cached.size.width || cached.asked.height > cached.size.height;
    const bool settled =
        cached.askedBefore.width >= cached.asked.width && cached.askedBefore.height >= cached.asked.height;
    // A pop-in starts from nothing: never stretched to twice its upload while it grows.
    const bool blurred = cached.asked.width >= 2 * cached.size.width || cached.asked.height >= 2 * cached.size.height;
    if (!larger || (!settled && !blurred)) return cached.sdl;
  }
  const Image& image = texture->Pixels();
  if (image.Empty()) return nullptr;
  // Only a picture that can be decoded again is kept smaller than its own
  // size: anything else may be drawn larger later with nothing to enlarge from.
  Extent size{image.width, image.height};
  if (texture->Reloadable())
    size = {std::min(image.width, std::max(cached.asked.width, cached.askedBefore.width)),
            std::min(image.height, std::max(cached.asked.height, cached.askedBefore.height))};
  Image shrunk;
  const Image* pixels = &image;
  if (size.width != image.width || size.height != image.height) {
    shrunk = ShrinkImage(image, size.width, size.height);
    pixels = &shrunk;
  }
  if (cached.sdl && (cached.size.width != size.width || cached.size.height != size.height)) {
    SDL_DestroyTexture(cached.sdl);
    cached.sdl = nullptr;
  }
  if (!cached.sdl) {
    cached.sdl =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, size.width, size.height);
    if (!cached.sdl) {
      Log::Warning(std::string("texture upload failed: ") + SDL_GetError());
      textures_.erase(texture->Id());
      return nullptr;
    }
    SDL_SetTextureBlendMode(cached.sdl, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(cached.sdl, texture->Smooth() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  }
  SDL_UpdateTexture(cached.sdl, nullptr, pixels->pixels.data(), size.width * 4);
  cached.size = size;
  cached.texture = texture;
  cached.version = texture->Version();
  texture->ReleasePixels();
  return cached.sdl;
}

void SdlRenderer::ConvertVertices(const DrawList& list) {
  const auto& vertices = list.Vertices();
  // One entry per list vertex at the same position, so the list's indices fit unchanged.
  scratch_.resize(vertices.size());
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const Vertex& v = vertices[i];
    scratch_[i] = {{v.position.x, v.position.y},
                   {Channel(v.color.r), Channel(v.color.g), Channel(v.color.b), Channel(v.color.a)},
                   {v.uv.x, v.uv.y}};
  }
}

void SdlRenderer::DrawThroughSdl(const DrawList::Batch& batch, const int* indices, int count) {
  if (count <= 0) return;
  if (batch.clip) {
    if (batch.clip->Empty()) return;
    SDL_Rect r{int(std::floor(batch.clip->x)), int(std::floor(batch.clip->y)), int(std::ceil(batch.clip->width)),
               int(std::ceil(batch.clip->height))};
    SDL_RenderSetClipRect(renderer_, &r);
  } else {
    SDL_RenderSetClipRect(renderer_, nullptr);
  }
  // Solid shapes go untextured: SDL turns a clipped, stretched 1×1 texture
  // into nothing when the clip leaves less than one source pixel.
  SDL_Texture* sdl = nullptr;
  if (batch.texture != Texture::White()) {
    const Texture& texture = *batch.texture;
    const Extent own{texture.Width(), texture.Height()};
    sdl = Upload(batch.texture, texture.Reloadable() ? DrawnSize(texture, indices, count) : own);
    if (!sdl) return;
  }
  SDL_RenderGeometry(renderer_, sdl, scratch_.data(), static_cast<int>(scratch_.size()), indices, count);
}

void SdlRenderer::EndFrame() {
  SDL_RenderSetClipRect(renderer_, nullptr);
  FinishFrame();
  // Drop uploads whose texture is gone, or that are not drawn and can be
  // decoded again, now and then.
  if (++frames_ % 120 == 0) {
    for (auto it = textures_.begin(); it != textures_.end();) {
      const auto texture = it->second.texture.lock();
      if (!texture || (texture->Reloadable() && frames_ - it->second.drawn > kIdleFrames)) {
        if (it->second.sdl) SDL_DestroyTexture(it->second.sdl);
        it = textures_.erase(it);
      } else {
        ++it;
      }
    }
  }
}

void SdlRenderer::Draw(const DrawList& list, Color clear) {
  if (!renderer_) return;
  SDL_SetRenderDrawColor(renderer_, Channel(clear.r), Channel(clear.g), Channel(clear.b), Channel(clear.a));
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderClear(renderer_);
  ConvertVertices(list);
  const auto& indices = list.Indices();
  for (const auto& batch : list.Batches())
    DrawThroughSdl(batch, indices.data() + batch.firstIndex, static_cast<int>(batch.indexCount));
  EndFrame();
}

}  // namespace engine
