// The undo of drawings, filters, pivot tables, range mappings, reorders, the theme and the
// workbook properties. Each restores what the workbook holds now.
#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "collab/core/sheet/command/snapshot/workbook_serializer.h"
#include "collab/core/sheet/formula/formula_text_shift.h"
#include "collab/core/sheet/mutation/base/grid_ranges.h"
#include "collab/core/sheet/mutation/layout/range_mutations.h"
#include "collab/core/sheet/mutation/object/drawing_mutations.h"
#include "collab/core/sheet/mutation/object/pivot_table_mutations.h"
#include "collab/core/sheet/mutation/object/table_mutations.h"
#include "collab/core/sheet/mutation/object/workbook_mutations.h"
#include "collab/core/sheet/mutation/reverse/dimension_reverses.h"
#include "collab/core/sheet/mutation/reverse/reverse_mutation.h"
#include "collab/core/sheet/mutation/reverse/workbook_range_reverses.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {

// ---- Drawings ----

Mutations ReverseAddDrawingMutation(const std::shared_ptr<Mutation>& mutation,
                                    const std::shared_ptr<Workbook>&) {
  // The cast is unchecked, so the caller must pass an AddDrawingMutation here; the other reverses
  // make the same demand for their own mutation type. The workbook isn't read: the ids in the add
  // are enough to name the drawing to remove.
  const auto& add = static_cast<const AddDrawingMutation&>(*mutation);
  // An empty list means that there is nothing to undo; an invalid add gets that instead of a
  // removal.
  if (add.IsInvalid()) return {};
  return {std::make_shared<RemoveDrawingMutation>(add.sheet_id(), add.drawing_id())};
}

// Builds an update that carries the drawing as the workbook holds it, so it has to run before the
// update is applied; afterwards it would capture the new state and undo nothing.
Mutations ReverseUpdateDrawingMutation(const std::shared_ptr<Mutation>& mutation,
                                       const std::shared_ptr<Workbook>& workbook) {
  const auto& update = static_cast<const UpdateDrawingMutation&>(*mutation);
  // The sheet that the update names must exist, though the undo below takes its sheet id from the
  // stored drawing and not from the update.
  if (workbook->sheet_manager().GetWorksheetById(update.sheet_id()) == nullptr) return {};
  const DrawingManager& drawings = workbook->drawing_manager();
  const std::shared_ptr<const Drawing> drawing = drawings.GetDrawing(update.drawing_id());
  if (drawing == nullptr) return {};
  // A reference into the drawing, valid as long as the shared pointer above holds it.
  const std::string& id = drawing->drawing_id();
  // A chart's own data goes back together with its drawing. If the drawing says it is a chart but
  // the manager has none under its id, the result is empty, not an update that would leave the
  // chart out.
  if (drawing->IsChart()) {
    const auto chart = drawings.GetChart(id);
    if (chart == nullptr) return {};
    return {std::make_shared<UpdateDrawingMutation>(drawing->sheet_id(), id, drawing->drawing(),
                                                    *chart)};
  }
  // Same rule as for charts: the add-on is copied along, and a missing one gives no undo.
  if (drawing->IsAddon()) {
    const auto addon = drawings.GetAddon(id);
    if (addon == nullptr) return {};
    return {std::make_shared<UpdateDrawingMutation>(drawing->sheet_id(), id, drawing->drawing(),
                                                    *addon)};
  }
  // Neither chart nor add-on: the drawing data alone describes the state to return to.
  return {std::make_shared<UpdateDrawingMutation>(drawing->sheet_id(), id, drawing->drawing())};
}

// The drawing comes back as it is now, with its chart or add-on and at its place in the z-order.
Mutations ReverseRemoveDrawingMutation(const std::shared_ptr<Mutation>& mutation,
                                       const std::shared_ptr<Workbook>& workbook) {
  const auto& remove = static_cast<const RemoveDrawingMutation&>(*mutation);
  const DrawingManager& drawings = workbook->drawing_manager();
  // Must be looked up while the drawing is still in the manager, since the remove mutation
  // supplies just an id and the content has to come from here.
  const std::shared_ptr<const Drawing> drawing = drawings.GetDrawing(remove.drawing_id());
  if (drawing == nullptr) return {};
  return {GetAddDrawingMutation(*drawing, drawings)};
}

// ---- Filters ----

Mutations ReverseAddFilterMutation(const std::shared_ptr<Mutation>& mutation,
                                   const std::shared_ptr<Workbook>&) {
  const auto& add = static_cast<const AddFilterMutation&>(*mutation);
  if (add.IsInvalid()) return {};
  return {std::make_shared<RemoveFilterMutation>(add.sheet_id())};
}

Mutations ReverseRemoveFilterMutation(const std::shared_ptr<Mutation>& mutation,
                                      const std::shared_ptr<Workbook>& workbook) {
  const auto& remove = static_cast<const RemoveFilterMutation&>(*mutation);
  const auto sheet = workbook->sheet_manager().GetWorksheetById(remove.sheet_id());
  // An empty filter id stands for a sheet without a filter, so removing one there has nothing to
  // give back.
  if (sheet == nullptr || sheet->filter_id().empty()) return {};
  // The add reuses the id the sheet has now, so whatever is stored under that id still matches
  // after the undo.
  return {std::make_shared<AddFilterMutation>(remove.sheet_id(), sheet->filter_id())};
}

// ---- Pivot tables ----

Mutations ReverseAddPivotTableMutation(const std::shared_ptr<Mutation>& mutation,
                                       const std::shared_ptr<Workbook>&) {
  const auto& add = static_cast<const AddPivotTableMutation&>(*mutation);
  // The removal names both the table and its cache, so an add that lacks either can't be reversed.
  if (!add.table() || !add.cache()) return {};
  return {std::make_shared<RemovePivotTableMutation>(add.table()->id, add.cache()->id)};
}

Mutations ReverseUpdatePivotTableMutation(const std::shared_ptr<Mutation>& mutation,
                                          const std::shared_ptr<Workbook>& workbook) {
  const auto& update = static_cast<const UpdatePivotTableMutation&>(*mutation);
  // The table in the update serves just to find the id; its contents are the new state and don't
  // go into the undo.
  if (!update.table()) return {};
  const PivotTableManager& pivots = workbook->pivot_table_manager();
  const auto table = pivots.GetTable(update.table()->id);
  if (table == nullptr) return {};
  // The cache the table uses now: the update may bind the table to another.
  if (const auto cache = pivots.GetCache(table->cache_id)) {
    return {std::make_shared<UpdatePivotTableMutation>(*table, *cache)};
  }
  // The table's cache isn't in the manager, so the undo restores the table's definition alone.
  return {std::make_shared<UpdatePivotTableMutation>(*table)};
}

Mutations ReverseRemovePivotTableMutation(const std::shared_ptr<Mutation>& mutation,
                                          const std::shared_ptr<Workbook>& workbook) {
  const auto& remove = static_cast<const RemovePivotTableMutation&>(*mutation);
  const PivotTableManager& pivots = workbook->pivot_table_manager();
  const auto table = pivots.GetTable(remove.table_id());
  // The removal must name the cache that the table is bound to now. On a mismatch the result is
  // empty, as re-adding the table with a different cache would not give the present state back.
  if (table == nullptr || table->cache_id != remove.cache_id()) return {};
  const auto cache = pivots.GetCache(remove.cache_id());
  // The add needs table and cache together, so a missing cache means no undo here, where the
  // update's reverse falls back to the table alone.
  if (cache == nullptr) return {};
  return {std::make_shared<AddPivotTableMutation>(*table, *cache)};
}

// ---- Mappings and reorders ----

Mutations ReverseMapRangeMutation(const std::shared_ptr<Mutation>& mutation,
                                  const std::shared_ptr<Workbook>&) {
  // Needs nothing from the workbook: the rules hold both ends of each move, so swapping the ends
  // gives the inverse.
  const auto& map = static_cast<const MapRangeMutation&>(*mutation);
  if (map.IsInvalid()) return {};
  // The run that landed at `to` goes back to where it came from.
  auto invert = [](const google::protobuf::RepeatedPtrField<MapRule>& rules) {
    std::vector<MapRule> inverted;
    for (const MapRule& rule : rules) {
      MapRule back;
      // The rule stores the target as a start index, so the target's end has to be derived from
      // the source length. A rule from 5 to 8 with target 2 has length 3 and turns into one from 2
      // to 5 with target 5.
      const int32_t length = rule.from().end_index() - rule.from().start_index();
      back.mutable_from()->set_start_index(rule.to());
      back.mutable_from()->set_end_index(rule.to() + length);
      back.set_to(rule.from().start_index());
      inverted.push_back(std::move(back));
    }
    return inverted;
  };
  // Destination and source sheets trade places along with the indexes; swapping just one of the
  // two would map the runs on the wrong sheet.
  return {std::make_shared<MapRangeMutation>(map.dest_sheet_id(), map.src_sheet_id(),
                                             invert(map.rows()), invert(map.cols()))};
}

namespace {

// Whether the formula record `id` reads otherwise once moved `rows` rows and `cols` columns and
// moved back: a reference that the move takes off the sheet reads "#REF!" from then on.
bool LosesReferencesWhenMoved(const ValueStore& values, int32_t id, int64_t rows, int64_t cols) {
  // The formula text is found in two steps, formula record to calc data. If either record is
  // missing there is no text to compare, and the answer is that nothing is lost.
  if (!values.formulas.Exists(id)) return false;
  const int32_t calc = values.formulas.Get(id).formula_calc_data_id().value();
  if (!values.formula_calc_datas.Exists(calc)) return false;
  const FormulaCalcDataRef formula = values.formula_calc_datas.Get(calc);
  // Shifts the text there and back and compares it with the original. With rows = -3, a relative
  // reference to A2 leaves the sheet on the first shift, and the second shift by 3 can't recover
  // it, so the texts differ. A reference to A9 becomes A6 and then A9 again, so they match.
  const auto changes = [&](const std::string& text) {
    return formula::ShiftFormulaText(formula::ShiftFormulaText(text, rows, cols), -rows, -cols) !=
           text;
  };
  if (changes(formula.formula_pr().character_data().value())) return true;
  // A formula may also keep text in its parts, so these are tested too; one changed part is
  // enough. Parts without a string are skipped.
  for (const model::CTFormulaItem& part : formula.formula_model().formula_part_list()) {
    if (part.has_part_str() && changes(part.part_str().value())) return true;
  }
  return false;
}

}  // namespace

// The inverse permutation; then, set back as they stand now, the formula cells whose move takes a
// reference off the sheet, which moving back cannot give back.
Mutations ReverseReorderRangeMutation(const std::shared_ptr<Mutation>& mutation,
                                      const std::shared_ptr<Workbook>& workbook) {
  // Reads cells and formulas at their positions before the move, so it must run before the reorder
  // is applied.
  const auto& reorder = static_cast<const ReorderRangeMutation&>(*mutation);
  if (reorder.IsInvalid()) return {};
  Permutation back;
  // The bounds are copied unchanged, since the inverse shuffles the same lines.
  back.mutable_bounding()->mutable_start()->set_value(
      reorder.permutation().bounding().start().value());
  back.mutable_bounding()->mutable_end()->set_value(reorder.permutation().bounding().end().value());
  // Swaps key and value: 2 to 4 becomes 4 to 2. This relies on distinct targets, because two lines
  // with the same target would fall onto one key of the inverse.
  for (const auto& [from, to] : reorder.permutation().mapping())
    (*back.mutable_mapping())[to] = from;
  // The inverse reorder comes first in the list. The cells restored after it are given by their
  // positions before the move, which are right again only once the lines are back.
  Mutations reverse = {
      std::make_shared<ReorderRangeMutation>(reorder.range(), reorder.dimension_type(), back)};
  const GridRange range = ToGridRange(reorder.range());
  const std::shared_ptr<Worksheet> sheet =
      workbook == nullptr ? nullptr : workbook->sheet_manager().GetWorksheetById(range.sheet_id);
  // Without a workbook or the sheet no formulas can be examined, and the plain inverse is the
  // whole answer.
  if (sheet == nullptr) return reverse;
  const bool rows = reorder.dimension_type() == model::STDimensionType_row;
  // One walk of the value records across the moved lines, each formula record judged once for
  // each distance it moves.
  const auto& mapping = reorder.permutation().mapping();
  int64_t first = INT64_MAX;
  int64_t last = INT64_MIN;
  for (const auto& [from, to] : mapping) {
    if (from == to) continue;
    first = std::min<int64_t>(first, from);
    last = std::max<int64_t>(last, from);
  }
  // Still crossed over means that no line changes place, so there is nothing to examine.
  if (first > last) return reverse;
  // Limits the walk to the moved lines in one direction and to the reordered range in the other.
  const Rect lines = rows ? Rect{{first, range.rect.start.col}, {last, range.rect.end.col}}
                          : Rect{{range.rect.start.row, first}, {range.rect.end.row, last}};
  const CellDataGrid& grid = sheet->cell_data_grid();
  const ValueStore& values = sheet->value_store();
  // Keyed by formula record and distance: cells can share a record, but the same formula may
  // survive a move by one line and lose a reference in a move by ten.
  absl::flat_hash_map<std::pair<int32_t, int64_t>, bool> judged;
  std::vector<Location> lost;
  const auto cells = grid.NewCellDataGridView(DimensionFirst::kRow, lines);
  for (auto cell = cells.begin(); !cell.at_end(); ++cell) {
    const CellData& data = *grid.store().Get(cell.id());
    if (data.type != model::STCellType_formula) continue;
    const auto moved = mapping.find(static_cast<int32_t>(rows ? cell.row() : cell.col()));
    // The span from first to last can include lines that the mapping leaves out or maps to
    // themselves; their cells don't move and so lose nothing.
    if (moved == mapping.end() || moved->first == moved->second) continue;
    // Signed distance, negative towards the start: 5 to 2 gives -3. Widened before subtracting so
    // that the difference can't overflow 32 bits.
    const int64_t by = int64_t{moved->second} - moved->first;
    // The false is a placeholder that is overwritten below when the key is new. The iterator stays
    // usable because nothing else is inserted into the map before its last use in this pass.
    const auto [verdict, fresh] = judged.try_emplace({data.value_id, by}, false);
    if (fresh) {
      // The distance applies to rows or to columns, with zero for the other, matching the
      // direction of the reorder.
      verdict->second =
          LosesReferencesWhenMoved(values, data.value_id, rows ? by : 0, rows ? 0 : by);
    }
    if (verdict->second) lost.push_back({cell.row(), cell.col()});
  }
  // Null when no cell was collected, in which case the undo stays a single reorder.
  if (auto restore = GenerateRestoreCellsMutation(*sheet, lost)) {
    reverse.push_back(std::move(restore));
  }
  return reverse;
}

// ---- Tables and table styles ----

// An add replaces a table of the same id: what is there now comes back, else the table goes.
template <typename Change>
Mutations RestoreTable(const Change& change, const Workbook& workbook) {
  if (change.IsInvalid()) return {};
  // A table that exists is put back with an update, not an add, since its id will still be taken
  // when the undo runs.
  if (const auto table = workbook.table_manager().Get(change.id())) {
    return {std::make_shared<UpdateTableMutation>(*table)};
  }
  // Reached by adds and updates alike when no table has the id now.
  return {std::make_shared<RemoveTableMutation>(change.id())};
}

Mutations ReverseAddTableMutation(const std::shared_ptr<Mutation>& mutation,
                                  const std::shared_ptr<Workbook>& workbook) {
  return RestoreTable(static_cast<const AddTableMutation&>(*mutation), *workbook);
}

Mutations ReverseUpdateTableMutation(const std::shared_ptr<Mutation>& mutation,
                                     const std::shared_ptr<Workbook>& workbook) {
  return RestoreTable(static_cast<const UpdateTableMutation&>(*mutation), *workbook);
}

Mutations ReverseRemoveTableMutation(const std::shared_ptr<Mutation>& mutation,
                                     const std::shared_ptr<Workbook>& workbook) {
  const auto& remove = static_cast<const RemoveTableMutation&>(*mutation);
  const auto table = workbook->table_manager().Get(remove.table_id());
  // The removal carries just the id, so without the stored table there is no content to add back.
  if (table == nullptr) return {};
  return {std::make_shared<AddTableMutation>(*table)};
}

// Shared by add and update; `adds` tells them apart for the case where no style has the id. The
// style is passed beside its id in the mutations built here.
template <typename Change>
Mutations RestoreTableStyle(const Change& change, const Workbook& workbook, bool adds) {
  if (change.IsInvalid()) return {};
  if (const auto style = workbook.table_style_manager().Get(change.id())) {
    return {std::make_shared<UpdateTableStyleMutation>(change.id(), *style)};
  }
  // An update of a style that is not there changes nothing.
  if (!adds) return {};
  // Only an add gets this far: the id was free before it, so removing the style returns to that
  // state.
  return {std::make_shared<RemoveTableStyleMutation>(change.id())};
}

Mutations ReverseAddTableStyleMutation(const std::shared_ptr<Mutation>& mutation,
                                       const std::shared_ptr<Workbook>& workbook) {
  return RestoreTableStyle(static_cast<const AddTableStyleMutation&>(*mutation), *workbook, true);
}

Mutations ReverseUpdateTableStyleMutation(const std::shared_ptr<Mutation>& mutation,
                                          const std::shared_ptr<Workbook>& workbook) {
  return RestoreTableStyle(static_cast<const UpdateTableStyleMutation&>(*mutation), *workbook,
                           false);
}

Mutations ReverseRemoveTableStyleMutation(const std::shared_ptr<Mutation>& mutation,
                                          const std::shared_ptr<Workbook>& workbook) {
  const auto& remove = static_cast<const RemoveTableStyleMutation&>(*mutation);
  const auto style = workbook->table_style_manager().Get(remove.id());
  // Without a stored style there is nothing to re-create, so the removal has no undo.
  if (style == nullptr) return {};
  return {std::make_shared<AddTableStyleMutation>(remove.id(), *style)};
}

// ---- Theme and workbook properties ----

Mutations ReverseSetThemeMetadataMutation(const std::shared_ptr<Mutation>&,
                                          const std::shared_ptr<Workbook>& workbook) {
  // The mutation isn't consulted: the whole current style sheet goes back, whatever the change
  // was.
  return {std::make_shared<SetThemeMetadataMutation>(workbook->theme().style_sheet)};
}

// Turning the filter sync on where it is already on puts each sheet's filter range back.
Mutations ReverseSetWorkbookPropertiesMutation(const std::shared_ptr<Mutation>& mutation,
                                               const std::shared_ptr<Workbook>& workbook) {
  const auto& change = static_cast<const SetWorkbookPropertiesMutation&>(*mutation);
  Mutations mutations;
  if (change.workbook_pr() != nullptr && change.workbook_pr()->disable_filter_sync().value() &&
      workbook->workbook_pr().disable_filter_sync().value()) {
    const SheetManager& sheets = workbook->sheet_manager();
    for (size_t i = 0; i < sheets.size(); ++i) {
      const std::shared_ptr<Worksheet> sheet = sheets.GetWorksheetByIndex(i);
      // Sheets that can't be fetched, and below those whose filter id has no range in the manager,
      // are passed over without stopping the loop.
      if (sheet == nullptr) continue;
      const auto range = workbook->workbook_range_manager().Get(sheet->filter_id());
      if (range == nullptr) continue;
      // Id and type are repeated from the stored range so that the update keeps them and sets the
      // extent to the present one.
      mutations.push_back(std::make_shared<UpdateWorkbookRangeMutation>(range->id(), range->range(),
                                                                        range->type()));
    }
  }
  // Follows any range updates in the list and is added in every case, so the result is never
  // empty. The three property groups are taken from the workbook together, including those that
  // the change doesn't touch.
  mutations.push_back(std::make_shared<SetWorkbookPropertiesMutation>(
      workbook->workbook_pr(), workbook->calc_pr(), workbook->default_xfs()));
  return mutations;
}

}  // namespace brevane::docs::core::sheet
