/*
 * Shows, hides and recolours the board's layers through two helpers that accept a missing image:
 * asking about one gives false and setting one does nothing. SetColor picks the layer by number,
 * then fades it or sets it at once.
 */
#include "board/BoardImages.h"

#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiImage.h"

namespace {

bool Shown(const engine::Ref<engine::UiImage>& image) {
  auto* i = image.Get();
  return i && i->gameObject().ActiveSelf();
}

void Show(const engine::Ref<engine::UiImage>& image, bool show) {
  if (auto* i = image.Get()) i->gameObject().SetActive(show);
}

}  // namespace

bool BoardImages::ShowBoard() const { return Shown(board_); }
void BoardImages::ShowBoard(bool show) { Show(board_, show); }
bool BoardImages::ShowBoardLine() const { return Shown(board_line_); }
void BoardImages::ShowBoardLine(bool show) { Show(board_line_, show); }
bool BoardImages::ShowBoardBoosterLine() const { return Shown(board_booster_); }
void BoardImages::ShowBoardBoosterLine(bool show) { Show(board_booster_, show); }

void BoardImages::SetColor(int32_t type, engine::Color color, float duration) {
  engine::UiImage* image = nullptr;
  switch (type) {
    case 1:
      image = board_.Get();
      break;
    case 2:
      image = board_line_.Get();
      break;
    case 3:
      image = board_booster_.Get();
      break;
    default:
      return;
  }
  if (!image) return;
  // Comes before both branches, because a colour change still running would go on writing its own
  // colours over the new one.
  engine::Tweens::Kill(&image->gameObject());
  if (duration > 0)
    engine::Tweens::Color(image, color, duration);
  else
    image->SetColor(color);
}
