#pragma once

namespace engine {
class GameObject;
}

// What every shared popup does when it opens: it comes to the front (its
// backdrop just beneath it) and pops in, fading its canvas group from 0 to 1
// while it grows from nothing to full size.
class PopupEffect {
 public:
  static constexpr double kOpenSeconds = 0.2;

  // The backdrop (when given) and then the panel become the last of their
  // siblings, so the newest popup and its dimming cover every older one.
  static void BringToFront(engine::GameObject& panel, engine::GameObject* back = nullptr);
  // Stops the panel's running tweens where they are and starts the pop-in.
  static void PopIn(engine::GameObject& panel, double seconds = kOpenSeconds);
};
