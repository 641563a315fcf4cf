#pragma once

#include <cstdint>
#include <string_view>

enum class HelpViewType : int32_t;

// A one-time hint: its localized title and text go to the help board
// (UI_Manager.help_board_) and its kind is recorded in the local settings'
// help_view_, so the hint never shows again on this installation.
class HelpTip {
 public:
  // Posts the hint unless its kind is already recorded, then records the kind
  // (in memory; the next local save keeps it). A hint that could not be posted
  // (no help board) is not recorded. Whether it was posted.
  // Asking again while it cannot be posted costs no allocation (the board asks on every gold change).
  static bool ShowOnce(std::string_view title_key, std::string_view text_key, HelpViewType type);
  // Posts the hint without recording anything, so it may show again in a later run.
  static bool Show(std::string_view title_key, std::string_view text_key, HelpViewType type);
  // Whether the hint of that kind was already shown here.
  static bool WasShown(HelpViewType type);
};
