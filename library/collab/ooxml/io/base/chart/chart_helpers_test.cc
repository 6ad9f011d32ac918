/*
 * Checks the chart helpers on small protobuf messages built in memory; no chart file is read.
 * Several tests keep one message and change it step by step, so an expectation rests on the edits
 * above it and the statements cannot be reordered freely. Parsing a plot also writes the type into
 * it, so both the returned and the stored value are checked.
 */
#include "collab/ooxml/io/base/chart/chart_helpers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::util {
namespace {

using ::testing::ElementsAre;

TEST(ChartHelpersTest, EmbedTypes) {
  for (const char* location : {"a.bin", "x/y.doc", "b.xls", "c.ppt"}) {
    EXPECT_EQ(GetEmbedTypeByLocation(location), reltype::kOleObject) << location;
  }
  // The extension is compared whole and with its case: "docx" is not "doc", and "BIN" is not
  // "bin". A missing or empty extension also gives the package type.
  for (const char* location : {"a.docx", "a.xlsx", "a.pptx", "a.BIN", "noext", "dot.", ""}) {
    EXPECT_EQ(GetEmbedTypeByLocation(location), reltype::kPackage) << location;
  }
}

TEST(ChartHelpersTest, AxisIds) {
  model::EGAxis axis;
  EXPECT_EQ(GetAxisId(axis), 0u);
  // The signed -1 is sign-extended to 64 bits, so it reads as UINT64_MAX and not as 0xFFFFFFFF.
  axis.mutable_val_ax()->mutable_ax_id()->mutable_val()->set_value(-1);
  EXPECT_EQ(GetAxisId(axis), UINT64_MAX);

  model::EGPlot plot;
  plot.mutable_bar_chart()->add_ax_id()->mutable_val()->set_value(5);
  // This second chart names no axis and adds nothing to the list, but it gives the update below
  // two charts to write.
  plot.mutable_line_chart();
  EXPECT_THAT(GetPlotIds(plot), ElementsAre(5u));
  // 0x1'0000'0008 is cut to its low 32 bits, 8. Both charts receive the pair, yet the plot lists 7
  // and 8 once.
  UpdatePlotAxisIds(plot, {7, 0x1'0000'0008});
  EXPECT_THAT(GetPlotIds(plot), ElementsAre(7u, 8u));
  EXPECT_THAT(CollectAxisIds(plot.line_chart().ax_id()), ElementsAre(7u, 8u));
  UpdatePlotAxisIds(plot, {});
  EXPECT_TRUE(GetPlotIds(plot).empty());

  model::EGPlot pie;
  pie.mutable_pie_chart();
  // A pie plot takes no axis ids, so the update has to leave it unchanged.
  UpdatePlotAxisIds(pie, {1});
  EXPECT_TRUE(NotContainAxis(pie));
  EXPECT_TRUE(GetPlotIds(pie).empty());
}

// Appends a series whose marker symbol is either explicitly none or left unset. Unset is not the
// same as none: it counts as showing markers when the type is chosen.
model::CTLineSer& AddLineSeries(model::CTLineChart& line, bool marker_none) {
  model::CTLineSer& series = *line.add_ser();
  if (marker_none)
    series.mutable_marker()->mutable_symbol()->set_val(model::STMarkerStyleDmlC_none);
  return series;
}

TEST(ChartHelpersTest, SingleChartTypes) {
  model::EGPlot line;
  line.mutable_line_chart()->mutable_grouping()->set_val(model::STGrouping_standard);
  EXPECT_EQ(ParseAndUpdateSingleChart(line), model::STChartType_markerLine);
  EXPECT_EQ(line.chart_type(), model::STChartType_markerLine);
  line.mutable_line_chart()->mutable_grouping()->set_val(model::STGrouping_stacked);
  AddLineSeries(*line.mutable_line_chart(), true);
  EXPECT_EQ(ParseAndUpdateSingleChart(line), model::STChartType_stackedLine);

  model::EGPlot bar;
  bar.mutable_bar_chart()->mutable_bar_dir()->set_val(model::STBarDir_col);
  bar.mutable_bar_chart()->mutable_grouping()->set_val(model::STBarGrouping_clustered);
  bar.mutable_bar_chart()->add_ser();
  EXPECT_EQ(ParseAndUpdateSingleChart(bar), model::STChartType_clusteredColumn);
  // A single data point with the 3-D bubble flag outweighs direction and grouping, turning the
  // same plot from clusteredColumn into bubble3D.
  bar.mutable_bar_chart()
      ->mutable_ser(0)
      ->add_d_pt()
      ->mutable_bubble3_d()
      ->mutable_val()
      ->set_value(true);
  EXPECT_EQ(ParseAndUpdateSingleChart(bar), model::STChartType_bubble3D);

  model::EGPlot bar3d;
  bar3d.mutable_bar3_d_chart()->mutable_bar_dir()->set_val(model::STBarDir_col);
  bar3d.mutable_bar3_d_chart()->mutable_grouping()->set_val(model::STBarGrouping_standard);
  EXPECT_EQ(ParseAndUpdateSingleChart(bar3d), model::STChartType_column3D);

  model::EGPlot scatter;
  auto& chart = *scatter.mutable_scatter_chart();
  chart.mutable_scatter_style()->set_val(model::STScatterStyle_smoothMarker);
  chart.add_ser()->mutable_marker()->mutable_symbol()->set_val(model::STMarkerStyleDmlC_none);
  EXPECT_EQ(ParseAndUpdateSingleChart(scatter), model::STChartType_smoothLineScatter);
  // The new series leaves its marker unset, so the markers are no longer all off and the result
  // becomes scatter, although the style is still smoothMarker.
  chart.add_ser();
  EXPECT_EQ(ParseAndUpdateSingleChart(scatter), model::STChartType_scatter);

  // A plot holding no chart falls through to bubble; there is no error value.
  model::EGPlot nothing;
  EXPECT_EQ(ParseAndUpdateSingleChart(nothing), model::STChartType_bubble);
}

TEST(ChartHelpersTest, Combinations) {
  model::CTPlotArea area;
  EXPECT_EQ(ParseChartAreaType(area), model::STChartType_customCombo);
  auto& bar = *area.add_eg_plot()->mutable_bar_chart();
  bar.mutable_bar_dir()->set_val(model::STBarDir_col);
  bar.mutable_grouping()->set_val(model::STBarGrouping_clustered);
  auto& line = *area.add_eg_plot()->mutable_line_chart();
  line.mutable_grouping()->set_val(model::STGrouping_standard);
  // The unset marker keeps this pair from being a known combination, so the area stays customCombo
  // until the symbol is set to none below.
  AddLineSeries(line, false);
  area.add_eg_axis()->mutable_val_ax();
  area.add_eg_axis()->mutable_cat_ax();
  EXPECT_EQ(ParseChartAreaType(area), model::STChartType_customCombo);
  line.mutable_ser(0)->mutable_marker()->mutable_symbol()->set_val(model::STMarkerStyleDmlC_none);
  EXPECT_EQ(ParseChartAreaType(area), model::STChartType_clusteredColumnAndLineCombo);
  // Parsing the area has also stored the line plot's own type in it.
  EXPECT_EQ(area.eg_plot(1).chart_type(), model::STChartType_line);

  model::CTPlotAreaMsChartEx extended;
  EXPECT_EQ(ParseMsChartAreaType(extended), model::STChartType_customCombo);
  auto& series = *extended.mutable_plot_area_region()->mutable_series();
  // Clustered columns alone read as a histogram; the Pareto line added next to them decides the
  // type of the pair.
  series.Add()->set_layout_id(model::STSeriesLayout_clusteredColumn);
  EXPECT_EQ(ParseMsChartAreaType(extended), model::STChartType_histogram);
  series.Add()->set_layout_id(model::STSeriesLayout_paretoLine);
  EXPECT_EQ(ParseMsChartAreaType(extended), model::STChartType_paretoLine);
}

}  // namespace
}  // namespace brevane::docs::ooxml::util
