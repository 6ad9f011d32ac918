// A map that keeps at most `max_size` keys, dropping the least recently used first.
#pragma once

#include <cstddef>
#include <list>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <utility>

namespace brevane::docs::api::cache::lru {

template <typename Key, typename Value>
class LRUCache {
 public:
  explicit LRUCache(size_t max_size) : max_size(max_size) {}
  virtual ~LRUCache() = default;

  // Locks. On a hit the entry becomes the most recently used; a miss gives the empty value.
  Value GetOrNull(const Key& key) {
    std::unique_lock lock(mutex);
    const auto found = index.find(key);
    if (found == index.end()) return Value();
    entries.splice(entries.begin(), entries, found->second);
    return found->second->second;
  }

  // The caller holds `mutex`. Puts the key first, replacing its old entry; then drops the least
  // recently used entry when `prune` is set or more than max_size keys are held.
  void UnsafePut(const Key& key, const Value& value, bool prune) {
    if (const auto found = index.find(key); found != index.end()) {
      entries.erase(found->second);
      index.erase(found);
    }
    entries.emplace_front(key, value);
    index.emplace(key, entries.begin());
    if (prune || index.size() > max_size) UnsafePrune(1);
  }

  // The caller holds `mutex`. Drops up to `count` least recently used entries.
  void UnsafePrune(size_t count) {
    for (; count > 0 && !entries.empty(); --count) {
      index.erase(entries.back().first);
      entries.pop_back();
    }
  }

  // Locks; drops the surplus of the new size.
  virtual void SetMaxSize(size_t size) {
    std::unique_lock lock(mutex);
    if (index.size() > size) UnsafePrune(index.size() - size);
    max_size = size;
  }

  size_t size() const { return index.size(); }

  std::shared_mutex mutex;
  std::list<std::pair<Key, Value>> entries;  // most recently used first
  std::unordered_map<Key, typename std::list<std::pair<Key, Value>>::iterator> index;
  size_t max_size;
};

}  // namespace brevane::docs::api::cache::lru
