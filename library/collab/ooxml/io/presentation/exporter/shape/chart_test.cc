#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "collab/ooxml/io/base/chart/chart_helpers.h"
#include "collab/ooxml/io/presentation/exporter/shape/shape_packers.h"

namespace brevane::docs::ooxml::exporter::slide {
namespace {

std::shared_ptr<model::EGAxis> Axis(int id, bool value = true) {
  auto axis = std::make_shared<model::EGAxis>();
  auto& ax_id =
      value ? *axis->mutable_val_ax()->mutable_ax_id() : *axis->mutable_cat_ax()->mutable_ax_id();
  ax_id.mutable_val()->set_value(id);
  return axis;
}

std::shared_ptr<core::slide::SubChart> SubChart(bool pie, int32_t index,
                                                std::vector<std::shared_ptr<model::EGAxis>> axes) {
  auto sub_chart = std::make_shared<core::slide::SubChart>();
  if (pie) {
    sub_chart->plot->mutable_pie_chart()->mutable_vary_colors();
  } else {
    sub_chart->plot->mutable_bar_chart()->add_ax_id()->mutable_val()->set_value(99);
  }
  sub_chart->axes_index = index;
  sub_chart->axes = std::move(axes);
  return sub_chart;
}

std::vector<uint64_t> AxisIds(const model::CTPlotArea& area) {
  std::vector<uint64_t> ids;
  for (const model::EGAxis& axis : area.eg_axis()) ids.push_back(util::GetAxisId(axis));
  return ids;
}

// The axes of each sub-chart become its plot's ids; the plot area lists each distinct axis once,
// those of lower axes index first, and a pie keeps no ids.
TEST(ChartPackTest, AxesAreListedOnceInTheOrderOfTheirIndexes) {
  auto space = std::make_shared<core::slide::ChartSpace>();
  core::slide::PlotArea& area = *space->chart->plot_area;
  area.AddSubChart(0, core::slide::mutation::pb::SUB_CHART_TYPE_BAR_CHART);
  area.AddSubChart(1, core::slide::mutation::pb::SUB_CHART_TYPE_BAR_CHART);
  area.AddSubChart(2, core::slide::mutation::pb::SUB_CHART_TYPE_PIE_CHART);
  *area.FindSubChartByIndex(0) = *SubChart(false, 2, {Axis(10, false), Axis(20)});
  *area.FindSubChartByIndex(1) = *SubChart(false, 0, {Axis(10, false), Axis(30)});
  *area.FindSubChartByIndex(2) = *SubChart(true, -1, {Axis(40)});
  model::CTChartSpace out;
  ASSERT_TRUE(PackChartSpace(out, space).ok());
  const model::CTPlotArea& plot_area = out.chart().plot_area();
  ASSERT_EQ(plot_area.eg_plot_size(), 3);
  EXPECT_EQ(util::GetPlotIds(plot_area.eg_plot(0)), (std::vector<uint64_t>{10, 20}));
  EXPECT_EQ(util::GetPlotIds(plot_area.eg_plot(1)), (std::vector<uint64_t>{10, 30}));
  EXPECT_TRUE(plot_area.eg_plot(2).has_pie_chart());
  EXPECT_TRUE(util::GetPlotIds(plot_area.eg_plot(2)).empty());
  // The shared axis 10 stands as it came first, with index 2; the pie's axis, of index -1, leads.
  EXPECT_EQ(AxisIds(plot_area), (std::vector<uint64_t>{40, 30, 10, 20}));
  EXPECT_TRUE(plot_area.eg_axis(2).has_cat_ax());
}

// The schema wants a chart type in a plot area: an empty chart has a pie chart of no series, which
// needs no axes.
TEST(ChartPackTest, AnEmptyChartIsItsChartAndAPlotAreaOfAnEmptyPie) {
  model::CTChartSpace out;
  ASSERT_TRUE(PackChartSpace(out, std::make_shared<core::slide::ChartSpace>()).ok());
  EXPECT_TRUE(out.has_chart());
  const model::CTPlotArea& plot_area = out.chart().plot_area();
  ASSERT_EQ(plot_area.eg_plot_size(), 1);
  EXPECT_TRUE(plot_area.eg_plot(0).pie_chart_i());
  EXPECT_EQ(plot_area.eg_plot(0).pie_chart().ser_size(), 0);
  EXPECT_EQ(plot_area.eg_axis_size(), 0);
  EXPECT_FALSE(out.has_external_data());
}

// The frame refers to the chart's key, and without a transform has an empty one, as a frame must.
TEST(ChartPackTest, TheFrameNamesTheChartByItsKey) {
  auto chart = std::make_shared<core::slide::Chart>("c1");
  model::CTGroupShapePml tree;
  ASSERT_TRUE(PackChartToGroupShape(chart, &tree, nullptr, nullptr, "p").ok());
  ASSERT_EQ(tree.eg_group_shape_pml_size(), 1);
  const model::CTGraphicalObjectFramePml& frame = tree.eg_group_shape_pml(0).graphic_frame();
  EXPECT_EQ(frame.graphic().graphic_data().chart().id().value(), "p:c1");
  EXPECT_EQ(frame.nv_graphic_frame_pr().c_nv_pr().id().value(), "c1");
  ASSERT_TRUE(frame.has_xfrm());
  EXPECT_FALSE(frame.xfrm().has_off());
  EXPECT_EQ(PackChartToGroupShape(nullptr, &tree, nullptr, nullptr, "p").code(), 15036);
  EXPECT_EQ(tree.eg_group_shape_pml_size(), 1);
}

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::slide
