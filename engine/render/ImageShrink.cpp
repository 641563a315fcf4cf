#include "engine/render/ImageShrink.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {
// How much of each output pixel along one axis a source pixel covers: source
// pixel i spans [i, i + 1) * to / from in output pixels, which touches at most
// two output pixels while shrinking.
struct Cover {
  int out;
  float first;   // share of pixel `out`
  float second;  // share of pixel `out + 1`
};

std::vector<Cover> Covers(int from, int to) {
  std::vector<Cover> covers(static_cast<std::size_t>(from));
  const double scale = double(to) / double(from);
  for (int i = 0; i < from; ++i) {
    const double a = i * scale, b = (i + 1) * scale;
    const int out = std::min(int(std::floor(a)), to - 1);
    const double split = std::min(b, double(out + 1));
    // The last pixel's end may round past the edge: nothing lies there.
    const float second = out + 1 < to ? float(b - split) : 0.f;
    covers[static_cast<std::size_t>(i)] = {out, float(split - a), second};
  }
  return covers;
}
}  // namespace

Image ShrinkImage(const Image& image, int width, int height) {
  Image out;
  if (image.Empty()) return out;
  out.width = std::clamp(width, 1, image.width);
  out.height = std::clamp(height, 1, image.height);
  if (out.width == image.width && out.height == image.height) return image;
  const auto columns = Covers(image.width, out.width);
  const auto rows = Covers(image.height, out.height);
  const std::size_t ow = static_cast<std::size_t>(out.width);
  // One output row's sums at a time (premultiplied r, g, b and alpha), fed by
  // each source row shrunk across.
  std::vector<float> row(ow * 4), sums(ow * 8, 0.f);
  out.pixels.resize(ow * static_cast<std::size_t>(out.height));
  auto emit = [&](int y, float* acc) {
    uint32_t* dst = &out.pixels[static_cast<std::size_t>(y) * ow];
    for (std::size_t x = 0; x < ow; ++x) {
      const float* p = acc + x * 4;
      const float a = p[3];
      auto channel = [&](float v) { return uint32_t(std::clamp(v, 0.f, 255.f) + 0.5f); };
      const float unmul = a > 0 ? 1.f / a : 0.f;
      dst[x] = a > 0 ? channel(p[0] * unmul) | channel(p[1] * unmul) << 8 | channel(p[2] * unmul) << 16 |
                           channel(a * 255.f) << 24
                     : 0;
    }
  };
  // Two output rows are open at a time: `sums` holds the current one and the next.
  int current = 0;
  float* now = sums.data();
  float* next = sums.data() + ow * 4;
  for (int y = 0; y < image.height; ++y) {
    std::fill(row.begin(), row.end(), 0.f);
    const uint32_t* src = &image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width)];
    for (int x = 0; x < image.width; ++x) {
      const uint32_t p = src[x];
      const float a = float(p >> 24) / 255.f;
      if (a == 0) continue;
      const float r = float(p & 0xff) * a, g = float(p >> 8 & 0xff) * a, b = float(p >> 16 & 0xff) * a;
      const Cover& c = columns[static_cast<std::size_t>(x)];
      float* o = &row[static_cast<std::size_t>(c.out) * 4];
      o[0] += r * c.first, o[1] += g * c.first, o[2] += b * c.first, o[3] += a * c.first;
      if (c.second > 0) o[4] += r * c.second, o[5] += g * c.second, o[6] += b * c.second, o[7] += a * c.second;
    }
    const Cover& c = rows[static_cast<std::size_t>(y)];
    while (current < c.out) {
      emit(current++, now);
      std::fill(now, now + ow * 4, 0.f);
      std::swap(now, next);
    }
    for (std::size_t i = 0; i < ow * 4; ++i) now[i] += row[i] * c.first;
    if (c.second > 0)
      for (std::size_t i = 0; i < ow * 4; ++i) next[i] += row[i] * c.second;
  }
  while (current < out.height) {
    emit(current++, now);
    std::fill(now, now + ow * 4, 0.f);
    std::swap(now, next);
  }
  return out;
}

}  // namespace engine
