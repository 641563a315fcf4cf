#pragma once

#include <memory>

#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

// Where frames go: a window, an image in memory, or nowhere.
class Renderer {
 public:
  virtual ~Renderer() = default;

  virtual const char* Name() const = 0;
  // Pixels of the drawing area.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Draws one whole frame: clears to `clear`, then every batch in order.
  virtual void Draw(const DrawList& list, Color clear) = 0;
  // The last frame drawn, or null when this backend keeps no pixels.
  virtual std::shared_ptr<Image> ReadPixels() { return nullptr; }
};

// Draws nothing; for headless runs that take no screenshot.
class NullRenderer : public Renderer {
 public:
  const char* Name() const override { return "none"; }
  int Width() const override;
  int Height() const override;
  void Draw(const DrawList&, Color) override {}
};

}  // namespace engine
