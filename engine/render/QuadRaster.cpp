#include "engine/render/QuadRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

// floor and ceil for values well inside int's range, without a library call.
inline int FloorInt(float v) {
  const int i = static_cast<int>(v);
  return i - (v < static_cast<float>(i));
}
inline int CeilInt(float v) { return -FloorInt(-v); }

inline uint32_t Channel(float v) { return static_cast<uint32_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

// A byte as a factor out of 256 (255 → 256), so that x·f >> 8 scales by f/255 exactly at both ends.
inline uint32_t Factor(uint32_t byte) { return byte + (byte >> 7); }

// The quad's colour as factors, applied to straight texels; the result is
// premultiplied by its alpha.
struct Tint {
  uint32_t r = 256, g = 256, b = 256, a = 256;
  bool white = true;  // r, g and b all 256: only alpha to apply

  uint32_t Premultiplied(uint32_t texel) const {
    uint32_t alpha = texel >> 24;
    if (alpha == 0) return 0;
    alpha = (alpha * a) >> 8;
    const uint32_t f = Factor(alpha);
    // Red and blue in one multiplication, green in another.
    uint32_t rb = (((texel & 0xFF00FFu) * f) >> 8) & 0xFF00FFu;
    uint32_t g8 = (((texel & 0xFF00u) * f) >> 8) & 0xFF00u;
    if (!white) {
      rb = (((rb & 0xFFu) * r) >> 8) | ((((rb >> 16) * b) >> 8) << 16);
      g8 = (((g8 >> 8) * g) >> 8) << 8;
    }
    return rb | g8 | alpha << 24;
  }
};

// A premultiplied pixel over the destination: colour + destination·(1 − a),
// alpha a + d·(1 − a), which is SDL's blend mode with straight alpha.
inline void Over(uint32_t& dst, uint32_t src) {
  const uint32_t a = src >> 24;
  if (a == 0) return;
  if (a == 255) {
    dst = src;
    return;
  }
  const uint32_t inv = 256 - Factor(a);
  const uint32_t rb = (((dst & 0xFF00FFu) * inv) >> 8) & 0xFF00FFu;
  const uint32_t ag = ((((dst >> 8) & 0xFF00FFu) * inv) >> 8) & 0xFF00FFu;
  dst = src + (rb | ag << 8);
}

// The same for rows of straight texels, in vector registers (GCC and clang
// vector extensions): each pixel's four channels in four 16-bit lanes.
typedef uint8_t Bytes8 __attribute__((vector_size(8)));
typedef uint16_t Lanes8 __attribute__((vector_size(16)));
typedef uint8_t Bytes16 __attribute__((vector_size(16)));
typedef uint16_t Lanes16 __attribute__((vector_size(32)));

// Two (Lanes8) or four (Lanes16) texels tinted and blended over the destination.
template <class Bytes, class Lanes>
inline void BlendPixels(uint32_t* __restrict dst, const uint32_t* __restrict src, const Tint& t) {
  constexpr int kLanes = sizeof(Lanes) / sizeof(uint16_t);
  Lanes tint, alphaLanes, full;
  for (int k = 0; k < kLanes; ++k) {
    const int channel = k % 4;
    tint[k] = uint16_t(channel == 0 ? t.r : channel == 1 ? t.g : channel == 2 ? t.b : t.a);
    alphaLanes[k] = channel == 3 ? 0xFFFF : 0;
    full[k] = 256;
  }
  Bytes s8, d8;
  std::memcpy(&s8, src, sizeof s8);
  std::memcpy(&d8, dst, sizeof d8);
  Lanes s = __builtin_convertvector(s8, Lanes);
  s = (s * tint) >> 8;
  Lanes a;
  if constexpr (kLanes == 16)
    a = __builtin_shufflevector(s, s, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
  else
    a = __builtin_shufflevector(s, s, 3, 3, 3, 3, 7, 7, 7, 7);
  const Lanes f = a + (a >> 7);
  const Lanes premultiplied = (((s * f) >> 8) & ~alphaLanes) | (a & alphaLanes);
  const Lanes d = __builtin_convertvector(d8, Lanes);
  const Bytes out = __builtin_convertvector(premultiplied + ((d * (full - f)) >> 8), Bytes);
  std::memcpy(dst, &out, sizeof out);
}

// On x86-64 a second copy for processors with AVX2 holds four pixels in one register.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(__SANITIZE_ADDRESS__)
#define ZORVIK_WIDE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ZORVIK_WIDE_CLONES
#endif

// Four pixels a step, then a pair, then an odd last one alone: every pixel
// but that one gets the vector arithmetic, so the result does not depend on
// where a row starts.
ZORVIK_WIDE_CLONES
void TintOverRow(uint32_t* __restrict dst, const uint32_t* __restrict src, int count, const Tint& t) {
  // Untinted and at full alpha, opaque texels cover what is there.
  const bool plain = t.white && t.a == 256;
  constexpr uint64_t kAlphas = 0xFF000000FF000000ull;
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    uint64_t pairs[2];
    std::memcpy(pairs, src + i, 16);
    if (((pairs[0] | pairs[1]) & kAlphas) == 0) continue;  // all four transparent
    if (plain && (pairs[0] & pairs[1] & kAlphas) == kAlphas) {
      std::memcpy(dst + i, src + i, 16);
      continue;
    }
    BlendPixels<Bytes16, Lanes16>(dst + i, src + i, t);
  }
  if (i + 2 <= count) {
    BlendPixels<Bytes8, Lanes8>(dst + i, src + i, t);
    i += 2;
  }
  for (; i < count; ++i) Over(dst[i], t.Premultiplied(src[i]));
}

// Two texels mixed, all four channels at once; w in 0..256 is the share of b.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t v = 256 - w;
  const uint32_t rb = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
  const uint32_t ag = ((((a >> 8) & 0xFF00FFu) * v + ((b >> 8) & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
  return rb | ag << 8;
}

// Texture coordinates in 16.16 fixed point, texel centres at +0.5.
constexpr float kFixed = 65536.f;
inline int32_t Fixed(float v) { return static_cast<int32_t>(std::lround(std::clamp(v, -30000.f, 30000.f) * kFixed)); }

// A texture's pixels as plain values, so that writing pixels does not make
// the compiler read the image's size and data again.
struct Texels {
  const uint32_t* __restrict px;
  int w, h;
};

// The texture at a fixed-point point already moved back by half a texel, edges clamped.
inline uint32_t Bilinear(Texels t, int32_t fx, int32_t fy) {
  const int ix = fx >> 16, iy = fy >> 16;
  const uint32_t wx = (static_cast<uint32_t>(fx) >> 8) & 0xFF, wy = (static_cast<uint32_t>(fy) >> 8) & 0xFF;
  const int x0 = std::min(std::max(ix, 0), t.w - 1), x1 = std::min(std::max(ix + 1, 0), t.w - 1);
  const int y0 = std::min(std::max(iy, 0), t.h - 1), y1 = std::min(std::max(iy + 1, 0), t.h - 1);
  const uint32_t* top = t.px + y0 * t.w;
  const uint32_t* bottom = t.px + y1 * t.w;
  return Mix(Mix(top[x0], top[x1], wx), Mix(bottom[x0], bottom[x1], wx), wy);
}

inline uint32_t Nearest(Texels t, int32_t fx, int32_t fy) {
  const int ix = std::min(std::max(fx >> 16, 0), t.w - 1);
  const int iy = std::min(std::max(fy >> 16, 0), t.h - 1);
  return t.px[iy * t.w + ix];
}

// Narrows [lo, hi) to the pixels x at which 0 <= v0 + k·(x − x0) < 1.
inline void Narrow(float v0, float k, int x0, int& lo, int& hi) {
  if (k == 0) {
    if (!(v0 >= 0 && v0 < 1)) hi = lo;
    return;
  }
  constexpr float kFar = 1e7f;
  const float a = std::clamp(-v0 / k, -kFar, kFar), b = std::clamp((1 - v0) / k, -kFar, kFar);
  int from, to;
  if (k > 0) {
    from = x0 + CeilInt(a);
    to = x0 + CeilInt(b);
  } else {
    from = x0 + FloorInt(b) + 1;
    to = x0 + FloorInt(a) + 1;
  }
  lo = std::max(lo, from);
  hi = std::min(hi, to);
}

inline float Abs(Vec2 v) { return std::fabs(v.x) + std::fabs(v.y); }

}  // namespace

bool DrawQuad(const PixelTarget& target, const PixelBox& clip, const RasterSource& source, const RasterQuad& quad) {
  const Vec2* p = quad.corners;
  const Vec2* uv = quad.uvs;
  const Vec2 e1 = p[1] - p[0], e2 = p[3] - p[0];
  if (Abs(p[1] + e2 - p[2]) > 1e-3f * (Abs(e1) + Abs(e2)) + 1e-3f) return false;
  const Vec2 du = uv[1] - uv[0], dv = uv[3] - uv[0];
  if (Abs(uv[1] + dv - uv[2]) > 1e-4f) return false;
  const float det = e1.x * e2.y - e1.y * e2.x;
  const uint32_t cr = Channel(quad.color.r), cg = Channel(quad.color.g), cb = Channel(quad.color.b),
                 ca = Channel(quad.color.a);
  if (!(std::fabs(det) > 1e-6f) || ca == 0) return true;
  Tint t{Factor(cr), Factor(cg), Factor(cb), Factor(ca), cr == 255 && cg == 255 && cb == 255};
  const bool plain = t.white && ca == 255;  // texels as they are

  float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, p[i].x), maxX = std::max(maxX, p[i].x);
    minY = std::min(minY, p[i].y), maxY = std::max(maxY, p[i].y);
  }
  const int bx0 = std::max({clip.x0, 0, FloorInt(std::max(minX, -1e7f))});
  const int bx1 = std::min({clip.x1, target.width, CeilInt(std::min(maxX, 1e7f))});
  const int by0 = std::max({clip.y0, 0, FloorInt(std::max(minY, -1e7f))});
  const int by1 = std::min({clip.y1, target.height, CeilInt(std::min(maxY, 1e7f))});
  if (bx0 >= bx1 || by0 >= by1) return true;

  // The quad's own coordinates (s along the top edge, t down the left one) at a pixel.
  const float sdx = e2.y / det, sdy = -e2.x / det, tdx = -e1.y / det, tdy = e1.x / det;
  const Image* image = source.image && !source.image->Empty() ? source.image : nullptr;
  const float w = image ? float(image->width) : 1, h = image ? float(image->height) : 1;
  // Texel coordinates as s and t go.
  const float xs = w * du.x, xt = w * dv.x, ys = h * du.y, yt = h * dv.y;
  const float xdx = xs * sdx + xt * tdx, xdy = xs * sdy + xt * tdy;
  const float ydx = ys * sdx + yt * tdx, ydy = ys * sdy + yt * tdy;
  constexpr float kOne = 1e-3f;
  const bool unscaled =
      std::fabs(xdx - 1) < kOne && std::fabs(ydy - 1) < kOne && std::fabs(xdy) < kOne && std::fabs(ydx) < kOne;
  const bool nearest = !source.smooth || unscaled;
  // A solid colour, premultiplied.
  const uint32_t solid =
      ((cr * Factor(ca)) >> 8) | ((cg * Factor(ca)) >> 8) << 8 | ((cb * Factor(ca)) >> 8) << 16 | ca << 24;

  for (int y = by0; y < by1; ++y) {
    const float qx = bx0 + 0.5f - p[0].x, qy = y + 0.5f - p[0].y;
    const float s0 = qx * sdx + qy * sdy, t0 = qx * tdx + qy * tdy;
    int lo = bx0, hi = bx1;
    Narrow(s0, sdx, bx0, lo, hi);
    Narrow(t0, tdx, bx0, lo, hi);
    if (lo >= hi) continue;
    uint32_t* row = target.pixels + static_cast<std::size_t>(y) * target.pitch;
    if (!image) {
      if (ca == 255)
        std::fill(row + lo, row + hi, solid);
      else
        for (int x = lo; x < hi; ++x) Over(row[x], solid);
      continue;
    }
    // Texel coordinates at the span's first pixel, s and t kept inside the quad.
    const float k = float(lo - bx0);
    const float s = std::clamp(s0 + sdx * k, 0.f, 1.f), tt = std::clamp(t0 + tdx * k, 0.f, 1.f);
    float tx = w * (uv[0].x + s * du.x + tt * dv.x), ty = h * (uv[0].y + s * du.y + tt * dv.y);
    if (nearest && xdy == 0 && ydx == 0 && std::fabs(xdx - 1) < kOne && std::fabs(ydy - 1) < kOne) {
      // Pixel for texel: one texture row, read straight along.
      const int iy = std::clamp(FloorInt(ty), 0, image->height - 1);
      const int ix = FloorInt(tx);
      const int first = std::max(lo, lo - ix), last = std::min(hi, lo + image->width - ix);
      if (first >= last) continue;
      const uint32_t* src = image->pixels.data() + static_cast<std::size_t>(iy) * image->width + (ix + first - lo);
      if (source.opaque && plain)
        std::memcpy(row + first, src, static_cast<std::size_t>(last - first) * 4);
      else
        TintOverRow(row + first, src, last - first, t);
      continue;
    }
    const int32_t stepX = Fixed(xdx), stepY = Fixed(ydx);
    const Texels texels{image->pixels.data(), image->width, image->height};
    int32_t fx = nearest ? Fixed(tx) : Fixed(tx - 0.5f), fy = nearest ? Fixed(ty) : Fixed(ty - 0.5f);
    // Sampled a piece at a time, then tinted and blended in one go.
    constexpr int kPiece = 64;
    uint32_t sampled[kPiece];
    for (int x = lo; x < hi; x += kPiece) {
      const int n = std::min(kPiece, hi - x);
      if (nearest)
        for (int k = 0; k < n; ++k, fx += stepX, fy += stepY) sampled[k] = Nearest(texels, fx, fy);
      else
        for (int k = 0; k < n; ++k, fx += stepX, fy += stepY) sampled[k] = Bilinear(texels, fx, fy);
      if (source.opaque && plain)
        std::memcpy(row + x, sampled, static_cast<std::size_t>(n) * 4);
      else
        TintOverRow(row + x, sampled, n, t);
    }
  }
  return true;
}

void FillPixels(const PixelTarget& target, uint32_t pixel) {
  for (int y = 0; y < target.height; ++y) {
    uint32_t* row = target.pixels + static_cast<std::size_t>(y) * target.pitch;
    std::fill(row, row + target.width, pixel);
  }
}

Image Resample(const Image& image, int width, int height) {
  return ResampleRegion(image, {0, 0}, {1, 1}, width, height);
}

Image ResampleRegion(const Image& image, Vec2 uv0, Vec2 uv1, int width, int height) {
  Image out;
  out.width = std::max(width, 1);
  out.height = std::max(height, 1);
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  if (image.Empty()) return out;
  const float w = float(image.width), h = float(image.height);
  const float sx = w * (uv1.x - uv0.x) / out.width, sy = h * (uv1.y - uv0.y) / out.height;
  const float ox = w * uv0.x, oy = h * uv0.y;
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      out.pixels[static_cast<std::size_t>(y) * out.width + x] =
          Bilinear(Texels{image.pixels.data(), image.width, image.height}, Fixed(ox + (x + 0.5f) * sx - 0.5f),
                   Fixed(oy + (y + 0.5f) * sy - 0.5f));
  return out;
}

}  // namespace engine
