#pragma once

// The gem-shop screen that a part opens when the player has too few gems.
// Stand-in until the shop is built: it logs that it was asked for, says so
// in the normal popup, over whatever is open, and counts how often.
class GemShopScreen {
 public:
  static void Open();
  static int OpenCount() { return open_count_; }
  static void ResetCount() { open_count_ = 0; }

 private:
  static inline int open_count_ = 0;
};
