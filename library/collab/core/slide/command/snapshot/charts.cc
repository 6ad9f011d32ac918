#include <memory>
#include <string>

#include "collab/core/slide/command/snapshot/serializers.h"

namespace brevane::docs::core::slide {
namespace {

#define BREVANE_COPY_MEMBER(name) \
  if (model.name != nullptr) *properties->mutable_##name() = *model.name;

}  // namespace

std::shared_ptr<mutation::pb::ChartSpaceProperties> CreateChartSpaceProps(
    const std::shared_ptr<ChartSpace>& chart_space) {
  auto properties = std::make_shared<mutation::pb::ChartSpaceProperties>();
  if (chart_space == nullptr) return properties;
  const ChartSpace& model = *chart_space;
  *properties->mutable_chart() = *CreateChartProps(model.chart);
  BREVANE_CHART_SPACE_MEMBERS(BREVANE_COPY_MEMBER)
  return properties;
}

std::shared_ptr<mutation::pb::ChartProperties> CreateChartProps(
    const std::shared_ptr<ChartProps>& chart) {
  auto properties = std::make_shared<mutation::pb::ChartProperties>();
  if (chart == nullptr) return properties;
  const ChartProps& model = *chart;
  *properties->mutable_plot_area() = *CreatePlotAreaProps(model.plot_area);
  BREVANE_CHART_MEMBERS(BREVANE_COPY_MEMBER)
  return properties;
}

std::shared_ptr<mutation::pb::ChartPlotAreaProperties> CreatePlotAreaProps(
    const std::shared_ptr<PlotArea>& plot_area) {
  auto properties = std::make_shared<mutation::pb::ChartPlotAreaProperties>();
  if (plot_area == nullptr) return properties;
  const PlotArea& model = *plot_area;
  BREVANE_PLOT_AREA_MEMBERS(BREVANE_COPY_MEMBER)
  return properties;
}

#undef BREVANE_COPY_MEMBER

void SerializeGraphicObjectFrame(const std::string& page_id, const std::shared_ptr<Chart>& chart,
                                 Command& command, const std::string& parent_id, int32_t index) {
  command.mutations().push_back(
      std::make_shared<AddShapeMutation>(page_id, chart->id(), chart->type(), parent_id, index));
  auto delta = std::make_shared<mutation::pb::ShapeDelta>();
  SerializeGraphicObjectFrameProperties(*chart, *delta);
  command.mutations().push_back(
      std::make_shared<SetShapePropertiesMutation>(page_id, chart->id(), std::move(delta)));
  // Written also without a transform, so that the chart's frame is always restored.
  command.mutations().push_back(std::make_shared<TransformShapeMutation>(
      page_id, chart->id(), chart->parent_id(), chart->type(), chart->transform(), nullptr));
}

void SerializeChartSpaceProps(const std::string& page_id, const std::shared_ptr<Chart>& chart,
                              Command& command) {
  command.mutations().push_back(std::make_shared<SetChartSpacePropertiesMutation>(
      page_id, chart->id(), CreateChartSpaceProps(chart->chart_space())));
}

void SerializeAllSubChart(const std::string& page_id, const std::shared_ptr<Chart>& chart,
                          Command& command) {
  const auto sub_charts = chart->chart_space()->chart->plot_area->subcharts();
  int32_t index = 0;
  for (const std::shared_ptr<SubChart>& sub_chart : sub_charts) {
    command.mutations().push_back(
        std::make_shared<AddSubChartMutation>(page_id, chart->id(), sub_chart->type, index));
    mutation::pb::SetSubChartPropertiesMutationData set;
    set.set_page_id(page_id);
    set.set_shape_id(chart->id());
    set.set_index(index);
    if (sub_chart->plot != nullptr) *set.mutable_plot() = *sub_chart->plot;
    // Without axes there are no axes properties, so the replayed sub-chart's axes index is -1.
    if (!sub_chart->axes.empty()) {
      mutation::pb::ChartAxesProperties& axes = *set.mutable_axes_pr();
      axes.set_index(sub_chart->axes_index);
      for (const std::shared_ptr<model::EGAxis>& axis : sub_chart->axes) *axes.add_axes() = *axis;
    }
    command.mutations().push_back(std::make_shared<SetSubChartPropertiesMutation>(std::move(set)));
    ++index;
  }
}

void SerializeChartData(const std::string& page_id, const std::shared_ptr<Chart>& chart,
                        Command& command, const std::string& parent_id, int32_t index) {
  SerializeGraphicObjectFrame(page_id, chart, command, parent_id, index);
  SerializeChartSpaceProps(page_id, chart, command);
  SerializeAllSubChart(page_id, chart, command);
}

}  // namespace brevane::docs::core::slide
