/*
 * Checks the drawing and chart managers on small models built in memory. The drawing tests report
 * cell pictures, call Generator and compare sizes and offsets in EMU and the order of the result.
 * The chart tests clean plot areas with chosen axis ids in place and look at what is left, then
 * look up one id that both the model and two group frames hold.
 */
#include "collab/ooxml/io/spreadsheet/exporter/drawing/drawings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

model::CTCellAlignment Aligned(model::STHorizontalAlignment horizontal,
                               model::STVerticalAlignmentSml vertical) {
  model::CTCellAlignment alignment;
  alignment.set_horizontal(horizontal);
  alignment.set_vertical(vertical);
  return alignment;
}

// Holds for cell pictures, whose message has a single one cell anchor; the shapes that these tests
// add to the model have no anchor to read.
const model::CTOneCellAnchor& AnchorOf(const core::sheet::Drawing& drawing) {
  return drawing.drawing().eg_anchor_dml_xdr(0).one_cell_anchor();
}

TEST(ExportDrawingManagerTest, FitsCellPicturesIntoTheirCells) {
  // Without a workbook the result holds cell pictures alone, and as no row height or column width
  // is reported, the default cell size applies throughout.
  DrawingManager drawings(nullptr);
  const model::CTCellAlignment unset;
  drawings.CollectCellImg(R"(["u",200,100])", 2, 5, unset);
  drawings.CollectCellImg(R"(["v",400,100])", 0, 0, unset);
  drawings.CollectCellImg(
      R"(["w",100,100])", 0, 1,
      Aligned(model::STHorizontalAlignment_right, model::STVerticalAlignmentSml_bottom));
  // None of these is a cell picture.
  for (const char* value : {R"(["u",200,100)", R"(["u",200])", R"(["",200,100])", R"(["u",0,100])",
                            R"(["u",-1,100])", R"(["u",x,100])"}) {
    // The size of 3 below shows that these were dropped: for a missing bracket, too few items, an
    // empty url, a width of 0, a negative width and a width that is no number.
    drawings.CollectCellImg(value, 0, 0, unset);
  }
  EXPECT_TRUE(drawings.IsDrawExist("s"));
  const auto generated = drawings.Generator("s");
  ASSERT_EQ(generated.size(), 3u);
  // Row 203200 EMU high, column 581025 wide: the wider cell lets the picture fill its height.
  const model::CTOneCellAnchor& first = AnchorOf(*generated[0]);
  EXPECT_EQ(first.ext().cy().value(), 203200);
  // The ratio of 2 gives 203200 * 2 = 406400, and centring leaves (581025 - 406400) / 2 = 87312.5,
  // cut to 87312.
  EXPECT_EQ(first.ext().cx().value(), 406400);
  EXPECT_EQ(first.from().row_off().value(), 0);
  EXPECT_EQ(first.from().col_off().value(), 87312);
  EXPECT_EQ(first.from().row().value(), 5);
  EXPECT_EQ(first.from().col().value(), 2);
  EXPECT_EQ(first.pic().blip_fill().blip().link().value(), "u");
  const model::CTOneCellAnchor& second = AnchorOf(*generated[1]);
  // A ratio of 4 is wider than the cell's 2.86, so the width is filled: 581025 / 4 = 145256.25 is
  // cut to 145256, and half the spare height is (203200 - 145256) / 2 = 28972.
  EXPECT_EQ(second.ext().cx().value(), 581025);
  EXPECT_EQ(second.ext().cy().value(), 145256);
  EXPECT_EQ(second.from().row_off().value(), 28972);
  const model::CTOneCellAnchor& third = AnchorOf(*generated[2]);
  // A square picture fills the height, so bottom leaves no offset, while right puts the whole
  // spare width before it.
  EXPECT_EQ(third.from().row_off().value(), 0);
  EXPECT_EQ(third.from().col_off().value(), 581025 - 203200);
  // The pictures are consumed.
  EXPECT_FALSE(drawings.IsDrawExist("s"));
  EXPECT_TRUE(drawings.Generator("s").empty());
}

TEST(ExportDrawingManagerTest, PutsTheModelsDrawingsFirstByZOrder) {
  auto workbook = std::make_shared<core::sheet::Workbook>();
  for (const auto& [id, z] :
       std::vector<std::pair<std::string, int>>{{"a", 3}, {"b", 1}, {"c", 2}}) {
    workbook->mutable_drawing_manager().AddDrawing(std::make_shared<core::sheet::Drawing>(
        "s", id, id, z, model::STDrawingType_shape, model::CTDrawingDmlXdr()));
  }
  // With its z-order of 0 this drawing would come first if the sheet id were not checked.
  workbook->mutable_drawing_manager().AddDrawing(std::make_shared<core::sheet::Drawing>(
      "other", "d", "d", 0, model::STDrawingType_shape, model::CTDrawingDmlXdr()));
  DrawingManager drawings(workbook);
  drawings.CollectCellImg(R"(["u",1,1])", 0, 0, {});
  const auto generated = drawings.Generator("s");
  ASSERT_EQ(generated.size(), 4u);
  EXPECT_EQ(generated[0]->drawing_id(), "b");
  EXPECT_EQ(generated[1]->drawing_id(), "c");
  EXPECT_EQ(generated[2]->drawing_id(), "a");
  EXPECT_TRUE(generated[3]->IsPicture());
  // Asked after Generator, as a waiting cell picture would make the answer true for any sheet.
  EXPECT_FALSE(drawings.IsDrawExist("none"));
}

// Makes one plot that names plot_axes, in an area of value axes with the ids in axes. Each type
// other than radar and pie gets a bar chart, and a pie ignores plot_axes.
model::CTChartDataZu Chart(model::STChartType type, std::vector<int> plot_axes,
                           std::vector<int> axes) {
  model::CTChartDataZu data;
  model::CTPlotArea& area = *data.mutable_chart()->mutable_chart()->mutable_plot_area();
  model::EGPlot& plot = *area.add_eg_plot();
  plot.set_chart_type(type);
  if (type == model::STChartType_radar) {
    model::CTRadarChart& radar = *plot.mutable_radar_chart();
    for (int id : plot_axes) radar.add_ax_id()->mutable_val()->set_value(id);
    radar.mutable_d_lbls()->mutable_d_lbl_pos();
    radar.mutable_d_lbls()->mutable_show_val();
    radar.add_ser()->mutable_d_lbls();
  } else if (type == model::STChartType_pie) {
    plot.mutable_pie_chart();
  } else {
    model::CTBarChart& bar = *plot.mutable_bar_chart();
    for (int id : plot_axes) bar.add_ax_id()->mutable_val()->set_value(id);
    bar.mutable_d_lbls()->mutable_d_lbl_pos();
    bar.add_ser()->mutable_d_lbls();
  }
  for (int id : axes)
    area.add_eg_axis()->mutable_val_ax()->mutable_ax_id()->mutable_val()->set_value(id);
  return data;
}

std::vector<int> AxisIds(const model::CTChartDataZu& data) {
  std::vector<int> ids;
  for (const auto& axis : data.chart().chart().plot_area().eg_axis()) {
    ids.push_back(axis.val_ax().ax_id().val().value());
  }
  return ids;
}

TEST(ChartCleaningTest, DropsUnusedAxesAndTheLabelPositionsReadersRefuse) {
  // No plot names axis 30, so it is the one to go.
  model::CTChartDataZu bar = Chart(model::STChartType_clusteredColumn, {10, 20}, {10, 20, 30});
  CleanChartForExport(bar);
  EXPECT_EQ(AxisIds(bar), (std::vector<int>{10, 20}));
  const model::CTBarChart& kept = bar.chart().chart().plot_area().eg_plot(0).bar_chart();
  EXPECT_TRUE(kept.d_lbls().has_d_lbl_pos());
  EXPECT_TRUE(kept.ser(0).has_d_lbls());

  model::CTChartDataZu radar = Chart(model::STChartType_radar, {1, 2}, {1, 2});
  CleanChartForExport(radar);
  const model::CTRadarChart& cleaned = radar.chart().chart().plot_area().eg_plot(0).radar_chart();
  EXPECT_FALSE(cleaned.d_lbls().has_d_lbl_pos());
  EXPECT_TRUE(cleaned.d_lbls().has_show_val());
  EXPECT_FALSE(cleaned.ser(0).has_d_lbls());
  // Comparing the serialised bytes catches a change anywhere in the message, not just in the
  // fields checked above.
  const std::string once = radar.SerializeAsString();
  CleanChartForExport(radar);
  EXPECT_EQ(radar.SerializeAsString(), once);

  // A pie names no axes, so even the single axis of its area counts as unused.
  model::CTChartDataZu pie = Chart(model::STChartType_pie, {}, {5});
  CleanChartForExport(pie);
  EXPECT_TRUE(AxisIds(pie).empty());
  model::CTChartDataZu empty;
  empty.mutable_chart()->mutable_chart()->mutable_plot_area()->add_eg_axis()->mutable_val_ax();
  CleanChartForExport(empty);
  EXPECT_EQ(empty.chart().chart().plot_area().eg_axis_size(), 1);
  // The schema wants a chart type in a plot area: one of none gets a pie chart of no series.
  const model::CTPlotArea& area = empty.chart().chart().plot_area();
  ASSERT_EQ(area.eg_plot_size(), 1);
  EXPECT_TRUE(area.eg_plot(0).pie_chart_i());
  EXPECT_EQ(area.eg_plot(0).pie_chart().ser_size(), 0);
}

TEST(ChartCleaningTest, FindsChartsOfTheModelBeforeThoseInsideGroups) {
  auto workbook = std::make_shared<core::sheet::Workbook>();
  model::CTDrawingDmlXdr group;
  auto& members = *group.add_eg_anchor_dml_xdr()->mutable_two_cell_anchor()->mutable_grp_sp();
  // Both frames sit one group deeper and have the same id, which tests the walk into nested groups
  // and the choice between equal ids; the title is stored as the chart id to tell them apart.
  for (const char* title : {"first", "second"}) {
    auto& frame = *members.add_eg_grp_sp_shape()
                       ->mutable_grp_sp()
                       ->add_eg_grp_sp_shape()
                       ->mutable_graphic_frame();
    frame.mutable_zu_drawing_id()->set_value("inner");
    frame.mutable_graphic()
        ->mutable_graphic_data()
        ->mutable_chart_zu()
        ->mutable_chart()
        ->mutable_chart_id()
        ->set_value(title);
  }
  auto& drawings = workbook->mutable_drawing_manager();
  drawings.AddDrawing(
      std::make_shared<core::sheet::Drawing>("s", "g", "g", 0, model::STDrawingType_group, group));
  model::CTChartDataZu top;
  top.mutable_chart()->mutable_chart_id()->set_value("top");
  drawings.AddChart("inner", std::make_shared<model::CTChartDataZu>(top));
  // Built after the group is added, because group charts are gathered in the constructor.
  ChartManager charts(workbook);
  EXPECT_EQ(charts.FindChartZuById("inner")->chart().chart_id().value(), "top");
  // Removing the model's chart after construction uncovers the group's, since the model is asked
  // on each lookup.
  drawings.RemoveChart("inner");
  EXPECT_EQ(charts.FindChartZuById("inner")->chart().chart_id().value(), "first");
  EXPECT_EQ(charts.QueryChart("missing"), nullptr);
}

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::sheet
