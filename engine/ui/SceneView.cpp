/*
 * Maps objects to the screen and gathers a scene into a draw list. BuildFrame runs the layout
 * first, then walks the tree collecting loose drawables and whole canvas trees into a world and an
 * overlay list, sorts each and draws them in that order. The mapping queries chain the same local
 * matrices up to the root and then apply either the canvas scale or the camera, so hit positions
 * agree with what is drawn.
 */
#include "engine/ui/SceneView.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/render/Camera2D.h"
#include "engine/render/Drawable.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutController.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

bool IsOverlayRoot(const GameObject& o) {
  auto* canvas = o.GetComponent<Canvas>();
  return canvas && canvas->Mode() == CanvasMode::Overlay && canvas->IsRoot();
}

Affine2D WorldToScreen(const Scene& scene) {
  auto* camera = Camera2D::Main(scene);
  return camera ? camera->WorldToScreen(Screen::Size()) : Camera2D::DefaultWorldToScreen(Screen::Size());
}

// All four corners are needed because the matrix may rotate: a square of side 100 turned by 45
// degrees gives a box about 141 wide.
Rect ScreenBox(const Affine2D& m, const Rect& r) {
  const Vec2 corners[4] = {m.Apply({r.x, r.y}), m.Apply({r.XMax(), r.y}), m.Apply({r.XMax(), r.YMax()}),
                           m.Apply({r.x, r.YMax()})};
  return Rect::Around(corners);
}

// One entry of the sort. A canvas tree is a single entry, so nothing from outside can be drawn
// between its parts; seq records the order of the walk.
struct Item {
  int order;
  std::size_t seq;
  GameObject* object;
  Drawable* drawable;  // null: a canvas tree
  Affine2D matrix;
};

// Draws an object before its children, so children cover their parent and later siblings cover
// earlier ones. The matrix leads from the object's own space to the screen.
void DrawCanvasTree(GameObject& o, const Affine2D& m, float alpha, DrawList& out) {
  if (!o.ActiveSelf()) return;
  // Nested groups multiply: 0.5 inside 0.5 gives 0.25. A group that ignores its parents starts
  // again from its own alpha.
  if (auto* group = o.GetComponent<CanvasGroup>(); group && group->Enabled())
    alpha = group->IgnoreParentGroups() ? group->Alpha() : alpha * group->Alpha();
  // Ends the whole branch, including children whose group would ignore this one.
  if (alpha <= 0) return;
  for (auto& c : o.Components()) {
    if (!c->Enabled()) continue;
    // Graphic is tested first, so a component that is also a Drawable is drawn once, through
    // DrawGraphic.
    if (auto* g = dynamic_cast<Graphic*>(c.get()))
      g->DrawGraphic(out, m, alpha);
    else if (auto* d = dynamic_cast<Drawable*>(c.get()))
      d->Draw(out, m, alpha);
  }
  auto* mask = o.GetComponent<RectMask>();
  auto* rect = o.GetComponent<RectTransform>();
  bool clip = mask && mask->Enabled() && rect;
  // Pushed after the object's own components are drawn, so the mask leaves those unclipped. Every
  // push needs its pop below, or the clip would spread to later siblings.
  if (clip) out.PushClip(ScreenBox(m, rect->LocalRect()));
  for (auto* child : o.Children()) DrawCanvasTree(*child, m * SceneView::LocalMatrixOf(*child), alpha, out);
  if (clip) out.PopClip();
}

}  // namespace

Canvas* SceneView::RootCanvasOf(const GameObject& object) {
  Canvas* root = nullptr;
  // Does not stop at the first canvas found: the last one assigned on the way up is the outermost.
  for (const GameObject* o = &object; o; o = o->Parent())
    if (auto* c = o->GetComponent<Canvas>()) root = c;
  return root;
}

Affine2D SceneView::LocalMatrixOf(const GameObject& object) {
  if (auto* rect = object.GetComponent<RectTransform>()) return rect->LocalMatrix();
  return object.LocalMatrix();
}

// Recurses up the parents and caches each result under the object's placement stamp. The cache is
// right only if moving an ancestor also changes the stamps of the objects below it.
Affine2D SceneView::LocalToRoot(const GameObject& object) {
  GameObject::PlacementCache& cache = object.ViewCache();
  const uint64_t stamp = object.PlacementStamp();
  if (cache.stamp == stamp) return cache.matrix;
  Affine2D m = LocalMatrixOf(object);
  // A screen canvas ignores what it hangs under.
  if (const GameObject* parent = object.Parent(); parent && !IsOverlayRoot(object)) m = LocalToRoot(*parent) * m;
  cache = {stamp, m};
  return m;
}

Affine2D SceneView::LocalToScreen(const GameObject& object) {
  auto* canvas = RootCanvasOf(object);
  // Objects under a screen canvas bypass the camera; those in a world canvas or in no canvas go
  // through it.
  Affine2D rootToScreen =
      canvas && canvas->Mode() == CanvasMode::Overlay ? canvas->CanvasToScreen() : WorldToScreen(object.scene());
  return rootToScreen * LocalToRoot(object);
}

Vec2 SceneView::ScreenToLocal(const GameObject& object, Vec2 screen) {
  return LocalToScreen(object).Inverse().Apply(screen);
}

std::optional<Rect> SceneView::ScreenRect(const GameObject& object) {
  Affine2D m = LocalToScreen(object);
  if (auto* rect = object.GetComponent<RectTransform>()) return ScreenBox(m, rect->LocalRect());
  if (auto* sprite = object.GetComponent<SpriteRenderer>(); sprite && sprite->GetSprite()) {
    Vec2 size = sprite->Size();
    Vec2 pivot = sprite->GetSprite()->pivot;
    // The pivot is the sprite's origin: a size of 64 by 32 with pivot 0.5, 0 spans x from -32 to
    // 32 and y from 0 to 32.
    return ScreenBox(m, {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y});
  }
  return std::nullopt;
}

void SceneView::UpdateLayout(Scene& scene) {
  std::function<void(GameObject&)> visit = [&](GameObject& o) {
    if (!o.ActiveSelf()) return;
    // Children go first, so a container is laid out after the controllers inside it have settled
    // their sizes.
    for (auto* child : o.Children()) visit(*child);
    for (auto& c : o.Components())
      if (c->Enabled())
        if (auto* layout = dynamic_cast<LayoutController*>(c.get())) layout->ApplyLayout();
  };
  for (auto* root : scene.Roots()) visit(*root);
}

namespace {

// What a frame collects before drawing; kept between frames so that drawing
// allocates nothing once the buffers have grown.
struct FrameItems {
  std::vector<Item> world, overlay;
  std::size_t seq = 0;

  // Here `parent` already leads to the screen. The walk stops at an enabled canvas, because
  // DrawCanvasTree visits everything below it; going on would draw its drawables twice.
  void Collect(GameObject& o, const Affine2D& parent) {
    if (!o.ActiveSelf()) return;
    if (auto* canvas = o.GetComponent<Canvas>(); canvas && canvas->Enabled()) {
      if (canvas->Mode() == CanvasMode::Overlay)
        overlay.push_back(
            {canvas->SortingOrder(), seq++, &o, nullptr, canvas->CanvasToScreen() * SceneView::LocalMatrixOf(o)});
      else
        world.push_back({canvas->SortingOrder(), seq++, &o, nullptr, parent * SceneView::LocalMatrixOf(o)});
      return;
    }
    Affine2D m = parent * SceneView::LocalMatrixOf(o);
    for (auto& c : o.Components())
      if (c->Enabled())
        if (auto* d = dynamic_cast<Drawable*>(c.get())) world.push_back({d->SortingOrder(), seq++, &o, d, m});
    for (auto* child : o.Children()) Collect(*child, m);
  }
};

}  // namespace

void SceneView::BuildFrame(Scene& scene, DrawList& out, Color& clear) {
  // Must come before any matrix is collected, or the frame would show positions from before the
  // layout.
  UpdateLayout(scene);
  auto* camera = Camera2D::Main(scene);
  clear = camera ? camera->Background() : Camera2D::kDefaultBackground;
  Affine2D world = camera ? camera->WorldToScreen(Screen::Size()) : Camera2D::DefaultWorldToScreen(Screen::Size());

  static FrameItems items;
  items.world.clear();
  items.overlay.clear();
  items.seq = 0;
  for (auto* root : scene.Roots()) items.Collect(*root, world);

  // std::sort is not stable, so the sequence number is what keeps equal orders in tree order.
  auto byOrder = [](const Item& a, const Item& b) { return a.order != b.order ? a.order < b.order : a.seq < b.seq; };
  std::sort(items.world.begin(), items.world.end(), byOrder);
  std::sort(items.overlay.begin(), items.overlay.end(), byOrder);
  for (auto* list : {&items.world, &items.overlay})
    for (auto& item : *list) {
      if (item.drawable)
        item.drawable->Draw(out, item.matrix, 1);
      else
        DrawCanvasTree(*item.object, item.matrix, 1, out);
    }
}

void SceneView::Render(Scene& scene, Renderer& renderer) {
  static DrawList list;
  list.Clear();
  Color clear;
  BuildFrame(scene, list, clear);
  renderer.Draw(list, clear);
}

}  // namespace engine
