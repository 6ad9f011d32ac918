// Items waiting by priority: the most urgent first, and items of one priority in arrival order.
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

#include "bedrock/intrinsic/check.h"

namespace brevane::docs::scheduler {

// Holds each item at most once, told apart by the address it refers to (`item.get()`). Not
// thread-safe. Every operation is O(log p) for p distinct priorities, removal included.
template <typename Item, typename P>
class PriorityQueue {
 public:
  // Appends `item` at the back of `priority`'s list, taking it first out of wherever it waits.
  void PushBack(const Item& item, P priority) {
    Remove(item);
    auto& list = lists_[priority];
    index_.emplace(Key(item), Place{priority, list.insert(list.end(), item)});
  }

  // Takes `item` out. False when it was not queued.
  bool Remove(const Item& item) {
    const auto found = index_.find(Key(item));
    if (found == index_.end()) return false;
    const auto list = lists_.find(found->second.priority);
    list->second.erase(found->second.position);
    if (list->second.empty()) lists_.erase(list);
    index_.erase(found);
    return true;
  }

  // The priority under which `item` waits, or nothing.
  std::optional<P> Find(const Item& item) const {
    const auto found = index_.find(Key(item));
    if (found == index_.end()) return std::nullopt;
    return found->second.priority;
  }

  bool Contains(P priority) const { return lists_.contains(priority); }

  // Takes the first item of the most urgent priority. The queue must not be empty.
  std::pair<P, Item> PopFront() {
    if (lists_.empty()) CHECK_NOT_HERE("pop front called on empty priority queue");
    return Pop(std::prev(lists_.end()));
  }

  // Takes the first item of `priority`, which must be queued.
  Item PopFront(P priority) {
    const auto list = lists_.find(priority);
    if (list == lists_.end()) CHECK_NOT_HERE("pop front called on empty priority queue");
    return Pop(list).second;
  }

  // Empties the queue; the items come out by priority ascending, each list in arrival order.
  std::list<Item> TakeAll() {
    std::list<Item> all;
    for (auto& [priority, list] : lists_) all.splice(all.end(), list);
    lists_.clear();
    index_.clear();
    return all;
  }

  bool empty() const { return lists_.empty(); }
  size_t size() const { return index_.size(); }

 private:
  using List = std::list<Item>;
  struct Place {
    P priority;
    typename List::iterator position;
  };

  static const void* Key(const Item& item) { return static_cast<const void*>(item.get()); }

  std::pair<P, Item> Pop(typename std::map<P, List>::iterator list) {
    std::pair<P, Item> front{list->first, std::move(list->second.front())};
    list->second.pop_front();
    if (list->second.empty()) lists_.erase(list);
    index_.erase(Key(front.second));
    return front;
  }

  std::map<P, List> lists_;  // never holds an empty list
  std::unordered_map<const void*, Place> index_;
};

}  // namespace brevane::docs::scheduler
