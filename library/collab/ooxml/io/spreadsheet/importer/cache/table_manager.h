// The table parts of the worksheet being imported, kept until the worksheet becomes commands.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "collab/core/sheet/grid/location.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::importer::sheet {

class FilterManager;

// One table part with the block of its `ref`.
struct SheetTable {
  std::shared_ptr<model::CTTableSml> table;
  core::sheet::Rect range = core::sheet::Rect({0, 0}, {0, 0});
  // Of the table's auto filter, once the worksheet's cells are about to be read; null without one.
  std::shared_ptr<FilterManager> filter;
};

class TableManager {
 public:
  // Keeps the table with its parsed `ref`; a table whose `ref` is not a cell or block is logged
  // and left out. Overlapping tables are all kept.
  void AddTable(std::shared_ptr<model::CTTableSml> table);

  // In the order they were added.
  const std::vector<SheetTable>& tables() const { return tables_; }
  std::vector<SheetTable>& mutable_tables() { return tables_; }

 private:
  std::vector<SheetTable> tables_;
};

}  // namespace brevane::docs::ooxml::importer::sheet
