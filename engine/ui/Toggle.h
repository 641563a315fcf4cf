#pragma once

#include <vector>

#include "engine/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Graphic;
class Toggle;

// Keeps at most one of its toggles on (exactly one unless switching off is allowed).
class ToggleGroup : public Component {
 public:
  bool AllowSwitchOff() const { return allowSwitchOff_; }
  void SetAllowSwitchOff(bool on) { allowSwitchOff_ = on; }
  void NotifyOn(Toggle& toggle);
  bool AnyOn() const;

 private:
  friend class Toggle;
  void Register(Toggle* toggle);
  void Unregister(Toggle* toggle);
  std::vector<Ref<Toggle>> toggles_;
  bool allowSwitchOff_ = false;
};

// An on/off control; a click flips it. Its check graphic is shown while on.
class Toggle : public Selectable, public PointerClickHandler {
 public:
  bool IsOn() const { return isOn_; }
  // Changing the value calls the listeners with the new value.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  UiEvent<bool>& OnValueChanged() { return onValueChanged_; }
  Graphic* Checkmark() const { return checkmark_.Get(); }
  void SetCheckmark(Graphic* graphic);
  ToggleGroup* Group() const { return group_.Get(); }
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(PointerEventData& data) override;

 protected:
  void OnDestroy() override;

 private:
  void Set(bool on, bool notify);
  void Show();

  bool isOn_ = false;
  UiEvent<bool> onValueChanged_;
  Ref<Graphic> checkmark_;
  Ref<ToggleGroup> group_;
};

}  // namespace engine
