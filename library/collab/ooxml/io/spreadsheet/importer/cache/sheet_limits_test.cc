#include "collab/ooxml/io/spreadsheet/importer/cache/sheet_limits.h"

#include <gtest/gtest.h>

#include "bedrock/limits/limits.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

TEST(SheetLimitsTest, NamesTheEdgeOrBudgetThatASheetBreaks) {
  EXPECT_FALSE(TestRangeLimit(1048575, 16383));
  EXPECT_TRUE(TestRangeLimit(1048576, 0));
  EXPECT_TRUE(TestRangeLimit(0, 16384));
  const ErrorRef rows = TestRangeLimitError("Data", 1048576, 0);
  EXPECT_EQ(rows.code(), kRowLimitCode);
  EXPECT_EQ(rows->message, "worksheet(Data) row size (1048577) limited");
  const ErrorRef columns = TestRangeLimitError("", 0, 16384);
  EXPECT_EQ(columns.code(), kColumnLimitCode);
  EXPECT_EQ(columns->message, "col size (16385) limited");
  EXPECT_TRUE(TestRangeLimitError("Data", 1048575, 16383).ok());

  EXPECT_TRUE(TestContentCellLimitError("Data", 9, 9, limits::kMaxContentCells).ok());
  const ErrorRef cells = TestContentCellLimitError("Data", 9, 9, limits::kMaxContentCells + 1);
  EXPECT_EQ(cells.code(), kCellLimitCode);
  EXPECT_EQ(cells->message, Format("worksheet(Data) cell size limited row(10), col(10), cell({}).",
                                   limits::kMaxContentCells + 1));
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::sheet
