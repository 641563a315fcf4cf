#pragma once

#include "engine/render/SdlRenderer.h"

struct SDL_Surface;

namespace engine {

// Draws into an image in memory with SDL's software renderer: needs no display,
// so headless runs and tests can take screenshots.
class SoftwareRenderer : public SdlRenderer {
 public:
  SoftwareRenderer(int width, int height);
  ~SoftwareRenderer() override;

  const char* Name() const override { return "software"; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void Resize(int width, int height);
  std::shared_ptr<Image> ReadPixels() override;

 protected:
  void FinishFrame() override {}

 private:
  SDL_Surface* surface_ = nullptr;
  int width_ = 0, height_ = 0;
};

}  // namespace engine
