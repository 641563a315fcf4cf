#pragma once

// A whole board as the player sees it: the board picture with chips sitting
// on its route. Used for the board thumbnails and inside story pictures.

#include <cmath>
#include <string>
#include <vector>

#include "app/tools/BoardArt.h"
#include "app/tools/Canvas.h"
#include "app/tools/ModuleArt.h"

namespace tools {

// The board of a generation with chips along its route, at a given size.
inline void BoardWithChips(Canvas& c, double cx, double cy, double height, int generation, bool lit) {
  const double scale = height / kBoardPixelsHigh;
  Canvas board = DrawBoard(generation);
  c.Fill(shape::Move(shape::RoundRect(cx, cy, kBoardPixelsWide * scale, height, 20 * scale), 0, height * 0.012),
         Color{0, 0, 0, 0.35}, height * 0.014);
  c.Blit(board, cx, cy, scale);
  if (lit) c.Blit(DrawBoardBooster(generation), cx, cy, scale);
  // Chips at even steps along the route, the way slots sit on a real board.
  const std::vector<Vec> route = board_detail::RoutePixels(generation);
  std::vector<double> along = {0};
  for (std::size_t i = 1; i < route.size(); ++i)
    along.push_back(along.back() + Length(route[i].x - route[i - 1].x, route[i].y - route[i - 1].y));
  std::vector<std::string> types;
  for (const ModuleKind& kind : ModuleKinds())
    if (kind.firstGeneration <= generation) types.push_back(kind.type);
  for (std::size_t i = 0; i < 6; ++i) {
    double target = along.back() * (i + 0.5) / 6;
    std::size_t k = 1;
    while (k + 1 < route.size() && along[k] < target) ++k;
    double t = (target - along[k - 1]) / std::max(along[k] - along[k - 1], 1e-9);
    Vec px{route[k - 1].x + (route[k].x - route[k - 1].x) * t, route[k - 1].y + (route[k].y - route[k - 1].y) * t};
    c.Blit(DrawModule(types[(i * 5) % types.size()], generation, 1 + i % 2),
           cx + (px.x - kBoardPixelsWide / 2.0) * scale, cy + (px.y - kBoardPixelsHigh / 2.0) * scale, scale * 1.6);
  }
}

// The picture the board table names ("board_<generation>"), shown by the board popups.
inline Canvas DrawBoardThumbnail(int generation) {
  Canvas c(200, 340);
  BoardWithChips(c, 100, 168, 320, generation, false);
  return c;
}

}  // namespace tools
