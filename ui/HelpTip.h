#pragma once

#include <cstdint>
#include <string_view>

enum class HelpViewType : int32_t;
namespace engine {
class GameObject;
}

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
  // For a hint that tells the player to tap `control`: it waits, unrecorded,
  // while that control cannot take the tap (hidden, out of reach with the
  // disabled look, or under a popup), so that the caller's next ask posts it
  // once it can.
  static bool ShowOnceFor(const engine::GameObject* control, std::string_view title_key, std::string_view text_key,
                          HelpViewType type);
  // Whether a tap on `control` would do what it shows now: the game is in
  // play, the control is shown, neither its own button nor a canvas group over
  // it is out of reach, and no popup is open over the game (the controls the
  // hints name lie under them all).
  static bool Answers(const engine::GameObject* control);
  // Whether the hint of that kind was already shown here.
  static bool WasShown(HelpViewType type);
};
