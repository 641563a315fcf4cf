#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/Rect.h"
#include "engine/render/SdlRenderer.h"

struct SDL_Window;

namespace engine {

// A resizable desktop window that keeps the phone's 9:16 portrait shape
// (letterboxed while the window manager disagrees), accelerated when the
// machine offers it.
class WindowRenderer : public SdlRenderer {
 public:
  // Whether a window could be seen: the environment names an X or Wayland
  // display, or the user picked a video driver (SDL_VIDEODRIVER). Without
  // either, SDL would fall back to an invisible off-screen window.
  static bool DisplayAvailable();
  // Null (and an error line) when no window can be opened, or when only an
  // invisible one could be (no reachable display, no driver picked).
  static std::unique_ptr<WindowRenderer> Open(const std::string& title, int width, int height);
  ~WindowRenderer() override;

  // Which renderer really draws: "window (accelerated: opengl, <GPU>)", or
  // "window (software: ...)" for SDL's own rasteriser and for a GL driver
  // that rasterises on the processor (llvmpipe, softpipe, swrast).
  const char* Name() const override { return name_.c_str(); }
  int Width() const override { return int(view_.width); }
  int Height() const override { return int(view_.height); }
  bool Accelerated() const { return accelerated_; }
  uint32_t WindowId() const;

  // After the window changed size: restore 9:16, recompute the view, update Screen.
  void OnResized();
  // Window coordinates (points) to drawing-area pixels.
  Vec2 WindowToView(int x, int y) const;
  // Keep a copy of each frame so ReadPixels can answer (costly; for screenshots).
  void SetCapture(bool capture) { capture_ = capture; }
  std::shared_ptr<Image> ReadPixels() override { return captured_; }

 protected:
  void FinishFrame() override;

 private:
  WindowRenderer() = default;
  void UpdateView();

  SDL_Window* window_ = nullptr;
  bool accelerated_ = false;
  std::string name_ = "window";
  bool capture_ = false;
  Rect view_;
  std::shared_ptr<Image> captured_;
};

}  // namespace engine
