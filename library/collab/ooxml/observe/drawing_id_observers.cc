// Shape ids, connector ends and DrawingML hyperlinks.

#include <array>
#include <utility>

#include "bedrock/lexconv/number.h"
#include "bedrock/logging/log.h"
#include "bedrock/text/format.h"
#include "collab/ooxml/io/exporter/context/package_context.h"
#include "collab/ooxml/io/exporter/context/part_context.h"
#include "collab/ooxml/io/exporter/slide/slide_extra.h"
#include "collab/ooxml/io/importer/context/part_context.h"
#include "collab/ooxml/io/importer/slide/presentation_cache.h"
#include "collab/ooxml/observe/drawing_ids.h"
#include "collab/ooxml/observe/observer_tables.h"
#include "collab/ooxml/observe/slides.h"
#include "collab/ooxml/observe/support.h"
#include "collab/ooxml/package/relationship_types.h"
#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::ooxml {
namespace {

struct SlideJump {
  std::string_view action;
  std::string_view relationship_type;
};

// Actions that jump within the presentation lead to one of its parts; any other is an address.
constexpr SlideJump kSlideJumps[] = {
    {"ppaction://hlinksldjump", reltype::kSlide},
    {"ppaction://hlinkshowjump?jump=firstslide", reltype::kSlide},
    {"ppaction://hlinkshowjump?jump=lastslide", reltype::kSlide},
    {"ppaction://hlinkshowjump?jump=nextslide", reltype::kSlide},
    {"ppaction://hlinkshowjump?jump=prevslide", reltype::kSlide},
    {"ppaction://hlinkshowjump?jump=lastview", reltype::kSlideLayout},
    {"ppaction://hlinkshowjump?jump=endshow", reltype::kOfficeDocument},
};

constexpr std::array<std::string_view, 4> kAddressSchemes = {"http://", "https://", "ftp://",
                                                             "file://"};

bool IsAddress(std::string_view location) {
  if (location.starts_with("www.")) return true;
  for (const std::string_view scheme : kAddressSchemes) {
    if (location.starts_with(scheme)) return true;
  }
  return false;
}

// The action of a click that jumps to the slide that its relationship names.
constexpr std::string_view kSlideJumpAction = kSlideJumps[0].action;

bool IsPresentation(const ExportContext& context) {
  return context.docs_type == core::DocsType::kSlide;
}

}  // namespace

void ReplaceCachedInkId(const std::shared_ptr<exporter::PartContext>& part_context,
                        std::string_view old_id, std::string_view new_id) {
  if (!part_context) return;
  const auto extra =
      part_context->package_context()->GetExtra<exporter::slide::SlideExtra>(ExtraType::kSlide);
  if (extra) extra->ReplaceCachedInkId(part_context->part()->location, old_id, new_id);
}

namespace observe {
namespace {

constexpr Logger kLog{"exporter"};
constexpr Logger kImportLog{"importer"};

bool ExportHyperlink(const std::shared_ptr<ExportContext>& context, bool&,
                     model::CTHyperlinkDmlA& link, TreeNodePtr&) {
  if (!HasExportTarget(*context)) return false;
  // A sound whose file the package cannot hold is left out: its element requires the
  // relationship. The link keeps its action.
  if (link.has_snd() && !HoldsSoundFile(context->part_context, link.snd())) {
    kLog.W("a sound on {} has no file in the package and is left out",
           context->part_context->part()->location);
    link.clear_snd();
  }
  // The relationship id is required: a link that is an action alone, such as playing a medium or
  // opening an object, has an empty one.
  if (link.id().value().empty()) {
    link.mutable_id();
    return false;
  }
  if (const IdProcessor& processor = context->GetIdProcessor(IdProcessorType::kExportHyperlink)) {
    link.mutable_id()->set_value(processor(link.id().value()));
    return false;
  }
  std::string_view type = reltype::kHyperlink;
  // A place in the document ("#_ftn1") lies inside the package; every other target is an address.
  bool external = !link.id().value().starts_with('#');
  for (const SlideJump& jump : kSlideJumps) {
    if (link.action().value() == jump.action) {
      type = jump.relationship_type;
      external = false;
      break;
    }
  }
  TransRelId(context->part_context, context->relationships, link.mutable_id(), type, external);
  return false;
}

// The place that an internal target names when it is no part of the package but a place in a
// document, such as "#_ftn1"; empty for a part.
std::string_view PlaceOf(const Part& target) {
  if (!target.content_type.empty()) return {};
  const std::string_view location = target.location;
  const size_t place = location.find('#');
  return place == std::string_view::npos ? std::string_view() : location.substr(place);
}

// What a presentation's jump to a slide leads to where that is no slide of the deck, which the
// model could not name: an empty text for a slide of the deck.
std::string JumpWithoutSlide(const importer::PartContext& part,
                             const model::CTHyperlinkDmlA& link) {
  const std::string& id = link.id().value();
  if (id.empty()) return "no slide";
  const PartPtr target = part.FindReferencePart(id);
  if (!target) return Format("the relationship \"{}\", which the part lacks", id);
  if (target->external) return Format("the address {}", part.GetReferenceLocation(id));
  const auto extra = importer::slide::GetOrCreateSlideExtra(part);
  if (extra && extra->cache().SlideIndex(part.PartGlobalIDByLocation(target->location))) {
    return {};
  }
  return Format("{}, which is no slide of the presentation", target->location);
}

// An external target is kept as written, whatever its scheme, and so is a place in a document; an
// internal one names its part. A presentation's jump to a slide that the deck lacks is left out.
bool ImportHyperlink(const std::shared_ptr<ImportContext>& context, bool& matched, TreeNodePtr&,
                     model::CTHyperlinkDmlA& link) {
  if (!HasImportSource(*context)) return false;
  if (context->document_kind == DocumentKind::kPresentation &&
      link.action().value() == kSlideJumpAction) {
    const importer::PartContext& part = *context->part_context;
    if (const std::string lacking = JumpWithoutSlide(part, link); !lacking.empty()) {
      const std::string told =
          Format("a click on {} jumps to {}; the jump is left out", part.PartLocation(), lacking);
      const auto& package = part.GetPackageContext();
      if (!package || package->FirstTelling(told)) kImportLog.W("{}", told);
      matched = false;
      return false;
    }
  }
  if (link.id().value().empty()) return false;
  if (const IdProcessor& processor = context->GetIdProcessor(IdProcessorType::kImportHyperlink)) {
    std::string resolved = processor(link.id().value());
    // A link that leads nowhere is left out; the processor has said so.
    if (resolved.empty()) {
      matched = false;
      return false;
    }
    link.mutable_id()->set_value(std::move(resolved));
    return false;
  }
  const importer::PartContext& part = *context->part_context;
  const std::string& id = link.id().value();
  const PartPtr target = part.FindReferencePart(id);
  std::string location = part.GetReferenceLocation(id);
  if ((target && target->external) || IsAddress(location)) {
    link.mutable_id()->set_value(std::move(location));
  } else if (const std::string_view place = target ? PlaceOf(*target) : ""; !place.empty()) {
    link.mutable_id()->set_value(std::string(place));
  } else {
    link.mutable_id()->set_value(part.PartReferenceGlobalID(id));
  }
  return false;
}

// Presentations renumber shapes per part type, in step with their animations. Elsewhere shapes
// take numbers that are unique in the package, and connector ends follow the shapes they name.
bool ExportConnection(const std::shared_ptr<ExportContext>& context, bool&,
                      model::CTConnectionDmlA& connection, TreeNodePtr&) {
  if (!context->part_context) return false;
  exporter::PartContext& part = *context->part_context;
  uint32_t& counter = part.package_context()->next_drawing_id;
  const std::string& id = connection.id().value();
  std::string new_id;
  if (id.empty()) {
    new_id = lexconv::ToBasicString(TakeDrawingId(*part.package_context()));
  } else if (IsPresentation(*context)) {
    new_id = part.GenerateReferenceID(part.part()->type, "", id);
  } else {
    new_id = lexconv::ToBasicString(part.shape_ids().ForConnectorEnd(id, counter));
  }
  connection.mutable_id()->set_value(std::move(new_id));
  return false;
}

bool ExportDrawingProps(const std::shared_ptr<ExportContext>& context, bool&,
                        model::CTNonVisualDrawingProps& props, TreeNodePtr&) {
  if (!context->part_context) return false;
  const auto& part = context->part_context;
  uint32_t& counter = part->package_context()->next_drawing_id;
  const std::string& id = props.id().value();
  std::string new_id;
  if (id.empty()) {
    new_id = lexconv::ToBasicString(TakeDrawingId(*part->package_context()));
  } else if (IsPresentation(*context)) {
    new_id = part->GenerateReferenceID(part->part()->type, "", id);
    ReplaceCachedInkId(part, id, new_id);
  } else {
    new_id = lexconv::ToBasicString(part->shape_ids().ForShape(id, counter));
  }
  if (!props.has_name()) props.mutable_name()->set_value(new_id);
  props.mutable_id()->set_value(std::move(new_id));
  return false;
}

// The shapes inside a word drawing frame are numbered apart from those outside it.
template <typename Frame>
bool ExportFrameBefore(const std::shared_ptr<ExportContext>& context, bool&, Frame& frame,
                       TreeNodePtr&) {
  if (!context->part_context) return false;
  context->part_context->shape_ids().EnterFrame();
  frame.mutable_doc_pr()->mutable_id()->set_value(
      lexconv::ToBasicString(TakeDrawingId(*context->part_context->package_context())));
  return false;
}

template <typename Frame>
bool ExportFrameAfter(const std::shared_ptr<ExportContext>& context, bool&, const Frame&,
                      TreeNodePtr&) {
  if (context->part_context) context->part_context->shape_ids().LeaveFrame();
  return false;
}

constexpr std::string_view kShapePropsName = "wps:cNvSpPr";
constexpr std::string_view kDrawingPropsName = "wps:cNvPr";

// Producers that write the shape's properties before its drawing properties are read in schema
// order.
bool ImportWordShape(const std::shared_ptr<ImportContext>&, bool&, TreeNodePtr& node,
                     model::CTWordprocessingShapeMsWps&) {
  if (!node) return false;
  std::optional<size_t> shape_props;
  std::optional<size_t> drawing_props;
  auto& children = node->children;
  for (size_t i = 0; i < children.size(); ++i) {
    const std::string& name = children[i]->name;
    if (name == kShapePropsName) {
      shape_props = i;
    } else if (name == kDrawingPropsName) {
      drawing_props = i;
    } else if (shape_props && drawing_props) {
      break;
    }
  }
  if (shape_props && drawing_props && *shape_props < *drawing_props) {
    std::swap(children[*shape_props], children[*drawing_props]);
  }
  return false;
}

constexpr rio::ObserverHooks kHooks[] = {
    {.type = "CTHyperlinkDmlA",
     .import_after = rio::MakeObserveImportFunc<ImportHyperlink>(),
     .export_before = rio::MakeObserveExportFunc<ExportHyperlink>()},
    {.type = "CTConnectionDmlA", .export_before = rio::MakeObserveExportFunc<ExportConnection>()},
    {.type = "CTNonVisualDrawingProps",
     .export_before = rio::MakeObserveExportFunc<ExportDrawingProps>()},
    {.type = "CTAnchor",
     .export_before = rio::MakeObserveExportFunc<ExportFrameBefore<model::CTAnchor>>(),
     .export_after = rio::MakeObserveExportFunc<ExportFrameAfter<model::CTAnchor>>()},
    {.type = "CTInline",
     .export_before = rio::MakeObserveExportFunc<ExportFrameBefore<model::CTInline>>(),
     .export_after = rio::MakeObserveExportFunc<ExportFrameAfter<model::CTInline>>()},
    {.type = "CTWordprocessingShapeMsWps",
     .import_before = rio::MakeObserveImportFunc<ImportWordShape>()},
};

}  // namespace

HookTable DrawingIdObservers() { return kHooks; }

}  // namespace observe
}  // namespace brevane::docs::ooxml
