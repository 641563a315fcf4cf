#pragma once

#include "engine/Image.h"

namespace engine {

// The image made smaller: each new pixel the average of the area of the old
// ones it covers (colours weighted by their alpha, so transparent pixels leave
// no dark fringe). Sizes are clamped to 1 .. the image's own; it never grows.
Image ShrinkImage(const Image& image, int width, int height);

}  // namespace engine
