/*
 * Keeps a list of merged ranges and, once the list is long enough, an index of their rects that
 * answers overlap queries. The list is the record and the index is derived from it, so a change to
 * the list must reach the index too: single additions and removals patch it, row and column edits
 * rebuild it.
 */
#include "collab/core/sheet/object/merge_manager.h"

#include <algorithm>

namespace brevane::docs::core::sheet {

bool MergeManager::IsMergeValid(const GridRange& range) const {
  // One overlap is allowed because AddMergedGrid then replaces the old merge with the new one.
  return !range.IsInvalid() && CountIntersectsAndGetIntersectedGridRange(range).first < 2;
}

bool MergeManager::IsUnmergeValid(const GridRange& range) const {
  return std::find(merged_grids_.begin(), merged_grids_.end(), range) != merged_grids_.end();
}

std::pair<int32_t, GridRange> MergeManager::CountIntersectsAndGetIntersectedGridRange(
    const GridRange& range) const {
  // The index holds rects without a sheet id, so a hit found there takes the query's. With several
  // hits this is just one of them, so it is of use when the count is 1.
  GridRange hit(range.sheet_id, {-1, -1}, {-1, -1});
  int32_t count = 0;
  if (merge_rects_.has_value()) {
    const auto found = merge_rects_->Search(range.rect);
    if (!found.empty()) hit.rect = found.front().first;
    return {static_cast<int32_t>(found.size()), hit};
  }
  for (const GridRange& merged : merged_grids_) {
    if (!range.Intersects(merged)) continue;
    ++count;
    hit = merged;
  }
  return {count, hit};
}

std::vector<GridRange> MergeManager::GetIntersections(const GridRange& range) const {
  std::vector<GridRange> found;
  for (const GridRange& merged : merged_grids_) {
    if (range.Intersects(merged)) found.push_back(merged);
  }
  return found;
}

void MergeManager::AddMergedGrid(const GridRange& range) {
  const auto [count, hit] = CountIntersectsAndGetIntersectedGridRange(range);
  if (range.IsInvalid() || count >= 2) return;
  if (count == 1) Erase(hit);
  merged_grids_.push_back(range);
  if (merge_rects_.has_value()) {
    // Numbered from 1 as in InitMergeRectsIfNeed; the id just pairs with the rect for Remove.
    merge_rects_->Insert(range.rect, static_cast<int32_t>(merged_grids_.size()));
  } else {
    InitMergeRectsIfNeed(false);
  }
}

void MergeManager::RemoveMergedGrid(const GridRange& range) {
  if (!merged_grids_.empty() && IsUnmergeValid(range)) Erase(range);
}

void MergeManager::Erase(const GridRange& range) {
  const auto found = std::find(merged_grids_.begin(), merged_grids_.end(), range);
  if (found == merged_grids_.end()) return;
  merged_grids_.erase(found);
  EraseFromMergeRectsIfNeed(range);
}

void MergeManager::EraseFromMergeRectsIfNeed(const GridRange& range) {
  if (!merge_rects_.has_value()) return;
  for (const int32_t id : merge_rects_->SearchData(range.rect)) {
    if (!merge_rects_->Remove(range.rect, id)) return;
  }
}

void MergeManager::InitMergeRectsIfNeed(bool force) {
  // `force` matters only once an index exists, when it asks for a rebuild. Before that, the list
  // must first reach kIndexThreshold.
  if (!merge_rects_.has_value() ? merged_grids_.size() < kIndexThreshold : !force) return;
  merge_rects_.emplace();
  for (size_t i = 0; i < merged_grids_.size(); ++i) {
    merge_rects_->Insert(merged_grids_[i].rect, static_cast<int32_t>(i + 1));
  }
}

void MergeManager::Insert(int64_t pos, int64_t count, model::STDimensionType dimension) {
  for (GridRange& range : merged_grids_) range.Insert(pos, count, dimension);
  InitMergeRectsIfNeed(true);
}

void MergeManager::Delete(int64_t pos, int64_t count, model::STDimensionType dimension) {
  std::erase_if(merged_grids_, [&](GridRange& range) {
    range.Delete(pos, count, dimension);
    // A one-row merge over columns 0 to 1 that loses column 1 is down to a single cell, which is
    // no merge any more.
    return range.IsInvalid() || range.IsUnit();
  });
  InitMergeRectsIfNeed(true);
}

}  // namespace brevane::docs::core::sheet
