// A chart as the graphic frame of its page and as the chart space of its chart part.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "collab/ooxml/io/base/chart/chart_helpers.h"
#include "collab/ooxml/io/exporter/partinfo/export_log.h"
#include "collab/ooxml/io/presentation/exporter/shape/shape_packers.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::exporter::slide {
namespace {

constexpr std::string_view kChartUri = "http://schemas.openxmlformats.org/drawingml/2006/chart";

// One axis met among the sub-charts, with the axes index of its sub-chart.
struct AxisInfo {
  std::shared_ptr<model::EGAxis> axis;
  int32_t index;
  uint64_t id;
};

bool ByIndex(const AxisInfo& a, const AxisInfo& b) { return a.index < b.index; }

// Whether a plot holds a chart of some kind: a new sub-chart's holds none until its properties
// give it one.
bool HoldsChart(const model::EGPlot& plot) {
  return plot.has_area_chart() || plot.has_area3_d_chart() || plot.has_line_chart() ||
         plot.has_line3_d_chart() || plot.has_stock_chart() || plot.has_radar_chart() ||
         plot.has_scatter_chart() || plot.has_pie_chart() || plot.has_pie3_d_chart() ||
         plot.has_doughnut_chart() || plot.has_bar_chart() || plot.has_bar3_d_chart() ||
         plot.has_of_pie_chart() || plot.has_surface_chart() || plot.has_surface3_d_chart() ||
         plot.has_bubble_chart();
}

#define BREVANE_COPY_TO_FILE(model_name, file_name) \
  if (model.model_name != nullptr) *out.mutable_##file_name() = *model.model_name;

void CopyChartSpace(const core::slide::ChartSpace& model, model::CTChartSpace& out) {
  BREVANE_CHART_SPACE_FILE_MEMBERS(BREVANE_COPY_TO_FILE)
}

void CopyChart(const core::slide::ChartProps& model, model::CTChart& out) {
  BREVANE_CHART_FILE_MEMBERS(BREVANE_COPY_TO_FILE)
}

#undef BREVANE_COPY_TO_FILE

void CopyPlotArea(const core::slide::PlotArea& model, model::CTPlotArea& out) {
  if (model.layout != nullptr) *out.mutable_layout() = *model.layout;
  if (model.d_table != nullptr) *out.mutable_d_table() = *model.d_table;
  if (model.sp_pr != nullptr) *out.mutable_sp_pr() = *model.sp_pr;
  if (model.ext_lst != nullptr) *out.mutable_ext_lst() = *model.ext_lst;
}

}  // namespace

std::string ChartKey(const std::string& page_id, const std::string& chart_id) {
  return page_id + ":" + chart_id;
}

ErrorRef PackChartSpace(model::CTChartSpace& out,
                        const std::shared_ptr<core::slide::ChartSpace>& space) {
  if (space == nullptr) return {};
  CopyChartSpace(*space, out);
  model::CTChart& chart = *out.mutable_chart();
  const core::slide::ChartProps& props = *space->chart;
  CopyChart(props, chart);
  model::CTPlotArea& plot_area = *chart.mutable_plot_area();
  CopyPlotArea(*props.plot_area, plot_area);

  // The model keeps the axes with each sub-chart; the file lists every distinct axis once, after
  // the plots, ordered by the axes index that the import recorded, and each plot names the axes
  // of its sub-chart, none where they were cleared. A sub-chart that was added and not yet given
  // its plot has no chart to write.
  std::unordered_set<uint64_t> met;
  std::vector<AxisInfo> listed;
  for (const std::shared_ptr<core::slide::SubChart>& sub_chart : props.plot_area->subcharts()) {
    if (sub_chart->plot == nullptr || !HoldsChart(*sub_chart->plot)) continue;
    model::EGPlot& plot = *plot_area.add_eg_plot();
    plot = *sub_chart->plot;
    std::vector<AxisInfo> own;
    for (const std::shared_ptr<model::EGAxis>& axis : sub_chart->axes) {
      if (axis == nullptr) continue;
      const AxisInfo info{axis, sub_chart->axes_index, util::GetAxisId(*axis)};
      own.push_back(info);
      if (met.insert(info.id).second) listed.push_back(info);
    }
    std::stable_sort(own.begin(), own.end(), ByIndex);
    std::vector<uint64_t> ids;
    ids.reserve(own.size());
    for (const AxisInfo& info : own) ids.push_back(info.id);
    util::UpdatePlotAxisIds(plot, std::move(ids));
  }
  std::stable_sort(listed.begin(), listed.end(), ByIndex);
  for (const AxisInfo& info : listed) *plot_area.add_eg_axis() = *info.axis;
  // The schema wants a chart type in every plot area. A chart kept empty, as one whose part broke
  // off is, gets a pie chart of no series, which needs no axes and draws nothing.
  if (plot_area.eg_plot_size() == 0) {
    plot_area.add_eg_plot()->mutable_pie_chart();
    plot_area.mutable_eg_plot(0)->set_pie_chart_i(true);
  }
  return {};
}

ErrorRef PackChartToGroupShape(const std::shared_ptr<core::slide::Chart>& chart,
                               model::CTGroupShapePml* parent,
                               const std::shared_ptr<RelationshipSet>& relationships,
                               const std::shared_ptr<PartContext>& part_context,
                               const std::string& page_id) {
  if (chart == nullptr || parent == nullptr) return MakeError(15036, "no chart to pack");
  kLogger.D("PackChartToGroupShape chart_id:{}, page_id:{}", chart->id(), page_id);
  kLogger.D("chart_space sub_chart_list size:{}",
            chart->chart_space()->chart->plot_area->subcharts().size());
  model::CTGraphicalObjectFramePml& frame =
      *parent->add_eg_group_shape_pml()->mutable_graphic_frame();
  model::CTNonVisualDrawingProps& drawing = *frame.mutable_nv_graphic_frame_pr()->mutable_c_nv_pr();
  if (!chart->id().empty()) drawing.mutable_id()->set_value(chart->id());
  if (chart->nv_props() != nullptr) {
    ConvertGraphicalObjectFrameNonVisualProps(*chart->nv_props(), frame);
  }
  // A frame has a transform, if only an empty one where a new chart was given none.
  frame.mutable_xfrm();
  if (chart->transform() != nullptr) *frame.mutable_xfrm() = *chart->transform();
  model::CTGraphicalObjectData& data = *frame.mutable_graphic()->mutable_graphic_data();
  data.mutable_uri()->set_value(std::string(kChartUri));
  const std::string key = ChartKey(page_id, chart->id());
  data.mutable_chart()->mutable_id()->set_value(key);
  if (relationships == nullptr || part_context == nullptr) {
    kLogger.W("PackChartToGroupShape relation_data empty");
    return {};
  }
  std::string id = part_context->CreatePartRelationshipID(reltype::kChart, key);
  relationships->insert({std::string(reltype::kChart), std::move(id), key});
  return {};
}

}  // namespace brevane::docs::ooxml::exporter::slide
