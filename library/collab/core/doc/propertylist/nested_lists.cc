/*
 * Finds the math object around a position and widens a deletion to whole objects. Range takes the
 * level from the next mark, and FindBegin and FindEnd search outward for it until a mark of a
 * lower level. GetDeleteImpactedRange applies Range from both ends of the deletion.
 */
#include "collab/core/doc/propertylist/nested_lists.h"

#include <algorithm>

namespace brevane::docs::core::doc::propertylist {
namespace {

int64_t LevelOf(Math::Iterator mark) { return mark.value().nesting_level().value(); }
bool IsBegin(Math::Iterator mark) { return mark.value().is_begin().value(); }

}  // namespace

Int64Range Math::Range(int64_t position) const {
  const Iterator next = FindUpper(position);
  if (position < 0 || !next || (IsBegin(next) && LevelOf(next) < 2)) return kInvalidInt64Range;
  // A begin ahead opens a child, so the position is one level further out; an end ahead belongs to
  // the object itself.
  const int64_t level = LevelOf(next) - (IsBegin(next) ? 1 : 0);
  return {FindBegin(position, level), FindEnd(position, level)};
}

int64_t Math::FindBegin(int64_t position, int64_t level) const {
  for (Iterator mark = FindFloor(position); mark && LevelOf(mark) >= level; --mark) {
    if (LevelOf(mark) == level && IsBegin(mark)) return mark.position() - 1;
  }
  return -1;
}

int64_t Math::FindEnd(int64_t position, int64_t level) const {
  Iterator last_end = end();
  // The last argument end before a sibling begins counts: with a begin at 1 and ends at 3 and 5,
  // position 2 yields [0,5).
  for (Iterator mark = FindUpper(position); mark && LevelOf(mark) >= level; ++mark) {
    if (LevelOf(mark) > level) continue;
    if (IsBegin(mark)) break;
    last_end = mark;
  }
  return last_end ? last_end.position() : -1;
}

Int64Range Math::GetDeleteImpactedRange(int64_t start, int64_t length) const {
  const int64_t end = start + length;
  Int64Range impacted{start, end};
  // These objects lose their last mark but may begin before `start`: deleting [2,5) from an object
  // at [0,5) moves the start to 0. Going on from `cut.end` reaches the next object outward.
  for (Int64Range cut = Range(start); cut.IsValid() && cut.end <= end; cut = Range(cut.end)) {
    impacted.start = std::min(impacted.start, cut.start);
  }
  for (Int64Range cut = Range(end); cut.IsValid() && cut.start >= start; cut = Range(cut.start)) {
    impacted.end = std::max(impacted.end, cut.end);
  }
  return impacted;
}

}  // namespace brevane::docs::core::doc::propertylist
