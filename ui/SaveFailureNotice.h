#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

class NoticeAutoHidePopup;

// Tells the player when the progress stops reaching the device's storage
// (a full disk, a read-only or missing data directory) and again when it
// reaches it once more, and once when a damaged save was read from its
// backup or from what was whole in it, with the game's auto-hiding notice. Watches the
// preference store each frame; the store retries on its own.
class SaveFailureNotice : public engine::Component {
 public:
  engine::Ref<NoticeAutoHidePopup> notice_;
  static constexpr float kShowSeconds = 6.0f;

 protected:
  void Update() override;

 private:
  bool shown_failing_ = false;
  bool told_restored_ = false;
};
