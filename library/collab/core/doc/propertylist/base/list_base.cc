/*
 * Works out, from the keys alone, which span holds an index, what a deletion affects and what a
 * change reports. The Describe methods look at the tree as it is before the edit, and Report wraps
 * their answer, where null stands for nothing to report.
 */
#include "collab/core/doc/propertylist/base/list_base.h"

#include <utility>

namespace brevane::docs::core::doc::propertylist {

using Located = PositionTreeCore::Located;

void ListBase::set_rebuild_mode(bool enabled) {
  rebuild_mode_ = enabled;
  // The flag is cleared first, so the flush already runs outside rebuild mode.
  if (!enabled) FlushRebuildData();
}

Int64Range ListBase::Range(int64_t index) const {
  if (index < 0) return kInvalidInt64Range;
  // The upper key is strictly greater than the index: with keys 5 and 9, index 5 lies in [5, 9).
  const PositionTreeCore::Around around = entries().FindAround(index);
  if (around.upper.id == kNilNode) return kInvalidInt64Range;
  return {around.floor.position, around.upper.position};
}

Int64Range ListBase::GetDeleteImpactedRange(int64_t start, int64_t length) const {
  const int64_t end = start + length;
  const Located closing = entries().FindCeiling(end);
  // No mark stands at or behind the end, so there is no span to join.
  if (closing.id == kNilNode) return {start, end};
  const int64_t span_start = entries().FindFloor(start).position;

  // The last mark goes, so what is left of the first span joins the span behind it.
  if (closing.position == end && span_start < start) {
    // With keys 5, 9 and 14, deleting [7, 9) affects [5, 14).
    const Located next = entries().FindUpper(end);
    return {span_start, next.id == kNilNode || HoldsPlaceholder(next.id) ? end : next.position};
  }
  // The last mark stays, and takes over what is left of the first span.
  if (closing.position > end && entries().FindUpper(start).id != closing.id) {
    // With the same keys, deleting [7, 11) removes mark 9 and also affects [5, 14), while [6, 8)
    // crosses no mark and affects only itself.
    return {span_start, closing.position};
  }
  return {start, end};
}

DocChangeDiffRef ListBase::DescribeInsert(int64_t key) const {
  const Located next = entries().FindUpper(key);
  if (next.id != kNilNode) {
    if (policy_.reports == ListPolicy::Reports::kLastMark) return nullptr;
    if (policy_.reports == ListPolicy::Reports::kSplitSpan && !HoldsPlaceholder(next.id)) {
      // A new key 7 between 5 and 9 reports [5, 9) as both old and new range, as the text keeps
      // its length.
      const Int64Range split{entries().FindLower(key).position, next.position};
      return MakeChangeDiff(ChangeType::kReplace, split, split);
    }
  }
  return MakeModifyChangeDiff(key - 1);
}

DocChangeDiffRef ListBase::DescribeDelete(int64_t start, int64_t length) const {
  if (!diff_enabled_) return nullptr;
  const Int64Range impacted = GetDeleteImpactedRange(start, length);
  if (impacted == Int64Range{start, start + length}) return nullptr;
  // The new range is shorter by the deleted text: [5, 14) less 2 characters becomes [5, 12).
  return MakeChangeDiff(ChangeType::kDelete, impacted, {impacted.start, impacted.end - length});
}

ModifyResult ListBase::Report(DocChangeDiffRef diff) {
  ChangeDiffList diffs;
  if (diff) diffs.push_back(std::move(diff));
  return diffs;
}

}  // namespace brevane::docs::core::doc::propertylist
