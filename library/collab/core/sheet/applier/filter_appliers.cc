// The appliers that set and clear a worksheet's auto filter, and the row order of a sorted custom
// view filter. A sheet's filter is a workbook range of the filter kind; the sheet keeps its id.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "collab/core/sheet/applier/applier_rows.h"
#include "collab/core/sheet/applier/checks.h"
#include "collab/core/sheet/applier/filter_view.h"
#include "collab/core/sheet/mutation/base/sheet_error.h"
#include "collab/core/sheet/mutation/object/workbook_mutations.h"
#include "collab/core/sheet/object/dirty_range.h"
#include "collab/core/sheet/object/sheet_view.h"
#include "collab/core/sheet/object/workbook_range.h"
#include "collab/core/sheet/workbook/sheet_permission.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

// ---- Sorting ----

// Ties are meant: a rating sorts among numbers and a checkbox among booleans.
int32_t TypePriority(SortableValueType type) {
  // Only the order of the numbers matters. Ascending, pictures come first, then numbers, text,
  // booleans and errors. The rank of empty keys never decides a place, since SortsBefore settles
  // them before it compares ranks.
  switch (type) {
    case SortableValueType::kSortEmpty:
      return 95;
    case SortableValueType::kSortImage:
      return 96;
    case SortableValueType::kSortNumber:
    case SortableValueType::kSortStar:
      // The shared rank sends a rating and a number on to the comparison of values, so a rating of
      // 3 falls between the numbers 2 and 4.
      return 97;
    case SortableValueType::kSortString:
      return 98;
    case SortableValueType::kSortBool:
    case SortableValueType::kSortCheckbox:
      return 99;
    case SortableValueType::kSortError:
      return 100;
  }
  // Reached only by a value that is none of the enumerators.
  return 95;
}

// The sort key of one cell. Only the field that belongs to `type` is filled; the others keep their
// defaults and are not compared.
struct SortableValue {
  SortableValueType type = SortableValueType::kSortEmpty;
  bool bool_value = false;
  double number_value = 0;
  // An owned copy, so the key does not depend on the cell view it was read from.
  std::string string_value;
};

// One data row with its key. The row number travels with the key through the sort, because it is
// what the finished map points to.
struct SortableColsContent {
  int32_t row = 0;
  SortableValue key;  // Of the first sort condition, the only one that orders.
};

// True for a plain number and for a formula whose result is one. KeyOf asks this before it reads a
// number, since a rating cell is recognised by its extension and may hold something else.
bool IsNumberCell(const CellView& cell) {
  if (!cell.has_value()) return false;
  if (cell.type() == model::STCellType_number) return true;
  return cell.type() == model::STCellType_formula &&
         cell.GetFormula().formula_result().type() == model::STCellValueType_number;
}

bool IsBoolCell(const CellView& cell) {
  if (!cell.has_value()) return false;
  if (cell.type() == model::STCellType_bool) return true;
  return cell.type() == model::STCellType_formula &&
         cell.GetFormula().formula_result().type() == model::STCellValueType_bool;
}

// Finds the kind first and then reads only the value of that kind, so the comparisons of the sort
// work on copies and never go back to the cell.
SortableValue KeyOf(const CellView& cell) {
  SortableValue key{.type = GetSortableValueType(cell)};
  switch (key.type) {
    case SortableValueType::kSortNumber:
    case SortableValueType::kSortStar:
      // A rating without a number sorts as the lowest one.
      if (IsNumberCell(cell)) key.number_value = cell.GetNumberValue();
      break;
    case SortableValueType::kSortString:
      key.string_value = cell.GetStringValue();
      break;
    case SortableValueType::kSortBool:
    case SortableValueType::kSortCheckbox:
      // A checkbox without a boolean value keeps false and sorts with the unchecked ones.
      if (IsBoolCell(cell)) key.bool_value = cell.GetBoolValue();
      break;
    // Empty cells, pictures and errors have no value to compare, so their kind alone is the key.
    default:
      break;
  }
  return key;
}

// Bytes compared as signed values: every byte of a multi-byte character orders before ASCII.
bool SignedLess(std::string_view a, std::string_view b) {
  // The explicit cast fixes the result on platforms where plain char is unsigned. In UTF-8, "é"
  // starts with byte 0xC3, which is -61 as a signed value, and so comes before "A", which is 65.
  return std::ranges::lexicographical_compare(a, b, [](char x, char y) {
    return static_cast<signed char>(x) < static_cast<signed char>(y);
  });
}

// Whether `a` sorts before `b`; empty keys go last in both directions.
bool SortsBefore(const SortableValue& a, const SortableValue& b, bool descending) {
  const int32_t pa = TypePriority(a.type);
  const int32_t pb = TypePriority(b.type);
  // Keys of different rank are ordered without a look at their values: ascending, the number 5
  // comes before the text "1".
  if (pa != pb) {
    // Both tests for empty come before the direction is applied; otherwise a descending sort could
    // not keep empty keys at the end. Two empty keys have equal ranks and do not get here.
    if (a.type == SortableValueType::kSortEmpty) return false;
    if (b.type == SortableValueType::kSortEmpty) return true;
    return descending ? pa > pb : pa < pb;
  }
  switch (a.type) {
    case SortableValueType::kSortNumber:
    case SortableValueType::kSortStar: {
      // Not-a-number, which no cell should hold, sorts after every number, so that the order
      // stays one the sort can rely on.
      const bool a_nan = std::isnan(a.number_value);
      const bool b_nan = std::isnan(b.number_value);
      // If only `b` is not a number, `a` goes first in either direction; if both are, neither
      // does. Plain comparisons would make such a value equal to both 1 and 2, which are not equal
      // to each other, and the sort requires a consistent order.
      if (a_nan || b_nan) return !a_nan && b_nan;
      return descending ? a.number_value > b.number_value : a.number_value < b.number_value;
    }
    case SortableValueType::kSortBool:
    case SortableValueType::kSortCheckbox:
      // False counts as less than true, so ascending puts unchecked boxes first.
      return descending ? a.bool_value > b.bool_value : a.bool_value < b.bool_value;
    case SortableValueType::kSortString:
      // Descending swaps the operands instead of negating the result: negation would put each of
      // two equal texts before the other, which a sort comparison must not do.
      return descending ? SignedLess(b.string_value, a.string_value)
                        : SignedLess(a.string_value, b.string_value);
    // Two keys of the same rank without a value are equivalent, so neither goes first.
    default:
      return false;
  }
}

// ---- Appliers ----

const Worksheet* LoadedWorksheetOf(const Workbook& workbook, const std::string& sheet_id) {
  // Gives up the shared pointer, so the result is good only while the workbook keeps the sheet. It
  // may be null, and the callers test for that.
  return workbook.sheet_manager().GetWorksheetById(sheet_id).get();
}

// Tests in order that the filter range exists, that the sheet has no filter yet, and that the user
// may edit the range. The first failure is the one answered.
ErrorRef CheckAddFilter(const Workbook& workbook, const Mutation& mutation,
                        const SheetPermission* permission) {
  const auto& change = AsSheetMutation<AddFilterMutation>(mutation);
  const auto range = workbook.workbook_range_manager().Get(change.filter_id());
  // An id that belongs to a range of another kind is answered as not found, just like an unknown
  // id.
  if (range == nullptr || range->type() != model::STWorkbookRangeType_filter) {
    return MutWorkbookRangeNotFoundError();
  }
  const Worksheet* worksheet = LoadedWorksheetOf(workbook, change.sheet_id());
  // A worksheet holds one filter id at a time, so adding is refused even when the id is the one
  // already set. A null worksheet skips this test.
  if (worksheet != nullptr && !worksheet->filter_id().empty()) {
    return MutRepeatSheetFilterIdError();
  }
  if (permission == nullptr) return nullptr;
  // A named copy, because the span needs the address of an object that lives through the call.
  const GridRange block = range->range();
  return CheckRangeEditPermission(change.sheet_id(), *permission, std::span(&block, 1));
}

// Does not ask whether the sheet has a filter. Removing from a sheet without one passes, marks no
// rows and sets the empty id again.
ErrorRef CheckRemoveFilter(const Workbook&, const Mutation& mutation,
                           const SheetPermission* permission) {
  if (permission == nullptr) return nullptr;
  // Asks for the right to edit the sheet, where adding a filter asks for the right to edit its
  // range.
  return CheckSheetEditPermission(AsSheetMutation<RemoveFilterMutation>(mutation).sheet_id(),
                                  *permission);
}

// Each row that the filter hides, whole, must be calculated again.
void MarkHiddenRows(Workbook& workbook, const std::string& filter_id) {
  const auto range = workbook.workbook_range_manager().Get(filter_id);
  // A dynamic_cast of null gives null, so the test below covers a missing range as well as one of
  // another class.
  const auto* filter = dynamic_cast<const FilterRange*>(range.get());
  if (filter == nullptr || !filter->auto_filter()) return;
  DirtyRangeTracker& tracker = workbook.mutable_dirty_range_trackers().formula_tracker;
  for (const google::protobuf::Int32Value& row : filter->auto_filter()->hidden_rows()) {
    // One range per hidden row, from column 0 to the open bound: hidden row 7 gives {7, 0} to {7,
    // kOpenBound}. The sheet id comes from the filter's own range.
    tracker.AddDirtyRanges(
        kDirtyRangeForUserModify,
        {GridRange(filter->range().sheet_id, Rect({row.value(), 0}, {row.value(), kOpenBound}))});
  }
}

// Finds the filter by the id in the mutation, so unlike the removal it does not depend on what the
// sheet holds.
void MarkAddedFilter(Workbook& workbook, const Mutation& mutation) {
  MarkHiddenRows(workbook, AsSheetMutation<AddFilterMutation>(mutation).filter_id());
}

// Read before the sheet step empties the id.
void MarkRemovedFilter(Workbook& workbook, const Mutation& mutation) {
  const Worksheet* worksheet =
      LoadedWorksheetOf(workbook, AsSheetMutation<RemoveFilterMutation>(mutation).sheet_id());
  if (worksheet != nullptr && !worksheet->filter_id().empty()) {
    MarkHiddenRows(workbook, worksheet->filter_id());
  }
}

// The cast to Worksheet is unchecked and relies on the sheet step named in the applier's entry
// below, which must stay one for worksheets.
ErrorRef SetFilter(Workbook&, Sheet& sheet, const Mutation& mutation) {
  static_cast<Worksheet&>(sheet).set_filter_id(
      AsSheetMutation<AddFilterMutation>(mutation).filter_id());
  return nullptr;
}

// Empties only the id that the sheet keeps; the filter range in the workbook is not touched here.
ErrorRef ClearFilter(Workbook&, Sheet& sheet, const Mutation&) {
  static_cast<Worksheet&>(sheet).set_filter_id({});
  return nullptr;
}

}  // namespace

SortableValueType GetSortableValueType(const CellView& cell) {
  // The extension is looked at before the value, so a checkbox, picture or rating keeps its kind
  // even when the cell has no value.
  if (const std::shared_ptr<const TxData>& tx = cell.tx_data()) {
    switch (tx->ext_type) {
      case model::STCellExtType_checkbox:
        return SortableValueType::kSortCheckbox;
      case model::STCellExtType_image:
        return SortableValueType::kSortImage;
      case model::STCellExtType_star:
        return SortableValueType::kSortStar;
      default:
        break;
    }
  }
  // Must come after the extension test, or a checkbox without a value would count as empty.
  if (!cell.has_value()) return SortableValueType::kSortEmpty;
  switch (cell.type()) {
    case model::STCellType_bool:
      return SortableValueType::kSortBool;
    case model::STCellType_number:
      return SortableValueType::kSortNumber;
    case model::STCellType_error:
      return SortableValueType::kSortError;
    case model::STCellType_string:
    case model::STCellType_richString:
      return cell.GetStringValue().empty() ? SortableValueType::kSortEmpty
                                           : SortableValueType::kSortString;
    case model::STCellType_formula:
      // A formula is ranked by its stored result, so it sorts among plain cells that show the same
      // kind of value.
      switch (cell.GetFormula().formula_result().type()) {
        case model::STCellValueType_string:
          return SortableValueType::kSortString;
        case model::STCellValueType_number:
          return SortableValueType::kSortNumber;
        case model::STCellValueType_bool:
          return SortableValueType::kSortBool;
        case model::STCellValueType_error:
          return SortableValueType::kSortError;
        default:
          return SortableValueType::kSortEmpty;
      }
    default:
      return SortableValueType::kSortEmpty;
  }
}

void RefreshFilterViewSortedMap(Worksheet& worksheet, const std::string& view_id) {
  CustomSheetViewManager& views = worksheet.mutable_custom_sheet_view_manager();
  if (view_id.empty()) {
    views.ResetSort({});
    return;
  }
  const CustomSheetView* view = views.Get(view_id);
  // Returning here, as at the tests below, leaves the map of an earlier call installed; only the
  // empty id above clears it.
  if (view == nullptr || view->view_data.filter_id().value().empty()) return;
  // Held as a shared pointer to the end of the function, because `conditions` and `block` refer
  // into the range.
  const auto range = worksheet.GetWorkbookRange(view->view_data.filter_id().value());
  const auto* filter = dynamic_cast<const FilterRange*>(range.get());
  if (filter == nullptr || !filter->auto_filter()) return;
  const auto& conditions = filter->auto_filter()->sort_state().sort_condition();
  if (conditions.empty()) return;
  const model::CTSortCondition& first_condition = conditions[0];
  const Rect& block = filter->range().rect;
  // The first row of the filter is its header and stays in place: a block that starts at row 4
  // sorts from row 5 on.
  const int64_t first = block.start.row + 1;
  // Limited to the rows that the sheet has: a block ending at row 20 on a sheet of 10 rows gives
  // 9.
  const int64_t last = std::min<int64_t>(block.end.row, worksheet.row_count() - 1);

  // The rows below the header that hold a value, in order.
  std::set<int64_t> rows;
  // A filter that is only a header, or that has no data row inside the sheet, gives first > last.
  // No rows are collected then, and an empty map is installed at the end.
  if (first <= last) {
    const auto cells = worksheet.cell_data_grid().NewCellDataGridView(
        DimensionFirst::kRow, Rect({first, 0}, {last, kOpenBound}));
    // The view yields cells, so a row with several of them comes up repeatedly; the set keeps it
    // once.
    for (auto cell = cells.begin(); !cell.at_end(); ++cell) rows.insert(cell.row());
  }
  // Used as a column of the sheet, not as an offset from the first column of the filter.
  const auto column = static_cast<int32_t>(first_condition.col_index().value());
  std::vector<SortableColsContent> sorted;
  sorted.reserve(rows.size());
  for (const int64_t row : rows) {
    const auto r = static_cast<int32_t>(row);
    // A collected row may have nothing in the sort column; its key is then empty and the row goes
    // to the end.
    sorted.push_back({.row = r, .key = KeyOf(worksheet.GetCellView(r, column))});
  }
  const bool descending = first_condition.descending().value();
  std::ranges::sort(sorted,
                    [descending](const SortableColsContent& a, const SortableColsContent& b) {
                      return SortsBefore(a.key, b.key, descending);
                    });
  // From view row to data row. With first = 1 and the numbers 5, 9 and 1 in rows 1 to 3, ascending
  // order is rows 3, 1, 2, which gives 1 to 3, 2 to 1 and 3 to 2.
  std::map<int32_t, int32_t> map;
  for (size_t k = 0; k < sorted.size(); ++k) {
    const auto view_row = static_cast<int32_t>(first + static_cast<int64_t>(k));
    // A row that stays in its place gets no entry, so rows that are already in order give an empty
    // map.
    if (view_row != sorted[k].row) map.emplace(view_row, sorted[k].row);
  }
  views.ResetSort(std::move(map));
}

// Its workbook function marks the rows that the filter hides, and its sheet function then stores
// the filter id on the worksheet.
const MutationApplier kAddFilterApplier{
    .name = "AddFilterApplier",
    .kind = mutation::pb::Type_add_filter,
    .check_template = CheckTemplate::kWorksheet,
    .affected = AffectedSheets::kOwnSheet,
    .sheet_step = SheetStep::kLoadedWorksheet,
    .reverse_affected = AffectedSheets::kOwnSheet,
    .sheet_of = SheetIdOf<AddFilterMutation>,
    .check = CheckAddFilter,
    .apply_in_workbook = MarkAddedFilter,
    .apply_in_sheet = SetFilter,
    .needs_sheet_check = true,
};

// The workbook function must run before the sheet function: it takes only the sheet id from the
// mutation and learns the filter from the id on the worksheet, which ClearFilter empties.
const MutationApplier kRemoveFilterApplier{
    .name = "RemoveFilterApplier",
    .kind = mutation::pb::Type_remove_filter,
    .check_template = CheckTemplate::kWorksheet,
    .affected = AffectedSheets::kOwnSheet,
    .sheet_step = SheetStep::kLoadedWorksheet,
    .reverse_affected = AffectedSheets::kOwnSheet,
    .sheet_of = SheetIdOf<RemoveFilterMutation>,
    .check = CheckRemoveFilter,
    .apply_in_workbook = MarkRemovedFilter,
    .apply_in_sheet = ClearFilter,
    .needs_sheet_check = true,
};

}  // namespace brevane::docs::core::sheet
