/*
 * Turns auto filters into workbook range mutations for a worksheet, a table or a custom view. Each
 * of the three builders first settles the block the filter covers, then hands over to
 * BuildFilterWbMut, which fills in the filter message it is given and wraps it with a fresh id.
 * The worksheet and table builders pass a copy of their filter, while the custom view builder
 * passes the view's own, so the caller's view changes.
 */
#include "collab/ooxml/io/spreadsheet/importer/transform/filters.h"

#include <algorithm>
#include <vector>

#include "bedrock/logging/log.h"
#include "collab/core/sheet/mutation/object/workbook_mutations.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/sheet_util.h"
#include "collab/ooxml/io/spreadsheet/importer/transform/set_cell.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

constexpr Logger kLog{"BuildFilterMutation"};
constexpr Logger kTableLog{"BuildTableFilterMutation "};
constexpr Logger kViewLog{"BuildCustomViewFilterMutation "};

// Each condition's column and format; a reference that cannot be read drops the sort state.
void CleanSortState(const WorkbookCache& workbook, const WorksheetCache& sheet,
                    model::CTAutoFilter& filter) {
  // This test comes before the mutable call below, which would otherwise give a filter without a
  // sort state an empty one.
  if (filter.sort_state().sort_condition().empty()) return;
  for (model::CTSortCondition& condition : *filter.mutable_sort_state()->mutable_sort_condition()) {
    // Only the rectangle is used, so the sheet id stays empty.
    const ErrorOr<core::sheet::GridRange> sorted = RefToGridRange("", condition.ref().value());
    if (!sorted.ok()) {
      kLog.I("sort condition warning: {}", sorted.error->message);
      filter.clear_sort_state();
      // Clearing the sort state frees the list this loop walks, so the function must return at
      // once.
      return;
    }
    const core::sheet::Rect kept = core::sheet::Intersect(sorted->rect, sheet.worksheet_range.rect);
    // A condition wholly outside the worksheet range stays as it was, with its format id and no
    // column set.
    if (kept.IsInvalid()) continue;
    // The last column of the clipped block counts: "B2:D9" gives index 3 for D, or 2 when the
    // worksheet range ends at column C.
    condition.mutable_col_index()->set_value(static_cast<int32_t>(kept.end.col));
    if (condition.has_dxf_id()) {
      *condition.mutable_dxf() = workbook.style_manager.GetDxf(condition.dxf_id().value());
      condition.clear_dxf_id();
    }
  }
}

}  // namespace

std::shared_ptr<core::sheet::AddWorkbookRangeMutation> BuildFilterWbMut(
    const core::sheet::GridRange& range, const std::unordered_set<int32_t>& hidden_rows,
    const std::string& custom_sheet_view_id, const WorkbookCache& workbook,
    const WorksheetCache& sheet, GlobalIDResolver& ids, model::CTAutoFilter& filter) {
  const std::string id = ids.GenerateIoUniqueId();
  std::vector<int32_t> rows;
  for (const int32_t row : hidden_rows) {
    // Only the lower edge is tested: with an end row of 9, hidden rows {12, 4, 7} become 4 and 7.
    if (row <= range.rect.end.row) rows.push_back(row);
  }
  // An unordered set has no fixed iteration order; sorting makes the output the same on each run.
  std::ranges::sort(rows);
  for (const int32_t row : rows) filter.add_hidden_rows()->set_value(row);
  CleanSortState(workbook, sheet, filter);
  for (model::CTFilterColumn& column : *filter.mutable_filter_column()) {
    if (!column.has_color_filter()) continue;
    model::CTColorFilter& listed = *column.add_color_filters();
    // The copy must be made before the single field is cleared, as clearing wipes its source.
    // Unlike a sort condition, the listed filter keeps its format id beside the inline format.
    listed = column.color_filter();
    column.clear_color_filter();
    *listed.mutable_dxf() = workbook.style_manager.GetDxf(listed.dxf_id().value());
  }
  if (custom_sheet_view_id.empty()) {
    return std::make_shared<core::sheet::AddWorkbookRangeMutation>(id, range, filter);
  }
  return std::make_shared<core::sheet::AddWorkbookRangeMutation>(id, range, filter,
                                                                 custom_sheet_view_id);
}

ErrorOr<core::MutationList> BuildAddFilterMutation(const model::CTWorksheet& worksheet,
                                                   const WorkbookCache& workbook,
                                                   WorksheetCache& sheet, GlobalIDResolver& ids) {
  core::MutationList mutations;
  FilterManager* manager = sheet.filter_manager.get();
  // An empty list is a success here: the sheet has no filter to add.
  if (manager == nullptr || !manager->filter_range()) return mutations;
  const core::sheet::Rect kept =
      core::sheet::Intersect(manager->filter_range()->rect, sheet.worksheet_range.rect);
  if (kept.IsInvalid()) {
    LeftOutPastEnd left_out(sheet, "auto filters");
    left_out.Add(worksheet.auto_filter().ref().value());
    left_out.Warn();
    return mutations;
  }
  const core::sheet::GridRange range(sheet.sheet_info.id, kept);
  // The manager takes the clipped range, so whoever asks it later sees the block that the mutation
  // carries.
  manager->set_filter_range(range);
  model::CTAutoFilter filter = worksheet.auto_filter();
  auto added = BuildFilterWbMut(range, manager->hidden_rows(), "", workbook, sheet, ids, filter);
  // The id is read before the move, which leaves the pointer null.
  const std::string id = added->id();
  mutations.push_back(std::move(added));
  // This names the range by id, so it follows the mutation that adds that range.
  mutations.push_back(std::make_shared<core::sheet::AddFilterMutation>(sheet.sheet_info.id, id));
  return mutations;
}

std::shared_ptr<core::sheet::AddWorkbookRangeMutation> BuildTableFilterMutation(
    const SheetTable& table, const WorkbookCache& workbook, const WorksheetCache& sheet,
    GlobalIDResolver& ids) {
  if (!table.table->has_auto_filter()) return nullptr;
  model::CTAutoFilter filter = table.table->auto_filter();
  const ErrorOr<core::sheet::GridRange> range =
      RefToBlock(sheet.sheet_info.id, filter.ref().value());
  if (!range.ok()) {
    kTableLog.W("invalid auto filter ref:{}", filter.ref().value());
    return nullptr;
  }
  // The filter's block as its manager read it, which is the same text.
  if (!table.range.ContainsRect(range->rect)) {
    // A table's filter is refused rather than clipped: for table A1:D10, a filter over A1:D11
    // gives no mutation.
    kTableLog.W("auto filter ref:{} has exceed table ref:{}", filter.ref().value(),
                table.table->ref().value());
    return nullptr;
  }
  // Stands in for a table without a filter manager, whose filter then lists no hidden rows; being
  // static, it outlives the reference bound to it.
  static const std::unordered_set<int32_t> kNoRows;
  const std::unordered_set<int32_t>& hidden = table.filter ? table.filter->hidden_rows() : kNoRows;
  return BuildFilterWbMut(*range, hidden, "", workbook, sheet, ids, filter);
}

std::shared_ptr<core::sheet::AddWorkbookRangeMutation> BuildCustomViewFilterMutation(
    model::CTCustomSheetView& view, const FilterManager* filter, const WorkbookCache& workbook,
    const WorksheetCache& sheet, GlobalIDResolver& ids, const std::string& guid) {
  // Tested before the mutable call, which could add an empty auto filter to the view.
  if (filter == nullptr) return nullptr;
  model::CTAutoFilter& auto_filter = *view.mutable_auto_filter();
  const ErrorOr<core::sheet::GridRange> range =
      RefToBlock(sheet.sheet_info.id, auto_filter.ref().value());
  if (!range.ok()) {
    kViewLog.W("invalid auto filter ref:{}", auto_filter.ref().value());
    return nullptr;
  }
  const core::sheet::Rect kept = core::sheet::Intersect(range->rect, sheet.worksheet_range.rect);
  if (kept.IsInvalid()) {
    LeftOutPastEnd left_out(sheet, "custom view filters");
    left_out.Add(auto_filter.ref().value());
    left_out.Warn();
    return nullptr;
  }
  return BuildFilterWbMut(core::sheet::GridRange(sheet.sheet_info.id, kept), filter->hidden_rows(),
                          guid, workbook, sheet, ids, auto_filter);
}

}  // namespace brevane::docs::ooxml::importer::sheet
