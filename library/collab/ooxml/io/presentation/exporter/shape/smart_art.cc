// A SmartArt as the graphic frame that names its diagram parts.
#include <memory>
#include <string>

#include "collab/ooxml/io/presentation/exporter/shape/shape_packers.h"
#include "collab/ooxml/package/relationship_types.h"

namespace brevane::docs::ooxml::exporter::slide {
namespace {

constexpr std::string_view kDiagramUri = "http://schemas.openxmlformats.org/drawingml/2006/diagram";

template <typename T>
bool Holds(const std::shared_ptr<T>& part) {
  return part != nullptr && part->ByteSizeLong() > 0;
}

}  // namespace

bool HoldsDiagramParts(const core::slide::SmartArt& smart_art) {
  return Holds(smart_art.data()) && Holds(smart_art.layout_def()) && Holds(smart_art.style_def()) &&
         Holds(smart_art.color_def());
}

void PackSmartArtToGroupShape(const core::slide::SmartArt& smart_art,
                              model::CTGroupShapePml& parent, const PackContext& context) {
  const std::string& page_id = context.page_id;
  model::CTGraphicalObjectFramePml& frame =
      *parent.add_eg_group_shape_pml()->mutable_graphic_frame();
  ConvertGraphicalObjectFrameNonVisualProps(*smart_art.frame_nv_props(), frame);
  model::CTNonVisualDrawingProps& drawing = *frame.mutable_nv_graphic_frame_pr()->mutable_c_nv_pr();
  drawing.mutable_id()->set_value(smart_art.id());
  drawing.mutable_name();
  if (smart_art.transform() != nullptr) {
    const model::CTTransform2D& transform = *smart_art.transform();
    if (transform.has_off()) *frame.mutable_xfrm()->mutable_off() = transform.off();
    if (transform.has_ext()) *frame.mutable_xfrm()->mutable_ext() = transform.ext();
  } else {
    frame.mutable_xfrm();
  }
  model::CTGraphicalObjectData& data = *frame.mutable_graphic()->mutable_graphic_data();
  data.mutable_uri()->set_value(std::string(kDiagramUri));
  // Each part is named by the SmartArt's key; the mapping relates it by its type.
  const std::string key = ChartKey(page_id, smart_art.id());
  model::CTRelIds& ids = *data.mutable_rel_ids();
  ids.mutable_dm()->set_value(key);
  ids.mutable_lo()->set_value(key);
  ids.mutable_qs()->set_value(key);
  ids.mutable_cs()->set_value(key);
  // The drawing is related from the slide, by the id that the data part names it with.
  if (context.part_context != nullptr && context.relationships != nullptr) {
    std::string id = context.part_context->CreatePartRelationshipID(reltype::kDiagramDrawing, key);
    context.relationships->insert({std::string(reltype::kDiagramDrawing), std::move(id), key});
  }
}

}  // namespace brevane::docs::ooxml::exporter::slide
