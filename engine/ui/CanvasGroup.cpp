#include "engine/ui/CanvasGroup.h"

#include "engine/GameObject.h"

namespace engine {
namespace {
template <class F>
bool AllGroups(const GameObject& object, F allows) {
  for (const GameObject* o = &object; o; o = o->Parent()) {
    auto* group = o->GetComponent<CanvasGroup>();
    if (!group || !group->Enabled()) continue;
    if (!allows(*group)) return false;
    if (group->IgnoreParentGroups()) break;
  }
  return true;
}
}  // namespace

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
  return AllGroups(object, [](const CanvasGroup& g) { return g.Interactable(); });
}

bool CanvasGroup::AllowsRaycasts(const GameObject& object) {
  return AllGroups(object, [](const CanvasGroup& g) { return g.BlocksRaycasts(); });
}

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
