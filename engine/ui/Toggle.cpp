/*
 * Holds an on/off state, shows it through a check graphic and lets a group keep its members
 * exclusive. A toggle that goes on tells its group, which switches the others off through SetIsOn,
 * so their listeners run before its own, even when it was set without notifying.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/ui/Graphic.h"

namespace engine {

void ToggleGroup::Register(Toggle* toggle) {
  std::erase_if(toggles_, [](auto& t) { return !t; });
  if (std::none_of(toggles_.begin(), toggles_.end(), [toggle](auto& t) { return t.Get() == toggle; }))
    toggles_.push_back(toggle);
}

void ToggleGroup::Unregister(Toggle* toggle) {
  std::erase_if(toggles_, [toggle](auto& t) { return !t || t.Get() == toggle; });
}

void ToggleGroup::NotifyOn(Toggle& on) {
  // Walks a copy, because listeners run by SetIsOn may add or remove members of toggles_
  // meanwhile.
  for (auto& ref : std::vector<Ref<Toggle>>(toggles_))
    if (Toggle* t = ref.Get(); t && t != &on && t->IsOn()) t->SetIsOn(false);
}

bool ToggleGroup::AnyOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](auto& t) { return t && t->IsOn(); });
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
  if (isOn_ == on) return;
  isOn_ = on;
  Show();
  if (on)
    if (ToggleGroup* g = group_.Get()) g->NotifyOn(*this);
  if (notify) onValueChanged_.Invoke(on);
}

void Toggle::Show() {
  if (Graphic* g = checkmark_.Get()) g->SetEnabled(isOn_);
}

void Toggle::SetCheckmark(Graphic* graphic) {
  checkmark_ = graphic;
  Show();
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (ToggleGroup* old = group_.Get()) old->Unregister(this);
  group_ = group;
  if (group) {
    group->Register(this);
    if (isOn_) group->NotifyOn(*this);
  }
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  ToggleGroup* g = group_.Get();
  // Checked here rather than in Set, because NotifyOn must still be able to switch toggles off.
  if (isOn_ && g && !g->AllowSwitchOff()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = group_.Get()) g->Unregister(this);
}

}  // namespace engine
