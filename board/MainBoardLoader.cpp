/*
 * Fetches the saved board's table row and pictures one frame after being asked, and records the
 * play requests it gets. BoardLoad raises the loading flag and starts LoadRoutine, which waits a
 * frame and runs LoadStep; that hands the row to the MainBoard on the same object and swaps the
 * pictures. Callers follow the progress through IsLoading and IsLoaded.
 */
#include "board/MainBoardLoader.h"

#include "board/Board_Manager.h"
#include "board/MainBoard.h"
#include "data/Game_Data_Manager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"

MainBoardLoader& MainBoardLoader::Of(MainBoard& board) {
  engine::GameObject& object = board.gameObject();
  if (auto* loader = object.GetComponent<MainBoardLoader>()) return *loader;
  return *object.AddComponent<MainBoardLoader>();
}

std::string MainBoardLoader::BoardImagesPath(int generation) {
  return "Prefabs/Module/Board_G_" + std::to_string(generation);
}

void MainBoardLoader::BoardLoad() {
  ++board_load_count_;
  loading_board_ = true;
  loading_compleate_ = false;
  // A new request replaces one still waiting for its frame, so LoadStep runs once for both.
  if (routine_) StopCoroutine(routine_);
  routine_ = StartCoroutine(LoadRoutine());
  // An inactive board cannot wait a frame; it loads at once.
  if (!routine_) LoadStep();
}

engine::Routine MainBoardLoader::LoadRoutine() {
  co_await engine::NextFrame{};
  LoadStep();
}

void MainBoardLoader::LoadStep() {
  auto* board = gameObject().GetComponent<MainBoard>();
  const int32_t key = Game_Data_Manager::Instance()->current_game_data_.board_key_;
  std::shared_ptr<const Board_Info> info;
  if (!board || !Board_Manager::Instance()->GetBoardInfo(key, info)) {
    engine::Log::Error("find fail current board index ->  " + std::to_string(key));
    return;  // the flags stay as they are, like the board's own loading
  }
  board->init_static_board_info_ = info;

  if (engine::GameObject* old = gameObject().Find("BoardImages")) {
    // With the old object renamed, a search for BoardImages finds the new pictures and not the
    // ones still waiting to go.
    old->SetName("BoardImages (old)");  // it goes at the end of the frame
    scene().Destroy(old);
  }
  const std::string path = BoardImagesPath(info->generation_);
  if (engine::Resources::HasTemplate(path)) {
    if (engine::GameObject* images = engine::Resources::Instantiate(scene(), path, &gameObject())) {
      images->SetName("BoardImages");
      images->transform().localPosition = {};
      images->transform().localScale = {1, 1};
      images->SetAsFirstSibling();
    }
  } else {
    // Without pictures the board still plays.
    engine::Log::Warning("Board image load fail " + path);
  }

  // Set before the save, while loading_board_ is cleared after it, so both flags are true during
  // the save.
  loading_compleate_ = true;
  Game_Data_Manager::Instance()->SaveGameDataAll(false, false);
  loading_board_ = false;
}

void MainBoardLoader::PlayBoard(bool upgrade) {
  ++play_count_;
  last_play_upgrade_ = upgrade;
}

void MainBoardLoader::StopDevelopment() {}
