/*
 * Prepares what a worksheet's drawing part needs, in two halves that share the workbook. Charts
 * are looked up by id in the model and then among those gathered from group drawings at
 * construction, and are copied, cleaned and cached on the first query. Cell pictures are parsed as
 * they are reported and wait, with the row and column sizes, until Generator turns them into
 * anchored pictures. Sizes therefore have to be reported before Generator runs, and IsDrawExist
 * has to be asked before it, as it empties the list of pictures.
 */
#include "collab/ooxml/io/spreadsheet/exporter/drawing/drawings.h"

#include <algorithm>
#include <utility>

#include "bedrock/lexconv/number.h"
#include "bedrock/logging/log.h"
#include "bedrock/strings/split.h"
#include "collab/ooxml/io/base/chart/chart_helpers.h"
#include "collab/ooxml/io/spreadsheet/common/drawing_anchor.h"
#include "collab/ooxml/io/spreadsheet/exporter/naming/references.h"
#include "collab/ooxml/io/spreadsheet/exporter/workbook/workbook_extra.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

constexpr Logger kChartLog{"Visitor ChartManager "};

// An inch has 914400 EMU and 96 pixels, so one pixel is 914400 / 96 = 9525 EMU.
constexpr double kEmuPerPixel = 9525;
constexpr int64_t kDefaultRowHeight = 203200;  // 16 points.

// The group shape of the first anchor, or null.
const model::CTGroupShapeDmlXdr* FirstGroup(const model::CTDrawingDmlXdr& drawing) {
  return drawing.eg_anchor_dml_xdr().empty() ? nullptr
                                             : AnchoredGroup(drawing.eg_anchor_dml_xdr(0));
}

// Removes the group's label position and every series' labels.
template <typename Chart>
void DropDataLabelPositions(Chart& chart) {
  if (chart.has_d_lbls()) chart.mutable_d_lbls()->clear_d_lbl_pos();
  for (auto& series : *chart.mutable_ser()) series.clear_d_lbls();
}

}  // namespace

void FillAxSet(const google::protobuf::RepeatedPtrField<model::CTUnsignedInt>& ax_ids,
               std::unordered_set<uint64_t>& set) {
  for (const uint64_t id : util::CollectAxisIds(ax_ids)) set.insert(id);
}

void CleanChartForExport(model::CTChartDataZu& data) {
  // Checked first because mutable_plot_area below would otherwise create an empty plot area, which
  // would then be given a pie chart.
  if (!data.chart().chart().has_plot_area()) return;
  model::CTPlotArea& area = *data.mutable_chart()->mutable_chart()->mutable_plot_area();
  // The schema wants a chart type in every plot area. One that holds none, as the converter of a
  // damaged legacy workbook may give, gets a pie chart of no series, which needs no axes and draws
  // nothing; its axes are kept as they are.
  if (area.eg_plot().empty()) {
    model::EGPlot& pie = *area.add_eg_plot();
    pie.mutable_pie_chart();
    pie.set_pie_chart_i(true);
    pie.set_chart_type(model::STChartType_pie);
    return;
  }
  // The ids of all plots are gathered before any axis is removed, since one plot naming an axis is
  // enough to keep it: plots on {1, 2} and {1, 3} keep axes 1, 2 and 3.
  std::unordered_set<uint64_t> used;
  for (const model::EGPlot& plot : area.eg_plot()) {
    for (const uint64_t id : util::GetPlotIds(plot)) used.insert(id);
  }
  auto& axes = *area.mutable_eg_axis();
  axes.erase(std::remove_if(axes.begin(), axes.end(),
                            [&used](const model::EGAxis& axis) {
                              // An entry holding none of the four axis kinds has no id to compare
                              // and is kept.
                              const bool holds = axis.has_val_ax() || axis.has_cat_ax() ||
                                                 axis.has_date_ax() || axis.has_ser_ax();
                              return holds && !used.contains(util::GetAxisId(axis));
                            }),
             axes.end());
  for (model::EGPlot& plot : *area.mutable_eg_plot()) {
    switch (plot.chart_type()) {
      case model::STChartType_area:
      case model::STChartType_stackedArea:
      case model::STChartType_percentStackedArea:
        DropDataLabelPositions(*plot.mutable_area_chart());
        break;
      case model::STChartType_highLowCloseStock:
      case model::STChartType_openHighLowCloseStock:
        DropDataLabelPositions(*plot.mutable_stock_chart());
        break;
      case model::STChartType_radar:
      case model::STChartType_markerRadar:
      case model::STChartType_filledRadar:
        DropDataLabelPositions(*plot.mutable_radar_chart());
        break;
      case model::STChartType_doughnut:
        DropDataLabelPositions(*plot.mutable_doughnut_chart());
        break;
      default:
        break;
    }
  }
}

ChartManager::ChartManager(std::shared_ptr<core::sheet::Workbook> workbook)
    : workbook_(std::move(workbook)) {
  if (workbook_ == nullptr) return;
  const core::sheet::DrawingManager& drawings = workbook_->drawing_manager();
  // Group drawings of every sheet are read, so a chart inside a group is found by its id whichever
  // sheet holds it.
  for (const std::string& id : drawings.drawing_ids()) {
    const std::shared_ptr<const core::sheet::Drawing> drawing = drawings.GetDrawing(id);
    if (drawing == nullptr || drawing->drawing_type() != model::STDrawingType_group) continue;
    if (const model::CTGroupShapeDmlXdr* group = FirstGroup(drawing->drawing())) {
      FindCtGraphicFrameInCtGroup(*group);
    } else {
      kChartLog.W(" invalid in grpsp group!!!");
    }
  }
}

void ChartManager::FindCtGraphicFrameInCtGroup(const model::CTGroupShapeDmlXdr& group) {
  for (const model::EGGrpSpShape& member : group.eg_grp_sp_shape()) {
    if (member.has_grp_sp()) {
      FindCtGraphicFrameInCtGroup(member.grp_sp());
    } else if (member.has_graphic_frame()) {
      FindChartInGraphicFrame(member.graphic_frame());
    }
  }
}

void ChartManager::FindChartInGraphicFrame(const model::CTGraphicalObjectFrameDmlXdr& frame) {
  if (!frame.graphic().graphic_data().has_chart_zu() || !frame.has_zu_drawing_id()) {
    kChartLog.E(" invalid chart in group!!!");
    return;
  }
  // The chart is copied, so the entry does not depend on the drawing it came from. For an id met
  // twice the first frame in walking order wins, as try_emplace leaves an existing entry alone.
  group_charts_.try_emplace(
      frame.zu_drawing_id().value(),
      std::make_shared<model::CTChartDataZu>(frame.graphic().graphic_data().chart_zu()));
}

std::shared_ptr<const model::CTChartDataZu> ChartManager::FindChartZuById(
    const std::string& id) const {
  // The model is asked on each call, so a chart added to it or removed from it later is noticed,
  // while the group charts stay as they were at construction.
  if (workbook_ != nullptr) {
    if (auto chart = workbook_->drawing_manager().GetChart(id)) return chart;
  }
  const auto found = group_charts_.find(id);
  return found == group_charts_.end() ? nullptr : found->second;
}

std::shared_ptr<const model::CTChartDataZu> ChartManager::QueryChart(const std::string& id) {
  // Once cleaned, a chart is answered from here, and later changes to the model's chart no longer
  // show. An id without a chart is not remembered and is looked up again next time.
  if (const auto found = cleaned_.find(id); found != cleaned_.end()) return found->second;
  const std::shared_ptr<const model::CTChartDataZu> chart = FindChartZuById(id);
  if (chart == nullptr) return nullptr;
  // Cleaning changes the message in place, so it works on a copy; the chart found belongs to the
  // model or to group_charts_.
  auto cleaned = std::make_shared<model::CTChartDataZu>(*chart);
  CleanChartForExport(*cleaned);
  cleaned_.emplace(id, cleaned);
  return cleaned;
}

// workbook_ is declared before chart_manager_ and so is initialised first; the chart manager has
// to be built from the member, since the parameter has been moved from by then.
DrawingManager::DrawingManager(std::shared_ptr<core::sheet::Workbook> workbook)
    : workbook_(std::move(workbook)), chart_manager_(std::make_shared<ChartManager>(workbook_)) {}

bool DrawingManager::IsDrawExist(const std::string& sheet_id) const {
  // Cell pictures are not stored with a sheet id: while one waits, the answer is true for whatever
  // sheet is asked about.
  if (!cell_images_.empty()) return true;
  if (workbook_ == nullptr) return false;
  const core::sheet::DrawingManager& drawings = workbook_->drawing_manager();
  return std::ranges::any_of(drawings.drawing_ids(), [&](const std::string& id) {
    const auto drawing = drawings.GetDrawing(id);
    return drawing != nullptr && drawing->sheet_id() == sheet_id;
  });
}

// For ["u",200,100] the brackets are cut off, the rest is split at the commas into three items,
// and the picture is stored with the url u and the ratio 200 / 100 = 2. Empty items are dropped
// and those after the third are ignored.
void DrawingManager::CollectCellImg(const std::string& value, int64_t column, int64_t row,
                                    const model::CTCellAlignment& alignment) {
  if (value.size() < 2 || value.front() != '[' || value.back() != ']') return;
  std::vector<std::string_view> items;
  for (std::string_view item :
       BasicStrSplit(std::string_view(value).substr(1, value.size() - 2), ",")) {
    if (!item.empty()) items.push_back(item);
  }
  if (items.size() < 3) return;
  const size_t open = items[0].find('"');
  const size_t close = items[0].rfind('"');
  // A lone quote mark gives close equal to open, and an empty url gives close equal to open + 1;
  // both are refused.
  if (open == std::string_view::npos || close <= open + 1) return;
  const ErrorOr<double> width = lexconv::ParseStrIntoFp<double>(items[1]);
  const ErrorOr<double> height = lexconv::ParseStrIntoFp<double>(items[2]);
  // Written as !(x > 0) so that a NaN, which is not above 0 either, is refused along with zero and
  // negative numbers.
  if (!width.ok() || !height.ok() || !(*width > 0) || !(*height > 0)) return;
  // The location takes the row first, the opposite order to this method's parameters.
  cell_images_.push_back({std::string(items[0].substr(open + 1, close - open - 1)),
                          {row, column},
                          *width / *height,
                          alignment});
}

int64_t DrawingManager::GetRowHeight(int64_t row) const {
  const auto found = row_heights_.find(row);
  if (found == row_heights_.end()) return kDefaultRowHeight;
  return static_cast<int64_t>(found->second * kEmuPerPixel);
}

int64_t DrawingManager::GetColWidth(int64_t column) const {
  const auto found = col_widths_.find(column);
  const double pixels = found == col_widths_.end() ? ColWidthToPx(8) + 5 : found->second;
  return static_cast<int64_t>(pixels * kEmuPerPixel);
}

namespace {

// A picture drawing of one cell picture, as large as its cell allows and placed by its alignment.
std::shared_ptr<const core::sheet::Drawing> CellPicture(const std::string& sheet_id,
                                                        const CellImageInfo& image, int64_t row_h,
                                                        int64_t col_w) {
  // Comparing the two ratios tells which side limits the picture. A cell of 581025 by 203200 has a
  // ratio of about 2.86: a picture of ratio 2 takes the full height and is 406400 wide, one of
  // ratio 4 takes the full width and is 145256 high. A row height of 0 under a column of some
  // width gives an infinite ratio, and so a picture of no size.
  const double cell_ratio =
      static_cast<double>(static_cast<float>(col_w) / static_cast<float>(row_h));
  double width = 0;
  double height = 0;
  if (cell_ratio > image.ratio) {
    height = static_cast<double>(row_h);
    width = static_cast<double>(row_h) * image.ratio;
  } else {
    width = static_cast<double>(col_w);
    height = static_cast<double>(col_w) / image.ratio;
  }
  // The limit comes before the cast because converting a double beyond the int32_t range is
  // undefined.
  const auto cx = static_cast<int32_t>(std::min(width, 2147483647.0));
  const auto cy = static_cast<int32_t>(std::min(height, 2147483647.0));
  // An offset of 0 means top here and left below; any alignment other than the two named in each
  // pair of tests is centred, an unset one included.
  int64_t row_off = 0;
  if (image.alignment.vertical() == model::STVerticalAlignmentSml_bottom) {
    row_off = row_h - cy;
  } else if (image.alignment.vertical() != model::STVerticalAlignmentSml_top) {
    row_off = (row_h - cy) / 2;
  }
  int64_t col_off = 0;
  if (image.alignment.horizontal() == model::STHorizontalAlignment_right) {
    col_off = col_w - cx;
  } else if (image.alignment.horizontal() != model::STHorizontalAlignment_left) {
    col_off = (col_w - cx) / 2;
  }
  model::CTDrawingDmlXdr message;
  model::CTOneCellAnchor& anchor = *message.add_eg_anchor_dml_xdr()->mutable_one_cell_anchor();
  model::CTMarkerDmlXdr& from = *anchor.mutable_from();
  from.mutable_col()->set_value(static_cast<int32_t>(image.location.col));
  from.mutable_row()->set_value(static_cast<int32_t>(image.location.row));
  from.mutable_col_off()->set_value(static_cast<double>(std::max<int64_t>(col_off, 0)));
  from.mutable_row_off()->set_value(static_cast<double>(std::max<int64_t>(row_off, 0)));
  anchor.mutable_ext()->mutable_cx()->set_value(cx);
  anchor.mutable_ext()->mutable_cy()->set_value(cy);
  model::CTPictureDmlXdr& picture = *anchor.mutable_pic();
  picture.mutable_nv_pic_pr()->mutable_c_nv_pr();
  picture.mutable_nv_pic_pr()->mutable_c_nv_pic_pr();
  model::CTBlipFillProperties& fill = *picture.mutable_blip_fill();
  fill.mutable_blip()->mutable_link()->set_value(image.url);
  fill.mutable_eg_fill_mode_properties()->mutable_stretch()->mutable_fill_rect();
  picture.mutable_sp_pr()->mutable_prst_geom()->set_prst(model::STShapeType_rect);
  picture.mutable_sp_pr()->mutable_prst_geom()->mutable_av_lst();
  anchor.mutable_client_data();
  // The z-order of -1 does not decide the picture's place, as Generator appends it after the sort.
  return std::make_shared<const core::sheet::Drawing>(sheet_id, "", "", -1,
                                                      model::STDrawingType_pic, message);
}

}  // namespace

std::vector<std::shared_ptr<const core::sheet::Drawing>> DrawingManager::Generator(
    const std::string& sheet_id) {
  std::vector<std::shared_ptr<const core::sheet::Drawing>> result;
  if (workbook_ != nullptr) {
    const core::sheet::DrawingManager& drawings = workbook_->drawing_manager();
    for (const std::string& id : drawings.drawing_ids()) {
      auto drawing = drawings.GetDrawing(id);
      if (drawing != nullptr && drawing->sheet_id() == sheet_id)
        result.push_back(std::move(drawing));
    }
    std::ranges::stable_sort(result, {}, &core::sheet::Drawing::ZIndex);
  }
  // Added after the sort, so cell pictures come last, in the order they were collected. A size not
  // reported by now falls back to its default.
  for (const CellImageInfo& image : cell_images_) {
    result.push_back(CellPicture(sheet_id, image, GetRowHeight(image.location.row),
                                 GetColWidth(image.location.col)));
  }
  // Emptied so that this sheet's pictures and row heights do not reach the next one; a second call
  // returns just the model's drawings.
  cell_images_.clear();
  row_heights_.clear();
  return result;
}

// Goes through the one ChartManager that the drawing manager holds, so repeated queries share its
// cache of cleaned charts.
std::shared_ptr<const model::CTChartDataZu> QueryChart(const std::shared_ptr<WorkbookExtra>& extra,
                                                       const std::string& chart_id) {
  if (extra == nullptr || extra->drawing_manager == nullptr) return nullptr;
  return extra->drawing_manager->chart_manager().QueryChart(chart_id);
}

}  // namespace brevane::docs::ooxml::exporter::sheet
