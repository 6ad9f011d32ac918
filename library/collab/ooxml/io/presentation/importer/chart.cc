// A chart frame as the chart mutations of its chart part: the chart space's properties, then each
// plot with the axes that it uses.
#include "collab/core/slide/shape/chart.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "bedrock/logging/log.h"
#include "collab/core/slide/mutation/chart_mutations.h"
#include "collab/core/slide/mutation/shape_mutations.h"
#include "collab/ooxml/io/base/chart/chart_helpers.h"
#include "collab/ooxml/io/presentation/importer/shape_tree.h"
#include "collab/ooxml/io/presentation/importer/shapes.h"

namespace brevane::docs::ooxml::importer::slide {
namespace {

namespace pb = core::slide::mutation_pb;

// Builds the ordered list of mutations that recreates one chart frame: the shape first, then the
// chart space's properties, then an add and a set for each plot. The mutations after the first
// find their target by page id and shape id, so the shape has to come before them. The chart part
// and its style, colour and theme override parts are all looked up in the presentation cache under
// the one id that the frame references. A missing chart part or plot area ends the list early, and
// what was pushed until then stays.
constexpr Logger kLog{"SlideImporterUtils"};

// The kinds of plot, in the order in which the first present one decides.
struct PlotKind {
  // Points at the presence check of one kind, so that a further kind takes a row in the table and
  // no new branch.
  bool (model::EGPlot::*has)() const;
  pb::SubChartType type;
};
constexpr PlotKind kPlotKinds[] = {
    {&model::EGPlot::has_area3_d_chart, pb::SUB_CHART_TYPE_AREA_3D_CHART},
    {&model::EGPlot::has_area_chart, pb::SUB_CHART_TYPE_AREA_CHART},
    {&model::EGPlot::has_bar3_d_chart, pb::SUB_CHART_TYPE_BAR_3D_CHART},
    {&model::EGPlot::has_bar_chart, pb::SUB_CHART_TYPE_BAR_CHART},
    {&model::EGPlot::has_bubble_chart, pb::SUB_CHART_TYPE_BUBBLE_CHART},
    {&model::EGPlot::has_line3_d_chart, pb::SUB_CHART_TYPE_LINE_3D_CHART},
    {&model::EGPlot::has_line_chart, pb::SUB_CHART_TYPE_LINE_CHART},
    {&model::EGPlot::has_radar_chart, pb::SUB_CHART_TYPE_RADAR_CHART},
    {&model::EGPlot::has_scatter_chart, pb::SUB_CHART_TYPE_SCATTER_CHART},
    {&model::EGPlot::has_stock_chart, pb::SUB_CHART_TYPE_STOCK_CHART},
    {&model::EGPlot::has_surface3_d_chart, pb::SUB_CHART_TYPE_SURFACE_3D_CHART},
    {&model::EGPlot::has_surface_chart, pb::SUB_CHART_TYPE_SURFACE_CHART},
    {&model::EGPlot::has_doughnut_chart, pb::SUB_CHART_TYPE_DOUGHNUT_CHART},
    {&model::EGPlot::has_of_pie_chart, pb::SUB_CHART_TYPE_OF_PIE_CHART},
    {&model::EGPlot::has_pie3_d_chart, pb::SUB_CHART_TYPE_PIE_3D_CHART},
    {&model::EGPlot::has_pie_chart, pb::SUB_CHART_TYPE_PIE_CHART},
};

// A plot that holds only a bar chart fails the first three rows and stops at the fourth. A plot of
// no listed kind gives the unknown type, and the caller still adds it, which keeps the indexes in
// step with the file.
pb::SubChartType KindOf(const model::EGPlot& plot) {
  for (const PlotKind& kind : kPlotKinds) {
    if ((plot.*kind.has)()) return kind.type;
  }
  return pb::SUB_CHART_TYPE_UNKNOWN;
}

// Expects locals named `source` and `out` where it is expanded. The presence check keeps a field
// that the file omits unset in the model, instead of present with a default value.
#define BREVANE_COPY_FROM_FILE(model_name, file_name) \
  if (source.has_##file_name()) *out.mutable_##model_name() = source.file_name();

void CopyChartSpace(const model::CTChartSpace& source, pb::ChartSpaceProperties& out) {
  BREVANE_CHART_SPACE_FILE_MEMBERS(BREVANE_COPY_FROM_FILE)
}

void CopyChart(const model::CTChart& source, pb::ChartProperties& out) {
  BREVANE_CHART_FILE_MEMBERS(BREVANE_COPY_FROM_FILE)
}

#undef BREVANE_COPY_FROM_FILE

// Takes over the plot area's own properties only; its plots and axes travel in the sub chart
// mutations.
void CopyPlotArea(const model::CTPlotArea& source, pb::ChartPlotAreaProperties& out) {
  if (source.has_layout()) *out.mutable_layout() = source.layout();
  if (source.has_d_table()) *out.mutable_d_table() = source.d_table();
  if (source.has_sp_pr()) *out.mutable_sp_pr() = source.sp_pr();
  if (source.has_ext_lst()) *out.mutable_ext_lst() = source.ext_lst();
}

// Fills the fields that the chart mutations share. `type` must be the one that belongs to `Data`,
// since the compiler does not tie the two together.
template <typename Data>
Data ChartData(const std::string& page_id, const std::string& shape_id, pb::Type type) {
  Data data;
  data.set_type(type);
  data.set_page_id(page_id);
  data.set_shape_id(shape_id);
  return data;
}

// An axis and its place in the file's axis list. The pointer is borrowed from the chart space,
// which must outlive it.
struct AxisInfo {
  const model::EGAxis* axis;
  int32_t index;
};

}  // namespace

void PackChartToMutations(const PartContextPtr& context, pb::AddShapeMutationData& add_shape,
                          const std::string& page_id, const std::string& shape_id,
                          const model::CTRelId& reference, core::MutationList& mutations) {
  kLog.D("PackChartToMutations");
  add_shape.set_shape_type(pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_CHART);
  // Pushed before the chart part is looked up, so that a failed lookup still leaves a frame on the
  // page.
  mutations.push_back(std::make_shared<core::slide::AddShapeMutation>(add_shape, true));
  const std::shared_ptr<PresentationCache> cache = GetPresentationCache(context);
  const std::string& chart_id = reference.id().value();
  const auto space = cache->FindReferencedPart<model::CTChartSpace>(chart_id);
  if (space == nullptr) {
    kLog.W("a chart on {} has no chart part that could be read; it is kept as an empty chart",
           context->PartLocation());
    return;
  }
  kLog.D("find chart_space, chart_id:{}", chart_id);
  auto set_space = ChartData<pb::SetChartSpacePropertiesMutationData>(
      page_id, shape_id, pb::Type_set_chart_space_properties);
  pb::ChartSpaceProperties& properties = *set_space.mutable_chart_space_pr();
  CopyChartSpace(*space, properties);
  // The embedded workbook travels as a resource of the page, so that its data stays editable.
  if (properties.has_external_data()) {
    const std::string location = properties.external_data().id().value();
    // An empty id names no workbook, so the whole element goes; otherwise the file's id is
    // replaced by that of the cached resource.
    if (location.empty()) {
      properties.clear_external_data();
    } else {
      properties.mutable_external_data()->mutable_id()->set_value(
          cache->CacheResId(location, pb::ResourceType_ole, *context));
    }
  }
  CopyChart(space->chart(), *properties.mutable_chart());
  if (const auto style = cache->FindReferencedPart<model::CTChartStyle>(chart_id)) {
    kLog.D("find chart_style, chart_id:{}", chart_id);
    *properties.mutable_chart_style() = *style;
  } else {
    kLog.D("chart_style not find, chart_id:{}", chart_id);
  }
  if (const auto colors = cache->FindReferencedPart<model::CTColorStyle>(chart_id)) {
    *properties.mutable_color_style() = *colors;
    kLog.D("find color_style, chart_id:{}", chart_id);
  } else {
    kLog.D("color_style not find, chart_id:{}", chart_id);
  }
  if (const auto theme = cache->FindReferencedPart<model::CTBaseStylesOverride>(chart_id)) {
    *properties.mutable_theme_override() = *theme;
  }
  const model::CTPlotArea& plot_area = space->chart().plot_area();
  CopyPlotArea(plot_area, *properties.mutable_chart()->mutable_plot_area());
  // `properties` refers into `set_space`, so everything written through it must come before this
  // move.
  mutations.push_back(
      std::make_shared<core::slide::SetChartSpacePropertiesMutation>(std::move(set_space)));
  // Tested only after the push: a chart without a plot area keeps its other properties and gets no
  // sub charts.
  if (!space->has_chart() || !space->chart().has_plot_area()) {
    kLog.W("plotArea is empty");
    return;
  }

  // The axes by id; of two with one id the first stays.
  std::unordered_map<uint64_t, AxisInfo> axes;
  for (int i = 0; i < plot_area.eg_axis_size(); ++i) {
    axes.try_emplace(util::GetAxisId(plot_area.eg_axis(i)), AxisInfo{&plot_area.eg_axis(i), i});
  }
  for (int i = 0; i < plot_area.eg_plot_size(); ++i) {
    const model::EGPlot& plot = plot_area.eg_plot(i);
    auto add = ChartData<pb::AddSubChartMutationData>(page_id, shape_id, pb::Type_add_sub_chart);
    // The plot's place in the file, which the set mutation below repeats to name the same sub
    // chart.
    add.set_index(i);
    add.set_sub_chart_type(KindOf(plot));
    mutations.push_back(std::make_shared<core::slide::AddSubChartMutation>(std::move(add)));
    auto set = ChartData<pb::SetSubChartPropertiesMutationData>(page_id, shape_id,
                                                                pb::Type_set_sub_chart_properties);
    set.set_index(i);
    *set.mutable_plot() = plot;
    // The index is the place of the last axis in the file's list, by which the export orders
    // them again.
    pb::ChartAxesProperties& used = *set.mutable_axes_pr();
    for (const uint64_t id : util::GetPlotIds(plot)) {
      const auto found = axes.find(id);
      // An id that no axis carries is skipped; if none matches, the axes message is present but
      // empty.
      if (found == axes.end()) continue;
      *used.add_axes() = *found->second.axis;
      // Each match overwrites the last: for file axes 10, 20, 30, 40 and a plot that names 30 and
      // 40, the index is 2 and then 3.
      used.set_index(found->second.index);
    }
    mutations.push_back(
        std::make_shared<core::slide::SetSubChartPropertiesMutation>(std::move(set)));
  }
}

}  // namespace brevane::docs::ooxml::importer::slide
