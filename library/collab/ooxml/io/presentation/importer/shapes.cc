#include "collab/ooxml/io/presentation/importer/shapes.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "bedrock/limits/limits.h"
#include "bedrock/logging/log.h"
#include "collab/core/base/uniqueid/unique_id.h"
#include "collab/core/slide/mutation/shape_mutations.h"
#include "collab/ooxml/io/importer/base/import_errors.h"
#include "collab/ooxml/io/importer/slide/presentation_cache.h"
#include "collab/ooxml/io/presentation/importer/shape_tree.h"
#include "collab/ooxml/io/presentation/importer/shape_walk.h"
#include "collab/ooxml/io/presentation/importer/tree_names.h"
#include "collab/ooxml/package/relationship_types.h"
#include "collab/ooxml/rio/rio.h"

namespace brevane::docs::ooxml::importer::slide {
namespace {

namespace pb = core::slide::mutation_pb;

constexpr Logger kLog{"SlideImporterUtils"};
// The part is refused as one that cannot be read.
constexpr ErrorConst kGroupsTooDeep{kPartWalkError.code, ""};

}  // namespace

namespace {

// A flag of `locks` that the delta has too: a set flag is written, and a tag without the flag
// clears the delta's. A flag that the locking element lacks is left alone.
#define BREVANE_COPY_LOCK(name)                                 \
  if constexpr (requires { locks.has_##name(); }) {             \
    if (locks.has_##name()) {                                   \
      target.mutable_##name()->set_value(locks.name().value()); \
    } else if (locks.name##_i()) {                              \
      target.clear_##name();                                    \
    }                                                           \
  }

// Written over the generated accessors: a copy by reflection would build the descriptors of the
// delta's whole family of files for the few flags of one element.
template <typename Locks>
void CopyLocks(const Locks& locks, pb::LockingDelta& target) {
  BREVANE_COPY_LOCK(no_adjust_handles)
  BREVANE_COPY_LOCK(no_change_arrowheads)
  BREVANE_COPY_LOCK(no_change_aspect)
  BREVANE_COPY_LOCK(no_change_shape_type)
  BREVANE_COPY_LOCK(no_crop)
  BREVANE_COPY_LOCK(no_drilldown)
  BREVANE_COPY_LOCK(no_edit_points)
  BREVANE_COPY_LOCK(no_grp)
  BREVANE_COPY_LOCK(no_move)
  BREVANE_COPY_LOCK(no_resize)
  BREVANE_COPY_LOCK(no_rot)
  BREVANE_COPY_LOCK(no_select)
  BREVANE_COPY_LOCK(no_text_edit)
  BREVANE_COPY_LOCK(no_ungrp)
}

#undef BREVANE_COPY_LOCK

}  // namespace

void CopyLocking(const model::CTShapeLocking& locks, pb::ShapeDelta& delta) {
  CopyLocks(locks, *delta.mutable_nv_pr()->mutable_locking());
}
void CopyLocking(const model::CTGroupLocking& locks, pb::ShapeDelta& delta) {
  CopyLocks(locks, *delta.mutable_nv_pr()->mutable_locking());
}
void CopyLocking(const model::CTConnectorLocking& locks, pb::ShapeDelta& delta) {
  CopyLocks(locks, *delta.mutable_nv_pr()->mutable_locking());
}
void CopyLocking(const model::CTGraphicalObjectFrameLocking& locks, pb::ShapeDelta& delta) {
  CopyLocks(locks, *delta.mutable_nv_pr()->mutable_locking());
}

void PackNonVisualDrawingProps(const model::CTNonVisualDrawingProps& properties,
                               pb::ShapeDelta& delta) {
  const auto nv = [&] { return delta.mutable_nv_pr(); };
  if (properties.has_name()) *nv()->mutable_name() = properties.name();
  if (properties.has_descr()) *nv()->mutable_descr() = properties.descr();
  if (properties.has_title()) *nv()->mutable_title() = properties.title();
  if (properties.has_hlink_click()) *nv()->mutable_hlink_click() = properties.hlink_click();
  if (properties.has_hlink_hover()) *nv()->mutable_hlink_hover() = properties.hlink_hover();
  if (properties.has_hidden()) *nv()->mutable_hidden() = properties.hidden();
}

void PackApplicationNonVisualDrawingProps(const model::CTApplicationNonVisualDrawingProps& props,
                                          pb::ShapeDelta& delta) {
  pb::NonVisualPropertiesDelta& nv = *delta.mutable_nv_pr();
  if (props.has_ph()) *nv.mutable_ph() = props.ph();
  if (props.has_eg_media()) *nv.mutable_eg_media() = props.eg_media();
  if (props.has_cust_data_lst()) *nv.mutable_cust_data_lst() = props.cust_data_lst();
  if (props.has_is_photo()) *nv.mutable_is_photo() = props.is_photo();
  if (props.has_user_drawn()) *nv.mutable_user_drawn() = props.user_drawn();
}

pb::AddShapeMutationData AddShapeOf(const std::string& page_id, const std::string& shape_id,
                                    pb::ShapeType type) {
  pb::AddShapeMutationData data;
  data.set_type(pb::Type_add_shape);
  data.set_page_id(page_id);
  data.set_shape_id(shape_id);
  data.set_shape_type(type);
  return data;
}

namespace {

pb::SetShapePropertiesMutationData PropertiesOf(const std::string& page_id,
                                                const std::string& shape_id) {
  pb::SetShapePropertiesMutationData data;
  data.set_type(pb::Type_set_shape_properties);
  data.set_page_id(page_id);
  data.set_shape_id(shape_id);
  return data;
}

}  // namespace

std::shared_ptr<core::slide::TransformShapeMutation> TransformOf(const std::string& page_id,
                                                                 const std::string& shape_id,
                                                                 pb::ShapeType type,
                                                                 const model::CTTransform2D& xfrm) {
  pb::TransformShapeMutationData transform;
  transform.set_page_id(page_id);
  transform.set_shape_id(shape_id);
  transform.set_shape_type(type);
  *transform.mutable_xfrm_delta() = xfrm;
  return std::make_shared<core::slide::TransformShapeMutation>(std::move(transform));
}

std::string PackEmptyFrame(Walk& walk, const std::string& id,
                           const model::CTGraphicalObjectFramePml& frame) {
  walk.mutations.push_back(std::make_shared<core::slide::AddShapeMutation>(
      AddShapeOf(walk.page_id, id, pb::SHAPE_TYPE_SHAPE), true));
  if (frame.has_xfrm()) {
    walk.mutations.push_back(TransformOf(walk.page_id, id, pb::SHAPE_TYPE_SHAPE, frame.xfrm()));
  }
  return id;
}

namespace {

// ---- The walk ----

using ShapeHandler = std::string (*)(Walk& walk, const TreeNodePtr& element);

std::string AddGroupShape(Walk& walk, const TreeNodePtr& element, bool root);

std::string AddGroupShapeHandler(Walk& walk, const TreeNodePtr& element) {
  return AddGroupShape(walk, element, /*root=*/false);
}

// Reads the child of `parent` at the end of `path` into `message`; false where there is none.
template <typename Message>
bool ReadDescendant(const TreeNode& parent,
                    std::initializer_list<std::pair<NamespaceId, std::string_view>> path,
                    Message& message, const std::shared_ptr<ImportContext>& context) {
  const TreeNodePtr* child = nullptr;
  for (const TreeNode* node = &parent; const auto& [ns, name] : path) {
    child = node ? FindChild(*node, ns, name) : nullptr;
    node = child ? child->get() : nullptr;
  }
  return child && *child && rio::Import(*child, message, context);
}

// The box that holds an equation's math decides where the equation lies and how its text sits:
// the shape that stands for it, a picture of the math, is sized to the box and has no text
// settings of its own.
void TakeEquationBox(const TreeNode& box, const std::shared_ptr<ImportContext>& context,
                     model::CTShapePml& shape) {
  model::CTTransform2D xfrm;
  if (ReadDescendant(box, {{kPresentationNs, "spPr"}, {kDrawingNs, "xfrm"}}, xfrm, context)) {
    *shape.mutable_sp_pr()->mutable_xfrm() = std::move(xfrm);
  }
  model::CTTextBodyProperties body;
  if (ReadDescendant(box, {{kPresentationNs, "txBody"}, {kDrawingNs, "bodyPr"}}, body, context)) {
    *shape.mutable_tx_body()->mutable_body_pr() = std::move(body);
  }
  model::CTTextListStyle list;
  if (ReadDescendant(box, {{kPresentationNs, "txBody"}, {kDrawingNs, "lstStyle"}}, list, context)) {
    *shape.mutable_tx_body()->mutable_lst_style() = std::move(list);
  }
}

std::string AddShapeHandler(Walk& walk, const TreeNodePtr& element) {
  model::CTShapePml shape;
  const TreeNodePtr* fallback = nullptr;
  if (const TreeNodePtr* alternate = FindChild(*element, kMcNamespaceId, "Fallback")) {
    fallback = FindChild(**alternate, kPresentationNs, "sp");
  }
  // An equation keeps the shape that stands for it, text and all, beside its math, rather than
  // dropping the fallback's text: the export writes the fallback back from that text, and a
  // program that reads no math shows the fallback, so without it the equation would come back as
  // an empty box to every such reader.
  (void)rio::Import(fallback ? *fallback : element, shape, walk.import_context);
  if (fallback) TakeEquationBox(*element, walk.import_context, shape);
  PackMutationResult result = PackShapeToMutations(*walk.context, walk.page_id, shape, walk.used);
  if (fallback) {
    result.add_shape.set_shape_type(pb::SHAPE_TYPE_EQUATION);
    model::CTOMathPara math;
    (void)ReadDescendant(*element,
                         {{kPresentationNs, "txBody"},
                          {kDrawingNs, "p"},
                          {NamespaceIdOfPrefix("a14"), "m"},
                          {NamespaceIdOfPrefix("m"), "oMathPara"}},
                         math, walk.import_context);
    *result.set_properties.mutable_shape_delta()->mutable_equation()->mutable_math_data() =
        std::move(math);
  }
  std::string id = result.assigned_id;
  result.AppendTo(walk.mutations);
  return id;
}

// An OLE object or 3D model as its picture `picture`, with the kind's shape type; `add_kind` puts
// the object's own data into the delta. Without a picture the object becomes an empty plain shape
// in the frame's place.
// The picture takes the frame's place and its name, description and actions: the picture that
// stands in for an object often has neither (an empty name, an offset and size of 0).
template <typename AddKind>
std::string PackObjectPicture(Walk& walk, const model::CTGraphicalObjectFramePml& frame,
                              const std::string& id, std::optional<model::CTPicturePml> picture,
                              pb::ShapeType type, AddKind add_kind) {
  if (!picture) return PackEmptyFrame(walk, id, frame);
  if (frame.has_xfrm()) *picture->mutable_sp_pr()->mutable_xfrm() = frame.xfrm();
  if (frame.nv_graphic_frame_pr().has_c_nv_pr()) {
    picture->mutable_nv_pic_pr()->mutable_c_nv_pr()->MergeFrom(
        frame.nv_graphic_frame_pr().c_nv_pr());
  }
  PackMutationResult result =
      PackPicToMutations(*walk.context, walk.page_id, *picture, walk.used, id);
  result.add_shape.set_shape_type(type);
  add_kind(*result.set_properties.mutable_shape_delta());
  result.AppendTo(walk.mutations);
  return id;
}

// The element `element` of the mc:Fallback kept under `key`; null when there is none.
const TreeNodePtr* FallbackElement(Walk& walk, std::string_view key, std::string_view element) {
  const TreeNodePtr fallback = GetPresentationCache(walk.context)->FindMcFallback(key);
  if (!fallback) return nullptr;
  const TreeNodePtr* found = FindChild(*fallback, kPresentationNs, element);
  return found && *found ? found : nullptr;
}

// The picture that the page's legacy VML drawing gives the shape `shape_id`, stretched over the
// object's frame, as Office 2007 keeps the picture of an OLE object. Nothing, with a warning that
// names what is missing, when the page relates no legacy drawing, no drawing of the page has a
// picture for the shape, or the package cannot give the file that it names: the object is then kept
// as an empty shape. An object that names no shape had no picture to lose.
std::optional<model::CTPicturePml> LegacyPicture(Walk& walk, std::string_view shape_id) {
  const PartPtr& page = walk.context->part();
  if (shape_id.empty() || !page) return std::nullopt;
  constexpr std::string_view kKept = "the object is kept as an empty shape in its place";
  const std::shared_ptr<PresentationCache> cache = GetPresentationCache(walk.context);
  bool related = false;
  for (const PartPtr& drawing : page->targets) {
    if (!drawing || drawing->type != reltype::kVmlDrawing) continue;
    related = true;
    const PresentationCache::LegacyPicture* found =
        cache->FindLegacyPicture(drawing->location, shape_id);
    if (!found) continue;
    if (found->location.empty() || !InPackage(*walk.context, found->part)) {
      kLog.W(
          "the picture {} of an OLE object on {}, named by the legacy drawing {}, is not in the "
          "package or cannot be read; {}",
          found->part, page->location, drawing->location, kKept);
      return std::nullopt;
    }
    model::CTPicturePml picture;
    model::CTPictureNonVisualPml& non_visual = *picture.mutable_nv_pic_pr();
    non_visual.mutable_c_nv_pr();
    non_visual.mutable_c_nv_pic_pr();
    non_visual.mutable_nv_pr();
    model::CTBlipFillProperties& fill = *picture.mutable_blip_fill();
    fill.mutable_blip()->mutable_embed()->set_value(
        cache->CacheResId(found->location, ResourceType::ResourceType_image, *walk.context));
    fill.mutable_eg_fill_mode_properties()->mutable_stretch()->mutable_fill_rect();
    picture.mutable_sp_pr()->mutable_prst_geom()->set_prst(model::STShapeType_rect);
    return picture;
  }
  if (related) {
    kLog.W(
        "the OLE object of shape {} on {} has no picture: no legacy drawing of the page gives "
        "one for the shape; {}",
        shape_id, page->location, kKept);
  } else {
    kLog.W(
        "the OLE object of shape {} on {} has no picture: the page relates no legacy drawing "
        "that holds it; {}",
        shape_id, page->location, kKept);
  }
  return std::nullopt;
}

// The picture of an OLE object: the one of its saved fallback, as Office 2010 and later write it,
// else its own, else the one of the page's legacy drawing that it names by its shape id, as Office
// 2007 writes it.
std::string PackOleToMutations(Walk& walk, const model::CTGraphicalObjectFramePml& frame,
                               const std::string& id, const model::CTOleObjectPml& object) {
  auto saved = std::make_shared<model::CTOleObjectPml>();
  if (const TreeNodePtr* fallback = FallbackElement(walk, object.ole_obj_id().value(), "oleObj")) {
    (void)rio::Import(*fallback, *saved, walk.import_context);
  }
  if (!saved->has_pic()) *saved = object;
  std::optional<model::CTPicturePml> picture;
  if (saved->has_pic()) {
    picture = saved->pic();
  } else {
    picture = LegacyPicture(walk, object.spid().value());
    if (picture) *saved->mutable_pic() = *picture;
  }
  return PackObjectPicture(
      walk, frame, id, std::move(picture), pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_OLE_OBJECT,
      [&](pb::ShapeDelta& delta) { *delta.mutable_ole_object()->mutable_object() = *saved; });
}

std::string PackModel3dToMutations(Walk& walk, const model::CTGraphicalObjectFramePml& frame,
                                   const std::string& id, const model::CTModel3D& model) {
  std::optional<model::CTPicturePml> picture;
  if (const TreeNodePtr* fallback = FallbackElement(walk, id, "pic")) {
    picture.emplace();
    (void)rio::Import(*fallback, *picture, walk.import_context);
  }
  return PackObjectPicture(
      walk, frame, id, std::move(picture),
      pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_THREE_DIMENTIONAL_MODEL,
      [&](pb::ShapeDelta& delta) { *delta.mutable_model_3d()->mutable_model_data() = model; });
}

std::string AddPicHandler(Walk& walk, const TreeNodePtr& element) {
  model::CTPicturePml picture;
  (void)rio::Import(element, picture, walk.import_context);
  PackMutationResult result =
      PackPicToMutations(*walk.context, walk.page_id, picture, walk.used, {});
  std::string id = result.assigned_id;
  result.AppendTo(walk.mutations);
  return id;
}

// A connector; each glued end names its shape by that shape's global id, before the page makes
// ids unique.
std::string PackConnectorShapeToMutations(Walk& walk, const model::CTConnectorPml& connector) {
  const model::CTConnectorNonVisualPml& non_visual = connector.nv_cxn_sp_pr();
  const std::string id = ShapeIdOf(*walk.context, non_visual.c_nv_pr().id().value(), walk.used);
  walk.mutations.push_back(std::make_shared<core::slide::AddShapeMutation>(
      AddShapeOf(walk.page_id, id, pb::SHAPE_TYPE_CONNECTOR), true));
  pb::SetShapePropertiesMutationData properties = PropertiesOf(walk.page_id, id);
  pb::ShapeDelta delta;
  if (connector.has_sp_pr()) *delta.mutable_sp_pr() = connector.sp_pr();
  if (connector.has_style()) *delta.mutable_style() = connector.style();
  if (non_visual.has_c_nv_pr()) PackNonVisualDrawingProps(non_visual.c_nv_pr(), delta);
  if (non_visual.has_nv_pr()) PackApplicationNonVisualDrawingProps(non_visual.nv_pr(), delta);
  if (non_visual.has_c_nv_cxn_sp_pr()) {
    const model::CTNonVisualConnectorProperties& ends = non_visual.c_nv_cxn_sp_pr();
    const std::string group = GetSlidePageGroupString(walk.context->PartGlobalID());
    const auto glue = [&](const model::CTConnectionDmlA& end, model::CTConnectionDmlA& out) {
      out = end;
      out.mutable_id()->set_value(walk.context->ElementDefinitionGlobalID(end.id().value(), group));
    };
    pb::ConnectorNonVisualPropertiesDelta& glued = *delta.mutable_nv_pr()->mutable_connector();
    if (ends.has_st_cxn()) glue(ends.st_cxn(), *glued.mutable_st_cxn());
    if (ends.has_end_cxn()) glue(ends.end_cxn(), *glued.mutable_end_cxn());
    if (ends.has_cxn_sp_locks()) CopyLocking(ends.cxn_sp_locks(), delta);
  }
  if (delta.ByteSizeLong() > 0) *properties.mutable_shape_delta() = std::move(delta);
  walk.mutations.push_back(
      std::make_shared<core::slide::SetShapePropertiesMutation>(std::move(properties)));
  if (connector.sp_pr().has_xfrm()) {
    walk.mutations.push_back(
        TransformOf(walk.page_id, id, pb::SHAPE_TYPE_CONNECTOR, connector.sp_pr().xfrm()));
  }
  return id;
}

std::string AddConnectorHandler(Walk& walk, const TreeNodePtr& element) {
  model::CTConnectorPml connector;
  (void)rio::Import(element, connector, walk.import_context);
  return PackConnectorShapeToMutations(walk, connector);
}

// A graphic frame: its content decides the kind, by which member of the graphic data is present.
// A table is read here; content of other kinds becomes an empty plain shape that keeps the frame's
// place, size, name and locks, rather than one at the page's corner with none of them.
std::string PackGraphicalFrameToMutations(Walk& walk,
                                          const model::CTGraphicalObjectFramePml& frame) {
  if (!frame.has_graphic() || !frame.graphic().has_graphic_data()) return {};
  const model::CTGraphicalObjectData& data = frame.graphic().graphic_data();
  if (data.has_rel_ids()) return PackSmartArtToMutations(walk, frame);
  const model::CTGraphicalObjectFrameNonVisualPml& non_visual = frame.nv_graphic_frame_pr();
  const std::string id = ShapeIdOf(*walk.context, non_visual.c_nv_pr().id().value(), walk.used);
  if (data.has_ole_obj()) return PackOleToMutations(walk, frame, id, data.ole_obj());
  if (data.has_model3d()) return PackModel3dToMutations(walk, frame, id, data.model3d());

  pb::AddShapeMutationData add_shape = AddShapeOf(walk.page_id, id, pb::SHAPE_TYPE_SHAPE);
  pb::SetShapePropertiesMutationData properties = PropertiesOf(walk.page_id, id);
  pb::ShapeDelta& delta = *properties.mutable_shape_delta();
  if (non_visual.has_c_nv_pr()) PackNonVisualDrawingProps(non_visual.c_nv_pr(), delta);
  if (non_visual.has_nv_pr()) PackApplicationNonVisualDrawingProps(non_visual.nv_pr(), delta);
  if (non_visual.c_nv_graphic_frame_pr().has_graphic_frame_locks()) {
    CopyLocking(non_visual.c_nv_graphic_frame_pr().graphic_frame_locks(), delta);
  }

  pb::ShapeType type = pb::SHAPE_TYPE_SHAPE;
  if (data.has_tbl()) {
    type = pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_TABLE;
    PackTableToMutations(add_shape, walk.page_id, id, data.tbl(), walk.mutations);
    if (data.tbl().has_tbl_pr()) *delta.mutable_table() = data.tbl().tbl_pr();
  } else if (data.has_chart()) {
    type = pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_CHART;
    PackChartToMutations(walk.context, add_shape, walk.page_id, id, data.chart(), walk.mutations);
  } else {
    walk.mutations.push_back(std::make_shared<core::slide::AddShapeMutation>(add_shape, true));
  }
  if (frame.has_xfrm()) walk.mutations.push_back(TransformOf(walk.page_id, id, type, frame.xfrm()));
  walk.mutations.push_back(
      std::make_shared<core::slide::SetShapePropertiesMutation>(std::move(properties)));
  return id;
}

// Whether the frame holds an extended chart, which it then stands for by its fallback picture.
bool HoldsExtendedChart(const TreeNode& element) {
  const TreeNode* node = &element;
  for (auto [ns, name] : {std::pair{kDrawingNs, "graphic"},
                          {kDrawingNs, "graphicData"},
                          {NamespaceIdOfPrefix("cx"), "chart"}}) {
    const TreeNodePtr* child = FindChild(*node, ns, name);
    if (!child || !*child) return false;
    node = child->get();
  }
  return true;
}

std::string AddGraphicalFrameHandler(Walk& walk, const TreeNodePtr& element) {
  if (HoldsExtendedChart(*element)) {
    const TreeNodePtr* fallback = FindChild(*element, kMcNamespaceId, "Fallback");
    const TreeNodePtr* picture =
        fallback && *fallback ? FindChild(**fallback, kPresentationNs, "pic") : nullptr;
    if (picture && *picture) return AddPicHandler(walk, *picture);
  }
  model::CTGraphicalObjectFramePml frame;
  (void)rio::Import(element, frame, walk.import_context);
  return PackGraphicalFrameToMutations(walk, frame);
}

// An ink drawing, stored as a content part: the ink of its part over its fallback picture, which
// gives it its id and place. Without either it is left out.
std::string AddContentPartHandler(Walk& walk, const TreeNodePtr& element) {
  model::CTWordContentPart part;
  (void)rio::Import(element, part, walk.import_context);
  // The mapping has made the relationship id the ink part's global id.
  const auto ink =
      GetPresentationCache(walk.context)->FindReferencedPart<model::CTInkInkML>(part.id().value());
  const TreeNodePtr* fallback = FindChild(*element, kMcNamespaceId, "Fallback");
  const TreeNodePtr* found =
      fallback && *fallback ? FindChild(**fallback, kPresentationNs, "pic") : nullptr;
  if (ink == nullptr || found == nullptr || *found == nullptr) return {};
  model::CTPicturePml picture;
  (void)rio::Import(*found, picture, walk.import_context);
  // A picture that stands for an ink often has no place of its own; the content part's is the
  // ink's.
  if (!picture.sp_pr().has_xfrm()) {
    if (const TreeNodePtr* xfrm = FindChild(*element, NamespaceIdOfPrefix("p14"), "xfrm");
        xfrm && *xfrm) {
      (void)rio::Import(*xfrm, *picture.mutable_sp_pr()->mutable_xfrm(), walk.import_context);
    }
  }
  PackMutationResult result =
      PackPicToMutations(*walk.context, walk.page_id, picture, walk.used, {});
  result.add_shape.set_shape_type(pb::SHAPE_TYPE_INK);
  *result.set_properties.mutable_shape_delta()->mutable_ink()->mutable_ink_data() = *ink;
  std::string id = result.assigned_id;
  result.AppendTo(walk.mutations);
  return id;
}

// The shape elements with a handler; a nested p:spTree is a shape element without one, and
// elements of kinds not read here are dropped with it.
struct ShapeRow {
  std::string_view name;
  ShapeHandler handler;
};
constexpr ShapeRow kShapeHandlers[] = {
    {"grpSp", AddGroupShapeHandler},
    {"sp", AddShapeHandler},
    {"graphicFrame", AddGraphicalFrameHandler},
    {"cxnSp", AddConnectorHandler},
    {"contentPart", AddContentPartHandler},
    {"pic", AddPicHandler},
    {"spTree", nullptr},
};

const ShapeRow* FindShapeRow(const TreeNode& node) {
  if (NamespaceOf(node) != kPresentationNs) return nullptr;
  for (const ShapeRow& row : kShapeHandlers) {
    if (node.local_name() == row.name) return &row;
  }
  return nullptr;
}

std::string AddGroupShape(Walk& walk, const TreeNodePtr& element, bool root) {
  std::optional<GroupLevel> level;
  if (!root && !level.emplace(walk)) return {};
  // The group's own elements, without its shapes.
  auto own = std::make_shared<TreeNode>(element->name, element->attributes, element->namespaces);
  std::vector<std::string> child_ids;
  for (const TreeNodePtr& child : element->children) {
    if (!child) continue;
    if (const ShapeRow* row = FindShapeRow(*child)) {
      if (!row->handler) continue;
      std::string id = row->handler(walk, child);
      if (!id.empty()) child_ids.push_back(std::move(id));
    } else {
      own->children.push_back(child);
    }
  }
  if (walk.too_deep) return {};
  if (!root && child_ids.empty()) {
    kLog.W("ignore empty group");
    return {};
  }
  model::CTGroupShapePml group;
  (void)rio::Import(own, group, walk.import_context);
  if (!root) return PackGroupShapeToMutations(walk, group, child_ids);

  // The shape tree makes no shape: the page's add-page mutation carries its id.
  const std::shared_ptr<PresentationCache> cache = GetPresentationCache(walk.context);
  const std::string* known = cache->FindShapeTreeId(walk.page_id);
  std::string id =
      known ? GetUnRepeatedShapeId(*walk.context, *known, walk.used)
            : ShapeIdOf(*walk.context, group.nv_grp_sp_pr().c_nv_pr().id().value(), walk.used);
  cache->CacheShapeTreeId(walk.page_id, id);
  cache->CacheAddedShapeIds(walk.page_id,
                            std::vector<std::string>(walk.used.begin(), walk.used.end()));
  return id;
}

}  // namespace

std::string GetUnRepeatedShapeId(const PartContext& context, std::string id, UsedIds& used) {
  if (used.insert(id).second) return id;
  id = context.ElementDefinitionGlobalID(core::uniqueid::GenerateUniqueId(6),
                                         GetSlidePageGroupString(context.PartGlobalID()));
  kLog.I("GetUnRepeatedShapeId shape id repeated, replace it to:{}", id);
  used.insert(id);
  return id;
}

std::string ShapeIdOf(const PartContext& context, std::string_view local_id, UsedIds& used) {
  return GetUnRepeatedShapeId(
      context,
      context.ElementDefinitionGlobalID(local_id, GetSlidePageGroupString(context.PartGlobalID())),
      used);
}

PackMutationResult PackShapeToMutations(const PartContext& context, const std::string& page_id,
                                        const model::CTShapePml& shape, UsedIds& used) {
  PackMutationResult result;
  const std::string& local_id = shape.nv_sp_pr().c_nv_pr().id().value();
  result.assigned_id = ShapeIdOf(context, local_id, used);
  kLog.D("PackShapeToMutation page_id:{}, org_id:{}, conv_id:{}", page_id, local_id,
         result.assigned_id);
  result.add_shape.set_type(pb::Type_add_shape);
  result.add_shape.set_shape_type(pb::SHAPE_TYPE_SHAPE);
  result.add_shape.set_page_id(page_id);
  result.add_shape.set_shape_id(result.assigned_id);

  pb::SetShapePropertiesMutationData& properties = result.set_properties;
  properties.set_type(pb::Type_set_shape_properties);
  properties.set_page_id(page_id);
  properties.set_shape_id(result.assigned_id);
  pb::ShapeDelta& delta = *properties.mutable_shape_delta();
  if (shape.has_sp_pr()) *delta.mutable_sp_pr() = shape.sp_pr();
  if (shape.has_style()) *delta.mutable_style() = shape.style();
  if (shape.has_use_bg_fill()) *delta.mutable_shape()->mutable_use_bg_fill() = shape.use_bg_fill();
  if (shape.has_nv_sp_pr()) {
    const model::CTShapeNonVisualPml& non_visual = shape.nv_sp_pr();
    if (non_visual.has_c_nv_pr()) PackNonVisualDrawingProps(non_visual.c_nv_pr(), delta);
    if (non_visual.has_nv_pr()) PackApplicationNonVisualDrawingProps(non_visual.nv_pr(), delta);
    if (non_visual.has_c_nv_sp_pr()) {
      const model::CTNonVisualDrawingShapeProps& shape_props = non_visual.c_nv_sp_pr();
      pb::NonVisualPropertiesDelta& nv = *delta.mutable_nv_pr();
      if (shape_props.has_tx_box()) *nv.mutable_shape()->mutable_tx_box() = shape_props.tx_box();
      if (shape_props.has_sp_locks()) CopyLocking(shape_props.sp_locks(), delta);
    }
  }
  if (shape.has_tx_body()) *delta.mutable_shape()->mutable_tx_body() = shape.tx_body();
  if (shape.sp_pr().has_xfrm()) {
    pb::TransformShapeMutationData& transform = result.transform.emplace();
    transform.set_page_id(page_id);
    transform.set_shape_id(result.assigned_id);
    transform.set_shape_type(pb::SHAPE_TYPE_SHAPE);
    *transform.mutable_xfrm_delta() = shape.sp_pr().xfrm();
  }
  if (shape.has_tx_body()) {
    result.text_mutations =
        PackTextBodyMutations(page_id, result.assigned_id, shape.tx_body(), 0, 0);
  }
  return result;
}

PackMutationResult PackPicToMutations(const PartContext& context, const std::string& page_id,
                                      const model::CTPicturePml& picture, UsedIds& used,
                                      const std::string& shape_id) {
  PackMutationResult result;
  const model::CTPictureNonVisualPml& non_visual = picture.nv_pic_pr();
  const std::string& local_id = non_visual.c_nv_pr().id().value();
  result.assigned_id = shape_id.empty() ? ShapeIdOf(context, local_id, used) : shape_id;
  kLog.D("PackPicToMutation page_id:{}, org_id:{}, conv_id:{}", page_id, local_id,
         result.assigned_id);
  result.add_shape = AddShapeOf(page_id, result.assigned_id, pb::SHAPE_TYPE_PICTURE);
  result.set_properties = PropertiesOf(page_id, result.assigned_id);
  pb::ShapeDelta& delta = *result.set_properties.mutable_shape_delta();
  if (picture.has_sp_pr()) *delta.mutable_sp_pr() = picture.sp_pr();
  if (picture.has_style()) *delta.mutable_style() = picture.style();
  if (non_visual.has_c_nv_pr()) PackNonVisualDrawingProps(non_visual.c_nv_pr(), delta);
  if (non_visual.has_nv_pr()) {
    kLog.D("eg_media import:{}", non_visual.nv_pr().eg_media().ShortDebugString());
    PackApplicationNonVisualDrawingProps(non_visual.nv_pr(), delta);
  }
  if (non_visual.has_c_nv_pic_pr()) {
    const model::CTNonVisualPictureProperties& own = non_visual.c_nv_pic_pr();
    delta.mutable_nv_pr();
    if (own.has_pic_locks()) CopyLocks(own.pic_locks(), *delta.mutable_nv_pr()->mutable_locking());
    if (own.has_prefer_relative_resize()) {
      *delta.mutable_nv_pr()->mutable_picture()->mutable_prefer_relative_resize() =
          own.prefer_relative_resize();
    }
  }
  if (picture.has_blip_fill()) *delta.mutable_picture()->mutable_blip_fill() = picture.blip_fill();
  if (picture.sp_pr().has_xfrm()) {
    pb::TransformShapeMutationData& transform = result.transform.emplace();
    transform.set_page_id(page_id);
    transform.set_shape_id(result.assigned_id);
    transform.set_shape_type(pb::SHAPE_TYPE_PICTURE);
    *transform.mutable_xfrm_delta() = picture.sp_pr().xfrm();
  }
  return result;
}

GroupLevel::GroupLevel(Walk& walk) : walk_(walk) {
  if (++walk_.depth > limits::kMaxSlideGroupNesting) walk_.too_deep = true;
}

ErrorOr<core::MutationList> WalkShapeTree(const PartContextPtr& context,
                                          const std::shared_ptr<ImportContext>& import_context,
                                          const std::string& page_id, const TreeNodePtr& tree) {
  Walk walk{.context = context, .import_context = import_context, .page_id = page_id};
  (void)AddGroupShape(walk, tree, /*root=*/true);
  if (walk.too_deep) {
    return kGroupsTooDeep("groups of shapes are nested more than {} deep",
                          limits::kMaxSlideGroupNesting);
  }
  return std::move(walk.mutations);
}

}  // namespace brevane::docs::ooxml::importer::slide
