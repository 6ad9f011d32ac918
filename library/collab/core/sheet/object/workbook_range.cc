/*
 * Carries workbook ranges through edits of rows, columns and sheets. Row and column edits reach
 * WorkbookRangeManager::Shift, which asks the stored range for a shifted copy and puts that copy,
 * or a name reading as an error, in its place. Sheet edits go to RemoveSheet, InsertSheet and
 * MoveSheet, which renumber the scopes of defined names through MoveScopes; they must be called in
 * the order of the sheet edits themselves, because a scope is a position and not a sheet id.
 */
#include "collab/core/sheet/object/workbook_range.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace brevane::docs::core::sheet {
namespace {

// The text of a defined name that points nowhere.
constexpr std::string_view kNowhere = "#REF!";

// A defined name that names no cells: as `record` has it, or "#REF!".
std::shared_ptr<NamedRange> PointingNowhere(const std::string& id, model::CTDefinedName record,
                                            bool as_written) {
  if (!as_written) record.mutable_character_data()->set_value(std::string(kNowhere));
  return std::make_shared<NamedRange>(id, GridRange(), std::move(record));
}

}  // namespace

std::shared_ptr<WorkbookRange> WorkbookRange::Shifted(bool insert, int64_t index, int64_t count,
                                                      model::STDimensionType dimension) const {
  // Clone is virtual, so the copy keeps the derived class and its record; it is changed only
  // before it is handed out.
  std::shared_ptr<WorkbookRange> copy = Clone();
  copy->Shift(insert, index, count, dimension);
  return copy;
}

std::shared_ptr<WorkbookRange> FilterRange::Shifted(bool insert, int64_t index, int64_t count,
                                                    model::STDimensionType dimension) const {
  auto copy = std::static_pointer_cast<FilterRange>(
      WorkbookRange::Shifted(insert, index, count, dimension));
  if (dimension != model::STDimensionType_row || !copy->auto_filter_.has_value()) return copy;
  auto& rows = *copy->auto_filter_->mutable_hidden_rows();
  int kept = 0;
  // Compacts in place: surviving rows swap forward to `kept`, deleted ones end at the tail.
  // Deleting 2 rows at 3 turns {1, 3, 4, 6} into {1, 4}; inserting 2 there gives {1, 5, 6, 8}.
  for (int i = 0; i < rows.size(); ++i) {
    const int64_t row = rows[i].value();
    if (row >= index && !insert && row < index + count) continue;
    if (row >= index) rows[i].set_value(static_cast<int32_t>(insert ? row + count : row - count));
    rows.SwapElements(i, kept++);
  }
  rows.DeleteSubrange(kept, rows.size() - kept);
  return copy;
}

}  // namespace brevane::docs::core::sheet

namespace brevane::docs::core::sheet {

bool WorkbookRangeManager::IsInPrivateRange(const std::string& sheet_id, int64_t row,
                                            int64_t col) const {
  const GridRange cell(sheet_id, Location{row, col}, Location{row, col});
  for (const auto& [id, range] : ranges_) {
    if (range->type() == model::STWorkbookRangeType_private && range->range().Contains(cell)) {
      return true;
    }
  }
  return false;
}

void WorkbookRangeManager::InsertDimension(const std::string& sheet_id, int64_t index,
                                           int64_t count, model::STDimensionType dimension) {
  Shift(true, sheet_id, index, count, dimension);
}

void WorkbookRangeManager::DeleteDimension(const std::string& sheet_id, int64_t index,
                                           int64_t count, model::STDimensionType dimension) {
  Shift(false, sheet_id, index, count, dimension);
}

void WorkbookRangeManager::Shift(bool insert, const std::string& sheet_id, int64_t index,
                                 int64_t count, model::STDimensionType dimension) {
  for (auto it = ranges_.begin(); it != ranges_.end();) {
    // A range of another sheet, or one that names no cells (a defined name kept as its text,
    // such as "#REF!" or a table's column), stays as it is.
    if (it->second->range().sheet_id != sheet_id || it->second->range().IsInvalid()) {
      ++it;
      continue;
    }
    std::shared_ptr<WorkbookRange> moved = it->second->Shifted(insert, index, count, dimension);
    if (moved->range().IsInvalid()) {
      if (moved->type() == model::STWorkbookRangeType_named) {
        // A defined name whose cells are all deleted stays, pointing nowhere, as a spreadsheet
        // keeps it: the formulas that use it read an error, not an unknown name.
        moved = PointingNowhere(it->first, static_cast<const NamedRange&>(*moved).record(), false);
      } else {
        ranges_.erase(it++);
        continue;
      }
    }
    it->second = std::move(moved);
    ++it;
  }
}

bool OutlivesItsSheet(const WorkbookRange& range, int64_t sheet_index) {
  if (range.type() != model::STWorkbookRangeType_named) return false;
  // Workbook scope is -1 and so differs from a sheet's position: for sheet 2, names of scope -1 or
  // 0 stay and one of scope 2 goes. The cast needs a range of the named kind to be a NamedRange.
  return ScopeOf(static_cast<const NamedRange&>(range).record()) != sheet_index;
}

int64_t ScopeOf(const model::CTDefinedName& record) {
  // Presence decides, not the value, because 0 is the first sheet's position.
  return record.has_local_sheet_id() ? int64_t{record.local_sheet_id().value()} : int64_t{-1};
}

void WorkbookRangeManager::RemoveSheet(const std::string& sheet_id, int64_t sheet_index) {
  for (auto it = ranges_.begin(); it != ranges_.end();) {
    const WorkbookRange& range = *it->second;
    if (range.range().sheet_id != sheet_id) {
      // A name of the sheet's scope goes with it wherever it points.
      if (range.type() == model::STWorkbookRangeType_named &&
          !OutlivesItsSheet(range, sheet_index)) {
        ranges_.erase(it++);
      } else {
        ++it;
      }
      continue;
    }
    if (OutlivesItsSheet(range, sheet_index)) {
      // The record is copied as an argument before the assignment releases the range that holds
      // it.
      it->second = PointingNowhere(it->first, static_cast<const NamedRange&>(range).record(),
                                   range.range().IsInvalid());
      ++it;
      continue;
    }
    ranges_.erase(it++);
  }
  // Renumbering waits until the loop has compared scopes with the old positions: after removing
  // sheet 2, scope 3 becomes 2 and would otherwise be taken for the deleted sheet's own.
  MoveScopes([sheet_index](int64_t scope) { return scope > sheet_index ? scope - 1 : scope; });
}

void WorkbookRangeManager::InsertSheet(int64_t sheet_index) {
  // A sheet inserted at 1 leaves scope 0 and moves 1 to 2.
  MoveScopes([sheet_index](int64_t scope) { return scope >= sheet_index ? scope + 1 : scope; });
}

void WorkbookRangeManager::MoveSheet(int64_t from, int64_t to) {
  // Moving 1 to 3 maps 1 to 3, 2 to 1 and 3 to 2; moving 3 to 1 maps 3 to 1, 1 to 2 and 2 to 3.
  MoveScopes([from, to](int64_t scope) {
    if (scope == from) return to;
    if (from < to && scope > from && scope <= to) return scope - 1;
    if (to < from && scope >= to && scope < from) return scope + 1;
    return scope;
  });
}

void WorkbookRangeManager::MoveScopes(absl::FunctionRef<int64_t(int64_t)> position) {
  for (auto& [id, range] : ranges_) {
    if (range->type() != model::STWorkbookRangeType_named) continue;
    const auto& name = static_cast<const NamedRange&>(*range);
    const int64_t scope = ScopeOf(name.record());
    if (scope < 0) continue;
    const int64_t moved = position(scope);
    if (moved == scope) continue;
    model::CTDefinedName record = name.record();
    record.mutable_local_sheet_id()->set_value(static_cast<uint32_t>(moved));
    // Only the mapped value is replaced, so the iteration stays valid; a name whose scope does not
    // move keeps its stored object.
    range = std::make_shared<NamedRange>(id, name.range(), std::move(record));
  }
}

}  // namespace brevane::docs::core::sheet
