/*
 * Builds small workbooks in memory, runs the picture rewrites on them and reads the results back
 * through the workbook's own managers. The text functions are checked first, on plain strings,
 * since the cell passes depend on finding the URL inside an extended value. The fixture holds one
 * workbook, created anew for each test that uses it, and its helpers add drawings and fetch their
 * blips after a rewrite. Drawings go through a lookup that records what it is asked, so the order
 * of the walk is checked along with the outcome. Cell pictures go through listing, mapping and
 * pattern steps that run in sequence on the same cells.
 */
#include "converter/sheet/base/drawing_utils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace brevane::docs::converter::sheet {
namespace {

TEST(CellPictureTextTest, FindsTheUrlBetweenTheOuterQuotes) {
  struct Case {
    std::string value;
    std::string url;
    std::string replaced;  // With "X".
  };
  // The second value has three quotes: the inner one belongs to the URL, because the search takes
  // the first and the last. With a single quote, or with two that enclose nothing, the value comes
  // back unchanged, so "X" is never put into an empty pair.
  const Case cases[] = {
      {R"(["http://a/b.png",10,20])", "http://a/b.png", R"(["X",10,20])"},
      {R"(["a"b"])", R"(a"b)", R"(["X"])"},
      {R"(["])", "", R"(["])"},
      {R"([""])", "", R"([""])"},
      {"none", "", "none"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractImgUrl(c.value), c.url) << c.value;
    EXPECT_EQ(ReplaceExtendValue(c.value, "X"), c.replaced) << c.value;
  }
}

// Appends a new anchor on each call and returns the blip inside the drawing's own message, so
// setting its fields afterwards still changes the drawing.
model::CTBlip& AddPicture(model::CTDrawingDmlXdr& drawing, bool two_cell) {
  model::EGAnchorDmlXdr& anchor = *drawing.add_eg_anchor_dml_xdr();
  return two_cell
             ? *anchor.mutable_two_cell_anchor()->mutable_pic()->mutable_blip_fill()->mutable_blip()
             : *anchor.mutable_one_cell_anchor()
                    ->mutable_pic()
                    ->mutable_blip_fill()
                    ->mutable_blip();
}

class DrawingPicturesTest : public ::testing::Test {
 protected:
  void Add(const std::string& id, model::STDrawingType type,
           const model::CTDrawingDmlXdr& drawing) {
    workbook_.mutable_drawing_manager().AddDrawing(
        std::make_shared<core::sheet::Drawing>("s1", id, id, 0, type, drawing));
  }
  // The id must have been added and the anchor index must exist, as neither is checked here.
  // Anchors that hold no picture give an empty blip, since unset message fields read as defaults.
  const model::CTBlip& Blip(const std::string& id, int anchor) const {
    const auto& found =
        workbook_.drawing_manager().GetDrawing(id)->drawing().eg_anchor_dml_xdr(anchor);
    return found.has_one_cell_anchor() ? found.one_cell_anchor().pic().blip_fill().blip()
                                       : found.two_cell_anchor().pic().blip_fill().blip();
  }
  core::sheet::Workbook workbook_;
};

TEST_F(DrawingPicturesTest, LooksUpEachReferenceAndRewritesThoseAnswered) {
  model::CTDrawingDmlXdr pictures;
  model::CTBlip& both = AddPicture(pictures, true);
  // Link and embed differ so that the checks below can tell which of the two answers a blip ends
  // up with.
  both.mutable_link()->set_value("A");
  both.mutable_embed()->set_value("B");
  AddPicture(pictures, false).mutable_embed()->set_value("A");
  Add("p", model::STDrawingType_pic, pictures);
  model::CTDrawingDmlXdr group;
  auto& outer = *group.add_eg_anchor_dml_xdr()->mutable_two_cell_anchor()->mutable_grp_sp();
  // A group filled with a picture, inside a group.
  auto& inner = *outer.add_eg_grp_sp_shape()->mutable_grp_sp();
  inner.mutable_grp_sp_pr()->mutable_blip_fill()->mutable_blip()->mutable_embed()->set_value("A");
  inner.add_eg_grp_sp_shape()
      ->mutable_pic()
      ->mutable_blip_fill()
      ->mutable_blip()
      ->mutable_embed()
      ->set_value("B");
  Add("g", model::STDrawingType_group, group);
  model::CTDrawingDmlXdr chart;
  // This picture is a decoy: if the walk read a chart's anchor, an extra "A" would show up in the
  // recorded order.
  AddPicture(chart, false).mutable_embed()->set_value("A");
  Add("c", model::STDrawingType_chart, chart);
  // A chart fills its parts with pictures in its chart data, not in its anchor.
  auto data = std::make_shared<model::CTChartDataZu>();
  data->mutable_chart()
      ->mutable_sp_pr()
      ->mutable_blip_fill()
      ->mutable_blip()
      ->mutable_embed()
      ->set_value("B");
  workbook_.mutable_drawing_manager().AddChart("c", data);

  // The first picture gives A and B, the second A, the inner group's own fill A, the picture
  // inside that group B, and the chart data B.
  std::vector<std::string> seen;
  ModifyDrawingImagesProperty(workbook_, [&](const std::string& reference) {
    seen.push_back(reference);
    return reference == "B" ? "b" : reference == "A" ? "a" : "";
  });
  // A chart's anchor is never looked at; the one-cell anchor of an element comes before its
  // two-cell one.
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "A", "A", "B", "B"}));
  // Both fields of a blip end up with the answer for its last reference.
  EXPECT_EQ(Blip("p", 0).link().value(), "b");
  EXPECT_EQ(Blip("p", 0).embed().value(), "b");
  EXPECT_EQ(Blip("p", 1).embed().value(), "a");
  // Rewriting an embed does not create a link that the blip never had.
  EXPECT_FALSE(Blip("p", 1).has_link());
  const model::CTGroupShapeDmlXdr& inner_group = workbook_.drawing_manager()
                                                     .GetDrawing("g")
                                                     ->drawing()
                                                     .eg_anchor_dml_xdr(0)
                                                     .two_cell_anchor()
                                                     .grp_sp()
                                                     .eg_grp_sp_shape(0)
                                                     .grp_sp();
  EXPECT_EQ(inner_group.eg_grp_sp_shape(0).pic().blip_fill().blip().embed().value(), "b");
  EXPECT_EQ(inner_group.grp_sp_pr().blip_fill().blip().embed().value(), "a");
  EXPECT_EQ(Blip("c", 0).embed().value(), "A");
  EXPECT_EQ(
      workbook_.drawing_manager().GetChart("c")->chart().sp_pr().blip_fill().blip().embed().value(),
      "b");
  EXPECT_EQ(data->chart().sp_pr().blip_fill().blip().embed().value(), "B")
      << "a stored chart is not changed";
}

TEST_F(DrawingPicturesTest, RewritesCellPicturesOfGridSheetsByTheirMappings) {
  core::sheet::SheetManager& sheets = workbook_.mutable_sheet_manager();
  sheets.InsertWorksheet(0, "s1", u"S", 10, 10);
  sheets.InitWorksheetFromTemporary("s1");
  core::sheet::Worksheet& sheet = *sheets.GetWorksheetById("s1");
  for (int row : {0, 3}) {
    // The shared walk over stored cells visits only those with a value record, and the extended
    // data set next is separate from it.
    sheet.SetCellData(row, 1, {model::STCellType_string, 0, 0});
    sheet.SetTxData(row, 1, {model::STCellExtType_image, R"(["http://x/p/a.png?v=1",1,1])", "me"});
  }
  pb::Data listed;
  GetSheetPictureMapping(workbook_, listed);
  // Both cells hold the same URL, yet each gets its own entry.
  ASSERT_EQ(listed.imagemappings_size(), 2);
  EXPECT_EQ(listed.imagemappings(0).from().value(), "http://x/p/a.png?v=1");
  pb::Data mapping;
  auto* entry = mapping.add_imagemappings();
  entry->mutable_from()->set_value("http://x/p/a.png?v=1");
  entry->mutable_to()->set_value("/local/a.png");
  ModifySheetPictureMapping(workbook_, mapping);
  // The later of the two cells is read, which shows that one mapping entry serves every cell with
  // that URL.
  const auto changed = sheet.GetTxDataOrNull(3, 1);
  ASSERT_NE(changed, nullptr);
  EXPECT_EQ(changed->ext_value, R"(["/local/a.png",1,1])");
  EXPECT_EQ(changed->author, "me");
  // A URL outside the pattern, or one that leads out of the folder, stays.
  sheet.SetTxData(0, 1, {model::STCellExtType_image, R"(["http://x/p/../../etc/passwd",1,1])", ""});
  // Joined to the folder, the rest of this URL would be /tmp/job/../../etc/passwd, which resolves
  // to /etc/passwd.
  ProcessSheetPictureMappingOnce(workbook_, "http://x/p", "/tmp/job");
  EXPECT_EQ(sheet.GetTxDataOrNull(0, 1)->ext_value, R"(["http://x/p/../../etc/passwd",1,1])");
  sheet.SetTxData(0, 1, {model::STCellExtType_image, R"(["http://x/p/b.png?q",1,1])", ""});
  // What follows the pattern is "/b.png?q"; the query is dropped and the remainder is put after
  // the folder.
  ProcessSheetPictureMappingOnce(workbook_, "http://x/p", "/tmp/job");
  EXPECT_EQ(sheet.GetTxDataOrNull(0, 1)->ext_value, R"(["/tmp/job/b.png",1,1])");
}

}  // namespace
}  // namespace brevane::docs::converter::sheet
