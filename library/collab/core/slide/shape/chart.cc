/*
 * Keeps a plot area's sub-charts in one vector, so that inserting or removing one shifts the
 * positions after it.
 */
#include "collab/core/slide/shape/chart.h"

#include <utility>

namespace brevane::docs::core::slide {

void PlotArea::AddSubChart(int index, mutation::pb::SubChartType type) {
  if (index < 0 || static_cast<size_t>(index) > subcharts_.size()) return;
  auto subchart = std::make_shared<SubChart>();
  subchart->type = type;
  subcharts_.insert(subcharts_.begin() + index, std::move(subchart));
}

void PlotArea::RemoveSubChart(int index) {
  if (Holds(index)) subcharts_.erase(subcharts_.begin() + index);
}

void PlotArea::MoveSubChart(int from, int to) {
  // A swap, not a shift: moving 0 to 2 in [a, b, c] gives [c, b, a].
  if (Holds(from) && Holds(to)) std::swap(subcharts_[from], subcharts_[to]);
}

std::shared_ptr<SubChart> PlotArea::FindSubChartByIndex(int index) const {
  return Holds(index) ? subcharts_[index] : nullptr;
}

}  // namespace brevane::docs::core::slide
