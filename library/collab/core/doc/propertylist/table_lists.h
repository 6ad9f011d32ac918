// A table is its start mark, its rows and its end mark. A row is its cells and a row break; a cell
// is its content, which may hold tables, and a cell break.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/core/doc/propertylist/base/placeholder_range_list.h"
#include "collab/core/doc/propertylist/base/property_list.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::core::doc::propertylist {

// One entry on each table start and end. It needs set_text().
class Table final
    : public TextMarkList<model::CTTbl, PlaceHolder::kTableStart, PlaceHolder::kTableEnd> {
 public:
  Table()
      : TextMarkList({.placeholders = ListPolicy::Placeholders::kFrozen,
                      .reports = ListPolicy::Reports::kOwnMark}) {}

  int64_t FindTableStart(int64_t position) const { return FindBegin(position); }
  int64_t FindTableEnd(int64_t position) const { return FindEnd(position); }

  // The outermost tables whose entries lie strictly between the ends of `range`, in text order.
  std::vector<Int64Range> FindNestTableRanges(Int64Range range) const;

  void GetAllUserIds(std::set<std::string>& user_ids) const override;
};

// What the lists of rows and of cells share: breaks that divide the structure one level up, with
// placeholder values on that level's own marks. They need set_tables(), on a copy too.
template <typename T>
class TableBreakList : public PropertyList<T> {
 public:
  using Iterator = PositionIterator<T>;

  TableBreakList() : PropertyList<T>({.placeholders = ListPolicy::Placeholders::kKept}) {}

  void set_tables(std::shared_ptr<const Table> tables) { tables_ = std::move(tables); }

  // The row or cell that holds `index`, its break included. A mark of the level above belongs to
  // the row or cell that holds its whole table, if there is one. Nested tables are stepped over.
  Int64Range Range(int64_t index) const final;

  // Takes in whole the outermost rows or cells that hold only one end of the deletion.
  Int64Range GetDeleteImpactedRange(int64_t start, int64_t length) const final;

 protected:
  const Table& tables() const;

  // What the breaks around `index` divide: from where the first part starts to the key of the mark
  // that closes the level above.
  virtual Int64Range FindDivided(int64_t index) const = 0;

 private:
  DocChangeDiffRef DescribeInsert(int64_t key) const final;
  Iterator FindBreakBefore(int64_t index, Int64Range divided) const;
  Iterator FindBreakAfter(int64_t index, Int64Range divided) const;

  std::shared_ptr<const Table> tables_;
};

extern template class TableBreakList<model::CTTrPr>;
extern template class TableBreakList<model::CTTcPr>;

// One entry on each row break, and a placeholder value on each table start and end.
class TableRow final : public TableBreakList<model::CTTrPr> {
 public:
  void GetAllUserIds(std::set<std::string>& user_ids) const override;

 private:
  Int64Range FindDivided(int64_t index) const override;
};

// One entry on each cell break, and a placeholder value on each row break, table start and end.
// It needs set_table_rows() as well as set_tables().
class TableCol final : public TableBreakList<model::CTTcPr> {
 public:
  void set_table_rows(std::shared_ptr<const TableRow> rows) { table_rows_ = std::move(rows); }

  void GetAllUserIds(std::set<std::string>& user_ids) const override;

 private:
  Int64Range FindDivided(int64_t index) const override;

  std::shared_ptr<const TableRow> table_rows_;
};

}  // namespace brevane::docs::core::doc::propertylist
