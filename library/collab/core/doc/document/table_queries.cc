// The members of Document that find tables, rows and cells.

#include <algorithm>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/document/document.h"
#include "collab/core/doc/error/doc_error_code.h"

namespace brevane::docs::core::doc {
namespace {

using error::code::DocErrorCode;
using Breaks = std::vector<int64_t>;

// Returned by reference where there is nothing to find, so it has to outlive the calls.
constinit const Breaks kNoBreaks;

// The positions within `span` of the entries of `list` that are breaks of `table` itself.
template <typename List>
Breaks FindOwnBreaks(const Document& document, const List& list, Int64Range table,
                     Int64Range span) {
  // The result is in ascending order, which the binary search in CountBefore needs.
  Breaks breaks;
  for (auto entry = list.FindUpper(span.start); entry;) {
    const int64_t pos = entry.position() - 1;
    if (pos >= span.end) break;
    // A break held by another table belongs to a nested one. The search continues behind the end
    // of that table, so its rows and cells are passed in one step.
    if (const Int64Range owner = document.tables().FindPairHolding(pos); owner != table) {
      entry = list.FindUpper(owner.end);
      continue;
    }
    // Placeholder entries divide nothing. ModifyTableList resets the caches when this flag comes
    // into play.
    if (!entry.value().is_placeholder()) breaks.push_back(pos);
    ++entry;
  }
  return breaks;
}

// A break belongs to the part it ends. For the breaks {5, 9}, position 5 gives 0 and 6 gives 1; 10
// gives 2, which PartOf rejects.
int64_t CountBefore(const Breaks& breaks, int64_t pos) {
  return std::ranges::lower_bound(breaks, pos) - breaks.begin();
}

// Part `index` of what `breaks` divide, where the first part starts at `start`.
Int64Range PartOf(const Breaks& breaks, int64_t index, int64_t start) {
  // With the breaks {5, 9} and the start 2, part 0 is {2, 6} and part 1 is {6, 10}: the closing
  // break is included. The check also keeps an empty list from being read.
  if (index < 0 || index >= std::ssize(breaks)) return kInvalidInt64Range;
  const auto last = breaks.begin() + index;
  return {index == 0 ? start : last[-1] + 1, *last + 1};
}

// `part` without the marks of controls of `type` at its start, provided that it then holds `pos`.
Int64Range TrimControls(const Document& document, Int64Range part, model::STSdtType type,
                        int64_t pos) {
  if (!part.IsValid()) return part;
  // End marks are skipped as well as start marks, since the end of a control around the part
  // before stands behind that part's break.
  for (;; ++part.start) {
    const char16_t unit = document.CharAt(part.start);
    if (unit != PlaceHolder::kSdtStart && unit != PlaceHolder::kSdtEnd) break;
    const model::EGSdtPr* mark = document.sdts().Find(part.start + 1);
    if (mark == nullptr || mark->type().val() != type) break;
  }
  // A position on one of the skipped marks is in no part.
  return part.Contains(pos) ? part : kInvalidInt64Range;
}

}  // namespace

// Const, as only the caches change. Both go together, since the cell breaks are found within rows
// that the row breaks define.
void Document::ResetRangesCache() const {
  table_row_breaks_cache_.clear();
  table_cell_breaks_cache_.clear();
}

const Breaks& Document::RowBreaks(Int64Range table) const {
  if (!table.IsValid()) return kNoBreaks;
  // A table is known by its end alone. The reference returned leads into the cache, so it must not
  // be used after ResetRangesCache.
  const auto [cached, is_new] = table_row_breaks_cache_.try_emplace(table.end);
  if (is_new) {
    cached->second = FindOwnBreaks(*this, table_rows(), table, {table.start, table.end - 1});
  }
  return cached->second;
}

// A row that does not exist becomes an invalid range, and that an empty list.
const Breaks& Document::CellBreaks(Int64Range table, int64_t row) const {
  return CellBreaksOfRow(table, PartOf(RowBreaks(table), row, table.start + 1));
}

const Breaks& Document::CellBreaksOfRow(Int64Range table, Int64Range range) const {
  if (!range.IsValid()) return kNoBreaks;
  // The key is the position of the row's break, which does not depend on where the row's start is
  // taken to be.
  const auto [cached, is_new] = table_cell_breaks_cache_.try_emplace(range.end - 1);
  if (is_new) {
    cached->second = FindOwnBreaks(*this, table_cols(), table, {range.start, range.end - 1});
  }
  return cached->second;
}

Int64Range Document::FindTableRange(int64_t pos) const {
  if (pos < 0 || pos >= length() || !tables().IsBalanced()) return kInvalidInt64Range;
  return tables().FindPairHolding(pos);
}

// Gives the positions of the start and end characters. Sorting by start puts a table in front of
// those nested in it.
std::vector<std::pair<int64_t, int64_t>> Document::GetTableBreakIdxs() const {
  std::vector<std::pair<int64_t, int64_t>> marks;
  for (const Int64Range table : tables().ResolveRanges()) {
    marks.emplace_back(table.start, table.end - 1);
  }
  std::ranges::sort(marks);
  return marks;
}

std::vector<Int64Range> Document::FindNestTableRanges(Int64Range table) const {
  std::vector<Int64Range> nested;
  // The search starts behind the table's own start mark and stops before its end mark.
  for (auto mark = tables().FindUpper(table.start + 1); mark && mark.position() < table.end;
       ++mark) {
    const Int64Range range = tables().FindPairHolding(mark.position() - 1);
    // True only at the end mark of a pair, so a nested table is added once, and an inner one
    // before the one around it. Both bounds are keys, hence the start + 1.
    if (range.end == mark.position()) nested.push_back({range.start + 1, range.end});
  }
  return nested;
}

std::vector<int64_t> Document::GetTableRowBreakIdxs(int64_t pos) const {
  return RowBreaks(FindTableRange(pos));
}

std::vector<int64_t> Document::GetTableCellBreakIdxs(int64_t pos, int64_t row) const {
  return CellBreaks(FindTableRange(pos), row);
}

ErrorOr<int64_t> Document::GetRowIndex(int64_t pos) const {
  const Breaks& rows = RowBreaks(FindTableRange(pos));
  // Also reached when `pos` is in no table, as an invalid table has no breaks.
  if (rows.empty()) {
    return MakeError(DocErrorCode::kTableNotFound, error::code::kNoRowBreaksMessage);
  }
  // The end mark lies behind the last break but counts as part of the last row.
  if (CharAt(pos) == PlaceHolder::kTableEnd) return std::ssize(rows) - 1;
  if (pos > rows.back()) return MakeError(DocErrorCode::kBadRowIndex, "unexpected row index");
  return CountBefore(rows, pos);
}

ErrorOr<int64_t> Document::GetColIndex(int64_t pos) const {
  const ErrorOr<int64_t> row = GetRowIndex(pos);
  if (!row.ok()) return MakeErrorBy(row, DocErrorCode::kBadColIndex, "get col index failed");
  const Breaks& cells = CellBreaks(FindTableRange(pos), *row);
  if (cells.empty()) {
    return MakeError(DocErrorCode::kBadColIndex, "get table cell break idxs failed");
  }
  const char16_t unit = CharAt(pos);
  // These two characters stand behind the last cell break of the row and count as its last column.
  if (unit == PlaceHolder::kTableEnd || unit == PlaceHolder::kTableRowBreak) {
    return std::ssize(cells) - 1;
  }
  if (pos > cells.back()) return MakeError(DocErrorCode::kBadColIndex, "unexpected col index");
  return CountBefore(cells, pos);
}

Document::RowAt Document::LocateRow(int64_t pos) const {
  Int64Range table = FindTableRange(pos);
  if (!table.IsValid()) return {.table = table, .row = table};
  // The marks of a table are content of the row around it, so they are located in the outer table.
  // Without one, the row is invalid. GetRowIndex differs here: it counts the end mark to the
  // table's own last row.
  if (pos == table.start || pos == table.end - 1) table = tables().FindPairAround(table.start);
  const Breaks& rows = RowBreaks(table);
  const int64_t index = CountBefore(rows, pos);
  return {.table = table, .index = index, .row = PartOf(rows, index, table.start + 1)};
}

Int64Range Document::FindRowRange(int64_t pos) const {
  return TrimControls(*this, LocateRow(pos).row, model::STSdtType_row, pos);
}

Int64Range Document::FindCellRange(int64_t pos) const {
  // The row's break belongs to the table of the row, so the cells are of that table's row too.
  const RowAt at = LocateRow(pos);
  const Int64Range row = TrimControls(*this, at.row, model::STSdtType_row, pos);
  if (!row.IsValid()) return row;
  // Takes the untrimmed row, as CellBreaks does, so that both fill the cache from the same range.
  // On the break of the row itself, CountBefore gives the number of cells and PartOf no cell.
  const Breaks& cells = CellBreaksOfRow(at.table, at.row);
  const Int64Range cell = PartOf(cells, CountBefore(cells, pos), row.start);
  return TrimControls(*this, cell, model::STSdtType_cell, pos);
}

int64_t Document::GetRows(int64_t pos) const { return std::ssize(RowBreaks(FindTableRange(pos))); }

// Counts the cells of the first row only; other rows may have more or fewer.
int64_t Document::GetColumns(int64_t pos) const {
  return std::ssize(CellBreaks(FindTableRange(pos), 0));
}

// Unlike FindRowRange, this keeps the marks of row controls at the start of the row.
Int64Range Document::GetRowRange(int64_t pos, int64_t row) const {
  const Int64Range table = FindTableRange(pos);
  return PartOf(RowBreaks(table), row, table.start + 1);
}

Int64Range Document::GetCellRange(int64_t pos, int64_t row, int64_t col) const {
  return PartOf(CellBreaks(FindTableRange(pos), row), col, GetRowRange(pos, row).start);
}

std::u16string Document::GetCellText(int64_t pos, int64_t row, int64_t col) const {
  const Int64Range cell = GetCellRange(pos, row, col);
  // The length less one drops the cell break: a cell {2, 6} gives the three characters from 2 on.
  return cell.IsValid() ? SubText(cell.start, cell.length() - 1) : std::u16string();
}

// Counts cells with a vertical merge downwards from the given one, in the same column index. A
// cell without one gives 0, not 1.
int64_t Document::GetRowSpan(int64_t pos, int64_t row, int64_t col) const {
  for (int64_t count = 0;; ++count) {
    // The end of a cell's range is the key of its break, under which its properties are stored.
    const model::CTTcPr* cell = table_cols().Find(GetCellRange(pos, row + count, col).end);
    if (cell == nullptr || !cell->has_v_merge()) return count;
  }
}

}  // namespace brevane::docs::core::doc
