/*
 * Answers what the groups on an object and its ancestors permit, and how opaque they leave it, by
 * walking up the tree on each query. Disabled groups are skipped. Changes that may alter whether
 * controls are interactable are announced through Selectable.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"

namespace engine {
namespace {
template <class F>
bool AllGroups(const GameObject& object, F allows) {
  for (const GameObject* o = &object; o; o = o->Parent()) {
    auto* group = o->GetComponent<CanvasGroup>();
    if (!group || !group->Enabled()) continue;
    // Asked before the ignore test, so a group that shuts out its parents still has its own say.
    if (!allows(*group)) return false;
    if (group->IgnoreParentGroups()) break;
  }
  return true;
}
}  // namespace

// The controls below a group keep their tint until told that groups changed.
void CanvasGroup::SetInteractable(bool on) {
  if (interactable_ != on) Selectable::GroupsChanged();
  interactable_ = on;
}
void CanvasGroup::SetIgnoreParentGroups(bool on) {
  if (ignoreParentGroups_ != on) Selectable::GroupsChanged();
  ignoreParentGroups_ = on;
}
void CanvasGroup::OnEnable() { Selectable::GroupsChanged(); }
void CanvasGroup::OnDisable() { Selectable::GroupsChanged(); }

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
  return AllGroups(object, [](const CanvasGroup& g) { return g.Interactable(); });
}

bool CanvasGroup::AllowsRaycasts(const GameObject& object) {
  return AllGroups(object, [](const CanvasGroup& g) { return g.BlocksRaycasts(); });
}

// Alphas multiply on the way up: 0.5 inside a group of 0.8 gives 0.4, and no group at all gives 1.
float CanvasGroup::EffectiveAlpha(const GameObject& object) {
  float alpha = 1;
  for (const GameObject* o = &object; o; o = o->Parent()) {
    auto* group = o->GetComponent<CanvasGroup>();
    if (!group || !group->Enabled()) continue;
    alpha *= group->Alpha();
    if (group->IgnoreParentGroups()) break;
  }
  return alpha;
}

}  // namespace engine
