#pragma once

// Median-cut colour reduction of an opaque RGBA8 image to at most 256
// colours, for screenshots kept small in the repository. Deterministic: the
// same pixels give the same palette and indices on every machine.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tools {

struct Indexed {
  std::vector<uint32_t> palette;  // R | G<<8 | B<<16 | 0xFF<<24
  std::vector<uint8_t> indices;   // one per pixel
};

inline Indexed Quantize(const std::vector<uint32_t>& pixels, int colours = 256) {
  // A histogram over 5 bits a channel: 32768 cells, each with its count and sums.
  struct Cell {
    uint32_t count = 0;
    uint64_t r = 0, g = 0, b = 0;
  };
  auto cellOf = [](uint32_t p) { return (p >> 3 & 31) | (p >> 11 & 31) << 5 | (p >> 19 & 31) << 10; };
  std::vector<Cell> cells(32768);
  for (uint32_t p : pixels) {
    Cell& c = cells[cellOf(p)];
    ++c.count;
    c.r += p & 0xFF;
    c.g += p >> 8 & 0xFF;
    c.b += p >> 16 & 0xFF;
  }
  std::vector<uint32_t> used;
  for (uint32_t i = 0; i < cells.size(); ++i)
    if (cells[i].count) used.push_back(i);

  // Boxes of cells, split at the median of their widest channel (by pixel count).
  struct Box {
    std::size_t begin, end;
  };
  auto channel = [](uint32_t cell, int c) { return static_cast<int>(cell >> (5 * c) & 31); };
  auto widest = [&](const Box& box, int& width) {
    int best = 0;
    width = -1;
    for (int c = 0; c < 3; ++c) {
      int lo = 31, hi = 0;
      for (std::size_t i = box.begin; i < box.end; ++i) {
        lo = std::min(lo, channel(used[i], c));
        hi = std::max(hi, channel(used[i], c));
      }
      if (hi - lo > width) {
        width = hi - lo;
        best = c;
      }
    }
    return best;
  };
  std::vector<Box> boxes = {{0, used.size()}};
  while (static_cast<int>(boxes.size()) < colours) {
    // The box to split: the one with the most pixels that still has two cells.
    int pick = -1;
    uint64_t most = 0;
    for (std::size_t k = 0; k < boxes.size(); ++k) {
      if (boxes[k].end - boxes[k].begin < 2) continue;
      uint64_t n = 0;
      for (std::size_t i = boxes[k].begin; i < boxes[k].end; ++i) n += cells[used[i]].count;
      if (n > most) {
        most = n;
        pick = static_cast<int>(k);
      }
    }
    if (pick < 0) break;
    Box box = boxes[pick];
    int width = 0;
    const int c = widest(box, width);
    std::stable_sort(used.begin() + box.begin, used.begin() + box.end,
                     [&](uint32_t a, uint32_t b) { return channel(a, c) < channel(b, c); });
    uint64_t half = 0, seen = 0;
    for (std::size_t i = box.begin; i < box.end; ++i) half += cells[used[i]].count;
    half /= 2;
    std::size_t cut = box.begin + 1;
    for (std::size_t i = box.begin; i < box.end - 1; ++i) {
      seen += cells[used[i]].count;
      cut = i + 1;
      if (seen >= half) break;
    }
    boxes[pick] = {box.begin, cut};
    boxes.push_back({cut, box.end});
  }

  Indexed out;
  std::vector<uint8_t> cellIndex(cells.size(), 0);
  for (const Box& box : boxes) {
    uint64_t n = 0, r = 0, g = 0, b = 0;
    for (std::size_t i = box.begin; i < box.end; ++i) {
      const Cell& c = cells[used[i]];
      n += c.count;
      r += c.r;
      g += c.g;
      b += c.b;
      cellIndex[used[i]] = static_cast<uint8_t>(out.palette.size());
    }
    if (!n) n = 1;
    out.palette.push_back(static_cast<uint32_t>(r / n) | static_cast<uint32_t>(g / n) << 8 |
                          static_cast<uint32_t>(b / n) << 16 | 0xFF000000u);
  }
  out.indices.reserve(pixels.size());
  for (uint32_t p : pixels) out.indices.push_back(cellIndex[cellOf(p)]);
  return out;
}

}  // namespace tools
