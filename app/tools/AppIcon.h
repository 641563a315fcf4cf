#pragma once

// The game's application icon: a green main board on a rounded tile, a
// battery's bolt at its heart and gold traces leading out, drawn at each size
// the desktop's icon theme asks for (hicolor) so small sizes stay crisp.

#include <string>
#include <vector>

#include "app/tools/Canvas.h"
#include "app/tools/GeneratedFile.h"
#include "app/tools/PngWriter.h"

namespace tools {

inline const std::vector<int>& AppIconSizes() {
  static const std::vector<int> sizes = {16, 24, 32, 48, 64, 128, 256, 512};
  return sizes;
}

inline Canvas DrawAppIcon(int size) {
  Canvas c(size, size);
  const double k = size / 256.0, mid = size / 2.0;
  // Thin lines vanish at 16 pixels: no stroke is drawn thinner than one.
  auto line = [&](double w) { return std::max(w * k, 1.0); };
  Shape tile = shape::RoundRect(mid, mid, 232 * k, 232 * k, 44 * k);
  c.Fill(tile, paint::Linear(0, 0, Hex(0x3BB273), 0, size, Hex(0x1E7A4C)));
  const Color gold = Hex(0xF4C542);
  const double traces[][4] = {{40, 64, 100, 64}, {40, 192, 100, 192}, {156, 64, 216, 64}, {156, 192, 216, 192},
                              {64, 40, 64, 100}, {192, 40, 192, 100}, {64, 156, 64, 216}, {192, 156, 192, 216}};
  for (const auto& t : traces) c.Fill(shape::Capsule(t[0] * k, t[1] * k, t[2] * k, t[3] * k, line(7)), gold);
  for (const auto& t : traces) c.Fill(shape::Circle(t[0] * k, t[1] * k, line(11)), gold);
  Shape chip = shape::RoundRect(mid, mid, 120 * k, 120 * k, 20 * k);
  c.Sticker(chip, Hex(0x2C3036), line(5), size >= 48 ? 6 * k : 0);
  c.Fill(shape::Bolt(mid, mid, 70 * k, 96 * k), Hex(0xFFD23F));
  return c;
}

// hicolor/<N>x<N>/apps/zorvik.png for each size.
inline std::vector<GeneratedFile> GenerateAppIcons() {
  std::vector<GeneratedFile> files;
  for (int size : AppIconSizes()) {
    Canvas c = DrawAppIcon(size);
    const std::string n = std::to_string(size);
    files.push_back({"hicolor/" + n + "x" + n + "/apps/zorvik.png", EncodePng(c.Width(), c.Height(), c.Pixels())});
  }
  return files;
}

}  // namespace tools
