#include "engine/render/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace engine {
namespace {
Uint8 Channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
}  // namespace

SdlRenderer::~SdlRenderer() {
  ReleaseTextures();
  if (renderer_) SDL_DestroyRenderer(renderer_);
}

void SdlRenderer::Attach(SDL_Renderer* renderer) {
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

SDL_Texture* SdlRenderer::Upload(const std::shared_ptr<Texture>& texture) {
  auto& cached = textures_[texture->Id()];
  cached.drawn = frames_;
  if (cached.sdl && cached.version == texture->Version()) return cached.sdl;
  const Image& image = texture->Pixels();
  if (image.Empty()) return nullptr;
  if (cached.sdl) {
    int w = 0, h = 0;
    SDL_QueryTexture(cached.sdl, nullptr, nullptr, &w, &h);
    if (w != image.width || h != image.height) {
      SDL_DestroyTexture(cached.sdl);
      cached.sdl = nullptr;
    }
  }
  if (!cached.sdl) {
    cached.sdl =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!cached.sdl) {
      Log::Warning(std::string("texture upload failed: ") + SDL_GetError());
      textures_.erase(texture->Id());
      return nullptr;
    }
    SDL_SetTextureBlendMode(cached.sdl, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(cached.sdl, texture->Smooth() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  }
  SDL_UpdateTexture(cached.sdl, nullptr, image.pixels.data(), image.width * 4);
  cached.texture = texture;
  cached.version = texture->Version();
  texture->ReleasePixels();
  return cached.sdl;
}

void SdlRenderer::ConvertVertices(const DrawList& list) {
  const auto& vertices = list.Vertices();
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
    sdl = Upload(batch.texture);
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
