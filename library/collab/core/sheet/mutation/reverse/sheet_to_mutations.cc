/*
 * Reads one worksheet out of its workbook and turns it into a list of mutations, with a converter
 * that handles one kind of content per step. `Convert` joins the steps in a fixed order, so that
 * ranges come before the drawings, filter and pivot tables that refer to them by id. Drawings,
 * comments, tables and ranges live in stores shared by the whole workbook, so those steps pick out
 * the entries that concern this sheet. Cell contents go through `BuildSetRangeMutation`, which
 * gathers the values and styles in use into new stores. A step with nothing to say returns an
 * empty list or null, and both vanish when the list is joined.
 */
#include "collab/core/sheet/mutation/reverse/sheet_to_mutations.h"

#include <absl/container/flat_hash_set.h>

#include <algorithm>
#include <utility>

#include "collab/core/sheet/command/snapshot/workbook_serializer.h"
#include "collab/core/sheet/mutation/base/grid_ranges.h"
#include "collab/core/sheet/mutation/layout/dimension_mutations.h"
#include "collab/core/sheet/mutation/layout/range_mutations.h"
#include "collab/core/sheet/mutation/layout/sheet_mutations.h"
#include "collab/core/sheet/mutation/layout/view_mutations.h"
#include "collab/core/sheet/mutation/object/conditional_formatting_mutations.h"
#include "collab/core/sheet/mutation/object/drawing_mutations.h"
#include "collab/core/sheet/mutation/object/pivot_table_mutations.h"
#include "collab/core/sheet/mutation/object/table_mutations.h"
#include "collab/core/sheet/mutation/object/workbook_mutations.h"
#include "collab/core/sheet/mutation/reverse/cell_to_delta_converter.h"
#include "collab/core/sheet/mutation/reverse/workbook_range_reverses.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

// The pointers are moved out, so the source list must not be used afterwards.
void Append(Mutations& to, Mutations&& from) {
  to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// Dropping null here is what lets a single-mutation step return null for "nothing to restore"
// without a check at each call.
void Append(Mutations& to, std::shared_ptr<Mutation> mutation) {
  if (mutation != nullptr) to.push_back(std::move(mutation));
}

// The result is a reference, either to the static empty string or into the cache's definition, so
// it is valid only as long as the cache is. Unset protobuf fields read as defaults, so a cache
// with no workbook range as its source also gives an empty id.
const std::string& PivotSourceId(const PivotCache& cache) {
  static const std::string kNone;
  if (cache.definition == nullptr) return kNone;
  return cache.definition->cache_source().worksheet_source().workbook_range_id().value();
}

}  // namespace

SheetToMutationsConverter::SheetToMutationsConverter(std::shared_ptr<Workbook> workbook,
                                                     std::shared_ptr<Worksheet> worksheet)
    : workbook_(std::move(workbook)), worksheet_(std::move(worksheet)) {}

GridRange SheetToMutationsConverter::WholeSheet() const {
  // Both corners are inclusive, hence the minus one: 100 rows and 26 columns give the rectangle
  // from (0, 0) to (99, 25).
  return GridRange(worksheet_->id(),
                   Rect{{0, 0}, {worksheet_->row_count() - 1, worksheet_->col_count() - 1}});
}

// The order matters when steps are added or moved. Named ranges come before the cells, chart
// ranges before the drawings, and the filter and pivot steps each add their own range just ahead
// of the object that uses it.
Mutations SheetToMutationsConverter::Convert() const {
  Mutations mutations;
  Append(mutations, GenerateAddWorkbookRangeMutationsByType(model::STWorkbookRangeType_named));
  Append(mutations, GenerateSetSheetMetadataMutation());
  Append(mutations, GenerateSetRangeMutation());
  Append(mutations, GenerateMergeCellsMutations());
  Append(mutations, GenerateSetDimensionPropertiesMutation());
  Append(mutations, GenerateAddConditionalFormattingMutations());
  Append(mutations, GenerateAddWorkbookRangeMutationsByType(model::STWorkbookRangeType_chart));
  Append(mutations, GenerateDrawingRelatedMutations());
  Append(mutations, GenerateFilterRelatedMutations());
  Append(mutations, GenerateAddWorkbookRangeMutationsByType(model::STWorkbookRangeType_protected));
  Append(mutations, GenerateAddWorkbookRangeMutationsByType(model::STWorkbookRangeType_private));
  Append(mutations, GeneratePivotTableRelatedMutations());
  Append(mutations, GenerateCustomSheetViewRelatedMutations());
  Append(mutations, GenerateCommentMutations());
  Append(mutations, GenerateTableRelatedMutations());
  return mutations;
}

// `Convert` calls this for named, chart, protected and private ranges. Filter and pivot ranges are
// left to the steps for those objects, so asking for their types here as well would add them
// twice.
Mutations SheetToMutationsConverter::GenerateAddWorkbookRangeMutationsByType(
    model::STWorkbookRangeType type) const {
  Mutations mutations;
  for (const auto& range : WorkbookRangesById(*workbook_)) {
    if (range->range().sheet_id != worksheet_->id() || range->type() != type) continue;
    Append(mutations, GenerateAddWorkbookRangeMutation(*range));
  }
  return mutations;
}

// The format properties travel too: the deletion takes them with the sheet.
std::shared_ptr<Mutation> SheetToMutationsConverter::GenerateSetSheetMetadataMutation() const {
  const Worksheet& sheet = *worksheet_;
  // The format properties are optional. A sheet without them uses the shorter constructor, so the
  // mutation does not carry an empty record in their place.
  if (const auto& format = sheet.sheet_format_pr()) {
    return std::make_shared<SetSheetMetadataMutation>(sheet.id(), sheet.name(), sheet.sheet_pr(),
                                                      sheet.sheet_view(), *format);
  }
  return std::make_shared<SetSheetMetadataMutation>(sheet.id(), sheet.name(), sheet.sheet_pr(),
                                                    sheet.sheet_view());
}

std::shared_ptr<Mutation> SheetToMutationsConverter::GenerateSetRangeMutation() const {
  return BuildSetRangeMutation(worksheet_, WholeSheet());
}

Mutations SheetToMutationsConverter::GenerateMergeCellsMutations() const {
  Mutations mutations;
  for (const GridRange& range : worksheet_->merge_manager().merged_grids()) {
    mutations.push_back(std::make_shared<MergeCellsMutation>(ToGridRangeData(range)));
  }
  return mutations;
}

std::shared_ptr<Mutation> SheetToMutationsConverter::GenerateSetDimensionPropertiesMutation()
    const {
  // The row and column properties are turned into runs, and a sheet that yields no runs needs no
  // mutation.
  auto runs = ConvertToDimensionInfos(worksheet_->row_count(), worksheet_->col_count(),
                                      worksheet_->dimension());
  if (runs.empty()) return nullptr;
  return std::make_shared<SetDimensionPropertiesMutation>(worksheet_->id(), std::move(runs));
}

Mutations SheetToMutationsConverter::GenerateAddConditionalFormattingMutations() const {
  Mutations mutations;
  for (const auto& formatting : worksheet_->conditional_formatting_manager().formattings()) {
    mutations.push_back(
        std::make_shared<AddConditionalFormattingMutation>(worksheet_->id(), *formatting));
  }
  return mutations;
}

// Each drawing comes after the ranges of its chart that lie on other sheets; those on this sheet
// were made with the chart ranges.
Mutations SheetToMutationsConverter::GenerateDrawingRelatedMutations() const {
  const DrawingManager& drawings = workbook_->drawing_manager();
  std::vector<std::string> ids = drawings.drawing_ids();
  // The ids are sorted in a local copy, so the result does not depend on the order in which the
  // manager keeps them.
  std::sort(ids.begin(), ids.end());
  Mutations mutations;
  for (const std::string& id : ids) {
    const auto drawing = drawings.GetDrawing(id);
    if (drawing == nullptr || drawing->sheet_id() != worksheet_->id()) continue;
    if (drawing->IsChart()) {
      for (const std::string& range_id : GetAllDataRangeIdsFromChart(drawings.GetChart(id))) {
        const auto range = workbook_->workbook_range_manager().Get(range_id);
        // A range on this sheet is skipped because the chart range step has already added it. For
        // a chart here that draws on s1 (this sheet) and s2, only the s2 range is added at this
        // point.
        if (range == nullptr || range->range().sheet_id == worksheet_->id()) continue;
        Append(mutations, GenerateAddWorkbookRangeMutation(*range));
      }
    }
    Append(mutations, GetAddDrawingMutation(*drawing, drawings));
  }
  return mutations;
}

// The filter's id is also the id of its workbook range. The range is added first because the
// filter mutation names it by that id, and if the range cannot be found, the filter is left out
// too.
Mutations SheetToMutationsConverter::GenerateFilterRelatedMutations() const {
  const std::string& filter_id = worksheet_->filter_id();
  if (filter_id.empty()) return {};
  const auto range = workbook_->workbook_range_manager().Get(filter_id);
  if (range == nullptr) return {};
  Mutations mutations;
  Append(mutations, GenerateAddWorkbookRangeMutation(*range));
  mutations.push_back(std::make_shared<AddFilterMutation>(worksheet_->id(), filter_id));
  return mutations;
}

Mutations SheetToMutationsConverter::GeneratePivotTableRelatedMutations() const {
  const PivotTableManager& pivots = workbook_->pivot_table_manager();
  const std::string& sheet_id = worksheet_->id();
  Mutations mutations;
  for (const auto* entry : EntriesById(pivots.tables())) {
    const PivotTable& table = *entry->second;
    const auto cache = pivots.GetCache(table.cache_id);
    if (cache == nullptr) continue;
    const std::string& source_id = PivotSourceId(*cache);
    // The source may be null, either because the cache names no range or because the range is not
    // in the workbook. `add_source` reads through this pointer, so it may be called only after a
    // null check.
    const auto source =
        source_id.empty() ? nullptr : workbook_->workbook_range_manager().Get(source_id);
    const auto add_source = [&] {
      mutations.push_back(std::make_shared<AddWorkbookRangeMutation>(
          source_id, source->range(), model::STWorkbookRangeType_pivot));
    };
    // A table placed on this sheet is added again together with its cache, and with its source
    // range wherever that lies. A table on another sheet whose source lies here is still in the
    // workbook after the deletion, so it gets its source range back and is updated, not added.
    if (table.location.sheet_id == sheet_id) {
      if (source != nullptr) add_source();
      mutations.push_back(std::make_shared<AddPivotTableMutation>(table, *cache));
    } else if (source != nullptr && source->range().sheet_id == sheet_id) {
      add_source();
      mutations.push_back(std::make_shared<UpdatePivotTableMutation>(table, *cache));
    }
  }
  return mutations;
}

Mutations SheetToMutationsConverter::GenerateCustomSheetViewRelatedMutations() const {
  const CustomSheetViewManager& views = worksheet_->custom_sheet_view_manager();
  Mutations mutations;
  for (const auto& view : views.views()) {
    // Each view has its own row and column properties, which are turned into runs against the size
    // of the worksheet.
    mutations.push_back(std::make_shared<AddCustomSheetViewMutation>(
        worksheet_->id(), view->view_data,
        ConvertToDimensionInfos(worksheet_->row_count(), worksheet_->col_count(),
                                view->dimension)));
  }
  // The active view is set after all views have been added, since it is named by id. With no
  // active view, nothing is sent.
  if (!views.active_view_id().empty()) {
    mutations.push_back(std::make_shared<SetActiveCustomSheetViewMutation>(worksheet_->id(),
                                                                           views.active_view_id()));
  }
  return mutations;
}

Mutations SheetToMutationsConverter::GenerateCommentMutations() const {
  Mutations mutations;
  for (const auto* entry : EntriesById(workbook_->comment_manager().comment_groups())) {
    // Comment groups are kept for the whole workbook, so those anchored on other sheets are passed
    // over.
    if (entry->second->sheet_id != worksheet_->id()) continue;
    mutations.push_back(GenerateAddCommentMutation(entry->first, *entry->second));
  }
  return mutations;
}

// This takes two passes, because a style can be judged only once the tables of all sheets have
// been seen. Say t1 and t2 on this sheet use style A, t3 on this sheet uses B, and t4 on another
// sheet also uses B. Then A is added once, B is not added, and t1, t2 and t3 follow.
Mutations SheetToMutationsConverter::GenerateTableRelatedMutations() const {
  const auto style_of = [](const Table& table) {
    return table.table == nullptr ? std::string() : table.table->table_style_info().name().value();
  };
  absl::flat_hash_set<std::string> kept_styles;
  // These point into the table manager's own entries, so the manager must not change while they
  // are in use.
  std::vector<const Table*> tables;
  for (const auto* entry : EntriesById(workbook_->table_manager().tables())) {
    const Table& table = *entry->second;
    if (table.range.sheet_id == worksheet_->id()) {
      tables.push_back(&table);
    } else {
      kept_styles.insert(style_of(table));
    }
  }
  Mutations mutations;
  absl::flat_hash_set<std::string> restored_styles;
  for (const Table* table : tables) {
    const std::string style_id = style_of(*table);
    // The insertion comes last in this test and also does the recording: it fails for a style
    // already handled, so two tables that share a style restore it once. An empty id means that
    // the table has no style.
    if (style_id.empty() || kept_styles.contains(style_id) ||
        !restored_styles.insert(style_id).second) {
      continue;
    }
    // A style id that the style manager does not hold gives no mutation, but the table itself is
    // still added.
    if (const auto style = workbook_->table_style_manager().Get(style_id)) {
      mutations.push_back(std::make_shared<AddTableStyleMutation>(style_id, *style));
    }
  }
  // The tables follow all the styles, so a table's restored style is there before the table that
  // names it.
  for (const Table* table : tables) mutations.push_back(std::make_shared<AddTableMutation>(*table));
  return mutations;
}

Mutations ConvertSheetToMutations(std::shared_ptr<Workbook> workbook,
                                  std::shared_ptr<Worksheet> worksheet) {
  return SheetToMutationsConverter(std::move(workbook), std::move(worksheet)).Convert();
}

std::shared_ptr<SetRangeMutation> BuildSetRangeMutation(std::shared_ptr<const Worksheet> worksheet,
                                                        const GridRange& range) {
  const Rect& rect = range.rect;
  if (rect.IsInvalid()) return nullptr;
  // The loop below fills these two stores, adding what each cell uses.
  auto values = std::make_shared<ValueStore>();
  auto styles = std::make_shared<XfStore>();
  auto positions = std::make_unique<SetRangeMutation::Positions>();
  for (const Location& cell : worksheet->StoredCellsIn(rect)) {
    const CellView view = worksheet->GetCellView(cell);
    // The view is paired with the worksheet's own stores, from which the cell's value and style
    // are read, while `values` and `styles` receive them.
    const SourceCell source{view, worksheet->value_store(), worksheet->xf_store()};
    AppendCellDelta(*positions, cell.row, cell.col,
                    GenerateCellDelta(source, values, styles, kAllCellSlots));
  }
  if (positions->empty()) return nullptr;
  // The builder must be made over the same two stores, and its tables generated after the loop,
  // because the cell deltas refer to entries collected there. The mutation keeps the full `range`
  // that was asked for, even when only a few of its cells are stored.
  const CellDeltaBuilder tables(values, styles);
  return std::make_shared<SetRangeMutation>(range, std::move(positions), tables.GenerateXfDelta(),
                                            tables.GenerateValueDelta());
}

std::vector<std::string> GetAllDataRangeIdsFromChart(
    std::shared_ptr<const model::CTChartDataZu> chart) {
  std::vector<std::string> ids;
  if (chart == nullptr) return ids;
  // Ids are passed on as they stand, so a range that the chart lists twice appears twice.
  for (const google::protobuf::StringValue& range : chart->range()) ids.push_back(range.value());
  return ids;
}

}  // namespace brevane::docs::core::sheet
