/*
 * Pins down the sheet limits at their exact edges: the last position that passes, the first that
 * fails, and the code and wording of each failure. It also checks how an extent grows when rows
 * and columns compete for the cell limit. The expected numbers depend on the limits in force,
 * which one test switches halfway through.
 */
#include "collab/ooxml/io/spreadsheet/importer/cache/sheet_limits.h"

#include <gtest/gtest.h>

#include "bedrock/limits/limits.h"
#include "collab/core/sheet/grid/max_size.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

TEST(SheetLimitsTest, NamesTheLimitThatASheetBreaks) {
  EXPECT_FALSE(TestRangeLimit(199999, 0));
  EXPECT_FALSE(TestRangeLimit(0, 1999));
  EXPECT_FALSE(TestRangeLimit(1499, 999)) << "1,500,000 cells exactly";
  EXPECT_TRUE(TestRangeLimit(200000, 0));
  EXPECT_TRUE(TestRangeLimit(0, 2000));
  // Each side fits by itself, but 1000 rows times 2000 columns make 2000000 cells, above the limit
  // of 1500000.
  EXPECT_TRUE(TestRangeLimit(999, 1999));
  const ErrorRef rows = TestRangeLimitError("Data", 200000, 0);
  EXPECT_EQ(rows.code(), kRowLimitCode);
  EXPECT_EQ(rows->message, "worksheet(Data) row size (200001) limited");
  EXPECT_EQ(SheetLimitInWords(rows.code()), "a sheet holds at most 200000 rows");
  const ErrorRef columns = TestRangeLimitError("", 0, 2000);
  EXPECT_EQ(columns.code(), kColumnLimitCode);
  EXPECT_EQ(columns->message, "col size (2001) limited");
  EXPECT_EQ(SheetLimitInWords(columns.code()), "a sheet holds at most 2000 columns");
  const ErrorRef cells = TestRangeLimitError("", 999, 1999);
  EXPECT_EQ(cells.code(), kCellLimitCode);
  EXPECT_EQ(cells->message, "cell size limited row(1000), col(2000), cell(2000000).");
  EXPECT_EQ(SheetLimitInWords(cells.code()), "a sheet holds at most 1500000 cells");
  EXPECT_TRUE(TestRangeLimitError("Data", 1499, 999).ok());

  // From here to the end of the test the larger limits hold: 1048576 rows and 16384 columns. The
  // full sheet has 17179869184 cells, more than 32 bits can count, so this also exercises the
  // 64-bit product.
  const core::sheet::MaxSizeScope format_sizes(false);
  EXPECT_FALSE(TestRangeLimit(1048575, 16383)) << "the whole sheet is allowed";
  EXPECT_TRUE(TestRangeLimit(1048576, 0));
  EXPECT_TRUE(TestRangeLimit(0, 16384));
  const ErrorRef format_rows = TestRangeLimitError("Data", 1048576, 0);
  EXPECT_EQ(format_rows.code(), kRowLimitCode);
  EXPECT_EQ(format_rows->message, "worksheet(Data) row size (1048577) limited");
  EXPECT_EQ(SheetLimitInWords(format_rows.code()), "a sheet holds at most 1048576 rows");
  EXPECT_TRUE(TestRangeLimitError("Data", 1048575, 16383).ok());
}

TEST(SheetLimitsTest, NamesTheBudgetOfContentCells) {
  // The budget itself passes and one cell more fails. Row 9 is 0-based and appears as 10 in the
  // message.
  EXPECT_TRUE(TestContentCellLimitError("Data", 9, limits::kMaxContentCells).ok());
  const ErrorRef cells = TestContentCellLimitError("Data", 9, limits::kMaxContentCells + 1);
  EXPECT_EQ(cells.code(), kWorkbookLimitCode);
  EXPECT_EQ(cells->message,
            Format("worksheet(Data) cells with content limited row(10), cell({}). A workbook "
                   "holds at most {} cells with content",
                   limits::kMaxContentCells + 1, limits::kMaxContentCells));
}

// The styles of a sheet reach as far as its rows, and then its columns, may go.
TEST(SheetLimitsTest, ReachesAsFarAsTheLimitsAllow) {
  struct Case {
    core::sheet::Location end;
    core::sheet::Location to;
    core::sheet::Location reached;
  };
  // The first case fits whole, and in the second the target lies before the end, which stays put.
  // In the fourth, 1000 rows leave 1500000 / 1000 = 1500 columns, so the last is 1499. In the
  // fifth, rows go first and take all 200000, leaving 7 columns, so the last is 6.
  const Case cases[] = {
      {{9, 9}, {99, 99}, {99, 99}},
      {{9, 9}, {5, 5}, {9, 9}},
      {{0, 25}, {1048575, 0}, {57691, 25}},
      {{999, 0}, {999, 16383}, {999, 1499}},
      {{0, 0}, {1048575, 16383}, {199999, 6}},
  };
  for (const Case& c : cases) {
    const core::sheet::Location reached = ReachWithinLimits(c.end, c.to);
    EXPECT_EQ(reached, c.reached) << reached.row << " " << reached.col;
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::sheet
