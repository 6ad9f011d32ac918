/*
 * Rectangle arithmetic for table ranges, and the list of merged areas built on it. Row and column
 * edits share one pair of helpers that work on a single axis, and the manager applies them to each
 * stored range in turn. Deletes then need a second pass, because a range can shrink to nothing or
 * to one cell.
 */
#include "collab/core/slide/table/table_range.h"

#include <algorithm>

namespace brevane::docs::core::slide {

bool TableRange::Contains(const TableRange& other) const {
  return !IsInvalid() && !other.IsInvalid() && start_.row <= other.start_.row &&
         other.end_.row <= end_.row && start_.col <= other.start_.col && other.end_.col <= end_.col;
}

bool TableRange::Intersects(const TableRange& other) const {
  return !IsInvalid() && !other.IsInvalid() && start_.row <= other.end_.row &&
         other.start_.row <= end_.row && start_.col <= other.end_.col &&
         other.start_.col <= end_.col;
}

void TableRange::Insert(int64_t index, int64_t count, bool spans_all, int64_t& start,
                        int64_t& end) {
  // A whole column must keep starting at row 0. Shifted by an insert at 0, it would no longer
  // count as a whole column.
  if (spans_all) return;
  // Inserting 2 at 3 stretches 2..4 to 2..6, inserting at 2 moves it to 4..6, and inserting at 5
  // leaves it alone. An open end stays open through the clamp.
  if (end >= index) end = std::min(end + count, kTableRangeEnd);
  if (start >= index) start += count;
}

void TableRange::Delete(int64_t index, int64_t count, bool spans_all, int64_t& start,
                        int64_t& end) {
  if (spans_all) return;
  if (start < index) {
    // The end cannot fall below the last position kept before the cut: deleting 5 from 3 turns
    // 2..4 into 2..2, as max(2, -1) is 2.
    if (end >= index && end != kTableRangeEnd) end = std::max(index - 1, end - count);
    return;
  }
  // Deleting 4 from 3 turns 5..8 into 3..4. For 4..5, wholly inside the cut, it gives 3..1, and
  // that reversed order marks the range as gone.
  start = std::max(index, start - count);
  if (end != kTableRangeEnd) end -= count;
}

bool IsContained(const TableRange& outer, const TableRange& inner) { return outer.Contains(inner); }

bool IsIntersected(const TableRange& a, const TableRange& b) { return a.Intersects(b); }

TableRange GetIntersects(const TableRange& a, const TableRange& b) {
  // The ends lie before the starts, so the result is invalid and later containment or intersection
  // tests on it give false.
  if (!a.Intersects(b)) return {{kTableRangeEnd, kTableRangeEnd}, {-1, -1}};
  return {{std::max(a.start().row, b.start().row), std::max(a.start().col, b.start().col)},
          {std::min(a.end().row, b.end().row), std::min(a.end().col, b.end().col)}};
}

TableRange MakeRowOfTableRange(int64_t first_row, int64_t last_row) {
  return {{first_row, 0}, {last_row, kTableRangeEnd}};
}

TableRange MakeColOfTableRange(int64_t first_col, int64_t last_col) {
  return {{0, first_col}, {kTableRangeEnd, last_col}};
}

TableRange MakeAllOfTableRange() { return {{0, 0}, {kTableRangeEnd, kTableRangeEnd}}; }

void MergeManager::AddMergedRange(const TableRange& range) {
  if (IsMergeValid(range)) merged_ranges_.push_back(range);
}

// A single cell passes this test, although the next delete will drop it from the list.
bool MergeManager::IsMergeValid(const TableRange& range) const {
  return !range.IsInvalid() && !IsIntersectedWithNewRange(range);
}

void MergeManager::RemoveMergedRange(const TableRange& range) {
  const auto found = std::find(merged_ranges_.begin(), merged_ranges_.end(), range);
  if (found != merged_ranges_.end()) merged_ranges_.erase(found);
}

bool MergeManager::IsUnmergeValid(const TableRange& range) const {
  return std::find(merged_ranges_.begin(), merged_ranges_.end(), range) != merged_ranges_.end();
}

bool MergeManager::IsIntersectedWithNewRange(const TableRange& range) const {
  return std::any_of(merged_ranges_.begin(), merged_ranges_.end(),
                     [&range](const TableRange& stored) { return stored.Intersects(range); });
}

// No cleanup follows an insert, since it moves or widens a range but does not shrink it.
void MergeManager::InsertRow(int64_t index, int64_t count) {
  for (TableRange& range : merged_ranges_) range.InsertRow(index, count);
}

void MergeManager::InsertCol(int64_t index, int64_t count) {
  for (TableRange& range : merged_ranges_) range.InsertCol(index, count);
}

void MergeManager::DeleteRow(int64_t index, int64_t count) {
  for (TableRange& range : merged_ranges_) range.DeleteRow(index, count);
  DropCollapsed();
}

void MergeManager::DeleteCol(int64_t index, int64_t count) {
  for (TableRange& range : merged_ranges_) range.DeleteCol(index, count);
  DropCollapsed();
}

// Runs after all ranges have moved. One row of two cells is still a merge and stays.
void MergeManager::DropCollapsed() {
  std::erase_if(merged_ranges_,
                [](const TableRange& range) { return range.IsInvalid() || range.IsUnit(); });
}

}  // namespace brevane::docs::core::slide
