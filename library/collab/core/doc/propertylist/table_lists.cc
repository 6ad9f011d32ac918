/*
 * Finds which row or cell holds a place in the text by walking the break entries around it.
 * TableBreakList<T>::Range() serves both levels: FindDivided() names the stretch that the breaks
 * divide, the inside of a table for TableRow and a row for TableCol, which asks the row list. So
 * set_tables(), and for cells set_table_rows(), must come first.
 */
#include "collab/core/doc/propertylist/table_lists.h"

#include "bedrock/intrinsic/check.h"

namespace brevane::docs::core::doc::propertylist {

std::vector<Int64Range> Table::FindNestTableRanges(Int64Range range) const {
  std::vector<Int64Range> nested;
  for (Iterator mark = FindUpper(range.start); mark && mark.position() < range.end;
       mark = FindUpper(nested.back().end)) {
    // A key lies one behind its mark, so as an index it falls inside the table that the mark
    // opens.
    const Int64Range table = Range(mark.position());
    if (!table.IsValid()) break;
    nested.push_back(table);
  }
  return nested;
}

template <typename T>
const Table& TableBreakList<T>::tables() const {
  CHECK_NOT_FALSE(tables_ != nullptr);
  return *tables_;
}

template <typename T>
Int64Range TableBreakList<T>::Range(int64_t index) const {
  while (true) {
    const Int64Range divided = FindDivided(index);
    if (!divided.IsValid()) return kInvalidInt64Range;
    const Iterator before = FindBreakBefore(index, divided);
    const Iterator after = FindBreakAfter(index, divided);
    // The entry on the opening boundary is the left edge of the first part; without it that part
    // has no range.
    if (!before || before.position() < divided.start || !after || after.position() > divided.end) {
      return kInvalidInt64Range;
    }
    if (after.position() < divided.end) return {before.position(), after.position()};
    // `index` is on the mark that closes the level above. That mark belongs to the part that holds
    // the whole table, so the search goes on behind the table.
    index = tables().Range(index).end;
  }
}

// These two stop at a break of `divided` itself, or else at the first entry on or past its edge.
template <typename T>
auto TableBreakList<T>::FindBreakBefore(int64_t index, Int64Range divided) const -> Iterator {
  Iterator entry = this->FindFloor(index);
  while (entry && entry.position() > divided.start) {
    if (const Int64Range table = tables().Range(entry.position() - 1);
        table.start >= divided.start) {
      // A break that ends just where the nested table starts has this very key, so it is still
      // found.
      entry = this->FindFloor(table.start);
    } else if (this->IsPlaceholder(entry.value())) {
      --entry;
    } else {
      break;
    }
  }
  return entry;
}

template <typename T>
auto TableBreakList<T>::FindBreakAfter(int64_t index, Int64Range divided) const -> Iterator {
  Iterator entry = this->FindUpper(index);
  while (entry && entry.position() < divided.end) {
    if (const Int64Range table = tables().Range(entry.position() - 1);
        table.start >= divided.start) {
      entry = this->FindUpper(table.end);
    } else if (this->IsPlaceholder(entry.value())) {
      ++entry;
    } else {
      break;
    }
  }
  return entry;
}

template <typename T>
Int64Range TableBreakList<T>::GetDeleteImpactedRange(int64_t start, int64_t length) const {
  const int64_t end = start + length;
  // With rows [2,7) and [7,10), deleting [4,8) cuts both and takes in [2,10).
  return WidenToCutStructures(
      {start, end}, Range(start), Range(this->FindExact(end) ? end + 1 : end),
      [this](Int64Range part) { return Range(tables().Range(part.start).start); });
}

template <typename T>
DocChangeDiffRef TableBreakList<T>::DescribeInsert(int64_t key) const {
  const Int64Range divided = FindDivided(key);
  const Int64Range split = Range(key);
  // An entry at `key` stands on character key - 1. Outside a part, or right before the closing
  // mark, that character is reported alone.
  if (!split.IsValid() || divided.end == key + 1) return MakeModifyChangeDiff(key - 1);
  return MakeChangeDiff(ChangeType::kReplace, split, split);
}

// The header declares these extern and the members are defined here, so another T needs a line in
// both.
template class TableBreakList<model::CTTrPr>;
template class TableBreakList<model::CTTcPr>;

Int64Range TableRow::FindDivided(int64_t index) const {
  const Int64Range table = tables().Range(index);
  return table.IsValid() ? Int64Range{table.start + 1, table.end} : kInvalidInt64Range;
}

Int64Range TableCol::FindDivided(int64_t index) const {
  CHECK_NOT_FALSE(table_rows_ != nullptr);
  return table_rows_->Range(index);
}

}  // namespace brevane::docs::core::doc::propertylist
