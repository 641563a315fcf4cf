/*
 * Adds a two-line row by handing AddRow a filler, and returns AddRow's result.
 */
#include "ui/ListViewSwitch.h"

#include "ui/ListViewSwitchItem.h"

bool ListViewSwitch::AddData(const std::string& title, const std::string& desc) {
  return AddRow<ListViewSwitchItem>([&](ListViewSwitchItem& row) { row.LoadListItem(title, desc); });
}
