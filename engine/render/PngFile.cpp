/*
 * Turns an image into a PNG in two stages: SDL_image encodes into a string through a custom
 * stream, then plain POSIX calls put that string on disk. The target is opened, and so truncated,
 * only after encoding has succeeded, so a failed encode leaves an earlier file as it was. Each
 * failure ends in one warning and false.
 */
#include "engine/render/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/Log.h"

namespace engine {
namespace {

// An SDL stream that only collects what is written: the encoder's output
// lands in memory, and the file is then written with every error seen (the
// stdio stream SDL_image writes through reports none of a failed flush).
size_t Collect(SDL_RWops* stream, const void* data, size_t size, size_t count) {
  auto* bytes = static_cast<std::string*>(stream->hidden.unknown.data1);
  bytes->append(static_cast<const char*>(data), size * count);
  // SDL counts objects here, not bytes; returning the full count reports a complete write.
  return count;
}
Sint64 NoSeek(SDL_RWops*, Sint64, int) { return -1; }
Sint64 NoSize(SDL_RWops*) { return -1; }
size_t NoRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
int Release(SDL_RWops* stream) {
  SDL_FreeRW(stream);
  return 0;
}

// Writes all of `bytes` to `file`; the error text, or empty.
std::string WriteAll(const std::filesystem::path& file, const std::string& bytes) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return std::strerror(errno);
  std::string error;
  for (std::size_t done = 0; done < bytes.size() && error.empty();) {
    // A write may take only part: if 4096 of 10000 bytes go out, the next call starts at 4096 with
    // 5904 left.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as failure too, or the loop could spin without progress.
    if (n <= 0)
      error = n < 0 ? std::strerror(errno) : "nothing written";
    else
      done += static_cast<std::size_t>(n);
  }
  // Closing can report a delayed write error; an earlier error is kept.
  if (::close(fd) != 0 && error.empty()) error = std::strerror(errno);
  return error;
}

}  // namespace

bool WritePngFile(const Image& image, const std::filesystem::path& file) {
  if (image.Empty() || image.pixels.size() < static_cast<std::size_t>(image.width) * image.height) {
    Log::Warning("screenshot: nothing to write to " + file.string());
    return false;
  }
  // The surface borrows the image's pixels, red in the low byte, so the image must outlive it.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.pixels.data()), image.width, image.height, 32,
                                         image.width * 4, SDL_PIXELFORMAT_ABGR8888);
  if (!surface) {
    Log::Warning(std::string("screenshot: ") + SDL_GetError());
    return false;
  }
  std::string bytes;
  SDL_RWops* stream = SDL_AllocRW();
  bool ok = stream != nullptr;
  if (stream) {
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->write = Collect;
    stream->seek = NoSeek;
    stream->size = NoSize;
    stream->read = NoRead;
    stream->close = Release;
    stream->hidden.unknown.data1 = &bytes;
    // The 1 makes SDL_image close the stream, which frees it through Release.
    ok = IMG_SavePNG_RW(surface, stream, 1) == 0;
  }
  SDL_FreeSurface(surface);
  if (!ok) {
    Log::Warning("screenshot: cannot encode " + file.string() + ": " + IMG_GetError());
    return false;
  }
  if (std::string error = WriteAll(file, bytes); !error.empty()) {
    Log::Warning("screenshot: cannot write " + file.string() + ": " + error);
    std::error_code ec;
    // Removes a partial file, but leaves targets such as devices alone.
    if (std::filesystem::is_regular_file(file, ec)) std::filesystem::remove(file, ec);
    return false;
  }
  return true;
}

}  // namespace engine
