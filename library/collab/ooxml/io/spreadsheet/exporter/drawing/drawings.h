// What one worksheet's drawing part is written from: the model's drawings of the sheet, the
// pictures inside its cells placed by their cells' sizes and alignment, and the charts found by
// the ids that the drawings give them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bedrock/text/string_map.h"
#include "collab/core/sheet/grid/location.h"
#include "collab/core/sheet/object/drawing.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::exporter::sheet {

class WorkbookExtra;

// The charts of the workbook by drawing id: those the model keeps for its chart drawings, and
// those of the graphic frames inside its group drawings, which carry their own data.
class ChartManager {
 public:
  explicit ChartManager(std::shared_ptr<core::sheet::Workbook> workbook);

  // The chart as it is written: the axes that no plot uses are gone, and so are the data label
  // positions of the area, stock, radar and doughnut plots and their series' data labels. The
  // model keeps its own; a second query answers the same. Null for an id without a chart.
  std::shared_ptr<const model::CTChartDataZu> QueryChart(const std::string& id);

  // The model's chart of the id, else that of a group's frame; null for neither.
  std::shared_ptr<const model::CTChartDataZu> FindChartZuById(const std::string& id) const;

 private:
  void FindCtGraphicFrameInCtGroup(const model::CTGroupShapeDmlXdr& group);
  void FindChartInGraphicFrame(const model::CTGraphicalObjectFrameDmlXdr& frame);

  StringMap<std::shared_ptr<const model::CTChartDataZu>> group_charts_;
  StringMap<std::shared_ptr<const model::CTChartDataZu>> cleaned_;
  std::shared_ptr<core::sheet::Workbook> workbook_;
};

// Adds the value of each id to `set`, 0 for one without.
void FillAxSet(const google::protobuf::RepeatedPtrField<model::CTUnsignedInt>& ax_ids,
               std::unordered_set<uint64_t>& set);
// Removes from the chart what QueryChart says; doing it again changes nothing.
void CleanChartForExport(model::CTChartDataZu& chart);

// A picture inside a cell, as the worksheet reports it.
struct CellImageInfo {
  std::string url;
  core::sheet::Location location;
  double ratio = 1;  // Width over height.
  model::CTCellAlignment alignment;
};

// Of the worksheet being written: the worksheet reports its cell pictures, row heights and column
// widths; its drawing part then asks for the drawings.
class DrawingManager {
 public:
  explicit DrawingManager(std::shared_ptr<core::sheet::Workbook> workbook);

  // Whether the sheet has a drawing of the model or a cell picture reported.
  bool IsDrawExist(const std::string& sheet_id) const;
  // Records a cell picture when the value is one: ["url",width,height] with a width and height
  // above 0; any other value is left alone.
  void CollectCellImg(const std::string& value, int64_t column, int64_t row,
                      const model::CTCellAlignment& alignment);
  void CollectRowHeight(int64_t row, double pixels) { row_heights_[row] = pixels; }
  void CollectColWidth(int64_t column, double pixels) { col_widths_[column] = pixels; }
  // In EMU; 16 points, or ColWidthToPx(8) + 5 pixels, where none was reported.
  int64_t GetRowHeight(int64_t row) const;
  int64_t GetColWidth(int64_t column) const;

  // The sheet's model drawings by z-order, those of one z-order in the order they were added,
  // then a picture drawing per cell picture, sized to fit its cell and placed by the cell's
  // alignment. The cell pictures and row heights are consumed.
  std::vector<std::shared_ptr<const core::sheet::Drawing>> Generator(const std::string& sheet_id);

  ChartManager& chart_manager() { return *chart_manager_; }

 private:
  std::shared_ptr<core::sheet::Workbook> workbook_;
  std::vector<CellImageInfo> cell_images_;
  std::unordered_map<int64_t, double> row_heights_;
  std::unordered_map<int64_t, double> col_widths_;
  std::shared_ptr<ChartManager> chart_manager_;
};

// The chart of `chart_id` through the drawing manager of `extra`, as ChartManager::QueryChart
// gives it; null without a drawing manager or a chart.
std::shared_ptr<const model::CTChartDataZu> QueryChart(const std::shared_ptr<WorkbookExtra>& extra,
                                                       const std::string& chart_id);

}  // namespace brevane::docs::ooxml::exporter::sheet
