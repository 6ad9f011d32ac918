#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "collab/core/doc/propertylist/base/list_cache.h"
#include "collab/core/doc/propertylist/base/property_list.h"

namespace brevane::docs::core::doc::propertylist {

// A name under which an entry can be found. A kind with several sorts of name numbers their spaces.
struct EntryId {
  std::string_view text;
  uint8_t space = 0;
};

// The entries that go by each id. An entry is listed as often as it was added.
class IdIndex {
 public:
  void Add(EntryId id, NodeId entry);
  void Remove(EntryId id, NodeId entry);

  // In the order of their keys in `tree`.
  std::vector<NodeId> Find(EntryId id, const PositionTreeCore& tree) const;

 private:
  std::unordered_map<std::string, std::vector<NodeId>> entries_;
};

// A property list whose entries can be found by id. The first such search takes one pass over the
// list; from then on the index follows every edit.
template <typename T>
class IndexedList : public PropertyList<T> {
 public:
  using typename PropertyList<T>::Iterator;
  using PropertyList<T>::PropertyList;

  // The entries that go by `id`, in key order.
  std::vector<Iterator> FindAllById(EntryId id) const {
    if (!cache_->built) {
      cache_->built = true;
      for (Iterator it = this->begin(); it; ++it) Update(&IdIndex::Add, it, it.value());
    }
    std::vector<Iterator> found;
    for (const NodeId entry : cache_->index.Find(id, this->entries())) {
      found.push_back(this->At(entry));
    }
    return found;
  }

 protected:
  // The ids that `value` goes by. They may point into it.
  virtual std::vector<EntryId> IdsOf(const T& value) const = 0;

  // For a value that gained an id in place.
  void AfterNaming(Iterator entry, EntryId id) {
    if (cache_->built) cache_->index.Add(id, entry.id());
  }

 private:
  struct State {
    IdIndex index;
    bool built = false;
  };

  void AfterInsert(Iterator entry) final { Update(&IdIndex::Add, entry, entry.value()); }
  void BeforeRemove(Iterator entry) final { Update(&IdIndex::Remove, entry, entry.value()); }
  void BeforeReplace(Iterator entry, const T& replacement) final {
    BeforeRemove(entry);
    Update(&IdIndex::Add, entry, replacement);
  }

  void Update(void (IdIndex::*edit)(EntryId, NodeId), Iterator entry, const T& value) const {
    if (!cache_->built) return;
    for (const EntryId id : IdsOf(value)) (cache_->index.*edit)(id, entry.id());
  }

  ListCache<State> cache_;
};

}  // namespace brevane::docs::core::doc::propertylist
