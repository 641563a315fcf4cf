#pragma once

namespace engine {

// Whether the screen may dim and lock while the application runs: a phone's
// sleep timeout, a desktop's screen saver. The wish holds for the run and is
// applied to the window system as soon as there is one.
class ScreenSleep {
 public:
  static void SetNeverSleep(bool never);
  static bool NeverSleep();
  // Applies the wish to the window system; the app calls it once its window is open.
  static void Apply();
};

}  // namespace engine
