// Room in an absl hash table for what is to go in, made so that memory that runs out leaves the
// table as it was. absl's tables are not safe where an allocation fails: a table that grows takes
// its new capacity before it allocates the slots for it, so one whose growth fails holds a
// capacity that it has no slots for, and its destructor walks past them. A table that is built
// with its capacity allocates in its constructor, which, where it throws, leaves no table to
// destroy.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace brevane::docs::core {

// The widest group of slots that absl probes at once (SSE2's).
inline constexpr size_t kHashTableGroupWidth = 16;

// Makes room in `table`, an absl flat or node hash map or set, for `more` entries more, so that
// inserting them does not grow or rehash it, whatever it held and erased before; throws
// std::bad_alloc where the room cannot be had, leaving `table` as it was. The entries then go
// in without allocating only where making one of them does not allocate: a key or a value that
// allocates is made before it is inserted, and moved in. Amortised O(1) an entry.
template <typename Table>
void MakeRoomFor(Table& table, size_t more) {
  const size_t needed = table.size() + more;
  const size_t capacity = table.bucket_count();
  // Below 25/32 of a capacity wider than a group, a table that runs out of free slots drops its
  // erased ones in place instead of growing.
  if (capacity > kHashTableGroupWidth && uint64_t{needed} * 32 <= uint64_t{capacity} * 25) {
    return;
  }
  Table larger(std::max(2 * needed, 2 * kHashTableGroupWidth), table.hash_function(),
               table.key_eq(), table.get_allocator());
  // Moving an entry over allocates nothing: each goes into a free slot, as a node.
  for (auto at = table.begin(); at != table.end();) larger.insert(table.extract(at++));
  table.swap(larger);
}

}  // namespace brevane::docs::core
