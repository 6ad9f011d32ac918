// An ink as its picture, with the content part of its strokes as the alternative that the writer
// puts before the picture.
#include <memory>
#include <string>

#include "bedrock/logging/log.h"
#include "collab/ooxml/io/exporter/context/package_context.h"
#include "collab/ooxml/io/exporter/slide/slide_extra.h"
#include "collab/ooxml/io/presentation/exporter/shape/shape_packers.h"
#include "collab/ooxml/package/relationship_types.h"
#include "collab/ooxml/rio/rio.h"
#include "collab/ooxml/xmlns/namespace_table.h"

namespace brevane::docs::ooxml::exporter::slide {
namespace {

constexpr Logger kLog{"SlideExportUtils"};

// The mc:Choice of the ink: a p14 content part that names the ink's part by `id`.
TreeNodePtr InkChoice(const core::slide::Ink& ink, const std::string& id,
                      const std::shared_ptr<ExportContext>& context) {
  // A protobuf child stays absent until it is touched, so the two bare mutable calls make the
  // empty children that the record carries beside its id and name.
  model::CTContentPartNonVisual non_visual;
  non_visual.mutable_c_nv_pr()->mutable_id()->set_value(ink.id());
  non_visual.mutable_c_nv_pr()->mutable_name()->set_value(ink.name());
  non_visual.mutable_c_nv_content_part_pr();
  non_visual.mutable_nv_pr();
  model::CTTransform2D xfrm =
      ink.transform() != nullptr ? *ink.transform() : model::CTTransform2D();
  TreeNodePtr choice = MakeNode("mc:Choice");
  choice->attributes.Append("Requires", "p14");
  TreeNodePtr part = MakeNode("p:contentPart");
  // Built here rather than mapped, so it declares the prefix of its reference itself.
  part->attributes.Append("xmlns:r", MainUriOfPrefix("r"));
  part->attributes.Append("p14:bwMode", "auto");
  part->attributes.Append("r:id", id);
  TreeNodePtr properties;
  // A record that fails to export is logged and left out, and the choice goes on without it. The
  // result is therefore never null, unlike that of MathChoice, and the caller caches it unchecked.
  if (!rio::Export(non_visual, properties, context) || properties == nullptr) {
    kLog.D("GenerateInkChoiceNode Export nv_content_part_pr_node error");
  } else {
    properties->name = "p14:nvContentPartPr";
    AppendChild(part, properties);
  }
  TreeNodePtr transform;
  if (!rio::Export(xfrm, transform, context) || transform == nullptr) {
    kLog.D("GenerateInkChoiceNode Export xfrm_node error");
  } else {
    transform->name = "p14:xfrm";
    AppendChild(part, transform);
  }
  AppendChild(choice, part);
  return choice;
}

}  // namespace

// Returns the one SlideExtra that the package keeps under kSlide, made on the first call, so what
// is cached for different parts lands in the same object. The reference relies on the package
// holding its share once the local pointer is gone.
SlideExtra& GetSlideExtra(const PartContext& part) {
  PackageContext& package = *part.package_context();
  std::shared_ptr<SlideExtra> extra = package.GetExtra<SlideExtra>(ExtraType::kSlide);
  if (extra == nullptr) {
    extra = std::make_shared<SlideExtra>();
    package.PutExtra(ExtraType::kSlide, extra);
  }
  return *extra;
}

// The picture goes in first and needs no context, so an ink without relationships, part context or
// export context is still written as a plain picture. Only with all three does it also get a
// relationship and a cached choice.
ErrorRef PackInkToGroupShape(const std::shared_ptr<core::slide::Ink>& ink,
                             model::CTGroupShapePml* parent,
                             const std::shared_ptr<ExportContext>& export_context,
                             const std::shared_ptr<RelationshipSet>& relationships,
                             const std::shared_ptr<PartContext>& part_context,
                             const std::string& page_id) {
  if (ink == nullptr || parent == nullptr) return {};
  PackPicToGroupShape(*ink, *parent);
  if (relationships == nullptr || part_context == nullptr || export_context == nullptr) {
    kLog.W("PackInkToGroupShape relation_data empty");
    return {};
  }
  // One key asks for the relationship id and goes into the relationship entry, and that id is also
  // the r:id of the choice. If they differed, the content part would name a relationship that is
  // not there.
  const std::string key = ChartKey(page_id, ink->id());
  std::string id = part_context->CreatePartRelationshipID(reltype::kCustomXml, key);
  relationships->insert({std::string(reltype::kCustomXml), id, key});
  GetSlideExtra(*part_context)
      .CacheInk(part_context->part()->location, ink->id(), InkChoice(*ink, id, export_context));
  return {};
}

}  // namespace brevane::docs::ooxml::exporter::slide
