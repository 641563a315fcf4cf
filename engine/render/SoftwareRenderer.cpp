#include "engine/render/SoftwareRenderer.h"

#include <SDL.h>

#include <cstring>

#include "engine/Log.h"

namespace engine {

SoftwareRenderer::SoftwareRenderer(int width, int height) { Resize(width, height); }

SoftwareRenderer::~SoftwareRenderer() {
  Attach(nullptr);
  if (surface_) SDL_FreeSurface(surface_);
}

void SoftwareRenderer::Resize(int width, int height) {
  width = width > 0 ? width : 1;
  height = height > 0 ? height : 1;
  if (surface_ && width == width_ && height == height_) return;
  Attach(nullptr);
  if (surface_) SDL_FreeSurface(surface_);
  width_ = width;
  height_ = height;
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888);
  if (!surface_) {
    Log::Error(std::string("software renderer: no surface: ") + SDL_GetError());
    return;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer) Log::Error(std::string("software renderer: ") + SDL_GetError());
  Attach(renderer);
}

std::shared_ptr<Image> SoftwareRenderer::ReadPixels() {
  if (!surface_) return nullptr;
  auto image = std::make_shared<Image>();
  image->width = width_;
  image->height = height_;
  image->pixels.resize(static_cast<std::size_t>(width_) * height_);
  SDL_LockSurface(surface_);
  for (int y = 0; y < height_; ++y)
    std::memcpy(&image->pixels[static_cast<std::size_t>(y) * width_],
                static_cast<const uint8_t*>(surface_->pixels) + static_cast<std::size_t>(y) * surface_->pitch,
                static_cast<std::size_t>(width_) * 4);
  SDL_UnlockSurface(surface_);
  return image;
}

}  // namespace engine
