#pragma once

// What the loading and board-upgrade screens ask of the main board: to load
// it, and whether it is loading or has loaded. The board answers itself
// unless a test puts its own in GameStateIngame::board_loading_.
class BoardLoading {
 public:
  virtual ~BoardLoading() = default;
  virtual void BoardLoad() = 0;
  virtual bool IsLoading() const = 0;
  virtual bool IsLoaded() const = 0;
};
