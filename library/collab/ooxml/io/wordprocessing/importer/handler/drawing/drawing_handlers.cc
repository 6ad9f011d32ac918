/*
 * Imports drawings, pictures and markup-compatibility blocks from a word-processing story, and the
 * root elements of the parts that drawings refer to. The table at the end ties a namespace and
 * element name to a handler, and DrawingRows hands it out. A drawing is mapped whole, then either
 * left out, when its kind of content is switched off in ImportFeatureManager, or given an anchor
 * character, package-wide ids and a submission. That decision is made before the scope is left,
 * and the later steps rely on it. Part roots share one handler template, which stamps each message
 * with the id that ties it to its owner before it is submitted.
 */
#include "collab/ooxml/io/wordprocessing/importer/handler/drawing/drawing_handlers.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "collab/core/base/placeholder/placeholder.h"
#include "collab/ooxml/io/base/chart/chart_helpers.h"
#include "collab/ooxml/io/base/extra.h"
#include "collab/ooxml/io/importer/context/package_context.h"
#include "collab/ooxml/io/wordprocessing/drawing/text_boxes.h"
#include "collab/ooxml/io/wordprocessing/importer/base/attributes.h"
#include "collab/ooxml/io/wordprocessing/importer/base/left_out_content.h"
#include "collab/ooxml/io/wordprocessing/importer/handler/story/text_box_ids.h"
#include "collab/ooxml/package/part_location.h"
#include "collab/ooxml/tree/markup_compatibility.h"
#include "collab/ooxml/xmlns/namespace_table.h"

namespace brevane::docs::ooxml::importer::doc::element::handler {
namespace {

using core::PlaceHolder;

// Gives an empty id where there is no part or no package to generate one.
std::string NewId(const PartContextPtr& context) {
  const std::shared_ptr<PackageContext>& package = context ? context->GetPackageContext() : nullptr;
  return package ? package->global_id_resolver().GenerateIoUniqueId() : std::string();
}

// The package-wide id of a shape id of the file, read as a number when it is one.
std::string ShapeGlobalId(const PartContextPtr& context, std::string_view id) {
  // Printing the number back gives one spelling to ids that are written differently but have the
  // same value, so that they lead to the same package-wide id. A text that is not a number is used
  // as it stands.
  const std::optional<int32_t> number = ConvertInt32(id);
  const std::string text = number ? std::to_string(*number) : std::string(id);
  return context ? context->ElementDefinitionGlobalID(text, "") : text;
}

// ---- Drawings ----

const model::CTGraphicalObjectData* GraphicData(const model::CTDrawingWml& drawing) {
  // An unset graphic reads as protobuf's default instance, so null means only that the drawing has
  // neither an anchor nor an inline.
  if (drawing.has_anchor()) return &drawing.anchor().graphic().graphic_data();
  if (drawing.has_inline_keyword()) return &drawing.inline_keyword().graphic().graphic_data();
  return nullptr;
}

// Unlike GraphicData, this changes a drawing that has neither form: the mutable_ calls create an
// inline in it, and its graphic data with it.
model::CTGraphicalObjectData& MutableGraphicData(model::CTDrawingWml& drawing) {
  if (drawing.has_anchor())
    return *drawing.mutable_anchor()->mutable_graphic()->mutable_graphic_data();
  return *drawing.mutable_inline_keyword()->mutable_graphic()->mutable_graphic_data();
}

model::CTNonVisualDrawingProps& DocPr(model::CTDrawingWml& drawing) {
  if (drawing.has_anchor()) return *drawing.mutable_anchor()->mutable_doc_pr();
  return *drawing.mutable_inline_keyword()->mutable_doc_pr();
}

// Gives each shape that has a text box the id of its story, written both as the box's content id
// and in the place the shape's own id was read from, so that the two agree.
void TransTxbxId(model::CTDrawingWml& drawing, const PartContextPtr& context) {
  model::CTGraphicalObjectData& data = MutableGraphicData(drawing);
  const auto link = [&](model::CTWordprocessingShapeMsWps& shape,
                        google::protobuf::StringValue& source) {
    // A shape without a text box keeps the id it came with.
    if (!shape.has_txbx()) return;
    // The file's id has to be read here, before `source` is overwritten at the end.
    const std::string global = ShapeGlobalId(context, source.value());
    std::string story = TakeTextBoxStoryId(context, global);
    // set_value copies the story id here, which leaves it whole for the move below.
    shape.mutable_txbx()->mutable_content_id()->set_value(story);
    source.set_value(std::move(story));
  };
  // A shape standing alone without an id of its own goes by the drawing's, as its story does.
  if (data.has_wsp() && !data.wsp().has_c_nv_pr()) {
    // Here `source` is the id in the drawing's docPr, so it holds the story id when TransDocprId
    // looks at it.
    link(*data.mutable_wsp(), *DocPr(drawing).mutable_id());
    return;
  }
  xsd::SearchTxBxInGraphic(data, [&](model::CTWordprocessingShapeMsWps& shape) {
    link(shape, *shape.mutable_c_nv_pr()->mutable_id());
  });
}

void TransDocprId(model::CTDrawingWml& drawing, const PartContextPtr& context) {
  google::protobuf::StringValue& id = *DocPr(drawing).mutable_id();
  // An id of six characters is left alone, and one of any other length is replaced: "12" gets a
  // newly generated id.
  if (id.value().size() != 6) id.set_value(NewId(context));
}

}  // namespace

bool ShouldSkipDrawing(const model::CTDrawingWml& drawing) {
  const model::CTGraphicalObjectData* data = GraphicData(drawing);
  // With neither an anchor nor an inline there is no content to judge, so the drawing is kept and
  // still gets its anchor character.
  if (!data) return false;
  const ImportFeatureManager& features = ImportFeatureManager::Instance();
  // Each kind of content is tested against its own feature, so a drawing is kept only if none of
  // the kinds found in it is switched off.
  if ((data->has_rel_ids() || data->has_dgm_ex()) && !features.Contains(ImportFeature::kDiagram)) {
    return true;
  }
  // Ink is told by its graphic's URI. A content part under another URI counts as ink too: kept,
  // the drawing would refer to a part that the import does not read.
  const bool ink =
      data->uri().value() == xmlns::kWpi || data->has_content_part() || data->has_ink_ml();
  if (ink && !features.Contains(ImportFeature::kInk)) return true;
  return (data->has_chart() || data->has_chart_same() || data->has_chart_ex()) &&
         !features.Contains(ImportFeature::kChart);
}

void TransDrawingId(model::CTDrawingWml& drawing, const PartContextPtr& context) {
  // The text boxes come first. A lone shape without an id of its own is looked up by the drawing's
  // docPr id, and if TransDocprId had already replaced an id such as "5", the lookup would start
  // from the generated one and miss the shape's story.
  TransTxbxId(drawing, context);
  TransDocprId(drawing, context);
}

void CTDrawingWmlHandler::OnXsdImportBefore(const std::shared_ptr<ImportContext>& context) {
  // Pictures refer to their parts by location.
  context->AddIdProcessor(IdProcessorType::kImportBlip,
                          [part = context->part_context](const std::string& id) {
                            // The lambda holds its own copy of the part pointer and does not
                            // depend on `context` staying alive. Without a part, the location is
                            // empty.
                            return part ? part->GetReferenceLocation(id) : std::string();
                          });
  // Opens the text box bookkeeping before the drawing's content is mapped. OnProcessEnd closes it.
  BeginDrawingTextBoxes(context->part_context);
}

void CTDrawingWmlHandler::BeforeLeaveScope() {
  // The message is complete by now, so its content can be judged. `skipped_` has to be set here
  // because the anchor character is written next, and OnProcessEnd and Submit have to agree with
  // that choice.
  skipped_ = ShouldSkipDrawing(message());
  if (!skipped_) WriteMark(PlaceHolder::kDrawingAnchor);
}

ErrorRef CTDrawingWmlHandler::OnProcessEnd(const PartContextPtr& context) {
  if (skipped_) CountLeftOut(context, LeftOutKind::kDrawing);
  // A skipped drawing goes through both calls as well: its text boxes were begun before anyone
  // could know that it would be skipped, and every beginning needs its end. The ids are translated
  // first, while the bookkeeping that gives the story ids is still open.
  TransDrawingId(message(), context);
  EndDrawingTextBoxes(context);
  return {};
}

void CTDrawingWmlHandler::Submit() {
  // A skipped drawing wrote no anchor character, so properties submitted for it would have nothing
  // to belong to.
  if (!skipped_) CommHandler::Submit();
}

void CTPictureWmlHandler::BeforeLeaveScope() { WriteMark(PlaceHolder::kPictureAnchor); }

ErrorRef CTPictureWmlHandler::OnProcessEnd(const PartContextPtr&) {
  model::CTPictureWml& picture = message();
  // Only the first shape and its first text box count. The sizes are checked because protobuf does
  // not allow access to an element that is not there.
  if (picture.shape_size() == 0) return {};
  model::CTShapeVmlM& shape = *picture.mutable_shape(0);
  if (shape.textbox_size() == 0 || !shape.textbox(0).has_content_id()) return {};
  *shape.mutable_id_same() = shape.textbox(0).content_id();
  return {};
}

ErrorRef AlternateContentHandler::OnProcessStart(const PartContextPtr& context,
                                                 Extractor& extractor, const StartEvent&) {
  static const std::string kPrefixes[] = {"mc"};
  // Takes the whole block out of the stream, so the ordinary walk does not reach either branch.
  // Only what is handed to the processor below is imported.
  const TreeNodePtr block = extractor.ExtractSub({});
  const TreeNodePtr chosen = HandleMarkupCompatibility(block, kPrefixes);
  // With no branch chosen, or the block handed back as it was, nothing of it is imported, and that
  // is not an error.
  if (!chosen || chosen == block || !factory().processor) return {};
  // A drawing keeps a fallback that is one drawing or picture, which the model has a place for,
  // and loses any other: the text that some producers give an extended chart, say.
  if (chosen->local_name() == "drawing") {
    const auto fallback = std::ranges::find_if(block->children, [](const TreeNodePtr& child) {
      return child->local_name() == "Fallback";
    });
    if (fallback != block->children.end() && !(*fallback)->children.empty()) {
      const std::vector<TreeNodePtr>& content = (*fallback)->children;
      const std::string_view kind = content.front()->local_name();
      // One w:pict as the fallback passes. Two elements, or a single one of another kind, are
      // counted as left out, while an empty fallback has nothing to lose and is not counted.
      if (content.size() != 1 || (kind != "drawing" && kind != "pict")) {
        CountLeftOut(context, LeftOutKind::kDrawingFallback);
      }
    }
  }
  factory().processor->part_context = context;
  // What the chosen element holds is imported as if it stood here, in the scope around the block:
  // a paragraph that ends a section finds the section's scope. A failure of the walk inside it is
  // the walk's, as it would be without the block.
  committer().LeaveScope();
  ErrorRef status = (*factory().processor)(chosen);
  // Entered again after a failure too, so that the scope that is left when this element ends is
  // its own and not the one around it.
  committer().EnterScope(name());
  return status;
}

bool KeptFallbackHandler::IsEnabled() {
  // Without a tree node there is no attribute to look for, and the handler is off.
  return node() && node()->attributes.Contains(kChoiceRequiresAttribute);
}

ErrorRef KeptFallbackHandler::OnProcessStart(const PartContextPtr&, Extractor& extractor,
                                             const StartEvent&) {
  (void)extractor.ExtractSub({});
  return {};
}

// ---- The roots of drawing parts ----

namespace {

// A part's root, mapped whole, with the id that ties it to its owner.
template <typename T, ImportFeature kFeature, void (*kStamp)(T&, const PartContext&)>
class PartRootHandler final : public CommHandler<T> {
 public:
  // Handing the feature to CommHandler ties the root to it: chart parts to kChart, diagram parts
  // to kDiagram, ink to kInk.
  explicit PartRootHandler(const HandlerArgs& args) : CommHandler<T>(args, kFeature) {}

 protected:
  ErrorRef OnProcessEnd(const PartContextPtr& context) override {
    // The stamps take a reference, so a null context is replaced by a part that has no package. A
    // stamp that needs the package has to check for it, as StampOwnerChart does.
    static const PartContext kNoPart(nullptr, nullptr);
    // Stamped before Submit, which gives the message away.
    kStamp(this->message(), context ? *context : kNoPart);
    return {};
  }
  void Submit() override {
    // The extended chart's root has the name of the chart's.
    if constexpr (std::is_same_v<T, model::CTChartSpaceMsChartEx>) {
      this->SubmitAs("cx:chartSpace", this->TakeMessage());
    } else {
      CommHandler<T>::Submit();
    }
  }
};

void StampChart(model::CTChartSpace& chart, const PartContext& part) {
  chart.mutable_chart_id()->set_value(part.PartResourceLocation());
  // Both checks come before the mutable_ calls, which would otherwise add a chart or plot area
  // that the file does not have.
  if (chart.has_chart() && chart.chart().has_plot_area()) {
    (void)ooxml::util::ParseChartAreaType(*chart.mutable_chart()->mutable_plot_area());
  }
}

void StampChartEx(model::CTChartSpaceMsChartEx& chart, const PartContext& part) {
  chart.mutable_chart_id()->set_value(part.PartResourceLocation());
}

// The chart whose relationships name the part.
template <typename T>
void StampOwnerChart(T& message, const PartContext& part) {
  // Goes from the part to the relationships that name it, and from their location to the chart's.
  // Without a package the relationships' location is empty.
  const std::shared_ptr<PackageContext>& package = part.GetPackageContext();
  const std::string rels =
      package ? package->GetRelsResourceLocationByPart(part.PartLocation()) : "";
  message.mutable_chart_id()->set_value(DefaultPartLocation(rels));
}

template <typename T>
void StampDiagram(T& message, const PartContext& part) {
  // The data model, layout, style and colors of a diagram are each stamped with the id of their
  // own part.
  message.mutable_diagram_id()->set_value(part.PartGlobalID());
}

// The cached drawing of a diagram goes by the id of the diagram's data part.
void StampDiagramDrawing(model::CTDrawingMsDsp& drawing, const PartContext& part) {
  std::string location(part.PartLocation());
  // Turns "diagrams/drawing1.xml" into "diagrams/data1.xml", replacing the first "drawing" in the
  // location and keeping the number that pairs the two parts. A location without that word is used
  // unchanged.
  if (const size_t at = location.find("drawing"); at != std::string::npos) {
    location.replace(at, std::string_view("drawing").size(), "data");
  }
  drawing.mutable_diagram_id()->set_value(part.PartGlobalIDByLocation(location));
}

void StampInk(model::CTInkInkML& ink, const PartContext& part) {
  ink.mutable_ink_ml_id()->set_value(part.PartGlobalID());
}

template <typename T, ImportFeature kFeature, void (*kStamp)(T&, const PartContext&)>
constexpr ElementRow RootRow(std::string_view ns, std::string_view name) {
  // The stamp is a template argument, so each combination of message, feature and stamp is a
  // handler type of its own and needs no state to know its stamp.
  return Row<PartRootHandler<T, kFeature, kStamp>>(ns, name);
}

using model::CTBaseStylesOverride;
using model::CTChartSpace;
using model::CTChartSpaceMsChartEx;
using model::CTChartStyle;
using model::CTColorStyle;
using model::CTColorTransform;
using model::CTDataModel;
using model::CTDiagramDefinition;
using model::CTDrawingMsDsp;
using model::CTInkInkML;
using model::CTStyleDefinition;
constexpr ImportFeature kChart = ImportFeature::kChart;
constexpr ImportFeature kDiagram = ImportFeature::kDiagram;

// Rows are told apart by namespace as well as by name: "drawing" is an element of a story under kW
// and a part's root under kDsp, and "chartSpace" is the root of two kinds of chart.
const ElementRow kDrawingRows[] = {
    Row<CTDrawingWmlHandler>(xmlns::kW, "drawing"),
    Row<CTPictureWmlHandler>(xmlns::kW, "pict"),
    Row<AlternateContentHandler>(xmlns::kMc, "AlternateContent"),
    Row<KeptFallbackHandler>(xmlns::kMc, "Fallback"),
    RootRow<CTChartSpace, kChart, StampChart>(xmlns::kC, "chartSpace"),
    RootRow<CTChartSpaceMsChartEx, kChart, StampChartEx>(xmlns::kCx, "chartSpace"),
    RootRow<CTChartStyle, kChart, StampOwnerChart<CTChartStyle>>(xmlns::kCs, "chartStyle"),
    RootRow<CTColorStyle, kChart, StampOwnerChart<CTColorStyle>>(xmlns::kCs, "colorStyle"),
    RootRow<CTBaseStylesOverride, kChart, StampOwnerChart<CTBaseStylesOverride>>(xmlns::kA,
                                                                                 "themeOverride"),
    RootRow<CTColorTransform, kDiagram, StampDiagram<CTColorTransform>>(xmlns::kDgm, "colorsDef"),
    RootRow<CTDataModel, kDiagram, StampDiagram<CTDataModel>>(xmlns::kDgm, "dataModel"),
    RootRow<CTStyleDefinition, kDiagram, StampDiagram<CTStyleDefinition>>(xmlns::kDgm, "styleDef"),
    RootRow<CTDiagramDefinition, kDiagram, StampDiagram<CTDiagramDefinition>>(xmlns::kDgm,
                                                                              "layoutDef"),
    RootRow<CTDrawingMsDsp, kDiagram, StampDiagramDrawing>(xmlns::kDsp, "drawing"),
    RootRow<CTInkInkML, ImportFeature::kInk, StampInk>(xmlns::kInkml, "ink"),
};

}  // namespace

// The span points at a static array, so it stays valid after the call.
std::span<const ElementRow> DrawingRows() { return kDrawingRows; }

}  // namespace brevane::docs::ooxml::importer::doc::element::handler
