#pragma once

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

// A map that enumerates in insertion order. The tables and the saved modules
// are walked in file order (the first level whose threshold is not below the
// experience wins, modules are written back as they were read), which a
// sorted or hashed map would not keep.
template <class K, class V>
class OrderedMap {
 public:
  using Entry = std::pair<K, V>;
  using iterator = typename std::vector<Entry>::iterator;
  using const_iterator = typename std::vector<Entry>::const_iterator;

  // False, and the map unchanged, when the key is already present.
  bool Add(const K& key, V value) {
    if (index_.count(key)) return false;
    index_.emplace(key, entries_.size());
    entries_.emplace_back(key, std::move(value));
    return true;
  }
  // Inserts or replaces; a replaced entry keeps its place.
  void Set(const K& key, V value) {
    if (auto* found = Find(key))
      *found = std::move(value);
    else
      Add(key, std::move(value));
  }
  bool Remove(const K& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(it->second));
    index_.erase(it);
    for (std::size_t i = 0; i < entries_.size(); ++i) index_[entries_[i].first] = i;
    return true;
  }
  V* Find(const K& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  const V* Find(const K& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  bool Contains(const K& key) const { return index_.count(key) != 0; }
  void Clear() {
    entries_.clear();
    index_.clear();
  }
  std::size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
  std::map<K, std::size_t> index_;
};
