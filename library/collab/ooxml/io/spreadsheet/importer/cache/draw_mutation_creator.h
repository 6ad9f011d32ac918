// The mutations of one worksheet's drawings: an add-drawing mutation per drawing, after the
// workbook ranges of the data its charts show.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bedrock/error/error_or.h"
#include "collab/core/base/command/mutation.h"
#include "collab/core/sheet/grid/location.h"
#include "collab/ooxml/io/importer/context/global_id_resolver.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/chart_manager.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/drawing_manager.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/workbook_cache.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::importer::sheet {

inline constexpr ErrorConst kLostChartRefError{14024, "lost chart ref!!"};

// The cells that a chart's data reference names, such as Sheet1!$B$2:$B$9, on the id of the
// sheet it names; nothing for a reference to an unknown sheet, an error ("#REF!"), a name, or
// several areas, which the chart keeps as its text.
std::optional<core::sheet::GridRange> ResolveChartReference(const WorkbookCache& workbook,
                                                            std::string_view text);

// One per worksheet; the worksheet cache makes it on first request. The drawing part, the chart
// parts and the worksheet's builders all reach the sheet's drawing and chart managers through it.
class DrawMutationCreater {
 public:
  // `ids` belongs to the package context, which outlives every cache it keeps; null without one.
  DrawMutationCreater(std::shared_ptr<WorkbookCache> workbook_cache, GlobalIDResolver* ids);

  // In order: the pending mutations; then per drawing the workbook ranges of its charts (those
  // inside a group too) and its add-drawing mutation. A chart drawing whose data is missing or
  // whose range list is broken is left out, with a log. Never fails.
  ErrorOr<core::MutationList> CreateMutation(const std::string& sheet_id);

  // The chart data stored under `object_id`, its workbook ranges appended to `result`; null when
  // the chart cannot be built.
  std::shared_ptr<model::CTChartDataZu> GenerateChartDataAndMutation(core::MutationList& result,
                                                                     const std::string& object_id);
  // Gives a whole group and each of its members a new drawing id, and their chart data to the
  // charts among them.
  void GenerateGrpDataAndMutation(core::MutationList& result, model::CTDrawingDmlXdr& drawing);

  DrawingManager& drawing_manager() { return *drawing_manager_; }
  const DrawingManager& drawing_manager() const { return *drawing_manager_; }
  ChartManager& chart_manager() { return *chart_manager_; }
  // Mutations that come before the drawings', such as the linked ranges of drawing hyperlinks.
  core::MutationList& pending_mutations() { return pending_; }

 private:
  void GenerateGrpDataAndMutationInner(core::MutationList& result,
                                       model::CTGroupShapeDmlXdr& group);
  void FillChartInGroup(core::MutationList& result, model::CTGraphicalObjectFrameDmlXdr& frame);
  std::string NewId() const;

  std::shared_ptr<WorkbookCache> workbook_cache_;
  std::shared_ptr<DrawingManager> drawing_manager_;
  std::shared_ptr<ChartManager> chart_manager_;
  GlobalIDResolver* ids_;
  core::MutationList pending_;
};

}  // namespace brevane::docs::ooxml::importer::sheet
