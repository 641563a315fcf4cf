/*
 * Holds the two text references of a row; with no reset override, a reused row relies on
 * LoadListItem overwriting both.
 */
#pragma once

#include <string>

#include "engine/Handle.h"
#include "ui/ListViewRow.h"

namespace engine {
class Text;
}

// A two-line row of a ListViewSwitch.
class ListViewSwitchItem : public ListViewRow {
 public:
  engine::Ref<engine::Text> text_01_;
  engine::Ref<engine::Text> text_02_;

  void LoadListItem(const std::string& title, const std::string& desc);
};
