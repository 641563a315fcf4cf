#pragma once

#include <string>

#include "ui/ListView.h"

enum class HelpViewType : int32_t;

// The help board: hint cards that other parts post while the game runs. It
// shows when a card is posted and hides itself, on the next physics step,
// once its last card has been closed.
class ListViewHelpBoard : public ListView {
 public:
  // title and value already localized.
  bool AddHelpData(const std::string& title, const std::string& value, HelpViewType type);

  bool IsShown() const { return gameObject().ActiveInHierarchy(); }
  // Cards on the board, not counting one being closed this frame.
  int CardCount() const;

  // The main menu, open over the game, covers the cards: they keep their
  // place (and the board its cards) but are not drawn and take no touch.
  void SetCovered(bool covered);
  bool Covered() const { return covered_; }

 protected:
  void FixedUpdate() override;

 private:
  bool covered_ = false;
};
