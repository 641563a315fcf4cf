#pragma once

#include <functional>

namespace engine {

class Engine;

// The device keys the game cares about, per engine. The back key (Escape on
// the desktop, "key back" from the driver) is down for the one frame after it
// was pressed, and the back handler, when the game set one, runs at the start
// of that frame. Closing the window asks the quit handler, which defaults to
// Engine::Quit().
class Input {
 public:
  static void PressBack(Engine& engine);
  static void PressBack();  // the current engine
  static bool GetBackKeyDown();
  static void SetBackHandler(Engine& engine, std::function<void()> handler);
  static void SetBackHandler(std::function<void()> handler);

  static void SetQuitHandler(Engine& engine, std::function<void()> handler);
  static void SetQuitHandler(std::function<void()> handler);
  // The player (or the driver) asks to quit: the game's quit path.
  static void RequestQuit(Engine& engine);
  static void RequestQuit();
};

}  // namespace engine
