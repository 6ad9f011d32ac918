// The drawing part of a worksheet and the chart parts of its drawings. None commits a command:
// they fill the worksheet's drawing and chart managers, whose mutations the worksheet builds.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "bedrock/lexconv/number.h"
#include "bedrock/limits/limits.h"
#include "bedrock/logging/log.h"
#include "collab/core/sheet/mutation/base/grid_ranges.h"
#include "collab/core/sheet/mutation/object/workbook_range_mutations.h"
#include "collab/ooxml/io/base/chart/chart_helpers.h"
#include "collab/ooxml/io/legacy_bridge/legacy_bridge.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/sheet_util.h"
#include "collab/ooxml/io/spreadsheet/importer/cache/workbook_extra.h"
#include "collab/ooxml/io/spreadsheet/importer/handler/part_handlers.h"

namespace brevane::docs::ooxml::importer::sheet {
namespace {

namespace pb = core::sheet::mutation::pb;

constexpr Logger kHyperlinkLog{"Drawing hyperlink import"};

bool HasSwitch(const PartContext& context, std::string_view key) {
  const auto& package = context.GetPackageContext();
  return package && package->meta && package->meta->HasMeta(key);
}

// The drawing mutation creator of the worksheet being read.
DrawMutationCreater& CreatorOf(const PartContextPtr& context) {
  return GetOrCreateWorkbookExtra(*context)->worksheet_cache->GetOrCreateDrawMutationCreater(
      context.get());
}

// The job's anchor budget: that of kImportNodeLimitOn's kImportNodeDrawType when it is a number
// from 1 up to the limit, else the limit.
int32_t AnchorBudget(const PartContext& context) {
  const auto& package = context.GetPackageContext();
  if (!package || !package->meta || !package->meta->HasMeta(kImportNodeLimitOn)) {
    return limits::kMaxDrawingAnchors;
  }
  // The value is a copy, which the text read from it must not outlive.
  const MetaValue limits = package->meta->GetMeta(kImportNodeLimitOn);
  const ErrorOr<int32_t> value = lexconv::FromBasicString<int32_t>(limits.Get(kImportNodeDrawType));
  if (!value.ok() || *value < 1) return limits::kMaxDrawingAnchors;
  return std::min(*value, limits::kMaxDrawingAnchors);
}

// One anchor more than the budget is read, so that the end can tell a part that holds more.
int32_t DrawingExtractLimit(const PartContextPtr& context) { return AnchorBudget(*context) + 1; }

// A target "#Sheet2!B3" names a range of the workbook; any other target names none.
std::optional<core::sheet::GridRange> TryCheckTargetRange(const std::string& target) {
  if (target.empty() || target.front() != '#') return std::nullopt;
  ErrorOr<core::sheet::GridRange> range = ConvertSheetRef(std::string_view(target).substr(1));
  if (!range.ok()) return std::nullopt;
  return *range;
}

// A hyperlink into the workbook becomes a linked workbook range that the worksheet's commands
// create, and the link names the range's id; any other keeps its target.
std::string ResolveDrawingHyperlink(const PartContextPtr& context, const std::string& id) {
  const PartPtr target = context->FindReferencePart(id);
  if (!target) {
    kHyperlinkLog.W(
        "the hyperlink {} of a drawing in {} is left out: no relationship of the part "
        "has that id",
        id, context->PartLocation());
    return {};
  }
  // A place in the workbook is written as "#Sheet!A1", which names no part: the package reads it as
  // a name beside the drawing.
  const bool place = target->target.starts_with('#');
  std::optional<core::sheet::GridRange> range =
      TryCheckTargetRange(place ? target->target : target->location);
  if (!range && place) return target->target;
  if (!range) {
    // A link into the package that leads to no part of it leads nowhere. A target with a scheme
    // is an address, though its relationship does not say that it is external.
    const auto& package = context->GetPackageContext();
    if (!target->external && target->target.find(':') == std::string::npos && package &&
        !package->HoldsPart(target->location)) {
      kHyperlinkLog.W(
          "the hyperlink {} of a drawing in {} is left out: it leads to {}, which the "
          "package does not hold",
          id, context->PartLocation(), target->location);
      return {};
    }
    return target->location;
  }
  const std::shared_ptr<WorkbookExtra> extra = GetOrCreateWorkbookExtra(*context);
  const std::optional<std::string> sheet_id =
      extra->workbook_cache->FindSheetIdByName(range->sheet_id);
  if (!sheet_id) {
    kHyperlinkLog.W(
        "the hyperlink {} of a drawing in {} is left out: it leads to sheet \"{}\", which the "
        "workbook does not have",
        id, context->PartLocation(), range->sheet_id);
    return {};
  }
  const auto& package = context->GetPackageContext();
  std::string range_id = package ? package->global_id_resolver().GenerateIoUniqueId() : id;
  range->sheet_id = *sheet_id;
  pb::AddWorkbookRangeMutationData data;
  data.set_type(pb::Type_add_workbook_range);
  data.mutable_id()->set_value(range_id);
  *data.mutable_grid_range_data() = core::sheet::ToGridRangeData(*range);
  data.set_range_type(model::STWorkbookRangeType_linked);
  data.mutable_property()->mutable_linked_property();
  extra->worksheet_cache->GetOrCreateDrawMutationCreater(context.get())
      .pending_mutations()
      .push_back(std::make_shared<core::sheet::AddWorkbookRangeMutation>(
          std::make_unique<pb::AddWorkbookRangeMutationData>(std::move(data))));
  return range_id;
}

void PrepareDrawingPart(ImportContext& import_context, const PartContextPtr& context) {
  import_context.AddIdProcessor(
      IdProcessorType::kImportHyperlink,
      [context](const std::string& id) { return ResolveDrawingHyperlink(context, id); });
  import_context.AddIdProcessor(IdProcessorType::kImportBlip, [context](const std::string& id) {
    return context->GetReferenceLocation(id);
  });
}

// The largest row and column that the part's cell anchors start (one-cell) or end (two-cell) in.
core::sheet::Location AnchorEdge(const model::CTDrawingDmlXdr& drawing) {
  core::sheet::Location edge{0, 0};
  for (const model::EGAnchorDmlXdr& anchor : drawing.eg_anchor_dml_xdr()) {
    const model::CTMarkerDmlXdr* marker = nullptr;
    if (anchor.has_two_cell_anchor()) {
      marker = &anchor.two_cell_anchor().to();
    } else if (anchor.has_one_cell_anchor()) {
      marker = &anchor.one_cell_anchor().from();
    }
    if (marker == nullptr) continue;
    edge.row = std::max<int64_t>(edge.row, marker->row().value());
    edge.col = std::max<int64_t>(edge.col, marker->col().value());
  }
  return edge;
}

ErrorRef EndDrawingPart(const PartContextPtr& context, CTDrawingDmlXdrHandler& handler) {
  const int32_t budget = AnchorBudget(*context);
  if (handler.message()->eg_anchor_dml_xdr_size() > budget) {
    return kDrawingAnchorLimitError("{}{}", kDrawingAnchorLimitError.message, budget);
  }
  DrawingManager& drawings = CreatorOf(context).drawing_manager();
  drawings.set_edge(AnchorEdge(*handler.message()));
  drawings.SetCTDrawing(handler.message());
  drawings.set_two_cell_to_one_cell_off(HasSwitch(*context, kSheetTwoCell2OneCellOffKey));
  drawings.set_group_split_off(HasSwitch(*context, kSheetSplitGrpOffKey));
  return {};
}

// Each reference to cells of a chart's data becomes the id of a new workbook range of the chart;
// one that names no cells of a known sheet stays as it is written.
std::string ChartReferenceToRange(const PartContextPtr& context, const std::string& reference) {
  const std::shared_ptr<WorkbookExtra> extra = GetOrCreateWorkbookExtra(*context);
  if (!ResolveChartReference(*extra->workbook_cache, reference)) return reference;
  ChartManager& charts =
      extra->worksheet_cache->GetOrCreateDrawMutationCreater(context.get()).chart_manager();
  std::string id = charts.Ref2WorkbookRangeId(reference);
  charts.GetBuilder()->AppendRange(id);
  return id;
}

void PrepareChartPart(ImportContext& import_context, const PartContextPtr& context) {
  import_context.AddIdProcessor(IdProcessorType::kImportChartRef,
                                [context](const std::string& reference) {
                                  return ChartReferenceToRange(context, reference);
                                });
}

// An extended chart's formula may be a defined name, which stands for the name's reference.
void PrepareChartExPart(ImportContext& import_context, const PartContextPtr& context) {
  import_context.AddIdProcessor(
      IdProcessorType::kImportChartExFormula, [context](const std::string& formula) {
        const WorkbookCache& workbook = *GetOrCreateWorkbookExtra(*context)->workbook_cache;
        for (const model::CTDefinedName& name : workbook.defined_names) {
          if (name.name().value() == formula) {
            const std::string& reference = name.character_data().value();
            const std::string id = ChartReferenceToRange(context, reference);
            return id == reference ? formula : id;
          }
        }
        return ChartReferenceToRange(context, formula);
      });
}

template <typename T>
void StoreChart(const PartContextPtr& context, T& handler,
                void (ChartBuilder::*set)(const typename T::Message&)) {
  ChartManager& charts = CreatorOf(context).chart_manager();
  ((*charts.GetBuilder()).*set)(*handler.message());
  std::shared_ptr<model::CTChartDataZu> data = charts.GetBuilder()->BuildChartData();
  charts.CleanBuilder();
  charts.PutChartData(context->PartResourceLocation(), std::move(data));
}

ErrorRef EndChartPart(const PartContextPtr& context, CTChartSpaceHandler& handler) {
  handler.message()->clear_user_shapes();
  // The legacy converter draws the axis ids of a chart at random: the same workbook would give
  // another model on each import.
  if (HasSwitch(*context, cfb::kLegacyFileImportingKey) && handler.message()->has_chart()) {
    util::RenumberAxisIds(*handler.message()->mutable_chart()->mutable_plot_area());
  }
  StoreChart(context, handler, &ChartBuilder::SetChart);
  return {};
}

ErrorRef EndChartExPart(const PartContextPtr& context, CTChartSpaceMsHandler& handler) {
  StoreChart(context, handler, &ChartBuilder::SetChartMsEx);
  return {};
}

ErrorRef EndChartStylePart(const PartContextPtr& context, CTChartStyleHandler& handler) {
  CreatorOf(context).chart_manager().GetBuilder()->SetChartStyle(*handler.message());
  return {};
}

ErrorRef EndColorStylePart(const PartContextPtr& context, CTColorStyleHandler& handler) {
  CreatorOf(context).chart_manager().GetBuilder()->SetChartColor(*handler.message());
  return {};
}

ErrorRef EndThemeOverridePart(const PartContextPtr& context, CTThemeOverrideHandler& handler) {
  CreatorOf(context).chart_manager().GetBuilder()->SetThemeOverride(*handler.message());
  return {};
}

}  // namespace

const CTDrawingDmlXdrHandler::Actions kDrawingPartActions{
    .end = EndDrawingPart, .prepare = PrepareDrawingPart, .limit = DrawingExtractLimit};
const CTChartSpaceHandler::Actions kChartPartActions{
    .end = EndChartPart, .prepare = PrepareChartPart, .whole_only = true};
const CTChartSpaceMsHandler::Actions kChartExPartActions{
    .end = EndChartExPart, .prepare = PrepareChartExPart, .whole_only = true};
const CTChartStyleHandler::Actions kChartStylePartActions{.end = EndChartStylePart};
const CTColorStyleHandler::Actions kColorStylePartActions{.end = EndColorStylePart};
const CTThemeOverrideHandler::Actions kThemeOverridePartActions{.end = EndThemeOverridePart};

}  // namespace brevane::docs::ooxml::importer::sheet
