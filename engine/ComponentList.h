#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Component;

// Components in creation order (each carries a serial from when it was
// attached), walked by passes whose calls add and remove members as they go:
// a member added ahead of the pass is reached in the same pass, one added
// behind it waits for the next pass, a removed one is not reached. Removal
// leaves a hole that is swept up outside a pass, so nothing moves under a pass.
class ComponentList {
 public:
  ComponentList() { cursors_.reserve(4); }

  void Insert(Component* component, uint64_t serial);
  void Remove(const Component* component, uint64_t serial);
  bool Contains(const Component* component, uint64_t serial) const;
  std::size_t Count() const { return entries_.size() - holes_; }

  template <class Visit>
  void ForEach(Visit&& visit) {
    if (cursors_.empty()) Sweep();
    cursors_.push_back(0);
    const std::size_t depth = cursors_.size() - 1;
    for (; cursors_[depth] < entries_.size(); ++cursors_[depth])
      if (Component* c = entries_[cursors_[depth]].component) visit(c);
    cursors_.pop_back();
  }

 private:
  struct Entry {
    uint64_t serial;
    Component* component;  // null once removed, until swept
  };
  std::size_t Position(uint64_t serial) const;
  void Sweep();

  std::vector<Entry> entries_;
  std::size_t holes_ = 0;
  std::vector<std::size_t> cursors_;  // one per pass under way (passes may nest)
};

}  // namespace engine
