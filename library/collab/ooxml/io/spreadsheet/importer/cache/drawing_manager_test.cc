/*
 * Checks how anchors are measured, split and described, from line sums up to the whole manager.
 * LineSizes is compared with a plain loop over random runs, GrpspSpliter gets the hand-built
 * groups of GroupAnchor, and DrawingManager runs without a workbook or an id resolver, so its
 * built-in sizes apply. The expected numbers rest on default rows of 16 points, default columns of
 * 71 pixels and 9525 EMU per pixel; changing one of these moves them.
 */
#include "collab/ooxml/io/spreadsheet/importer/cache/drawing_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

#include "collab/core/sheet/grid/location.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/group_splitter.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

// The sizes of lines first … last − 1 one by one, as a reference for LineSizes.
double SlowSum(const std::map<int64_t, double>& sizes, double fallback, int64_t first,
               int64_t last) {
  double sum = 0;
  for (int64_t line = first; line < last; ++line) {
    const auto found = sizes.find(line);
    // A line stored with size 0 adds 0; only a line missing from the map takes the fallback.
    sum += found == sizes.end() ? fallback : found->second;
  }
  return sum;
}

TEST(LineSizesTest, AgreesWithSummingLineByLine) {
  // The fixed seed makes each run use the same sequence, so a failure can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    std::vector<ColHeightInfo> runs;
    std::map<int64_t, double> sizes;
    int32_t next = static_cast<int32_t>(random() % 5);
    for (int i = 0; i < 6; ++i) {
      const int32_t length = static_cast<int32_t>(random() % 4);
      const double size = static_cast<double>(random() % 40);
      // Both ends are inclusive, so a length of 0 still covers one line.
      runs.push_back({next, next + length, size});
      for (int32_t line = next; line <= next + length; ++line) sizes[line] = size;
      // Keeps the runs sorted and disjoint, with gaps of 0 to 2 lines: a run over 3 to 5 is
      // followed by one that starts at 6, 7 or 8.
      next += length + 1 + static_cast<int32_t>(random() % 3);
    }
    const LineSizes lines(runs, 20, 100);
    for (int query = 0; query < 20; ++query) {
      const int64_t first = random() % 40;
      const int64_t last = first + random() % 40;
      EXPECT_DOUBLE_EQ(lines.Sum(first, last), SlowSum(sizes, 20, first, last));
      // A point lies in the first line whose end it does not pass.
      const double pixels = 1 + random() % 300;
      const auto [line, rest] = lines.Locate(first, pixels);
      EXPECT_GE(SlowSum(sizes, 20, first, line + 1), pixels - 1e-9);
      EXPECT_LT(SlowSum(sizes, 20, first, line), pixels);
      EXPECT_NEAR(rest, pixels - SlowSum(sizes, 20, first, line), 1e-9);
    }
  }
}

TEST(LineSizesTest, PlacesABoundaryAtTheEndOfTheLineBeforeAndStopsAtTheSheetEdge) {
  const LineSizes lines({}, 10, 100);
  EXPECT_EQ(lines.Locate(0, 20), (std::pair<int64_t, double>(1, 10)));
  EXPECT_EQ(lines.Locate(3, 0).first, 3);
  // A length beyond the sheet ends in its last line, 99 of 100, and NaN stays on the line it
  // started from.
  EXPECT_EQ(lines.Locate(0, 1e12).first, 99);
  EXPECT_EQ(lines.Locate(0, std::nan("")).first, 0);
}

TEST(GroupSplitterTest, MeasuresOffsetsAcrossRowsAndColumns) {
  // Default rows of 16 points, 21.33 pixels; columns of 71 pixels, with two explicit runs.
  const GrpspSpliter splitter({}, {{2, 30}}, {{0, 2, 50}, {5, 6, 10}});
  EXPECT_EQ(splitter.MeasureRowIndex(0, 0).first, 0);
  // A negative offset comes back unchanged with its starting row; nothing is measured upwards.
  EXPECT_EQ(splitter.MeasureRowIndex(4, -5), (std::pair<int32_t, double>(4, -5)));
  // Rows 0 and 1 take 42.67 pixels, row 2 30 more.
  EXPECT_EQ(splitter.MeasureRowIndex(0, 50 * kEmuPerPixel).first, 2);
  // Row 2 ends at 72.67 pixels, so 80 lies in row 3.
  EXPECT_EQ(splitter.MeasureRowIndex(0, 80 * kEmuPerPixel).first, 3);
  // Columns 0 to 2 take 50 pixels each, 3 and 4 the default, 5 and 6 ten.
  const auto [column, offset] = splitter.MeasureColIndex(0, 150 * kEmuPerPixel);
  // 150 pixels is exactly the end of column 2, so the point stays there with the column's full
  // width as its offset.
  EXPECT_EQ(column, 2);
  EXPECT_EQ(offset, 50 * kEmuPerPixel);
  // Three columns of 50 and two of 71 make 292 pixels, and one more falls into column 5.
  EXPECT_EQ(splitter.MeasureColIndex(0, 293 * kEmuPerPixel).first, 5);
}

// Builds the same group under a two-cell anchor at column 1, row 1 for kind 0, and under an
// absolute anchor for any other kind.
model::EGAnchorDmlXdr GroupAnchor(int kind) {
  model::EGAnchorDmlXdr anchor;
  model::CTGroupShapeDmlXdr* group = nullptr;
  if (kind == 0) {
    auto& two = *anchor.mutable_two_cell_anchor();
    two.mutable_from()->mutable_col()->set_value(1);
    two.mutable_from()->mutable_row()->set_value(1);
    group = two.mutable_grp_sp();
  } else {
    group = anchor.mutable_absolute_anchor()->mutable_grp_sp();
  }
  // An extent of 2000 over a child extent of 1000 scales members by 2, and their x positions count
  // from the child offset of 100.
  auto& xfrm = *group->mutable_grp_sp_pr()->mutable_xfrm();
  xfrm.mutable_ext()->mutable_cx()->set_value(2000);
  xfrm.mutable_ext()->mutable_cy()->set_value(2000);
  xfrm.mutable_ch_ext()->mutable_cx()->set_value(1000);
  xfrm.mutable_ch_ext()->mutable_cy()->set_value(1000);
  xfrm.mutable_ch_off()->mutable_x()->set_value(100);
  // A shape rotated a quarter turn, and a nested group holding a picture.
  auto& shape = *group->add_eg_grp_sp_shape()->mutable_sp()->mutable_sp_pr()->mutable_xfrm();
  shape.mutable_off()->mutable_x()->set_value(100);
  shape.mutable_ext()->mutable_cx()->set_value(200);
  shape.mutable_ext()->mutable_cy()->set_value(100);
  // Rotation is given in 60000ths of a degree.
  shape.mutable_rot()->set_value(90 * 60000);
  auto& nested = *group->add_eg_grp_sp_shape()->mutable_grp_sp();
  // The nested group shifts its members by 500 − 200 = 300, so the picture at 250 lands at 550 in
  // the outer group's space.
  auto& nested_xfrm = *nested.mutable_grp_sp_pr()->mutable_xfrm();
  nested_xfrm.mutable_off()->mutable_x()->set_value(500);
  nested_xfrm.mutable_ch_off()->mutable_x()->set_value(200);
  auto& picture = *nested.add_eg_grp_sp_shape()->mutable_pic()->mutable_sp_pr()->mutable_xfrm();
  picture.mutable_off()->mutable_x()->set_value(250);
  picture.mutable_ext()->mutable_cx()->set_value(10);
  picture.mutable_ext()->mutable_cy()->set_value(20);
  return anchor;
}

TEST(GroupSplitterTest, GivesEachMemberOfATwoCellGroupItsOwnOneCellAnchor) {
  const GrpspSpliter splitter({}, {}, {});
  const auto info = splitter.PreCheckGrpSp(GroupAnchor(0));
  ASSERT_NE(info, nullptr);
  const auto drawings = splitter.SplitGrpSp(info);
  ASSERT_EQ(drawings.size(), 2u);  // The nested group gives no drawing of its own.
  const model::CTOneCellAnchor& shape = drawings[0]->eg_anchor_dml_xdr(0).one_cell_anchor();
  EXPECT_FALSE(drawings[0]->eg_anchor_dml_xdr(0).has_two_cell_anchor());
  // Scaled twice and turned: 400 by 200 becomes 200 by 400, its offsets moved by dx 100 and
  // dy −100 before the scaling; an offset above the group's cell is not measured.
  EXPECT_EQ(shape.ext().cx().value(), 200);
  EXPECT_EQ(shape.ext().cy().value(), 400);
  EXPECT_EQ(shape.from().col().value(), 1);
  // Horizontally 2 × (100 + 100 − 100) = 200, and vertically 2 × (0 − 100) = −200.
  EXPECT_NEAR(shape.from().col_off().value(), 200, 1);
  EXPECT_EQ(shape.from().row().value(), 1);
  EXPECT_EQ(shape.from().row_off().value(), -200);
  // The picture is moved by the nested group's offset only, then scaled by the top group.
  const model::CTOneCellAnchor& picture = drawings[1]->eg_anchor_dml_xdr(0).one_cell_anchor();
  EXPECT_TRUE(picture.has_pic());
  EXPECT_NEAR(picture.from().col_off().value(), 2 * (250 + 300 - 100), 1);
  // The width of 10 is doubled by the outer group alone; the nested group sets no extents and adds
  // no factor.
  EXPECT_EQ(picture.ext().cx().value(), 20);
}

TEST(GroupSplitterTest, GivesMembersOfAnAbsoluteGroupTheGroupsAnchor) {
  const GrpspSpliter splitter({}, {}, {});
  const model::EGAnchorDmlXdr anchor = GroupAnchor(2);
  const auto drawings = splitter.SplitGrpSp(splitter.PreCheckGrpSp(anchor));
  ASSERT_EQ(drawings.size(), 2u);
  // Each member takes the group's place in a copy of the absolute anchor, so the anchor holds the
  // shape and no longer the group.
  EXPECT_TRUE(drawings[0]->eg_anchor_dml_xdr(0).absolute_anchor().has_sp());
  EXPECT_FALSE(drawings[0]->eg_anchor_dml_xdr(0).absolute_anchor().has_grp_sp());
  // An anchor without a group gives null, the answer on which DrawingManager treats it as a single
  // drawing.
  EXPECT_EQ(splitter.PreCheckGrpSp(model::EGAnchorDmlXdr()), nullptr);
}

// Sets columns only. Both rows stay at 0, so the tests that use it look at the width alone.
model::EGAnchorDmlXdr TwoCell(int from_col, double from_off, int to_col, double to_off) {
  model::EGAnchorDmlXdr anchor;
  auto& two = *anchor.mutable_two_cell_anchor();
  two.mutable_from()->mutable_col()->set_value(from_col);
  two.mutable_from()->mutable_col_off()->set_value(from_off);
  two.mutable_to()->mutable_col()->set_value(to_col);
  two.mutable_to()->mutable_col_off()->set_value(to_off);
  two.mutable_pic();
  return anchor;
}

TEST(DrawingManagerTest, MeasuresTheCellsThatATwoCellAnchorCovers) {
  DrawingManager drawings(nullptr, nullptr);
  model::EGAnchorDmlXdr anchor = TwoCell(1, 0, 3, 0);
  drawings.AdjustTwoCellAnchorToOne(anchor);
  ASSERT_TRUE(anchor.has_one_cell_anchor());
  EXPECT_FALSE(anchor.has_two_cell_anchor());
  EXPECT_TRUE(anchor.one_cell_anchor().has_pic());
  // Columns 1 and 2 are covered, 71 pixels each; column 3 is only where the anchor ends.
  EXPECT_EQ(anchor.one_cell_anchor().ext().cx().value(), 142 * 9525);
  // Within one column, ending before it starts: the width stays negative.
  model::EGAnchorDmlXdr reversed = TwoCell(2, 5000, 2, 1000);
  drawings.AdjustTwoCellAnchorToOne(reversed);
  // 0 − 5000 + 1000. Both offsets fit into the 71-pixel column, so the correction for negative
  // widths arrives at the same −4000.
  EXPECT_EQ(reversed.one_cell_anchor().ext().cx().value(), -4000);
  // Runs 2 … 3 and 6 … 6 of 10 pixels among columns 0 … 9.
  model::CTCol col;
  col.mutable_min()->set_value(3);
  col.mutable_max()->set_value(4);
  col.mutable_width()->set_value(10);
  drawings.CollectColWidth(col);
  col.mutable_min()->set_value(7);
  col.mutable_max()->set_value(7);
  drawings.CollectColWidth(col);
  // The conversions above have already built the column sums, so this also shows that
  // CollectColWidth drops them.
  EXPECT_EQ(drawings.MeasureColWidth(0, 10), 7 * 71 + 3 * 10);
  drawings.set_two_cell_to_one_cell_off(true);
  model::EGAnchorDmlXdr kept = TwoCell(1, 0, 3, 0);
  drawings.AdjustTwoCellAnchorToOne(kept);
  EXPECT_TRUE(kept.has_two_cell_anchor());
}

TEST(DrawingManagerTest, DescribesEachDrawingAndDropsThoseWithoutWhatTheyShow) {
  DrawingManager drawings(nullptr, nullptr);
  auto part = std::make_shared<model::CTDrawingDmlXdr>();
  auto& picture = *part->add_eg_anchor_dml_xdr()->mutable_one_cell_anchor();
  picture.mutable_from()->mutable_row()->set_value(30);
  picture.mutable_ext()->mutable_cy()->set_value(static_cast<int32_t>(200 * kEmuPerPixel));
  auto& blip = *picture.mutable_pic()->mutable_blip_fill()->mutable_blip();
  blip.mutable_link()->set_value("link");
  blip.mutable_embed()->set_value("embed");
  // A table's frame names no chart.
  part->add_eg_anchor_dml_xdr()->mutable_two_cell_anchor()->mutable_graphic_frame();
  auto& chart = *part->add_eg_anchor_dml_xdr()->mutable_absolute_anchor()->mutable_graphic_frame();
  chart.mutable_graphic()->mutable_graphic_data()->mutable_chart()->mutable_id()->set_value("c");
  drawings.SetCTDrawing(part);
  // Refers into the list that the manager holds; another SplitDrawing call would replace that list
  // and leave the reference dangling.
  const auto& infos = *drawings.SplitDrawing();
  ASSERT_EQ(infos.size(), 2u);
  EXPECT_EQ(infos[0]->type, model::STDrawingType_pic);
  // The link is taken although the blip names an embedded file too.
  EXPECT_EQ(infos[0]->object_id, "link");
  EXPECT_EQ(infos[1]->type, model::STDrawingType_chart);
  EXPECT_EQ(infos[1]->object_id, "c");
  // The frame without a chart used up number 1.
  EXPECT_EQ(infos[1]->order, 2);
  // 200 pixels below row 30 end in row 39 of default rows: the edge is one past it.
  EXPECT_EQ(drawings.edge().row, 40);
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::sheet
