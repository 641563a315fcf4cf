#pragma once

#include <cstdint>

#include "engine/Image.h"
#include "engine/Math.h"

namespace engine {

// Pixels drawn into: rows in the Image layout, `pitch` pixels apart.
struct PixelTarget {
  uint32_t* pixels = nullptr;
  int width = 0, height = 0, pitch = 0;
};

// Whole pixels [x0, x1) × [y0, y1).
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// A textured, tinted quad as DrawList::AddQuad makes it: corners top-left,
// top-right, bottom-right, bottom-left in screen pixels, one colour.
struct RasterQuad {
  Vec2 corners[4];
  Vec2 uvs[4];
  Color color;
};

// How a texture is read.
struct RasterSource {
  const Image* image = nullptr;  // null: a solid colour
  bool smooth = true;            // bilinear when scaled or turned; read texel for pixel at 1:1
  bool opaque = false;           // every texel's alpha is 255
};

// Draws the pixels whose centres lie in the quad, blended over what is there
// (source alpha over destination, as SDL's blend mode does). The left and
// top edges are in and the right and bottom ones out, so quads sharing an
// edge neither overlap nor leave a gap. False, drawing nothing, when the quad
// or its texture coordinates are not a parallelogram.
bool DrawQuad(const PixelTarget& target, const PixelBox& clip, const RasterSource& source, const RasterQuad& quad);

void FillPixels(const PixelTarget& target, uint32_t pixel);

// The image scaled to width × height, bilinear, as DrawQuad would draw it there.
Image Resample(const Image& image, int width, int height);
// The part [uv0, uv1] of the image (texture coordinates) at width × height,
// sampled as a quad drawing that part at that size samples it.
Image ResampleRegion(const Image& image, Vec2 uv0, Vec2 uv1, int width, int height);

}  // namespace engine
