#pragma once

#include <memory>
#include <vector>

#include "collab/core/slide/mutation/pb/chart_mutation_data.pb.h"
#include "collab/ooxml/pb/slide.pb.h"

namespace brevane::docs::core::slide {

// The content of a chart shape, as plain records of mirror messages: a null message is an absent
// property. The chart mutations replace, clear or merge the members; the model checks nothing.

// The members of each level that a chart mutation sends whole, named as in the model and as the
// fields of its property message: X(name) for each.
// clang-format off
#define BREVANE_PLOT_AREA_MEMBERS(X) X(layout) X(d_table) X(sp_pr) X(ext_lst)
#define BREVANE_CHART_MEMBERS(X)                                                         \
  X(title) X(legend) X(auto_title_deleted) X(pivot_fmts) X(view_3d) X(floor) X(side_wall) \
  X(back_wall) X(plot_vis_only) X(disp_blanks_as) X(show_dlbls_over_max) X(ext_lst)
#define BREVANE_CHART_SPACE_MEMBERS(X)                                                   \
  X(sp_pr) X(tx_pr) X(date1904) X(lang) X(rounded_corners) X(style) X(c14_style)        \
  X(clr_map_ovr) X(pivot_source) X(protection) X(external_data) X(print_settings)       \
  X(ext_lst) X(color_style) X(chart_style) X(theme_override)
// The same members as the chart part names them, X(model name, file name): the chart space's own,
// which are all of the chart space's but the two styles and the theme override, whose parts are of
// their own, and those of c:chart.
#define BREVANE_CHART_SPACE_FILE_MEMBERS(X)                                                \
  X(sp_pr, sp_pr) X(tx_pr, tx_pr) X(date1904, date1904) X(lang, lang)                     \
  X(rounded_corners, rounded_corners) X(style, style) X(c14_style, c14_style)             \
  X(clr_map_ovr, clr_map_ovr) X(pivot_source, pivot_source) X(protection, protection)     \
  X(external_data, external_data) X(print_settings, print_settings) X(ext_lst, ext_lst)
#define BREVANE_CHART_FILE_MEMBERS(X)                                                      \
  X(title, title) X(legend, legend) X(auto_title_deleted, auto_title_deleted)             \
  X(pivot_fmts, pivot_fmts) X(view_3d, view3_d) X(floor, floor) X(side_wall, side_wall)   \
  X(back_wall, back_wall) X(plot_vis_only, plot_vis_only) X(disp_blanks_as, disp_blanks_as) \
  X(show_dlbls_over_max, show_d_lbls_over_max) X(ext_lst, ext_lst)
// clang-format on

// One chart type of a plot area (c:barChart and the like) with its axes.
struct SubChart {
  mutation::pb::SubChartType type = mutation::pb::SUB_CHART_TYPE_UNKNOWN;
  std::shared_ptr<model::EGPlot> plot = std::make_shared<model::EGPlot>();
  int32_t axes_index = -1;  // The `index` of the axes properties last applied; -1 for none.
  std::vector<std::shared_ptr<model::EGAxis>> axes;
};

// c:plotArea. Sub-charts are in plot order.
class PlotArea {
 public:
  const std::vector<std::shared_ptr<SubChart>>& subcharts() const { return subcharts_; }

  // These take positions that the chart mutations check; a position outside the list changes
  // nothing.
  // Inserts a new sub-chart before `index`; the count appends.
  void AddSubChart(int index, mutation::pb::SubChartType type);
  void RemoveSubChart(int index);
  // Exchanges the two sub-charts.
  void MoveSubChart(int from, int to);
  // Null outside the list.
  std::shared_ptr<SubChart> FindSubChartByIndex(int index) const;

  std::shared_ptr<model::CTLayout> layout;
  std::shared_ptr<model::CTDTable> d_table;
  std::shared_ptr<model::CTShapeProperties> sp_pr;
  std::shared_ptr<model::CTExtensionListDmlC> ext_lst;

 private:
  bool Holds(int index) const {
    return index >= 0 && static_cast<size_t>(index) < subcharts_.size();
  }

  std::vector<std::shared_ptr<SubChart>> subcharts_;
};

// c:chart.
struct ChartProps {
  std::shared_ptr<PlotArea> plot_area = std::make_shared<PlotArea>();  // Never null.
  std::shared_ptr<model::CTTitle> title;
  std::shared_ptr<model::CTLegend> legend;
  std::shared_ptr<model::CTBooleanDmlC> auto_title_deleted;
  std::shared_ptr<model::CTPivotFmts> pivot_fmts;
  std::shared_ptr<model::CTView3D> view_3d;
  std::shared_ptr<model::CTSurface> floor;
  std::shared_ptr<model::CTSurface> side_wall;
  std::shared_ptr<model::CTSurface> back_wall;
  std::shared_ptr<model::CTBooleanDmlC> plot_vis_only;
  std::shared_ptr<model::CTDispBlanksAs> disp_blanks_as;
  std::shared_ptr<model::CTBooleanDmlC> show_dlbls_over_max;
  std::shared_ptr<model::CTExtensionListDmlC> ext_lst;
};

// c:chartSpace, the root of a chart part.
struct ChartSpace {
  std::shared_ptr<ChartProps> chart = std::make_shared<ChartProps>();  // Never null.
  std::shared_ptr<model::CTShapeProperties> sp_pr;
  std::shared_ptr<model::CTTextBody> tx_pr;
  std::shared_ptr<model::CTBooleanDmlC> date1904;
  std::shared_ptr<model::CTTextLanguageID> lang;
  std::shared_ptr<model::CTBooleanDmlC> rounded_corners;
  std::shared_ptr<model::CTStyleDmlC> style;
  std::shared_ptr<model::CTStyleMsC2007> c14_style;
  std::shared_ptr<model::CTColorMapping> clr_map_ovr;
  std::shared_ptr<model::CTPivotSource> pivot_source;
  std::shared_ptr<model::CTProtection> protection;
  std::shared_ptr<model::CTExternalData> external_data;
  std::shared_ptr<model::CTPrintSettings> print_settings;
  std::shared_ptr<model::CTExtensionListDmlC> ext_lst;
  std::shared_ptr<model::CTColorStyle> color_style;
  std::shared_ptr<model::CTChartStyle> chart_style;
  std::shared_ptr<model::CTBaseStylesOverride> theme_override;
};

}  // namespace brevane::docs::core::slide
