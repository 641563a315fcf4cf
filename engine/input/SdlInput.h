#pragma once

namespace engine {

class Engine;
class EventSystem;
class WindowRenderer;

// Turns the window's SDL events into the game's input: the mouse is the
// finger, Escape is the back key, typed text goes to the focused field,
// closing asks to quit. Losing focus or minimising does not pause: the game
// plays on, and a window that cannot be seen only draws nothing.
class SdlInput {
 public:
  SdlInput(Engine& engine, EventSystem& events, WindowRenderer& window);
  ~SdlInput();
  // Handles every pending event; call between frames.
  void Pump();
  bool Minimized() const { return minimized_; }
  // Neither minimised nor hidden: what it draws can be seen.
  bool Shown() const { return !minimized_ && !hidden_; }

 private:
  Engine* engine_;
  EventSystem* events_;
  WindowRenderer* window_;
  bool minimized_ = false;
  bool hidden_ = false;
  bool textInput_ = false;
};

}  // namespace engine
