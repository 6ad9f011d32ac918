#pragma once

#include <cstddef>
#include <list>
#include <unordered_map>
#include <utility>

namespace brevane::docs::core {

// A hash map that lists its entries in the order in which their keys were first inserted, so that
// walking it gives the same order on every run. Lookups, insertions and erasures are O(1), and
// references to entries stay valid until their entry is erased.
template <typename Key, typename Value, typename Hash = std::hash<Key>>
class InsertionOrderedMap {
 public:
  using Entry = std::pair<const Key, Value>;
  using iterator = typename std::list<Entry>::iterator;
  using const_iterator = typename std::list<Entry>::const_iterator;

  InsertionOrderedMap() = default;
  InsertionOrderedMap(const InsertionOrderedMap& other) {
    for (const auto& [key, value] : other) Append(key, value);
  }
  InsertionOrderedMap(InsertionOrderedMap&&) noexcept = default;
  InsertionOrderedMap& operator=(const InsertionOrderedMap& other) {
    if (this != &other) *this = InsertionOrderedMap(other);
    return *this;
  }
  InsertionOrderedMap& operator=(InsertionOrderedMap&&) noexcept = default;

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  bool contains(const Key& key) const { return index_.contains(key); }

  // Null when absent.
  Value* Find(const Key& key) {
    const auto found = index_.find(key);
    return found == index_.end() ? nullptr : &found->second->second;
  }
  const Value* Find(const Key& key) const {
    const auto found = index_.find(key);
    return found == index_.end() ? nullptr : &found->second->second;
  }

  // Adds the entry at the end unless the key is present. Returns the entry under the key and
  // whether it is new.
  std::pair<Value*, bool> TryEmplace(const Key& key, Value value) {
    if (Value* held = Find(key)) return {held, false};
    return {&Append(key, std::move(value)), true};
  }

  // Replaces the value under the key, which keeps its place, or adds the entry at the end.
  Value& InsertOrAssign(const Key& key, Value value) {
    if (Value* held = Find(key)) return *held = std::move(value);
    return Append(key, std::move(value));
  }

  // The value under the key, made at the end when absent.
  Value& operator[](const Key& key) { return *TryEmplace(key, Value()).first; }

  // Whether there was an entry.
  bool Erase(const Key& key) {
    const auto found = index_.find(key);
    if (found == index_.end()) return false;
    entries_.erase(found->second);
    index_.erase(found);
    return true;
  }

  void Clear() {
    index_.clear();
    entries_.clear();
  }

 private:
  Value& Append(const Key& key, Value value) {
    entries_.emplace_back(key, std::move(value));
    index_.emplace(key, std::prev(entries_.end()));
    return entries_.back().second;
  }

  std::list<Entry> entries_;
  std::unordered_map<Key, iterator, Hash> index_;
};

}  // namespace brevane::docs::core
