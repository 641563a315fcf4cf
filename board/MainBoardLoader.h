#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"

class MainBoard;

// Loading and play of the main board as far as the screen flow drives them,
// kept beside the board until the board does them itself. Loading takes, a
// frame after it is asked for, the table row of the saved board and the
// board's pictures ("Prefabs/Module/Board_G_<generation>"); play and board
// development have nothing to start yet.
class MainBoardLoader : public engine::Component {
 public:
  // The loader on the board's object, added when missing.
  static MainBoardLoader& Of(MainBoard& board);

  void BoardLoad();
  bool IsLoading() const { return loading_board_; }
  bool IsLoaded() const { return loading_compleate_; }
  void PlayBoard(bool upgrade);
  void StopDevelopment();

  // What the flow asked for last (its tests read them).
  int board_load_count_ = 0;
  int play_count_ = 0;
  bool last_play_upgrade_ = false;

  static std::string BoardImagesPath(int generation);

 private:
  engine::Routine LoadRoutine();
  void LoadStep();

  bool loading_board_ = false;
  bool loading_compleate_ = false;
  engine::RoutineHandle routine_;
};
