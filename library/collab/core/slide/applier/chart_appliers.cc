#include <memory>
#include <string>
#include <string_view>

#include "collab/core/slide/applier/appliers.h"

namespace brevane::docs::core::slide {
namespace {

constexpr std::string_view kCheckFail = "check fail";

// A member sent whole: its flag clears it, a sent value replaces it, else it stays.
template <typename T>
void Replace(std::shared_ptr<T>& member, bool clear, bool sent, const T& value) {
  if (clear) {
    member.reset();
  } else if (sent) {
    member = std::make_shared<T>(value);
  }
}

#define BREVANE_REPLACE_MEMBER(name) \
  Replace(model.name, properties.name##_i(), properties.has_##name(), properties.name());

int SubChartCount(const Chart& chart) {
  return static_cast<int>(chart.chart_space()->chart->plot_area->subcharts().size());
}

// The chart that a mutation names on `page`, or null.
std::shared_ptr<Chart> ChartOn(const Page& page, const std::string& shape_id) {
  std::shared_ptr<BaseShape> shape = page.GetShapeById(shape_id);
  if (shape == nullptr || shape->type() != mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_CHART) {
    return nullptr;
  }
  return std::static_pointer_cast<Chart>(shape);
}

// Whether the positions of a mutation lie where its kind may use them.
bool IndexesFit(const std::shared_ptr<Chart>& chart, const AddSubChartMutation& add) {
  return IsSubChartIndexValid4Add(chart, add.index());
}
bool IndexesFit(const std::shared_ptr<Chart>& chart, const RemoveSubChartMutation& remove) {
  return IsSubChartIndexValid(chart, remove.index());
}
bool IndexesFit(const std::shared_ptr<Chart>& chart, const MoveSubChartMutation& move) {
  return IsSubChartIndexValid(chart, move.src_index()) &&
         IsSubChartIndexValid(chart, move.dest_index());
}
bool IndexesFit(const std::shared_ptr<Chart>& chart, const SetSubChartPropertiesMutation& set) {
  return IsSubChartIndexValid(chart, set.index());
}
bool IndexesFit(const std::shared_ptr<Chart>&, const SetChartSpacePropertiesMutation&) {
  return true;
}

// What a mutation asks that its application would not do, refused by the check: nothing, or the
// remark to refuse it with. The plot area is never removed, and the members sent beside its flag
// are not taken, so chart properties that send the flag would change nothing of what they name. A
// replay of stored commands applies the rest, as it did.
template <typename M>
std::string_view UnappliedPart(const M&) {
  return {};
}
std::string_view UnappliedPart(const SetChartSpacePropertiesMutation& set) {
  const mutation::pb::ChartSpaceProperties* properties = set.chart_space_pr();
  return properties != nullptr && properties->chart().plot_area_i() ? "does not support plot_area_i"
                                                                    : std::string_view();
}

template <typename M>
MutationErrorPtr CheckChart(const Presentation& presentation, const M& mutation) {
  ErrorOr<BaseShape> shape =
      CheckShapeAndTypeMutation(presentation, mutation, mutation.page_id(), mutation.shape_id(),
                                mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_CHART);
  if (!shape.ok()) {
    return MakeMutationErrorBy(shape.error, MutShapeNotFoundError, mutation,
                               std::string(kCheckFail));
  }
  if (!IndexesFit(std::static_pointer_cast<Chart>(shape.val), mutation)) {
    return MakeMutationError(SubChartIndexOutOfBoundsError, mutation, std::string(kCheckFail));
  }
  if (const std::string_view unapplied = UnappliedPart(mutation); !unapplied.empty()) {
    return MakeMutationError(MutInvalidArgumentError, mutation, std::string(unapplied));
  }
  return MakeSlideMutationOK();
}

// The chart that a replay, which does not check, may change: only where the check would accept.
template <typename M>
std::shared_ptr<Chart> ApplicableChart(const Page& page, const M& mutation) {
  if (mutation.IsInvalid()) return nullptr;
  std::shared_ptr<Chart> chart = ChartOn(page, mutation.shape_id());
  return chart != nullptr && IndexesFit(chart, mutation) ? chart : nullptr;
}

}  // namespace

bool IsSubChartIndexValid(const std::shared_ptr<Chart>& chart, int index) {
  return chart != nullptr && index >= 0 && index < SubChartCount(*chart);
}

bool IsSubChartIndexValid4Add(const std::shared_ptr<Chart>& chart, int index) {
  return chart != nullptr && index >= 0 && index <= SubChartCount(*chart);
}

void ApplyChartSpaceProps(const std::shared_ptr<ChartSpace>& chart_space,
                          const mutation::pb::ChartSpaceProperties& properties) {
  if (chart_space == nullptr) return;
  if (properties.has_chart() && !properties.chart_i()) {
    ApplyChartProps(chart_space->chart, properties.chart());
  }
  ChartSpace& model = *chart_space;
  BREVANE_CHART_SPACE_MEMBERS(BREVANE_REPLACE_MEMBER)
}

void ApplyChartProps(const std::shared_ptr<ChartProps>& chart,
                     const mutation::pb::ChartProperties& properties) {
  if (chart == nullptr) return;
  // The plot area is never cleared; sent with its flag, its values are not taken either, as the
  // chart's properties are not under theirs.
  if (properties.has_plot_area() && !properties.plot_area_i()) {
    ApplyPlotArea(chart->plot_area, properties.plot_area());
  }
  ChartProps& model = *chart;
  BREVANE_CHART_MEMBERS(BREVANE_REPLACE_MEMBER)
}

void ApplyPlotArea(const std::shared_ptr<PlotArea>& plot_area,
                   const mutation::pb::ChartPlotAreaProperties& properties) {
  if (plot_area == nullptr) return;
  PlotArea& model = *plot_area;
  BREVANE_PLOT_AREA_MEMBERS(BREVANE_REPLACE_MEMBER)
}

#undef BREVANE_REPLACE_MEMBER

void ApplySubChart(const std::shared_ptr<SubChart>& sub_chart,
                   const SetSubChartPropertiesMutation& mutation) {
  if (sub_chart == nullptr) return;
  if (const model::EGPlot* plot = mutation.plot()) {
    sub_chart->plot = std::make_shared<model::EGPlot>(*plot);
  }
  if (mutation.axes_pr_i()) {
    sub_chart->axes.clear();
    sub_chart->axes_index = -1;
    return;
  }
  const mutation::pb::ChartAxesProperties* axes = mutation.axes_pr();
  if (axes == nullptr) return;
  sub_chart->axes_index = axes->index();
  sub_chart->axes.clear();
  sub_chart->axes.reserve(static_cast<size_t>(axes->axes_size()));
  for (const model::EGAxis& axis : axes->axes()) {
    sub_chart->axes.push_back(std::make_shared<model::EGAxis>(axis));
  }
}

namespace {

void Apply(Chart& chart, const SetChartSpacePropertiesMutation& set) {
  if (set.chart_space_pr() != nullptr)
    ApplyChartSpaceProps(chart.chart_space(), *set.chart_space_pr());
}
void Apply(Chart& chart, const AddSubChartMutation& add) {
  chart.AddSubChart(add.index(), add.sub_chart_type());
}
void Apply(Chart& chart, const SetSubChartPropertiesMutation& set) {
  ApplySubChart(chart.chart_space()->chart->plot_area->FindSubChartByIndex(set.index()), set);
}
void Apply(Chart& chart, const RemoveSubChartMutation& remove) {
  chart.RemoveSubChart(remove.index());
}
void Apply(Chart& chart, const MoveSubChartMutation& move) {
  chart.MoveSubChart(move.src_index(), move.dest_index());
}

}  // namespace

template <typename M>
MutationErrorPtr ChartApplier<M>::Check(const Presentation& presentation,
                                        const BaseSlideMutation& mutation) const {
  return CheckChart(presentation, this->Of(mutation));
}

template <typename M>
void ChartApplier<M>::ApplyInPage(Page& page, const BaseSlideMutation& mutation) const {
  const M& edit = this->Of(mutation);
  if (const std::shared_ptr<Chart> chart = ApplicableChart(page, edit)) Apply(*chart, edit);
}

template class ChartApplier<SetChartSpacePropertiesMutation>;
template class ChartApplier<AddSubChartMutation>;
template class ChartApplier<SetSubChartPropertiesMutation>;
template class ChartApplier<RemoveSubChartMutation>;
template class ChartApplier<MoveSubChartMutation>;

}  // namespace brevane::docs::core::slide
