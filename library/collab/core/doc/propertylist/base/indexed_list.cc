/*
 * Maps each id to the tree nodes that go by it, for IndexedList to keep in step with its edits.
 */
#include "collab/core/doc/propertylist/base/indexed_list.h"

#include <algorithm>

namespace brevane::docs::core::doc::propertylist {
namespace {

// The space is always the last byte, so equal texts in different spaces get different keys.
std::string KeyOf(EntryId id) { return std::string(id.text) + static_cast<char>(id.space); }

}  // namespace

void IdIndex::Add(EntryId id, NodeId entry) { entries_[KeyOf(id)].push_back(entry); }

void IdIndex::Remove(EntryId id, NodeId entry) {
  const auto named = entries_.find(KeyOf(id));
  if (named == entries_.end()) return;
  std::vector<NodeId>& listed = named->second;
  // Takes out one listing only, as an entry may be listed several times.
  if (const auto it = std::ranges::find(listed, entry); it != listed.end()) listed.erase(it);
  if (listed.empty()) entries_.erase(named);
}

std::vector<NodeId> IdIndex::Find(EntryId id, const PositionTreeCore& tree) const {
  const auto named = entries_.find(KeyOf(id));
  if (named == entries_.end()) return {};
  // Sorts a copy by the positions of the moment, since the index stores none.
  std::vector<NodeId> found = named->second;
  std::ranges::sort(found, {}, [&tree](NodeId entry) { return tree.Position(entry); });
  return found;
}

}  // namespace brevane::docs::core::doc::propertylist
