#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Resources.h"
#include "ui/ListViewRow.h"

namespace engine {
class ScrollRect;
}

// A scrolling list that makes one row per entry from a row template (a
// template path registered with the resources). Rows are stacked under
// items_ in the order they were added.
//
// Clearing hides the rows and keeps them; the next rows of the same kind take
// them again (reset to the template) before any new one is made, so a list
// refilled over and over makes no new objects once it has been as long.
class ListView : public engine::Component {
 public:
  engine::Ref<engine::ScrollRect> scroll_view_;
  engine::Ref<engine::GameObject> items_;
  std::string item_template_;
  std::vector<engine::Ref<engine::GameObject>> list_items_;  // the rows shown, in order

  // An icon row drawing picture icon_index of its switcher.
  bool AddData(int32_t icon_index, const std::string& name, const std::string& gold);
  // A text row.
  bool AddData(const std::string& title, const std::string& value);
  // An icon row whose picture is the texture at the resource path icon.
  bool AddData(const std::string& icon, const std::string& name, const std::string& gold);
  // Removes every row from the list.
  void ClearData();

  // Rows cleared and waiting to be taken again (tests look at them).
  std::size_t ParkedCount() const;

 protected:
  // A row of kind Row filled by fill: a cleared one taken back, or a new one
  // from the template. False without a template, when it cannot be built or
  // when it is not a row of that kind (the object then stays where it was built).
  template <class Row, class Fill>
  bool AddRow(Fill&& fill) {
    if (item_template_.empty()) return false;
    Row* row = TakeParked<Row>();
    if (!row) {
      engine::GameObject* object = engine::Resources::Instantiate(scene(), item_template_);
      if (!object) return false;
      row = object->GetComponent<Row>();
      if (!row) return false;
    }
    fill(*row);
    Place(row->gameObject());
    return true;
  }

 private:
  template <class Row>
  Row* TakeParked() {
    for (auto it = parked_.begin(); it != parked_.end(); ++it) {
      engine::GameObject* object = it->Get();
      Row* row = object ? object->GetComponent<Row>() : nullptr;
      if (!row) continue;
      parked_.erase(it);
      row->ResetToTemplate();
      return row;
    }
    return nullptr;
  }
  void Place(engine::GameObject& row);

  std::vector<engine::Ref<engine::GameObject>> parked_;
};
