/*
 * Checks and applies the mutations that change a table: inserting and deleting rows or columns,
 * merging and unmerging cells, and setting cell properties, column widths and row heights. Each
 * Check finds the table through FindTable and turns a misfit into a mutation error. Each
 * ApplyInPage finds it again through TableOf and, when its own tests fail, leaves the table as it
 * is without reporting anything. The helpers that judge a position, range or index list serve both
 * sides, so a rule changed there changes for both.
 */
#include <cstdint>
#include <memory>

#include "collab/core/slide/applier/appliers.h"
#include "collab/core/slide/table/table.h"

namespace brevane::docs::core::slide {
namespace {

// The table that a table mutation addresses, or the refusal of its opening step.
struct FoundTable {
  // The table is set only when the error is OK. Callers have to test the error before they touch
  // the table, which is null after a refusal.
  MutationErrorPtr error;
  std::shared_ptr<Table> table;
};

template <typename M>
FoundTable FindTable(const Presentation& presentation, const M& mutation) {
  ErrorOr<BaseShape> shape =
      CheckShapeAndTypeMutation(presentation, mutation, mutation.page_id(), mutation.shape_id(),
                                mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_TABLE);
  if (!shape.ok()) return {MakeMutationErrorBy(shape.error, MutShapeNotFoundError, mutation)};
  // The cast does no check at run time; it rests on the type that CheckShapeAndTypeMutation was
  // asked to require above.
  return {MakeSlideMutationOK(), std::static_pointer_cast<Table>(shape.val)};
}

// The lookup for the apply side, which has a page but no presentation and no way to return an
// error. Null stands for an id that yields no table, and callers then return at once.
template <typename M>
std::shared_ptr<Table> TableOf(Page& page, const M& mutation) {
  ErrorOr<Table> table = page.GetTableById(mutation.shape_id());
  return table.ok() ? table.val : nullptr;
}

TableRange ToRange(const TableCellRange& range) {
  return TableRange({range.start_row, range.start_col}, {range.end_row, range.end_col});
}

// A range of whole rows or columns stands anywhere; any other must lie in the table.
ErrorRef CheckTableRangeInTable(const TableRange& range, const Table& table) {
  if (range.IsInvalid()) return MutTableRangeInvalidError();
  // Such ranges pass without a look at their bounds, so whatever receives the range afterwards
  // cannot assume that its end lies in the table.
  if (range.IsRow() || range.IsCol() || range.IsAll()) return {};
  // The end is inclusive, hence >=. In a table of 3 rows and 4 columns the last cell is row 2,
  // column 3: an end there passes, and an end at row 3 is refused.
  if (range.end().row >= table.row_count() || range.end().col >= table.col_count()) {
    return MutTableOutOfRangeError();
  }
  return {};
}

// What an insert of `count` before `index` refuses, for rows (`rows` true) or columns.
const ErrorConst* InsertRefusal(const Table& table, int64_t index, int64_t count, bool rows) {
  const int64_t lines = rows ? table.row_count() : table.col_count();
  const int64_t across = rows ? table.col_count() : table.row_count();
  // An index equal to the number of lines is allowed and means adding at the end: with 3 rows,
  // index 3 passes and 4 is refused.
  if (index > lines) return &MutInsertTableOutOfRangeError;
  const int64_t after = lines + count;
  if (rows ? ExceedsTableLimits(after, across) : ExceedsTableLimits(across, after)) {
    return &MutExceedTableLimitedError;
  }
  return nullptr;
}

// A delete must lie in the table and leave a row (column).
const ErrorConst* DeleteRefusal(const Table& table, int64_t index, int64_t count, bool rows) {
  const int64_t lines = rows ? table.row_count() : table.col_count();
  // With 4 rows, index 0 and count 4 is refused since no row would remain. Index 1 and count 3
  // ends exactly at 4 and passes, leaving row 0. Index 3 and count 2 reaches 5 and is refused.
  if (index > lines || (index == 0 && count >= lines) || index + count > lines) {
    return &MutDeleteTableOutOfRangeError;
  }
  return nullptr;
}

// The common Check of the four insert and delete mutations. M must be the real type of the
// mutation, as the static_cast does not verify it, and must offer index() and count().
template <typename M>
MutationErrorPtr CheckLines(const Presentation& presentation, const BaseSlideMutation& mutation,
                            bool insert, bool rows) {
  const auto& lines = static_cast<const M&>(mutation);
  FoundTable found = FindTable(presentation, lines);
  // The move is needed to avoid a copy: a returned member of a local is not moved by itself.
  if (!found.error->ok()) return std::move(found.error);
  const ErrorConst* refusal = insert
                                  ? InsertRefusal(*found.table, lines.index(), lines.count(), rows)
                                  : DeleteRefusal(*found.table, lines.index(), lines.count(), rows);
  return refusal != nullptr ? MakeMutationError(*refusal, lines) : MakeSlideMutationOK();
}

// The opening step, then the range check of merges and cell properties.
template <typename M>
FoundTable CheckRange(const Presentation& presentation, const M& mutation) {
  // On success the found table is handed on, so that merge and unmerge can ask its merge manager
  // without a second lookup.
  FoundTable found = FindTable(presentation, mutation);
  if (!found.error->ok()) return found;
  if (ErrorRef error = CheckTableRangeInTable(ToRange(mutation.range()), *found.table)) {
    return {MakeMutationErrorBy(error, MutTableRangeInvalidError, mutation)};
  }
  return found;
}

template <typename M>
bool ExtentsFit(const M& mutation, int64_t count) {
  // One bad index refuses the whole list, so widths or heights are set for all entries or for
  // none. With 3 columns the indices 0 to 2 fit. An empty list fits any table.
  for (const auto& entry : mutation.entries()) {
    if (entry.index() < 0 || entry.index() >= count) return false;
  }
  return true;
}

}  // namespace

bool ExceedsTableLimits(int64_t rows, int64_t cols) {
  // The order matters: the product is computed only once both sides are within their own limits,
  // which keeps huge counts out of the multiplication. CheckTableSize has the last word, and
  // anything but null from it counts as exceeding.
  return rows > kMaxTableRows || cols > kMaxTableColumns || rows * cols > kMaxTableCells ||
         CheckTableSize(rows, cols) != nullptr;
}

MutationErrorPtr InsertTableRowApplier::Check(const Presentation& presentation,
                                              const BaseSlideMutation& mutation) const {
  return CheckLines<InsertTableRowMutation>(presentation, mutation, true, true);
}
void InsertTableRowApplier::ApplyInPage(Page& page, const BaseSlideMutation& mutation) const {
  const auto& insert = Of(mutation);
  const auto table = TableOf(page, insert);
  // The limits are tested again on the table as it is now, which may have changed since Check ran.
  // The refusal is a pointer, so any non-null one ends the call with the table unchanged.
  if (table == nullptr || insert.IsInvalid() ||
      InsertRefusal(*table, insert.index(), insert.count(), true)) {
    return;
  }
  static_cast<void>(table->InsertRow(insert.index(), insert.count()));
}

MutationErrorPtr InsertTableColApplier::Check(const Presentation& presentation,
                                              const BaseSlideMutation& mutation) const {
  return CheckLines<InsertTableColMutation>(presentation, mutation, true, false);
}
void InsertTableColApplier::ApplyInPage(Page& page, const BaseSlideMutation& mutation) const {
  const auto& insert = Of(mutation);
  const auto table = TableOf(page, insert);
  if (table == nullptr || insert.IsInvalid() ||
      InsertRefusal(*table, insert.index(), insert.count(), false)) {
    return;
  }
  static_cast<void>(table->InsertCol(insert.index(), insert.count()));
}

MutationErrorPtr DeleteTableRowApplier::Check(const Presentation& presentation,
                                              const BaseSlideMutation& mutation) const {
  return CheckLines<DeleteTableRowMutation>(presentation, mutation, false, true);
}
void DeleteTableRowApplier::ApplyInPage(Page& page, const BaseSlideMutation& mutation) const {
  const auto& remove = Of(mutation);
  const auto table = TableOf(page, remove);
  // Repeated here so that a delete which no longer fits, say because another one ran first, cannot
  // take the last row.
  if (table == nullptr || remove.IsInvalid() ||
      DeleteRefusal(*table, remove.index(), remove.count(), true)) {
    return;
  }
  table->DeleteRow(remove.index(), remove.count());
}

MutationErrorPtr DeleteTableColApplier::Check(const Presentation& presentation,
                                              const BaseSlideMutation& mutation) const {
  return CheckLines<DeleteTableColMutation>(presentation, mutation, false, false);
}
void DeleteTableColApplier::ApplyInPage(Page& page, const BaseSlideMutation& mutation) const {
  const auto& remove = Of(mutation);
  const auto table = TableOf(page, remove);
  if (table == nullptr || remove.IsInvalid() ||
      DeleteRefusal(*table, remove.index(), remove.count(), false)) {
    return;
  }
  table->DeleteCol(remove.index(), remove.count());
}

MutationErrorPtr MergeTableCellsApplier::Check(const Presentation& presentation,
                                               const BaseSlideMutation& mutation) const {
  const auto& merge = Of(mutation);
  FoundTable found = CheckRange(presentation, merge);
  if (!found.error->ok()) return std::move(found.error);
  // Asked only after the range check has passed, so the merge manager is not given a range marked
  // invalid, nor a plain cell range that ends outside the table.
  if (!found.table->merge_manager()->IsMergeValid(ToRange(merge.range()))) {
    return MakeMutationError(MutMergeTableRangeInvalidError, merge);
  }
  return MakeSlideMutationOK();
}
void MergeTableCellsApplier::ApplyInPage(Page& page, const BaseSlideMutation& mutation) const {
  const auto& merge = Of(mutation);
  const auto table = TableOf(page, merge);
  if (table == nullptr || merge.IsInvalid() ||
      CheckTableRangeInTable(ToRange(merge.range()), *table)) {
    return;
  }
  table->Merge(ToRange(merge.range()));
}

MutationErrorPtr UnmergeTableCellsApplier::Check(const Presentation& presentation,
                                                 const BaseSlideMutation& mutation) const {
  const auto& unmerge = Of(mutation);
  FoundTable found = CheckRange(presentation, unmerge);
  if (!found.error->ok()) return std::move(found.error);
  if (!found.table->merge_manager()->IsUnmergeValid(ToRange(unmerge.range()))) {
    return MakeMutationError(MutUnmergeTableRangeInvalidError, unmerge);
  }
  return MakeSlideMutationOK();
}
void UnmergeTableCellsApplier::ApplyInPage(Page& page, const BaseSlideMutation& mutation) const {
  const auto& unmerge = Of(mutation);
  const auto table = TableOf(page, unmerge);
  if (table == nullptr || unmerge.range().IsInvalid()) return;
  table->Unmerge(ToRange(unmerge.range()));
}

MutationErrorPtr SetTableCellPropertiesApplier::Check(const Presentation& presentation,
                                                      const BaseSlideMutation& mutation) const {
  return CheckRange(presentation, Of(mutation)).error;
}
void SetTableCellPropertiesApplier::ApplyInPage(Page& page,
                                                const BaseSlideMutation& mutation) const {
  const auto& set = Of(mutation);
  const auto table = TableOf(page, set);
  // No separate test for an invalid range is needed, as CheckTableRangeInTable refuses it first.
  // The clear flag travels along with the properties, and the table decides how the two combine.
  if (table == nullptr || CheckTableRangeInTable(ToRange(set.range()), *table)) return;
  table->SetCellProperties(ToRange(set.range()), set.table_cell_properties(),
                           set.table_cell_properties_i());
}

MutationErrorPtr SetTableColWidthsApplier::Check(const Presentation& presentation,
                                                 const BaseSlideMutation& mutation) const {
  const auto& set = Of(mutation);
  FoundTable found = FindTable(presentation, set);
  if (!found.error->ok()) return std::move(found.error);
  if (!ExtentsFit(set, found.table->col_count())) {
    return MakeMutationError(MutSetTableColWidthOutRangeError, set);
  }
  return MakeSlideMutationOK();
}
void SetTableColWidthsApplier::ApplyInPage(Page& page, const BaseSlideMutation& mutation) const {
  const auto& set = Of(mutation);
  const auto table = TableOf(page, set);
  // The index list is tested in full before the first width is set, so a bad entry cannot leave
  // the columns half changed.
  if (table == nullptr || set.IsInvalid() || !ExtentsFit(set, table->col_count())) return;
  for (const auto& entry : set.entries()) {
    table->SetTableColWidth(entry.index(), entry.index(), entry.width());
  }
}

MutationErrorPtr SetTableRowHeightsApplier::Check(const Presentation& presentation,
                                                  const BaseSlideMutation& mutation) const {
  const auto& set = Of(mutation);
  FoundTable found = FindTable(presentation, set);
  if (!found.error->ok()) return std::move(found.error);
  if (!ExtentsFit(set, found.table->row_count())) {
    return MakeMutationError(MutTableOutOfRangeError, set);
  }
  return MakeSlideMutationOK();
}
void SetTableRowHeightsApplier::ApplyInPage(Page& page, const BaseSlideMutation& mutation) const {
  const auto& set = Of(mutation);
  const auto table = TableOf(page, set);
  if (table == nullptr || set.IsInvalid() || !ExtentsFit(set, table->row_count())) return;
  // Entries are applied in the order sent, so when an index occurs twice the later height is set
  // after the earlier one.
  for (const auto& entry : set.entries()) {
    table->SetTableRowHeight(entry.index(), entry.index(), entry.height());
  }
}

}  // namespace brevane::docs::core::slide
