/*
 * Keeps collider shapes in root space and tests pairs of them for overlap. Circle and box
 * colliders build a Shape in WorldShape, and CurrentShape caches it until the object's placement
 * stamp changes. Overlap compares bounds first and then picks the exact test for the two kinds of
 * shape. Shapes that just touch count as overlapping in these tests.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/SceneView.h"

namespace engine {
namespace {
std::atomic<uint64_t> nextSerial{1};

float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// The axis need not have length 1: both quads are projected on the same one, so their ranges are
// stretched alike.
void Project(const Vec2 (&p)[4], Vec2 axis, float& lo, float& hi) {
  lo = hi = Dot(p[0], axis);
  for (int i = 1; i < 4; ++i) {
    float d = Dot(p[i], axis);
    lo = std::min(lo, d), hi = std::max(hi, d);
  }
}

// Two convex quads are apart exactly when their ranges on some edge normal leave a gap, so the
// normals of both are tried. Ranges 0..1 and 2..3 prove them apart; 0..1 and 1..2 do not.
bool QuadQuad(const Vec2 (&a)[4], const Vec2 (&b)[4]) {
  for (const auto* quad : {&a, &b})
    for (int i = 0; i < 4; ++i) {
      Vec2 e = (*quad)[(i + 1) % 4] - (*quad)[i];
      Vec2 axis{-e.y, e.x};
      // An edge without length has no normal, and projecting on it would give 0 for everything.
      if (axis.x == 0 && axis.y == 0) continue;
      float alo, ahi, blo, bhi;
      Project(a, axis, alo, ahi);
      Project(b, axis, blo, bhi);
      if (ahi < blo || bhi < alo) return false;
    }
  return true;
}

Vec2 ClosestOnSegment(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a;
  float len = Dot(ab, ab);
  // The clamp keeps the point on the segment: from (0, 0) to (4, 0), p = (6, 3) gives 1.5, cut to
  // 1, so the end (4, 0).
  float t = len > 0 ? std::clamp(Dot(p - a, ab) / len, 0.f, 1.f) : 0.f;
  return a + ab * t;
}

bool Inside(const Vec2 (&q)[4], Vec2 p) {
  // Same side of every edge (either winding).
  int sign = 0;
  for (int i = 0; i < 4; ++i) {
    Vec2 e = q[(i + 1) % 4] - q[i];
    float c = e.x * (p.y - q[i].y) - e.y * (p.x - q[i].x);
    // A point on the edge's line is on neither side, so the other edges decide and the border
    // counts as inside.
    if (c == 0) continue;
    int s = c > 0 ? 1 : -1;
    if (sign == 0)
      sign = s;
    else if (s != sign)
      return false;
  }
  return true;
}

bool CircleQuad(Vec2 c, float r, const Vec2 (&q)[4]) {
  // Needed before the edge tests: a small circle deep within a large quad comes near no edge.
  if (Inside(q, c)) return true;
  for (int i = 0; i < 4; ++i) {
    Vec2 d = ClosestOnSegment(c, q[i], q[(i + 1) % 4]) - c;
    if (Dot(d, d) <= r * r) return true;
  }
  return false;
}

}  // namespace

Collider2D::Collider2D() : serial_(nextSerial++) {}

void Collider2D::SetLayer(int layer) {
  if (layer < 0 || layer >= kLayers) {
    std::string text = "collider layer out of range: ";
    text += std::to_string(layer);
    Log::Warning(text);
    // The collider keeps the layer it had.
    return;
  }
  layer_ = layer;
}

void Collider2D::OnEnable() { Physics2D::Register(*this); }
void Collider2D::OnDisable() { Physics2D::Unregister(*this); }

const Collider2D::Shape& Collider2D::CurrentShape() const {
  const uint64_t stamp = gameObject().PlacementStamp();
  // The shape is rebuilt only after the placement changed, and shapeVersion_ rises with each
  // rebuild.
  if (shapeStamp_ != stamp) {
    shape_ = WorldShape();
    shapeStamp_ = stamp;
    ++shapeVersion_;
  }
  return shape_;
}

bool Collider2D::Overlaps(const Collider2D& other) const { return Overlap(CurrentShape(), other.CurrentShape()); }

bool Collider2D::Overlap(const Shape& a, const Shape& b) {
  if (a.bounds.XMax() < b.bounds.x || b.bounds.XMax() < a.bounds.x || a.bounds.YMax() < b.bounds.y ||
      b.bounds.YMax() < a.bounds.y)
    return false;
  if (a.circle && b.circle) {
    Vec2 d = a.center - b.center;
    float r = a.radius + b.radius;
    return Dot(d, d) <= r * r;
  }
  if (a.circle) return CircleQuad(a.center, a.radius, b.corners);
  if (b.circle) return CircleQuad(b.center, b.radius, a.corners);
  return QuadQuad(a.corners, b.corners);
}

Collider2D::Shape CircleCollider2D::WorldShape() const {
  Affine2D m = SceneView::LocalToRoot(gameObject());
  Shape s;
  s.circle = true;
  s.center = m.Apply(Offset());
  // A circle stays a circle under uneven scale and takes the larger one: scale (2, 3) with radius
  // 0.5 gives 1.5.
  float scale = std::max(std::sqrt(m.a * m.a + m.b * m.b), std::sqrt(m.c * m.c + m.d * m.d));
  s.radius = Radius() * scale;
  s.bounds = {s.center.x - s.radius, s.center.y - s.radius, 2 * s.radius, 2 * s.radius};
  return s;
}

Collider2D::Shape BoxCollider2D::WorldShape() const {
  Affine2D m = SceneView::LocalToRoot(gameObject());
  Shape s;
  Vec2 h = size_ * 0.5f, o = Offset();
  // Corners go round the box, because the quad tests take neighbours in the array as edges. A
  // mirrored object reverses the winding, which Inside accepts.
  s.corners[0] = m.Apply({o.x - h.x, o.y - h.y});
  s.corners[1] = m.Apply({o.x + h.x, o.y - h.y});
  s.corners[2] = m.Apply({o.x + h.x, o.y + h.y});
  s.corners[3] = m.Apply({o.x - h.x, o.y + h.y});
  s.center = m.Apply(o);
  s.bounds = Rect::Around(s.corners);
  return s;
}

}  // namespace engine
