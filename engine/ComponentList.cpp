/*
 * Keeps components sorted by serial, so that insertion, removal and lookup can use a binary search
 * even while passes walk the list. Insert shifts the cursors of passes under way, and Remove
 * leaves a null entry instead of closing the gap. Sweep closes the gaps, and does so only while no
 * pass holds a cursor.
 */
#include "engine/ComponentList.h"

#include <algorithm>

namespace engine {

std::size_t ComponentList::Position(uint64_t serial) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), serial,
                             [](const Entry& e, uint64_t s) { return e.serial < s; });
  return static_cast<std::size_t>(it - entries_.begin());
}

void ComponentList::Insert(Component* component, uint64_t serial) {
  std::size_t at = Position(serial);
  if (at < entries_.size() && entries_[at].serial == serial) {
    if (!entries_[at].component) --holes_;
    entries_[at].component = component;
    return;
  }
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), Entry{serial, component});
  // With a pass at index 3, an insert at 1 or 3 moves it to 4, still on the same component; an
  // insert at 4 leaves it alone and is reached later.
  for (auto& cursor : cursors_)
    if (at <= cursor) ++cursor;
}

void ComponentList::Remove(const Component* component, uint64_t serial) {
  std::size_t at = Position(serial);
  if (at == entries_.size() || entries_[at].component != component || !component) return;
  entries_[at].component = nullptr;
  ++holes_;
  // Outside passes, sweep once holes are half the list, so that removing many
  // one by one stays linear.
  if (cursors_.empty() && holes_ * 2 > entries_.size()) Sweep();
}

bool ComponentList::Contains(const Component* component, uint64_t serial) const {
  std::size_t at = Position(serial);
  return component && at < entries_.size() && entries_[at].component == component;
}

void ComponentList::Sweep() {
  if (holes_ == 0 || !cursors_.empty()) return;
  std::erase_if(entries_, [](const Entry& e) { return !e.component; });
  holes_ = 0;
}

}  // namespace engine
