// What the chart importers and exporters of all document kinds share: the relationship of an
// embedded object, the axis ids of plots, and the chart type of a plot area.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml::util {

// The relationship type of the object embedded at `location`: an OLE object for the extensions
// bin, doc, xls and ppt, else a package.
std::string GetEmbedTypeByLocation(const std::string& location);

// Axis ids are unsigned; the model keeps them as signed 32-bit numbers, which widen as such.
uint64_t GetAxisId(const model::EGAxis& axis);
// Whether the plot is of the pie family, which has no axes.
bool NotContainAxis(const model::EGPlot& plot);
std::vector<uint64_t> CollectAxisIds(
    const google::protobuf::RepeatedPtrField<model::CTUnsignedInt>& ids);
std::vector<uint64_t> GetPlotIds(const model::EGPlot& plot);
// Gives every chart of the plot these axis ids, each as its low 32 bits; none leaves it naming no
// axis.
void UpdatePlotAxisIds(model::EGPlot& plot, std::vector<uint64_t> ids);
// Numbers the axis ids of `area` 1, 2, ... in the order in which its plots, then its axes and the
// axes that they cross, first name them, so that a chart whose writer draws its ids at random
// reads the same each time. An axis and the plots and axes that name it keep naming it.
void RenumberAxisIds(model::CTPlotArea& area);

// The chart type of the plot, which is also stored in it.
model::STChartType ParseAndUpdateSingleChart(model::EGPlot& plot);
// The chart type of a plot area: that of its only plot, or of a known combination of two.
model::STChartType ParseChartAreaType(model::CTPlotArea& area);
model::STChartType ParseMsChartAreaType(const model::CTPlotAreaMsChartEx& area);

}  // namespace brevane::docs::ooxml::util
