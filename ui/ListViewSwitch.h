#pragma once

#include <string>

#include "ui/ListView.h"

// A list of two-line rows (ListViewSwitchItem), placed in scenes.
class ListViewSwitch : public ListView {
 public:
  using ListView::AddData;
  // A two-line row; replaces the text row of a plain list.
  bool AddData(const std::string& title, const std::string& desc);
};
