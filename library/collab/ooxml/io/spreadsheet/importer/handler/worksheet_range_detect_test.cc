#include "collab/ooxml/io/spreadsheet/importer/handler/worksheet_range_detect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace brevane::docs::ooxml::importer::sheet {
namespace {

// A pivot table widens the range to its location, up to the sheet's last row and column and as many
// cells as a sheet may hold. One past them fails the import.
TEST(WorksheetRangeDetectTest, PivotTablesWidenTheRangeToTheirLocations) {
  struct Case {
    std::string location;
    std::string outcome;
    int64_t end_row;
    int64_t end_col;
  };
  const Case cases[] = {
      {"B300:AC310", "", 309, 28},
      // Too long for 26 columns: the sheet keeps the columns it needs.
      {"A199990:C200000", "", 199999, 2},
      {"A199990:C200001", "[14036]worksheet(Data) row size (200001) limited", 0, 0},
      {"BXX1:BXY2", "[14037]worksheet(Data) col size (2001) limited", 0, 0},
      {"A1000:BXX1000",
       "[14038]worksheet(Data) cell size limited row(1000), col(2000), cell(2000000).", 0, 0},
      // Its reference does not even read past the format's edge.
      {"A1048570:C1048577", "", 199, 25},
  };
  for (const Case& c : cases) {
    const auto workbook = std::make_shared<WorkbookCache>();
    WorksheetCache sheet(workbook);
    sheet.sheet_info.name = "Data";
    auto definition = std::make_shared<model::CTPivotTableDefinition>();
    definition->mutable_location()->mutable_ref()->set_value(c.location);
    sheet.pivot_tables.AddTableDefinition("t1", "c1", definition);
    model::CTWorksheet worksheet;
    const ErrorRef error = RebuildWorkSheetGridRange(*workbook, sheet, worksheet);
    EXPECT_EQ(error.ok() ? std::string() : error->ToString(), c.outcome) << c.location;
    if (!c.outcome.empty()) continue;
    EXPECT_EQ(sheet.worksheet_range.rect.end.row, c.end_row) << c.location;
    EXPECT_EQ(sheet.worksheet_range.rect.end.col, c.end_col) << c.location;
  }
}

// A column definition widens the sheet to its first column alone, as far as the limits allow: one
// over the columns to the format's end must not take the columns, and so the cells, of a long
// sheet.
TEST(WorksheetRangeDetectTest, ColumnDefinitionsWidenTheRangeByTheirFirstColumn) {
  struct Case {
    int64_t last_row;  // 1-based, of the one cell with a value, in column J
    std::vector<std::pair<int32_t, int32_t>> columns;
    int64_t end_row;
    int64_t end_col;
  };
  const Case cases[] = {
      {6, {{1, 16384}}, 199, 25},
      {5000, {{1, 16384}}, 4999, 25},
      {100000, {{12, 16384}}, 99999, 11},
      {6, {{3, 3}, {40, 41}, {45, 1024}}, 199, 44},
      // Past the columns that the sheet's rows leave it: the definition is left out.
      {1000, {{1800, 16384}}, 999, 1499},
  };
  for (const Case& c : cases) {
    const auto workbook = std::make_shared<WorkbookCache>();
    WorksheetCache sheet(workbook);
    model::CTWorksheet worksheet;
    model::CTRowSml& row = *worksheet.mutable_sheet_data()->add_row();
    row.mutable_r()->set_value(static_cast<int32_t>(c.last_row));
    model::CTCell& cell = *row.add_c();
    cell.mutable_r()->set_value("J" + std::to_string(c.last_row));
    cell.mutable_v()->set_value("1");
    model::CTCols& cols = *worksheet.add_cols();
    for (const auto& [min, max] : c.columns) {
      model::CTCol& col = *cols.add_col();
      col.mutable_min()->set_value(min);
      col.mutable_max()->set_value(max);
      col.mutable_style()->set_value(1);
    }
    ASSERT_TRUE(RebuildWorkSheetGridRange(*workbook, sheet, worksheet).ok()) << c.last_row;
    EXPECT_EQ(sheet.worksheet_range.rect.end.row, c.end_row) << c.last_row;
    EXPECT_EQ(sheet.worksheet_range.rect.end.col, c.end_col) << c.last_row;
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::sheet
