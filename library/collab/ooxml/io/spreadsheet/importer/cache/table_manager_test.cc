/*
 * Builds tables from nothing but a `ref`, adds them to a fresh manager and checks which are kept
 * and with what 0-based rectangle.
 */
#include "collab/ooxml/io/spreadsheet/importer/cache/table_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

namespace brevane::docs::ooxml::importer::sheet {
namespace {

// Null leaves the field unset, while "" sets it to empty text, so the two cases stay distinct.
std::shared_ptr<model::CTTableSml> Table(const char* ref) {
  auto table = std::make_shared<model::CTTableSml>();
  if (ref != nullptr) table->mutable_ref()->set_value(ref);
  return table;
}

TEST(TableManagerTest, KeepsTablesWithTheBlockOfTheirRef) {
  TableManager manager;
  const auto first = Table("A1:C10");
  manager.AddTable(first);
  manager.AddTable(Table("B5"));
  // Overlapping tables are not compared.
  manager.AddTable(Table("A1:C10"));
  ASSERT_EQ(manager.tables().size(), 3);
  EXPECT_EQ(manager.tables()[0].table, first);  // Shared, not copied.
  const core::sheet::Rect& range = manager.tables()[0].range;
  // Both ends are inclusive and count from 0: row 10 becomes 9 and column C becomes 2.
  EXPECT_EQ(std::make_tuple(range.start.row, range.start.col, range.end.row, range.end.col),
            std::make_tuple(0, 0, 9, 2));
  // A single cell gives a rectangle whose start and end are the same.
  const core::sheet::Rect& cell = manager.tables()[1].range;
  EXPECT_EQ(std::make_tuple(cell.start.row, cell.start.col, cell.end.row, cell.end.col),
            std::make_tuple(4, 1, 4, 1));
}

TEST(TableManagerTest, LeavesOutTablesWithoutAUsableRef) {
  // "C3:A1" parses but ends before it starts; the others are no cell or block at all.
  for (const char* ref : {static_cast<const char*>(nullptr), "", "A1:B2:C3", "C3:A1", "Table1"}) {
    TableManager manager;
    manager.AddTable(Table(ref));
    EXPECT_TRUE(manager.tables().empty()) << (ref == nullptr ? "(none)" : ref);
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::sheet
