#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture.h"

namespace engine {

struct Vertex {
  Vec2 position;  // screen pixels, y down
  Color color;
  Vec2 uv;
};

// One frame's geometry in draw order: textured, tinted triangles in screen
// pixels, grouped into batches that share a texture and a clip rectangle.
class DrawList {
 public:
  struct Batch {
    std::shared_ptr<Texture> texture;
    std::optional<Rect> clip;
    std::size_t firstIndex = 0;
    std::size_t indexCount = 0;
  };

  void Clear();
  // Corners in order top-left, top-right, bottom-right, bottom-left (as seen on screen).
  void AddQuad(const std::shared_ptr<Texture>& texture, const Vec2 (&corners)[4], const Vec2 (&uvs)[4], Color color);
  void AddQuad(const std::shared_ptr<Texture>& texture, const Vec2 (&corners)[4], Color color);
  void AddTriangles(const std::shared_ptr<Texture>& texture, const std::vector<Vertex>& vertices,
                    const std::vector<int>& indices);

  // Clips everything until the matching PopClip; nested clips intersect.
  void PushClip(Rect screenRect);
  void PopClip();
  std::optional<Rect> CurrentClip() const { return clips_.empty() ? std::nullopt : std::optional(clips_.back()); }

  const std::vector<Vertex>& Vertices() const { return vertices_; }
  const std::vector<int>& Indices() const { return indices_; }
  const std::vector<Batch>& Batches() const { return batches_; }
  std::size_t QuadCount() const { return indices_.size() / 6; }

 private:
  Batch& BatchFor(const std::shared_ptr<Texture>& texture);

  std::vector<Vertex> vertices_;
  std::vector<int> indices_;
  std::vector<Batch> batches_;
  std::vector<Rect> clips_;
};

}  // namespace engine
