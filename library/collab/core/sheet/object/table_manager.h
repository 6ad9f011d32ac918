#pragma once

#include <absl/container/flat_hash_map.h>

#include <memory>
#include <string>

#include "collab/core/sheet/grid/location.h"
#include "collab/core/sheet/grid/range_rtree.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet {

// A named, structured block of cells on one sheet. `range` follows row and column edits; the
// definition's own `ref` and columns stay as they were stored.
struct Table {
  std::string id;
  GridRange range;
  std::shared_ptr<const model::CTTableSml> table;
};

// Every table of the workbook by id, with one R-tree of table blocks per sheet. Stored tables are
// the manager's own copies and never change: a change, a row or column edit included, stores a
// new one, so a table fetched before it keeps the range that it had, and a caller fetches the
// table again to see the edit. A record that a caller holds thus never changes under it, whatever
// is applied meanwhile, and needs no copy to stand for the state before a change. Refused calls
// change nothing; ranges are not checked.
class TableManager {
 public:
  using Tables = absl::flat_hash_map<std::string, std::shared_ptr<const Table>>;

  // Stores a copy of the table and of its definition; refused for a stored id.
  void Add(const Table& table);
  // Replaces the table of the same id; refused for an id not stored.
  void Update(const Table& table);
  void Remove(const std::string& id);
  std::shared_ptr<const Table> Get(const std::string& id) const;

  // Whether any table of the range's sheet shares a cell with it.
  bool HasTable(const GridRange& range) const;

  // Rows or columns of one sheet inserted or deleted. A table whose rows or columns are all
  // deleted is removed: kept with the reversed range that the deletion leaves, it would be written
  // out as a table over cells that no longer exist, which spreadsheet programs refuse to open.
  void InsertDimension(const std::string& sheet_id, int64_t start, int64_t count,
                       model::STDimensionType type);
  void DeleteDimension(const std::string& sheet_id, int64_t start, int64_t count,
                       model::STDimensionType type);

  // Removes every table of a sheet.
  void RemoveSheet(const std::string& sheet_id);

  const Tables& tables() const { return tables_; }
  int64_t ranges_size() const;

 private:
  void AddRTree(const Table& table);
  void RemoveRTree(const Table& table);
  void Shift(bool insert, const std::string& sheet_id, int64_t start, int64_t count,
             model::STDimensionType type);

  absl::flat_hash_map<std::string, RangeRTree<std::string>> sheet_trees_;
  Tables tables_;
};

// The workbook's custom table styles by style id, each the manager's own copy.
class TableStyleManager {
 public:
  // Stores a copy, replacing any style of the id.
  void Add(const std::string& id, const model::CTTableStyleSml& style) {
    styles_.insert_or_assign(id, std::make_shared<const model::CTTableStyleSml>(style));
  }
  void Update(const std::string& id, const model::CTTableStyleSml& style) {
    if (styles_.contains(id)) Add(id, style);
  }
  void Remove(const std::string& id) { styles_.erase(id); }
  std::shared_ptr<const model::CTTableStyleSml> Get(const std::string& id) const {
    const auto found = styles_.find(id);
    return found == styles_.end() ? nullptr : found->second;
  }
  const absl::flat_hash_map<std::string, std::shared_ptr<const model::CTTableStyleSml>>& styles()
      const {
    return styles_;
  }

 private:
  absl::flat_hash_map<std::string, std::shared_ptr<const model::CTTableStyleSml>> styles_;
};

}  // namespace brevane::docs::core::sheet
