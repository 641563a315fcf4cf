#pragma once

namespace engine {

class Engine;
class EventSystem;
class WindowRenderer;

// Turns the window's SDL events into the game's input: the mouse is the
// finger, Escape is the back key, typed text goes to the focused field,
// losing focus or minimising pauses the application, closing asks to quit.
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
  void UpdatePause();

  Engine* engine_;
  EventSystem* events_;
  WindowRenderer* window_;
  bool focused_ = true;
  bool minimized_ = false;
  bool hidden_ = false;
  bool textInput_ = false;
};

}  // namespace engine
