#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

// A small X11 client for the window tests: finds a top-level window by its
// title and sends it the window manager's "delete window" message, as a close
// button does. Kept apart because Xlib's macros clash with the test headers.
class X11Client {
 public:
  explicit X11Client(const std::string& display);
  ~X11Client();
  X11Client(const X11Client&) = delete;
  X11Client& operator=(const X11Client&) = delete;

  bool Connected() const;
  // Handles X events until `done` says so or the span runs out, waiting on
  // the connection (not sleeping) in between; whether `done` said so.
  bool WaitUntil(std::chrono::milliseconds span, const std::function<bool()>& done);
  // Whether a top-level window of this title exists (and remembers it).
  bool FindWindow(const std::string& title);
  // The close button of the window of this title.
  bool CloseWindow(const std::string& title);

 private:
  struct State;
  std::unique_ptr<State> state_;
};
