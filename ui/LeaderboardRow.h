#pragma once

#include <string>

#include "engine/Handle.h"
#include "ui/ListViewRow.h"

namespace engine {
class GameObject;
class Text;
class UiImage;
}  // namespace engine

// One line of the leaderboard screen: a board's heading (its name, and the
// player's rank on the right), a player's entry (rank, name, score), the
// gap between the top and the player's neighbours, or a note.
class LeaderboardRow : public ListViewRow {
 public:
  engine::Ref<engine::UiImage> plate_;
  engine::Ref<engine::Text> rank_;
  engine::Ref<engine::Text> name_;
  engine::Ref<engine::Text> score_;
  engine::Ref<engine::Text> heading_;
  engine::Ref<engine::Text> heading_rank_;
  engine::Ref<engine::Text> note_;

  void ShowHeading(const std::string& board, const std::string& my_rank);
  // `me`: the player's own entry, drawn in the header blue.
  void ShowEntry(int64_t rank, const std::string& name, const std::string& score, bool me, bool odd);
  void ShowGap();
  void ShowNote(const std::string& text);
  void ResetToTemplate() override;

 private:
  void ShowOnly(engine::GameObject* a, engine::GameObject* b = nullptr, engine::GameObject* c = nullptr);
};
