#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/render/Drawable.h"

namespace engine {

// A fading ribbon behind a moving object: the points it passed in the last
// Time() seconds, drawn from full width and colour at the object to nothing.
// Clear() forgets them (an object reused from a pool starts without a tail).
class TrailRenderer : public Component, public Drawable {
 public:
  TrailRenderer() { SetVisualOnly(); }
  float Time() const { return time_; }
  void SetTime(float seconds) { time_ = seconds > 0 ? seconds : 0; }
  float Width() const { return width_; }
  void SetWidth(float width) { width_ = width; }
  Color GetColor() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  bool Emitting() const { return emitting_; }
  void SetEmitting(bool on) { emitting_ = on; }
  void SetMinVertexDistance(float d) { minDistance_ = d; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  int SortingOrder() const override { return sortingOrder_; }

  void Clear() { points_.clear(); }
  std::size_t PointCount() const { return points_.size(); }
  void Draw(DrawList& out, const Affine2D& localToScreen, float alpha) override;

 protected:
  void Update() override;
  void OnEnable() override { Clear(); }
  // The tail left before nobody looked is not where the object is now.
  void OnVisualsResumed(double /*skipped*/) override { Clear(); }

 private:
  struct Point {
    Vec2 position;  // root space
    double time;
  };
  std::vector<Point> points_;
  std::vector<Vertex> vertices_;  // kept between draws so drawing allocates nothing
  std::vector<int> indices_;
  float time_ = 0.5f, width_ = 0.1f, minDistance_ = 0.02f;
  Color color_{};
  bool emitting_ = true;
  int sortingOrder_ = 0;
};

}  // namespace engine
