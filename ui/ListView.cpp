/*
 * Fills a list with rows and recycles them. Each AddData goes through AddRow, which takes a parked
 * row or makes a new one, fills it and hands it to Place; ClearData moves the shown rows to
 * parked_ for the next filling.
 */
#include "ui/ListView.h"

#include <algorithm>

#include "ui/ListViewItem.h"
#include "ui/ListViewTextItem.h"

bool ListView::AddData(int32_t icon_index, const std::string& name, const std::string& gold) {
  return AddRow<ListViewItem>([&](ListViewItem& row) { row.LoadListItem(icon_index, name, gold); });
}

bool ListView::AddData(const std::string& title, const std::string& value) {
  return AddRow<ListViewTextItem>([&](ListViewTextItem& row) { row.LoadListItem(title, value); });
}

bool ListView::AddData(const std::string& icon, const std::string& name, const std::string& gold) {
  return AddRow<ListViewItem>([&](ListViewItem& row) { row.LoadListItem(icon, name, gold); });
}

void ListView::Place(engine::GameObject& row) {
  if (engine::GameObject* container = items_.Get()) row.SetParent(container);
  row.transform().localPosition = {0, 0, 0};
  row.transform().localScale = {1, 1};
  row.SetActive(true);
  // A reused row still has its old place among its siblings, so it moves to the end to keep the
  // order of adding.
  row.SetAsLastSibling();
  list_items_.push_back(&row);
}

void ListView::ClearData() {
  // Drops handles of rows destroyed while parked, so they do not pile up.
  std::erase_if(parked_, [](const auto& row) { return !row; });
  for (auto& item : list_items_) {
    engine::GameObject* row = item.Get();
    // A row about to be destroyed must not be handed out again.
    if (!row || row->PendingDestroy()) continue;
    row->SetActive(false);
    parked_.push_back(row);
  }
  list_items_.clear();
}

std::size_t ListView::ParkedCount() const {
  return static_cast<std::size_t>(
      std::count_if(parked_.begin(), parked_.end(), [](const auto& row) { return bool(row); }));
}
