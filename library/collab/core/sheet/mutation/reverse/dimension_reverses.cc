// The undo of row and column insertion, deletion and property changes. Deleting rows or columns
// loses their cells, properties, the frozen boundary among them and the shape of the workbook
// ranges, merges and drawings that touch them, so its undo inserts them again and then rebuilds
// each of those as the sheet holds it now. Properties are walked by their runs, cells by the
// stored ones: whole rows and columns cost what the sheet holds.
#include "collab/core/sheet/mutation/reverse/dimension_reverses.h"

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "collab/core/sheet/command/snapshot/workbook_serializer.h"
#include "collab/core/sheet/formula/rule/cell_formula_rewrite.h"
#include "collab/core/sheet/formula/rule/rule_formula_rewrite.h"
#include "collab/core/sheet/mutation/base/grid_ranges.h"
#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/mutation/layout/dimension_mutations.h"
#include "collab/core/sheet/mutation/layout/range_mutations.h"
#include "collab/core/sheet/mutation/layout/sheet_mutations.h"
#include "collab/core/sheet/mutation/object/conditional_formatting_mutations.h"
#include "collab/core/sheet/mutation/object/drawing_mutations.h"
#include "collab/core/sheet/mutation/object/pivot_table_mutations.h"
#include "collab/core/sheet/mutation/object/table_mutations.h"
#include "collab/core/sheet/mutation/reverse/cell_to_delta_converter.h"
#include "collab/core/sheet/mutation/reverse/reverse_mutation.h"
#include "collab/core/sheet/mutation/reverse/workbook_range_reverses.h"
#include "collab/core/sheet/protoutil/reverse_sheet.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

// Any type other than row answers false and is then treated as columns by Span and the branches
// below. Code that must rule out other types tests IsRowsOrCols first.
bool IsRows(model::STDimensionType type) { return type == model::STDimensionType_row; }
bool IsRowsOrCols(model::STDimensionType type) {
  return type == model::STDimensionType_row || type == model::STDimensionType_col;
}

// Whether the interval [first, last] of a range meets the deleted [index, index + count).
bool Meets(int64_t first, int64_t last, int64_t index, int64_t count) {
  // Both ends are inclusive. Deleting index 5, count 3 covers 5 to 7: a range 7 to 9 meets it
  // because 7 <= 7 and 5 <= 9, while 8 to 9 does not because 8 > 7.
  return first <= index + count - 1 && index <= last;
}

// Gives the inclusive first and last line of the rectangle along the changed dimension, so the
// callers need not tell rows from columns.
std::pair<int64_t, int64_t> Span(const Rect& rect, model::STDimensionType type) {
  return IsRows(type) ? std::pair{rect.start.row, rect.end.row}
                      : std::pair{rect.start.col, rect.end.col};
}

// `end` is inclusive, matching the way GenerateReverseDimensionInfos reads ranges. The message
// holds 32-bit indexes, so both ends are narrowed.
std::shared_ptr<DimensionInfo> MakeInfo(model::STDimensionType type, int64_t start, int64_t end) {
  auto info = std::make_shared<DimensionInfo>();
  info->set_type(type);
  info->mutable_range()->set_start_index(static_cast<int32_t>(start));
  info->mutable_range()->set_end_index(static_cast<int32_t>(end));
  return info;
}

// The reverse infos of one change over [start, end], one per run of equal present properties:
// rows of one run need the same reverse.
template <typename Property, typename Reverse>
void AppendReverseRuns(const DimensionProperty<Property>& runs, model::STDimensionType type,
                       int64_t start, int64_t end, const Property& change, Reverse reverse,
                       std::vector<std::shared_ptr<DimensionInfo>>& infos) {
  for (int64_t i = start; i <= end;) {
    const int64_t same = runs.CountSame(i);
    // The run is cut at `end`. With i = 3, same = 4 and end = 10, last is 6 and the next run
    // starts at 7. A count of 0 takes the rest of the interval as one run; without that case last
    // would be i - 1 and the loop would stay at i for good.
    const int64_t last = same == 0 ? end : std::min(end, i + same - 1);
    // May be null for lines without stored properties. The `reverse` callbacks handle that case
    // themselves.
    const Property* current = runs.Find(i);
    // A null undo means that nothing in this run has to be restored, so no info is listed for it
    // and the walk goes on.
    if (std::shared_ptr<Property> undo = reverse(current, change)) {
      auto info = MakeInfo(type, i, last);
      // Rows and columns have different message types, so the choice is made at compile time:
      // assigning a row to the column field would not compile.
      if constexpr (std::is_same_v<Property, model::CTRowSml>) {
        *info->mutable_row() = std::move(*undo);
      } else {
        *info->mutable_col() = std::move(*undo);
      }
      infos.push_back(std::move(info));
    }
    i = last + 1;
  }
}

}  // namespace

// Returns what turns `change` back into the present row properties, or null when there is nothing
// to undo. Without present properties it sets clear flags for all of them and does not look at
// `change`. A property added to the row message needs its flag here as well, or an undo on a bare
// row would leave it set.
std::shared_ptr<model::CTRowSml> GenerateReverseRow(const model::CTRowSml* current,
                                                    const model::CTRowSml& change) {
  auto reverse = std::make_shared<model::CTRowSml>();
  if (current == nullptr) {
    // The row had no properties: clear every one, whatever the change sets.
    reverse->set_ext_lst_i(true);
    reverse->set_form_data_i(true);
    reverse->set_r_i(true);
    reverse->set_spans_i(true);
    reverse->set_s_i(true);
    reverse->set_custom_format_i(true);
    reverse->set_ht_i(true);
    reverse->set_hidden_by_user_i(true);
    reverse->set_hidden_i(true);
    reverse->set_custom_height_i(true);
    reverse->set_outline_level_i(true);
    reverse->set_collapsed_i(true);
    reverse->set_thick_top_i(true);
    reverse->set_thick_bot_i(true);
    reverse->set_ph_i(true);
    reverse->set_origin_ht_i(true);
    reverse->set_default_style_i(true);
    return reverse;
  }
  return protoutil::SheetReverse(reverse.get(), *current, change) ? reverse : nullptr;
}

// The column counterpart of GenerateReverseRow, with the same three outcomes: every clear flag for
// a column without properties, the undoing fields, or null.
std::shared_ptr<model::CTCol> GenerateReverseCol(const model::CTCol* current,
                                                 const model::CTCol& change) {
  auto reverse = std::make_shared<model::CTCol>();
  if (current == nullptr) {
    reverse->set_data_validation_config_i(true);
    reverse->set_form_data_i(true);
    reverse->set_min_i(true);
    reverse->set_max_i(true);
    reverse->set_width_i(true);
    reverse->set_style_i(true);
    reverse->set_hidden_by_user_i(true);
    reverse->set_hidden_i(true);
    reverse->set_best_fit_i(true);
    reverse->set_custom_width_i(true);
    reverse->set_phonetic_i(true);
    reverse->set_outline_level_i(true);
    reverse->set_collapsed_i(true);
    reverse->set_origin_width_i(true);
    reverse->set_default_style_i(true);
    return reverse;
  }
  return protoutil::SheetReverse(reverse.get(), *current, change) ? reverse : nullptr;
}

std::vector<std::shared_ptr<DimensionInfo>> GenerateReverseDimensionInfos(
    const Dimension& dimension, const google::protobuf::RepeatedPtrField<DimensionInfo>& infos) {
  // Each info is set against the properties held now, not against the effect of the infos before
  // it. Where two of them overlap, both undos are taken from the same present values.
  std::vector<std::shared_ptr<DimensionInfo>> reverse;
  for (const DimensionInfo& info : infos) {
    const int64_t start = info.range().start_index();
    const int64_t end = info.range().end_index();
    // Skips a range that starts below 0 or ends before it starts. A single line, with start equal
    // to end, is kept.
    if (start < 0 || end < start) continue;
    if (info.type() == model::STDimensionType_row) {
      AppendReverseRuns(dimension.rows(), info.type(), start, end, info.row(), GenerateReverseRow,
                        reverse);
    } else if (info.type() == model::STDimensionType_col) {
      AppendReverseRuns(dimension.cols(), info.type(), start, end, info.col(), GenerateReverseCol,
                        reverse);
    }
  }
  return reverse;
}

namespace {

// Collects the stored cells of the deleted lines into one range mutation. It is meant to run after
// the lines have been inserted again, since its positions are the cells' present ones. Null when
// there is nothing to write.
std::shared_ptr<SetRangeMutation> GenerateSetRangeMutation(const DeleteDimensionMutation& deletion,
                                                           const Worksheet& sheet) {
  const model::STDimensionType type = deletion.dimension_type();
  if (!IsRowsOrCols(type) || deletion.count() <= 0) return nullptr;
  const int64_t first = deletion.index();
  const int64_t last = first + deletion.count() - 1;
  // The rectangle spans the whole sheet across the other dimension. Deleting rows from index 2,
  // count 3, on a sheet of 10 columns gives rows 2 to 4 and columns 0 to 9.
  const Rect deleted = IsRows(type) ? Rect{{first, 0}, {last, sheet.col_count() - 1}}
                                    : Rect{{0, first}, {sheet.row_count() - 1, last}};
  if (deleted.IsInvalid()) return nullptr;
  // One pair of stores serves all cells, so the ids in every delta refer to the tables generated
  // at the end.
  auto values = std::make_shared<ValueStore>();
  auto styles = std::make_shared<XfStore>();
  auto positions = std::make_unique<SetRangeMutation::Positions>();
  // Cells of one format share its entry: the format is built once per format, not per cell.
  absl::flat_hash_map<int32_t, CellDelta> formats;
  for (const Location& cell : sheet.StoredCellsIn(deleted)) {
    const CellView view = sheet.GetCellView(cell);
    const SourceCell source{view, sheet.value_store(), sheet.xf_store()};
    // A cell without data shares the entry for format id 0.
    const int32_t xf_id = view.cell_data() == nullptr ? 0 : view.cell_data()->xf_id;
    auto format = formats.find(xf_id);
    if (format == formats.end()) {
      // The first cell of a format builds its style delta, and later cells with the same id reuse
      // it. A null style is kept as an empty delta, so it is not tried again either.
      std::unique_ptr<CellDelta> style = GenerateCellDelta(source, values, styles, kStyleSlot);
      format = formats.emplace(xf_id, style == nullptr ? CellDelta() : std::move(*style)).first;
    }
    // The mask is 4095 & ~4 = 4091, every slot but style. The style comes from the cached delta,
    // and the two cover different fields, so merging them overwrites nothing.
    std::unique_ptr<CellDelta> delta =
        GenerateCellDelta(source, values, styles, kAllCellSlots & ~kStyleSlot);
    if (delta == nullptr) delta = std::make_unique<CellDelta>();
    delta->MergeFrom(format->second);
    // An empty message would list a position that changes nothing.
    if (delta->ByteSizeLong() == 0) continue;
    AppendCellDelta(*positions, cell.row, cell.col, std::move(delta));
  }
  if (positions->empty()) return nullptr;
  // This builder writes no cell. It exists to export the two stores as tables, which has to wait
  // until the loop has filled them.
  const CellDeltaBuilder tables(values, styles);
  return std::make_shared<SetRangeMutation>(GridRange(deletion.sheet_id(), deleted),
                                            std::move(positions), tables.GenerateXfDelta(),
                                            tables.GenerateValueDelta());
}

// Restores the sheet view when the frozen boundary lies in the deleted lines, because inserting
// the lines again cannot tell where in them the boundary was.
std::shared_ptr<SetSheetMetadataMutation> GenerateSetSheetMetadataMutation(
    const DeleteDimensionMutation& deletion, const Worksheet& sheet) {
  const model::CTPane& pane = sheet.sheet_view().pane();
  if (pane.state() != model::STPaneState_frozen) return nullptr;
  // The split counts the frozen lines, so a value of 4 puts the boundary after line index 3.
  const double split =
      IsRows(deletion.dimension_type()) ? pane.y_split().value() : pane.x_split().value();
  const int64_t index = deletion.index();
  // With index 2 and count 3, splits above 2 and up to 5 are restored. A split of 2 lies before
  // the deleted lines and one of 6 past them, so neither needs the view written back.
  if (!(split > index && split <= index + static_cast<int64_t>(deletion.count()))) return nullptr;
  // The whole present view is sent, not just the pane.
  return std::make_shared<SetSheetMetadataMutation>(deletion.sheet_id(), sheet.sheet_view());
}

// Lists the properties of the deleted lines run by run, so that a thousand deleted rows with equal
// properties need one info. Null when none of the lines has any.
std::shared_ptr<SetDimensionPropertiesMutation> GenerateSetDimensionPropertiesMutation(
    const DeleteDimensionMutation& deletion, const Worksheet& sheet) {
  const model::STDimensionType type = deletion.dimension_type();
  if (!IsRowsOrCols(type) || deletion.count() <= 0) return nullptr;
  const int64_t first = deletion.index();
  const int64_t last = first + deletion.count() - 1;
  // Each run re-sets its properties on rows that have none after the insertion.
  std::vector<std::shared_ptr<DimensionInfo>> infos;
  // The second argument is ignored because there is no property change to undo, only lost values
  // to bring back. AppendReverseRuns still passes one, so the calls below hand it an empty
  // message.
  auto restore = [](const auto* current, const auto&) {
    using Property = std::remove_cvref_t<decltype(*current)>;
    std::shared_ptr<Property> undo;
    // A line without properties needs nothing, since the inserted line has none either.
    if (current == nullptr) return undo;
    undo = std::make_shared<Property>();
    // Passing the present properties as the change as well asks for the undo of each field they
    // set, which yields those values.
    return protoutil::SheetReverse(undo.get(), *current, *current) ? undo : nullptr;
  };
  if (IsRows(type)) {
    AppendReverseRuns(sheet.dimension().rows(), type, first, last, model::CTRowSml(), restore,
                      infos);
  } else {
    AppendReverseRuns(sheet.dimension().cols(), type, first, last, model::CTCol(), restore, infos);
  }
  if (infos.empty()) return nullptr;
  return std::make_shared<SetDimensionPropertiesMutation>(deletion.sheet_id(), std::move(infos));
}

Mutations GenerateUpdateWorkbookRangeMutations(const DeleteDimensionMutation& deletion,
                                               const Workbook& workbook) {
  Mutations mutations;
  const model::STDimensionType type = deletion.dimension_type();
  if (!IsRowsOrCols(type)) return mutations;
  // Going by id makes the order of the mutations the same each time, whatever order the ranges are
  // held in.
  for (const auto& range : WorkbookRangesById(workbook)) {
    if (range->range().sheet_id != deletion.sheet_id()) continue;
    const auto [first, last] = Span(range->range().rect, type);
    // A range that the deletion only shifts is left out, because the insertion moves it back.
    if (!Meets(first, last, deletion.index(), deletion.count())) continue;
    // A range that lies wholly in the deleted run is gone after the deletion: it is added again.
    // A defined name stays, pointing nowhere, and gets its cells back.
    GridRange shifted = range->range();
    // Runs the deletion on a copy to learn whether anything of the range is left. The workbook's
    // own range must not change, as it is the state to restore.
    shifted.Delete(deletion.index(), deletion.count(), type);
    std::shared_ptr<Mutation> restore;
    // An update needs an existing range, so a range that is gone has to be added. Named ranges are
    // the exception and are updated in both cases.
    if (shifted.IsInvalid() && range->type() != model::STWorkbookRangeType_named) {
      restore = GenerateAddWorkbookRangeMutation(*range);
    } else {
      restore = GenerateUpdateWorkbookRangeMutation(*range);
    }
    if (restore != nullptr) mutations.push_back(std::move(restore));
  }
  return mutations;
}

// The tables that meet the deleted lines, which the deletion shrinks or takes away, as they stand
// now, by id.
Mutations GenerateRestoreTableMutations(const DeleteDimensionMutation& deletion,
                                        const Workbook& workbook) {
  Mutations mutations;
  const model::STDimensionType type = deletion.dimension_type();
  if (!IsRowsOrCols(type)) return mutations;
  // The manager's tables are visited by id, which keeps the order of the undo stable.
  for (const auto* entry : EntriesById(workbook.table_manager().tables())) {
    const Table& table = *entry->second;
    if (table.range.sheet_id != deletion.sheet_id()) continue;
    const auto [first, last] = Span(table.range.rect, type);
    if (!Meets(first, last, deletion.index(), deletion.count())) continue;
    GridRange shifted = table.range;
    shifted.Delete(deletion.index(), deletion.count(), type);
    // Nothing of the table survives the deletion, so it is added again. Otherwise it still exists,
    // smaller, and an update gives it its present range back. Both mutations carry the table as it
    // is now.
    if (shifted.IsInvalid()) {
      mutations.push_back(std::make_shared<AddTableMutation>(table));
    } else {
      mutations.push_back(std::make_shared<UpdateTableMutation>(table));
    }
  }
  return mutations;
}

// Merges each range again at its present size if it meets the deleted lines. For a merge over rows
// 3 to 6 and a deletion of rows 4 and 5, the test 3 <= 5 and 4 <= 6 holds, so rows 3 to 6 are
// merged again after the insertion.
Mutations GenerateMergeCellsMutations(const DeleteDimensionMutation& deletion,
                                      const Worksheet& sheet) {
  Mutations mutations;
  const model::STDimensionType type = deletion.dimension_type();
  if (!IsRowsOrCols(type)) return mutations;
  for (const GridRange& merged : sheet.merge_manager().merged_grids()) {
    const auto [first, last] = Span(merged.rect, type);
    if (Meets(first, last, deletion.index(), deletion.count())) {
      mutations.push_back(std::make_shared<MergeCellsMutation>(ToGridRangeData(merged)));
    }
  }
  return mutations;
}

// The drawings of the sheet whose anchors the insertion that undoes the deletion would not give
// back as they are (a one-cell anchor in the deleted lines, a two-cell anchor that they shrink, an
// anchor at their edge), as they stand now, by the order of their adding.
Mutations GenerateUpdateDrawingMutations(const DeleteDimensionMutation& deletion,
                                         const Workbook& workbook) {
  Mutations mutations;
  const model::STDimensionType type = deletion.dimension_type();
  if (!IsRowsOrCols(type)) return mutations;
  const DrawingManager& drawings = workbook.drawing_manager();
  for (const std::string& id : drawings.drawing_ids()) {
    const std::shared_ptr<const Drawing> drawing = drawings.GetDrawing(id);
    if (drawing == nullptr || drawing->sheet_id() != deletion.sheet_id()) continue;
    // The deletion and its undo are played through on a copy, which leaves the workbook's drawing
    // as it is.
    Drawing moved(drawing->sheet_id(), id, drawing->object_id(), drawing->ZIndex(),
                  drawing->drawing_type(), drawing->drawing());
    if (IsRows(type)) {
      // The order is that of the real mutations: first the deletion, then the insertion at the
      // same index and count.
      moved.DeleteRow(deletion.index(), deletion.count());
      moved.InsertRow(deletion.index(), deletion.count());
    } else {
      moved.DeleteCol(deletion.index(), deletion.count());
      moved.InsertCol(deletion.index(), deletion.count());
    }
    // Equal bytes mean that the insertion alone brings the drawing back, so no update is sent.
    // Otherwise the present drawing is written whole.
    if (moved.drawing().SerializeAsString() == drawing->drawing().SerializeAsString()) continue;
    mutations.push_back(
        std::make_shared<UpdateDrawingMutation>(deletion.sheet_id(), id, drawing->drawing()));
  }
  return mutations;
}

// The pivot tables of the sheet whose places the deletion shrinks or moves so that the insertion
// that undoes it would not give them back, as they stand now, by id.
Mutations GenerateRestorePivotTableMutations(const DeleteDimensionMutation& deletion,
                                             const Workbook& workbook) {
  Mutations mutations;
  const model::STDimensionType type = deletion.dimension_type();
  if (!IsRowsOrCols(type)) return mutations;
  for (const auto* entry : EntriesById(workbook.pivot_table_manager().tables())) {
    const PivotTable& table = *entry->second;
    if (table.location.sheet_id != deletion.sheet_id()) continue;
    // The applier leaves a table whose place the deletion takes away where it is.
    GridRange moved = table.location;
    moved.Delete(deletion.index(), deletion.count(), type);
    // The trial must do what the applier does: a place that the deletion would take away stays as
    // it was, and the insertion is then applied to that unchanged place.
    if (moved.IsInvalid()) moved = table.location;
    moved.Insert(deletion.index(), deletion.count(), type);
    // The deletion and insertion together end at the present place, so the table needs no mutation
    // of its own.
    if (moved == table.location) continue;
    mutations.push_back(std::make_shared<UpdatePivotTableMutation>(table));
  }
  return mutations;
}

// The comment groups anchored in the deleted lines, which the deletion removes, by group id.
Mutations GenerateAddCommentMutations(const DeleteDimensionMutation& deletion,
                                      const Workbook& workbook) {
  Mutations mutations;
  const model::STDimensionType type = deletion.dimension_type();
  if (!IsRowsOrCols(type)) return mutations;
  // The groups are gathered first and sorted by id, so the undo does not depend on the order in
  // which the manager's map is walked.
  std::vector<std::pair<std::string, std::shared_ptr<const CommentGroup>>> deleted;
  for (const auto& [id, group] : workbook.comment_manager().comment_groups()) {
    // A group sits on a single line, so it is tested as an interval of length one.
    const int64_t at = IsRows(type) ? group->row_index : group->col_index;
    if (group->sheet_id == deletion.sheet_id() &&
        Meets(at, at, deletion.index(), deletion.count())) {
      deleted.emplace_back(id, group);
    }
  }
  std::sort(deleted.begin(), deleted.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [id, group] : deleted)
    mutations.push_back(GenerateAddCommentMutation(id, *group));
  return mutations;
}

// The change as the formula rewrites take it.
template <typename Change>
formula::RuleDimensionChange RuleChangeOf(const Change& change) {
  // The insert flag comes from the mutation's type, so one function serves both directions and
  // cannot be called with a flag that contradicts the change.
  return {.changed = change.sheet_id(),
          .index = change.index(),
          .count = change.count(),
          .dimension = IsRows(change.dimension_type()) ? formula::DimensionKind::kRows
                                                       : formula::DimensionKind::kCols,
          .insert = std::is_same_v<Change, InsertDimensionMutation>};
}

// The conditional formats that the change leaves otherwise than its reverse change would take
// back byte for byte, set back as they stand now: those whose formulas it rewrites, and on a
// deletion those whose ranges meet the deleted lines. A format that the deletion takes away is
// added again, in priority order, before the others are updated. Then the validated cells whose
// rule the change rewrites get it back.
template <typename Change>
Mutations GenerateRestoreFormatMutations(const Change& change, const Workbook& workbook) {
  constexpr bool kInsert = std::is_same_v<Change, InsertDimensionMutation>;
  const model::STDimensionType type = change.dimension_type();
  Mutations added;
  Mutations updated;
  if (!IsRowsOrCols(type)) return added;
  const formula::RuleDimensionChange rule_change = RuleChangeOf(change);
  const formula::WorkbookRuleFormulaNames names(workbook);
  // Every sheet is visited, because a rule on another sheet may refer to cells of the changed one.
  for (const std::string& id : workbook.sheet_manager().sheet_ids()) {
    const std::shared_ptr<Worksheet> holder = workbook.sheet_manager().GetWorksheetById(id);
    if (holder == nullptr) continue;
    for (const auto& format : holder->conditional_formatting_manager().formattings()) {
      if (format == nullptr || format->rule == nullptr) continue;
      // A copy that becomes the ranges as the change leaves them. On other sheets it stays equal
      // to the present ranges, since their cells do not move.
      std::vector<GridRange> after = format->ranges;
      bool meets = false;
      if (id == change.sheet_id()) {
        for (GridRange& range : after) {
          const auto [first, last] = Span(range.rect, type);
          // Has to be read before the range is shifted on the next lines: afterwards the range no
          // longer shows whether it met the changed lines.
          meets |= Meets(first, last, change.index(), change.count());
          if constexpr (kInsert) {
            range.Insert(change.index(), change.count(), type);
          } else {
            range.Delete(change.index(), change.count(), type);
          }
        }
        std::erase_if(after, [](const GridRange& range) { return range.IsInvalid(); });
      }
      // No range is left, so the format goes away with the deletion and has to be added again in
      // full.
      if (after.empty()) {
        added.push_back(std::make_shared<AddConditionalFormattingMutation>(id, *format));
      } else if ((!kInsert && meets) ||
                 formula::CfRuleAfterDimensionChange(*format->rule, id, format->ranges, after,
                                                     rule_change, names.names())) {
        // The present format is restored, and `after` tells the mutation which ranges the format
        // has once the change is applied.
        updated.push_back(
            std::make_shared<UpdateConditionalFormattingMutation>(id, *format, after));
      }
    }
  }
  // Updates are kept apart during the walk and appended only now, which puts every added format
  // ahead of them across all sheets.
  for (auto& one : updated) added.push_back(std::move(one));
  // The validations whose formulas or ranges the change rewrites get their rules back.
  for (auto& one : GenerateRestoreValidationMutations(
           workbook, [&](const std::string& id, const model::CTDataValidation& rule) {
             // A value means that the change would rewrite this rule. The callback only asks, and
             // the rewritten rule itself is thrown away.
             return formula::DvRuleAfterDimensionChange(rule, id, rule_change, names.names())
                 .has_value();
           })) {
    added.push_back(std::move(one));
  }
  return added;
}

// The formula cells that the change rewrites on every loaded worksheet, set back as they stand
// now once the reverse change has taken the cells back to their places: so a formula gets its text
// back byte for byte, and one that a deletion made read "#REF!" its references. The cells that a
// deletion takes away are set back apart.
template <typename Change>
Mutations GenerateRestoreCellFormulaMutations(const Change& change, const Workbook& workbook) {
  constexpr bool kInsert = std::is_same_v<Change, InsertDimensionMutation>;
  const model::STDimensionType type = change.dimension_type();
  Mutations mutations;
  if (!IsRowsOrCols(type)) return mutations;
  const formula::RuleDimensionChange rule_change = RuleChangeOf(change);
  const formula::WorkbookRuleFormulaNames names(workbook);
  for (const std::string& id : workbook.sheet_manager().sheet_ids()) {
    const std::shared_ptr<Worksheet> sheet = workbook.sheet_manager().GetWorksheetById(id);
    if (sheet == nullptr) continue;
    // The search gives the cells at their present places, which are right again only once the
    // reverse change has been applied.
    std::vector<Location> cells = formula::FindRewrittenCellFormulas(
        *sheet, *names.names().parse,
        formula::CellFormulaAfterDimensionChange(*sheet, rule_change));
    if (!kInsert && id == change.sheet_id()) {
      std::erase_if(cells, [&](const Location& cell) {
        const int64_t line = IsRows(type) ? cell.row : cell.col;
        return line >= change.index() && line < change.index() + change.count();
      });
    }
    // One mutation per sheet. A sheet on which nothing is rewritten gives an empty list and so
    // null, which is skipped.
    if (auto restore = GenerateRestoreCellsMutation(*sheet, cells)) {
      mutations.push_back(std::move(restore));
    }
  }
  return mutations;
}

}  // namespace

// Writes back every slot of the given cells, not just their formulas, through one pair of stores.
// Null for an empty list or when no cell yields a delta.
std::shared_ptr<Mutation> GenerateRestoreCellsMutation(const Worksheet& sheet,
                                                       std::span<const Location> cells) {
  if (cells.empty()) return nullptr;
  auto values = std::make_shared<ValueStore>();
  auto styles = std::make_shared<XfStore>();
  auto positions = std::make_unique<SetRangeMutation::Positions>();
  // Starts from the first cell, which the test above has shown to exist, and grows to the smallest
  // rectangle around all of them. Cells (2,5) and (4,1) give rows 2 to 4 and columns 1 to 5. Cells
  // inside it that were not asked for are not listed and so stay out of the mutation.
  Rect bounds{cells.front(), cells.front()};
  for (const Location& cell : cells) {
    bounds.start.row = std::min(bounds.start.row, cell.row);
    bounds.start.col = std::min(bounds.start.col, cell.col);
    bounds.end.row = std::max(bounds.end.row, cell.row);
    bounds.end.col = std::max(bounds.end.col, cell.col);
    const CellView view = sheet.GetCellView(cell);
    const SourceCell source{view, sheet.value_store(), sheet.xf_store()};
    AppendCellDelta(*positions, cell.row, cell.col, GenerateCellDelta(source, values, styles));
  }
  if (positions->empty()) return nullptr;
  // Made after the loop for the same reason as in GenerateSetRangeMutation: the tables must hold
  // the entries of every cell.
  const CellDeltaBuilder tables(values, styles);
  return std::make_shared<SetRangeMutation>(GridRange(sheet.id(), bounds), std::move(positions),
                                            tables.GenerateXfDelta(), tables.GenerateValueDelta());
}

bool IsIntersectGridRange(const std::string& sheet_id, model::STDimensionType type, int64_t index,
                          const GridRange& range) {
  if (range.sheet_id != sheet_id || !IsRowsOrCols(type)) return false;
  const auto [first, last] = Span(range.rect, type);
  return first < index && last >= index;
}

// Must be called while the workbook still holds the state before the deletion, because every
// generator reads what is there now. `mutation` has to be a DeleteDimensionMutation, as the cast
// does not check it.
Mutations ReverseDeleteDimensionMutation(const std::shared_ptr<Mutation>& mutation,
                                         const std::shared_ptr<Workbook>& workbook) {
  const auto& deletion = static_cast<const DeleteDimensionMutation&>(*mutation);
  const std::shared_ptr<Worksheet> sheet =
      workbook->sheet_manager().GetWorksheetById(deletion.sheet_id());
  if (sheet == nullptr || deletion.IsInvalid()) return {};
  // The insertion comes first, since the mutations after it name rows and columns by their present
  // indexes, which exist again only once the lines are back.
  Mutations mutations = {std::make_shared<InsertDimensionMutation>(
      deletion.index(), deletion.count(), deletion.sheet_id(), deletion.dimension_type())};
  // The generators return null when there is nothing to restore, and this keeps nulls out of the
  // list.
  auto append = [&](std::shared_ptr<Mutation> one) {
    if (one != nullptr) mutations.push_back(std::move(one));
  };
  append(GenerateSetRangeMutation(deletion, *sheet));
  append(GenerateSetSheetMetadataMutation(deletion, *sheet));
  append(GenerateSetDimensionPropertiesMutation(deletion, *sheet));
  for (auto& one : GenerateUpdateWorkbookRangeMutations(deletion, *workbook)) append(one);
  for (auto& one : GenerateRestoreTableMutations(deletion, *workbook)) append(one);
  for (auto& one : GenerateMergeCellsMutations(deletion, *sheet)) append(one);
  for (auto& one : GenerateUpdateDrawingMutations(deletion, *workbook)) append(one);
  for (auto& one : GenerateRestorePivotTableMutations(deletion, *workbook)) append(one);
  for (auto& one : GenerateAddCommentMutations(deletion, *workbook)) append(one);
  for (auto& one : GenerateRestoreFormatMutations(deletion, *workbook)) append(one);
  // Formula cells come last, when the cells, tables and ranges that their text may name have been
  // restored.
  for (auto& one : GenerateRestoreCellFormulaMutations(deletion, *workbook)) append(one);
  return mutations;
}

// Deleting the inserted lines does most of the undo. The mutations after it repair what the
// insertion stretched or rewrote. Like the undo of a deletion, it reads the workbook before the
// change.
Mutations ReverseInsertDimensionMutation(const std::shared_ptr<Mutation>& mutation,
                                         const std::shared_ptr<Workbook>& workbook) {
  const auto& insertion = static_cast<const InsertDimensionMutation&>(*mutation);
  if (insertion.IsInvalid()) return {};
  const std::string& sheet_id = insertion.sheet_id();
  const model::STDimensionType type = insertion.dimension_type();
  Mutations mutations = {std::make_shared<DeleteDimensionMutation>(
      insertion.index(), insertion.count(), sheet_id, type)};
  const std::shared_ptr<Worksheet> sheet = workbook->sheet_manager().GetWorksheetById(sheet_id);
  // Without the sheet there is no present shape to read, so the deletion alone is returned. The
  // undo of a deletion returns nothing in this case, as it cannot tell what was lost.
  if (sheet == nullptr) return mutations;
  // What the insertion stretches is set back to its present shape after the deletion.
  for (const auto& range : WorkbookRangesById(*workbook)) {
    // Ranges that the insertion does not cut through are left to the deletion, which moves them
    // back.
    if (!IsIntersectGridRange(sheet_id, type, insertion.index(), range->range())) continue;
    if (auto update = GenerateUpdateWorkbookRangeMutation(*range)) {
      mutations.push_back(std::move(update));
    }
  }
  for (const GridRange& merged : sheet->merge_manager().merged_grids()) {
    if (IsIntersectGridRange(sheet_id, type, insertion.index(), merged)) {
      mutations.push_back(std::make_shared<MergeCellsMutation>(ToGridRangeData(merged)));
    }
  }
  // These follow the deletion as well, so their ranges and cells are named in the coordinates from
  // before the insertion.
  for (auto& one : GenerateRestoreFormatMutations(insertion, *workbook)) {
    mutations.push_back(std::move(one));
  }
  for (auto& one : GenerateRestoreCellFormulaMutations(insertion, *workbook)) {
    mutations.push_back(std::move(one));
  }
  return mutations;
}

// Undoes a property change with another property change built from the present runs. One info can
// turn into several if the lines it covers hold different properties now.
Mutations ReverseSetDimensionPropertiesMutation(const std::shared_ptr<Mutation>& mutation,
                                                const std::shared_ptr<Workbook>& workbook) {
  const auto& change = static_cast<const SetDimensionPropertiesMutation&>(*mutation);
  const std::shared_ptr<Worksheet> sheet =
      workbook->sheet_manager().GetWorksheetById(change.sheet_id());
  if (sheet == nullptr || change.IsInvalid()) return {};
  std::vector<std::shared_ptr<DimensionInfo>> infos =
      GenerateReverseDimensionInfos(sheet->dimension(), change.dimensions());
  // A change that touches nothing gives no mutation at all, not one with an empty list.
  if (infos.empty()) return {};
  return {std::make_shared<SetDimensionPropertiesMutation>(change.sheet_id(), std::move(infos))};
}

}  // namespace brevane::docs::core::sheet
