#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

// A small X11 client for the window tests: finds a top-level window by its
// title, clicks in it with the mouse (the X server's test extension, so the
// click comes from the server as a real one does) and sends it the window
// manager's "delete window" message, as a close button does. Kept apart
// because Xlib's macros clash with the test headers.
class X11Client {
 public:
  explicit X11Client(const std::string& display);
  ~X11Client();
  X11Client(const X11Client&) = delete;
  X11Client& operator=(const X11Client&) = delete;

  bool Connected() const;
  // Handles X events until `done` says so or the span runs out, waiting on
  // the connection (not sleeping) in between; whether `done` said so. A
  // `recheck` asks `done` again at least that often, for what X does not
  // announce (the pixels a window shows).
  bool WaitUntil(std::chrono::milliseconds span, const std::function<bool()>& done,
                 std::chrono::milliseconds recheck = std::chrono::milliseconds::max());
  // Whether a top-level window of this title exists (and remembers it).
  bool FindWindow(const std::string& title);
  // The close button of the window of this title.
  bool CloseWindow(const std::string& title);
  // The left mouse button pressed and released at (x, y) of the window's own pixels.
  bool Click(const std::string& title, int x, int y);
  // The left button pressed at (x, y), the pointer moved by (dx, dy) in a few
  // steps, the button released there: a swipe.
  bool Drag(const std::string& title, int x, int y, int dx, int dy);
  // The Escape key pressed and released (the game's back key).
  bool Escape(const std::string& title);
  // Unmaps or maps the window again (it is hidden as a minimised one is,
  // with no window manager to iconify it).
  bool Hide(const std::string& title);
  bool Show(const std::string& title);
  // The colour the window shows at (x, y) as 0xRRGGBB, or -1.
  long Pixel(const std::string& title, int x, int y);

 private:
  // The window of this title is there and the server fakes input (its test extension).
  bool ReachableByTest(const std::string& title);
  // The left button pressed at (x, y), moved by (dx, dy) in `steps` steps, released.
  bool Press(const std::string& title, int x, int y, int dx, int dy, int steps);

  struct State;
  std::unique_ptr<State> state_;
};
