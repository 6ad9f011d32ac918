// The appliers that insert or delete whole rows or columns of a worksheet. Everything addressed by
// row or column follows: workbook ranges, drawings, comments, external data, tables, dirty ranges,
// conditional formats, the sheet's own grids, and every formula of the workbook that reads the
// changed sheet, in its cell and in the formula managers.
//
// Every worksheet rewrites its own cell formulas and the formulas of its conditional formats in
// its own step, the changed sheet before its grid moves; so a formula of a sheet that a rebuild
// loads after the changed one follows too. The managers of every loaded worksheet hear of the
// change once, in the changed sheet's step, which also rewrites the validations' formulas.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "collab/core/sheet/applier/applier_rows.h"
#include "collab/core/sheet/applier/checks.h"
#include "collab/core/sheet/applier/formula_upkeep.h"
#include "collab/core/sheet/applier/rule_formula_upkeep.h"
#include "collab/core/sheet/formula/change/model_rewrite.h"
#include "collab/core/sheet/formula/manager/formula_support.h"
#include "collab/core/sheet/formula/rule/cell_formula_rewrite.h"
#include "collab/core/sheet/grid/location.h"
#include "collab/core/sheet/grid/max_size.h"
#include "collab/core/sheet/mutation/base/sheet_error.h"
#include "collab/core/sheet/mutation/layout/dimension_mutations.h"
#include "collab/core/sheet/object/dirty_range.h"
#include "collab/core/sheet/object/pivot_table.h"
#include "collab/core/sheet/workbook/sheet_permission.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

template <typename Change>
constexpr bool kInsert = std::is_same_v<Change, InsertDimensionMutation>;

formula::DimensionKind KindOf(model::STDimensionType type) {
  return type == model::STDimensionType_row ? formula::DimensionKind::kRows
                                            : formula::DimensionKind::kCols;
}

std::string Decimal(int64_t value) { return std::to_string(value); }

// Whether `lines` rows (or columns) across `across` columns (or rows) keep within `limit` of them
// and within the cells of MaxSize. Only the changed kind is held to its limit, so that a line can
// still be added to a sheet stored wider than a sheet may now be, while its cells allow it.
bool Holds(int64_t lines, int32_t limit, int64_t across) {
  return lines <= limit && lines * across <= MaxSize::GetCellSize();
}

ErrorRef CheckInsert(const Workbook& workbook, const Mutation& mutation,
                     const SheetPermission* permission) {
  const auto& change = AsSheetMutation<InsertDimensionMutation>(mutation);
  const std::shared_ptr<Sheet> sheet = workbook.sheet_manager().GetSheetById(change.sheet_id());
  const int64_t rows = sheet->row_count();
  const int64_t cols = sheet->col_count();
  const int64_t index = change.index();
  const int64_t count = change.count();
  if (change.dimension_type() == model::STDimensionType_row) {
    if (rows < index) {
      return MakeError(
          mutation::pb::SHEET_ERROR_MUT_OUT_OF_RANGE,
          "operate out of row range, index: " + Decimal(index) + ", row count: " + Decimal(rows));
    }
    if (!Holds(rows + count, MaxSize::GetRowSize(), cols)) return MutDimensionLimitedError();
  } else if (change.dimension_type() == model::STDimensionType_col) {
    if (cols < index) {
      return MakeError(
          mutation::pb::SHEET_ERROR_MUT_OUT_OF_RANGE,
          "operate out of col range, index: " + Decimal(index) + ", col count: " + Decimal(cols));
    }
    if (!Holds(cols + count, MaxSize::GetColSize(), rows)) return MutDimensionLimitedError();
  } else {
    return MutInvalidArgumentError();
  }
  if (permission == nullptr) return nullptr;
  // Unlike the other checks, an insertion answers the rights with the plain texts.
  if (!permission->CanEditFile()) return MutCannotEditFileError();
  if (!permission->CanEditSheet(change.sheet_id())) return MutCannotEditSheetError();
  // Lines may be inserted in front of a range the user may not edit, never inside one.
  const bool by_rows = change.dimension_type() == model::STDimensionType_row;
  const GridRange band = by_rows ? GridRange(change.sheet_id(), {index, 0}, {index, cols - 1})
                                 : GridRange(change.sheet_id(), {0, index}, {rows - 1, index});
  for (const auto& range : permission->GetRanges(permission->uneditable_range_ids())) {
    const Location& start = range->range().rect.start;
    if (range->range().Intersects(band) && (by_rows ? start.row : start.col) != index) {
      return MutCannotEditRangeError();
    }
  }
  return nullptr;
}

// Where a pivot table of the changed sheet goes: with its cells, or where it is when a deletion
// takes its anchor.
template <typename Change>
GridRange MovedPivotLocation(const PivotTable& table, const Change& change) {
  GridRange location = table.location;
  if constexpr (kInsert<Change>) {
    location.Insert(change.index(), change.count(), change.dimension_type());
  } else {
    location.Delete(change.index(), change.count(), change.dimension_type());
  }
  return location.IsInvalid() ? table.location : location;
}

// A deletion may not bring two pivot tables of the sheet onto the same cells: one whose anchor it
// takes stays, and the tables after it move up to it. Tables that overlapped before are left be.
ErrorRef CheckPivotTablesApart(const Workbook& workbook, const DeleteDimensionMutation& change) {
  std::vector<std::pair<const PivotTable*, GridRange>> tables;
  for (const auto& [id, table] : workbook.pivot_table_manager().tables()) {
    if (table->location.sheet_id == change.sheet_id()) {
      tables.emplace_back(table.get(), MovedPivotLocation(*table, change));
    }
  }
  for (size_t i = 0; i < tables.size(); ++i) {
    for (size_t j = i + 1; j < tables.size(); ++j) {
      if (tables[i].second.Intersects(tables[j].second) &&
          !tables[i].first->location.Intersects(tables[j].first->location)) {
        return MutTableRangeConflictError();
      }
    }
  }
  return nullptr;
}

ErrorRef CheckDelete(const Workbook& workbook, const Mutation& mutation,
                     const SheetPermission* permission) {
  const auto& change = AsSheetMutation<DeleteDimensionMutation>(mutation);
  const std::shared_ptr<Sheet> sheet = workbook.sheet_manager().GetSheetById(change.sheet_id());
  const bool rows = change.dimension_type() == model::STDimensionType_row;
  if (!rows && change.dimension_type() != model::STDimensionType_col) {
    return MutInvalidArgumentError();
  }
  const int64_t total = rows ? sheet->row_count() : sheet->col_count();
  const int64_t index = change.index();
  const int64_t end = index + change.count();
  if (total < index) return MutOutOfRangeError();
  if ((index == 0 && change.count() >= total) || end > total) return MutDimensionLeastedError();
  RETURN_IF_ERROR(CheckPivotTablesApart(workbook, change));
  if (permission == nullptr) return nullptr;
  return CheckRangeEditPermission(change.sheet_id(), *permission, [&] {
    return rows ? GridRange(change.sheet_id(), {index, 0}, {end - 1, sheet->col_count() - 1})
                : GridRange(change.sheet_id(), {0, index}, {sheet->row_count() - 1, end - 1});
  });
}

// Pivot tables of the sheet move with their cells. One whose anchor is deleted stays where it is.
template <typename Change>
void MovePivotTables(Workbook& workbook, const Change& change) {
  PivotTableManager& pivots = workbook.mutable_pivot_table_manager();
  std::vector<std::shared_ptr<const PivotTable>> moved;
  for (const auto& [id, table] : pivots.tables()) {
    if (table->location.sheet_id != change.sheet_id()) continue;
    const GridRange location = MovedPivotLocation(*table, change);
    if (location == table->location) continue;
    moved.push_back(std::make_shared<const PivotTable>(table->id, table->cache_id, location,
                                                       table->definition, table->error));
  }
  for (std::shared_ptr<const PivotTable>& table : moved) pivots.SetTable(std::move(table));
}

template <typename Change>
void MoveWorkbookObjects(Workbook& workbook, const Mutation& mutation) {
  const auto& change = AsSheetMutation<Change>(mutation);
  if (change.IsInvalid()) return;
  // The formula support is built from the formulas as they stand before the change, those kept as
  // a file's text included: the sheets' steps rewrite their cells' formulas and then hand the
  // managers the changes. A build that fails here fails again, and is answered, in the changed
  // sheet's step.
  (void)GetFullFormulaSupport(workbook);
  const std::string id = change.sheet_id();
  const int32_t index = change.index();
  const int32_t count = change.count();
  const model::STDimensionType type = change.dimension_type();
  DirtyRangeTrackers& dirty = workbook.mutable_dirty_range_trackers();
  if constexpr (kInsert<Change>) {
    workbook.mutable_workbook_range_manager().InsertDimension(id, index, count, type);
    workbook.mutable_drawing_manager().InsertDimension(id, index, count, type);
    workbook.mutable_comment_manager().InsertDimension(id, index, count, type);
    workbook.mutable_external_data_manager().Insert(id, type, index, count);
    workbook.mutable_table_manager().InsertDimension(id, index, count, type);
    dirty.Insert(id, type, index, count);
  } else {
    workbook.mutable_workbook_range_manager().DeleteDimension(id, index, count, type);
    workbook.mutable_drawing_manager().DeleteDimension(id, index, count, type);
    workbook.mutable_comment_manager().DeleteDimension(id, index, count, type);
    workbook.mutable_external_data_manager().Delete(id, type, index, count);
    workbook.mutable_table_manager().DeleteDimension(id, index, count, type);
    dirty.Delete(id, type, index, count);
  }
  MovePivotTables(workbook, change);
  dirty.formula_tracker.AddStructuralChange(id);
  // An insertion dirties the new lines; a deletion the two lines that took the deleted ones' place.
  const int64_t last = kInsert<Change> ? int64_t{index} + count - 1 : int64_t{index} + 1;
  dirty.formula_tracker.AddDirtyRanges(
      kDirtyRangeForTransitiveExploration,
      {type == model::STDimensionType_row ? MakeRowOfGridRange(id, index, last)
                                          : MakeColOfGridRange(id, index, last)});
}

// The blocks of cell formulas that `manager` holds and that the change concerns, each with its
// own rewritten copy of the model.
template <typename Change>
ErrorOr<std::vector<UpdatedFormulaRangeNode>> UpdatedNodes(const Change& change,
                                                           const CellFormulaModelManager& manager) {
  const formula::DimensionKind kind = KindOf(change.dimension_type());
  const std::string changed = change.sheet_id();
  std::vector<UpdatedFormulaRangeNode> rewritten;
  for (const formula_model::FormulaRangeNode& node : manager.GetInDegreeCellFormulaRangeNodes()) {
    if (node.formula_model == nullptr) continue;
    ASSIGN_OR_RETURN(const std::vector<GridRange> pieces,
                     GetShouldUpdateFormulaModelRangesByInsertDeleteDimension(
                         node.range, *node.formula_model, kInsert<Change>, changed, change.index(),
                         change.count(), kind));
    for (const GridRange& piece : pieces) {
      const int64_t row = piece.rect.start.row;
      const int64_t col = piece.rect.start.col;
      if constexpr (kInsert<Change>) {
        if (!ShouldUpdateFormulaModelByInsertDimension(piece.sheet_id, row, col, changed,
                                                       change.index(), change.count(), kind,
                                                       *node.formula_model)) {
          continue;
        }
        rewritten.push_back({piece, *node.formula_model});
        UpdatedFormulaModelByInsertDimension(piece.sheet_id, row, col, changed, change.index(),
                                             change.count(), kind, rewritten.back().model);
      } else {
        if (!ShouldUpdateFormulaModelByDeleteDimension(piece.sheet_id, row, col, changed,
                                                       change.index(), change.count(), kind,
                                                       *node.formula_model)) {
          continue;
        }
        rewritten.push_back({piece, *node.formula_model});
        UpdatedFormulaModelByDeleteDimension(piece.sheet_id, row, col, changed, change.index(),
                                             change.count(), kind, rewritten.back().model);
      }
    }
  }
  return rewritten;
}

template <typename Change>
ErrorOr<std::unordered_map<std::string, GridRange>> UpdatedRanges(Workbook& workbook,
                                                                  const Worksheet& worksheet,
                                                                  const Change& change) {
  ASSIGN_OR_RETURN(FormulaSupport * support, GetFullFormulaSupport(workbook));
  std::unordered_map<std::string, GridRange> ranges;
  WorksheetFormulaManagers* managers = support->ForSheet(worksheet.id());
  if (managers == nullptr) return ranges;
  ASSIGN_OR_RETURN(const std::vector<UpdatedFormulaRangeNode> nodes,
                   UpdatedNodes(change, managers->cell));
  for (const UpdatedFormulaRangeNode& node : nodes) {
    const auto [held, fresh] = ranges.try_emplace(node.range.sheet_id, node.range);
    if (!fresh) held->second.CombineRange(node.range);
  }
  return ranges;
}

// The cells of `rect` on the changed sheet where the change puts them: the part before the changed
// lines stays, the part after moves, and deleted lines are left out.
template <typename Change>
std::vector<Rect> MovedBlocks(const Rect& rect, const Change& change) {
  const bool rows = change.dimension_type() == model::STDimensionType_row;
  const int64_t first = rows ? rect.start.row : rect.start.col;
  const int64_t last = rows ? rect.end.row : rect.end.col;
  const int64_t index = change.index();
  const int64_t count = change.count();
  const int64_t moved_from = kInsert<Change> ? index : index + count;
  const int64_t shift = kInsert<Change> ? count : -count;
  std::vector<Rect> blocks;
  const auto keep = [&](int64_t from, int64_t to, int64_t by) {
    if (from > to) return;
    Rect block = rect;
    (rows ? block.start.row : block.start.col) = from + by;
    (rows ? block.end.row : block.end.col) = to + by;
    blocks.push_back(block);
  };
  keep(first, std::min(last, index - 1), 0);
  keep(std::max(first, moved_from), last, shift);
  return blocks;
}

// The cell formulas that a manager must hear of again once it heard of the change, as they stood
// before it. A manager moves its links by the change, so a model that the change rewrites is given
// only after that, or the links of a rewritten reference would move twice. Links that the move
// gets wrong are given again too: those of a reference over a run of sheets, which reads the same
// cells on every sheet of it whichever sheet's lines change, and every formula cell of the changed
// sheet in the manager of runs of sheets, whose nodes stay where they were.
struct RetoldFormulas {
  std::vector<Rect> left;
  std::vector<UpdatedFormulaRangeNode> kept;
  std::vector<UpdatedFormulaRangeNode> rewritten;
};

template <typename Change>
ErrorOr<RetoldFormulas> FormulasToRetell(const Change& change,
                                         const CellFormulaModelManager& manager, bool nodes_stay) {
  RetoldFormulas formulas;
  for (const formula_model::FormulaRangeNode& node : manager.GetInDegreeCellFormulaRangeNodes()) {
    if (node.formula_model == nullptr) continue;
    if (nodes_stay ? node.range.sheet_id != change.sheet_id()
                   : !IsThreeDimensionFormulaModel(*node.formula_model)) {
      continue;
    }
    if (nodes_stay) formulas.left.push_back(node.range.rect);
    formulas.kept.push_back({node.range, *node.formula_model});
  }
  ASSIGN_OR_RETURN(formulas.rewritten, UpdatedNodes(change, manager));
  return formulas;
}

// Gives `manager` the formulas again at the places the change moved their cells to. The cells
// themselves are rewritten by their own sheets' steps.
template <typename Change>
ErrorRef RetellFormulas(const Change& change, CellFormulaModelManager& manager,
                        const RetoldFormulas& formulas) {
  for (const Rect& rect : formulas.left) {
    RETURN_IF_ERROR(manager.Remove(rect, change.sheet_id()));
  }
  // Later records of a cell replace earlier ones: a rewritten model wins over the one kept.
  for (const auto* blocks : {&formulas.kept, &formulas.rewritten}) {
    for (const UpdatedFormulaRangeNode& block : *blocks) {
      if (block.range.sheet_id != change.sheet_id()) {
        RETURN_IF_ERROR(manager.Update(block.range.rect, block.model, block.range.sheet_id));
        continue;
      }
      for (const Rect& moved : MovedBlocks(block.range.rect, change)) {
        RETURN_IF_ERROR(manager.Update(moved, block.model, block.range.sheet_id));
      }
    }
  }
  return manager.Flush();
}

// A worksheet not loaded yet holds only its counts: those of the changed sheet follow the change,
// within the sheet's edge, as a loaded one's do.
template <typename Change>
void FollowInCounts(Sheet& sheet, const Change& change) {
  const bool rows = change.dimension_type() == model::STDimensionType_row;
  if (!rows && change.dimension_type() != model::STDimensionType_col) return;
  const int64_t lines = rows ? sheet.row_count() : sheet.col_count();
  const int64_t moved = kInsert<Change>
                            ? std::min(lines + change.count(), rows ? kSheetRows : kSheetCols)
                            : std::max<int64_t>(lines - change.count(), 0);
  const auto count = static_cast<int32_t>(moved);
  rows ? sheet.SetCounts(count, sheet.col_count()) : sheet.SetCounts(sheet.row_count(), count);
}

template <typename Change>
ErrorRef ApplyInChangedSheet(Workbook& workbook, Sheet& sheet, const Mutation& mutation) {
  const auto& change = AsSheetMutation<Change>(mutation);
  if (change.IsInvalid()) return MutInvalidArgumentError();
  // Another sheet not loaded yet has no formulas to follow: they are read at its load.
  if (!sheet.HasLoaded()) {
    if (sheet.id() == change.sheet_id()) FollowInCounts(sheet, change);
    return nullptr;
  }
  auto& worksheet = static_cast<Worksheet&>(sheet);
  // Before any cell follows the change: the managers must hold the formulas as they stand.
  ASSIGN_OR_RETURN(FormulaSupport * support, GetFullFormulaSupport(workbook));
  const formula::RuleDimensionChange rule_change{.changed = change.sheet_id(),
                                                 .index = change.index(),
                                                 .count = change.count(),
                                                 .dimension = KindOf(change.dimension_type()),
                                                 .insert = kInsert<Change>};
  {
    const formula::WorkbookRuleFormulaNames names(workbook);
    formula::RewriteCellFormulas(worksheet, *names.names().parse,
                                 formula::CellFormulaAfterDimensionChange(worksheet, rule_change));
  }
  // The formats of another sheet stay where they are; their formulas may read the changed one.
  if (sheet.id() != change.sheet_id()) {
    const std::vector<std::shared_ptr<const ConditionalFormatting>> formats =
        worksheet.conditional_formatting_manager().formattings();
    RETURN_IF_ERROR(FollowDimensionChangeInCfFormulas(workbook, worksheet, rule_change, formats));
    return FollowDimensionChangeInDvRules(workbook, worksheet, rule_change);
  }
  // The managed formulas as the change rewrites them, worked out from the places they have before
  // it. Formulas that could not follow would point at the wrong cells: the mutation fails, and the
  // executor restores the workbook.
  std::vector<std::pair<CellFormulaModelManager*, RetoldFormulas>> retold;
  for (const std::string& id : workbook.sheet_manager().sheet_ids()) {
    if (workbook.sheet_manager().GetWorksheetById(id) == nullptr) continue;
    WorksheetFormulaManagers* managers = support->ForSheet(id);
    if (managers == nullptr) continue;
    ASSIGN_OR_RETURN(RetoldFormulas formulas, FormulasToRetell(change, managers->cell, false));
    retold.emplace_back(&managers->cell, std::move(formulas));
  }
  ASSIGN_OR_RETURN(RetoldFormulas cross_sheet,
                   FormulasToRetell(change, support->three_dimension(), true));
  retold.emplace_back(&support->three_dimension(), std::move(cross_sheet));
  const std::vector<std::shared_ptr<const ConditionalFormatting>> formats_before =
      worksheet.conditional_formatting_manager().formattings();
  if constexpr (kInsert<Change>) {
    worksheet.mutable_conditional_formatting_manager().InsertDimension(
        change.index(), change.count(), change.dimension_type());
    worksheet.InsertDimension(change.index(), change.count(), change.dimension_type());
  } else {
    worksheet.mutable_conditional_formatting_manager().DeleteDimension(
        change.index(), change.count(), change.dimension_type());
    worksheet.DeleteDimension(change.index(), change.count(), change.dimension_type());
  }
  RETURN_IF_ERROR(CommitDimensionChanged(workbook, change.dimension_type(), change.sheet_id(),
                                         change.index(), change.count(), kInsert<Change>));
  for (const auto& [manager, formulas] : retold) {
    RETURN_IF_ERROR(RetellFormulas(change, *manager, formulas));
  }
  RETURN_IF_ERROR(
      FollowDimensionChangeInCfFormulas(workbook, worksheet, rule_change, formats_before));
  RETURN_IF_ERROR(RetellCfRulesReading(workbook, change.sheet_id()));
  return FollowDimensionChangeInDvRules(workbook, worksheet, rule_change);
}

}  // namespace

ErrorOr<std::unordered_map<std::string, GridRange>> GetUpdatedCellRanges(
    Workbook& workbook, const Worksheet& worksheet, const InsertDimensionMutation& mutation) {
  return UpdatedRanges(workbook, worksheet, mutation);
}

ErrorOr<std::unordered_map<std::string, GridRange>> GetUpdatedCellRanges(
    Workbook& workbook, const Worksheet& worksheet, const DeleteDimensionMutation& mutation) {
  return UpdatedRanges(workbook, worksheet, mutation);
}

const MutationApplier kInsertDimensionApplier{
    .name = "InsertDimensionApplier",
    .kind = mutation::pb::Type_insert_dimension,
    .check_template = CheckTemplate::kWorksheet,
    .affected = AffectedSheets::kAllWorksheets,
    .sheet_step = SheetStep::kWorksheet,
    .reverse_affected = AffectedSheets::kOwnSheet,
    .sheet_of = SheetIdOf<InsertDimensionMutation>,
    .check = CheckInsert,
    .apply_in_workbook = MoveWorkbookObjects<InsertDimensionMutation>,
    .apply_in_sheet = ApplyInChangedSheet<InsertDimensionMutation>,
    .needs_sheet_check = true,
};

const MutationApplier kDeleteDimensionApplier{
    .name = "DeleteDimensionApplier",
    .kind = mutation::pb::Type_delete_dimension,
    .check_template = CheckTemplate::kWorksheet,
    .affected = AffectedSheets::kAllWorksheets,
    .sheet_step = SheetStep::kWorksheet,
    .reverse_affected = AffectedSheets::kOwnSheet,
    .sheet_of = SheetIdOf<DeleteDimensionMutation>,
    .check = CheckDelete,
    .apply_in_workbook = MoveWorkbookObjects<DeleteDimensionMutation>,
    .apply_in_sheet = ApplyInChangedSheet<DeleteDimensionMutation>,
    .needs_sheet_check = true,
};

}  // namespace brevane::docs::core::sheet
