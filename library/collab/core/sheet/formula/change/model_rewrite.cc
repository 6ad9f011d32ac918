/*
 * Keeps the references in formula models pointing at the same cells when rows, columns or sheets
 * change, and cuts ranges of formula cells where a change would affect their parts differently.
 * Stored indices may be offsets from the formula cell, so a rewrite turns them into absolute cells
 * using the old position, shifts those, and stores them again against the new position. Callers
 * therefore pass the formula's position, and for a sheet deletion the sheet order, as they were
 * before the change. The ShouldUpdate functions answer beforehand whether a rewrite is needed and
 * leave the model untouched.
 */
#include "collab/core/sheet/formula/change/model_rewrite.h"

#include <algorithm>

#include "bedrock/logging/log.h"
#include "bedrock/text/format.h"
#include "collab/core/sheet/formula/change/offset_range.h"
#include "collab/core/sheet/formula/formula_model/formula_model_util.h"

namespace brevane::docs::core::sheet {
namespace {

using formula::DimensionKind;
using formula_model::IsAbsoluteReference;
using formula_model::IsCrossSheetReference;
using formula_model::IsThreeDimensionReference;

constexpr Logger kLogger{"FormulaModelManagerUtil"};

// A part that carries text counts as text even if it also has range info.
bool IsReferencePart(const model::CTFormulaItem& part) {
  return !part.has_part_str() && part.has_range_info();
}
bool IsLive(const model::CTFormulaRangeInfo& range) {
  return !range.is_invalid_cell_range_reference().value();
}
bool IsThreeDimension(const model::CTFormulaRangeInfo& range) {
  return IsThreeDimensionReference(range.start_sheet_id().value(), range.end_sheet_id().value());
}
bool IsCrossSheet(const model::CTFormulaRangeInfo& range) {
  return IsCrossSheetReference(range.start_sheet_id().value(), range.end_sheet_id().value());
}

// The indices stay as they were. The flag makes IsLive false, so later row, column and sheet
// changes pass over the reference.
void MarkInvalid(model::CTFormulaRangeInfo& range) {
  range.mutable_start_sheet_id()->set_value(std::string(formula_model::kRefSheetId));
  range.mutable_end_sheet_id()->set_value(std::string(formula_model::kRefSheetId));
  range.mutable_is_invalid_cell_range_reference()->set_value(true);
}

void WriteStored(model::CTFormulaRangeInfo& range, const Rect& stored) {
  range.mutable_start_row_index()->set_value(static_cast<int32_t>(stored.start.row));
  range.mutable_start_col_index()->set_value(static_cast<int32_t>(stored.start.col));
  range.mutable_end_row_index()->set_value(static_cast<int32_t>(stored.end.row));
  range.mutable_end_col_index()->set_value(static_cast<int32_t>(stored.end.col));
}

// Whether a part's reference can be moved by a change of `dimension` at all.
bool SpansDimension(const model::CTFormulaRangeInfo& range, DimensionKind dimension) {
  // A whole-column reference such as A:C covers all rows, so inserting or deleting rows cannot
  // move it; whole-row references are likewise untouched by column changes.
  return dimension == DimensionKind::kRows ? !range.is_col().value() : !range.is_row().value();
}

// Runs `test` on both ends of each reference that the change can reach. The filters have to agree
// with those in UpdateModel: a reference passed over here but changed there would keep stale
// indices when a caller relies on this answer to skip the rewrite.
template <typename Test>
bool ShouldUpdateModel(std::string_view formula_sheet, int64_t row, int64_t col,
                       std::string_view changed, DimensionKind dimension,
                       const model::CTFormulaModel& model, Test test) {
  for (const model::CTFormulaItem& part : model.formula_part_list()) {
    if (!IsReferencePart(part)) continue;
    const model::CTFormulaRangeInfo& range = part.range_info();
    if (!IsLive(range) || !ShouldAffectSheet(range, formula_sheet, changed)) continue;
    if (!SpansDimension(range, dimension)) continue;
    const std::string_view sheet = range.start_sheet_id().value();
    const bool three = IsThreeDimension(range);
    const bool rows = dimension == DimensionKind::kRows;
    const int64_t position = rows ? row : col;
    const int64_t start = rows ? range.start_row_index().value() : range.start_col_index().value();
    const int64_t end = rows ? range.end_row_index().value() : range.end_col_index().value();
    const bool start_relative =
        rows ? range.is_start_row_relative().value() : range.is_start_col_relative().value();
    const bool end_relative =
        rows ? range.is_end_row_relative().value() : range.is_end_col_relative().value();
    // One affected end is enough. With an insertion at row 5, an absolute reference to rows 3 to 8
    // has an unaffected start, but its end must move.
    if (test(position, sheet, start, start_relative, three) ||
        test(position, sheet, end, end_relative, three)) {
      return true;
    }
  }
  return false;
}

// The rewrite common to insertion and deletion; `shift` moves a block of the changed sheet and
// answers false when the block is lost, `moved` gives the formula cell's new row or column.
template <typename Shift, typename Moved>
void UpdateModel(std::string_view formula_sheet, int64_t row, int64_t col, std::string_view changed,
                 DimensionKind dimension, model::CTFormulaModel& model, Shift shift, Moved moved) {
  // The formula cell itself moves only if it sits on the changed sheet, and then only along the
  // changed dimension.
  const bool same = formula_sheet == changed;
  const bool rows = dimension == DimensionKind::kRows;
  const int64_t new_row = same && rows ? moved(row) : row;
  const int64_t new_col = same && !rows ? moved(col) : col;
  for (model::CTFormulaItem& part : *model.mutable_formula_part_list()) {
    if (!IsReferencePart(part)) continue;
    model::CTFormulaRangeInfo& range = *part.mutable_range_info();
    if (!IsLive(range)) continue;
    const bool three = IsThreeDimension(range);
    // The cells of a three-dimensional reference are not shifted. Only a relative one in a formula
    // on the changed sheet needs new offsets, because the formula cell may have moved.
    if (three && (IsAbsoluteReference(range) || !same)) continue;
    if (!same && !IsCrossSheet(range)) continue;
    if (!SpansDimension(range, dimension)) continue;
    // This needs the old row and col, since the stored offsets were written against them. Using
    // the new position here would count the formula's own move twice.
    Rect rect = ConvertToRect(range, row, col);
    const std::string_view sheet = range.start_sheet_id().value();
    // An empty sheet id means the formula's own sheet. A reference to another sheet skips the
    // shift but is still stored anew below: if the formula moves from row 10 to 12, a relative
    // reference to row 4 there changes from -6 to -8.
    if (!three && (sheet == changed || (sheet.empty() && same)) && !shift(rect)) {
      MarkInvalid(range);
      continue;
    }
    WriteStored(range, AbsoluteRectToRelativeRect(range, new_row, new_col, rect));
  }
}

// Cuts a range into the parts outside the band and the part inside it, which comes last. Together
// the pieces cover the range once.
std::vector<GridRange> Split(const GridRange& range, const Rect& band) {
  const GridRange band_range(range.sheet_id, band);
  std::vector<GridRange> pieces = Subtract(range, band_range);
  const GridRange inside = GetIntersects(range, band_range);
  // If Subtract returns the range unchanged, nothing was cut off, and adding the common part would
  // list the same cells twice.
  if (!inside.rect.IsInvalid() && !(pieces.size() == 1 && pieces[0] == range)) {
    pieces.push_back(inside);
  }
  return pieces;
}

std::vector<GridRange> SplitByChange(const GridRange& range, bool insert, std::string_view changed,
                                     int64_t index, int64_t count, DimensionKind dimension) {
  // An insertion cuts only at `index`, so the count plays no part; a deletion needs both edges of
  // the deleted band.
  return insert ? SpiltRangeByInsertDimension(range, changed, index, dimension)
                : SpiltRangeByDeleteDimension(range, changed, index, count, dimension);
}

}  // namespace

// ---- Predicates ----

bool HasReferenceError(const model::CTFormulaModel& model) {
  for (const model::CTFormulaItem& part : model.formula_part_list()) {
    if (!IsReferencePart(part)) continue;
    const model::CTFormulaRangeInfo& range = part.range_info();
    // The flag alone is not enough: a reference to a deleted sheet stays live by its flag and
    // shows its loss only in its sheet ids.
    if (!formula_model::IsReferenceCorrect(range.is_invalid_cell_range_reference().value(),
                                           range.start_sheet_id().value(),
                                           range.end_sheet_id().value())) {
      return true;
    }
  }
  return false;
}

bool IsStaticFormulaPart(const model::CTFormulaItem& part) {
  return !IsReferencePart(part) || !IsLive(part.range_info());
}

// A model without parts counts as static, because all_of holds for an empty list.
bool IsStaticFormulaModel(const model::CTFormulaModel& model) {
  return std::all_of(model.formula_part_list().begin(), model.formula_part_list().end(),
                     IsStaticFormulaPart);
}

bool IsThreeDimensionFormulaModel(const model::CTFormulaModel& model) {
  return std::any_of(model.formula_part_list().begin(), model.formula_part_list().end(),
                     [](const model::CTFormulaItem& part) {
                       return IsReferencePart(part) && IsThreeDimension(part.range_info());
                     });
}

bool IsFormulaModelAffectSheet(const model::CTFormulaModel& model, const std::string& sheet_id,
                               const SheetIdsAmongTwoSheets& sheets_among) {
  for (const model::CTFormulaItem& part : model.formula_part_list()) {
    if (part.has_part_str()) continue;
    const model::CTFormulaRangeInfo& range = part.range_info();
    // A run of sheets also touches the sheets between its two ends, which only the callback can
    // list. Without a callback, the run is judged by its start sheet alone.
    if (IsThreeDimension(range) && sheets_among) {
      const std::vector<std::string> ids =
          sheets_among(range.start_sheet_id().value(), range.end_sheet_id().value());
      if (std::find(ids.begin(), ids.end(), sheet_id) != ids.end()) return true;
    }
    // A reference without a sheet name has an empty id here, so it does not match the id of the
    // formula's own sheet.
    if (range.start_sheet_id().value() == sheet_id) return true;
  }
  return false;
}

bool isFormulaModelInvalid(const model::CTFormulaModel& model, const Location& anchor) {
  for (const model::CTFormulaItem& part : model.formula_part_list()) {
    if (!part.has_range_info()) continue;
    const model::CTFormulaRangeInfo& range = part.range_info();
    const int64_t row = formula_model::GetAbsoluteIndex(range.start_row_index().value(), anchor.row,
                                                        range.is_start_row_relative().value());
    const int64_t col = formula_model::GetAbsoluteIndex(range.start_col_index().value(), anchor.col,
                                                        range.is_start_col_relative().value());
    // A relative offset can point before the first row or column once it is applied to the anchor:
    // an offset of -3 from row 2 gives -1.
    if (row < 0 || col < 0) return true;
  }
  return false;
}

bool IsCfFormulaModelInvalid(const std::vector<GridRange>& ranges,
                             const model::CTCfRuleMsSml09& rule) {
  // Starts at the last cell so that the ranges can only lower it. Row and column are minimised
  // separately, so the anchor may lie in none of the ranges: C1 and A3 give A1.
  Location anchor{kSheetRows - 1, kSheetCols - 1};
  for (const GridRange& range : ranges) {
    anchor.row = std::min(anchor.row, range.rect.start.row);
    anchor.col = std::min(anchor.col, range.rect.start.col);
  }
  return std::any_of(rule.formula_model().begin(), rule.formula_model().end(),
                     [&anchor](const model::CTFormulaModel& model) {
                       return isFormulaModelInvalid(model, anchor);
                     });
}

// ---- Rectangles ----

Rect ConvertToRect(const model::CTFormulaRangeInfo& range, int64_t row, int64_t col) {
  using formula_model::GetAbsoluteIndex;
  const int64_t r1 =
      GetAbsoluteIndex(range.start_row_index().value(), row, range.is_start_row_relative().value());
  const int64_t c1 =
      GetAbsoluteIndex(range.start_col_index().value(), col, range.is_start_col_relative().value());
  const int64_t r2 =
      GetAbsoluteIndex(range.end_row_index().value(), row, range.is_end_row_relative().value());
  const int64_t c2 =
      GetAbsoluteIndex(range.end_col_index().value(), col, range.is_end_col_relative().value());
  // The corners are put in order, so a reference written backwards still gives a proper rectangle.
  // From row 4, a start offset of 2 and an end offset of -1 give rows 6 and 3, returned as 3 to 6.
  return {{std::min(r1, r2), std::min(c1, c2)}, {std::max(r1, r2), std::max(c1, c2)}};
}

// The inverse of ConvertToRect for ordered corners: for a formula in row 5, row 7 is stored as 2
// if relative and as 7 if absolute.
Rect AbsoluteRectToRelativeRect(const model::CTFormulaRangeInfo& range, int64_t row, int64_t col,
                                const Rect& rect) {
  auto stored = [](int64_t value, bool relative, int64_t anchor) {
    return relative ? value - anchor : value;
  };
  return {{stored(rect.start.row, range.is_start_row_relative().value(), row),
           stored(rect.start.col, range.is_start_col_relative().value(), col)},
          {stored(rect.end.row, range.is_end_row_relative().value(), row),
           stored(rect.end.col, range.is_end_col_relative().value(), col)}};
}

// ---- Sheets ----

bool ShouldUpdateFormulaModelByDeleteSheet(const model::CTFormulaModel& model,
                                           const std::string& deleted) {
  for (const model::CTFormulaItem& part : model.formula_part_list()) {
    if (!IsReferencePart(part)) continue;
    const model::CTFormulaRangeInfo& range = part.range_info();
    // A run of sheets needs a rewrite only if one of its ends is deleted. When a sheet in between
    // goes, the names of both ends still hold.
    if (IsLive(range) && IsCrossSheet(range) &&
        (range.start_sheet_id().value() == deleted || range.end_sheet_id().value() == deleted)) {
      return true;
    }
  }
  return false;
}

void UpdatedFormulaModelByDeleteSheet(const std::string& deleted,
                                      std::span<const std::string> sheet_order,
                                      model::CTFormulaModel& model) {
  // Gives the size of the list for a sheet that is not in it, which the bounds check below relies
  // on.
  auto position = [&sheet_order](const std::string& id) {
    return std::find(sheet_order.begin(), sheet_order.end(), id) - sheet_order.begin();
  };
  const std::string ref(formula_model::kRefSheetId);
  for (model::CTFormulaItem& part : *model.mutable_formula_part_list()) {
    if (!IsReferencePart(part)) continue;
    model::CTFormulaRangeInfo& range = *part.mutable_range_info();
    // These refer into the message itself, so both new names have to be worked out before either
    // id is overwritten.
    const std::string& start = range.start_sheet_id().value();
    const std::string& end = range.end_sheet_id().value();
    if (!IsLive(range) || !IsCrossSheet(range) || (start != deleted && end != deleted)) continue;
    // A reference that read the deleted sheet alone keeps its cells and is left live under the
    // sheet "#REF!", which names no sheet: it reads as "#REF!" and prints as "#REF!A1", the text
    // spreadsheets give a reference to a deleted sheet, rather than as a bare "#REF!".
    std::string first = ref;
    std::string last = ref;
    const auto size = static_cast<ptrdiff_t>(sheet_order.size());
    ptrdiff_t lo = position(start);
    ptrdiff_t hi = position(end);
    // The deleted sheet must still be in `sheet_order`. If either end cannot be found, both names
    // stay "#REF!".
    if (start != end && lo < size && hi < size) {
      // The run less the deleted sheet, which is one of its ends: that end moves one sheet
      // inwards, and a run written backwards stays backwards.
      const ptrdiff_t inwards = lo < hi ? 1 : -1;
      // With the order S1, S2, S3, deleting S1 turns S1:S3 into S2:S3, and deleting S3 turns the
      // backward run S3:S1 into S2:S1. The ends differ, so one step inwards stays within the list;
      // a run of two sheets shrinks to the one that is left.
      if (start == deleted) {
        lo += inwards;
      } else {
        hi -= inwards;
      }
      first = sheet_order[lo];
      last = sheet_order[hi];
    }
    range.mutable_start_sheet_id()->set_value(first);
    range.mutable_end_sheet_id()->set_value(last);
  }
}

// ---- Rows and columns ----

bool ShouldAffectSheet(const model::CTFormulaRangeInfo& range, std::string_view formula_sheet,
                       std::string_view changed) {
  // Agrees with UpdateModel, which leaves these three-dimensional references alone.
  if (IsThreeDimension(range) && (formula_sheet != changed || IsAbsoluteReference(range))) {
    return false;
  }
  if (!IsCrossSheet(range)) return formula_sheet == changed;
  // A formula on the changed sheet counts even if it refers to a different sheet, because the move
  // of its own cell alters relative offsets.
  return formula_sheet == changed || range.start_sheet_id().value() == changed;
}

// Tells whether one stored index has to change. `value` is an offset from `position` if
// `relative`, otherwise a row or column number. An empty `sheet` is taken as the changed sheet in
// the absolute case, so references must have passed ShouldAffectSheet first.
bool ShouldUpdateRangeInfoByInsertDimension(std::string_view formula_sheet, int64_t position,
                                            std::string_view sheet, int64_t value,
                                            std::string_view changed, int64_t index, bool relative,
                                            bool three_dimension) {
  const bool formula_moves = formula_sheet == changed && position >= index;
  // An absolute index does not depend on where the formula is; it changes only when its target
  // lies at or after the insertion.
  if (!relative) {
    if (three_dimension) return false;
    return (sheet.empty() || sheet == changed) && value >= index;
  }
  const int64_t absolute = position + value;
  if (sheet.empty() || sheet == formula_sheet) {
    if (three_dimension) return position >= index;
    // If formula and target are on the same side of the insertion, their distance stays the same.
    // With two rows inserted at 5, a formula in row 7 reading row 9 keeps its offset of 2, while
    // one in row 3 reading row 6 goes from 3 to 5.
    return std::min(position, absolute) < index && std::max(position, absolute) >= index;
  }
  if (three_dimension) return formula_moves;
  // Across sheets the two ends move independently, so a move of either one changes the offset.
  return formula_moves || (sheet == changed && absolute >= index);
}

bool ShouldUpdateRangeInfoByDeleteDimension(std::string_view formula_sheet, int64_t position,
                                            std::string_view sheet, int64_t value,
                                            std::string_view changed, int64_t index, int64_t count,
                                            bool relative, bool three_dimension) {
  // On one sheet the offset survives only if both ends lie before the deleted band or both after
  // it. With rows 5 and 6 deleted, 3 and 4 or 8 and 9 keep their distance; 8 and 3 do not, and an
  // end inside the band needs a rewrite too.
  if (relative && !three_dimension && (sheet.empty() || sheet == formula_sheet)) {
    const int64_t absolute = position + value;
    if (position < index && absolute < index) return false;
    if (position >= index + count && absolute >= index + count) return false;
    return true;
  }
  // In the remaining cases the insertion rule serves as it is: whatever lies at or after `index`
  // moves or disappears, whatever the count.
  return ShouldUpdateRangeInfoByInsertDimension(formula_sheet, position, sheet, value, changed,
                                                index, relative, three_dimension);
}

bool ShouldUpdateFormulaModelByInsertDimension(std::string_view formula_sheet, int64_t row,
                                               int64_t col, std::string_view changed, int64_t index,
                                               int64_t /*count*/, DimensionKind dimension,
                                               const model::CTFormulaModel& model) {
  // The count is left unused because the index alone decides what moves.
  return ShouldUpdateModel(
      formula_sheet, row, col, changed, dimension, model,
      [&](int64_t position, std::string_view sheet, int64_t value, bool relative, bool three) {
        return ShouldUpdateRangeInfoByInsertDimension(formula_sheet, position, sheet, value,
                                                      changed, index, relative, three);
      });
}

bool ShouldUpdateFormulaModelByDeleteDimension(std::string_view formula_sheet, int64_t row,
                                               int64_t col, std::string_view changed, int64_t index,
                                               int64_t count, DimensionKind dimension,
                                               const model::CTFormulaModel& model) {
  return ShouldUpdateModel(
      formula_sheet, row, col, changed, dimension, model,
      [&](int64_t position, std::string_view sheet, int64_t value, bool relative, bool three) {
        return ShouldUpdateRangeInfoByDeleteDimension(formula_sheet, position, sheet, value,
                                                      changed, index, count, relative, three);
      });
}

void UpdatedFormulaModelByInsertDimension(std::string_view formula_sheet, int64_t row, int64_t col,
                                          std::string_view changed, int64_t index, int64_t count,
                                          DimensionKind dimension, model::CTFormulaModel& model) {
  const bool rows = dimension == DimensionKind::kRows;
  UpdateModel(
      formula_sheet, row, col, changed, dimension, model,
      [&](Rect& rect) {
        if (rows) {
          rect.InsertHorizontally(index, count);
          // Indices start at 0, so an end equal to kSheetRows is already past the last row. The
          // reference is then marked invalid, not cut short.
          return rect.end.row < kSheetRows;
        }
        rect.InsertVertically(index, count);
        return rect.end.col < kSheetCols;
      },
      [&](int64_t position) { return position >= index ? position + count : position; });
}

void UpdatedFormulaModelByDeleteDimension(std::string_view formula_sheet, int64_t row, int64_t col,
                                          std::string_view changed, int64_t index, int64_t count,
                                          DimensionKind dimension, model::CTFormulaModel& model) {
  const bool rows = dimension == DimensionKind::kRows;
  // The new position holds for a formula cell outside the deleted band: with two rows deleted from
  // 5, row 8 becomes 6 and row 3 stays.
  UpdateModel(
      formula_sheet, row, col, changed, dimension, model,
      [&](Rect& rect) {
        if (rows) {
          rect.DeleteHorizontally(index, count);
          // A start beyond the end is the sign that nothing of the block is left, and the
          // reference becomes invalid.
          return rect.start.row <= rect.end.row;
        }
        rect.DeleteVertically(index, count);
        return rect.start.col <= rect.end.col;
      },
      [&](int64_t position) { return position >= index ? position - count : position; });
}

// ---- Splitting ----

std::vector<GridRange> SpiltRangeByInsertDimension(const GridRange& range, std::string_view changed,
                                                   int64_t index, DimensionKind dimension) {
  if (range.sheet_id != changed) return {range};
  const Rect& rect = range.rect;
  // Cuts only when the insertion falls inside the range: rows 2 to 8 with an insertion at 5 become
  // 2 to 4 and 5 to 8. A range that starts exactly at `index` moves as a whole and stays in one
  // piece.
  if (dimension == DimensionKind::kRows && rect.start.row < index && rect.end.row >= index) {
    return {GridRange(range.sheet_id, rect.start, {index - 1, rect.end.col}),
            GridRange(range.sheet_id, {index, rect.start.col}, rect.end)};
  }
  if (dimension == DimensionKind::kCols && rect.start.col < index && rect.end.col >= index) {
    return {GridRange(range.sheet_id, rect.start, {rect.end.row, index - 1}),
            GridRange(range.sheet_id, {rect.start.row, index}, rect.end)};
  }
  return {range};
}

std::vector<GridRange> SpiltRangeByDeleteDimension(const GridRange& range, std::string_view changed,
                                                   int64_t index, int64_t count,
                                                   DimensionKind dimension) {
  if (range.sheet_id != changed) return {range};
  const Rect& rect = range.rect;
  // The band takes its other dimension from the range, so the cuts run along the changed dimension
  // only. Deleting rows 4 and 5 from rows 2 to 8 leaves 2 to 3 and 6 to 8 outside, and 4 to 5
  // inside.
  const Rect band = dimension == DimensionKind::kRows
                        ? Rect({index, rect.start.col}, {index + count - 1, rect.end.col})
                        : Rect({rect.start.row, index}, {rect.end.row, index + count - 1});
  return Split(range, band);
}

// Cuts a range of cells sharing one formula so that the change treats the cells of a piece alike,
// both in their own position and in what they read. Take rows 0 to 9, each reading two rows below,
// and an insertion at 5. The cells split into 0 to 4 and 5 to 9; the rows read, 2 to 11, split at
// 5, which maps back to a cut after row 2. The result is 0 to 2, 3 to 4 and 5 to 9.
ErrorOr<std::vector<GridRange>> GetShouldUpdateFormulaModelRangesByInsertDeleteDimension(
    const GridRange& range, const model::CTFormulaModel& model, bool insert,
    std::string_view changed, int64_t index, int64_t count, DimensionKind dimension) {
  std::vector<GridRange> pieces = SplitByChange(range, insert, changed, index, count, dimension);
  for (const model::CTFormulaItem& part : model.formula_part_list()) {
    // Three-dimensional references are not shifted by the change, so they call for no extra cuts.
    if (!part.has_range_info() || IsThreeDimension(part.range_info())) continue;
    const model::CTFormulaRangeInfo& info = part.range_info();
    const std::string& sheet = info.start_sheet_id().value();
    // This is the whole area that the cells of the range read through this part, on the range's
    // own sheet if the part names none.
    const GridRange referenced(sheet.empty() ? range.sheet_id : sheet,
                               formula::GetDepOffsetRangeByRefOffsetRangeAndPart(info, range.rect));
    for (const GridRange& referenced_piece :
         SplitByChange(referenced, insert, changed, index, count, dimension)) {
      // Maps a piece of the area read back to the formula cells that read it.
      const GridRange sub =
          formula::GetRefOffsetRangeByDepOffsetRangeAndPart(range, referenced_piece.rect, &info);
      // One piece that cannot be mapped back fails the whole call, and the cuts made so far are
      // dropped.
      if (sub.IsInvalid()) {
        kLogger.E("splitted_in_degree_range is invalid. {}", sub.ToString());
        return kInvalidGridRangeError("splitted_in_degree_range invalid range. {}", sub.ToString());
      }
      // Cuts the current pieces along the border of `sub`: the parts outside and the common part
      // are both kept, so no formula cell is lost. A separate list is needed because `pieces` is
      // being read in the meantime.
      std::vector<GridRange> next;
      for (const GridRange& piece : pieces) {
        if (!piece.Intersects(sub)) {
          next.push_back(piece);
          continue;
        }
        for (const GridRange& outside : Subtract(piece, sub)) next.push_back(outside);
        next.push_back(GetIntersects(piece, sub));
      }
      pieces = std::move(next);
    }
  }
  return pieces;
}

std::vector<GridRange> GetSplittedGridRanges(const formula::FormulaMutation& mutation,
                                             const GridRange& range) {
  const auto* insert = std::get_if<formula::InsertDimensionMutationData>(&mutation);
  // Deletions, moves, sheet changes and insertions on another sheet leave the range in one piece.
  if (insert == nullptr || insert->sheet_id != range.sheet_id) return {range};
  // Widened to 64 bits before the addition, so the sum cannot overflow the 32-bit fields.
  const int64_t first = insert->index;
  const int64_t last = first + insert->count - 1;
  const GridRange band = insert->dimension == DimensionKind::kRows
                             ? MakeRowOfGridRange(range.sheet_id, first, last)
                             : MakeColOfGridRange(range.sheet_id, first, last);
  // Takes the inserted rows or columns themselves out of the range, so the range is read in
  // positions after the insertion. Rows 2 to 9 with two rows inserted at 5 leave 2 to 4 and 7 to
  // 9; a range wholly inside the inserted band leaves nothing.
  return Subtract(range, band);
}

}  // namespace brevane::docs::core::sheet
