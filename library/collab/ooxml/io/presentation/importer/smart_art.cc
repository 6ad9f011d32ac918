// The SmartArt of a page as slide mutations: the group of the shapes of its drawing, which
// carries the diagram's parts, or an empty shape in its frame's place when it has no drawing; and
// the packer of a group shape that the walk of a shape tree shares with it.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bedrock/logging/log.h"
#include "collab/core/base/protoutil/merge.h"
#include "collab/core/slide/mutation/shape_mutations.h"
#include "collab/ooxml/io/presentation/importer/shape_tree.h"
#include "collab/ooxml/io/presentation/importer/shape_walk.h"
#include "collab/ooxml/io/presentation/importer/shapes.h"

namespace brevane::docs::ooxml::importer::slide {
namespace {

namespace pb = core::slide::mutation_pb;

constexpr Logger kLog{"SlideImporterUtils"};

// Works on a copy because the group comes in as const. What is left is copied into sp_pr, the same
// delta field for any shape properties.
void PackGroupShapeProperties(const model::CTGroupShapeProperties& properties,
                              pb::ShapeDelta& delta) {
  // The transform travels in the transform mutation.
  model::CTGroupShapeProperties copy = properties;
  copy.clear_xfrm();
  copy.clear_bw_mode();
  // Stops before mutable_sp_pr(), which would mark sp_pr as present. A group that holds nothing
  // but a transform and a black-and-white mode therefore leaves the delta without sp_pr.
  if (copy.ByteSizeLong() == 0) return;
  (void)core::protoutil::Copy(delta.mutable_sp_pr(), copy);
}

// Splits a group's transform in two: the coordinate space of its members goes to ch_xfrm_delta,
// its own place, size, rotation and flips to xfrm_delta. Each field is copied only when present,
// so an absent one stays distinct from a zero one.
pb::TransformShapeMutationData GroupTransform(const std::string& page_id,
                                              const std::string& shape_id, pb::ShapeType type,
                                              const model::CTGroupTransform2D& xfrm) {
  pb::TransformShapeMutationData data;
  data.set_page_id(page_id);
  data.set_shape_id(shape_id);
  data.set_shape_type(type);
  if (xfrm.has_ch_off()) *data.mutable_ch_xfrm_delta()->mutable_ch_off() = xfrm.ch_off();
  if (xfrm.has_ch_ext()) *data.mutable_ch_xfrm_delta()->mutable_ch_ext() = xfrm.ch_ext();
  model::CTTransform2D& delta = *data.mutable_xfrm_delta();
  if (xfrm.has_off()) *delta.mutable_off() = xfrm.off();
  if (xfrm.has_ext()) *delta.mutable_ext() = xfrm.ext();
  if (xfrm.has_rot()) *delta.mutable_rot() = xfrm.rot();
  if (xfrm.has_flip_h()) *delta.mutable_flip_h() = xfrm.flip_h();
  if (xfrm.has_flip_v()) *delta.mutable_flip_v() = xfrm.flip_v();
  // mutable_xfrm_delta() above has already made the delta present, so an empty one is taken out
  // again. A rotation of 0 does not count as empty: a submessage that is set takes at least its
  // tag and length, 2 bytes, so the delta stays.
  if (delta.ByteSizeLong() == 0) data.clear_xfrm_delta();
  return data;
}

}  // namespace

// Appends the group mutation, then its properties, then its transform if it has one. The caller
// must have appended the members' mutations already and pass their ids in order, since the group
// mutation refers to them by id. A null `smart_art` makes a plain group.
std::string PackGroupShapeToMutations(
    Walk& walk, const model::CTGroupShapePml& group, const std::vector<std::string>& child_ids,
    const std::shared_ptr<const pb::SmartArtPropertiesDelta>& smart_art) {
  const model::CTGroupShapeNonVisualPml& non_visual = group.nv_grp_sp_pr();
  // Taken after the members' ids, so when a member has the same local id, the member keeps it and
  // the group gets a new one.
  const std::string id = ShapeIdOf(*walk.context, non_visual.c_nv_pr().id().value(), walk.used);
  pb::GroupMutationData data;
  data.set_type(pb::Type_group);
  data.set_page_id(walk.page_id);
  data.set_group_shape_id(id);
  for (const std::string& child : child_ids) {
    kLog.D("PackGroupShapeToMutation add shape, page_id:{}, id{}", walk.page_id, child);
    data.add_shape_ids(child);
  }
  kLog.D("PackGroupShapeToMutation add group, page_id:{}, group_id:{}", walk.page_id, id);
  if (smart_art != nullptr) data.mutable_is_smart_art()->set_value(true);
  walk.mutations.push_back(std::make_shared<core::slide::GroupMutation>(data, true));

  pb::SetShapePropertiesMutationData properties;
  properties.set_type(pb::Type_set_shape_properties);
  properties.set_page_id(walk.page_id);
  properties.set_shape_id(id);
  if (group.has_grp_sp_pr()) {
    PackGroupShapeProperties(group.grp_sp_pr(), *properties.mutable_shape_delta());
  }
  if (non_visual.has_c_nv_pr()) {
    PackNonVisualDrawingProps(non_visual.c_nv_pr(), *properties.mutable_shape_delta());
  }
  if (non_visual.has_nv_pr()) {
    PackApplicationNonVisualDrawingProps(non_visual.nv_pr(), *properties.mutable_shape_delta());
  }
  // A copy into the mutation; the shared parts stay unchanged.
  if (smart_art != nullptr) *properties.mutable_shape_delta()->mutable_smart_art() = *smart_art;
  if (non_visual.has_c_nv_grp_sp_pr()) {
    // Called for its side effect: it makes nv_pr present even when the group has no locks to copy.
    properties.mutable_shape_delta()->mutable_nv_pr();
    if (non_visual.c_nv_grp_sp_pr().has_grp_sp_locks()) {
      CopyLocking(non_visual.c_nv_grp_sp_pr().grp_sp_locks(), *properties.mutable_shape_delta());
    }
  }
  walk.mutations.push_back(
      std::make_shared<core::slide::SetShapePropertiesMutation>(std::move(properties)));
  // Without a transform no third mutation is made. Otherwise the shape type in it must agree with
  // the SmartArt mark set on the group mutation, so both are chosen by the same null test.
  if (group.grp_sp_pr().has_xfrm()) {
    walk.mutations.push_back(std::make_shared<core::slide::TransformShapeMutation>(
        GroupTransform(walk.page_id, id,
                       smart_art != nullptr ? pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_SMARTART
                                            : pb::SHAPE_TYPE_GROUP_SHAPE,
                       group.grp_sp_pr().xfrm())));
  }
  return id;
}

namespace {

// A drawing group as the PresentationML group it draws: its records, properties and shapes, without
// the shapes' text rectangles.
model::CTGroupShapePml ConvertMspGrp(const model::CTGroupShapeMsDsp& drawing) {
  model::CTGroupShapePml group;
  // The has_ checks matter here and below: a mutable_ call for an absent record would create an
  // empty one, and the packers that test has_ would then treat it as given.
  if (drawing.nv_grp_sp_pr().has_c_nv_pr()) {
    *group.mutable_nv_grp_sp_pr()->mutable_c_nv_pr() = drawing.nv_grp_sp_pr().c_nv_pr();
  }
  if (drawing.nv_grp_sp_pr().has_c_nv_grp_sp_pr()) {
    *group.mutable_nv_grp_sp_pr()->mutable_c_nv_grp_sp_pr() =
        drawing.nv_grp_sp_pr().c_nv_grp_sp_pr();
  }
  if (drawing.has_grp_sp_pr()) *group.mutable_grp_sp_pr() = drawing.grp_sp_pr();
  // Keeps the order of the members. A child that is neither a shape nor a group is dropped, so a
  // shape, some other element and a group become two members.
  for (const model::EGGroupShapeMsDsp& child : drawing.eg_group_shape_ms_dsp()) {
    if (child.has_sp()) {
      const model::CTShapeMsDsp& from = child.sp();
      // mutable_sp() marks the child as a shape even if nothing is copied into it, so the later
      // has_sp() test still finds it.
      model::CTShapePml& shape = *group.add_eg_group_shape_pml()->mutable_sp();
      if (from.nv_sp_pr().has_c_nv_pr()) {
        *shape.mutable_nv_sp_pr()->mutable_c_nv_pr() = from.nv_sp_pr().c_nv_pr();
      }
      if (from.nv_sp_pr().has_c_nv_sp_pr()) {
        *shape.mutable_nv_sp_pr()->mutable_c_nv_sp_pr() = from.nv_sp_pr().c_nv_sp_pr();
      }
      if (from.has_sp_pr()) *shape.mutable_sp_pr() = from.sp_pr();
      if (from.has_style()) *shape.mutable_style() = from.style();
      if (from.has_tx_body()) *shape.mutable_tx_body() = from.tx_body();
    } else if (child.has_grp_sp()) {
      *group.add_eg_group_shape_pml()->mutable_grp_sp() = ConvertMspGrp(child.grp_sp());
    }
  }
  return group;
}

// The members' mutations, then the group's; only the outermost group carries the SmartArt's parts.
std::string AddGroupShapeFromSmartArt(
    Walk& walk, const model::CTGroupShapePml& group,
    const std::shared_ptr<const pb::SmartArtPropertiesDelta>& smart_art) {
  // A named local, so it lasts until the return and spans the recursive calls for nested groups.
  const GroupLevel level(walk);
  // An empty id tells the caller that no group was made; an outer group then leaves it out of its
  // members.
  if (!level) return {};
  std::vector<std::string> child_ids;
  for (const model::EGGroupShapePml& child : group.eg_group_shape_pml()) {
    std::string id;
    if (child.has_sp()) {
      PackMutationResult result =
          PackShapeToMutations(*walk.context, walk.page_id, child.sp(), walk.used);
      id = result.assigned_id;
      result.AppendTo(walk.mutations);
    } else if (child.has_grp_sp()) {
      // Null for the inner groups, which makes them plain groups within the SmartArt.
      id = AddGroupShapeFromSmartArt(walk, child.grp_sp(), nullptr);
    }
    if (!id.empty()) child_ids.push_back(std::move(id));
  }
  // Emptiness passes upwards: if the outer group holds only an inner group without shapes, the
  // inner call returns an empty id, the outer list stays empty and the outer call returns an empty
  // id too.
  if (child_ids.empty()) return {};
  return PackGroupShapeToMutations(walk, group, child_ids, smart_art);
}

// A SmartArt as the group of the shapes of its drawing, carrying its five parts. Without its
// colours, layout or style part it is still the group of its drawn shapes, a plain one.
// The drawing that the data model of a diagram names, in whichever of its extensions; null for
// none.
std::shared_ptr<const model::CTDrawingMsDsp> DiagramDrawing(const Walk& walk,
                                                            const PresentationCache& cache,
                                                            const model::CTDataModel& data) {
  // The first reference that the cache resolves to a drawing wins; those that do not resolve are
  // passed over.
  for (const model::CTOfficeArtExtension& extension : data.ext_lst().ext()) {
    for (const model::CTDataModelExtBlock& block : extension.data_model_ext()) {
      if (auto drawing = cache.FindReferencedPart<model::CTDrawingMsDsp>(
              walk.context->PartReferenceGlobalID(block.rel_id().value()))) {
        return drawing;
      }
    }
  }
  return nullptr;
}

// A diagram without its drawn shapes keeps the frame's place and size, as an empty shape.
std::string PackEmptyDiagram(Walk& walk, const model::CTGraphicalObjectFramePml& frame) {
  return PackEmptyFrame(
      walk, ShapeIdOf(*walk.context, frame.nv_graphic_frame_pr().c_nv_pr().id().value(), walk.used),
      frame);
}

}  // namespace

// The frame refers to the data model, layout, colours and style by relationship id, while the
// drawing is reached through the data model. Returns the id of the shape or group that stands for
// the frame.
std::string PackSmartArtToMutations(Walk& walk, const model::CTGraphicalObjectFramePml& frame) {
  kLog.D("PackSmartArtToMutations");
  const model::CTRelIds& ids = frame.graphic().graphic_data().rel_ids();
  const std::shared_ptr<PresentationCache> cache = GetPresentationCache(walk.context);
  const auto data = cache->FindReferencedPart<model::CTDataModel>(ids.dm().value());
  // DiagramDrawing needs a data model, so a missing one gives a null drawing. The one test below
  // thus covers both, and past it `data` and `drawing` are not null.
  const auto drawing = data != nullptr ? DiagramDrawing(walk, *cache, *data) : nullptr;
  if (drawing == nullptr) {
    kLog.I("PackSmartArtToMutations but no drawing data");
    return PackEmptyDiagram(walk, frame);
  }
  const auto layout = cache->FindReferencedPart<model::CTDiagramDefinition>(ids.lo().value());
  const auto colors = cache->FindReferencedPart<model::CTColorTransform>(ids.cs().value());
  const auto style = cache->FindReferencedPart<model::CTStyleDefinition>(ids.qs().value());

  // A separate message, so the changes below do not touch the cached drawing, which is const.
  model::CTGroupShapePml group = ConvertMspGrp(drawing->sp_tree());
  // The frame gives the group its id, name, description and visibility, which the drawing's own
  // group leaves empty, its placeholder and its place.
  const model::CTGraphicalObjectFrameNonVisualPml& frame_props = frame.nv_graphic_frame_pr();
  *group.mutable_nv_grp_sp_pr()->mutable_c_nv_pr() = frame_props.c_nv_pr();
  // Tested first so that a frame without this record does not give the group an empty one, which
  // PackGroupShapeToMutations would go on to pack.
  if (frame_props.has_nv_pr()) *group.mutable_nv_grp_sp_pr()->mutable_nv_pr() = frame_props.nv_pr();
  // Replaces only offset and extent; the child offset and extent stay those of the drawing, so its
  // shapes are scaled into the frame. With a child extent of 4000 and a frame extent of 8000, they
  // come out twice as wide. Without a frame transform the drawing's own one stands.
  if (frame.has_xfrm()) {
    model::CTGroupTransform2D& xfrm = *group.mutable_grp_sp_pr()->mutable_xfrm();
    if (frame.xfrm().has_off()) *xfrm.mutable_off() = frame.xfrm().off();
    if (frame.xfrm().has_ext()) *xfrm.mutable_ext() = frame.xfrm().ext();
  }
  // Effects set on the diagram as a whole replace those of the drawing's group, so this must come
  // after the conversion.
  if (data->has_whole()) {
    if (data->whole().has_effect_lst()) {
      *group.mutable_grp_sp_pr()->mutable_effect_lst() = data->whole().effect_lst();
    }
    if (data->whole().has_effect_dag()) {
      *group.mutable_grp_sp_pr()->mutable_effect_dag() = data->whole().effect_dag();
    }
  }
  std::shared_ptr<pb::SmartArtPropertiesDelta> parts;
  // All three or none: with one missing, `parts` stays null, the group is not marked as SmartArt
  // and its transform has the plain group type.
  if (layout != nullptr && colors != nullptr && style != nullptr) {
    parts = std::make_shared<pb::SmartArtPropertiesDelta>();
    *parts->mutable_data() = *data;
    *parts->mutable_color_def() = *colors;
    *parts->mutable_layout_def() = *layout;
    *parts->mutable_style_def() = *style;
    *parts->mutable_drawing() = *drawing;
  }
  std::string id = AddGroupShapeFromSmartArt(walk, group, parts);
  // An empty id means that the drawing gave no members or the group level was refused. The frame's
  // id is then still free, because the outermost group takes it only once its members are packed.
  return id.empty() ? PackEmptyDiagram(walk, frame) : id;
}

}  // namespace brevane::docs::ooxml::importer::slide
