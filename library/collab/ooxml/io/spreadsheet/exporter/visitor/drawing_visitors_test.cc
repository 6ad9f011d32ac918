/*
 * Builds small in-memory workbooks with drawings, exports them through SpreadSheetExporter to an
 * xlsx in a temporary directory, and checks the text of the parts read back from the zip. The
 * builder functions make drawing models, the fixture registers them with its one sheet, and a test
 * then exports and reads single parts by name. Charts are registered apart from their drawings,
 * under the drawing's id, or sit inside a group's frame. Export returns an error object that is
 * false on success, hence the ASSERT_FALSE around it. The checks compare plain text, so they
 * depend on prefixes, attribute order and escapes as they are written.
 */
#include "collab/ooxml/io/spreadsheet/exporter/visitor/drawing_visitors.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "bedrock/nio/local/temporary_directory.h"
#include "collab/core/base/zip/zip_file_system.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/ooxml/io/spreadsheet/exporter/sheet_exporter.h"
#include "collab/ooxml/observe/observers.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

// Resumes one character after each hit, so overlapping hits count too: "aa" is found twice in
// "aaa".
size_t Count(const std::string& text, const std::string& piece) {
  size_t count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++count;
  }
  return count;
}

class DrawingExportTest : public ::testing::Test {
 protected:
  // GoogleTest calls this once before the first test of the suite, so the observers are registered
  // before a fixture builds its workbook.
  static void SetUpTestSuite() { observe::RegisterTypeObservers(); }

  // GoogleTest constructs a new fixture for each test, so each one starts with a sheet without
  // drawings and a directory of its own.
  DrawingExportTest() {
    core::sheet::SheetManager& sheets = workbook_->mutable_sheet_manager();
    // The apostrophe in the title is deliberate test data: a reference must quote the name and
    // double the apostrophe, which the first test looks for.
    sheets.InsertWorksheet(0, "s1", u"It's", 100, 26);
    sheets.InitWorksheetFromTemporary("s1");
  }

  // The drawing always lands on sheet "s1". The stacking order comes from z and not from the order
  // of the calls, and the id is also the key under which AddChart finds the drawing's chart.
  void AddDrawing(const std::string& id, model::STDrawingType type,
                  const model::CTDrawingDmlXdr& drawing, int z) {
    workbook_->mutable_drawing_manager().AddDrawing(
        std::make_shared<core::sheet::Drawing>("s1", id, id, z, type, drawing));
  }

  // Tells two failures apart: "no package" when the archive does not open, and an empty string
  // when the part cannot be read. A check that some text is absent passes on both, so it says
  // little without a check for text that must be there.
  std::string Part(const std::string& name) {
    ErrorOr<nio::FileSystem> archive = nio::zip::CreateZipFileSystem({.path = path_});
    if (!archive.ok()) return "no package";
    ErrorOr<std::string> text = archive->ReadFile(nio::Path(name));
    return text.ok() ? *text : "";
  }

  std::shared_ptr<core::sheet::Workbook> workbook_ = std::make_shared<core::sheet::Workbook>();
  nio::TemporaryDirectory directory_ = nio::TemporaryDirectory::Create().Take();
  // Members are initialized in the order of their declaration, so directory_ has to stay above
  // path_, which reads it.
  std::string path_ = directory_.path().text() + "/out.xlsx";
};

// The picture sits in a one-cell anchor, and its hyperlink names the id "link". The first test
// registers a workbook range under that id; the others leave it without a target.
model::CTDrawingDmlXdr PictureDrawing(const std::string& file) {
  model::CTDrawingDmlXdr drawing;
  auto& anchor = *drawing.add_eg_anchor_dml_xdr()->mutable_one_cell_anchor();
  anchor.mutable_from()->mutable_col()->set_value(1);
  anchor.mutable_ext()->mutable_cx()->set_value(100);
  anchor.mutable_ext()->mutable_cy()->set_value(100);
  auto& picture = *anchor.mutable_pic();
  picture.mutable_nv_pic_pr()->mutable_c_nv_pr()->mutable_name()->set_value("p");
  picture.mutable_nv_pic_pr()->mutable_c_nv_pr()->mutable_hlink_click()->mutable_id()->set_value(
      "link");
  // The model holds a file path or another key here, where the written part holds a relationship
  // id such as "rId1".
  picture.mutable_blip_fill()->mutable_blip()->mutable_embed()->set_value(file);
  anchor.mutable_client_data();
  return drawing;
}

// The frame carries a chart reference but no chart. The chart comes from AddChart under the id
// given to AddDrawing; without that call the drawing is left out.
model::CTDrawingDmlXdr ChartDrawing() {
  model::CTDrawingDmlXdr drawing;
  auto& anchor = *drawing.add_eg_anchor_dml_xdr()->mutable_absolute_anchor();
  anchor.mutable_ext()->mutable_cx()->set_value(100);
  anchor.mutable_ext()->mutable_cy()->set_value(100);
  auto& frame = *anchor.mutable_graphic_frame();
  frame.mutable_nv_graphic_frame_pr()->mutable_c_nv_pr()->mutable_name()->set_value("c");
  frame.mutable_nv_graphic_frame_pr()->mutable_c_nv_graphic_frame_pr();
  frame.mutable_xfrm();
  auto& data = *frame.mutable_graphic()->mutable_graphic_data();
  data.mutable_uri()->set_value("http://schemas.openxmlformats.org/drawingml/2006/chart");
  // The value plays no part in finding the chart, but a reference must be present: the export
  // fails once it is cleared, as a test below shows.
  data.mutable_chart()->mutable_id()->set_value("stale");
  anchor.mutable_client_data();
  return drawing;
}

// An empty group in an absolute anchor of its own, added to `drawing`.
model::CTGroupShapeDmlXdr& AddGroup(model::CTDrawingDmlXdr& drawing) {
  // The returned group lives inside `drawing`, so it is valid only as long as that object, and
  // shapes are added to it before the drawing goes to AddDrawing.
  auto& anchor = *drawing.add_eg_anchor_dml_xdr()->mutable_absolute_anchor();
  anchor.mutable_ext()->mutable_cx()->set_value(100);
  anchor.mutable_ext()->mutable_cy()->set_value(100);
  anchor.mutable_client_data();
  auto& group = *anchor.mutable_grp_sp();
  group.mutable_nv_grp_sp_pr()->mutable_c_nv_pr()->mutable_name()->set_value("g");
  group.mutable_nv_grp_sp_pr()->mutable_c_nv_grp_sp_pr();
  group.mutable_grp_sp_pr();
  return group;
}

TEST_F(DrawingExportTest, WritesPicturesAndChartsWithTheirParts) {
  const std::string picture = directory_.path().text() + "/a.png";
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the export reads it.
  std::ofstream(picture) << "png";
  // Added first but with z 1, so it must come after the chart drawing with z 0 in the written
  // part.
  AddDrawing("d1", model::STDrawingType_pic, PictureDrawing(picture), 1);
  AddDrawing("d2", model::STDrawingType_chart, ChartDrawing(), 0);
  AddDrawing("d3", model::STDrawingType_chart, ChartDrawing(), 2);  // Has no chart.
  model::CTChartDataZu chart;
  auto& series = *chart.mutable_chart()
                      ->mutable_chart()
                      ->mutable_plot_area()
                      ->add_eg_plot()
                      ->mutable_bar_chart()
                      ->add_ser();
  // The formulas hold range ids here. The export has to replace them with cell references: r1
  // covers rows 0 to 2 of column 1 and becomes $B$1:$B$3, r2 is row 4 of column 0 and becomes
  // $A$5.
  series.mutable_val()->mutable_num_ref()->mutable_f()->set_value("r1");
  series.mutable_cat()->mutable_num_ref()->mutable_f()->set_value("r2");
  // This text is not among the chart's listed ranges, so it is an ordinary reference and must be
  // written unchanged.
  series.mutable_tx()->mutable_str_ref()->mutable_f()->set_value("Other!A1");
  // A range of the chart's own that the workbook no longer has.
  auto& gone = *chart.mutable_chart()->mutable_chart()->mutable_plot_area()->add_eg_plot();
  gone.mutable_bar_chart()->add_ser()->mutable_val()->mutable_num_ref()->mutable_f()->set_value(
      "r3");
  // The list decides how an unresolved formula is treated. Neither "r3" nor "Other!A1" is known to
  // the range manager, yet the listed one must turn into #REF! and the unlisted one must stay.
  for (const char* id : {"r1", "r2", "r3"}) chart.add_range()->set_value(id);
  chart.mutable_style()->mutable_id()->set_value("201");
  // The reference to an embedded workbook must not reach the chart part, which is checked below by
  // the absence of externalData.
  chart.mutable_chart()->mutable_external_data()->mutable_id()->set_value(
      "xlsx:/xl/embeddings/a.xlsx");
  workbook_->mutable_drawing_manager().AddChart("d2",
                                                std::make_shared<model::CTChartDataZu>(chart));
  auto& ranges = workbook_->mutable_workbook_range_manager();
  ranges.Set(std::make_shared<core::sheet::WorkbookRange>(
      "r1", core::sheet::GridRange("s1", {{0, 1}, {2, 1}}), model::STWorkbookRangeType_chart));
  ranges.Set(std::make_shared<core::sheet::WorkbookRange>(
      "r2", core::sheet::GridRange("s1", {{4, 0}, {4, 0}}), model::STWorkbookRangeType_chart));
  ranges.Set(std::make_shared<core::sheet::WorkbookRange>(
      "link", core::sheet::GridRange("s1", {{2, 1}, {2, 1}}), model::STWorkbookRangeType_linked));

  SpreadSheetExporter exporter;
  ExportConfig config;
  // The export reads a local picture only if it is on this list; a later test has an existing file
  // that is not.
  config.allowed_files.AllowFile(picture);
  ASSERT_FALSE(exporter.Export(workbook_, path_, config));
  EXPECT_NE(Part("xl/worksheets/sheet1.xml").find("<drawing r:id="), std::string::npos);
  const std::string drawing = Part("xl/drawings/drawing1.xml");
  // The chart drawing without a chart is left out; the others keep their z-order.
  EXPECT_EQ(Count(drawing, "Anchor>"), 4u) << drawing;  // Each opens and closes.
  EXPECT_LT(drawing.find("graphicFrame"), drawing.find("xdr:pic"));
  const std::string relationships = Part("xl/drawings/_rels/drawing1.xml.rels");
  EXPECT_NE(relationships.find("/image\" Target=\"media/"), std::string::npos) << relationships;
  // Row 2 and column 1 of the range "link" give B3. The name It's becomes 'It''s' in the
  // reference, and each apostrophe is then escaped for XML.
  EXPECT_NE(relationships.find("Target=\"#&apos;It&apos;&apos;s&apos;!B3\""), std::string::npos)
      << relationships;
  // Two chart drawings were added, but d3 has no chart and must leave no relationship behind.
  EXPECT_EQ(Count(relationships, "/chart\""), 1u) << relationships;
  const std::string part = Part("xl/charts/chart1.xml");
  EXPECT_NE(part.find("<c:f>&apos;It&apos;&apos;s&apos;!$B$1:$B$3</c:f>"), std::string::npos)
      << part;
  EXPECT_NE(part.find("<c:f>&apos;It&apos;&apos;s&apos;!$A$5</c:f>"), std::string::npos) << part;
  EXPECT_NE(part.find("<c:f>Other!A1</c:f>"), std::string::npos) << part;
  EXPECT_NE(part.find("<c:f>#REF!</c:f>"), std::string::npos) << part;
  // The id of the lost range must not remain anywhere in the part, not only be absent from the
  // formula.
  EXPECT_EQ(part.find("r3"), std::string::npos) << part;
  EXPECT_EQ(part.find("externalData"), std::string::npos) << part;
  EXPECT_NE(Part("xl/charts/_rels/chart1.xml.rels").find("chartStyle"), std::string::npos);
  EXPECT_NE(Part("xl/charts/style1.xml").find("cs:chartStyle"), std::string::npos);
}

// A chart frame of a group whose chart cannot be found is left out; the rest of the group and its
// chart are written.
TEST_F(DrawingExportTest, LeavesOutAGroupsFrameWhoseChartIsGone) {
  model::CTDrawingDmlXdr drawing;
  model::CTGroupShapeDmlXdr& group = AddGroup(drawing);
  for (const char* id : {"kept", "gone"}) {
    auto& frame = *group.add_eg_grp_sp_shape()->mutable_graphic_frame();
    frame.mutable_nv_graphic_frame_pr()->mutable_c_nv_pr()->mutable_name()->set_value(id);
    frame.mutable_nv_graphic_frame_pr()->mutable_c_nv_graphic_frame_pr();
    frame.mutable_xfrm();
    frame.mutable_zu_drawing_id()->set_value(id);
    auto& data = *frame.mutable_graphic()->mutable_graphic_data();
    data.mutable_uri()->set_value("http://schemas.openxmlformats.org/drawingml/2006/chart");
    data.mutable_chart()->mutable_id()->set_value("stale");
    // The chart of a grouped frame is carried in its own graphic data and not added through
    // AddChart. An empty plot area is enough for it to count as present.
    if (std::string(id) == "kept") {
      data.mutable_chart_zu()->mutable_chart()->mutable_chart()->mutable_plot_area();
    }
  }
  AddDrawing("d1", model::STDrawingType_group, drawing, 0);

  SpreadSheetExporter exporter;
  // The lost chart is no error here, unlike a missing chart reference in the next test.
  ASSERT_FALSE(exporter.Export(workbook_, path_, {}));
  const std::string written = Part("xl/drawings/drawing1.xml");
  EXPECT_EQ(Count(written, "<xdr:graphicFrame"), 1u) << written;
  EXPECT_NE(written.find("name=\"kept\""), std::string::npos) << written;
  EXPECT_EQ(written.find("name=\"gone\""), std::string::npos) << written;
  EXPECT_EQ(Count(Part("xl/drawings/_rels/drawing1.xml.rels"), "/chart\""), 1u);
}

// A chart drawing whose frame refers to no chart fails the export rather than dropping the chart.
TEST_F(DrawingExportTest, FailsOnAChartDrawingWithoutAChartReference) {
  model::CTDrawingDmlXdr drawing = ChartDrawing();
  drawing.mutable_eg_anchor_dml_xdr(0)
      ->mutable_absolute_anchor()
      ->mutable_graphic_frame()
      ->mutable_graphic()
      ->mutable_graphic_data()
      ->clear_chart();
  AddDrawing("d1", model::STDrawingType_chart, drawing, 0);
  // The chart is registered, so the missing reference is the one thing wrong. Without a chart the
  // drawing would be left out and the export would succeed, as for d3 in the first test.
  workbook_->mutable_drawing_manager().AddChart("d1", std::make_shared<model::CTChartDataZu>());

  SpreadSheetExporter exporter;
  const auto error = exporter.Export(workbook_, path_, {});
  ASSERT_TRUE(error);
  EXPECT_EQ(error.code(), 15023);
  EXPECT_NE(error->ToString().find("invalid chart!!!"), std::string::npos) << error->ToString();
}

// A picture that names its image by a link alone, as a cell picture does.
model::CTDrawingDmlXdr LinkedPictureDrawing(const std::string& reference) {
  model::CTDrawingDmlXdr drawing = PictureDrawing("");
  model::CTBlip& blip = *drawing.mutable_eg_anchor_dml_xdr(0)
                             ->mutable_one_cell_anchor()
                             ->mutable_pic()
                             ->mutable_blip_fill()
                             ->mutable_blip();
  // Removes the field itself, so that the link is the one name the image has.
  blip.clear_embed();
  blip.mutable_link()->set_value(reference);
  return drawing;
}

// Every picture written names its image by a relationship of its own; one whose image has no file
// is left out, at the top and inside groups, and a link that names the embedded image is dropped.
TEST_F(DrawingExportTest, WritesOnlyPicturesWithAnImageFile) {
  const std::string picture = directory_.path().text() + "/a.png";
  std::ofstream(picture) << "png";
  AddDrawing("linked", model::STDrawingType_pic, LinkedPictureDrawing(picture), 0);
  // The lambda is called on the spot; it gives the picture an embed and a link that name the same
  // file.
  AddDrawing(
      "both", model::STDrawingType_pic,
      [&] {
        model::CTDrawingDmlXdr drawing = PictureDrawing(picture);
        drawing.mutable_eg_anchor_dml_xdr(0)
            ->mutable_one_cell_anchor()
            ->mutable_pic()
            ->mutable_blip_fill()
            ->mutable_blip()
            ->mutable_link()
            ->set_value(picture);
        return drawing;
      }(),
      1);
  AddDrawing("unmapped", model::STDrawingType_pic, LinkedPictureDrawing("res-without-file"), 2);
  AddDrawing("embedded", model::STDrawingType_pic, PictureDrawing("res42"), 3);
  // Keys that look like pictures by their extension: a file that is gone, and one that exists
  // but that the export may not read.
  const std::string gone = directory_.path().text() + "/gone.png";
  const std::string forbidden = directory_.path().text() + "/forbidden.png";
  std::ofstream(forbidden) << "png";
  AddDrawing("gone", model::STDrawingType_pic, PictureDrawing(gone), 5);
  AddDrawing("forbidden", model::STDrawingType_pic, LinkedPictureDrawing(forbidden), 6);
  model::CTDrawingDmlXdr grouped;
  model::CTGroupShapeDmlXdr& group = AddGroup(grouped);
  // Of the three grouped pictures only the first has a file that can be read, so the group
  // contributes one picture to the count below.
  for (const std::string& file : {picture, std::string("missing-picture"), gone}) {
    *group.add_eg_grp_sp_shape()->mutable_pic() =
        PictureDrawing(file).eg_anchor_dml_xdr(0).one_cell_anchor().pic();
  }
  AddDrawing("group", model::STDrawingType_group, grouped, 4);

  SpreadSheetExporter exporter;
  ExportConfig config;
  config.allowed_files.AllowFile(picture);
  // The missing file is allowed and the forbidden one exists, so each of the two cases fails for a
  // single reason.
  config.allowed_files.AllowFile(gone);
  ASSERT_FALSE(exporter.Export(workbook_, path_, config));
  const std::string written = Part("xl/drawings/drawing1.xml");
  // The three are "linked", "both" and the first picture of the group.
  EXPECT_EQ(Count(written, "<xdr:pic>"), 3u) << written;
  const std::string relationships = Part("xl/drawings/_rels/drawing1.xml.rels");
  // Every image relationship leads to a part of the package.
  for (size_t at = relationships.find("../media/"); at != std::string::npos;
       at = relationships.find("../media/", at + 1)) {
    // Skips the "../" and stops before the closing quote. With "../media/a.png" at 10 the quote is
    // at 24, so 24 - 10 - 3 = 11 characters, "media/a.png", are taken and looked up under xl/.
    const std::string media = relationships.substr(at + 3, relationships.find('"', at) - at - 3);
    EXPECT_FALSE(Part("xl/" + media).empty()) << relationships;
  }
  // The count includes "linked", which had no embed in the model: its link has to be turned into
  // an embedded image.
  EXPECT_EQ(Count(written, "r:embed=\"rId"), 3u) << written;
  EXPECT_EQ(written.find("r:embed=\"\""), std::string::npos) << written;
  EXPECT_EQ(written.find("r:link"), std::string::npos) << written;
  EXPECT_NE(Part("xl/drawings/_rels/drawing1.xml.rels").find("/image\""), std::string::npos);
}

TEST_F(DrawingExportTest, WritesNoDrawingPartForASheetWithoutDrawings) {
  SpreadSheetExporter exporter;
  ASSERT_FALSE(exporter.Export(workbook_, path_, {}));
  EXPECT_EQ(Part("xl/worksheets/sheet1.xml").find("<drawing"), std::string::npos);
  // Compares with the empty string, so a package that could not be opened fails here instead of
  // passing as a missing part.
  EXPECT_EQ(Part("xl/drawings/drawing1.xml"), "");
}

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::sheet
