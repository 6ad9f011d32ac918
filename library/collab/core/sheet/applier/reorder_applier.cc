// The reorder-range applier: permutes the rows, or the columns, of a block of a worksheet. What a
// cell carries moves with it (value, format, text data, validation, hyperlink; a formula reads
// as a copied one, its relative references moved with it, so that a sorted row keeps computing
// from its own cells), except that the border stays with the place, ignored-error marks are dropped
// and cached conditional-format results are cleared where cells land. Only the lines across the
// block that hold a stored cell in a moved row (column) are visited, so whole rows and columns cost
// what the sheet holds.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "collab/core/sheet/applier/applier_rows.h"
#include "collab/core/sheet/applier/checks.h"
#include "collab/core/sheet/applier/formula_upkeep.h"
#include "collab/core/sheet/applier/moved_formulas.h"
#include "collab/core/sheet/mutation/base/grid_ranges.h"
#include "collab/core/sheet/mutation/base/sheet_error.h"
#include "collab/core/sheet/mutation/layout/range_mutations.h"
#include "collab/core/sheet/object/dirty_range.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

ErrorRef CheckReorderRange(const Workbook& workbook, const Mutation& mutation,
                           const SheetPermission* permission) {
  const auto& change = AsSheetMutation<ReorderRangeMutation>(mutation);
  const GridRange range = ToGridRange(change.range());
  RETURN_IF_ERROR(
      CheckGridRangeInSheet(range, *workbook.sheet_manager().GetSheetById(range.sheet_id)));
  if (permission == nullptr) return nullptr;
  return CheckRangeEditPermission(range.sheet_id, *permission,
                                  std::span<const GridRange>(&range, 1));
}

void MarkReordered(Workbook& workbook, const Mutation& mutation) {
  const std::vector<GridRange> range = {
      ToGridRange(AsSheetMutation<ReorderRangeMutation>(mutation).range())};
  DirtyRangeTrackers& trackers = workbook.mutable_dirty_range_trackers();
  trackers.formula_tracker.AddDirtyRanges(kDirtyRangeForUserModify, range);
  trackers.conditional_format_tracker.AddDirtyRanges(kDirtyRangeForClear, range);
}

// What moves out of one cell.
struct MovedCell {
  CellData data;
  SupportData support;
  TxData tx;
  DataValidation validation;
};

class Reorder {
 public:
  Reorder(Worksheet& sheet, bool rows) : sheet_(sheet), rows_(rows), formulas_(sheet) {}

  // The cell of line `line` (a row for a row reorder) and index `across` inside it.
  std::pair<int32_t, int32_t> At(int64_t line, int64_t across) const {
    return rows_ ? std::pair{static_cast<int32_t>(line), static_cast<int32_t>(across)}
                 : std::pair{static_cast<int32_t>(across), static_cast<int32_t>(line)};
  }

  // The border of the cell's format, or none.
  std::optional<int32_t> BorderAt(int32_t row, int32_t col) const {
    const CellData* data = sheet_.GetCellDataPtrOrNull(row, col);
    if (data == nullptr || data->xf_id <= 0 || !sheet_.xf_store().XfExist(data->xf_id)) return {};
    const model::CTXf& xf = sheet_.xf_store().GetXf(data->xf_id);
    if (!xf.has_border_id()) return {};
    return xf.border_id().value();
  }

  MovedCell Take(int64_t from, int64_t to, int64_t across) {
    const auto [row, col] = At(from, across);
    const auto [to_row, to_col] = At(to, across);
    MovedCell moved{.data = *sheet_.GetCellDataOrCreate(row, col),
                    .support = *sheet_.GetSupportDataOrCreate(row, col),
                    .tx = *sheet_.GetTxDataOrCreate(row, col),
                    .validation = *sheet_.GetDataValidationOrCreate(row, col)};
    // The cell takes the border of the place it moves to.
    const int32_t xf_id = moved.data.xf_id;
    model::CTXf xf = xf_id > 0 && sheet_.xf_store().XfExist(xf_id) ? sheet_.xf_store().GetXf(xf_id)
                                                                   : model::CTXf();
    const std::optional<int32_t> border = BorderAt(to_row, to_col);
    const bool had_border = xf.has_border_id();
    if (border) {
      xf.mutable_border_id()->set_value(*border);
    } else {
      xf.clear_border_id();
    }
    if (xf_id > 0 || border || had_border) {
      moved.data.xf_id = xf.ByteSizeLong() == 0 ? 0 : sheet_.mutable_xf_store().SetXf(xf);
    }
    moved.support.ignored_errors.clear();
    if (moved.data.type == model::STCellType_formula) {
      moved.data.value_id = rows_ ? formulas_.Get(moved.data.value_id, to - from, 0)
                                  : formulas_.Get(moved.data.value_id, 0, to - from);
    }
    return moved;
  }

  void Put(int64_t to, int64_t across, const MovedCell& moved) {
    const auto [row, col] = At(to, across);
    if (moved.data == CellData::Empty()) {
      sheet_.ClearCellData(row, col);
    } else {
      sheet_.SetCellData(row, col, moved.data);
    }
    if (moved.support.IsEmpty()) {
      sheet_.ClearSupportData(row, col);
    } else {
      sheet_.SetSupportData(row, col, moved.support);
    }
    if (moved.tx.ext_type == 0 && moved.tx.ext_value.empty() && moved.tx.author.empty()) {
      sheet_.ClearTxData(row, col);
    } else {
      sheet_.SetTxData(row, col, moved.tx);
    }
    if (moved.validation.data_validation_id == -1) {
      sheet_.ClearDataValidation(row, col);
    } else {
      sheet_.SetDataValidation(row, col, moved.validation);
    }
    sheet_.ClearCfResult(row, col);
  }

 private:
  Worksheet& sheet_;
  const bool rows_;
  MovedFormulas formulas_;
};

ErrorRef ReorderCells(Workbook& workbook, Sheet& sheet, const Mutation& mutation) {
  const auto& change = AsSheetMutation<ReorderRangeMutation>(mutation);
  const GridRange range = ToGridRange(change.range());
  auto& worksheet = static_cast<Worksheet&>(sheet);
  // Applied without its check, a mutation that is not a permutation of its keys changes nothing.
  if (change.IsInvalid()) return MutInvalidArgumentError();
  const bool rows = change.dimension_type() == model::STDimensionType_row;
  std::vector<std::pair<int32_t, int32_t>> moves;
  for (const auto& [from, to] : change.permutation().mapping()) {
    if (from != to) moves.emplace_back(from, to);
  }
  std::sort(moves.begin(), moves.end());
  // Across the moved lines, the indices that hold something in any of them, inside the block.
  const int64_t first = rows ? range.rect.start.col : range.rect.start.row;
  const int64_t last = rows ? range.rect.end.col : range.rect.end.row;
  std::vector<int64_t> across;
  for (const auto& [from, to] : moves) {
    const Rect line = rows ? Rect{{from, first}, {from, last}} : Rect{{first, from}, {last, from}};
    for (const Location& cell : worksheet.StoredCellsIn(line)) {
      across.push_back(rows ? cell.col : cell.row);
    }
  }
  std::sort(across.begin(), across.end());
  across.erase(std::unique(across.begin(), across.end()), across.end());

  if (across.empty()) return nullptr;
  Reorder reorder(worksheet, rows);
  std::vector<MovedCell> taken;
  taken.reserve(moves.size());
  for (const int64_t index : across) {
    // Every source of the line is read before any destination is written.
    taken.clear();
    for (const auto& [from, to] : moves) taken.push_back(reorder.Take(from, to, index));
    for (size_t i = 0; i < moves.size(); ++i) reorder.Put(moves[i].second, index, taken[i]);
  }
  // The moved lines, between the first and the last index that held something: a permutation
  // writes every line it reads.
  std::vector<Rect> written;
  for (const auto& [from, to] : moves) {
    written.push_back(rows ? Rect{{from, across.front()}, {from, across.back()}}
                           : Rect{{across.front(), from}, {across.back(), from}});
  }
  return RefreshFormulaModel(workbook, worksheet, written);
}

}  // namespace

const MutationApplier kReorderRangeApplier{
    .name = "ReorderRangeApplier",
    .kind = mutation::pb::Type_reorder_range,
    .check_template = CheckTemplate::kWorksheet,
    .affected = AffectedSheets::kOwnSheet,
    .sheet_step = SheetStep::kLoadedWorksheet,
    .reverse_affected = AffectedSheets::kOwnSheet,
    .sheet_of = SheetIdOf<ReorderRangeMutation>,
    .check = CheckReorderRange,
    .apply_in_workbook = MarkReordered,
    .apply_in_sheet = ReorderCells,
    .needs_sheet_check = true,
};

}  // namespace brevane::docs::core::sheet
