/*
 * Gathers quads and triangle lists into one shared vertex and index array, cut into batches. Each
 * add asks BatchFor for the batch matching its texture and the current clip, then appends, so draw
 * order is call order.
 */
#include "engine/render/DrawList.h"

namespace engine {

void DrawList::Clear() {
  vertices_.clear();
  indices_.clear();
  batches_.clear();
  clips_.clear();
}

// Only the last batch is ever extended: its indices must stay one unbroken run, and joining an
// earlier batch would change the draw order.
DrawList::Batch& DrawList::BatchFor(const std::shared_ptr<Texture>& texture) {
  const auto& tex = texture ? texture : Texture::White();
  auto clip = CurrentClip();
  if (!batches_.empty()) {
    auto& last = batches_.back();
    bool sameClip = last.clip.has_value() == clip.has_value() && (!clip || *last.clip == *clip);
    if (last.texture == tex && sameClip) return last;
  }
  batches_.push_back({tex, clip, indices_.size(), 0});
  return batches_.back();
}

void DrawList::AddQuad(const std::shared_ptr<Texture>& texture, const Vec2 (&corners)[4], const Vec2 (&uvs)[4],
                       Color color) {
  if (color.a <= 0) return;
  auto& batch = BatchFor(texture);
  // Indices count from the start of the whole list: a quad added after one other gets base 4 and
  // indices 4, 5, 6, 4, 6, 7.
  int base = static_cast<int>(vertices_.size());
  for (int i = 0; i < 4; ++i) vertices_.push_back({corners[i], color, uvs[i]});
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
  batch.indexCount += 6;
}

void DrawList::AddQuad(const std::shared_ptr<Texture>& texture, const Vec2 (&corners)[4], Color color) {
  const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  AddQuad(texture, corners, uvs, color);
}

void DrawList::AddTriangles(const std::shared_ptr<Texture>& texture, const std::vector<Vertex>& vertices,
                            const std::vector<int>& indices) {
  // Returning before BatchFor keeps empty batches out of the list.
  if (vertices.empty() || indices.empty()) return;
  auto& batch = BatchFor(texture);
  int base = static_cast<int>(vertices_.size());
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  for (int i : indices) indices_.push_back(base + i);
  batch.indexCount += indices.size();
}

void DrawList::PushClip(Rect screenRect) {
  // Stored already intersected, so the top entry alone is the whole clip.
  clips_.push_back(clips_.empty() ? screenRect : clips_.back().Intersect(screenRect));
}

void DrawList::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
}

}  // namespace engine
