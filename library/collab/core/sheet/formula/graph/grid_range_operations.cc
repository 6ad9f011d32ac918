/*
 * Computes on cell blocks: merging and splitting them, and working out what inserted, deleted or
 * moved rows and columns do to them. The merge path cuts overlaps away first, then joins touching
 * rectangles sheet by sheet. The functions for inserts and deletes share Span, which picks the
 * bounds along the changed dimension and rules out ranges the change cannot move. Those for moved
 * lines find the overlap with the source lines and shift it. The functions keep no state between
 * calls.
 */
#include "collab/core/sheet/formula/graph/grid_range_operations.h"

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "collab/core/sheet/grid/location.h"
#include "collab/core/sheet/grid/range_rtree.h"

namespace brevane::docs::core::sheet::formula {
namespace {

// Joins consecutive blocks of the same band (`band` equal) whose spans touch. The blocks are of one
// sheet; sorting plain numbers keeps a batch of a million cells quick.
template <typename Band, typename Start, typename End, typename Extend>
void JoinAlong(std::vector<Rect>& rects, Band band, Start start, End end, Extend extend) {
  // Comparing with the last kept block is enough only because blocks of one band now stand side by
  // side, ordered by start.
  std::sort(rects.begin(), rects.end(), [&](const Rect& a, const Rect& b) {
    return std::make_tuple(band(a), start(a)) < std::make_tuple(band(b), start(b));
  });
  size_t kept = 0;
  for (size_t i = 0; i < rects.size(); ++i) {
    if (kept > 0) {
      Rect& last = rects[kept - 1];
      // Equal blocks, or one that continues the last.
      if (band(last) == band(rects[i]) && start(rects[i]) <= end(last) + 1) {
        // The end may lie inside the last block already, as with an equal or contained block, and
        // must then not shrink it.
        if (end(rects[i]) > end(last)) extend(last, end(rects[i]));
        continue;
      }
    }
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
    // Taking the size before both joins makes the loop stop after the first round that joins
    // nothing. Since the loop header starts one above the size, even a list that cannot shrink
    // gets one round, and with it the sort that fixes its order.
    before = rects.size();
    JoinRows(rects);
    JoinCols(rects);
  }
}

}  // namespace

// The result does not tell which range comes first: columns 0 to 1 and 2 to 3 on the same rows
// give kHorizontal in either order, so a caller that joins them has to compare the starts itself.
MergeDirection GetGridRangeMergeDirection(const GridRange& a, const GridRange& b) {
  if (a.sheet_id != b.sheet_id || a.rect.Intersects(b.rect)) return MergeDirection::kNone;
  const Rect& x = a.rect;
  const Rect& y = b.rect;
  // Either may come first.
  if (x.start.row == y.start.row && x.end.row == y.end.row &&
      (x.end.col + 1 == y.start.col || y.end.col + 1 == x.start.col)) {
    return MergeDirection::kHorizontal;
  }
  if (x.start.col == y.start.col && x.end.col == y.end.col &&
      (x.end.row + 1 == y.start.row || y.end.row + 1 == x.start.row)) {
    return MergeDirection::kVertical;
  }
  return MergeDirection::kNone;
}

std::vector<GridRange> MergeNonIntersectGridRanges(std::vector<GridRange> ranges) {
  std::map<std::string, std::vector<Rect>> by_sheet;
  std::vector<Rect>* current = nullptr;
  const std::string* current_id = nullptr;
  for (GridRange& range : ranges) {
    // Looks the sheet up again only when the id changes; std::map keeps its entries in place, so
    // both pointers survive later insertions.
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
    // Sheets come in the order of their ids. Within one, blocks follow the sort of the last
    // JoinCols: by first column, last column, then first row.
    for (const Rect& rect : rects) merged.emplace_back(sheet_id, rect);
  }
  return merged;
}

std::vector<GridRange> MergeGridRanges(std::vector<GridRange> ranges) {
  // Larger blocks first, each less what the blocks before it cover, found through one R-tree per
  // sheet.
  std::stable_sort(ranges.begin(), ranges.end(), [](const GridRange& a, const GridRange& b) {
    // With the larger block first, a small one inside it vanishes. The other way round, the large
    // block would be cut into pieces around the small one.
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
    // The search ends before this range's own pieces enter the tree, so a range is cut by earlier
    // ranges but not by itself. A repeat of an earlier range is left with no pieces.
    for (const size_t kept : tree.SearchData(range.rect)) {
      std::vector<GridRange> next;
      for (const GridRange& piece : pieces) {
        for (GridRange& part : Subtract(piece, disjoint[kept])) next.push_back(std::move(part));
      }
      pieces = std::move(next);
    }
    for (GridRange& piece : pieces) {
      tree.Insert(piece.rect, disjoint.size());
      disjoint.push_back(std::move(piece));
    }
  }
  return MergeNonIntersectGridRanges(std::move(disjoint));
}

std::string GenerateGridRangeKey(const GridRange& range) { return GridRangeToId(range); }

// Earlier ranges keep their cells and later ones give up what is already taken, so the order of
// the input shapes the result. Rows 0 to 2 followed by rows 2 to 4 of the same columns become 0 to
// 2 and 3 to 4. Unlike MergeGridRanges, it joins nothing afterwards, and it compares with all
// earlier pieces, so the cost grows with their square.
std::vector<GridRange> SplitIntersectGridRanges(const std::vector<GridRange>& ranges) {
  std::vector<GridRange> out;
  for (const GridRange& range : ranges) {
    std::vector<GridRange> pieces = {range};
    const size_t before = out.size();
    for (size_t h = 0; h < before; ++h) {
      std::vector<GridRange> next;
      for (const GridRange& piece : pieces) {
        if (!piece.rect.Intersects(out[h].rect)) {
          next.push_back(piece);
          continue;
        }
        for (const Rect& part : Subtract(piece.rect, out[h].rect)) {
          next.emplace_back(piece.sheet_id, part);
        }
      }
      pieces = std::move(next);
    }
    out.insert(out.end(), pieces.begin(), pieces.end());
  }
  return out;
}

namespace {

model::STDimensionType TypeOf(const DimensionMutationData& record) {
  return record.dimension == DimensionKind::kRows ? model::STDimensionType_row
                                                  : model::STDimensionType_col;
}

// Whether the change along its dimension can move the range at all, and the range's span there.
// A range over every line of the sheet, as a whole column reads under a row change, stays: lines
// inserted in front of it are read too.
bool Span(const DimensionMutationData& record, const GridRange& range, int64_t& start,
          int64_t& end) {
  const bool rows = record.dimension == DimensionKind::kRows;
  // Returns before `start` and `end` are written, so callers may use them only after a true
  // result.
  if (rows ? range.IsCol() : range.IsRow()) return false;
  start = rows ? range.rect.start.row : range.rect.start.col;
  end = rows ? range.rect.end.row : range.rect.end.col;
  return start != 0 || end < (rows ? kSheetRows : kSheetCols) - 1;
}

}  // namespace

// True when the change reaches inside the range, so that shifting alone cannot describe it. For
// rows 2 to 5, an insert at 3 or 5 counts, but one at 2 only pushes the range down. A delete
// counts on any overlap: removing rows 4 to 6 affects rows 6 to 9 but not 7 to 9.
bool ShouldRebuildAfterInsertDeleteDimension(const DimensionMutationData& record, bool insert,
                                             const GridRange& range) {
  int64_t start = 0;
  int64_t end = 0;
  if (!Span(record, range, start, end)) return false;
  if (insert) return start < record.index && record.index <= end;
  return start < int64_t{record.index} + record.count && end >= record.index;
}

// The counterpart of ShouldRebuildAfterInsertDeleteDimension: the range lies wholly behind the
// change and keeps its size. The two are never both true, and both are false for a range that ends
// before the change.
bool ShouldUpdateAfterInsertDeleteDimension(const DimensionMutationData& record, bool insert,
                                            const GridRange& range) {
  int64_t start = 0;
  int64_t end = 0;
  if (!Span(record, range, start, end)) return false;
  return insert ? start >= record.index : start >= int64_t{record.index} + record.count;
}

bool ApplyMutationToGridRange(const DimensionMutationData& record, bool insert, GridRange& range) {
  if (range.sheet_id != record.sheet_id) return false;
  int64_t start = 0;
  int64_t end = 0;
  if (!Span(record, range, start, end)) return true;
  if (insert) {
    range.Insert(record.index, record.count, TypeOf(record));
    // `end` was read before the change, so the answer concerns the old span: rows 2 to 5 with an
    // insert at 6 give false.
    return end >= record.index;
  }
  range.Delete(record.index, record.count, TypeOf(record));
  return start >= record.index || end >= record.index;
}

// Gives the old cells at their new places, without the inserted lines. With two rows inserted at
// 4, rows 2 to 5 widen to 2 to 7, the band is 4 to 5, and rows 2 to 3 and 6 to 7 remain.
std::vector<GridRange> GetSplittedGridRangeAfterInsertDimension(const DimensionMutationData& record,
                                                                bool insert,
                                                                const GridRange& range) {
  GridRange moved = range;
  (void)ApplyMutationToGridRange(record, insert, moved);
  const int64_t first = record.index;
  const int64_t last = first + record.count - 1;
  const GridRange band =
      record.dimension == DimensionKind::kRows
          ? GridRange(moved.sheet_id, {first, moved.rect.start.col}, {last, moved.rect.end.col})
          : GridRange(moved.sheet_id, {moved.rect.start.row, first}, {moved.rect.end.row, last});
  return Subtract(moved, band);
}

// Returns the lines at their source position, not at the destination. A `dest_row` other than -1
// marks a move of rows; otherwise the column fields are used.
GridRange GetMovedGridRangeAfterMapRange(const MapRangeMutationData& record) {
  return record.dest_row != -1
             ? MakeRowOfGridRange(record.sheet_id, record.src_start_row, record.src_end_row)
             : MakeColOfGridRange(record.sheet_id, record.src_start_col, record.src_end_col);
}

GridRange GetDividedGridRangeAfterMapRange(const MapRangeMutationData& record,
                                           const GridRange& range) {
  GridRange part = GetIntersects(range, GetMovedGridRangeAfterMapRange(record));
  // Without an overlap the invalid range goes back unshifted, which tells the caller that no part
  // of `range` moves.
  if (part.rect.IsInvalid()) return part;
  if (record.dest_row != -1) {
    // All lines shift by the same distance: with source rows 3 to 5 and `dest_row` 10 the shift is
    // 7, so the overlap 4 to 5 of a range over rows 4 to 8 becomes 11 to 12.
    const int64_t shift = int64_t{record.dest_row} - record.src_start_row;
    part.rect.start.row += shift;
    part.rect.end.row += shift;
  } else {
    const int64_t shift = int64_t{record.dest_col} - record.src_start_col;
    part.rect.start.col += shift;
    part.rect.end.col += shift;
  }
  return part;
}

// Visits row by row. The limits are the last indexes to visit, not counts, and keep a range over a
// whole sheet from being walked to its end; a limit below the start visits nothing.
void IterateGridRange(const GridRange& range, int64_t row_limit, int64_t col_limit,
                      const std::function<void(int64_t, int64_t)>& visit) {
  for (int64_t row = range.rect.start.row; row <= std::min(row_limit, range.rect.end.row); ++row) {
    for (int64_t col = range.rect.start.col; col <= std::min(col_limit, range.rect.end.col);
         ++col) {
      visit(row, col);
    }
  }
}

std::vector<std::string> GetSheetIdsFromPart(SupportedGraphStoreDataSource* source,
                                             const model::CTFormulaRangeInfo& part,
                                             const std::string& own) {
  const std::string& first = part.start_sheet_id().value();
  const std::string& last = part.end_sheet_id().value();
  // One missing id is enough to treat the part as lying on `own`.
  if (first.empty() || last.empty()) return {own};
  if (first == last) return {first};
  // Without a source the sheets in between cannot be found, so only the two ends are returned.
  if (source == nullptr) return {first, last};
  return source->GetSheetIdsAmongTwoSheets(first, last);
}

}  // namespace brevane::docs::core::sheet::formula
