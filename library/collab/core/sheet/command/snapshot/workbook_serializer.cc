/*
 * Turns a workbook held in memory into mutations, appended to a SheetCommand, that make it again
 * when applied in order. SerializeWorkbook writes what belongs to the workbook as a whole,
 * beginning with the sheets themselves; SerializeSheet then adds the properties of one loaded grid
 * sheet, by the id under which it was inserted. The two share no state but the command, so the
 * caller keeps their order: the workbook first, then its sheets. The workbook is read through
 * const references throughout. The contents of a sheet's own cells are not written here; the cell
 * mutations made here are for formulas and validations that lie on other sheets.
 */
#include "collab/core/sheet/command/snapshot/workbook_serializer.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "collab/core/sheet/formula/manager/formula_support.h"
#include "collab/core/sheet/mutation/base/grid_ranges.h"
#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/mutation/layout/dimension_mutations.h"
#include "collab/core/sheet/mutation/layout/range_mutations.h"
#include "collab/core/sheet/mutation/layout/sheet_mutations.h"
#include "collab/core/sheet/mutation/layout/view_mutations.h"
#include "collab/core/sheet/mutation/object/comment_mutations.h"
#include "collab/core/sheet/mutation/object/conditional_formatting_mutations.h"
#include "collab/core/sheet/mutation/object/drawing_mutations.h"
#include "collab/core/sheet/mutation/object/external_data_mutations.h"
#include "collab/core/sheet/mutation/object/pivot_table_mutations.h"
#include "collab/core/sheet/mutation/object/table_mutations.h"
#include "collab/core/sheet/mutation/object/workbook_mutations.h"
#include "collab/core/sheet/mutation/object/workbook_range_mutations.h"
#include "collab/core/sheet/store/dimension.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

// Gives each run of one dimension below `lines` that holds a property, in order, to `add()`'s
// new entry: a run starts after the one before it and keeps its own end, also past `lines`. One
// walk of the runs.
template <typename T, typename Fill, typename Add>
void AppendRuns(int64_t lines, model::STDimensionType type, const DimensionProperty<T>& properties,
                Fill&& fill, Add&& add) {
  // First line of the run being visited. The walk gives the last line of a run alone, so the start
  // has to be carried from one call to the next. With `lines` 100 and runs that end at 4 (empty),
  // 9 and 199 (both holding a property), the entries are 5 to 9 and 10 to 199; a run after those
  // would start at 200 and is left out.
  int64_t start = 0;
  properties.Walk([&](int64_t last, const T& value) {
    if (start < lines && !DimensionProperty<T>::IsEmpty(value)) {
      mutation::pb::DimensionInfo& info = add();
      info.set_type(type);
      info.mutable_range()->set_start_index(static_cast<int32_t>(start));
      info.mutable_range()->set_end_index(static_cast<int32_t>(last));
      fill(info, value);
    }
    // Moves on for a skipped run too: were this inside the condition, the run after an empty one
    // would also claim the empty one's lines.
    start = last + 1;
  });
}

// The runs of the rows, then those of the columns, each as `add()`'s new entry.
template <typename Add>
void AppendDimensionRuns(int64_t row_count, int64_t col_count, const Dimension& dimension,
                         Add&& add) {
  // `add` is passed by name to both calls and not forwarded, as the second still needs it. Rows
  // and columns thus land in one list, where the type of each entry alone tells row 3 from column
  // 3.
  AppendRuns(
      row_count, model::STDimensionType_row, dimension.rows(),
      [](mutation::pb::DimensionInfo& info, const model::CTRowSml& row) {
        *info.mutable_row() = row;
      },
      add);
  AppendRuns(
      col_count, model::STDimensionType_col, dimension.cols(),
      [](mutation::pb::DimensionInfo& info, const model::CTCol& col) { *info.mutable_col() = col; },
      add);
}

// The mutation that makes the range again, or null for a kind without one.
std::shared_ptr<AddWorkbookRangeMutation> GetAddWorkbookRangeMutation(const WorkbookRange& range) {
  const std::string& id = range.id();
  // The type decides which class the range is cast to, without a check at run time, so a range
  // must report the type of its own class. A new kind that has a record needs a case of its own
  // here, with its cast.
  switch (range.type()) {
    case model::STWorkbookRangeType_named:
      return std::make_shared<AddWorkbookRangeMutation>(
          id, range.range(), static_cast<const NamedRange&>(range).record());
    case model::STWorkbookRangeType_filter: {
      const auto& filter = static_cast<const FilterRange&>(range);
      // A filter that belongs to a custom sheet view carries the id of that view as a fourth
      // argument; an empty id means that it belongs to none, and the argument is left out rather
      // than passed empty.
      if (filter.custom_sheet_view_id().empty()) {
        return std::make_shared<AddWorkbookRangeMutation>(id, range.range(), filter.auto_filter());
      }
      return std::make_shared<AddWorkbookRangeMutation>(id, range.range(), filter.auto_filter(),
                                                        filter.custom_sheet_view_id());
    }
    case model::STWorkbookRangeType_protected:
      return std::make_shared<AddWorkbookRangeMutation>(
          id, range.range(), static_cast<const ProtectedRange&>(range).record());
    case model::STWorkbookRangeType_linked:
      return std::make_shared<AddWorkbookRangeMutation>(
          id, range.range(), static_cast<const LinkedRange&>(range).record());
    // These kinds are rebuilt from id, range and type alone, so the type is passed on itself,
    // where the cases above pass a record or an auto filter.
    case model::STWorkbookRangeType_chart:
    case model::STWorkbookRangeType_private:
    case model::STWorkbookRangeType_pivot:
    case model::STWorkbookRangeType_arrayFormula:
    // A notify range travels as the other plain kinds do: the add mutation makes it again, and a
    // model that left it out would lose it on every trip.
    case model::STWorkbookRangeType_notify:
      return std::make_shared<AddWorkbookRangeMutation>(id, range.range(), range.type());
    default:
      return nullptr;
  }
}

// Calls `write` with each node of the graph's in-degree trees of sheets other than `own`, the
// sheets in the order of their ids and each tree's nodes in its own order.
template <typename Write>
void ForEachOtherSheetNode(const formula::GraphStore& graph, const std::string& own,
                           Write&& write) {
  // One vector serves all the sheets to spare allocations. It is emptied before each, so that no
  // node of the sheet before can be written a second time.
  std::vector<formula::SegmentNodePtr> nodes;
  for (const std::string& sheet_id : graph.GetSheetIds()) {
    if (sheet_id == own) continue;
    nodes.clear();
    graph.GetAllNodesBySheetIdAndDegreeType(sheet_id, formula::DegreeType::kInDegree, nodes);
    for (const formula::SegmentNodePtr& node : nodes) {
      // The callbacks dereference node_info() without asking, and rely on this check.
      if (node != nullptr && node->node_info() != nullptr) write(*node);
    }
  }
}

// A block of formula cells whose formula is `model`, as a set-cell mutation over it.
void AddFormulaCells(const GridRange& range, const model::CTFormulaModel& model,
                     SheetCommand& command) {
  // The ids form a chain inside the mutation's own value table: the cell's value id 0 names
  // formulas[0], whose calculation data id 0 names formula_calc_datas[0], which holds the model.
  // Each table has one entry of each kind, so every id is 0. An id is a message of its own, so an
  // id of 0 is present and differs from no id at all.
  auto cell = std::make_unique<CellDelta>();
  cell->set_type(model::STCellType_formula);
  cell->mutable_value_id()->set_value(0);
  auto values = std::make_unique<ValueDelta>();
  *values->add_formula_calc_datas()->mutable_formula_model() = model;
  values->add_formulas()->mutable_formula_calc_data_id()->set_value(0);
  // The style delta is empty: the block brings a formula and no style.
  command.AddMutation<SetCellMutation>(range, std::move(cell), std::make_unique<XfDelta>(),
                                       std::move(values));
}

// A block of cells under the validation `rule`, as a set-cell mutation over it.
void AddValidationCells(const GridRange& range, const model::CTDataValidation& rule,
                        SheetCommand& command) {
  // Neither a type nor a value id is set, only the validation id, which names data_validations[0]
  // of the table made below. The mutation therefore speaks of the validation and says nothing of
  // what the cells contain.
  auto cell = std::make_unique<CellDelta>();
  cell->mutable_data_validation_id()->set_value(0);
  auto values = std::make_unique<ValueDelta>();
  *values->add_data_validations() = rule;
  command.AddMutation<SetCellMutation>(range, std::move(cell), std::make_unique<XfDelta>(),
                                       std::move(values));
}

}  // namespace

// Writes one insertion for each sheet, whatever its type and whether or not it has loaded, so that
// the index `i` runs without gaps and is the sheet's place in the workbook. The mutations of
// SerializeSheet refer to these sheets by id.
void SerializeInsertSheetMutation(const Workbook& workbook, SheetCommand& command) {
  const SheetManager& sheets = workbook.sheet_manager();
  for (size_t i = 0; i < sheets.size(); ++i) {
    const Sheet& sheet = *sheets.GetSheetByIndex(i);
    // The row and column counts are asked of grid sheets alone; a sheet of another type goes with
    // 0 for both.
    const bool grid = sheet.type() == model::STSheetType_grid;
    command.AddMutation<InsertSheetMutation>(
        sheet.id(), static_cast<int32_t>(i), sheet.name(), grid ? sheet.row_count() : 0,
        grid ? sheet.col_count() : 0, sheet.state() != model::STSheetState_visible, sheet.type(),
        sheet.tab_color());
  }
}

void SerializeSetWorkbookPropertiesMutation(const Workbook& workbook, SheetCommand& command) {
  command.AddMutation<SetWorkbookPropertiesMutation>(workbook.workbook_pr(), workbook.calc_pr(),
                                                     workbook.default_xfs());
}

void SerializeSetThemeMetadataMutation(const Workbook& workbook, SheetCommand& command) {
  const model::CTOfficeStyleSheet& theme = workbook.theme().style_sheet;
  // A theme in which no field is set takes 0 bytes, and then no mutation is written.
  if (theme.ByteSizeLong() > 0) command.AddMutation<SetThemeMetadataMutation>(theme);
}

void SerializeWorkbookRangeMutation(const Workbook& workbook, SheetCommand& command,
                                    bool skip_protected) {
  // The pointers are borrowed from the workbook's range manager, which must not change until the
  // last loop is done. Sorting pointers leaves the ranges where they are.
  std::vector<const WorkbookRange*> ranges;
  for (const auto& [id, range] : workbook.workbook_range_manager().ranges()) {
    if (skip_protected && range->type() == model::STWorkbookRangeType_protected) continue;
    ranges.push_back(range.get());
  }
  // Named ranges first, as other kinds may follow them; each group in the order of the ids.
  std::sort(ranges.begin(), ranges.end(), [](const WorkbookRange* a, const WorkbookRange* b) {
    const bool a_named = a->type() == model::STWorkbookRangeType_named;
    const bool b_named = b->type() == model::STWorkbookRangeType_named;
    // When just one of the two is a named range, that one goes first; otherwise the ids decide. A
    // filter "a" and named ranges "z" and "b" come out as "b", "z", "a". The sort also frees the
    // result from the order in which the manager holds its ranges.
    return a_named != b_named ? a_named : a->id() < b->id();
  });
  for (const WorkbookRange* range : ranges) {
    // A kind for which there is no mutation comes back null and is passed over.
    if (auto added = GetAddWorkbookRangeMutation(*range)) command.mutations().push_back(added);
  }
}

void SerializeAddCommentMutation(const Workbook& workbook, SheetCommand& command) {
  for (const auto* entry : EntriesById(workbook.comment_manager().comment_groups())) {
    const auto& [id, group] = *entry;
    // A group of type 0 has no place in a grid to give, so it goes with its id and archived flag;
    // any other also carries its sheet, row and column.
    if (group->type() == 0) {
      command.AddMutation<AddCommentMutation>(id, group->is_archived);
    } else {
      command.AddMutation<AddCommentMutation>(id, group->sheet_id, group->row_index,
                                              group->col_index, group->is_archived);
    }
  }
}

// Makes the mutation for one drawing, looking up in `manager` the chart or addon data that is kept
// apart from the drawing itself. It asks no viewer: SerializeAddDrawingMutation does that before
// it calls here.
std::shared_ptr<AddDrawingMutation> GetAddDrawingMutation(const Drawing& drawing,
                                                          const DrawingManager& manager) {
  // Takes no data or one piece of it, which goes between the drawing and its z-index: make(*chart)
  // passes the chart there, make() closes the gap. Each way keeps the z-index last.
  const auto make = [&](const auto&... data) {
    return std::make_shared<AddDrawingMutation>(drawing.sheet_id(), drawing.drawing_id(),
                                                drawing.object_id(), drawing.drawing_type(),
                                                drawing.drawing(), data..., drawing.ZIndex());
  };
  switch (drawing.drawing_type()) {
    case model::STDrawingType_chart:
      // A chart keeps its place among the drawings, and goes without data it lacks.
      if (const auto chart = manager.GetChart(drawing.drawing_id())) return make(*chart);
      return make();
    case model::STDrawingType_addon:
      if (const auto addon = manager.GetAddon(drawing.drawing_id())) return make(*addon);
      return make();
    default:
      return make();
  }
}

namespace {

// Without a viewer nothing is hidden: the null check comes first and spares the callers one of
// their own.
bool HidesSheet(const SerializeOptions& options, const std::string& sheet_id) {
  return options.viewer != nullptr && !options.viewer->CanViewSheet(sheet_id);
}

}  // namespace

void SerializeAddDrawingMutation(const Workbook& workbook, SheetCommand& command,
                                 const SerializeOptions& options) {
  const DrawingManager& drawings = workbook.drawing_manager();
  // The drawings keep the manager's order of ids and are not sorted, unlike the workbook ranges.
  // An id for which the manager has no drawing is skipped.
  for (const std::string& id : drawings.drawing_ids()) {
    const auto drawing = drawings.GetDrawing(id);
    if (drawing == nullptr || HidesSheet(options, drawing->sheet_id())) continue;
    command.mutations().push_back(GetAddDrawingMutation(*drawing, drawings));
  }
}

void SerializeAddPivotTableMutation(const Workbook& workbook, SheetCommand& command,
                                    const SerializeOptions& options) {
  const PivotTableManager& pivots = workbook.pivot_table_manager();
  for (const auto* entry : EntriesById(pivots.tables())) {
    const PivotTable& table = *entry->second;
    // Both the sheet where the table is located and the range that it displays must be open to the
    // viewer: one who may see the sheet but not that range gets no table.
    if (HidesSheet(options, table.location.sheet_id) ||
        (options.viewer != nullptr && !options.viewer->CanViewRange(table.display_range))) {
      continue;
    }
    // A table without its cache cannot be made again: it is left out.
    if (const auto cache = pivots.GetCache(table.cache_id)) {
      command.AddMutation<AddPivotTableMutation>(table, *cache);
    }
  }
}

void SerializeAddTableMutation(const Workbook& workbook, SheetCommand& command,
                               const SerializeOptions& options) {
  for (const auto* entry : EntriesById(workbook.table_manager().tables())) {
    if (HidesSheet(options, entry->second->range.sheet_id)) continue;
    command.AddMutation<AddTableMutation>(*entry->second);
  }
}

void SerializeAddTableStyleMutation(const Workbook& workbook, SheetCommand& command) {
  for (const auto* entry : EntriesById(workbook.table_style_manager().styles())) {
    command.AddMutation<AddTableStyleMutation>(entry->first, *entry->second);
  }
}

void SerializeAddExternalDataSourceForCellMutation(const Workbook& workbook,
                                                   SheetCommand& command) {
  for (const auto* entry : EntriesById(workbook.external_data_manager().entries())) {
    const ExternalData& data = entry->second;
    // An entry lacking either its source or a range that refers to it gives nothing to add.
    if (data.data_source == nullptr || data.referenced_ranges.empty()) continue;
    // Copied because the workbook is const and its ranges cannot be sorted in place. Sorting by id
    // makes the same set of ranges give the same mutation, in whatever order the entry holds them.
    std::vector<GridRange> ranges(data.referenced_ranges.begin(), data.referenced_ranges.end());
    std::sort(ranges.begin(), ranges.end(), [](const GridRange& a, const GridRange& b) {
      return GridRangeToId(a) < GridRangeToId(b);
    });
    command.AddMutation<AddExternalDataSourceForCellMutation>(data.data_source, ranges);
  }
}

void SerializeSetSheetMetadataMutation(const Worksheet& worksheet, SheetCommand& command) {
  // A sheet with no format of its own is written without one, by the shorter constructor, and not
  // with a default in its place.
  if (const auto& format = worksheet.sheet_format_pr()) {
    command.AddMutation<SetSheetMetadataMutation>(
        worksheet.id(), worksheet.name(), worksheet.sheet_pr(), worksheet.sheet_view(), *format);
  } else {
    command.AddMutation<SetSheetMetadataMutation>(worksheet.id(), worksheet.name(),
                                                  worksheet.sheet_pr(), worksheet.sheet_view());
  }
}

// The runs of a dimension as messages of their own, rows first. Each is held by a shared pointer,
// so a message stays where it is when the vector grows.
std::vector<std::shared_ptr<mutation::pb::DimensionInfo>> ConvertToDimensionInfos(
    int64_t row_count, int64_t col_count, const Dimension& dimension) {
  std::vector<std::shared_ptr<mutation::pb::DimensionInfo>> runs;
  // The return type is spelled out as a reference because AppendRuns fills the entry after this
  // returns; a deduced type would be a copy.
  AppendDimensionRuns(row_count, col_count, dimension, [&runs]() -> mutation::pb::DimensionInfo& {
    return *runs.emplace_back(std::make_shared<mutation::pb::DimensionInfo>());
  });
  return runs;
}

void SerializeSetDimensionPropertiesMutation(const Worksheet& worksheet, SheetCommand& command) {
  // The runs are written into the mutation's own list: a sheet may have a run for every row.
  auto data = std::make_unique<mutation::pb::SetDimensionPropertiesMutationData>();
  AppendDimensionRuns(
      worksheet.row_count(), worksheet.col_count(), worksheet.dimension(),
      [&data]() -> mutation::pb::DimensionInfo& { return *data->add_dimensions(); });
  // A sheet with no runs that hold a property gets no mutation. The check comes before the move
  // below, after which `data` is null.
  if (data->dimensions().empty()) return;
  data->mutable_sheet_id()->set_value(worksheet.id());
  command.AddMutation<SetDimensionPropertiesMutation>(std::move(data));
}

void SerializeMergeCellsMutation(const Worksheet& worksheet, SheetCommand& command) {
  for (const GridRange& range : worksheet.merge_manager().merged_grids()) {
    command.AddMutation<MergeCellsMutation>(ToGridRangeData(range));
  }
}

void SerializeAddCustomSheetViewMutation(const Worksheet& worksheet, SheetCommand& command) {
  for (const auto& view : worksheet.custom_sheet_view_manager().views()) {
    // A view has a dimension of its own, apart from the worksheet's, but its runs are bounded by
    // the worksheet's row and column counts.
    command.AddMutation<AddCustomSheetViewMutation>(
        worksheet.id(), view->view_data,
        ConvertToDimensionInfos(worksheet.row_count(), worksheet.col_count(), view->dimension));
  }
}

void SerializeAddConditionalFormattingMutation(const Worksheet& worksheet, SheetCommand& command) {
  for (const auto& formatting : worksheet.conditional_formatting_manager().formattings()) {
    command.AddMutation<AddConditionalFormattingMutation>(worksheet.id(), *formatting);
  }
}

void SerializeAddFilterMutation(const Worksheet& worksheet, SheetCommand& command) {
  // Passes the filter's id alone. Filter ranges, with their auto filters, are written by
  // SerializeWorkbookRangeMutation, which is one more reason to serialize the workbook first.
  if (!worksheet.filter_id().empty()) {
    command.AddMutation<AddFilterMutation>(worksheet.id(), worksheet.filter_id());
  }
}

// Writes the formulas, validations and conditional formats that this worksheet's graphs hold for
// other sheets, with those of the workbook's cross-sheet graph. Nodes of the worksheet itself are
// left out, and each mutation is addressed to the sheet of its node, so those sheets must already
// exist where the command is applied.
void SerializeFormulaModel(const Worksheet& worksheet, const Workbook& workbook,
                           SheetCommand& command) {
  const auto* support = static_cast<const FormulaSupport*>(workbook.formula_support());
  // Checking after the cast is enough, as a null pointer stays null through it.
  if (support == nullptr) return;
  const std::string& own = worksheet.id();
  const auto found = support->sheets().find(own);
  // A sheet may have no managers of its own. The cross-sheet graph is still walked then, and the
  // rest is skipped at the second check for null.
  const WorksheetFormulaManagers* managers =
      found == support->sheets().end() ? nullptr : found->second.get();
  // Shared by the two graphs of cell formulas, the worksheet's and the workbook's, which give
  // nodes of the same form.
  const auto formula_cells = [&command](const formula::SegmentNode& node) {
    AddFormulaCells(node.grid_range(), node.node_info()->formula_model, command);
  };
  // Of sheets S1, S2 and S3, a cross-sheet formula on S1 is written with S2 and with S3, but not
  // with S1, whose own id is skipped.
  if (managers != nullptr) ForEachOtherSheetNode(managers->cell.graph(), own, formula_cells);
  // The cross-sheet manager is the workbook's: its formulas of other sheets go to every worksheet.
  ForEachOtherSheetNode(support->three_dimension().graph(), own, formula_cells);
  if (managers == nullptr) return;
  ForEachOtherSheetNode(
      managers->data_validation.graph(), own, [&command](const formula::SegmentNode& node) {
        AddValidationCells(node.grid_range(), node.node_info()->data_validation, command);
      });
  ForEachOtherSheetNode(
      managers->conditional_formatting.graph(), own, [&command](const formula::SegmentNode& node) {
        const formula::BaseFormulaNodeInfo& info = *node.node_info();
        // ForEachOtherSheetNode vouches for the node info but not for the rule in it, so a node
        // without a rule is passed over here.
        if (info.cf_rule == nullptr) return;
        // The formatting goes to the sheet of the node, not to `worksheet`, and covers the one
        // range of that node under the node's key as its id.
        command.AddMutation<AddConditionalFormattingMutation>(
            node.grid_range().sheet_id,
            ConditionalFormatting{
                .id = info.key, .ranges = {node.grid_range()}, .rule = info.cf_rule});
      });
}

// The sheets come first because later mutations name them by id: drawings, pivot tables, tables
// and comments may each carry one. A step added here that refers to a sheet belongs after the
// first.
void SerializeWorkbook(const Workbook& workbook, const SerializeOptions& options,
                       SheetCommand& command) {
  SerializeInsertSheetMutation(workbook, command);
  SerializeSetWorkbookPropertiesMutation(workbook, command);
  SerializeSetThemeMetadataMutation(workbook, command);
  SerializeWorkbookRangeMutation(workbook, command, options.skip_protected_ranges);
  if (!options.skip_comments) SerializeAddCommentMutation(workbook, command);
  SerializeAddDrawingMutation(workbook, command, options);
  SerializeAddPivotTableMutation(workbook, command, options);
  SerializeAddTableMutation(workbook, command, options);
  SerializeAddTableStyleMutation(workbook, command);
  SerializeAddExternalDataSourceForCellMutation(workbook, command);
}

void SerializeSheet(const Workbook& workbook, const std::string& sheet_id,
                    const SerializeOptions& options, SheetCommand& command) {
  const std::shared_ptr<Sheet> sheet = workbook.sheet_manager().GetSheetById(sheet_id);
  // A sheet that is unknown, not a grid or not yet loaded adds nothing to the command, and the
  // caller is not told. The type check must stay ahead of the cast below, which holds for grid
  // sheets.
  if (sheet == nullptr || sheet->type() != model::STSheetType_grid || !sheet->HasLoaded()) return;
  const auto& worksheet = static_cast<const Worksheet&>(*sheet);
  SerializeSetSheetMetadataMutation(worksheet, command);
  // The metadata stands before this check and the rest after it, so a sheet closed to the viewer
  // keeps its name and view settings but brings no dimensions, views, formats, merges, filter or
  // formulas. Anything added for a sheet that shows its content belongs below this line.
  if (HidesSheet(options, sheet_id)) return;
  SerializeSetDimensionPropertiesMutation(worksheet, command);
  SerializeAddCustomSheetViewMutation(worksheet, command);
  SerializeAddConditionalFormattingMutation(worksheet, command);
  SerializeMergeCellsMutation(worksheet, command);
  SerializeAddFilterMutation(worksheet, command);
  if (!options.skip_formula_model) SerializeFormulaModel(worksheet, workbook, command);
}

}  // namespace brevane::docs::core::sheet
