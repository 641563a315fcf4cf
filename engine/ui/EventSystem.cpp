/*
 * Turns pointer positions and key input into calls on handler components of scene objects. A
 * press, move or release raycasts the scene, updates which objects are hovered, then looks for
 * handlers from the hit object up through its parents. The press and drag targets are chosen at
 * the press and remembered, so later events can reach them when the pointer is elsewhere. Keyboard
 * input goes straight to the selected object.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SceneView.h"

namespace engine {
namespace {
EventSystem* current = nullptr;

// Null, inactive objects and disabled components give nothing, so callers can pass a target
// without checking it.
template <class H>
std::vector<H*> HandlersOn(GameObject* o) {
  std::vector<H*> out;
  if (!o || !o->ActiveInHierarchy()) return out;
  for (auto& c : o->Components())
    if (c->IsActiveAndEnabled())
      if (auto* h = dynamic_cast<H*>(c.get())) out.push_back(h);
  return out;
}

// An object whose matching handlers are all disabled is passed over, and the search goes on to its
// parent.
template <class H>
GameObject* FindUp(GameObject* from) {
  for (GameObject* o = from; o; o = o->Parent())
    if (!HandlersOn<H>(o).empty()) return o;
  return nullptr;
}

// Runs the handlers of the first object from `from` upwards that has any.
template <class H, class F>
GameObject* ExecuteUp(GameObject* from, F call) {
  GameObject* target = FindUp<H>(from);
  for (H* h : HandlersOn<H>(target)) call(*h);
  return target;
}

template <class H, class F>
void ExecuteOn(GameObject* o, F call) {
  for (H* h : HandlersOn<H>(o)) call(*h);
}

// `seq` is the visit order and settles ties, which std::sort would leave in no fixed order.
struct Root {
  bool overlay;
  int order;
  std::size_t seq;
  GameObject* object;
  Affine2D matrix;
};

// Searches from front to back: children from last to first, then the object's own graphics.
// `blocked` carries the verdict of the enclosing groups down.
GameObject* RaycastTree(GameObject& o, const Affine2D& m, Vec2 p, bool blocked) {
  if (!o.ActiveSelf()) return nullptr;
  // A group that ignores its parents starts afresh: inside a blocked subtree it clears `blocked`
  // if it blocks raycasts itself.
  if (auto* group = o.GetComponent<CanvasGroup>(); group && group->Enabled())
    blocked = group->IgnoreParentGroups() ? !group->BlocksRaycasts() : blocked || !group->BlocksRaycasts();
  auto* rect = o.GetComponent<RectTransform>();
  std::optional<Vec2> local;
  auto localPoint = [&] {
    if (!local) local = m.Inverse().Apply(p);
    return *local;
  };
  // A miss on the mask discards the whole subtree, so this has to come before the children.
  if (auto* mask = o.GetComponent<RectMask>();
      mask && mask->Enabled() && rect && !rect->LocalRect().Contains(localPoint()))
    return nullptr;
  auto& children = o.Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (auto* hit = RaycastTree(**it, m * SceneView::LocalMatrixOf(**it), p, blocked)) return hit;
  // Tested after the children, since a group below may ignore its parents and still be hit.
  if (blocked) return nullptr;
  for (auto& c : o.Components())
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->Enabled() && g->RaycastTarget() && g->HitTest(localPoint()))
      return &o;
  return nullptr;
}

}  // namespace

// Instances stack: the destructor hands `current` back to the previous one through a plain
// pointer, so destroy them in reverse order of creation.
EventSystem::EventSystem(Scene& scene) : scene_(&scene), previous_(current) { current = this; }

EventSystem::~EventSystem() {
  if (current == this) current = previous_;
}

EventSystem* EventSystem::Current() { return current; }

GameObject* EventSystem::Raycast(Vec2 p) const {
  SceneView::UpdateLayout(*scene_);
  std::vector<Root> roots;
  std::size_t seq = 0;
  std::function<void(GameObject&)> visit = [&](GameObject& o) {
    if (!o.ActiveSelf()) return;
    // The walk stops at an enabled canvas. One nested inside it is tested as part of its tree, and
    // its own sorting order plays no part.
    if (auto* canvas = o.GetComponent<Canvas>(); canvas && canvas->Enabled()) {
      bool overlay = canvas->Mode() == CanvasMode::Overlay;
      roots.push_back({overlay, canvas->SortingOrder(), seq++, &o, SceneView::LocalToScreen(o)});
      return;
    }
    for (auto* child : o.Children()) visit(*child);
  };
  for (auto* root : scene_->Roots()) visit(*root);
  // Topmost first: screen canvases over the world, higher order, later in the tree.
  std::sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) {
    if (a.overlay != b.overlay) return a.overlay;
    if (a.order != b.order) return a.order > b.order;
    return a.seq > b.seq;
  });
  for (auto& root : roots)
    if (auto* hit = RaycastTree(*root.object, root.matrix, p, false)) return hit;
  return nullptr;
}

// Moving from one child to its sibling sends an exit and an enter to those two, and nothing to the
// shared parent. Exits run from the innermost object outwards, enters from the root inwards.
void EventSystem::UpdateHover(GameObject* hit) {
  std::vector<GameObject*> chain;
  for (GameObject* o = hit; o; o = o->Parent()) chain.push_back(o);
  auto old = std::exchange(hovered_, {});
  for (auto& ref : old) {
    GameObject* o = ref.Get();
    if (o && std::find(chain.begin(), chain.end(), o) == chain.end())
      ExecuteOn<PointerExitHandler>(o, [&](auto& h) { h.OnPointerExit(data_); });
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    GameObject* o = *it;
    bool was = std::any_of(old.begin(), old.end(), [o](auto& r) { return r.Get() == o; });
    if (!was) ExecuteOn<PointerEnterHandler>(o, [&](auto& h) { h.OnPointerEnter(data_); });
  }
  for (auto* o : chain) hovered_.push_back(o);
}

void EventSystem::PointerDown(Vec2 screen) {
  // A second press first finishes the pending one at its last position.
  if (pressed_) PointerUp(data_.position);
  data_.delta = screen - data_.position;
  data_.position = data_.pressPosition = screen;
  data_.dragging = false;
  GameObject* hit = Raycast(screen);
  data_.hit = hit;
  UpdateHover(hit);
  outcome_ = {hit, nullptr, nullptr};

  // Focus moves before the down handlers run. A press with no select handler at or above the hit
  // clears the focus.
  GameObject* selectable = FindUp<SelectHandler>(hit);
  if (selectable != selected_.Get()) SetSelected(selectable);

  pressed_ = true;
  eligibleForClick_ = true;
  GameObject* down = ExecuteUp<PointerDownHandler>(hit, [&](auto& h) { h.OnPointerDown(data_); });
  outcome_.down = down;
  // Without a down handler the press still belongs to whoever would take the click.
  pressTarget_ = down ? down : FindUp<PointerClickHandler>(hit);
  data_.pressed = pressTarget_;
  dragTarget_ = FindUp<DragHandler>(hit);
}

void EventSystem::PointerMove(Vec2 screen) {
  data_.delta = screen - data_.position;
  data_.position = screen;
  GameObject* hit = Raycast(screen);
  data_.hit = hit;
  UpdateHover(hit);
  if (!pressed_) return;
  // Distance is measured from the press, not the last move: with a threshold of 10, moves of 6 and
  // 5 pixels the same way start a drag at 11.
  if (!data_.dragging && dragTarget_ && (screen - data_.pressPosition).Length() >= dragThreshold_) {
    data_.dragging = true;
    ExecuteOn<BeginDragHandler>(dragTarget_.Get(), [&](auto& h) { h.OnBeginDrag(data_); });
    if (pressTarget_.Get() != dragTarget_.Get()) {
      // Dragging something else (a list under a button) takes the press away from the button.
      ExecuteOn<PointerUpHandler>(pressTarget_.Get(), [&](auto& h) { h.OnPointerUp(data_); });
      eligibleForClick_ = false;
      pressTarget_.Reset();
      data_.pressed.Reset();
    }
  }
  if (data_.dragging) ExecuteOn<DragHandler>(dragTarget_.Get(), [&](auto& h) { h.OnDrag(data_); });
}

void EventSystem::PointerUp(Vec2 screen) {
  if (!pressed_) return;
  // A release at a new position is played as a move first, so it can still start a drag and cancel
  // the click.
  if (!(screen == data_.position)) PointerMove(screen);
  data_.delta = {};
  GameObject* hit = Raycast(screen);
  data_.hit = hit;
  pressed_ = false;
  GameObject* pressed = pressTarget_.Get();
  ExecuteOn<PointerUpHandler>(pressed, [&](auto& h) { h.OnPointerUp(data_); });
  // The click handler nearest the release point must be on the press target, so releasing over
  // another child of the same button still clicks.
  if (pressed && eligibleForClick_ && FindUp<PointerClickHandler>(hit) == pressed) {
    ExecuteOn<PointerClickHandler>(pressed, [&](auto& h) { h.OnPointerClick(data_); });
    outcome_.click = pressed;
  }
  if (data_.dragging) ExecuteOn<EndDragHandler>(dragTarget_.Get(), [&](auto& h) { h.OnEndDrag(data_); });
  data_.dragging = false;
  eligibleForClick_ = false;
  pressTarget_.Reset();
  dragTarget_.Reset();
  data_.pressed.Reset();
}

void EventSystem::PointerLeave() {
  data_.hit.Reset();
  UpdateHover(nullptr);
}

void EventSystem::Scroll(Vec2 screen, float steps) {
  data_.position = screen;
  data_.scrollDelta = steps;
  ExecuteUp<ScrollHandler>(Raycast(screen), [&](auto& h) { h.OnScroll(data_); });
  data_.scrollDelta = 0;
}

void EventSystem::SetSelected(GameObject* object) {
  GameObject* old = selected_.Get();
  if (old == object) return;
  // Stored before the callbacks, so a nested call with the same object returns at the check above.
  selected_ = object;
  ExecuteOn<SelectHandler>(old, [](auto& h) { h.OnDeselect(); });
  ExecuteOn<SelectHandler>(object, [](auto& h) { h.OnSelect(); });
}

bool EventSystem::WantsTextInput() const { return !HandlersOn<TextInputHandler>(selected_.Get()).empty(); }

void EventSystem::TextInput(std::string_view utf8) {
  // Handlers take a C string, and a string_view need not end in a null.
  std::string text(utf8);
  ExecuteOn<TextInputHandler>(selected_.Get(), [&](auto& h) { h.OnTextInput(text.c_str()); });
}

void EventSystem::Backspace() {
  ExecuteOn<TextInputHandler>(selected_.Get(), [](auto& h) { h.OnBackspace(); });
}
void EventSystem::Submit() {
  ExecuteOn<TextInputHandler>(selected_.Get(), [](auto& h) { h.OnSubmit(); });
}

}  // namespace engine
