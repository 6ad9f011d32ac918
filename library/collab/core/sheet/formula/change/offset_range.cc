/*
 * Maps between a block of formula cells and the block that one stored reference reads, in both
 * directions. Rows and columns are worked out apart: RowsOf and ColsOf each cut one axis from the
 * part, DepSpan gives the span read along it, and RefSpan starts from that span to go back. The
 * two public functions join the axes again and settle whole rows and whole columns.
 */
#include "collab/core/sheet/formula/change/offset_range.h"

#include <algorithm>

namespace brevane::docs::core::sheet::formula {
namespace {

struct Span {
  int64_t start;
  int64_t end;
};

// One axis of the stored reference: its two indices and their relative flags.
struct AxisPart {
  int64_t start_index;
  int64_t end_index;
  bool start_relative;
  bool end_relative;
};

AxisPart RowsOf(const model::CTFormulaRangeInfo& part) {
  return {part.start_row_index().value(), part.end_row_index().value(),
          part.is_start_row_relative().value(), part.is_end_row_relative().value()};
}
AxisPart ColsOf(const model::CTFormulaRangeInfo& part) {
  return {part.start_col_index().value(), part.end_col_index().value(),
          part.is_start_col_relative().value(), part.is_end_col_relative().value()};
}

// A relative end moves with the matching end of `ref`, an absolute one stands still. For formula
// rows 2 to 5, a relative start of -1 and an absolute end of 9 give 1 to 9.
Span DepSpan(const AxisPart& axis, const Span& ref) {
  const int64_t a = (axis.start_relative ? ref.start : 0) + axis.start_index;
  const int64_t b = (axis.end_relative ? ref.end : 0) + axis.end_index;
  return {std::min(a, b), std::max(a, b)};
}

// The formula positions of `ref` whose referenced span touches `dep`, clipped to `ref`.
Span RefSpan(const AxisPart& axis, const Span& ref, const Span& dep) {
  const Span all = DepSpan(axis, ref);
  Span rows = ref;
  if (axis.start_relative && axis.end_relative) {
    // For offsets -2 to 0 and `ref` 0 to 9, `all` is -2 to 9. A `dep` of row 4 then gives 4 - 9 +
    // 9 = 4 and 4 + 2 + 0 = 6: formulas 4 to 6 read it.
    rows = {std::max(ref.start, dep.start - all.end + ref.end),
            std::min(ref.end, dep.end - all.start + ref.start)};
  } else if (axis.start_relative != axis.end_relative) {
    const int64_t offset = axis.start_relative ? axis.start_index : axis.end_index;
    const int64_t fixed = axis.start_relative ? axis.end_index : axis.start_index;
    // Each formula reads the fixed end, so a `dep` that holds it keeps all of `ref`.
    if (dep.end < fixed) {
      rows = {ref.start, std::min(fixed - offset, dep.end - offset)};
    } else if (dep.start > fixed) {
      rows = {std::max(fixed - offset, dep.start - offset), ref.end};
    }
  }
  // When nothing touches, start ends up above end, which is the invalid range the caller sees.
  rows = {std::max(rows.start, ref.start), std::min(rows.end, ref.end)};
  if (axis.start_relative && axis.end_relative && axis.start_index > axis.end_index &&
      rows.start < 0 && rows.end >= 0) {
    rows.start = 0;
  }
  return rows;
}

}  // namespace

Rect GetDepOffsetRangeByRefOffsetRangeAndPart(const model::CTFormulaRangeInfo& part,
                                              const Rect& ref) {
  Span rows = DepSpan(RowsOf(part), {ref.start.row, ref.end.row});
  Span cols = DepSpan(ColsOf(part), {ref.start.col, ref.end.col});
  if (part.is_row().value()) {
    cols = {0, kSheetCols};
  } else if (part.is_col().value()) {
    rows = {0, kSheetRows};
  }
  return {{rows.start, cols.start}, {rows.end, cols.end}};
}

GridRange GetRefOffsetRangeByDepOffsetRangeAndPart(const GridRange& ref, const Rect& dep,
                                                   const model::CTFormulaRangeInfo* part) {
  if (part == nullptr) return ref;
  const Span ref_rows{ref.rect.start.row, ref.rect.end.row};
  const Span ref_cols{ref.rect.start.col, ref.rect.end.col};
  Span rows = RefSpan(RowsOf(*part), ref_rows, {dep.start.row, dep.end.row});
  Span cols = ref_cols;
  // A whole row reads every column, so no column of `ref` drops out.
  if (!part->is_row().value()) {
    cols = RefSpan(ColsOf(*part), ref_cols, {dep.start.col, dep.end.col});
    if (part->is_col().value()) rows = ref_rows;
  }
  return {ref.sheet_id, {rows.start, cols.start}, {rows.end, cols.end}};
}

}  // namespace brevane::docs::core::sheet::formula
