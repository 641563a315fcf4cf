#pragma once

// A float RGBA raster that draws anti-aliased shapes given as signed distance
// functions (negative inside, in pixels). Coverage comes from the distance at
// each pixel centre, so edges are smooth at any size and every result is
// plain arithmetic, identical from run to run.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace tools {

struct Color {
  double r = 0, g = 0, b = 0, a = 1;
};

inline Color Hex(uint32_t rgb, double alpha = 1.0) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}
inline Color Lerp(const Color& x, const Color& y, double t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
inline Color Lighter(const Color& c, double t) { return Lerp(c, {1, 1, 1, c.a}, t); }
inline Color Darker(const Color& c, double t) { return Lerp(c, {0, 0, 0, c.a}, t); }
inline Color Alpha(Color c, double a) {
  c.a = a;
  return c;
}

struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  Box Grow(double d) const { return {x0 - d, y0 - d, x1 + d, y1 + d}; }
  Box Join(const Box& o) const {
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
  }
};

struct Vec {
  double x = 0, y = 0;
};

// "text" followed by a number. (Built by appending: GCC 12 warns falsely on
// `"literal" + std::to_string(n)` in optimised builds.)
inline std::string Numbered(const char* text, int number) {
  std::string out(text);
  out.append(std::to_string(number));
  return out;
}

// std::hypot guards against overflow at a large cost; these values never need it.
inline double Length(double x, double y) { return std::sqrt(x * x + y * y); }

// A region: its distance function and a box outside of which it is empty.
// `cover`, when not empty, lists smaller boxes that hold the whole shape
// (a long thin line needs only the pixels along it, not its bounding box).
struct Shape {
  Shape() = default;
  Shape(std::function<double(double, double)> distance, Box bounds, std::vector<Box> covers = {})
      : d(std::move(distance)), box(bounds), cover(std::move(covers)) {}

  std::function<double(double, double)> d;
  Box box;
  std::vector<Box> cover;

  std::vector<Box> Covers() const { return cover.empty() ? std::vector<Box>{box} : cover; }
};

namespace shape {

inline Shape Circle(double cx, double cy, double r) {
  return {[=](double x, double y) { return Length(x - cx, y - cy) - r; }, {cx - r, cy - r, cx + r, cy + r}};
}

// Not an exact distance, but close enough near the edge for smooth coverage.
inline Shape Ellipse(double cx, double cy, double rx, double ry) {
  return {[=](double x, double y) {
            double k = Length((x - cx) / rx, (y - cy) / ry);
            double gx = (x - cx) / (rx * rx), gy = (y - cy) / (ry * ry);
            double grad = Length(gx, gy);
            return grad > 1e-9 ? (k * k - 1.0) / (2.0 * k * grad) : -std::min(rx, ry);
          },
          {cx - rx, cy - ry, cx + rx, cy + ry}};
}

inline Shape RoundRect(double cx, double cy, double w, double h, double radius) {
  const double hx = w / 2, hy = h / 2, r = std::min({radius, hx, hy});
  return {[=](double x, double y) {
            double qx = std::abs(x - cx) - (hx - r), qy = std::abs(y - cy) - (hy - r);
            return Length(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
          },
          {cx - hx, cy - hy, cx + hx, cy + hy}};
}

inline double SegmentDistance(double x, double y, double ax, double ay, double bx, double by) {
  double px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
  return Length(px - dx * t, py - dy * t);
}

inline Shape Capsule(double ax, double ay, double bx, double by, double r) {
  return {[=](double x, double y) { return SegmentDistance(x, y, ax, ay, bx, by) - r; },
          {std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r}};
}

// A thick open polyline with round joins and caps.
inline Shape Union(std::vector<Shape> parts);
inline Shape Polyline(const std::vector<Vec>& pts, double r) {
  if (pts.size() == 1) return Circle(pts[0].x, pts[0].y, r);
  std::vector<Shape> parts;
  for (std::size_t i = 0; i + 1 < pts.size(); ++i)
    parts.push_back(Capsule(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, r));
  return Union(std::move(parts));
}

// Closed polygon, exact signed distance (even-odd inside test).
inline Shape Polygon(std::vector<Vec> pts) {
  Box box{1e18, 1e18, -1e18, -1e18};
  for (const Vec& p : pts) box = box.Join({p.x, p.y, p.x, p.y});
  return {[pts = std::move(pts)](double x, double y) {
            double best = 1e18;
            bool inside = false;
            const std::size_t n = pts.size();
            for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
              const Vec &a = pts[i], &b = pts[j];
              best = std::min(best, SegmentDistance(x, y, a.x, a.y, b.x, b.y));
              if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
            }
            return inside ? -best : best;
          },
          box};
}

inline Shape Ring(double cx, double cy, double r, double thickness) {
  const double h = thickness / 2;
  return {[=](double x, double y) { return std::abs(Length(x - cx, y - cy) - r) - h; },
          {cx - r - h, cy - r - h, cx + r + h, cy + r + h}};
}

inline Shape Union(std::vector<Shape> parts) {
  Box box = parts.empty() ? Box{} : parts[0].box;
  std::vector<Box> cover;
  for (const Shape& s : parts) {
    box = box.Join(s.box);
    for (const Box& b : s.Covers()) cover.push_back(b);
  }
  return {[parts = std::move(parts)](double x, double y) {
            double best = 1e18;
            for (const Shape& s : parts) {
              // A part whose box is farther than the best distance so far cannot be nearer.
              double gx = std::max({s.box.x0 - x, 0.0, x - s.box.x1}), gy = std::max({s.box.y0 - y, 0.0, y - s.box.y1});
              if (best > 0 && gx * gx + gy * gy >= best * best) continue;
              best = std::min(best, s.d(x, y));
            }
            return best;
          },
          box, std::move(cover)};
}

inline Shape Subtract(Shape a, Shape b) {
  Box box = a.box;
  std::vector<Box> cover = a.cover;
  return {[a = std::move(a), b = std::move(b)](double x, double y) { return std::max(a.d(x, y), -b.d(x, y)); }, box,
          std::move(cover)};
}

inline Shape Intersect(Shape a, Shape b) {
  Box box{std::max(a.box.x0, b.box.x0), std::max(a.box.y0, b.box.y0), std::min(a.box.x1, b.box.x1),
          std::min(a.box.y1, b.box.y1)};
  return {[a = std::move(a), b = std::move(b)](double x, double y) { return std::max(a.d(x, y), b.d(x, y)); }, box};
}

// Grows (positive) or shrinks the shape by `by` pixels.
inline Shape Grow(Shape s, double by) {
  Box box = s.box.Grow(std::max(by, 0.0));
  std::vector<Box> cover;
  for (const Box& b : s.cover) cover.push_back(b.Grow(std::max(by, 0.0)));
  return {[s = std::move(s), by](double x, double y) { return s.d(x, y) - by; }, box, std::move(cover)};
}

inline Shape Move(Shape s, double dx, double dy) {
  auto shift = [&](const Box& b) { return Box{b.x0 + dx, b.y0 + dy, b.x1 + dx, b.y1 + dy}; };
  Box box = shift(s.box);
  std::vector<Box> cover;
  for (const Box& b : s.cover) cover.push_back(shift(b));
  return {[s = std::move(s), dx, dy](double x, double y) { return s.d(x - dx, y - dy); }, box, std::move(cover)};
}

// Rotates by `degrees` (clockwise on screen) about (cx, cy).
inline Shape Rotate(Shape s, double cx, double cy, double degrees) {
  const double a = degrees * std::numbers::pi / 180.0, c = std::cos(a), sn = std::sin(a);
  Box b = s.box;
  Box box{1e18, 1e18, -1e18, -1e18};
  for (Vec p : {Vec{b.x0, b.y0}, Vec{b.x1, b.y0}, Vec{b.x0, b.y1}, Vec{b.x1, b.y1}}) {
    double x = cx + (p.x - cx) * c - (p.y - cy) * sn, y = cy + (p.x - cx) * sn + (p.y - cy) * c;
    box = box.Join({x, y, x, y});
  }
  return {[s = std::move(s), cx, cy, c, sn](double x, double y) {
            double dx = x - cx, dy = y - cy;
            return s.d(cx + dx * c + dy * sn, cy - dx * sn + dy * c);
          },
          box};
}

// Regular star with `points` tips, first tip straight up.
inline Shape Star(double cx, double cy, double outer, double inner, int points, double turnDegrees = 0) {
  std::vector<Vec> pts;
  for (int i = 0; i < points * 2; ++i) {
    double a = (turnDegrees - 90.0) * std::numbers::pi / 180.0 + i * std::numbers::pi / points;
    double r = i % 2 ? inner : outer;
    pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return Polygon(std::move(pts));
}

// A lightning bolt filling roughly a w x h box centred on (cx, cy).
inline Shape Bolt(double cx, double cy, double w, double h) {
  auto p = [&](double u, double v) { return Vec{cx + (u - 0.5) * w, cy + (v - 0.5) * h}; };
  return Polygon(
      {p(0.45, 0.0), p(0.90, 0.0), p(0.62, 0.40), p(0.90, 0.40), p(0.30, 1.0), p(0.44, 0.56), p(0.12, 0.56)});
}

}  // namespace shape

using Paint = std::function<Color(double, double)>;

namespace paint {

inline Paint Solid(Color c) {
  return [c](double, double) { return c; };
}
inline Paint Linear(double x0, double y0, Color c0, double x1, double y1, Color c1) {
  const double dx = x1 - x0, dy = y1 - y0, len2 = std::max(dx * dx + dy * dy, 1e-9);
  return [=](double x, double y) { return Lerp(c0, c1, std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.0, 1.0)); };
}
inline Paint Vertical(double y0, Color top, double y1, Color bottom) { return Linear(0, y0, top, 0, y1, bottom); }
inline Paint Radial(double cx, double cy, double r, Color inner, Color outer) {
  return [=](double x, double y) { return Lerp(inner, outer, std::clamp(Length(x - cx, y - cy) / r, 0.0, 1.0)); };
}

}  // namespace paint

class Canvas {
 public:
  Canvas(int width, int height)
      : width_(width), height_(height), px_(static_cast<std::size_t>(width) * height, Color{0, 0, 0, 0}) {}

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Paints the shape with coverage from its distance (`soft` widens the edge: blur for shadows).
  void Fill(const Shape& s, const Paint& p, double soft = 1.0) {
    Region(s, soft, [&](int x, int y, double cx, double cy) {
      double d = s.d(cx, cy);
      double cover = soft <= 1.0 ? std::clamp(0.5 - d, 0.0, 1.0) : 1.0 - Smooth(-soft, soft, d);
      if (cover > 0.0) Blend(x, y, p(cx, cy), cover);
    });
  }
  void Fill(const Shape& s, Color c, double soft = 1.0) { Fill(s, paint::Solid(c), soft); }

  // Light around (and inside) the shape that fades over `radius` pixels and
  // ends exactly 4 radii out, so a halo never leaves a faint haze further away.
  void Glow(const Shape& s, Color c, double radius) {
    const double floor = std::exp(-4.0);
    Region(s, radius * 4, [&](int x, int y, double cx, double cy) {
      double d = std::max(s.d(cx, cy), 0.0);
      double cover = (std::exp(-d / radius) - floor) / (1.0 - floor);
      if (cover > 0.0) Blend(x, y, c, cover);
    });
  }

  // The shape in `fill` with a darker rim, a soft drop shadow and a glossy top:
  // the friendly sticker look every piece of the game's art shares.
  void Sticker(const Shape& s, Color fill, double rim, double shadow = 0.0, Color rimColor = {-1, 0, 0, 0}) {
    const double h = s.box.y1 - s.box.y0;
    if (rimColor.r < 0) rimColor = Darker(fill, 0.45);
    if (shadow > 0.0) Fill(shape::Move(shape::Grow(s, rim), 0, shadow), Color{0, 0, 0, 0.28}, shadow * 0.9);
    if (rim > 0.0) Fill(shape::Grow(s, rim), rimColor);
    Fill(s, paint::Vertical(s.box.y0, Lighter(fill, 0.18), s.box.y1, Darker(fill, 0.12)));
    // Gloss: the top part of the shape shrunk inward, fading downwards.
    Shape inner = shape::Grow(s, -std::max(2.0, h * 0.06));
    Fill(shape::Intersect(inner,
                          shape::RoundRect((s.box.x0 + s.box.x1) / 2, s.box.y0, s.box.x1 - s.box.x0 + 4, h * 0.9, 0)),
         paint::Vertical(s.box.y0, Color{1, 1, 1, 0.32}, s.box.y0 + h * 0.45, Color{1, 1, 1, 0.0}));
  }

  // Draws `src` scaled by `scale` with its centre at (cx, cy), sampled bilinearly.
  void Blit(const Canvas& src, double cx, double cy, double scale = 1.0, double opacity = 1.0) {
    const double w = src.width_ * scale, h = src.height_ * scale, x0 = cx - w / 2, y0 = cy - h / 2;
    const int px0 = std::max(0, static_cast<int>(std::floor(x0))), py0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int px1 = std::min(width_, static_cast<int>(std::ceil(x0 + w))),
              py1 = std::min(height_, static_cast<int>(std::ceil(y0 + h)));
    auto at = [&](int x, int y) -> Color {
      if (x < 0 || y < 0 || x >= src.width_ || y >= src.height_) return {0, 0, 0, 0};
      return src.px_[static_cast<std::size_t>(y) * src.width_ + x];
    };
    // Shrinking averages several samples per pixel so fine lines do not break up.
    const int n = scale < 0.75 ? static_cast<int>(std::ceil(1.0 / scale)) : 1;
    for (int y = py0; y < py1; ++y)
      for (int x = px0; x < px1; ++x) {
        Color p{0, 0, 0, 0};
        for (int j = 0; j < n; ++j)
          for (int i = 0; i < n; ++i) {
            double sx = (x + (i + 0.5) / n - x0) / scale - 0.5, sy = (y + (j + 0.5) / n - y0) / scale - 0.5;
            int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
            double fx = sx - ix, fy = sy - iy;
            Color a = Lerp(at(ix, iy), at(ix + 1, iy), fx), b = Lerp(at(ix, iy + 1), at(ix + 1, iy + 1), fx);
            Color q = Lerp(a, b, fy);
            p.r += q.r;
            p.g += q.g;
            p.b += q.b;
            p.a += q.a;
          }
        const double inv = 1.0 / (n * n);
        p = {p.r * inv, p.g * inv, p.b * inv, p.a * inv};
        if (p.a <= 0.0) continue;
        Color& d = px_[static_cast<std::size_t>(y) * width_ + x];
        const double k = opacity, keep = 1 - p.a * k;
        d.r = p.r * k + d.r * keep;
        d.g = p.g * k + d.g * keep;
        d.b = p.b * k + d.b * keep;
        d.a = p.a * k + d.a * keep;
      }
  }

  // RGBA8 as engine::Image stores it; fully transparent pixels are zeroed so they compress well.
  std::vector<uint32_t> Pixels() const {
    std::vector<uint32_t> out(px_.size());
    for (std::size_t i = 0; i < px_.size(); ++i) {
      const Color& c = px_[i];
      long a = std::lround(std::clamp(c.a, 0.0, 1.0) * 255.0);
      if (a == 0) {
        out[i] = 0;
        continue;
      }
      auto ch = [&](double premul) {
        return static_cast<uint32_t>(std::lround(std::clamp(premul / c.a, 0.0, 1.0) * 255.0));
      };
      out[i] = ch(c.r) | ch(c.g) << 8 | ch(c.b) << 16 | static_cast<uint32_t>(a) << 24;
    }
    return out;
  }

 private:
  static double Smooth(double e0, double e1, double x) {
    double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
  }

  // Visits each pixel of the shape's cover boxes (grown by `grow`) once.
  template <typename F>
  void Region(const Shape& s, double grow, F&& f) {
    std::vector<Box> boxes = s.Covers();
    if (boxes.size() > 1) {
      if (seen_.empty()) seen_.assign(px_.size(), 0);
      if (++stamp_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        stamp_ = 1;
      }
    }
    for (const Box& raw : boxes) {
      Box b = raw.Grow(grow);
      int x0 = std::max(0, static_cast<int>(std::floor(b.x0))), y0 = std::max(0, static_cast<int>(std::floor(b.y0)));
      int x1 = std::min(width_, static_cast<int>(std::ceil(b.x1)) + 1);
      int y1 = std::min(height_, static_cast<int>(std::ceil(b.y1)) + 1);
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
          if (boxes.size() > 1) {
            uint32_t& mark = seen_[static_cast<std::size_t>(y) * width_ + x];
            if (mark == stamp_) continue;
            mark = stamp_;
          }
          f(x, y, x + 0.5, y + 0.5);
        }
    }
  }

  // Source-over in premultiplied form.
  void Blend(int x, int y, const Color& c, double cover) {
    Color& d = px_[static_cast<std::size_t>(y) * width_ + x];
    double a = std::clamp(c.a * cover, 0.0, 1.0);
    d.r = c.r * a + d.r * (1 - a);
    d.g = c.g * a + d.g * (1 - a);
    d.b = c.b * a + d.b * (1 - a);
    d.a = a + d.a * (1 - a);
  }

  int width_, height_;
  std::vector<Color> px_;  // premultiplied; starts fully transparent
  std::vector<uint32_t> seen_;
  uint32_t stamp_ = 0;
};

}  // namespace tools
