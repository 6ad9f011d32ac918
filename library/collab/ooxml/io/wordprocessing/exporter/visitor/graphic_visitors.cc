/*
 * Exports the parts that hang off drawings: charts with their styles, colours and theme overrides,
 * the five parts of a diagram, and ink. A visitor uses src_id() to find its drawing data in the
 * document, copies the message it needs and passes it to ExportPart with the root name and prefix
 * of its part. The chart visitors also relate their part to the style parts and the workbook, and
 * the targets made there are the locations that the style visitors look up later. Data that is not
 * found is logged and gives a null tree, not an error.
 */
#include "bedrock/logging/log.h"
#include "collab/core/doc/propertylist/base/list_modes.h"
#include "collab/ooxml/io/base/chart/chart_helpers.h"
#include "collab/ooxml/io/exporter/partinfo/export_log.h"
#include "collab/ooxml/io/wordprocessing/exporter/visitor/part_export.h"
#include "collab/ooxml/io/wordprocessing/exporter/visitor/visitors.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::exporter::doc {
namespace {

using core::doc::propertylist::DiagramType;

// A copy of the chart group of the chart that `location` ("id", "id+style", "id+color",
// "id+theme") names.
std::shared_ptr<model::CTChartGroup> GetChartGroup(const std::string& location,
                                                   const core::doc::Document& document) {
  // "chart7+style" gives "chart7". Without a '+', find returns npos and substr keeps the whole
  // string, so a plain id passes through unchanged.
  const std::string_view id = std::string_view(location).substr(0, location.find('+'));
  const auto match = document.drawings().FindGraphicDataWithChartById(id);
  if (!match.graphic_data) return nullptr;
  return std::make_shared<model::CTChartGroup>(match.graphic_data->chart_ex());
}

// A type that is none of the four tested here counts as the diagram's data part.
DiagramType GetDiagramTypeByPartType(std::string_view type) {
  if (type == reltype::kDiagramDrawing) return DiagramType::kDiagramDrawing;
  if (type == reltype::kDiagramLayout) return DiagramType::kDiagramLayout;
  if (type == reltype::kDiagramColors) return DiagramType::kDiagramColors;
  if (type == reltype::kDiagramQuickStyle) return DiagramType::kDiagramQuickStyle;
  return DiagramType::kDiagramData;
}

// The type goes into the search along with the id, as it says which of the diagram's parts the id
// belongs to. Gives a copy of the whole group, or null when no drawing matches.
std::shared_ptr<model::CTDiagramsGroup> GetDiagramGroup(const std::string& id,
                                                        std::string_view type,
                                                        const core::doc::Document& document) {
  const auto match =
      document.drawings().FindGraphicDataWithDiagramById(id, GetDiagramTypeByPartType(type));
  if (!match.graphic_data) return nullptr;
  return std::make_shared<model::CTDiagramsGroup>(match.graphic_data->dgm_ex());
}

// Relates a chart part to its colour style, style and theme override, in that order.
void RelateStyles(PartContext& part, const model::CTChartGroup& group, const std::string& location,
                  RelationshipSet& relationships) {
  // The target serves both to make the id and as the relationship's source, so the two have to be
  // the same string.
  const auto relate = [&](std::string_view type, const std::string& target) {
    std::string id = part.CreatePartRelationshipID(type, target);
    relationships.insert({std::string(type), std::move(id), target});
  };
  // For the location "chart7" the targets are "chart7+color", "chart7+style" and "chart7+theme".
  // GetChartGroup cuts them at the '+' and so leads each part back to this chart; a new suffix
  // must keep that form.
  if (group.has_color_style()) relate(reltype::kChartColorStyle, location + "+color");
  if (group.has_chart_style()) relate(reltype::kChartStyle, location + "+style");
  if (group.has_theme_override()) relate(reltype::kThemeOverride, location + "+theme");
}

// Points `id` at the part made for the workbook it names; empty when there is none.
std::string RelateWorkbook(PartContext& part, const std::string& stored,
                           RelationshipSet& relationships) {
  const std::string location = part.GetLocalResourceId(stored);
  std::string type = util::GetEmbedTypeByLocation(location);
  std::string id = part.CreatePartRelationshipID(type, location);
  // The type may be moved only now that the id has been made from it. The id itself is copied, as
  // it is also the return value.
  relationships.insert({std::move(type), id, location});
  return id;
}

// The chart group of the chart that `location` names in the document of `docs`; null, with the
// failure logged, when there is none.
std::shared_ptr<model::CTChartGroup> ChartGroupOf(const std::shared_ptr<core::Docs>& docs,
                                                  const std::string& location) {
  const auto document = DocumentOf(docs);
  // A document of another kind and an unknown chart both end as a null group, with the same
  // message in the log.
  auto group = document ? GetChartGroup(location, *document) : nullptr;
  if (!group) kLogger.E("chart_group should not be null");
  return group;
}

// The visitors of the parts that a chart or diagram keeps whole: each exports one member of the
// group that its location leads to.
template <typename Group, typename Member>
ErrorOr<TreeNodePtr> ExportMember(const std::shared_ptr<Group>& group, bool (Group::*has)() const,
                                  const Member& (Group::*member)() const, std::string_view missing,
                                  LogLevel level, std::string_view local_name,
                                  std::string_view prefix,
                                  const std::shared_ptr<ExportContext>& context) {
  // The callers have already logged a missing group, so this returns without a second message.
  if (!group) return TreeNodePtr();
  // The accessors come in as member pointers, which lets one body serve chart and diagram groups
  // alike. The check comes first because an unset message field reads as an empty default, which
  // would be written as an empty part.
  if (!((*group).*has)()) {
    LogPrint(level, kLogger.tag, missing);
    return TreeNodePtr();
  }
  // The getter gives a const reference, so ExportPart gets a local copy to work on.
  Member copy = ((*group).*member)();
  return ExportPart(copy, local_name, prefix, context);
}

}  // namespace

ErrorOr<TreeNodePtr> ChartVisitor::OnProcess(
    const std::shared_ptr<PartContext>& part,
    const std::shared_ptr<RelationshipSet>& relationships) {
  const auto group = ChartGroupOf(docs(), src_id());
  if (!group) return TreeNodePtr();
  // A copy, so that the relationship id set below does not replace the stored one in the document.
  model::CTChartSpace chart = group->chart_space();
  RelateStyles(*part, *group, src_id(), *relationships);
  if (chart.has_external_data()) {
    // The id in the model names a stored resource. It is read here, before the relationship id of
    // this part takes its place.
    const std::string id =
        RelateWorkbook(*part, chart.external_data().id().value(), *relationships);
    // The element requires an id, so without one it is removed as a whole and not left with a
    // blank reference.
    if (id.empty()) {
      chart.clear_external_data();
    } else {
      chart.mutable_external_data()->mutable_id()->set_value(id);
    }
  }
  return ExportPart(chart, "chartSpace", "c", export_context());
}

ErrorOr<TreeNodePtr> ChartExVisitor::OnProcess(
    const std::shared_ptr<PartContext>& part,
    const std::shared_ptr<RelationshipSet>& relationships) {
  const auto group = ChartGroupOf(docs(), src_id());
  if (!group) return TreeNodePtr();
  model::CTChartSpaceMsChartEx chart = group->chart_space_ex();
  RelateStyles(*part, *group, src_id(), *relationships);
  // Here the reference to the workbook sits one level deeper than in ChartVisitor, inside the
  // chart data, so both levels are checked before the mutable calls, which would otherwise create
  // them.
  if (chart.has_chart_data() && chart.chart_data().has_external_data()) {
    // Refers into the chart, so it must not be used once the external data has been cleared.
    model::CTExternalDataMsChartEx& data = *chart.mutable_chart_data()->mutable_external_data();
    const std::string id = RelateWorkbook(*part, data.id().value(), *relationships);
    // A workbook without a part is no reference at all.
    if (id.empty()) {
      chart.mutable_chart_data()->clear_external_data();
    } else {
      data.mutable_id()->set_value(id);
    }
  }
  // The root has the same local name as in ChartVisitor; only the prefix tells the two kinds of
  // chart apart.
  return ExportPart(chart, "chartSpace", "cx", export_context());
}

ErrorOr<TreeNodePtr> ChartStyleVisitor::OnProcess(const std::shared_ptr<PartContext>&,
                                                  const std::shared_ptr<RelationshipSet>&) {
  // The location ends in "+style" here, which the lookup cuts off. A null group can be passed on,
  // as ExportMember turns it into a null tree.
  const auto group = ChartGroupOf(docs(), src_id());
  return ExportMember(group, &model::CTChartGroup::has_chart_style,
                      &model::CTChartGroup::chart_style, "no style in chart", LogLevel::kWarning,
                      "chartStyle", "cs", export_context());
}

ErrorOr<TreeNodePtr> ColorVisitor::OnProcess(const std::shared_ptr<PartContext>&,
                                             const std::shared_ptr<RelationshipSet>&) {
  const auto group = ChartGroupOf(docs(), src_id());
  // RelateStyles relates this part only when the group has a colour style, so finding none here is
  // logged as a warning.
  return ExportMember(group, &model::CTChartGroup::has_color_style,
                      &model::CTChartGroup::color_style, "no color in chart", LogLevel::kWarning,
                      "colorStyle", "cs", export_context());
}

ErrorOr<TreeNodePtr> ThemeOverrideVisitor::OnProcess(const std::shared_ptr<PartContext>&,
                                                     const std::shared_ptr<RelationshipSet>&) {
  const auto group = ChartGroupOf(docs(), src_id());
  return ExportMember(group, &model::CTChartGroup::has_theme_override,
                      &model::CTChartGroup::theme_override, "no theme override in chart",
                      LogLevel::kWarning, "themeOverride", "a", export_context());
}

// Defines OnProcess for one part of a diagram. The member name is used twice, as the getter and,
// pasted after has_, as its presence check, so it has to be a field of CTDiagramsGroup. Unlike the
// chart visitors, these use src_id() whole, with no suffix to cut, and log a missing member as an
// error.
#define BREVANE_DIAGRAM_VISITOR(Visitor, type, member, missing, local_name, prefix)             \
  ErrorOr<TreeNodePtr> Visitor::OnProcess(const std::shared_ptr<PartContext>&,                  \
                                          const std::shared_ptr<RelationshipSet>&) {            \
    const auto document = DocumentOf(docs());                                                   \
    const auto group = document ? GetDiagramGroup(src_id(), type, *document) : nullptr;         \
    if (!group) kLogger.E("diagram_group should not be null");                                  \
    return ExportMember(group, &model::CTDiagramsGroup::has_##member,                           \
                        &model::CTDiagramsGroup::member, missing, LogLevel::kError, local_name, \
                        prefix, export_context());                                              \
  }

// This use, for example, defines DataVisitor::OnProcess, which tests has_data() and exports data()
// under the name dataModel.
BREVANE_DIAGRAM_VISITOR(DataVisitor, reltype::kDiagramData, data, "data should not be null",
                        "dataModel", "dgm")
BREVANE_DIAGRAM_VISITOR(LayoutVisitor, reltype::kDiagramLayout, layout, "layout should not be null",
                        "layoutDef", "dgm")
BREVANE_DIAGRAM_VISITOR(QuickStyleVisitor, reltype::kDiagramQuickStyle, quick_style,
                        "quick_style should not be null", "styleDef", "dgm")
BREVANE_DIAGRAM_VISITOR(DiagramColorVisitor, reltype::kDiagramColors, color,
                        "color should not be null", "colorsDef", "dgm")
BREVANE_DIAGRAM_VISITOR(DrawingVisitor, reltype::kDiagramDrawing, drawing,
                        "drawing should not be null", "drawing", "dsp")

#undef BREVANE_DIAGRAM_VISITOR

ErrorOr<TreeNodePtr> InkVisitor::OnProcess(const std::shared_ptr<PartContext>&,
                                           const std::shared_ptr<RelationshipSet>&) {
  const auto document = DocumentOf(docs());
  if (document) {
    // Only drawings of the main story are searched. The walk ends at the first entry at or past
    // this position, which relies on entries coming in ascending order.
    const int64_t main_end = document->FindStoryEndPos(model::STStoryType_mainDocument);
    for (auto entry = document->drawings().FindUpper(0); entry && entry.position() < main_end;
         ++entry) {
      const model::CTDrawingWml& drawing = entry.value();
      // A drawing with neither an anchor nor an inline reads as an empty default message here, and
      // the test for a content part then skips it.
      const model::CTGraphicalObjectData& data =
          drawing.has_anchor() ? drawing.anchor().graphic().graphic_data()
                               : drawing.inline_keyword().graphic().graphic_data();
      // The content part's id is what ties a drawing to this ink part; the first drawing that
      // matches is exported.
      if (!data.has_content_part() || data.content_part().id().value() != src_id()) continue;
      model::CTInkInkML ink = data.ink_ml();
      return ExportPart(ink, "ink", "inkml", export_context());
    }
  }
  // Reached both without a document and when no drawing of the main story names this ink.
  kLogger.E("ink should not be null");
  return TreeNodePtr();
}

}  // namespace brevane::docs::ooxml::exporter::doc
