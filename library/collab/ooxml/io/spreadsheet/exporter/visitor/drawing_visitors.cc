#include "collab/ooxml/io/spreadsheet/exporter/visitor/drawing_visitors.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "bedrock/logging/log.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/ooxml/io/exporter/visitor/part_export.h"
#include "collab/ooxml/io/spreadsheet/common/drawing_anchor.h"
#include "collab/ooxml/io/spreadsheet/common/sheet_reference.h"
#include "collab/ooxml/io/spreadsheet/exporter/drawing/drawings.h"
#include "collab/ooxml/io/spreadsheet/exporter/naming/references.h"
#include "collab/ooxml/io/spreadsheet/exporter/workbook/workbook_extra.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

constexpr Logger kLog{"exporter"};
constexpr ErrorConst kInvalidChart{15016, "invalid chart! {}"};
constexpr ErrorConst kChartWithoutReference{15023, "invalid chart!!!"};

std::shared_ptr<core::sheet::Workbook> WorkbookOf(const std::shared_ptr<core::Docs>& docs) {
  return std::dynamic_pointer_cast<core::sheet::Workbook>(docs);
}

std::shared_ptr<WorkbookExtra> ExtraOf(const PartContext& part_context) {
  return part_context.package_context()->GetExtra<WorkbookExtra>(ExtraType::kExportWorkbook);
}

// The object of a kind of the one anchor the copy holds: one-cell, then absolute, then two-cell
// (made when the copy holds none).
template <typename Get>
auto& AnchoredObject(model::EGAnchorDmlXdr& anchor, Get get) {
  if (anchor.has_one_cell_anchor()) return get(*anchor.mutable_one_cell_anchor());
  if (anchor.has_absolute_anchor()) return get(*anchor.mutable_absolute_anchor());
  return get(*anchor.mutable_two_cell_anchor());
}

// A shape style lacking any of its four references is dropped: readers refuse an incomplete one.
void CheckShapeStyle(model::CTShapeDmlXdr& shape) {
  if (!shape.has_style()) return;
  const model::CTShapeStyle& style = shape.style();
  if (!style.has_ln_ref() || !style.has_fill_ref() || !style.has_effect_ref() ||
      !style.has_font_ref()) {
    shape.clear_style();
  }
}

void CheckGroupShapeStyle(model::EGGrpSpShape& child) {
  if (child.has_sp()) CheckShapeStyle(*child.mutable_sp());
  if (child.has_grp_sp()) {
    for (model::EGGrpSpShape& inner : *child.mutable_grp_sp()->mutable_eg_grp_sp_shape()) {
      CheckGroupShapeStyle(inner);
    }
  }
}

template <typename Anchor>
void CheckAnchorStyles(Anchor& anchor) {
  if (anchor.has_sp()) CheckShapeStyle(*anchor.mutable_sp());
  if (anchor.has_grp_sp()) {
    for (model::EGGrpSpShape& child : *anchor.mutable_grp_sp()->mutable_eg_grp_sp_shape()) {
      CheckGroupShapeStyle(child);
    }
  }
}

// Ties a picture to its image file. A link that names the embedded picture is dropped, since a
// link is for a file outside the package. A picture whose image has no file, or one that the
// export may not read, is left out with a warning (false): its relationship would lead nowhere
// and the part would be written with an empty relationship id. The file is asked for here, where
// the picture can still be left out, not only when the package is written.
bool AdjustPicture(PartContext& part, model::CTPictureDmlXdr& picture) {
  model::CTBlip& blip = *picture.mutable_blip_fill()->mutable_blip();
  if (!blip.link().value().empty() && !blip.has_embed()) {
    blip.mutable_embed()->set_value(blip.link().value());
  }
  if (blip.has_link() && blip.link().value() == blip.embed().value()) blip.clear_link();
  const std::string& image = blip.embed().value();
  if (image.empty()) return true;
  const std::string local = part.GetLocalResourceId(image);
  if (part.HasPartInfo(reltype::kImage, local) &&
      part.package_context()->FindAssetFile(local).has_value()) {
    return true;
  }
  PackageContext& package = *part.package_context();
  if (!package.IsUnfit(local)) package.pictures_without_image.Add(package.AddressOf(image));
  NoteMissingResource(package.collectors, local);
  return false;
}

// Each chart frame of the group, nested ones too, refers to its chart by the frame's drawing id.
// A frame without that id, without a chart reference or whose chart cannot be found is left out
// with a log, so that no relationship leads to a chart part that cannot be written; so is a
// picture without an image file.
void UpdateGroupChartId(model::CTGroupShapeDmlXdr& group, ChartManager& charts, PartContext& part) {
  auto& members = *group.mutable_eg_grp_sp_shape();
  const auto unusable = [&charts, &part](model::EGGrpSpShape& child) {
    if (child.has_grp_sp()) {
      UpdateGroupChartId(*child.mutable_grp_sp(), charts, part);
      return false;
    }
    if (child.has_pic()) return !AdjustPicture(part, *child.mutable_pic());
    if (!child.has_graphic_frame()) return false;
    model::CTGraphicalObjectFrameDmlXdr& frame = *child.mutable_graphic_frame();
    model::CTGraphicalObjectData& data = *frame.mutable_graphic()->mutable_graphic_data();
    const std::string& id = frame.zu_drawing_id().value();
    if (!frame.has_zu_drawing_id() || (!data.has_chart() && !data.has_chart_same()) ||
        charts.QueryChart(id) == nullptr) {
      kLog.W("invalid chart in group!!! {} is left out", id);
      return true;
    }
    (data.has_chart() ? data.mutable_chart()->mutable_id()
                      : data.mutable_chart_same()->mutable_id())
        ->set_value(id);
    return false;
  };
  members.erase(std::remove_if(members.begin(), members.end(), unusable), members.end());
}

// Ties the copied anchor to the other parts by the drawing's kind; false for a chart whose chart
// cannot be found and for a picture without an image file, which are left out. A chart drawing
// without a chart reference fails the part: an import always gives its charts one, so the model
// is inconsistent, and answering success would lose the chart without a word.
ErrorOr<bool> AdjustAnchor(const core::sheet::Drawing& drawing, ChartManager& charts,
                           PartContext& part, model::EGAnchorDmlXdr& anchor) {
  switch (drawing.drawing_type()) {
    case model::STDrawingType_pic:
      return AdjustPicture(
          part, AnchoredObject(anchor, [](auto& a) -> auto& { return *a.mutable_pic(); }));
    case model::STDrawingType_chart: {
      model::CTGraphicalObjectData& data =
          *AnchoredObject(anchor, [](auto& a) -> auto& { return *a.mutable_graphic_frame(); })
               .mutable_graphic()
               ->mutable_graphic_data();
      google::protobuf::StringValue* reference = nullptr;
      if (data.has_chart_same()) {
        reference = data.mutable_chart_same()->mutable_id();
      } else if (data.has_chart()) {
        reference = data.mutable_chart()->mutable_id();
      } else {
        kLog.E("chart drawing {} has no chart reference", drawing.drawing_id());
        return kChartWithoutReference();
      }
      if (charts.QueryChart(drawing.drawing_id()) == nullptr) {
        kLog.W("chart {} not found, its drawing is left out", drawing.drawing_id());
        return false;
      }
      reference->set_value(drawing.drawing_id());
      return true;
    }
    case model::STDrawingType_group: {
      model::CTGroupShapeDmlXdr* group = AnchoredGroup(anchor);
      if (group != nullptr && !group->eg_grp_sp_shape().empty()) {
        UpdateGroupChartId(*group, charts, part);
      }
      return true;
    }
    default:
      return true;
  }
}

constexpr std::string_view kBrokenReference = "#REF!";

// The sheet reference of a workbook range of the chart's data; other texts stay as they are. A
// range that the chart names among its own but that the workbook no longer has, or whose sheet is
// gone, is written as the reference error, not as its id, which no reader could resolve.
std::string ChartRangeReference(const core::sheet::Workbook& workbook,
                                const model::CTChartDataZu& chart, const std::string& text,
                                bool names) {
  const auto range = workbook.workbook_range_manager().Get(text);
  const std::shared_ptr<core::sheet::Sheet> sheet =
      range == nullptr ? nullptr : workbook.sheet_manager().GetSheetById(range->range().sheet_id);
  if (sheet == nullptr) {
    const bool own = std::ranges::any_of(
        chart.range(), [&](const google::protobuf::StringValue& id) { return id.value() == text; });
    return own ? std::string(kBrokenReference) : text;
  }
  if (names) {
    const std::string* found = nullptr;
    for (const auto& [id, other] : workbook.workbook_range_manager().ranges()) {
      const auto* named = dynamic_cast<const core::sheet::NamedRange*>(other.get());
      if (named == nullptr || named->range().sheet_id != range->range().sheet_id ||
          !(named->range().rect == range->range().rect)) {
        continue;
      }
      const std::string& name = named->record().name().value();
      if (!name.empty() && (found == nullptr || name < *found)) found = &name;
    }
    if (found != nullptr) return *found;
  }
  const core::sheet::Rect& rect = range->range().rect;
  return CombineNameAndRef(sheet->name(), rect.start == rect.end
                                              ? CellToRef(rect.start.row, rect.start.col, true)
                                              : SheetReference::FormatReference(rect, true, false));
}

void AddChartTranslator(ExportContext& context, IdProcessorType type,
                        const std::shared_ptr<core::sheet::Workbook>& workbook,
                        const std::shared_ptr<const model::CTChartDataZu>& chart, bool names) {
  context.AddIdProcessor(type, [workbook, chart, names](const std::string& text) {
    return workbook ? ChartRangeReference(*workbook, *chart, text, names) : text;
  });
}

void RelateStyleParts(PartContext& part_context, RelationshipSet& relationships,
                      const model::CTChartDataZu& chart, const std::string& child,
                      bool colour_first) {
  const auto relate = [&](bool present, std::string_view type) {
    if (present) part_context.Relate(relationships, type, child);
  };
  if (colour_first) relate(chart.has_color(), reltype::kChartColorStyle);
  relate(chart.has_style(), reltype::kChartStyle);
  if (!colour_first) relate(chart.has_color(), reltype::kChartColorStyle);
  relate(chart.has_theme_override(), reltype::kThemeOverride);
}

}  // namespace

ErrorOr<TreeNodePtr> DrawingVisitor::OnProcess(
    const std::shared_ptr<PartContext>& part_context,
    const std::shared_ptr<RelationshipSet>& relationships) {
  const std::shared_ptr<WorkbookExtra> extra = ExtraOf(*part_context);
  const std::shared_ptr<core::sheet::Workbook> workbook = WorkbookOf(docs());
  model::CTDrawingDmlXdr message;
  if (extra != nullptr && extra->drawing_manager != nullptr) {
    DrawingManager& drawings = *extra->drawing_manager;
    for (const auto& drawing : drawings.Generator(SplitSrcId(src_id(), kDrawingTag))) {
      if (drawing->drawing().eg_anchor_dml_xdr().empty()) {
        kLog.E("sheet drawing contain empty EGAnchorDmlXdr!!!");
        continue;
      }
      model::EGAnchorDmlXdr anchor = drawing->drawing().eg_anchor_dml_xdr(0);
      ErrorOr<bool> written =
          AdjustAnchor(*drawing, drawings.chart_manager(), *part_context, anchor);
      if (!written.ok()) return std::move(written.error);
      if (!*written) continue;
      if (anchor.has_absolute_anchor()) CheckAnchorStyles(*anchor.mutable_absolute_anchor());
      if (anchor.has_one_cell_anchor()) CheckAnchorStyles(*anchor.mutable_one_cell_anchor());
      if (anchor.has_two_cell_anchor()) CheckAnchorStyles(*anchor.mutable_two_cell_anchor());
      *message.add_eg_anchor_dml_xdr() = std::move(anchor);
    }
  }
  export_context()->AddIdProcessor(
      IdProcessorType::kExportHyperlink,
      [part_context, relationships, workbook](const std::string& reference) {
        std::string target = reference;
        if (workbook != nullptr) {
          if (const auto range = workbook->workbook_range_manager().Get(reference)) {
            const auto sheet = workbook->sheet_manager().GetSheetById(range->range().sheet_id);
            const core::sheet::Rect& rect = range->range().rect;
            target = sheet == nullptr
                         ? std::string()
                         : "#" + CombineNameAndRef(
                                     sheet->name(),
                                     rect.start == rect.end
                                         ? CellToRef(rect.start.row, rect.start.col)
                                         : SheetReference::FormatReference(rect, false, false));
          }
        }
        return part_context->Relate(*relationships, reltype::kHyperlink, target, true);
      });
  RegisterPictureIds(*export_context(), part_context, relationships);
  return ExportPart(message, "wsDr", "xdr", export_context());
}

ErrorOr<TreeNodePtr> ChartVisitor::OnProcess(
    const std::shared_ptr<PartContext>& part_context,
    const std::shared_ptr<RelationshipSet>& relationships) {
  const std::shared_ptr<const model::CTChartDataZu> chart =
      QueryChart(ExtraOf(*part_context), src_id());
  if (chart == nullptr) {
    kLog.E("ChartVisitor found invalid chart:{} ! ", src_id());
    return kInvalidChart("invalid chart! {}", src_id());
  }
  RelateStyleParts(*part_context, *relationships, *chart, CombineSrcId(src_id(), kDrawingChartTag),
                   false);
  AddChartTranslator(*export_context(), IdProcessorType::kExportChartRef, WorkbookOf(docs()), chart,
                     false);
  model::CTChartSpace space = chart->chart();
  space.clear_user_shapes();
  // The workbook that an external data reference names is not carried, and a reference to a part
  // that is not written would break the package.
  space.clear_external_data();
  return ExportPart(space, "chartSpace", "c", export_context());
}

ErrorOr<TreeNodePtr> ChartExVisitor::OnProcess(
    const std::shared_ptr<PartContext>& part_context,
    const std::shared_ptr<RelationshipSet>& relationships) {
  const std::shared_ptr<const model::CTChartDataZu> chart =
      QueryChart(ExtraOf(*part_context), src_id());
  if (chart == nullptr) return kInvalidChart("invalid chart_ex in chart! {}", src_id());
  RelateStyleParts(*part_context, *relationships, *chart, CombineSrcId(src_id(), kDrawingChartTag),
                   true);
  AddChartTranslator(*export_context(), IdProcessorType::kExportChartExFormula, WorkbookOf(docs()),
                     chart, true);
  model::CTChartSpaceMsChartEx space = chart->ms_chart_ex();
  if (space.has_chart_data()) space.mutable_chart_data()->clear_external_data();
  return ExportPart(space, "chartSpace", "cx", export_context());
}

namespace {

// A style, colour or theme override part of the chart whose id the source id begins with.
template <typename Part>
ErrorOr<TreeNodePtr> ExportChartStylePart(const PartContext& part_context,
                                          const std::string& src_id,
                                          const Part& (model::CTChartDataZu::*field)() const,
                                          std::string_view what, std::string_view root,
                                          const std::shared_ptr<ExportContext>& context,
                                          std::string_view prefix = "cs") {
  const std::string id = SplitSrcId(src_id, kDrawingChartTag);
  const std::shared_ptr<const model::CTChartDataZu> chart = QueryChart(ExtraOf(part_context), id);
  if (chart == nullptr) return kInvalidChart("invalid {} in chart! {}", what, id);
  Part part = ((*chart).*field)();
  return ExportPart(part, root, prefix, context);
}

}  // namespace

ErrorOr<TreeNodePtr> ChartColorVisitor::OnProcess(const std::shared_ptr<PartContext>& part_context,
                                                  const std::shared_ptr<RelationshipSet>&) {
  return ExportChartStylePart(*part_context, src_id(), &model::CTChartDataZu::color, "color",
                              "colorStyle", export_context());
}

ErrorOr<TreeNodePtr> ChartStyleVisitor::OnProcess(const std::shared_ptr<PartContext>& part_context,
                                                  const std::shared_ptr<RelationshipSet>&) {
  return ExportChartStylePart(*part_context, src_id(), &model::CTChartDataZu::style, "style",
                              "chartStyle", export_context());
}

ErrorOr<TreeNodePtr> ChartThemeOverrideVisitor::OnProcess(
    const std::shared_ptr<PartContext>& part_context, const std::shared_ptr<RelationshipSet>&) {
  return ExportChartStylePart(*part_context, src_id(), &model::CTChartDataZu::theme_override,
                              "theme override", "themeOverride", export_context(), "a");
}

}  // namespace brevane::docs::ooxml::exporter::sheet
