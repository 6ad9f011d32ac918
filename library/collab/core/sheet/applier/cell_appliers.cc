// The set-cell and set-range appliers and their formula variants. A set-cell mutation lays one
// delta over every cell of a rectangle; a set-range mutation carries one delta per listed cell.
// The workbook step marks what changed for the formula engine; the sheet step writes the cells.
#include "collab/core/sheet/applier/cell_appliers.h"

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "bedrock/limits/limits.h"
#include "collab/core/sheet/applier/applier_rows.h"
#include "collab/core/sheet/applier/cell_delta.h"
#include "collab/core/sheet/applier/cell_entries.h"
#include "collab/core/sheet/applier/checks.h"
#include "collab/core/sheet/applier/dimension_properties.h"
#include "collab/core/sheet/applier/formula_upkeep.h"
#include "collab/core/sheet/mutation/base/sheet_error.h"
#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/mutation/line_format.h"
#include "collab/core/sheet/object/dirty_range.h"
#include "collab/core/sheet/store/value_store.h"
#include "collab/core/sheet/store/xf_store.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

using mutation::pb::SheetError;

// Whether a delta brings a value of its own, rather than a calculated result alone.
bool ChangesValue(const CellDelta& delta, const ValueDelta& values) {
  if (delta.has_value_id()) {
    if (delta.type() != model::STCellType_formula) return true;
    const int32_t position = delta.value_id().value();
    if (position < 0 || position >= values.formulas_size()) return true;
    const model::CTCellFormulaZuds& formula = values.formulas(position);
    return !formula.has_formula_result() || formula.has_formula_calc_data_id();
  }
  return delta.value_id_i();
}

// Where the delta's validation goes: true for a validation with a formula, false for none.
enum class ValidationMark { kNone, kModified, kCleared };

ValidationMark MarkOfValidation(const CellDelta& delta, const ValueDelta& values) {
  if (delta.has_data_validation_id()) {
    const int32_t position = delta.data_validation_id().value();
    if (position >= 0 && position < values.data_validations_size() &&
        values.data_validations(position).has_formula_model1()) {
      return ValidationMark::kModified;
    }
    return ValidationMark::kCleared;
  }
  return delta.data_validation_id_i() ? ValidationMark::kCleared : ValidationMark::kNone;
}

// The range that the active custom view of `sheet_id` filters, when it has loaded and has one.
std::optional<GridRange> DirtyRangeForCustomSheetView(const Workbook& workbook,
                                                      const std::string& sheet_id) {
  const std::shared_ptr<Sheet> sheet = workbook.sheet_manager().GetSheetById(sheet_id);
  if (sheet == nullptr || sheet->type() != model::STSheetType_grid || !sheet->HasLoaded()) {
    return std::nullopt;
  }
  return GetDirtyRangeForCustomSheetView(static_cast<const Worksheet&>(*sheet));
}

// The cells of `range` that lie inside the sheet's counts.
Rect ClipToSheet(const GridRange& range, const Worksheet& worksheet) {
  return {{range.rect.start.row, range.rect.start.col},
          {std::min<int64_t>(range.rect.end.row, worksheet.row_count() - 1),
           std::min<int64_t>(range.rect.end.col, worksheet.col_count() - 1)}};
}

// Whether a cell lies inside the sheet's edge.
bool IsCellOnSheet(int64_t row, int64_t col) {
  return row >= 0 && col >= 0 && row < kSheetRows && col < kSheetCols;
}

// Whether writing `cells` more cells could take the workbook past its budget of content cells.
// Cells already holding content count twice, which errs on the side of the budget.
bool ExceedsContentBudget(const Worksheet& worksheet, int64_t cells) {
  return cells > limits::kMaxContentCells - worksheet.manager()->content_cells();
}

// The default style that a cell without a value record shows, or null; valid until the row or
// column properties change.
const model::CTDxf* ShownDefaultStyle(const Worksheet& worksheet, int32_t row, int32_t col) {
  const Dimension& dimension = worksheet.dimension();
  if (const model::CTRowSml* line = dimension.GetUnsafeRowPropertyPtr(row);
      line != nullptr && line->has_default_style()) {
    return &line->default_style();
  }
  if (const model::CTCol* line = dimension.GetUnsafeColPropertyPtr(col);
      line != nullptr && line->has_default_style()) {
    return &line->default_style();
  }
  return nullptr;
}

// Writes a set-cell mutation by its plan: the listed cells, then the lines. Under a line format a
// cell without a value record starts from the default style it shows, as the cells around it
// do, before the style patch is laid over it.
ErrorRef WriteSparse(const SetCellMutation& change, const SparseCellWrite& plan,
                     Worksheet& worksheet) {
  if (ExceedsContentBudget(worksheet, static_cast<int64_t>(plan.cells.size()))) {
    return MutDimensionLimitedError();
  }
  const bool from_shown_style = plan.lines.has_value() && change.cell_delta()->has_xf_id();
  absl::flat_hash_map<const model::CTDxf*, int32_t> shown_styles;
  CellDeltaIdMapper mapper;
  for (const Location& cell : plan.cells) {
    const auto row = static_cast<int32_t>(cell.row);
    const auto col = static_cast<int32_t>(cell.col);
    if (from_shown_style && worksheet.GetCellDataPtrOrNull(row, col) == nullptr) {
      if (const model::CTDxf* shown = ShownDefaultStyle(worksheet, row, col)) {
        auto [style, added] = shown_styles.try_emplace(shown, 0);
        if (added) style->second = worksheet.mutable_xf_store().DxfToXf(*shown);
        CellData blank = CellData::Empty();
        blank.xf_id = style->second;
        worksheet.SetCellData(row, col, blank);
      }
    }
    ApplyCellDelta(row, col, *change.cell_delta(), change.value_delta(), change.xf_delta(),
                   worksheet, mapper);
  }
  if (plan.lines) MergeAndSetDimensionProperty(worksheet, *plan.lines);
  return nullptr;
}

// Whether each style of a table names only entries of the table, as a cell delta's check asks.
std::vector<bool> StylesInBounds(const XfDelta& xfs) {
  std::vector<bool> valid(static_cast<size_t>(xfs.xfs_size()));
  CellDelta style;
  for (int position = 0; position < xfs.xfs_size(); ++position) {
    style.mutable_xf_id()->set_value(position);
    valid[static_cast<size_t>(position)] =
        IsCellDeltaInBounds(style, ValueDelta::default_instance(), xfs);
  }
  return valid;
}

// Whether a plain cell names only styles and texts of its batch, which `styles` tells apart.
bool IsPlainCellInBounds(const PlainCell& cell, const PlainCells& cells,
                         const std::vector<bool>& styles) {
  if (cell.xf != -1 &&
      (cell.xf < 0 || static_cast<size_t>(cell.xf) >= styles.size() || !styles[cell.xf])) {
    return false;
  }
  const auto inside = [&](size_t size) {
    return cell.value >= 0 && static_cast<size_t>(cell.value) < size;
  };
  switch (cell.type) {
    case model::STCellType_PBDEFAULT:
    case model::STCellType_number:
      return true;
    case model::STCellType_bool:
    case model::STCellType_error:
      return cell.value >= 0;
    case model::STCellType_string:
      return inside(cells.texts.size());
    case model::STCellType_richString:
      return inside(cells.rich_texts.size()) && cells.rich_texts[cell.value] != nullptr;
    case model::STCellType_formula: {
      if (!inside(cells.formulas.size())) return false;
      const PlainFormula& formula = cells.formulas[static_cast<size_t>(cell.value)];
      if (formula.calc_data < 0 ||
          static_cast<size_t>(formula.calc_data) >= cells.calc_datas.size()) {
        return false;
      }
      if (formula.result == model::STCellValueType_string) {
        return formula.value >= 0 && static_cast<size_t>(formula.value) < cells.texts.size();
      }
      return formula.result == model::STCellValueType_number || formula.value >= 0;
    }
    default:
      return false;
  }
}

// Moves the batch's calculation data at `position` into `store`, and gives its id there. One that
// holds no model takes that of its model source, which is stored first.
int32_t StoreCalcData(PlainCells& cells, size_t position, ValueStore& store) {
  model::CTFormulaCalcData& data = cells.calc_datas[position];
  const size_t source = position < cells.model_sources.size()
                            ? static_cast<size_t>(cells.model_sources[position])
                            : position;
  if (source == position || source >= cells.calc_datas.size() || data.has_formula_model()) {
    return store.formula_calc_datas.Set(std::move(data));
  }
  int32_t& source_id = cells.stored_calc_datas[source];
  if (source_id < 0) source_id = store.formula_calc_datas.Set(std::move(cells.calc_datas[source]));
  return store.formula_calc_datas.SetWithModelOf(std::move(data), source_id);
}

// The value id of a plain cell's value in `store`, as a delta of the value would be given; over
// the cell's record `current`. `cells.stored_calc_datas` holds the store id of each of the
// batch's calculation data once it is stored, -1 before, so that the formulas that share one move
// it into the store once; `formula_ids` does the same for their records.
int32_t PlainValueId(const PlainCell& cell, PlainCells& cells, const CellData& current,
                     ValueStore& store, PlainFormulaIds& formula_ids) {
  switch (cell.type) {
    case model::STCellType_formula: {
      const PlainFormula& formula = cells.formulas[static_cast<size_t>(cell.value)];
      const auto position = static_cast<size_t>(formula.calc_data);
      int32_t& calc_data_id = cells.stored_calc_datas[position];
      if (calc_data_id < 0) calc_data_id = StoreCalcData(cells, position, store);
      return PlainFormulaId(formula, calc_data_id, cells.texts, current, store, formula_ids);
    }
    case model::STCellType_number:
      return store.numbers.Add(cell.number);
    case model::STCellType_string:
      return store.SetString(cells.texts[cell.value]);
    case model::STCellType_richString:
      return store.AddRichString(*cells.rich_texts[cell.value]);
    default:
      return cell.value;
  }
}

// ---- Set cell ----

ErrorRef CheckSetCell(const Workbook& workbook, const Mutation& mutation,
                      const SheetPermission* permission) {
  const auto& change = AsSheetMutation<SetCellMutation>(mutation);
  const GridRange range = change.range();
  const std::shared_ptr<Sheet> sheet = workbook.sheet_manager().GetSheetById(range.sheet_id);
  RETURN_IF_ERROR(CheckGridRangeInSheet(range, *sheet));
  if (permission == nullptr) return nullptr;
  return CheckRangeEditPermission(range.sheet_id, *permission,
                                  std::span<const GridRange>(&range, 1));
}

void MarkSetCell(Workbook& workbook, const Mutation& mutation) {
  const auto& change = AsSheetMutation<SetCellMutation>(mutation);
  if (change.cell_delta() == nullptr) return;
  // The cross-sheet graph is derived data: a failure here leaves it to be rebuilt.
  if (ApplySetCellInThreeDimension(workbook, change)) workbook.set_formula_support(nullptr);
  const CellDelta& delta = *change.cell_delta();
  const ValueDelta& values = change.value_delta();
  const std::vector<GridRange> range = {change.range()};
  DirtyRangeTrackers& trackers = workbook.mutable_dirty_range_trackers();
  switch (MarkOfValidation(delta, values)) {
    case ValidationMark::kModified:
      trackers.data_validation_tracker.AddDirtyRanges(kDirtyRangeForUserModify, range);
      break;
    case ValidationMark::kCleared:
      trackers.data_validation_tracker.AddDirtyRanges(kDirtyRangeForClear, range);
      break;
    case ValidationMark::kNone:
      break;
  }
  if (!ChangesValue(delta, values)) return;
  trackers.formula_tracker.AddDirtyRanges(kDirtyRangeForUserModify, range);
  if (auto filtered = DirtyRangeForCustomSheetView(workbook, range.front().sheet_id)) {
    trackers.formula_tracker.AddDirtyRanges(kDirtyRangeForUserModify, {*filtered});
  }
}

ErrorRef WriteSetCell(Workbook& workbook, Sheet& sheet, const Mutation& mutation) {
  const auto& change = AsSheetMutation<SetCellMutation>(mutation);
  const GridRange range = change.range();
  if (sheet.type() != model::STSheetType_grid) return nullptr;
  if (sheet.id() != range.sheet_id) {
    return ApplySetCellInSupported(workbook, change, static_cast<Worksheet&>(sheet));
  }
  const CellDelta* delta = change.cell_delta();
  if (range.IsInvalid() || delta == nullptr ||
      !IsCellDeltaInBounds(*delta, change.value_delta(), change.xf_delta())) {
    return MutInvalidArgumentError();
  }
  auto& worksheet = static_cast<Worksheet&>(sheet);
  if (std::optional<SparseCellWrite> plan = PlanSparseCellWrite(change, worksheet)) {
    RETURN_IF_ERROR(WriteSparse(change, *plan, worksheet));
    return ApplySetCellInSupported(workbook, change, worksheet);
  }
  const Rect cells = ClipToSheet(range, worksheet);
  if (!cells.IsInvalid() &&
      ExceedsContentBudget(worksheet, (cells.end.row - cells.start.row + 1) *
                                          (cells.end.col - cells.start.col + 1))) {
    return MutDimensionLimitedError();
  }
  CellDeltaIdMapper mapper;
  for (int64_t row = cells.start.row; row <= cells.end.row; ++row) {
    for (int64_t col = cells.start.col; col <= cells.end.col; ++col) {
      ApplyCellDelta(static_cast<int32_t>(row), static_cast<int32_t>(col), *delta,
                     change.value_delta(), change.xf_delta(), worksheet, mapper);
    }
  }
  return ApplySetCellInSupported(workbook, change, worksheet);
}

// ---- Set range ----

ErrorRef CheckSetRange(const Workbook& workbook, const Mutation& mutation,
                       const SheetPermission* permission) {
  const auto& change = AsSheetMutation<SetRangeMutation>(mutation);
  const GridRange range = change.range();
  const std::shared_ptr<Sheet> sheet = workbook.sheet_manager().GetSheetById(range.sheet_id);
  RETURN_IF_ERROR(CheckGridRangeInSheet(range, *sheet));
  for (const auto& entry : change.positions()) {
    RETURN_IF_ERROR(CheckRowColInSheet(entry.row_index(), entry.col_index(), *sheet));
  }
  if (permission == nullptr) return nullptr;
  return CheckRangeEditPermission(range.sheet_id, *permission,
                                  std::span<const GridRange>(&range, 1));
}

// Ranges that cover exactly the given cells: runs of a row, joined with the same runs of the rows
// below. A mutation that writes a block then marks one range, not one per cell, which keeps the
// trackers small and their copies cheap.
std::vector<GridRange> CoverCells(const std::string& sheet_id, std::vector<Location> cells) {
  const auto row_first = [](const Location& a, const Location& b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
  };
  // Undo and import list their cells row by row already.
  if (!std::is_sorted(cells.begin(), cells.end(), row_first)) {
    std::sort(cells.begin(), cells.end(), row_first);
  }
  cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
  std::vector<Rect> runs;
  for (const Location& cell : cells) {
    if (!runs.empty() && runs.back().end.row == cell.row && runs.back().end.col + 1 == cell.col) {
      runs.back().end.col = cell.col;
    } else {
      runs.push_back({cell, cell});
    }
  }
  std::vector<GridRange> ranges;
  // The rectangle that each run of the previous row grows into, by its columns.
  std::vector<size_t> open;
  std::vector<size_t> next;
  for (size_t i = 0; i < runs.size();) {
    const int64_t row = runs[i].start.row;
    size_t end = i;
    while (end < runs.size() && runs[end].start.row == row) ++end;
    next.clear();
    size_t candidate = 0;
    for (size_t j = i; j < end; ++j) {
      const Rect& run = runs[j];
      while (candidate < open.size() && ranges[open[candidate]].rect.start.col < run.start.col) {
        ++candidate;
      }
      if (candidate < open.size()) {
        Rect& above = ranges[open[candidate]].rect;
        if (above.end.row + 1 == row && above.start.col == run.start.col &&
            above.end.col == run.end.col) {
          above.end.row = row;
          next.push_back(open[candidate]);
          continue;
        }
      }
      next.push_back(ranges.size());
      ranges.emplace_back(sheet_id, run);
    }
    open.swap(next);
    i = end;
  }
  return ranges;
}

// The workbook step of the cells of one sheet, each read through RowOf, ColOf and DeltaOf: the
// formula and validation dirty ranges of the cells that change.
template <typename Cells>
void MarkCells(Workbook& workbook, const std::string& sheet_id, const ValueDelta& values,
               const Cells& cells) {
  std::vector<Location> changed;
  std::vector<Location> validated;
  std::vector<Location> cleared;
  for (const auto& entry : cells) {
    const CellDelta& delta = DeltaOf(entry);
    const Location cell{RowOf(entry), ColOf(entry)};
    switch (MarkOfValidation(delta, values)) {
      case ValidationMark::kModified:
        validated.push_back(cell);
        break;
      case ValidationMark::kCleared:
        cleared.push_back(cell);
        break;
      case ValidationMark::kNone:
        break;
    }
    if (ChangesValue(delta, values)) changed.push_back(cell);
  }
  DirtyRangeTrackers& trackers = workbook.mutable_dirty_range_trackers();
  trackers.formula_tracker.AddDirtyRanges(kDirtyRangeForUserModify,
                                          CoverCells(sheet_id, std::move(changed)));
  trackers.data_validation_tracker.AddDirtyRanges(kDirtyRangeForUserModify,
                                                  CoverCells(sheet_id, std::move(validated)));
  trackers.data_validation_tracker.AddDirtyRanges(kDirtyRangeForClear,
                                                  CoverCells(sheet_id, std::move(cleared)));
  if (auto filtered = DirtyRangeForCustomSheetView(workbook, sheet_id)) {
    trackers.formula_tracker.AddDirtyRanges(kDirtyRangeForUserModify, {*filtered});
  }
}

void MarkSetRange(Workbook& workbook, const Mutation& mutation) {
  const auto& change = AsSheetMutation<SetRangeMutation>(mutation);
  if (ApplySetRangeInThreeDimension(workbook, change)) workbook.set_formula_support(nullptr);
  MarkCells(workbook, change.sheet_id(), change.value_delta(), change.positions());
}

ErrorRef WriteSetRange(Workbook& workbook, Sheet& sheet, const Mutation& mutation) {
  CellDeltaIdMapper mapper;
  return WriteSetRangeWith(workbook, sheet, AsSheetMutation<SetRangeMutation>(mutation), mapper);
}

// ---- Formula variants ----

ErrorRef CheckSetCellForFormula(const Workbook& workbook, const Mutation& mutation,
                                const SheetPermission* permission) {
  const auto& change = AsSheetMutation<SetCellForFormulaMutation>(mutation);
  if (change.inner() == nullptr) return MutInvalidArgumentError();
  const MutationApplier& plain = *GetMutationApplier(mutation::pb::Type_set_cell);
  return plain.Check(workbook, *change.inner(), permission);
}

ErrorRef WriteSetCellForFormula(Workbook& workbook, Sheet& sheet, const Mutation& mutation) {
  const auto& change = AsSheetMutation<SetCellForFormulaMutation>(mutation);
  if (change.inner() == nullptr) return nullptr;
  const SetCellMutation& cells = *change.inner();
  RETURN_IF_ERROR(WriteSetCell(workbook, sheet, cells));
  if (sheet.id() != cells.range().sheet_id) return nullptr;
  auto& worksheet = static_cast<Worksheet&>(sheet);
  const Rect rect = ClipToSheet(cells.range(), worksheet);
  if (change.pivot_table_ref() == nullptr) {
    // Clearing touches only the cells that hold pivot-table data, however large the block.
    std::vector<Location> held;
    const auto view =
        worksheet.pivot_table_cell_data_grid().NewCellDataGridView(DimensionFirst::kRow, rect);
    for (auto cell = view.begin(); !cell.at_end(); ++cell) held.push_back({cell.row(), cell.col()});
    for (const Location& cell : held) {
      worksheet.ClearPivotTableCellData(static_cast<int32_t>(cell.row),
                                        static_cast<int32_t>(cell.col));
    }
    return nullptr;
  }
  CellDeltaIdMapper mapper;
  for (int64_t row = rect.start.row; row <= rect.end.row; ++row) {
    for (int64_t col = rect.start.col; col <= rect.end.col; ++col) {
      ApplyPivotTableResultToPivotTableCellDataGrid(
          static_cast<int32_t>(row), static_cast<int32_t>(col), change.pivot_table_ref().get(),
          cells.xf_delta(), worksheet, mapper);
    }
  }
  return nullptr;
}

ErrorRef CheckSetRangeForFormula(const Workbook& workbook, const Mutation& mutation,
                                 const SheetPermission* permission) {
  const auto& change = AsSheetMutation<SetRangeForFormulaMutation>(mutation);
  if (change.inner() == nullptr) return MutInvalidArgumentError();
  const MutationApplier& plain = *GetMutationApplier(mutation::pb::Type_set_range);
  return plain.Check(workbook, *change.inner(), permission);
}

ErrorRef WriteSetRangeForFormula(Workbook& workbook, Sheet& sheet, const Mutation& mutation) {
  const auto& change = AsSheetMutation<SetRangeForFormulaMutation>(mutation);
  if (change.inner() == nullptr) return MutInvalidArgumentError();
  const SetRangeMutation& cells = *change.inner();
  RETURN_IF_ERROR(WriteSetRange(workbook, sheet, cells));
  if (sheet.id() != cells.range().sheet_id) return nullptr;
  auto& worksheet = static_cast<Worksheet&>(sheet);
  CellDeltaIdMapper mapper;
  const auto& entries = cells.positions();
  const auto& references = change.pivot_table_refs();
  for (int i = 0; i < entries.size(); ++i) {
    const auto* reference =
        static_cast<size_t>(i) < references.size() ? references[i].get() : nullptr;
    ApplyPivotTableResultToPivotTableCellDataGrid(entries[i].row_index(), entries[i].col_index(),
                                                  reference, cells.xf_delta(), worksheet, mapper);
  }
  return nullptr;
}

// ---- The sheets whose steps can change anything ----

std::optional<SheetIds> StepSheetsOfSetCell(const Workbook& workbook, const Mutation& mutation) {
  return SetCellStepSheets(workbook, AsSheetMutation<SetCellMutation>(mutation));
}

std::optional<SheetIds> StepSheetsOfSetRange(const Workbook& workbook, const Mutation& mutation) {
  return SetRangeStepSheets(workbook, AsSheetMutation<SetRangeMutation>(mutation));
}

// A formula variant without its inner mutation answers on every sheet, as the plain one cannot.
std::optional<SheetIds> StepSheetsOfSetCellForFormula(const Workbook& workbook,
                                                      const Mutation& mutation) {
  const auto& change = AsSheetMutation<SetCellForFormulaMutation>(mutation);
  if (change.inner() == nullptr) return std::nullopt;
  return SetCellStepSheets(workbook, *change.inner());
}

std::optional<SheetIds> StepSheetsOfSetRangeForFormula(const Workbook& workbook,
                                                       const Mutation& mutation) {
  const auto& change = AsSheetMutation<SetRangeForFormulaMutation>(mutation);
  if (change.inner() == nullptr) return std::nullopt;
  return SetRangeStepSheets(workbook, *change.inner());
}

// The pivot-table cell type of a reference's type: the same number, 0 for one that names none.
int32_t PivotTableCellTypeMapping(int type) {
  return type >= 0 && type <= mutation::pb::PivotCellType_MAX ? type : 0;
}

}  // namespace

ErrorRef WriteSetRangeWith(Workbook& workbook, Sheet& sheet, const SetRangeMutation& change,
                           CellDeltaIdMapper& mapper) {
  if (sheet.type() != model::STSheetType_grid) return nullptr;
  if (sheet.id() != change.range().sheet_id) {
    return ApplySetRangeInSupported(workbook, change, static_cast<Worksheet&>(sheet), &mapper);
  }
  const ValueDelta& values = change.value_delta();
  const XfDelta& xfs = change.xf_delta();
  // Refused whole before any cell is written.
  for (const auto& entry : change.positions()) {
    if (!IsCellOnSheet(entry.row_index(), entry.col_index()) ||
        !IsCellDeltaInBounds(DeltaOf(entry), values, xfs)) {
      return MutInvalidArgumentError();
    }
  }
  auto& worksheet = static_cast<Worksheet&>(sheet);
  if (ExceedsContentBudget(worksheet, change.positions().size())) return MutDimensionLimitedError();
  for (const auto& entry : change.positions()) {
    ApplyCellDelta(entry.row_index(), entry.col_index(), DeltaOf(entry), values, xfs, worksheet,
                   mapper);
  }
  return ApplySetRangeInSupported(workbook, change, worksheet, &mapper);
}

std::optional<GridRange> GetDirtyRangeForCustomSheetView(const Worksheet& worksheet) {
  const CustomSheetViewManager& views = worksheet.custom_sheet_view_manager();
  if (views.active_view_id().empty()) return std::nullopt;
  const CustomSheetView* view = views.Get(views.active_view_id());
  if (view == nullptr || view->view_data.filter_id().value().empty()) return std::nullopt;
  const std::shared_ptr<const WorkbookRange> filter =
      worksheet.GetWorkbookRange(view->view_data.filter_id().value());
  if (filter == nullptr) return std::nullopt;
  return filter->range();
}

void ApplyPivotTableResultToPivotTableCellDataGrid(int32_t row, int32_t col,
                                                   const mutation::pb::CTPivotTableRef* reference,
                                                   const XfDelta& xfs, Worksheet& worksheet,
                                                   CellDeltaIdMapper& mapper) {
  if (reference == nullptr) {
    worksheet.ClearPivotTableCellData(row, col);
    return;
  }
  PivotTableCellData data;
  const int32_t style = reference->ref_xf_id().value();
  if (reference->has_ref_xf_id() && style >= 0 && style < xfs.xfs_size()) {
    data.xf_id = ConvertXfId(style, xfs, 0, worksheet.mutable_xf_store(), mapper);
  }
  data.pivot_cell_type = PivotTableCellTypeMapping(reference->pivot_cell_type());
  data.pivot_table_id = reference->id().value();
  data.field_index = reference->field_index().value();
  data.item_index = reference->item_index().value();
  worksheet.SetPivotTableCellData(row, col, data);
}

ErrorRef CheckPlainCells(const Workbook& workbook, const PlainCells& cells) {
  const std::vector<bool> styles = StylesInBounds(cells.xfs);
  const bool invalid =
      GridRange(cells.sheet_id, cells.range).IsInvalid() || cells.cells.empty() ||
      std::any_of(cells.cells.begin(), cells.cells.end(), [&](const PlainCell& cell) {
        return cell.row < 0 || cell.col < 0 || !IsPlainCellInBounds(cell, cells, styles);
      });
  RETURN_IF_ERROR(
      CheckWorksheetModification(workbook, mutation::pb::Type_set_range, invalid, cells.sheet_id));
  const std::shared_ptr<Sheet> sheet = workbook.sheet_manager().GetSheetById(cells.sheet_id);
  RETURN_IF_ERROR(CheckGridRangeInSheet(GridRange(cells.sheet_id, cells.range), *sheet));
  for (const PlainCell& cell : cells.cells) {
    RETURN_IF_ERROR(CheckRowColInSheet(cell.row, cell.col, *sheet));
  }
  return nullptr;
}

void MarkPlainCells(Workbook& workbook, const PlainCells& cells) {
  if (ApplyPlainCellsInThreeDimension(workbook, cells)) workbook.set_formula_support(nullptr);
  MarkCells(workbook, cells.sheet_id, ValueDelta::default_instance(), cells.cells);
}

ErrorRef WritePlainCells(Workbook& workbook, Sheet& sheet, PlainCells& cells) {
  if (sheet.type() != model::STSheetType_grid) return nullptr;
  auto& worksheet = static_cast<Worksheet&>(sheet);
  if (sheet.id() != cells.sheet_id) return ApplyPlainCellsInSupported(workbook, cells, worksheet);
  // Refused whole before any cell is written.
  const std::vector<bool> styles = StylesInBounds(cells.xfs);
  for (const PlainCell& cell : cells.cells) {
    if (!IsCellOnSheet(cell.row, cell.col) || !IsPlainCellInBounds(cell, cells, styles)) {
      return MutInvalidArgumentError();
    }
  }
  if (ExceedsContentBudget(worksheet, cells.budget_cells)) return MutDimensionLimitedError();
  ValueStore& values = worksheet.mutable_value_store();
  XfStore& xfs = worksheet.mutable_xf_store();
  CellDeltaIdMapper mapper;
  cells.stored_calc_datas.assign(cells.calc_datas.size(), -1);
  PlainFormulaIds formula_ids;
  for (const PlainCell& cell : cells.cells) {
    // A style that resolved to nothing: the cell's delta would change nothing.
    if (cell.type == model::STCellType_PBDEFAULT && cell.xf < 0) continue;
    const CellData* current = worksheet.GetCellDataPtrOrNull(cell.row, cell.col);
    CellData record = current != nullptr ? *current : CellData::Empty();
    if (cell.type != model::STCellType_PBDEFAULT) {
      record.value_id = PlainValueId(cell, cells, record, values, formula_ids);
      record.type = cell.type;
    }
    if (cell.xf >= 0) record.xf_id = ConvertXfId(cell.xf, cells.xfs, record.xf_id, xfs, mapper);
    if (record == CellData::Empty()) {
      worksheet.ClearCellData(cell.row, cell.col);
    } else {
      worksheet.SetCellData(cell.row, cell.col, record);
    }
  }
  return ApplyPlainCellsInSupported(workbook, cells, worksheet);
}

const MutationApplier kSetCellApplier{
    .name = "SetCellApplier",
    .kind = mutation::pb::Type_set_cell,
    .check_template = CheckTemplate::kWorksheet,
    .affected = AffectedSheets::kAllWorksheets,
    .sheet_step = SheetStep::kLoaded,
    .reverse_affected = AffectedSheets::kOwnSheet,
    .sheet_of = SheetIdOf<SetCellMutation>,
    .check = CheckSetCell,
    .apply_in_workbook = MarkSetCell,
    .apply_in_sheet = WriteSetCell,
    .step_sheets_of = StepSheetsOfSetCell,
    .needs_sheet_check = true,
};

const MutationApplier kSetRangeApplier{
    .name = "SetRangeApplier",
    .kind = mutation::pb::Type_set_range,
    .check_template = CheckTemplate::kWorksheet,
    .affected = AffectedSheets::kAllWorksheets,
    .sheet_step = SheetStep::kLoaded,
    .reverse_affected = AffectedSheets::kOwnSheet,
    .sheet_of = SheetIdOf<SetRangeMutation>,
    .check = CheckSetRange,
    .apply_in_workbook = MarkSetRange,
    .apply_in_sheet = WriteSetRange,
    .step_sheets_of = StepSheetsOfSetRange,
    .needs_sheet_check = true,
};

// The formula variants check through the plain appliers, and have no workbook step.
const MutationApplier kSetCellForFormulaApplier{
    .name = "SetCellForFormulaApplier",
    .kind = mutation::pb::Type_set_cell_for_formula,
    .affected = AffectedSheets::kAllWorksheets,
    .sheet_step = SheetStep::kLoaded,
    .sheet_of = SheetIdOf<SetCellForFormulaMutation>,
    .check = CheckSetCellForFormula,
    .apply_in_sheet = WriteSetCellForFormula,
    .step_sheets_of = StepSheetsOfSetCellForFormula,
    .needs_sheet_check = true,
};

const MutationApplier kSetRangeForFormulaApplier{
    .name = "SetRangeForFormulaApplier",
    .kind = mutation::pb::Type_set_range_for_formula,
    .affected = AffectedSheets::kAllWorksheets,
    .sheet_step = SheetStep::kLoaded,
    .sheet_of = SheetIdOf<SetRangeForFormulaMutation>,
    .check = CheckSetRangeForFormula,
    .apply_in_sheet = WriteSetRangeForFormula,
    .step_sheets_of = StepSheetsOfSetRangeForFormula,
    .needs_sheet_check = true,
};

}  // namespace brevane::docs::core::sheet
