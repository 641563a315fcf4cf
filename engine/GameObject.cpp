/*
 * Keeps one scene tree consistent as objects are switched, moved and given components. Activation
 * works in two passes: cached flags are settled for the whole subtree first, then callbacks run,
 * so a callback reads final flags. Placement is lazy: a change marks the subtree dirty, and the
 * next matrix request draws a new stamp, which makes older cached matrices mismatch. Parent and
 * sibling edits go through the scene's sibling lists, chosen by the current parent, so each list
 * must be fetched at the right moment.
 */
#include "engine/GameObject.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

// The flag is shared with the handles and outlives this object. It is cleared before the members
// are destroyed, so handles already read empty while the components go.
GameObject::~GameObject() { life_->alive = false; }

std::string GameObject::Path() const {
  std::string path = name_;
  for (auto* p = parent_; p; p = p->parent_) path = p->name_ + "/" + path;
  return path;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  bool was = activeInHierarchy_;
  activeSelf_ = active;
  RefreshActive();
  if (was != activeInHierarchy_) {
    scene_->ActivationChanged();
    PropagateActivation(activeInHierarchy_);
  }
}

void GameObject::RefreshActive() {
  bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  if (now == activeInHierarchy_) return;  // then the children's do not change either
  activeInHierarchy_ = now;
  for (auto* child : children_) child->RefreshActive();
}

void GameObject::PropagateActivation(bool nowActive) {
  // Callbacks may create, destroy or (de)activate objects, so state is
  // re-checked before every call.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    // Indexing survives a callback that adds a component and reallocates the vector; the component
    // itself stays at its address.
    Component* c = components_[i].get();
    if (c->destroying_) continue;
    if (nowActive) {
      if (!ActiveInHierarchy()) return;
      if (!c->awoken_) {
        // Set before the call, so a nested activation from Awake cannot wake the component twice.
        c->awoken_ = true;
        c->Awake();
      }
      if (c->enabled_ && !c->enableCalled_ && ActiveInHierarchy()) c->DeliverEnable();
    } else {
      if (ActiveInHierarchy()) return;
      scene_->engine().Routines().StopAll(c);
      if (c->enableCalled_) c->DeliverDisable();
    }
  }
  // The children as they are now, kept on the scene's stack so that nested
  // (de)activations from the callbacks allocate nothing once it has grown.
  auto& stack = scene_->activation_;
  // Nested calls push above this range and shrink back to their own base. Entries are read by
  // index because the stack may reallocate meanwhile.
  const std::size_t base = stack.size();
  stack.insert(stack.end(), children_.begin(), children_.end());
  const std::size_t end = stack.size();
  for (std::size_t i = base; i < end; ++i) {
    GameObject* child = stack[i];
    if (child->parent_ != this || !child->activeSelf_) continue;
    // A callback reversed the change, and that nested call has handled the children. Leaving by
    // break still lets the stack shrink.
    if (ActiveInHierarchy() != nowActive) break;
    child->PropagateActivation(nowActive);
  }
  stack.resize(base);
}

void GameObject::SetParent(GameObject* parent, bool keepWorldPosition) {
  // Refuses a parent inside this subtree, which would close a loop. Giving the present parent
  // again leaves the sibling order alone.
  if (parent == parent_ || parent == this || (parent && parent->IsChildOf(this))) return;
  // Must be read while the old parent still applies. Only position can be kept; rotation and scale
  // follow the new parent.
  Vec3 world = WorldPosition();
  bool was = activeInHierarchy_;
  auto& oldSiblings = scene_->SiblingsOf(this);
  oldSiblings.erase(std::remove(oldSiblings.begin(), oldSiblings.end(), this), oldSiblings.end());
  parent_ = parent;
  scene_->SiblingsOf(this).push_back(this);
  scene_->TreeChanged();
  PlacementChanged();
  if (keepWorldPosition) SetWorldPosition(world);
  RefreshActive();
  if (was != activeInHierarchy_) PropagateActivation(activeInHierarchy_);
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
  for (auto* p = parent_; p; p = p->parent_)
    if (p == ancestor) return true;
  return false;
}

// Takes the first child matching each name and never backtracks to a later namesake. An empty path
// gives null, not this object.
GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* node = this;
  while (!path.empty() && node) {
    auto slash = path.find('/');
    auto name = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (auto* child : node->children_)
      if (child->name_ == name) {
        next = child;
        break;
      }
    node = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(node == this ? nullptr : node);
}

int GameObject::SiblingIndex() const {
  auto& siblings = scene_->SiblingsOf(const_cast<GameObject*>(this));
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void GameObject::SetSiblingIndex(int index) {
  auto& siblings = scene_->SiblingsOf(this);
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  // Clamped after the removal: with three siblings, index 3 becomes 2, the end of the remaining
  // two.
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + index, this);
}

void GameObject::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(scene_->SiblingsOf(this).size())); }
void GameObject::SetAsFirstSibling() { SetSiblingIndex(0); }

Affine2D GameObject::LocalMatrix() const { return LocalMatrixAt(transform_.localPosition.XY()); }

Affine2D GameObject::LocalMatrixAt(Vec2 translation) const {
  const float degrees = transform_.localRotation;
  if (degrees == 0) return Affine2D::TRS(translation, 0, transform_.localScale);
  if (degrees != turnDegrees_) {
    const float r = degrees * 3.14159265358979f / 180.f;
    turnCos_ = std::cos(r);
    turnSin_ = std::sin(r);
    turnDegrees_ = degrees;
  }
  return Affine2D::TRS(translation, turnCos_, turnSin_, transform_.localScale);
}

Affine2D GameObject::WorldMatrix() const {
  const uint64_t stamp = PlacementStamp();
  // Stamps handed out start at 1, so a fresh cache with stamp 0 never matches.
  if (worldCache_.stamp != stamp) {
    worldCache_.matrix = parent_ ? parent_->WorldMatrix() * LocalMatrix() : LocalMatrix();
    worldCache_.stamp = stamp;
  }
  return worldCache_.matrix;
}

Affine2D GameObject::WorldMatrixInverse() const {
  const uint64_t stamp = PlacementStamp();
  if (worldInverseCache_.stamp != stamp) {
    worldInverseCache_.matrix = WorldMatrix().Inverse();
    worldInverseCache_.stamp = stamp;
  }
  return worldInverseCache_.matrix;
}

// Uses the parent's matrix, since an object's own turn and scale do not move its origin. Depth is
// the local z, not summed over parents.
Vec3 GameObject::WorldPosition() const {
  Vec2 p = parent_ ? parent_->WorldMatrix().Apply(transform_.localPosition.XY()) : transform_.localPosition.XY();
  return {p.x, p.y, transform_.localPosition.z};
}

void GameObject::SetWorldPosition(Vec3 position) {
  Vec2 local = parent_ ? parent_->WorldMatrixInverse().Apply(position.XY()) : position.XY();
  PlacementChanged();
  transform_.localPosition = {local.x, local.y, position.z};
}

void GameObject::MarkPlacementDirty() {
  // Marked before descending; a child already dirty ends the walk there, as its descendants are
  // dirty too.
  placementDirty_ = true;
  for (auto* child : children_) child->PlacementChanged();
}

uint64_t GameObject::RefreshPlacement() const {
  // Stamps only have to differ from the ones handed out before on this thread.
  thread_local uint64_t lastStamp = 0;
  // The parent must be cleaned first. Were it left dirty above a clean child, its next change
  // would skip the marking walk and the child would keep an outdated stamp.
  if (parent_) parent_->PlacementStamp();
  placementDirty_ = false;
  placementEpoch_ = placementEpoch;
  placementStamp_ = ++lastStamp;
  return placementStamp_;
}

// A plain sum of degrees, not wrapped: 350 under 20 gives 370.
float GameObject::WorldRotation() const {
  float r = 0;
  for (const GameObject* o = this; o; o = o->parent_) r += o->transform_.localRotation;
  return r;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->object_ = this;
  components_.push_back(std::move(component));
  ForgetLookups();
  scene_->Register(c);
  // Under an inactive object, Awake waits for the first activation.
  if (!ActiveInHierarchy()) return;
  c->awoken_ = true;
  c->Awake();
  // Awake may have disabled or destroyed the component, deactivated the object, or already caused
  // the enable call, so everything is checked again.
  if (c->enabled_ && !c->enableCalled_ && !c->destroying_ && ActiveInHierarchy()) c->DeliverEnable();
}

}  // namespace engine
