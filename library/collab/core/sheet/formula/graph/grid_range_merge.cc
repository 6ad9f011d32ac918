/*
 * Reduces lists of cell blocks to fewer blocks over the same cells. MergeGridRanges accepts
 * overlaps: it drops invalid ranges, cuts each block by those already kept and hands the disjoint
 * rest to MergeNonIntersectGridRanges. That one groups the rectangles by sheet and lets
 * MergeOneSheet alternate row and column joins until a round joins nothing. No state outlives a
 * call.
 */
#include "collab/core/sheet/formula/graph/grid_range_merge.h"

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "collab/core/sheet/grid/range_rtree.h"

namespace brevane::docs::core::sheet::formula {
namespace {

// Joins consecutive blocks of the same band (`band` equal) whose spans touch. The blocks are of one
// sheet; sorting plain numbers keeps a batch of a million cells quick.
template <typename Band, typename Start, typename End, typename Extend>
void JoinAlong(std::vector<Rect>& rects, Band band, Start start, End end, Extend extend) {
  // The loop compares a block with the last kept one alone, so the sort must bring blocks of one
  // band together in order of their start. Blocks equal in both may come in either order, as the
  // end test below handles both.
  std::sort(rects.begin(), rects.end(), [&](const Rect& a, const Rect& b) {
    return std::make_tuple(band(a), start(a)) < std::make_tuple(band(b), start(b));
  });
  size_t kept = 0;
  for (size_t i = 0; i < rects.size(); ++i) {
    if (kept > 0) {
      Rect& last = rects[kept - 1];
      // Equal blocks, or one that continues the last.
      if (band(last) == band(rects[i]) && start(rects[i]) <= end(last) + 1) {
        // A block ending inside the last one adds nothing: columns 2 to 3 after 0 to 5 leave 0 to
        // 5, while 6 to 8 extend it to 0 to 8.
        if (end(rects[i]) > end(last)) extend(last, end(rects[i]));
        continue;
      }
    }
    // `kept` never passes `i`, so compacting in place overwrites no block that is still to be
    // read.
    rects[kept++] = rects[i];
  }
  rects.resize(kept);
}

using Bounds = std::pair<int64_t, int64_t>;

void JoinRows(std::vector<Rect>& rects) {
  JoinAlong(
      rects, [](const Rect& r) { return Bounds(r.start.row, r.end.row); },
      [](const Rect& r) { return r.start.col; }, [](const Rect& r) { return r.end.col; },
      [](Rect& r, int64_t end) { r.end.col = end; });
}

void JoinCols(std::vector<Rect>& rects) {
  JoinAlong(
      rects, [](const Rect& r) { return Bounds(r.start.col, r.end.col); },
      [](const Rect& r) { return r.start.row; }, [](const Rect& r) { return r.end.row; },
      [](Rect& r, int64_t end) { r.end.row = end; });
}

void MergeOneSheet(std::vector<Rect>& rects) {
  // Joining columns can make blocks that now continue each other along rows.
  for (size_t before = rects.size() + 1; rects.size() < before;) {
    // Cells (0,0) and (1,0) beside a block of rows 0 to 1 in column 1 need two rounds: the first
    // joins the two cells downwards, the second joins the result with its neighbour. A third round
    // changes nothing and ends the loop.
    before = rects.size();
    JoinRows(rects);
    JoinCols(rects);
  }
}

}  // namespace

MergeDirection GetGridRangeMergeDirection(const GridRange& a, const GridRange& b) {
  if (a.sheet_id != b.sheet_id || a.rect.Intersects(b.rect)) return MergeDirection::kNone;
  const Rect& x = a.rect;
  const Rect& y = b.rect;
  // Order counts: columns 0 to 1 as `a` and 2 to 3 as `b` on the same rows give kHorizontal;
  // swapped, they give kNone.
  if (x.start.row == y.start.row && x.end.row == y.end.row && x.end.col + 1 == y.start.col) {
    return MergeDirection::kHorizontal;
  }
  if (x.start.col == y.start.col && x.end.col == y.end.col && x.end.row + 1 == y.start.row) {
    return MergeDirection::kVertical;
  }
  return MergeDirection::kNone;
}

std::vector<GridRange> MergeNonIntersectGridRanges(std::vector<GridRange> ranges) {
  std::map<std::string, std::vector<Rect>> by_sheet;
  std::vector<Rect>* current = nullptr;
  const std::string* current_id = nullptr;
  for (GridRange& range : ranges) {
    // A run of ranges on one sheet reuses the last lookup. The pointers stay valid because
    // std::map does not move its entries on insertion.
    if (current_id == nullptr || *current_id != range.sheet_id) {
      auto it = by_sheet.try_emplace(range.sheet_id).first;
      current = &it->second;
      current_id = &it->first;
    }
    current->push_back(range.rect);
  }
  std::vector<GridRange> merged;
  for (auto& [sheet_id, rects] : by_sheet) {
    MergeOneSheet(rects);
    for (const Rect& rect : rects) merged.emplace_back(sheet_id, rect);
  }
  return merged;
}

std::vector<GridRange> MergeGridRanges(std::vector<GridRange> ranges) {
  // Larger blocks first, each less what the blocks before it cover, found through one R-tree per
  // sheet.
  std::stable_sort(ranges.begin(), ranges.end(), [](const GridRange& a, const GridRange& b) {
    auto area = [](const GridRange& r) {
      return (r.rect.end.row - r.rect.start.row + 1) * (r.rect.end.col - r.rect.start.col + 1);
    };
    return area(a) > area(b);
  });
  std::vector<GridRange> disjoint;
  absl::flat_hash_map<std::string, RangeRTree<size_t>> trees;
  for (const GridRange& range : ranges) {
    if (range.rect.IsInvalid()) continue;
    RangeRTree<size_t>& tree = trees[range.sheet_id];
    std::vector<GridRange> pieces = {range};
    for (const size_t kept : tree.SearchData(range.rect)) {
      std::vector<GridRange> next;
      for (const GridRange& piece : pieces) {
        for (GridRange& part : Subtract(piece, disjoint[kept])) next.push_back(std::move(part));
      }
      pieces = std::move(next);
    }
    for (GridRange& piece : pieces) {
      // The tree stores positions in `disjoint`, so the insertion must come before the push_back
      // that fills that position.
      tree.Insert(piece.rect, disjoint.size());
      disjoint.push_back(std::move(piece));
    }
  }
  return MergeNonIntersectGridRanges(std::move(disjoint));
}

std::string GenerateGridRangeKey(const GridRange& range) { return GridRangeToId(range); }

}  // namespace brevane::docs::core::sheet::formula
