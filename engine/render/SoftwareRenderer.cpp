/*
 * Draws a DrawList into an in-memory surface, writing most quads straight into its pixels and
 * handing the remaining triangles to an SDL software renderer bound to the same surface. Draw
 * walks the batches in order: quads go to DrawQuad, while everything else collects in `pending_`
 * and is flushed before the next direct write, so both paths keep the list's order. Smooth
 * pictures drawn at another size come from copies kept between frames under a byte budget, with
 * `frame_` as the clock for making and evicting them. Resize must have produced a surface and
 * renderer, or Draw does nothing.
 */
#include "engine/render/SoftwareRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Log.h"
#include "engine/Quality.h"
#include "engine/render/QuadRaster.h"

namespace engine {

SoftwareRenderer::SoftwareRenderer(int width, int height) { Resize(width, height); }

SoftwareRenderer::~SoftwareRenderer() {
  // The SDL renderer draws into the surface, so it has to go before the surface is freed.
  Attach(nullptr);
  if (surface_) SDL_FreeSurface(surface_);
}

// Sizes below 1 become 1, and an unchanged size keeps the surface and its pixels. After a failure
// no renderer is attached; if the surface itself is missing, the same size may be tried again.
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

// Scans every texel once per texture version and remembers the answer, since Draw asks for each
// textured batch. Alpha is the top byte of a pixel.
bool SoftwareRenderer::Opaque(const Texture& texture) {
  Opacity& known = opaque_[texture.Id()];
  if (known.version != texture.Version()) {
    const auto& pixels = texture.Pixels().pixels;
    known.opaque = std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p >> 24) == 255; });
    known.version = texture.Version();
  }
  return known.opaque;
}

// Returns null until the same part has been asked for at the same size in two consecutive frames;
// the caller then samples the original instead. First asked in frame 7 and again in 8, it is made
// in 8; asked in 7 and 9, it starts over.
const Image* SoftwareRenderer::ScaledCopy(const Texture& texture, Vec2 uv0, Vec2 uv1, int width, int height) {
  // The version is part of the key, so changed pixels never match an old copy, which then ages out
  // through the budget.
  const ScaledKey key{texture.Id(), texture.Version(), width, height, uv0.x, uv0.y, uv1.x, uv1.y};
  if (auto it = scaled_.find(key); it != scaled_.end()) {
    it->second.used = frame_;
    return &it->second.image;
  }
  // A size seen for the first time may be a step of an animation: it gets a
  // copy only when the next frame asks for it again.
  bool again = false;
  for (Wanted& w : wanted_) {
    if (w.frame == 0 || !(w.key == key)) continue;
    if (w.frame == frame_) return nullptr;  // asked for already in this frame
    if (w.frame + 1 == frame_) {
      // Frame 0 marks the slot as spent, so the search above skips it.
      w.frame = 0;
      again = true;
      break;
    }
  }
  if (!again) {
    // The slots form a ring: a new request overwrites the oldest written one, which then has to be
    // asked for afresh.
    wanted_[nextWanted_] = {key, frame_};
    nextWanted_ = (nextWanted_ + 1) % wanted_.size();
    return nullptr;
  }
  const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
  // Over budget: what went unused longest goes (never what this frame drew).
  while (scaledBytes_ + bytes > kScaledBytes && !scaled_.empty()) {
    auto oldest = std::min_element(scaled_.begin(), scaled_.end(),
                                   [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
    // If even the oldest copy was used in this frame, all were, so the budget is exceeded rather
    // than dropping any of them.
    if (oldest->second.used == frame_) break;
    scaledBytes_ -= oldest->second.image.pixels.size() * 4;
    scaled_.erase(oldest);
  }
  Scaled& made = scaled_[key];
  made.image = ResampleRegion(texture.Pixels(), uv0, uv1, width, height);
  made.used = frame_;
  scaledBytes_ += bytes;
  return &made.image;
}

namespace {
// The four corners, colour and texture coordinates of the quad AddQuad put at
// `first`, if that is what the six indices there are.
bool ReadQuad(const DrawList& list, std::size_t first, RasterQuad& quad) {
  // Six indices must exist from `first`. With b = 8 the pattern is 8, 9, 10, 8, 10, 11. On false,
  // `quad` may be partly filled.
  const int* i = list.Indices().data() + first;
  const int b = i[0];
  if (i[1] != b + 1 || i[2] != b + 2 || i[3] != b || i[4] != b + 2 || i[5] != b + 3) return false;
  const Vertex* v = list.Vertices().data() + b;
  for (int k = 0; k < 4; ++k) {
    if (!(v[k].color == v[0].color)) return false;
    quad.corners[k] = v[k].position;
    quad.uvs[k] = v[k].uv;
  }
  quad.color = v[0].color;
  return true;
}

bool AxisAligned(const RasterQuad& q) {
  // The comparisons are exact; the last two also rule out mirrored and zero-sized quads.
  return q.corners[0].y == q.corners[1].y && q.corners[1].x == q.corners[2].x && q.corners[2].y == q.corners[3].y &&
         q.corners[3].x == q.corners[0].x && q.corners[0].x < q.corners[1].x && q.corners[0].y < q.corners[3].y;
}

// A part of the picture, unturned and unmirrored, as the quad's corners are.
bool UprightPart(const RasterQuad& q) {
  const Vec2* t = q.uvs;
  return t[0].y == t[1].y && t[1].x == t[2].x && t[2].y == t[3].y && t[3].x == t[0].x && t[0].x < t[1].x &&
         t[0].y < t[3].y && t[0].x >= 0 && t[0].y >= 0 && t[2].x <= 1 && t[2].y <= 1;
}
}  // namespace

void SoftwareRenderer::Draw(const DrawList& list, Color clear) {
  if (!surface_ || !Sdl()) return;
  ++frame_;
  // SDL's pitch is in bytes, PixelTarget's in pixels of four bytes.
  const PixelTarget target{static_cast<uint32_t*>(surface_->pixels), width_, height_, surface_->pitch / 4};
  auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
  FillPixels(target, byte(clear.r) | byte(clear.g) << 8 | byte(clear.b) << 16 | byte(clear.a) << 24);

  bool converted = false;
  auto throughSdl = [&](const DrawList::Batch& batch) {
    if (pending_.empty()) return;
    // Vertices are converted at most once a frame, and not at all when DrawQuad handles
    // everything.
    if (!converted) ConvertVertices(list), converted = true;
    DrawThroughSdl(batch, pending_.data(), static_cast<int>(pending_.size()));
    SDL_RenderFlush(Sdl());  // in the pixels before anything drawn after it
    pending_.clear();
  };
  const auto& indices = list.Indices();
  const bool smoothSampling = Quality::CurrentLevel().smoothSampling;
  for (const auto& batch : list.Batches()) {
    PixelBox clip{0, 0, width_, height_};
    if (batch.clip) {
      if (batch.clip->Empty()) continue;
      const int x = int(std::floor(batch.clip->x)), y = int(std::floor(batch.clip->y));
      // Rounds as DrawThroughSdl does, then cuts to the surface: x = 10.5 with width 20.2 covers
      // pixels 10 up to, but not including, 31.
      clip = {std::max(x, 0), std::max(y, 0), std::min(x + int(std::ceil(batch.clip->width)), width_),
              std::min(y + int(std::ceil(batch.clip->height)), height_)};
    }
    const bool solid = batch.texture == Texture::White();
    const Texture& texture = *batch.texture;
    RasterSource source;
    if (!solid) source = {&texture.Pixels(), texture.Smooth(), Opaque(texture)};
    const std::size_t end = batch.firstIndex + batch.indexCount;
    std::size_t i = batch.firstIndex;
    RasterQuad quad;
    while (i < end) {
      if (i + 6 <= end && ReadQuad(list, i, quad)) {
        RasterSource use = source;
        // A picture (or a part of one: a sliced frame's piece, a sheet's
        // sprite) drawn at another size: its copy at that size, pixel for pixel.
        if (!solid && texture.Smooth() && AxisAligned(quad) && UprightPart(quad)) {
          // Corners snap to whole pixels, because a copy has a whole size: 10.4 to 50.6 becomes 10
          // to 51, 41 wide.
          const int x0 = int(std::lround(quad.corners[0].x)), y0 = int(std::lround(quad.corners[0].y));
          const int x1 = int(std::lround(quad.corners[2].x)), y1 = int(std::lround(quad.corners[2].y));
          const int w = x1 - x0, h = y1 - y0;
          const Vec2 uv0 = quad.uvs[0], uv1 = quad.uvs[2];
          // Already one texel per pixel, so a copy would gain nothing: u from 0.25 to 0.75 of a
          // 64-texel width is 32 texels, the same as a 32-pixel quad.
          const bool same = std::fabs((uv1.x - uv0.x) * texture.Width() - w) < 1e-3f &&
                            std::fabs((uv1.y - uv0.y) * texture.Height() - h) < 1e-3f;
          // One copy may take at most a quarter of the budget, so a single large picture cannot
          // push out all the others.
          const Image* copy = w > 0 && h > 0 && !same && std::size_t(w) * h * 4 <= kScaledBytes / 4
                                  ? ScaledCopy(texture, uv0, uv1, w, h)
                                  : nullptr;
          if (copy) {
            use.image = copy;
            // The copy holds just the requested part, so it is now read from edge to edge, on the
            // snapped corners that match its size.
            quad.uvs[0] = {0, 0}, quad.uvs[1] = {1, 0}, quad.uvs[2] = {1, 1}, quad.uvs[3] = {0, 1};
            quad.corners[0] = {float(x0), float(y0)}, quad.corners[1] = {float(x1), float(y0)};
            quad.corners[2] = {float(x1), float(y1)}, quad.corners[3] = {float(x0), float(y1)};
          }
        }
        // A lower quality samples what it draws without a kept copy (scaled
        // every frame, or turned) from the nearest texel.
        if (!smoothSampling && use.image == source.image) use.smooth = false;
        // Earlier triangles must reach the surface before this quad is written over them.
        throughSdl(batch);
        if (DrawQuad(target, clip, use, quad)) {
          i += 6;
          continue;
        }
        // DrawQuad drew nothing, so the quad's two triangles wait for SDL with their original
        // indices.
        pending_.insert(pending_.end(), indices.begin() + i, indices.begin() + i + 6);
        i += 6;
        continue;
      }
      // Triangles that are not a quad of ours go to SDL, three at a time.
      const std::size_t n = std::min<std::size_t>(3, end - i);
      // Moving on by one triangle lets a quad that follows a loose triangle still be recognised.
      pending_.insert(pending_.end(), indices.begin() + i, indices.begin() + i + n);
      i += n;
    }
    // Flushed before the next batch, because the clip and texture used are this batch's.
    throughSdl(batch);
  }
  EndFrame();
}

// Returns a separate copy that later frames do not alter. Rows are copied one by one because the
// surface's pitch may exceed width × 4 bytes.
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
