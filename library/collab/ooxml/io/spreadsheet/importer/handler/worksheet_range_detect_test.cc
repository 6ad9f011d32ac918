#include "collab/ooxml/io/spreadsheet/importer/handler/worksheet_range_detect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace brevane::docs::ooxml::importer::sheet {
namespace {

// A pivot table widens the range to its location, up to the sheet's last row and column. One past
// them fails the import, but its reference does not even read.
TEST(WorksheetRangeDetectTest, PivotTablesWidenTheRangeToTheirLocations) {
  struct Case {
    std::string location;
    std::string outcome;
    int64_t end_row;
    int64_t end_col;
  };
  const Case cases[] = {
      {"B300:AC310", "", 309, 28},
      {"XFA1048570:XFD1048576", "", 1048575, 16383},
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

}  // namespace
}  // namespace brevane::docs::ooxml::importer::sheet
