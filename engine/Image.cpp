/*
 * Converts between image files and the tightly packed pixel array of Image, using SDL surfaces as
 * the step between; failures come back as null or false, not as exceptions.
 */
#include "engine/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/Log.h"

namespace engine {

std::shared_ptr<Image> LoadImageFile(const std::filesystem::path& file) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) return nullptr;
  // Whatever the file's own format, this gives four bytes per pixel in the layout Image::Pack
  // uses, so rows can be copied unchanged.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return nullptr;
  auto image = std::make_shared<Image>();
  image->width = rgba->w;
  image->height = rgba->h;
  image->pixels.resize(static_cast<std::size_t>(rgba->w) * rgba->h);
  SDL_LockSurface(rgba);
  // Copied row by row because pitch, the surface's bytes per row, may exceed width * 4, while
  // image->pixels has no padding.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(&image->pixels[static_cast<std::size_t>(y) * rgba->w],
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                static_cast<std::size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return image;
}

bool SaveImagePng(const Image& image, const std::filesystem::path& file) {
  if (image.Empty() || image.pixels.size() < static_cast<std::size_t>(image.width) * image.height) {
    Log::Warning("Cannot write " + file.string() + ": the image is empty");
    return false;
  }
  // The surface borrows the image's pixels without copying, so freeing it below leaves them alone.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.pixels.data()), image.width, image.height, 32,
                                         image.width * 4, SDL_PIXELFORMAT_ABGR8888);
  if (!surface) {
    Log::Warning("Cannot write " + file.string() + ": " + SDL_GetError());
    return false;
  }
  bool ok = IMG_SavePNG(surface, file.c_str()) == 0;
  if (!ok) Log::Warning("Cannot write " + file.string() + ": " + IMG_GetError());
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace engine
