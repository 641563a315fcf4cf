#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {
class UiImage;
}

// The board artwork in three layers: the board, its signal lines and its
// booster lines. Each can be shown or hidden and recoloured.
class BoardImages : public engine::Component {
 public:
  engine::Ref<engine::UiImage> board_;
  engine::Ref<engine::UiImage> board_line_;
  engine::Ref<engine::UiImage> board_booster_;

  bool ShowBoard() const;
  void ShowBoard(bool show);
  bool ShowBoardLine() const;
  void ShowBoardLine(bool show);
  bool ShowBoardBoosterLine() const;
  void ShowBoardBoosterLine(bool show);

  // Layer 1 board, 2 lines, 3 booster lines; any other type does nothing.
  // Over `duration` seconds when above 0, else at once; either way a colour
  // change still running on that layer stops first.
  void SetColor(int32_t type, engine::Color color, float duration);
};
