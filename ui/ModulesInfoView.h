#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"

// An overlay over the board that floats, above every bought module, the gold
// that module pays per signal. It hides itself before its first step.
class ModulesInfoView : public engine::Component {
 public:
  std::vector<int32_t> make_object_keys_;  // the labels made through the effect pool

  static constexpr float kLabelRise = 30;

  void Open();
  void Close();
  bool IsOpen() const;

 protected:
  void Awake() override;

 private:
  bool open_ = false;  // an Open that activates the view keeps it shown
};
