/*
 * Puts a sheet change record through the changes that rewrite it and checks what is left. Busy
 * files records of many kinds on sheet "S", with a few elsewhere as controls; the tests then
 * delete the sheet, insert and delete rows, or merge a second diff in, and compare the result with
 * positions worked out by hand. The rest check which arguments are refused and the exact text of
 * DescribeChangeDiff. Records are looked up by index, so the order of the calls in Busy matters.
 */
#include "collab/core/sheet/command/diff/sheet_change_diff.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "collab/core/sheet/command/diff/merge_change_diffs.h"

namespace brevane::docs::core::sheet {
namespace {

constexpr auto kRow = model::STDimensionType_row;
constexpr auto kCol = model::STDimensionType_col;

// Both rows are included and the columns are 0 to 3, so a row change alters only the row bounds of
// the result.
GridRange Rows(const std::string& sheet, int64_t first, int64_t last) {
  return GridRange(sheet, Location{first, 0}, Location{last, 3});
}

// Records of every kind on sheet "S", and a few elsewhere.
SheetChangeDiff Busy() {
  SheetChangeDiff diff;
  // This comes before the ranges: recorded after them, a column put in at 0 would move their
  // columns from 0 to 3 on to 1 to 4, and the comparisons with Rows would fail.
  diff.AddInsertedDimension("S", kCol, 0, 1);
  diff.AddRange(Rows("S", 5, 7), RangeDiffSource(RangeDiffSource::kContent));
  diff.AddRange(Rows("T", 5, 7), RangeDiffSource(RangeDiffSource::kFill));
  diff.AddMerge(Rows("S", 5, 6));
  diff.AddInsertedDrawing("S", model::STDrawingType_chart, "d1");
  diff.AddInsertedConditionalFormatting("S", "cf", {Rows("S", 5, 7), Rows("S", 20, 21)});
  diff.AddInsertedFilter("S", "f");
  diff.AddInsertedCustomSheetView("S", "v");
  diff.AddInsertedComment("g", kGlobal, "", kInvalidGridRange);
  diff.AddInsertedComment("a", kAnchor, "S", GridRange("S", Location{6, 1}, Location{6, 1}));
  diff.AddInsertedComment("b", kAnchor, "T", GridRange("T", Location{6, 1}, Location{6, 1}));
  diff.AddInsertedPivotTable("p", "c");
  diff.AddInsertedWorkbookRange("w", model::STWorkbookRangeType_named, Rows("S", 5, 7));
  return diff;
}

std::vector<std::string> CommentIds(const SheetChangeDiff& diff) {
  std::vector<std::string> ids;
  for (const CommentDiff& comment : diff.comment_diffs) ids.push_back(comment.id);
  return ids;
}

TEST(SheetChangeDiff, ADeletedSheetLosesEverythingRecordedUnderIt) {
  SheetChangeDiff diff = Busy();
  diff.AddMovedSheet("S");
  diff.AddMetaUpdatedSheet("S");
  EXPECT_EQ(diff.range_diffs.at("S").size(), 1u);
  diff.AddDeletedSheet("S");
  // The sheet's key itself must be gone from each map, not just its list emptied.
  for (const bool held :
       {diff.range_diffs.contains("S"), diff.merge_unmerge_diffs.contains("S"),
        diff.drawing_diffs.contains("S"), diff.conditional_formatting_diffs.contains("S"),
        diff.filter_diffs.contains("S"), diff.custom_sheet_view_diffs.contains("S"),
        diff.col_dimension_diffs.contains("S")}) {
    EXPECT_FALSE(held);
  }
  EXPECT_EQ(diff.range_diffs.at("T").size(), 1u);
  // The global comment has no sheet and "b" is on "T", so only "a" goes with "S".
  EXPECT_EQ(CommentIds(diff), (std::vector<std::string>{"g", "b"}));
  EXPECT_EQ(diff.pivot_table_diffs.size(), 1u);
  EXPECT_EQ(diff.workbook_range_diffs.size(), 1u);
  ASSERT_EQ(diff.sheet_diffs.size(), 3u);
  EXPECT_EQ(diff.sheet_diffs[0].diff_type, kUpdated);
  EXPECT_EQ(diff.sheet_diffs[1].diff_type, kUpdated);
  EXPECT_EQ(diff.sheet_diffs[2].diff_type, kDeleted);
}

TEST(SheetChangeDiff, RowChangesMoveTheRangesOfTheirSheet) {
  SheetChangeDiff diff = Busy();
  // Two rows at 3 push rows 5 to 7 down to 7 to 9 and the comment from row 6 to 8. The merge goes
  // to rows 7 and 8, the second conditional range to 22 and 23.
  diff.AddInsertedDimension("S", kRow, 3, 2);
  EXPECT_EQ(diff.range_diffs.at("S")[0].range, Rows("S", 7, 9));
  EXPECT_EQ(diff.range_diffs.at("T")[0].range, Rows("T", 5, 7));
  EXPECT_EQ(diff.comment_diffs[1].range.rect.start.row, 8);
  EXPECT_EQ(diff.workbook_range_diffs[0].new_range, Rows("S", 5, 7));
  const DimensionDiff& inserted = diff.row_dimension_diffs.at("S").at(0);
  EXPECT_EQ(inserted.index, 3);
  EXPECT_EQ(inserted.count, 2);
  EXPECT_EQ(inserted.diff_type, kInserted);

  // Rows 6 to 10 go: the range and the merge on them, the anchored comment and one conditional
  // range; the conditional format's record stays with the other range.
  diff.AddDeletedDimension("S", kRow, 6, 5);
  // A row deletion empties the list but keeps the sheet's key, so at() still finds it, unlike
  // after a deleted sheet.
  EXPECT_TRUE(diff.range_diffs.at("S").empty());
  EXPECT_TRUE(diff.merge_unmerge_diffs.at("S").empty());
  EXPECT_EQ(CommentIds(diff), (std::vector<std::string>{"g", "b"}));
  const ConditionalFormattingDiff& cf = diff.conditional_formatting_diffs.at("S").at(0);
  ASSERT_EQ(cf.ranges.size(), 1u);
  // This range lay at rows 22 and 23, below the five deleted rows, and so moves up to 17 and 18.
  EXPECT_EQ(cf.ranges[0], Rows("S", 17, 18));
  diff.AddDeletedDimension("S", kRow, 17, 2);
  // Even with its last range gone the record stays.
  EXPECT_TRUE(diff.conditional_formatting_diffs.at("S").at(0).ranges.empty());
  EXPECT_EQ(diff.conditional_formatting_diffs.at("S").size(), 1u);
}

TEST(SheetChangeDiff, ArgumentsThatFailTheirCheckRecordNothing) {
  SheetChangeDiff diff;
  diff.AddInsertedDimension("S", kRow, -1, 2);
  diff.AddInsertedDimension("S", kRow, 1, -1);
  diff.AddInsertedDimension("S", model::STDimensionType_PBDEFAULT, 1, 1);
  diff.AddInsertedDimension("", kRow, 1, 1);
  diff.AddRange(Rows("S", 1, 1), RangeDiffSource());
  diff.AddRange(kInvalidGridRange, RangeDiffSource(1));
  diff.AddMerge(kInvalidGridRange);
  diff.AddInsertedWorkbookRange("w", model::STWorkbookRangeType_PBDEFAULT, Rows("S", 1, 1));
  diff.AddInsertedComment("", kAnchor, "S", Rows("S", 1, 1));
  diff.AddInsertedSheet("");
  diff.AddInsertedFilter("S", "");
  diff.AddInsertedPivotTable("p", "");
  diff.AddInsertedDrawing("S", model::STDrawingType_PBDEFAULT, "d");
  diff.RecordDimensionDiff({"S", model::STDimensionType_PBDEFAULT, kInserted, 1, 1, {}});
  // Only the command line is written when no part holds a record, so this one comparison covers
  // all the refused calls above.
  EXPECT_EQ(DescribeChangeDiff(std::make_shared<SheetChangeDiff>(diff)),
            "【Command】ct:Empty ot:Local\n");
  // A count of zero passes the check; only a negative one is refused.
  diff.AddInsertedDimension("S", kRow, 4, 0);
  diff.AddRange(Rows("S", 1, 1), RangeDiffSource(1));
  diff.AddRange(Rows("S", 1, 1), RangeDiffSource(1));
  EXPECT_EQ(diff.row_dimension_diffs.at("S").size(), 1u);
  EXPECT_EQ(diff.range_diffs.at("S").size(), 2u);
  diff.AddSetActiveCustomSheetView("S", "v");
  diff.AddUpdatedCustomSheetView("S", "v");
  EXPECT_TRUE(diff.custom_sheet_view_diffs.at("S")[0].is_active);
  EXPECT_FALSE(diff.custom_sheet_view_diffs.at("S")[1].is_active);
  diff.AddDeletedWorkbookRange("w", model::STWorkbookRangeType_named, Rows("S", 1, 1));
  EXPECT_TRUE(diff.workbook_range_diffs[0].new_range.IsInvalid());
}

TEST(MergeChangeDiffs, LaterChangesMoveAndDropTheRecordsOfEarlierOnes) {
  auto first = std::make_shared<SheetChangeDiff>(Busy());
  first->command_type = command::pb::SetLink;
  auto second = std::make_shared<SheetChangeDiff>();
  second->command_type = command::pb::InsertDimension;
  second->AddInsertedDimension("S", kRow, 3, 2);
  // This range is recorded after the insertion and so is already in final rows. Merging must move
  // the first diff's rows 5 to 7 on to 7 to 9 and leave these alone; moved again they would be 9
  // to 11.
  second->AddRange(Rows("S", 7, 9), RangeDiffSource(RangeDiffSource::kContent));
  second->AddUpdateTheme();
  const auto merged = MergeChangeDiffs({nullptr, first, second});
  // The null is skipped, and the first diff present is changed in place and returned with its own
  // command type.
  EXPECT_EQ(merged, first);
  EXPECT_EQ(merged->command_type, command::pb::SetLink);
  EXPECT_TRUE(merged->theme_updated);
  ASSERT_EQ(merged->range_diffs.at("S").size(), 2u);
  EXPECT_EQ(merged->range_diffs.at("S")[0].range, Rows("S", 7, 9));
  EXPECT_EQ(merged->range_diffs.at("S")[1].range, Rows("S", 7, 9));
  EXPECT_EQ(merged->row_dimension_diffs.at("S").size(), 1u);

  auto deleting = std::make_shared<SheetChangeDiff>();
  deleting->AddDeletedSheet("S");
  MergeChangeDiffs({merged, deleting});
  EXPECT_FALSE(merged->range_diffs.contains("S"));
  EXPECT_FALSE(merged->row_dimension_diffs.contains("S"));
  EXPECT_EQ(merged->sheet_diffs.back().diff_type, kDeleted);
  EXPECT_EQ(merged->pivot_table_diffs.size(), 1u);
  EXPECT_EQ(MergeChangeDiffs({first}), first);
}

TEST(DescribeChangeDiff, WritesEachPartThatHoldsSomething) {
  auto diff = std::make_shared<SheetChangeDiff>();
  diff->command_type = command::pb::MergeCells;
  const GridRange block("S1", Location{0, 0}, Location{1, 1});
  diff->AddRange(block,
                 RangeDiffSource(RangeDiffSource::kMergeUnmerge | RangeDiffSource::kContent));
  diff->AddMerge(block);
  diff->AddInsertedDimension("S1", kRow, 2, 1);
  diff->AddInsertedDimension("S1", kCol, 0, 3);
  diff->AddUpdatedWorkbookProperty();
  diff->AddInsertedComment("c", kAnchor, "S1", GridRange("S1", Location{0, 0}, Location{0, 0}));
  diff->AddInsertedWorkbookRange("w", model::STWorkbookRangeType_named, block);
  // Bit 8 has no name in RangeDiffSource, so its digit shows in the text while the brackets stay
  // empty.
  diff->AddRange(GridRange("S2", Location{0, 0}, Location{0, 0}), RangeDiffSource(1 << 8));
  // The block was recorded at columns 0 and 1; the three columns inserted at 0 move it to 3 and 4,
  // while the row inserted at 2 lies below it. The comment came after both insertions and stays at
  // (0,0). The source is written as 24 digits with bit 0 on the right, here bits 10 and 0.
  EXPECT_EQ(DescribeChangeDiff(diff),
            "【Command】ct:MergeCells ot:Local\n"
            "【WorkbookDiff】|pr\n"
            "【DimensionDiff】S1 {|t:1,dt:0,i:2,c:1} \n"
            "【DimensionDiff】S1 {|t:2,dt:0,i:0,c:3} \n"
            "【RangeDiff】S1 {|r:[(0,3),(1,4)],s:000000000000010000000001(|ctt|m_u)}, "
            "S2 {|r:[(0,0),(0,0)],s:000000000000000100000000()}, \n"
            "【MergeUnmergeDiff】S1 {|r:[(0,3),(1,4)],t:m} \n"
            "【CommentDiff】|id:ct:1,sid:S1,r:{(0,0),(0,0)},dt:0\n"
            "【WorkbookRangeDiff】|id:wt:1dt:0\n");
  EXPECT_EQ(DescribeChangeDiff(nullptr), "");
}

}  // namespace
}  // namespace brevane::docs::core::sheet
