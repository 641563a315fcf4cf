/*
 * Saves an image through SDL_image by wrapping its pixels in a temporary SDL surface.
 */
#include "engine/render/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/Log.h"

namespace engine {

bool WritePngFile(const Image& image, const std::filesystem::path& file) {
  if (image.Empty() || image.pixels.size() < static_cast<std::size_t>(image.width) * image.height) {
    Log::Warning("screenshot: nothing to write to " + file.string());
    return false;
  }
  // The surface borrows the pixels rather than copying them, so freeing it leaves the image
  // intact. ABGR8888 means red in the lowest byte of each 32-bit pixel.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.pixels.data()), image.width, image.height, 32,
                                         image.width * 4, SDL_PIXELFORMAT_ABGR8888);
  if (!surface) {
    Log::Warning(std::string("screenshot: ") + SDL_GetError());
    return false;
  }
  bool ok = IMG_SavePNG(surface, file.string().c_str()) == 0;
  if (!ok) Log::Warning("screenshot: cannot write " + file.string() + ": " + IMG_GetError());
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace engine
