/*
 * Builds the messages of the parts that hang off a single shape: a chart with its style, color and
 * theme override parts, the parts of a SmartArt, and an ink. Each OnProcess finds its shape from
 * src_id() through FindKeyedShape, copies or packs the wanted piece into a message of its own, and
 * hands that to ExportPart with a root element and a prefix. The chart and diagram visitors are
 * templates whose part is chosen at compile time. Only the chart space relates further parts, and
 * it does so before its message is exported, because the workbook's relationship id goes into that
 * message.
 */
#include <memory>
#include <string>
#include <string_view>

#include "bedrock/logging/log.h"
#include "bedrock/text/format.h"
#include "collab/ooxml/io/base/chart/chart_helpers.h"
#include "collab/ooxml/io/exporter/partinfo/export_log.h"
#include "collab/ooxml/io/exporter/visitor/part_export.h"
#include "collab/ooxml/io/presentation/exporter/shape/shape_packers.h"
#include "collab/ooxml/io/presentation/exporter/visitor/slide_parts.h"
#include "collab/ooxml/io/presentation/exporter/visitor/visitors.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::exporter::slide {
namespace {

// The page id before the key's first ":" and the chart id after it; either is the whole key where
// the key has no ":", and the chart id also where the ":" ends it.
std::pair<std::string, std::string> SplitChartKey(const std::string& key) {
  // "s2:chart" gives {"s2", "chart"}, "s2" gives {"s2", "s2"} and "s2:" gives {"s2", "s2:"}. Only
  // the first colon splits, so "s2:a:b" names the shape "a:b" of page "s2".
  const size_t colon = key.find(':');
  if (colon == std::string::npos) return {key, key};
  std::string chart = colon + 1 == key.size() ? key : key.substr(colon + 1);
  return {key.substr(0, colon), std::move(chart)};
}

// The shape of `kind` that a part's key names. A shape of another kind under that id is not
// found, rather than read as one of `kind`. The key goes to the log: standard output carries the
// program's answer.
template <typename S>
ErrorOr<S> FindKeyedShape(const std::shared_ptr<core::Docs>& docs, const std::string& key,
                          core::slide::ShapeType kind, std::string_view what) {
  const auto [page_id, shape_id] = SplitChartKey(key);
  kLogger.D("page:{}  {}_id:{}", page_id, what, shape_id);
  const std::shared_ptr<core::slide::Presentation> presentation = PresentationOf(docs);
  if (presentation == nullptr) return kInvalidSlideModelError();
  const std::shared_ptr<core::slide::Page> page =
      presentation->page_manager()->GetPageById(page_id);
  if (page == nullptr) {
    // This failure and the two around it share one code, so only the text tells them apart: "chart
    // page not found" against "chart shape not found".
    return MakeError(kInvalidSlideModelError.code, Format("{} page not found", what));
  }
  std::shared_ptr<core::slide::BaseShape> shape = page->GetShapeById(shape_id);
  // The kind must be tested before the static cast below, which checks nothing at run time. The
  // caller picks both S and `kind`, and the two have to name the same class of shape.
  if (shape == nullptr || shape->type() != kind) {
    return MakeError(kInvalidSlideModelError.code, Format("{} shape not found", what));
  }
  return MakeOKWithShared(std::static_pointer_cast<S>(std::move(shape)));
}

ErrorOr<core::slide::Chart> FindChart(const std::shared_ptr<core::Docs>& docs,
                                      const std::string& key) {
  return FindKeyedShape<core::slide::Chart>(
      docs, key, core::slide::mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_CHART, "chart");
}

// Records one relationship in the set under the id that the part hands out. The chart's color
// style, chart style and theme override all pass the chart's own key as target, so the type alone
// sets them apart, and each of their visitors can find the chart again from that key.
void Relate(PartContext& part, RelationshipSet& relationships, std::string_view type,
            const std::string& target) {
  std::string id = part.CreatePartRelationshipID(type, target);
  relationships.insert({std::string(type), std::move(id), target});
}

// Points c:externalData at a part made from the workbook that its resource id names.
// Relates the chart's workbook; false when it has no file, and so no relationship, which the
// reference requires.
bool RelateWorkbook(PartContext& part, RelationshipSet& relationships,
                    model::CTExternalData& data) {
  // On entry data.id() holds a resource id, which is read here and replaced by the relationship id
  // only once there is one. On failure `data` keeps the old id, so the caller has to drop it.
  const std::string location = part.GetLocalResourceId(data.id().value());
  const std::string type = util::GetEmbedTypeByLocation(location);
  std::string id = part.CreatePartRelationshipID(type, location);
  if (id.empty()) return false;
  relationships.insert({type, id, location});
  data.mutable_id()->set_value(std::move(id));
  return true;
}

// A style part's message, and its failure.
template <typename T>
ErrorOr<TreeNodePtr> ExportStyle(const std::shared_ptr<T>& style, std::string_view local_name,
                                 std::string_view name,
                                 const std::shared_ptr<ExportContext>& context) {
  // A null style is exported as a default message, not reported as an error. The copy keeps the
  // document's own style out of the export's reach.
  T message = style != nullptr ? *style : T();
  return ExportPart(message, local_name, "cs", context, name);
}

}  // namespace

// The four chart parts start from the same chart, since each has the chart's key as src_id(). The
// branch is settled at compile time, and the last `else` takes whatever the named kinds do not.
template <ChartPart kPart>
ErrorOr<TreeNodePtr> ChartPartVisitor<kPart>::OnProcess(
    const std::shared_ptr<PartContext>& part,
    const std::shared_ptr<RelationshipSet>& relationships) {
  ErrorOr<core::slide::Chart> chart = FindChart(docs(), src_id());
  if (!chart.ok()) return std::move(chart.error);
  const core::slide::ChartSpace& space = *chart->chart_space();
  if constexpr (kPart == ChartPart::kColorStyle) {
    return ExportStyle(space.color_style, "colorStyle", "ColorStyle", export_context());
  } else if constexpr (kPart == ChartPart::kChartStyle) {
    return ExportStyle(space.chart_style, "chartStyle", "ChartStyle", export_context());
  } else if constexpr (kPart == ChartPart::kThemeOverride) {
    model::CTBaseStylesOverride message =
        space.theme_override != nullptr ? *space.theme_override : model::CTBaseStylesOverride();
    return ExportPart(message, "themeOverride", "a", export_context(), "ThemeOverride");
  } else {
    // The chart space is packed first because the workbook step below edits the packed message,
    // not the document's chart. Each optional part is related only when the chart holds it, so a
    // chart with none of them gets no such relationships.
    model::CTChartSpace message;
    static_cast<void>(PackChartSpace(message, chart->chart_space()));
    if (space.color_style != nullptr) {
      Relate(*part, *relationships, reltype::kChartColorStyle, src_id());
    }
    if (space.chart_style != nullptr) Relate(*part, *relationships, reltype::kChartStyle, src_id());
    if (space.theme_override != nullptr) {
      Relate(*part, *relationships, reltype::kThemeOverride, src_id());
    }
    // The presence test has to run first, so that RelateWorkbook is asked only about a chart that
    // names a workbook. When no id comes back the reference is cleared, and the chart is still
    // exported without it.
    if (message.has_external_data() &&
        !RelateWorkbook(*part, *relationships, *message.mutable_external_data())) {
      message.clear_external_data();
    }
    return ExportPart(message, "chartSpace", "c", export_context(), "ChartSpace");
  }
}

// The body of OnProcess is visible only in this source file, so these instances are what other
// files link against. A new ChartPart value needs a line here and a branch above, or it would be
// written as a chart space.
template class ChartPartVisitor<ChartPart::kChartSpace>;
template class ChartPartVisitor<ChartPart::kColorStyle>;
template class ChartPartVisitor<ChartPart::kChartStyle>;
template class ChartPartVisitor<ChartPart::kThemeOverride>;

template <DiagramPart kPart>
ErrorOr<TreeNodePtr> DiagramPartVisitor<kPart>::OnProcess(
    const std::shared_ptr<PartContext>& part,
    const std::shared_ptr<RelationshipSet>& relationships) {
  ErrorOr<core::slide::SmartArt> found = FindKeyedShape<core::slide::SmartArt>(
      docs(), src_id(), core::slide::mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_SMARTART,
      "smart_art");
  if (!found.ok()) return std::move(found.error);
  const core::slide::SmartArt& smart_art = *found;
  // The data and the drawing both come from WriteMembersText, called anew for each part. Layout,
  // style and colors are plain copies of the definitions that the shape stores.
  if constexpr (kPart == DiagramPart::kData) {
    // The drawing is named by the SmartArt's key too; the mapping relates it from the slide.
    model::CTDataModel data = WriteMembersText(smart_art).data;
    // Each block of each extension gets the same id, written into the local copy only. A data
    // model without extensions passes through unchanged.
    for (model::CTOfficeArtExtension& extension : *data.mutable_ext_lst()->mutable_ext()) {
      for (model::CTDataModelExtBlock& block : *extension.mutable_data_model_ext()) {
        block.mutable_rel_id()->set_value(src_id());
      }
    }
    return ExportPart(data, "dataModel", "dgm", export_context(), "DiagramData");
  } else if constexpr (kPart == DiagramPart::kLayout) {
    model::CTDiagramDefinition layout = *smart_art.layout_def();
    return ExportPart(layout, "layoutDef", "dgm", export_context(), "DiagramLayout");
  } else if constexpr (kPart == DiagramPart::kStyle) {
    model::CTStyleDefinition style = *smart_art.style_def();
    return ExportPart(style, "styleDef", "dgm", export_context(), "DiagramStyle");
  } else if constexpr (kPart == DiagramPart::kColors) {
    model::CTColorTransform colors = *smart_art.color_def();
    return ExportPart(colors, "colorsDef", "dgm", export_context(), "DiagramColors");
  } else {
    model::CTDrawingMsDsp drawing = WriteMembersText(smart_art).drawing;
    return ExportPart(drawing, "drawing", "dsp", export_context(), "DiagramDrawing");
  }
}

ErrorOr<TreeNodePtr> InkVisitor::OnProcess(const std::shared_ptr<PartContext>& part,
                                           const std::shared_ptr<RelationshipSet>& relationships) {
  ErrorOr<core::slide::Ink> found = FindKeyedShape<core::slide::Ink>(
      docs(), src_id(), core::slide::mutation::pb::SHAPE_TYPE_INK, "ink");
  if (!found.ok()) return std::move(found.error);
  // The strokes are exported as the shape stores them, with no packing step between.
  model::CTInkInkML ink = *found->ink_data();
  return ExportPart(ink, "ink", "inkml", export_context(), "Ink");
}

// The kDrawing instance is the one that reaches the last `else` of OnProcess, so a further kind
// needs a branch of its own before that.
template class DiagramPartVisitor<DiagramPart::kData>;
template class DiagramPartVisitor<DiagramPart::kLayout>;
template class DiagramPartVisitor<DiagramPart::kStyle>;
template class DiagramPartVisitor<DiagramPart::kColors>;
template class DiagramPartVisitor<DiagramPart::kDrawing>;

}  // namespace brevane::docs::ooxml::exporter::slide
