/*
 * Derives the type of a chart from the plots, series and axes of its model, and reads and rewrites
 * the ids that tie plots to axes. ParseChartAreaType stores a type in each plot, then answers with
 * that of a single plot or has ComboType match a pair against the known combinations.
 * ParseMsChartAreaType goes by the layouts of the series instead. Ids are held in the model as
 * signed 32-bit values and handed out as 64-bit ones; their low 32 bits are what identifies an
 * axis, and RenumberAxisIds relies on that to keep plots and axes in step.
 */
#include "collab/ooxml/io/base/chart/chart_helpers.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::util {
namespace {

using model::STChartType;

constexpr std::string_view kOleExtensions[] = {"bin", "doc", "xls", "ppt"};

// Extends the sign, so a stored -2 becomes 0xFFFFFFFFFFFFFFFE. The low 32 bits stay as they were,
// which lets UpdatePlotAxisIds cut the id back to the same stored value. An id that is not set
// gives 0.
uint64_t Widen(const model::CTUnsignedInt& id) {
  return static_cast<uint64_t>(static_cast<int64_t>(id.val().value()));
}

// A series that sets no symbol is judged by the default value of the field, which is what protobuf
// getters return.
template <typename Series>
bool MarkerNone(const Series& series) {
  return series.marker().symbol().val() == model::STMarkerStyleDmlC_none;
}

// Only an explicit "no fill" counts; a series without line properties is not hidden.
template <typename Series>
bool LineHidden(const Series& series) {
  return series.sp_pr().ln().eg_line_fill_properties().has_no_fill();
}

// False for a chart without series, where EveryMarkerNone is true. Callers have to rule out the
// empty chart before they rely on the latter.
template <typename Chart>
bool SomeMarkerNone(const Chart& chart) {
  return std::ranges::any_of(chart.ser(), [](const auto& s) { return MarkerNone(s); });
}

template <typename Chart>
bool EveryMarkerNone(const Chart& chart) {
  return std::ranges::all_of(chart.ser(), [](const auto& s) { return MarkerNone(s); });
}

// The three types share one C++ type, so the compiler does not notice arguments in the wrong
// order. Any grouping but the two tested, "standard" among them, gives `other`.
STChartType Grouped(model::STGrouping grouping, STChartType percent, STChartType stacked,
                    STChartType other) {
  if (grouping == model::STGrouping_percentStacked) return percent;
  if (grouping == model::STGrouping_stacked) return stacked;
  return other;
}

STChartType LineType(const model::CTLineChart& line) {
  // One series without markers is enough: of three standard series with one such, the chart is a
  // plain line and not a markerLine.
  const bool none = SomeMarkerNone(line);
  switch (line.grouping().val()) {
    case model::STGrouping_standard:
      return none ? model::STChartType_line : model::STChartType_markerLine;
    case model::STGrouping_stacked:
      return none ? model::STChartType_stackedLine : model::STChartType_stackedMarkerLine;
    // Takes percentStacked and whatever else the grouping may hold.
    default:
      return none ? model::STChartType_percentStackedLine
                  : model::STChartType_percentStackedMarkerLine;
  }
}

STChartType RadarType(const model::CTRadarChart& radar) {
  switch (radar.radar_style().val()) {
    case model::STRadarStyle_marker:
      return SomeMarkerNone(radar) ? model::STChartType_radar : model::STChartType_markerRadar;
    case model::STRadarStyle_filled:
      return model::STChartType_filledRadar;
    default:
      return model::STChartType_radar;
  }
}

STChartType ScatterType(const model::CTScatterChart& scatter) {
  const model::STScatterStyle style = scatter.scatter_style().val();
  const bool smooth = style == model::STScatterStyle_smoothMarker;
  // Only the two styles with lines go on to the series; any other style is a plain scatter at
  // once.
  if (!smooth && style != model::STScatterStyle_lineMarker) return model::STChartType_scatter;
  const auto& series = scatter.ser();
  // A single hidden line makes the whole chart a plain scatter, whatever the markers are.
  if (std::ranges::any_of(series, [](const auto& s) { return LineHidden(s); })) {
    return model::STChartType_scatter;
  }
  // Markers must agree across the series. With smoothMarker and two series: no marker off gives
  // smoothLineAndMarkerScatter, both off smoothLineScatter, and one of the two off falls through
  // to scatter.
  if (!SomeMarkerNone(scatter)) {
    return smooth ? model::STChartType_smoothLineAndMarkerScatter
                  : model::STChartType_straightLineAndMarkerScatter;
  }
  // Some series has its marker off by now, so there is at least one, and the answer cannot come
  // from an empty list.
  if (EveryMarkerNone(scatter)) {
    return smooth ? model::STChartType_smoothLineScatter : model::STChartType_straightLineScatter;
  }
  return model::STChartType_scatter;
}

bool IsColumn(model::STBarDir direction) { return direction == model::STBarDir_col; }

// Standard grouping counts as clustered for flat bars; Bar3DType keeps the two apart for columns.
bool IsClustered(model::STBarGrouping grouping) {
  return grouping == model::STBarGrouping_clustered || grouping == model::STBarGrouping_standard;
}

STChartType BarType(const model::CTBarChart& bar) {
  const auto& series = bar.ser();
  // Both checks for emptiness are needed, since all_of is true of an empty range: without them a
  // bar chart with no series, or with no data points of its own, would be told as bubble3D. One
  // point without the flag makes it a bar chart again.
  const bool bubbles = !series.empty() && std::ranges::all_of(series, [](const auto& s) {
    return !s.d_pt().empty() && std::ranges::all_of(s.d_pt(), [](const model::CTDPt& point) {
      return point.bubble3_d().val().value();
    });
  });
  if (bubbles) return model::STChartType_bubble3D;
  const bool column = IsColumn(bar.bar_dir().val());
  const model::STBarGrouping grouping = bar.grouping().val();
  if (IsClustered(grouping)) {
    return column ? model::STChartType_clusteredColumn : model::STChartType_clusteredBar;
  }
  if (grouping == model::STBarGrouping_stacked) {
    return column ? model::STChartType_stackedColumn : model::STChartType_stackedBar;
  }
  return column ? model::STChartType_percentStackedColumn : model::STChartType_percentStackedBar;
}

STChartType Bar3DType(const model::CTBar3DChart& bar) {
  const model::STBarGrouping grouping = bar.grouping().val();
  switch (bar.bar_dir().val()) {
    case model::STBarDir_col:
      switch (grouping) {
        case model::STBarGrouping_percentStacked:
          return model::STChartType_percentStackedColumn3D;
        case model::STBarGrouping_clustered:
          return model::STChartType_clusteredColumn3D;
        case model::STBarGrouping_standard:
          return model::STChartType_column3D;
        case model::STBarGrouping_stacked:
          return model::STChartType_stackedColumn3D;
        default:
          return model::STChartType_clusteredBar3D;
      }
    case model::STBarDir_bar:
      if (grouping == model::STBarGrouping_percentStacked) {
        return model::STChartType_percentStackedBar3D;
      }
      if (grouping == model::STBarGrouping_stacked) return model::STChartType_stackedBar3D;
      // Bars do not tell standard from clustered, where columns have column3D for the former.
      return model::STChartType_clusteredBar3D;
    default:
      return model::STChartType_clusteredBar3D;
  }
}

// The tests run in a fixed order and the first chart found decides.
STChartType SingleChartType(const model::EGPlot& plot) {
  if (plot.has_area_chart()) {
    return Grouped(plot.area_chart().grouping().val(), model::STChartType_percentStackedArea,
                   model::STChartType_stackedArea, model::STChartType_area);
  }
  if (plot.has_area3_d_chart()) {
    return Grouped(plot.area3_d_chart().grouping().val(), model::STChartType_percentStackedArea3D,
                   model::STChartType_stackedArea3D, model::STChartType_area3D);
  }
  if (plot.has_line_chart()) return LineType(plot.line_chart());
  if (plot.has_line3_d_chart()) return model::STChartType_line3D;
  if (plot.has_stock_chart()) {
    // Up-down bars span the opening and closing prices, so their presence tells that the series
    // include an opening price.
    return plot.stock_chart().has_up_down_bars() ? model::STChartType_openHighLowCloseStock
                                                 : model::STChartType_highLowCloseStock;
  }
  if (plot.has_radar_chart()) return RadarType(plot.radar_chart());
  if (plot.has_scatter_chart()) return ScatterType(plot.scatter_chart());
  if (plot.has_pie_chart()) return model::STChartType_pie;
  if (plot.has_pie3_d_chart()) return model::STChartType_pie3D;
  if (plot.has_doughnut_chart()) return model::STChartType_doughnut;
  if (plot.has_bar_chart()) return BarType(plot.bar_chart());
  if (plot.has_bar3_d_chart()) return Bar3DType(plot.bar3_d_chart());
  if (plot.has_of_pie_chart()) {
    return plot.of_pie_chart().of_pie_type().val() == model::STOfPieType_pie
               ? model::STChartType_pieOfPie
               : model::STChartType_barOfPie;
  }
  if (plot.has_surface_chart()) {
    return plot.surface_chart().wireframe().val().value() ? model::STChartType_wireframeSurface
                                                          : model::STChartType_surface;
  }
  if (plot.has_surface3_d_chart()) {
    return plot.surface3_d_chart().wireframe().val().value() ? model::STChartType_wireframeSurface3D
                                                             : model::STChartType_surface3D;
  }
  // Bubble charts are not tested for, so a plot with none of the charts above ends here as well.
  return model::STChartType_bubble;
}

// The value axes and the category axes of the area.
std::pair<int, int> CountAxes(const model::CTPlotArea& area) {
  int values = 0;
  int categories = 0;
  // Date and series axes count as neither. A plot area with one date axis and one value axis thus
  // gives {1, 0}, which matches none of the pairs that ComboType looks for.
  for (const model::EGAxis& axis : area.eg_axis()) {
    if (axis.has_val_ax()) {
      ++values;
    } else if (axis.has_cat_ax()) {
      ++categories;
    }
  }
  return {values, categories};
}

// Needs at least two plots, as it reads the first two unchecked; ParseChartAreaType calls it with
// exactly two. Their order matters: columns followed by a line can be a known combination, but a
// line followed by columns is a customCombo.
STChartType ComboType(const model::CTPlotArea& area) {
  const model::EGPlot& first = area.eg_plot(0);
  const model::EGPlot& second = area.eg_plot(1);
  const std::pair<int, int> axes = CountAxes(area);
  // A bar chart ahead of a stock chart is taken for the volume. Neither its direction and grouping
  // nor the axes are looked at.
  if (first.has_bar_chart() && second.has_stock_chart()) {
    return second.stock_chart().has_up_down_bars() ? model::STChartType_volumeOpenHighLowCloseStock
                                                   : model::STChartType_volumeHighLowCloseStock;
  }
  if (first.has_bar_chart() && second.has_line_chart()) {
    const model::CTBarChart& bar = first.bar_chart();
    const model::CTLineChart& line = second.line_chart();
    // The check for series is needed beside EveryMarkerNone, which would be true of a line chart
    // without any.
    const bool fits = IsColumn(bar.bar_dir().val()) && IsClustered(bar.grouping().val()) &&
                      line.grouping().val() == model::STGrouping_standard && !line.ser().empty() &&
                      EveryMarkerNone(line);
    // One value and one category axis mean that both plots share them; two of each mean that the
    // line has a pair of its own. Any other count is a customCombo.
    if (fits && axes == std::pair(1, 1)) return model::STChartType_clusteredColumnAndLineCombo;
    if (fits && axes == std::pair(2, 2)) {
      return model::STChartType_clusteredColumnAndLineOnSecondaryAxisCombo;
    }
    return model::STChartType_customCombo;
  }
  if (first.has_area_chart() && second.has_bar_chart()) {
    const model::CTBarChart& bar = second.bar_chart();
    const bool fits = first.area_chart().grouping().val() == model::STGrouping_stacked &&
                      IsColumn(bar.bar_dir().val()) && IsClustered(bar.grouping().val()) &&
                      axes == std::pair(1, 1);
    return fits ? model::STChartType_stackedAreaAndClusteredColumnCombo
                : model::STChartType_customCombo;
  }
  return model::STChartType_customCombo;
}

// The charts of a plot that have axes, in the order in which their ids are read.
template <typename Plot, typename Visit>
void ForEachAxisChart(Plot& plot, Visit visit) {
  if (plot.has_area3_d_chart()) visit(plot.area3_d_chart());
  if (plot.has_area_chart()) visit(plot.area_chart());
  if (plot.has_bar3_d_chart()) visit(plot.bar3_d_chart());
  if (plot.has_bar_chart()) visit(plot.bar_chart());
  if (plot.has_bubble_chart()) visit(plot.bubble_chart());
  if (plot.has_line3_d_chart()) visit(plot.line3_d_chart());
  if (plot.has_line_chart()) visit(plot.line_chart());
  if (plot.has_radar_chart()) visit(plot.radar_chart());
  if (plot.has_scatter_chart()) visit(plot.scatter_chart());
  if (plot.has_stock_chart()) visit(plot.stock_chart());
  if (plot.has_surface3_d_chart()) visit(plot.surface3_d_chart());
  if (plot.has_surface_chart()) visit(plot.surface_chart());
}

template <typename Series>
bool EverySeries(const google::protobuf::RepeatedPtrField<Series>& series,
                 model::STSeriesLayout layout) {
  return std::ranges::all_of(series, [layout](const Series& s) { return s.layout_id() == layout; });
}

}  // namespace

// By the text after the last dot: "/a/b.xls" gives the OLE object type and "/a/b.xlsx" the package
// type, as does a location with no dot or with nothing behind it.
std::string GetEmbedTypeByLocation(const std::string& location) {
  const size_t dot = location.rfind('.');
  if (dot == std::string::npos || dot + 1 == location.size()) return std::string(reltype::kPackage);
  const std::string_view extension = std::string_view(location).substr(dot + 1);
  return std::ranges::find(kOleExtensions, extension) != std::end(kOleExtensions)
             ? std::string(reltype::kOleObject)
             : std::string(reltype::kPackage);
}

// For an axis of no known kind the answer is 0, which an axis whose id is not set gives too, so 0
// does not tell the two apart.
uint64_t GetAxisId(const model::EGAxis& axis) {
  if (axis.has_cat_ax()) return Widen(axis.cat_ax().ax_id());
  if (axis.has_date_ax()) return Widen(axis.date_ax().ax_id());
  if (axis.has_ser_ax()) return Widen(axis.ser_ax().ax_id());
  if (axis.has_val_ax()) return Widen(axis.val_ax().ax_id());
  return 0;
}

// GetPlotIds gives no ids for these plots and UpdatePlotAxisIds leaves them untouched.
bool NotContainAxis(const model::EGPlot& plot) {
  return plot.has_pie_chart() || plot.has_pie3_d_chart() || plot.has_doughnut_chart() ||
         plot.has_of_pie_chart();
}

// Keeps order and duplicates, so the result can be handed back to UpdatePlotAxisIds position by
// position.
std::vector<uint64_t> CollectAxisIds(
    const google::protobuf::RepeatedPtrField<model::CTUnsignedInt>& ids) {
  std::vector<uint64_t> result;
  result.reserve(ids.size());
  for (const model::CTUnsignedInt& id : ids) result.push_back(Widen(id));
  return result;
}

std::vector<uint64_t> GetPlotIds(const model::EGPlot& plot) {
  std::vector<uint64_t> ids;
  if (NotContainAxis(plot)) return ids;
  bool found = false;
  ForEachAxisChart(plot, [&](const auto& chart) {
    // Only the first chart visited counts, even when its list is empty; the ids of later ones are
    // not added to it.
    if (!found) ids = CollectAxisIds(chart.ax_id());
    found = true;
  });
  return ids;
}

// Replaces the whole list of ids rather than adding to it, so an empty `ids` clears it.
void UpdatePlotAxisIds(model::EGPlot& plot, std::vector<uint64_t> ids) {
  if (NotContainAxis(plot)) return;
  google::protobuf::RepeatedPtrField<model::CTUnsignedInt> built;
  for (const uint64_t id : ids) {
    // Keeps the low 32 bits and stores them as signed: 4294967294 becomes -2, which Widen turns
    // into an id with the same low bits.
    built.Add()->mutable_val()->set_value(static_cast<int32_t>(static_cast<uint32_t>(id)));
  }
  // The presence tests matter because a mutable_ accessor creates the chart when there is none,
  // which would change what the plot is.
  if (plot.has_area3_d_chart()) *plot.mutable_area3_d_chart()->mutable_ax_id() = built;
  if (plot.has_area_chart()) *plot.mutable_area_chart()->mutable_ax_id() = built;
  if (plot.has_bar3_d_chart()) *plot.mutable_bar3_d_chart()->mutable_ax_id() = built;
  if (plot.has_bar_chart()) *plot.mutable_bar_chart()->mutable_ax_id() = built;
  if (plot.has_bubble_chart()) *plot.mutable_bubble_chart()->mutable_ax_id() = built;
  if (plot.has_line3_d_chart()) *plot.mutable_line3_d_chart()->mutable_ax_id() = built;
  if (plot.has_line_chart()) *plot.mutable_line_chart()->mutable_ax_id() = built;
  if (plot.has_radar_chart()) *plot.mutable_radar_chart()->mutable_ax_id() = built;
  if (plot.has_scatter_chart()) *plot.mutable_scatter_chart()->mutable_ax_id() = built;
  if (plot.has_stock_chart()) *plot.mutable_stock_chart()->mutable_ax_id() = built;
  if (plot.has_surface3_d_chart()) *plot.mutable_surface3_d_chart()->mutable_ax_id() = built;
  if (plot.has_surface_chart()) *plot.mutable_surface_chart()->mutable_ax_id() = built;
}

// Gives ids the numbers 1, 2, 3 and so on in the order in which they are first met, the plots'
// before the axes'. If a plot refers to 500 and 700, these become 1 and 2; an axis 500 that
// crosses 700 then becomes 1 crossing 2, and an id seen only among the axes gets 3. One map serves
// both passes, which is what keeps the references intact.
void RenumberAxisIds(model::CTPlotArea& area) {
  // Each id by its low 32 bits, as the plots and the axes hold it.
  std::unordered_map<uint32_t, uint32_t> numbers;
  const auto number = [&numbers](uint64_t id) -> uint32_t {
    // Used only for a new id, as try_emplace leaves a known one alone. The map grows by one with
    // each new id, so the numbers have no gaps.
    const auto next = static_cast<uint32_t>(numbers.size() + 1);
    return numbers.try_emplace(static_cast<uint32_t>(id), next).first->second;
  };
  for (model::EGPlot& plot : *area.mutable_eg_plot()) {
    std::vector<uint64_t> ids = GetPlotIds(plot);
    for (uint64_t& id : ids) id = number(id);
    UpdatePlotAxisIds(plot, std::move(ids));
  }
  const auto renumber = [&number](model::CTUnsignedInt& id) {
    id.mutable_val()->set_value(static_cast<int32_t>(number(Widen(id))));
  };
  const auto axis = [&renumber](auto& kind) {
    // An absent id stays absent; calling the mutable accessor without the test would add one and
    // use up a number for it.
    if (kind.has_ax_id()) renumber(*kind.mutable_ax_id());
    if (kind.has_cross_ax()) renumber(*kind.mutable_cross_ax());
  };
  for (model::EGAxis& each : *area.mutable_eg_axis()) {
    if (each.has_cat_ax()) axis(*each.mutable_cat_ax());
    if (each.has_date_ax()) axis(*each.mutable_date_ax());
    if (each.has_ser_ax()) axis(*each.mutable_ser_ax());
    if (each.has_val_ax()) axis(*each.mutable_val_ax());
  }
}

// Writes the type into the plot as well as returning it.
STChartType ParseAndUpdateSingleChart(model::EGPlot& plot) {
  const STChartType type = SingleChartType(plot);
  plot.set_chart_type(type);
  return type;
}

STChartType ParseChartAreaType(model::CTPlotArea& area) {
  if (area.eg_plot_size() == 1) return ParseAndUpdateSingleChart(*area.mutable_eg_plot(0));
  // Must come before ComboType, which would read plots that do not exist.
  if (area.eg_plot().empty()) return model::STChartType_customCombo;
  // Each plot gets its own type even when the area as a whole ends up as a customCombo.
  for (model::EGPlot& plot : *area.mutable_eg_plot()) ParseAndUpdateSingleChart(plot);
  if (area.eg_plot_size() > 2) return model::STChartType_customCombo;
  return ComboType(area);
}

STChartType ParseMsChartAreaType(const model::CTPlotAreaMsChartEx& area) {
  const auto& series = area.plot_area_region().series();
  // Without this the funnel test below would hold for an empty list.
  if (series.empty()) return model::STChartType_customCombo;
  if (EverySeries(series, model::STSeriesLayout_funnel)) return model::STChartType_funnel;
  // One Pareto line is enough, whatever the other series are, so this stands before the tests that
  // ask for a uniform layout: columns with a Pareto line are a paretoLine, while columns alone are
  // a histogram.
  if (std::ranges::any_of(series, [](const auto& s) {
        return s.layout_id() == model::STSeriesLayout_paretoLine;
      })) {
    return model::STChartType_paretoLine;
  }
  constexpr std::pair<model::STSeriesLayout, STChartType> kUniform[] = {
      {model::STSeriesLayout_regionMap, model::STChartType_regionMap},
      {model::STSeriesLayout_sunburst, model::STChartType_sunburst},
      {model::STSeriesLayout_treemap, model::STChartType_treemap},
      {model::STSeriesLayout_waterfall, model::STChartType_waterfall},
      {model::STSeriesLayout_boxWhisker, model::STChartType_boxWhisker},
      {model::STSeriesLayout_clusteredColumn, model::STChartType_histogram},
  };
  for (const auto& [layout, type] : kUniform) {
    if (EverySeries(series, layout)) return type;
  }
  // Layouts that are mixed, such as a treemap beside a sunburst, or that the table does not list.
  return model::STChartType_customCombo;
}

}  // namespace brevane::docs::ooxml::util
