/*
 * Builds one small workbook from handwritten XML parts, imports it, and checks the drawing and
 * workbook range mutations that come out. Each test starts from the same workbook and varies only
 * how it is imported: whole, sliced, with switches that keep anchors and groups as they are, or
 * with an anchor budget. The expected numbers follow from the XML in the helpers, so a change to
 * an anchor, an id or a reference there shifts the expectations of several tests at once.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "collab/core/sheet/mutation/pb/mutation_data.pb.h"
#include "collab/ooxml/io/spreadsheet/importer/handler/part_handlers.h"
#include "collab/ooxml/io/spreadsheet/importer/testing/sheet_import.h"
#include "collab/ooxml/observe/observers.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

namespace pb = core::sheet::mutation::pb;

using testing::Imported;
using testing::Workbook;

// Prefix of the relationship types; the code below appends "/image", "/chart", "/hyperlink" or
// "/drawing" to it.
constexpr std::string_view kRels =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// Goes on the root element, since the fragments from Marker and Picture use these prefixes without
// declaring them. The space that ends the first two pieces separates the attributes; without it
// the XML would be malformed.
constexpr std::string_view kXdr =
    R"(xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" )"
    R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";

// Column and row count from zero, so Marker("from", 1, 0) is cell B1. Both offsets are zero, so an
// offset seen in an imported anchor comes from somewhere else, such as a place within a group.
std::string Marker(std::string_view name, int col, int row) {
  return "<xdr:" + std::string(name) + "><xdr:col>" + std::to_string(col) +
         "</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>" + std::to_string(row) +
         "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:" + std::string(name) + ">";
}

// Works only in a part whose relationships define rId1 (the image) and rId3 (the link). The x
// offset of 200 is what the group's picture is later expected to keep as its column offset.
std::string Picture(int id) {
  return R"(<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=")" + std::to_string(id) +
         R"(" name="p"><a:hlinkClick r:id="rId3"/></xdr:cNvPr><xdr:cNvPicPr/></xdr:nvPicPr>)"
         R"(<xdr:blipFill><a:blip r:embed="rId1"/></xdr:blipFill><xdr:spPr>)"
         R"(<a:xfrm><a:off x="200" y="0"/><a:ext cx="100" cy="100"/></a:xfrm></xdr:spPr></xdr:pic>)";
}

// A sheet "Data" whose drawing holds a picture linked to B3, a chart and a group of a shape and a
// picture; the chart's categories lie on Data, its values on a sheet that does not exist.
Workbook DrawingWorkbook() {
  // Three anchors in document order: a picture from B1 to D3, a chart at F40 and a group from A11
  // to E21. AnchorEdge takes the end of two-cell anchors and the start of one-cell ones, which
  // gives row 39 and column 5 here, both from the chart. The group's child space equals its own
  // extent (1000 by 1000 from 0), so its members keep their sizes and offsets unscaled.
  const std::string drawing =
      "<xdr:wsDr " + std::string(kXdr) + "><xdr:twoCellAnchor>" + Marker("from", 1, 0) +
      Marker("to", 3, 2) + Picture(2) + "<xdr:clientData/></xdr:twoCellAnchor><xdr:oneCellAnchor>" +
      Marker("from", 5, 39) +
      R"(<xdr:ext cx="952500" cy="952500"/><xdr:graphicFrame><xdr:nvGraphicFramePr>)"
      R"(<xdr:cNvPr id="3" name="c"/><xdr:cNvGraphicFramePr/></xdr:nvGraphicFramePr>)"
      R"(<xdr:xfrm/><a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/)"
      R"(2006/chart"><c:chart xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart" )"
      R"(r:id="rId2"/></a:graphicData></a:graphic></xdr:graphicFrame>)"
      R"(<xdr:clientData/></xdr:oneCellAnchor><xdr:twoCellAnchor>)" +
      Marker("from", 0, 10) + Marker("to", 4, 20) +
      R"(<xdr:grpSp><xdr:nvGrpSpPr><xdr:cNvPr id="4" name="g"/><xdr:cNvGrpSpPr/></xdr:nvGrpSpPr>)"
      R"(<xdr:grpSpPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="1000" cy="1000"/>)"
      R"(<a:chOff x="0" y="0"/><a:chExt cx="1000" cy="1000"/></a:xfrm></xdr:grpSpPr>)"
      R"(<xdr:sp><xdr:nvSpPr><xdr:cNvPr id="5" name="s"/><xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr>)"
      R"(<a:xfrm><a:off x="0" y="0"/><a:ext cx="100" cy="200"/></a:xfrm></xdr:spPr></xdr:sp>)" +
      Picture(6) + "</xdr:grpSp><xdr:clientData/></xdr:twoCellAnchor></xdr:wsDr>";
  // The link is marked external, but ResolveDrawingHyperlink looks for the leading '#' first and
  // reads the target text as a range, so "#Data!B3" becomes a linked range.
  const std::string drawing_rels =
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rId1" Type=")" +
      std::string(kRels) +
      R"(/image" Target="../media/image1.png"/><Relationship Id="rId2" Type=")" +
      std::string(kRels) +
      R"(/chart" Target="../charts/chart1.xml"/>)"
      R"(<Relationship Id="rId3" Type=")" +
      std::string(kRels) +
      R"(/hyperlink" Target="#Data!B3" TargetMode="External"/></Relationships>)";
  // One series with a reference that can be resolved and one that cannot, so both ways through
  // ChartReferenceToRange are taken. The user shapes name rIdX, which the chart's relationships do
  // not define; EndChartPart drops the element.
  const std::string chart =
      R"(<c:chartSpace xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart">)"
      R"(<c:chart><c:plotArea><c:barChart><c:barDir val="col"/><c:grouping val="clustered"/>)"
      R"(<c:ser><c:idx val="0"/><c:order val="0"/><c:cat><c:numRef><c:f>Data!$A$1:$A$3</c:f>)"
      R"(</c:numRef></c:cat><c:val><c:numRef><c:f>Missing!$B$1:$B$3</c:f></c:numRef></c:val>)"
      R"(</c:ser><c:axId val="1"/><c:axId val="2"/></c:barChart></c:plotArea></c:chart>)"
      R"(<c:userShapes r:id="rIdX" xmlns:r="http://schemas.openxmlformats.org/officeDocument/)"
      R"(2006/relationships"/></c:chartSpace>)";
  // Leads to the style part, which has to reach the chart builder before the chart ends:
  // StoreChart builds the chart data and then clears the builder.
  const std::string chart_rels =
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rId1" Type="http://schemas.microsoft.com/office/2011/relationships/)"
      R"(chartStyle" Target="style1.xml"/></Relationships>)";
  const std::string style =
      R"(<cs:chartStyle xmlns:cs="http://schemas.microsoft.com/office/drawing/2012/chartStyle" )"
      R"(id="201"/>)";
  // Part names must match the relationship targets once resolved against the folder of the part
  // that names them: "../media/image1.png" seen from xl/drawings is xl/media/image1.png. The
  // image's content is a mere placeholder, as the tests look only at its location.
  return {.sheets = {{"Data", "",
                      R"(<sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData>)"
                      R"(<drawing r:id="rId1"/>)",
                      R"(<Relationship Id="rId1" Type=")" + std::string(kRels) +
                          R"(/drawing" Target="../drawings/drawing1.xml"/>)"}},
          .parts = {{"xl/drawings/drawing1.xml", drawing},
                    {"xl/drawings/_rels/drawing1.xml.rels", drawing_rels},
                    {"xl/media/image1.png", "png"},
                    {"xl/charts/chart1.xml", chart},
                    {"xl/charts/_rels/chart1.xml.rels", chart_rels},
                    {"xl/charts/style1.xml", style}}};
}

// Package metadata for an import. The entries are taken by value, so their values can be moved
// into it.
std::shared_ptr<Meta> Switches(std::vector<std::pair<std::string, MetaValue>> entries) {
  auto meta = std::make_shared<Meta>();
  for (auto& [key, value] : entries) meta->AddMeta(key, std::move(value));
  return meta;
}

// With the type observers, which turn the relationship ids of the parts into their locations.
class DrawingImportTest : public ::testing::Test, public testing::SheetImportTest {
 protected:
  // Runs once, before the first test of the suite, so all tests share the registration.
  static void SetUpTestSuite() { observe::RegisterTypeObservers(); }
};

// Three anchors give four drawings, because the group is replaced by its two members.
TEST_F(DrawingImportTest, SplitsGroupsAndMakesCellAnchorsOneCellOnes) {
  const Imported imported = Import(Write(DrawingWorkbook()));
  // The streamed text is evaluated only when the assertion fails, so the error is dereferenced
  // only when there is one.
  ASSERT_FALSE(imported.error) << imported.error->ToString();
  const auto drawings = imported.Find<pb::AddDrawingMutationData>();
  ASSERT_EQ(drawings.size(), 4u);
  EXPECT_EQ(drawings[0]->drawing_type(), model::STDrawingType_pic);
  EXPECT_EQ(drawings[1]->drawing_type(), model::STDrawingType_chart);
  EXPECT_EQ(drawings[2]->drawing_type(), model::STDrawingType_shape);
  EXPECT_EQ(drawings[3]->drawing_type(), model::STDrawingType_pic);
  for (size_t i = 0; i < drawings.size(); ++i) {
    // The z-index follows document order across anchors and split groups: picture 0, chart 1, then
    // the group's shape 2 and picture 3.
    EXPECT_EQ(drawings[i]->zindex().value(), static_cast<int32_t>(i));
    EXPECT_EQ(drawings[i]->drawing_id().value(), drawings[i]->object_id().value());
    EXPECT_EQ(drawings[i]->sheet_id().value(), drawings[0]->sheet_id().value());
  }
  // Two default columns of 71 pixels and two default rows of 21 pixels.
  const model::EGAnchorDmlXdr& picture = drawings[0]->drawing().eg_anchor_dml_xdr(0);
  ASSERT_TRUE(picture.has_one_cell_anchor());
  EXPECT_FALSE(picture.has_two_cell_anchor());
  // The markers run from column 1 to column 3 with zero offsets, so columns 1 and 2 are covered: 2
  // * 71 = 142 pixels, at 9525 EMU per pixel (914400 per inch / 96). The size comes from the
  // markers, not from the 100 by 100 extent in the picture's own XML.
  EXPECT_EQ(picture.one_cell_anchor().ext().cx().value(), 142 * 9525);
  EXPECT_EQ(picture.one_cell_anchor().ext().cy().value(), 42 * 9525);
  // By now the id rId1 has been replaced by the location of the image part.
  const std::string& embed = picture.one_cell_anchor().pic().blip_fill().blip().embed().value();
  EXPECT_NE(embed.find("media/image1.png"), std::string::npos) << embed;
  // The shape of the group sits at the group's cell, the picture 200 EMU right of it.
  const model::CTOneCellAnchor& shape =
      drawings[2]->drawing().eg_anchor_dml_xdr(0).one_cell_anchor();
  EXPECT_EQ(shape.from().row().value(), 10);
  EXPECT_EQ(shape.from().col().value(), 0);
  EXPECT_EQ(shape.ext().cx().value(), 100);
  EXPECT_EQ(shape.ext().cy().value(), 200);
  const model::CTOneCellAnchor& member =
      drawings[3]->drawing().eg_anchor_dml_xdr(0).one_cell_anchor();
  // Group offset 0 plus the picture's own 200, which is far less than a column's width, so it
  // stays an offset within the group's column.
  EXPECT_EQ(member.from().col_off().value(), 200);
}

TEST_F(DrawingImportTest, GivesChartDataAndHyperlinksWorkbookRanges) {
  const Imported imported = Import(Write(DrawingWorkbook()));
  ASSERT_FALSE(imported.error) << imported.error->ToString();
  const auto ranges = imported.Find<pb::AddWorkbookRangeMutationData>();
  const auto drawings = imported.Find<pb::AddDrawingMutationData>();
  ASSERT_EQ(drawings.size(), 4u);
  // Borrowed pointers; the mutations belong to ranges, which is declared earlier and so outlives
  // both vectors.
  std::vector<const pb::AddWorkbookRangeMutationData*> linked, charted;
  for (const auto& range : ranges) {
    if (range->range_type() == model::STWorkbookRangeType_linked) linked.push_back(range.get());
    if (range->range_type() == model::STWorkbookRangeType_chart) charted.push_back(range.get());
  }
  // The link to B3 of Data names a linked range of B3, made before the drawings.
  ASSERT_EQ(linked.size(), 2u);  // The picture and the group's picture.
  const std::string& link = drawings[0]
                                ->drawing()
                                .eg_anchor_dml_xdr(0)
                                .one_cell_anchor()
                                .pic()
                                .nv_pic_pr()
                                .c_nv_pr()
                                .hlink_click()
                                .id()
                                .value();
  // Each hyperlink gets a range of its own, even when two lead to the same cell. Ranges are queued
  // as the links are resolved, so the first belongs to the first picture.
  EXPECT_EQ(link, linked[0]->id().value());
  // The range was parsed with the sheet name "Data"; the resolver swaps that for the sheet's id.
  EXPECT_EQ(linked[0]->grid_range_data().sheet_id(), drawings[0]->sheet_id().value());
  // Only the categories name cells of a known sheet; the values keep their text.
  ASSERT_EQ(charted.size(), 1u);
  const model::CTChartDataZu& chart = drawings[1]->chart();
  ASSERT_EQ(chart.range_size(), 1);
  // The same id stands in the chart's list of ranges and in the series formula, as
  // ChartReferenceToRange appends it to the builder and returns it.
  EXPECT_EQ(chart.range(0).value(), charted[0]->id().value());
  const model::CTBarSer& series = chart.chart().chart().plot_area().eg_plot(0).bar_chart().ser(0);
  EXPECT_EQ(series.cat().num_ref().f().value(), charted[0]->id().value());
  EXPECT_EQ(series.val().num_ref().f().value(), "Missing!$B$1:$B$3");
  // From the bar direction "col" together with the grouping "clustered".
  EXPECT_EQ(chart.chart_type(), model::STChartType_clusteredColumn);
  EXPECT_TRUE(chart.has_style());
  EXPECT_FALSE(chart.chart().has_user_shapes());
}

TEST_F(DrawingImportTest, ASlicedImportGivesTheSameDrawings) {
  const std::string path = Write(DrawingWorkbook());
  const auto whole = Import(path).Find<pb::AddDrawingMutationData>();
  const auto sliced = Import(path, {.mode = core::ImportMode::kSliced, .size = 1})
                          .Find<pb::AddDrawingMutationData>();
  ASSERT_EQ(whole.size(), sliced.size());
  for (size_t i = 0; i < whole.size(); ++i) {
    EXPECT_EQ(whole[i]->drawing_type(), sliced[i]->drawing_type());
    // Only the lengths are compared, so ids that differ between the two imports pass as long as
    // they are equally long.
    EXPECT_EQ(whole[i]->drawing().SerializeAsString().size(),
              sliced[i]->drawing().SerializeAsString().size());
  }
}

TEST_F(DrawingImportTest, KeepsAnchorsAndGroupsAsTheSwitchesSay) {
  const Imported imported =
      Import(Write(DrawingWorkbook()), {}, nullptr,
             Switches({{std::string(kSheetTwoCell2OneCellOffKey), MetaValue("")},
                       {std::string(kSheetSplitGrpOffKey), MetaValue("")}}));
  ASSERT_FALSE(imported.error) << imported.error->ToString();
  const auto drawings = imported.Find<pb::AddDrawingMutationData>();
  // One drawing per anchor now: picture, chart and the whole group.
  ASSERT_EQ(drawings.size(), 3u);
  EXPECT_TRUE(drawings[0]->drawing().eg_anchor_dml_xdr(0).has_two_cell_anchor());
  ASSERT_EQ(drawings[2]->drawing_type(), model::STDrawingType_group);
  const model::CTGroupShapeDmlXdr& group =
      drawings[2]->drawing().eg_anchor_dml_xdr(0).two_cell_anchor().grp_sp();
  ASSERT_EQ(group.eg_grp_sp_shape_size(), 2);
  // A set drops duplicates, so a size of three shows that the group and its two members have
  // distinct ids. An id left unset could still count as one of the three, hence the separate check
  // after it.
  std::set<std::string> ids = {group.zu_drawing_id().value(),
                               group.eg_grp_sp_shape(0).sp().zu_drawing_id().value(),
                               group.eg_grp_sp_shape(1).pic().zu_drawing_id().value()};
  EXPECT_EQ(ids.size(), 3u);
  EXPECT_FALSE(ids.contains(""));
}

TEST_F(DrawingImportTest, FailsOnADrawingOfMoreAnchorsThanTheBudget) {
  const Imported imported =
      Import(Write(DrawingWorkbook()), {}, nullptr,
             Switches({{std::string(kImportNodeLimitOn), [] {
                          MetaValue value;
                          // With a budget of 2 the part is read up to 2 + 1 = 3 anchors. The
                          // workbook has exactly three, and 3 > 2 makes EndDrawingPart fail.
                          value.entries.emplace(std::string(kImportNodeDrawType), "2");
                          return value;
                        }()}}));
  ASSERT_TRUE(imported.error);
  // The part's failure may arrive wrapped in others, so the innermost cause is the one to compare.
  const Error* root = imported.error.get();
  while (root->cause) root = root->cause.get();
  EXPECT_EQ(root->code, kDrawingAnchorLimitError.code);
  // A budget that is no number is the limit's.
  const Imported lenient =
      Import(Write(DrawingWorkbook()), {}, nullptr,
             Switches({{std::string(kImportNodeLimitOn), [] {
                          MetaValue value;
                          // The text does not parse as a number, so AnchorBudget falls back to
                          // kMaxDrawingAnchors; a number below 1 would take the same path.
                          value.entries.emplace(std::string(kImportNodeDrawType), "many");
                          return value;
                        }()}}));
  EXPECT_FALSE(lenient.error);
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::sheet
