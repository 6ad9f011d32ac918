/*
 * Turns the drawings of a worksheet into the mutations that add them, with a workbook range for
 * each cell reference of their charts that resolves. CreateMutation walks the drawings and sends
 * charts, alone or inside groups, through GenerateChartDataAndMutation, which looks up what the
 * chart manager has recorded. Chart data and references must therefore be stored before it runs.
 * The ranges of a drawing go into the list ahead of the drawing itself.
 */
#include "collab/ooxml/io/spreadsheet/importer/cache/draw_mutation_creator.h"

#include <utility>

#include "bedrock/logging/log.h"
#include "collab/core/sheet/mutation/base/grid_ranges.h"
#include "collab/core/sheet/mutation/object/drawing_mutations.h"
#include "collab/core/sheet/mutation/object/workbook_range_mutations.h"
#include "collab/ooxml/io/spreadsheet/common/drawing_anchor.h"
#include "collab/ooxml/io/spreadsheet/common/sheet_reference.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

namespace pb = core::sheet::mutation::pb;

constexpr Logger kCreateLog{"CreateDrawingMutation"};
constexpr Logger kDrawingLog{"Drawing import"};

std::shared_ptr<core::Mutation> ChartRangeMutation(const std::string& id,
                                                   const core::sheet::GridRange& range) {
  auto data = std::make_unique<pb::AddWorkbookRangeMutationData>();
  data->set_type(pb::Type_add_workbook_range);
  data->mutable_id()->set_value(id);
  core::sheet::ToGridRangeData(range, data->mutable_grid_range_data());
  data->set_range_type(model::STWorkbookRangeType_chart);
  return std::make_shared<core::sheet::AddWorkbookRangeMutation>(std::move(data));
}

}  // namespace

// Gives nothing both for text that does not parse and for a sheet name the workbook does not know,
// so the cache must hold the sheet names by then.
std::optional<core::sheet::GridRange> ResolveChartReference(const WorkbookCache& workbook,
                                                            std::string_view text) {
  const SheetReference reference(text);
  if (reference.IsInvalid()) return std::nullopt;
  const std::optional<std::string> sheet_id = workbook.FindSheetIdByName(reference.name());
  if (!sheet_id) return std::nullopt;
  return reference.MakeGridRange(*sheet_id);
}

// `drawing_manager_` is built from the member, as the parameter has been moved from;
// `workbook_cache_` must therefore be declared ahead of it in the class.
DrawMutationCreater::DrawMutationCreater(std::shared_ptr<WorkbookCache> workbook_cache,
                                         GlobalIDResolver* ids)
    : workbook_cache_(std::move(workbook_cache)),
      drawing_manager_(std::make_shared<DrawingManager>(workbook_cache_, ids)),
      chart_manager_(std::make_shared<ChartManager>(ids)),
      ids_(ids) {}

std::string DrawMutationCreater::NewId() const {
  return ids_ ? ids_->GenerateIoUniqueId() : std::string();
}

ErrorOr<core::MutationList> DrawMutationCreater::CreateMutation(const std::string& sheet_id) {
  // A copy, so `pending_` itself stays unchanged while its mutations come first in the result.
  core::MutationList result = pending_;
  for (const std::shared_ptr<DrawInfo>& info : *drawing_manager_->SplitDrawing()) {
    auto data = std::make_unique<pb::AddDrawingMutationData>();
    data->set_type(pb::Type_add_drawing);
    data->set_drawing_type(info->type);
    data->mutable_sheet_id()->set_value(sheet_id);
    const std::string drawing_id = NewId();
    data->mutable_drawing_id()->set_value(drawing_id);
    data->mutable_object_id()->set_value(drawing_id);
    data->mutable_zindex()->set_value(info->order);
    *data->mutable_drawing() = *info->drawing;
    if (info->type == model::STDrawingType_group) {
      // Ids and chart data go into the copy held by `data`; the drawing in `info` stays as it was.
      GenerateGrpDataAndMutation(result, *data->mutable_drawing());
    } else if (info->type == model::STDrawingType_chart) {
      const std::shared_ptr<model::CTChartDataZu> chart =
          GenerateChartDataAndMutation(result, info->object_id);
      if (chart == nullptr) continue;
      *data->mutable_chart() = *chart;
    }
    result.push_back(std::make_shared<core::sheet::AddDrawingMutation>(std::move(data)));
  }
  return result;
}

std::shared_ptr<model::CTChartDataZu> DrawMutationCreater::GenerateChartDataAndMutation(
    core::MutationList& result, const std::string& object_id) {
  if (object_id.empty()) return nullptr;
  std::shared_ptr<model::CTChartDataZu> chart = chart_manager_->GetChartData(object_id);
  if (chart == nullptr) {
    kCreateLog.W("could not found chart data!!!");
    return nullptr;
  }
  // Gathered apart from `result`, so that a chart given up halfway leaves no ranges behind: if the
  // second of three ids has no recorded reference, the first range is discarded too.
  core::MutationList ranges;
  ranges.reserve(chart->range_size());
  for (const google::protobuf::StringValue& id : chart->range()) {
    const std::optional<std::string> ref = chart_manager_->GetRefByWorkbookRangeId(id.value());
    if (!ref) {
      kCreateLog.E("create chart failed:{}", kLostChartRefError()->ToString());
      return nullptr;
    }
    if (ref->empty()) continue;
    const std::optional<core::sheet::GridRange> range =
        workbook_cache_ ? ResolveChartReference(*workbook_cache_, *ref) : std::nullopt;
    // Unlike an id without a record, a reference that does not resolve costs only its range; the
    // chart is kept and still lists the id.
    if (!range) {
      kDrawingLog.W("create workbook mutations error, invalid sheet_name:{}", *ref);
      continue;
    }
    ranges.push_back(ChartRangeMutation(id.value(), *range));
  }
  result.insert(result.end(), ranges.begin(), ranges.end());
  return chart;
}

void DrawMutationCreater::GenerateGrpDataAndMutation(core::MutationList& result,
                                                     model::CTDrawingDmlXdr& drawing) {
  // Looks at the first anchor entry only. The pointer leads into `drawing`, so what is written
  // through it lands there.
  model::CTGroupShapeDmlXdr* group = drawing.eg_anchor_dml_xdr().empty()
                                         ? nullptr
                                         : AnchoredGroup(*drawing.mutable_eg_anchor_dml_xdr(0));
  if (group == nullptr) {
    kCreateLog.W("could not found grpsp data!!!");
    return;
  }
  // A group without members is left as it is and gets no id of its own.
  if (!group->eg_grp_sp_shape().empty()) GenerateGrpDataAndMutationInner(result, *group);
}

void DrawMutationCreater::GenerateGrpDataAndMutationInner(core::MutationList& result,
                                                          model::CTGroupShapeDmlXdr& group) {
  // Ids are given from the top down. A nested group takes its id here in its own call, which is
  // why the loop continues before asking for one.
  group.mutable_zu_drawing_id()->set_value(NewId());
  for (model::EGGrpSpShape& member : *group.mutable_eg_grp_sp_shape()) {
    if (member.has_grp_sp()) {
      GenerateGrpDataAndMutationInner(result, *member.mutable_grp_sp());
      continue;
    }
    const std::string id = NewId();
    // The kind is tested first because a protobuf mutable_ call creates an unset field, which
    // would give the member a shape it did not have.
    if (member.has_cxn_sp()) {
      member.mutable_cxn_sp()->mutable_zu_drawing_id()->set_value(id);
    } else if (member.has_graphic_frame()) {
      member.mutable_graphic_frame()->mutable_zu_drawing_id()->set_value(id);
      FillChartInGroup(result, *member.mutable_graphic_frame());
    } else if (member.has_pic()) {
      member.mutable_pic()->mutable_zu_drawing_id()->set_value(id);
    } else if (member.has_sp()) {
      member.mutable_sp()->mutable_zu_drawing_id()->set_value(id);
    }
  }
}

// A frame whose chart cannot be built keeps no chart data.
void DrawMutationCreater::FillChartInGroup(core::MutationList& result,
                                           model::CTGraphicalObjectFrameDmlXdr& frame) {
  const model::CTGraphicalObjectData& data = frame.graphic().graphic_data();
  // Unset messages read as empty defaults and are not created by reading, so the ids can be
  // fetched before has_graphic_data is tested. The id in `chart` wins over the one in
  // `chart_same`.
  const std::string& id = !data.chart().id().value().empty() ? data.chart().id().value()
                                                             : data.chart_same().id().value();
  if (!frame.graphic().has_graphic_data() || id.empty()) {
    kCreateLog.W("unsupport graphic_frame type!");
    return;
  }
  // The ranges join `result` now, ahead of the whole group's drawing, which CreateMutation appends
  // once all members are done.
  const std::shared_ptr<model::CTChartDataZu> chart = GenerateChartDataAndMutation(result, id);
  if (chart == nullptr) return;
  *frame.mutable_graphic()->mutable_graphic_data()->mutable_chart_zu() = *chart;
}

}  // namespace brevane::docs::ooxml::importer::sheet
