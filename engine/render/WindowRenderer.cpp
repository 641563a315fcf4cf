/*
 * Opens the desktop window, fits a 9:16 drawing area into it and shows each finished frame. Open
 * creates the window, then the renderer, then the view, each needing the one before. UpdateView
 * sets the view that sizes, pointer positions and captures rely on, so it must run again after a
 * size change.
 */
#include "engine/render/WindowRenderer.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/Log.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {
constexpr float kAspect = 9.f / 16.f;

// A variable set to an empty string counts as unset.
bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// SDL calls a GL renderer accelerated whatever rasterises behind it; the GL
// driver's own name tells.
std::string DescribeRenderer(SDL_Renderer* renderer, bool& accelerated) {
  SDL_RendererInfo info{};
  std::string backend = SDL_GetRendererInfo(renderer, &info) == 0 && info.name ? info.name : "unknown";
  // Comes in as whether an accelerated renderer was created; from here on it can only be turned
  // off.
  accelerated = accelerated && (info.flags & SDL_RENDERER_ACCELERATED) && backend != "software";
  std::string device;
  if (backend.starts_with("opengl")) {
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    // Asked for through SDL, so the engine need not link against GL itself.
    if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")))
      if (const unsigned char* name = get(kGlRenderer)) device = reinterpret_cast<const char*>(name);
  }
  for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (device.find(cpu) != std::string::npos) accelerated = false;
  std::string text = std::string("window (") + (accelerated ? "accelerated: " : "software: ") + backend;
  if (!device.empty()) text += ", " + device;
  return text + ")";
}
}  // namespace

bool WindowRenderer::DisplayAvailable() { return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("SDL_VIDEODRIVER"); }

std::unique_ptr<WindowRenderer> WindowRenderer::Open(const std::string& title, int width, int height) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error(std::string("no window: ") + SDL_GetError());
    return nullptr;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  std::string_view name = driver ? driver : "";
  // SDL can settle on these drivers by itself when no display answers; one named by the user is
  // accepted.
  if (!Set("SDL_VIDEODRIVER") && (name == "offscreen" || name == "dummy")) {
    Log::Error("no window: no display could be reached");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The constructor is private, which rules out make_unique. Owning the object this early lets the
  // returns below destroy a window already made.
  auto out = std::unique_ptr<WindowRenderer>(new WindowRenderer());
  out->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!out->window_) {
    Log::Error(std::string("no window: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetWindowMinimumSize(out->window_, 180, 320);
  SDL_Renderer* renderer = SDL_CreateRenderer(out->window_, -1, SDL_RENDERER_ACCELERATED);
  out->accelerated_ = renderer != nullptr;
  if (!renderer) renderer = SDL_CreateRenderer(out->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    Log::Error(std::string("no renderer for the window: ") + SDL_GetError());
    return nullptr;
  }
  out->name_ = DescribeRenderer(renderer, out->accelerated_);
  out->Attach(renderer);
  // Needs the renderer attached above, whose output size it asks for.
  out->UpdateView();
  return out;
}

WindowRenderer::~WindowRenderer() {
  // The renderer draws into the window, so it is let go first.
  Attach(nullptr);
  if (window_) SDL_DestroyWindow(window_);
}

uint32_t WindowRenderer::WindowId() const { return window_ ? SDL_GetWindowID(window_) : 0; }

void WindowRenderer::OnResized() {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  // The width is kept and the height follows: 360 wide asks for 640 high.
  int wanted = static_cast<int>(std::lround(w / kAspect));
  // One unit of slack keeps rounding from causing resize after resize. A maximised or fullscreen
  // window keeps its size and gets bars instead.
  if (std::abs(wanted - h) > 1 && !(SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)))
    SDL_SetWindowSize(window_, w, wanted);
  UpdateView();
}

void WindowRenderer::UpdateView() {
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(Sdl(), &ow, &oh);
  float w = float(ow), h = float(oh);
  // An output of 1000 by 1600 is too wide (0.625 against 0.5625), so the view is 900 wide with 50
  // pixels free on either side.
  if (w / h > kAspect)
    w = std::floor(h * kAspect);
  else
    h = std::floor(w / kAspect);
  view_ = {std::floor((ow - w) / 2), std::floor((oh - h) / 2), w, h};
  SDL_Rect viewport{int(view_.x), int(view_.y), int(view_.width), int(view_.height)};
  SDL_RenderSetViewport(Sdl(), &viewport);
  Screen::SetSize(int(view_.width), int(view_.height));
}

Vec2 WindowRenderer::WindowToView(int x, int y) const {
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(Sdl(), &ow, &oh);
  // On a high-density screen points and pixels differ: in a window 450 points wide with 900 pixels
  // of output, x = 225 becomes 450 before the view's offset is taken off. Positions in the bars
  // come out negative or beyond the view.
  float px = x * float(ow) / float(ww > 0 ? ww : 1), py = y * float(oh) / float(wh > 0 ? wh : 1);
  return {px - view_.x, py - view_.y};
}

void WindowRenderer::FinishFrame() {
  // Read before presenting, as the back buffer's content is undefined afterwards. The null
  // rectangle means the current viewport, which matches the image's size; if reading fails, the
  // earlier capture stays.
  if (capture_) {
    auto image = std::make_shared<Image>();
    image->width = int(view_.width);
    image->height = int(view_.height);
    image->pixels.resize(static_cast<std::size_t>(image->width) * image->height);
    if (SDL_RenderReadPixels(Sdl(), nullptr, SDL_PIXELFORMAT_ABGR8888, image->pixels.data(), image->width * 4) == 0)
      captured_ = std::move(image);
  }
  SDL_RenderPresent(Sdl());
}

}  // namespace engine
