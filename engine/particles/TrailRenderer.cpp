/*
 * Records the root-space path of its object and draws it as a strip of triangles. Update drops
 * points that are too old and adds the current place; Draw makes two vertices per point. Old
 * points expire even with emission off, so the ribbon then runs out by itself.
 */
#include "engine/particles/TrailRenderer.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/SceneView.h"

namespace engine {

void TrailRenderer::Update() {
  double now = engine().GameTime();
  std::erase_if(points_, [&](const Point& p) { return now - p.time > time_; });
  if (!emitting_) return;
  Vec2 here = SceneView::LocalToRoot(gameObject()).Apply({0, 0});
  if (!points_.empty()) {
    Vec2 d = here - points_.back().position;
    if (d.Length() < minDistance_) {
      // A slow or resting object refreshes its newest point instead of piling up new ones.
      points_.back().time = now;
      return;
    }
  }
  points_.push_back({here, now});
}

void TrailRenderer::Draw(DrawList& out, const Affine2D& localToScreen, float alpha) {
  if (points_.size() < 2 || time_ <= 0) return;
  Affine2D m = localToScreen * SceneView::LocalToRoot(gameObject()).Inverse();
  double now = engine().GameTime();
  vertices_.clear();
  indices_.clear();
  for (std::size_t i = 0; i < points_.size(); ++i) {
    // The direction at a point comes from its neighbours on both sides, which smooths corners; an
    // end point stands in for its missing neighbour.
    Vec2 a = points_[i > 0 ? i - 1 : 0].position, b = points_[i + 1 < points_.size() ? i + 1 : i].position;
    Vec2 dir = b - a;
    float len = dir.Length();
    Vec2 n = len > 0 ? Vec2{-dir.y / len, dir.x / len} : Vec2{0, 1};
    // With time_ 0.5, a point 0.25 s old gives 0.5: half the width and half the alpha.
    float fresh = Clamp01(1 - float((now - points_[i].time) / time_));
    float w = width_ * 0.5f * fresh;
    Color c = color_;
    c.a *= alpha * fresh;
    Vec2 p = points_[i].position;
    vertices_.push_back({m.Apply(p + n * w), c, {0, 0}});
    vertices_.push_back({m.Apply(p - n * w), c, {0, 0}});
    if (i > 0) {
      int k = static_cast<int>(2 * i);
      // Joins this pair to the one before: for i = 1, k is 2 and the triangles are 0, 1, 2 and 1,
      // 3, 2.
      for (int v : {k - 2, k - 1, k, k - 1, k + 1, k}) indices_.push_back(v);
    }
  }
  out.AddTriangles(Texture::White(), vertices_, indices_);
}

}  // namespace engine
