/*
 * Turns the in-memory state of slide shapes into protobuf deltas and transform mutations. Each
 * kind's properties function fills the ShapeDelta it is given, combining shared helpers for the
 * sp_pr, style and non-visual parts with the fields of that kind. Most optional values are written
 * only when they differ from an implied default, so a missing field carries meaning. Transforms
 * take a separate path: they are appended to the command's mutation list, with a child transform
 * for groups and SmartArt. The functions keep no state between calls and write only into the delta
 * or command passed in.
 */
#include <memory>
#include <string>
#include <utility>

#include "collab/core/base/protoutil/revert.h"
#include "collab/core/slide/command/snapshot/serializers.h"

namespace brevane::docs::core::slide {
namespace {

using mutation::pb::LockingDelta;
using mutation::pb::NonVisualPropertiesDelta;

// A lock flag that is set, written as true; the others stay absent.
#define BREVANE_LOCK(field) \
  if (locks.field) delta.mutable_##field()->set_value(true)

// The flags of the kinds that can be rotated and edited point by point.
template <typename Locks>
void SerializeDrawnLocking(const Locks& locks, LockingDelta& delta) {
  // The macro names neither of its operands, so it works only where variables called locks and
  // delta are in scope. Renaming those parameters in a function that uses it breaks the build.
  BREVANE_LOCK(no_rot);
  BREVANE_LOCK(no_edit_points);
  BREVANE_LOCK(no_adjust_handles);
  BREVANE_LOCK(no_change_arrowheads);
  BREVANE_LOCK(no_change_shape_type);
}

// The application part, the drawing part and, when it holds a flag, the lock block: the common
// flags, then those of the kind.
template <typename Props, typename KindLocking>
void SerializeNonVisualParts(const Props& props, NonVisualPropertiesDelta& delta,
                             KindLocking kind_locking) {
  SerializeApplicationNonVisualProperties(props, delta);
  SerializeDrawingNonVisualProperties(props, delta);
  // Flags are collected in a local message because calling mutable_locking() on the delta would
  // mark the block present even with no flag set.
  LockingDelta locks;
  SerializeCommonLocking(props.locking, locks);
  // The callback gets the same locking object as the common step, converted to its base there and
  // read as the concrete kind here. Both add to one message, so neither may clear it.
  kind_locking(props.locking, locks);
  // A present flag field takes up bytes even before its value is counted, so zero means that no
  // flag was written. With only no_move set the size is above zero and the block is moved in; with
  // all flags false the delta gets no locking field.
  if (locks.ByteSizeLong() != 0) *delta.mutable_locking() = std::move(locks);
}

// A template because it needs only an sp_pr() accessor, which lets shapes, groups, connectors and
// pictures share it. A null pointer leaves the field absent; otherwise the message is copied.
template <typename S>
void SerializeSpPr(const S& shape, mutation::pb::ShapeDelta& delta) {
  if (shape.sp_pr() != nullptr) *delta.mutable_sp_pr() = *shape.sp_pr();
}

// Groups, tables and graphic frames are serialized without this step, so only the callers that
// pass a StyledShape can produce a style.
void SerializeStyle(const StyledShape& shape, mutation::pb::ShapeDelta& delta) {
  if (shape.style() != nullptr) *delta.mutable_style() = *shape.style();
}

// Reads the shape's transform without checking it, so callers return early when it is null. A null
// child means that the mutation has no child transform to carry.
void AppendTransform(const std::string& page_id, const BaseShape& shape,
                     std::shared_ptr<mutation::pb::CTGroupChildTransform> child, Command& command) {
  command.mutations().push_back(std::make_shared<TransformShapeMutation>(
      page_id, shape.id(), shape.parent_id(), shape.type(), shape.transform(), std::move(child)));
}

}  // namespace

void SerializeCommonLocking(const CommonLocking& locks, LockingDelta& delta) {
  BREVANE_LOCK(no_grp);
  BREVANE_LOCK(no_move);
  BREVANE_LOCK(no_change_aspect);
  BREVANE_LOCK(no_resize);
  BREVANE_LOCK(no_select);
}

void SerializeShapeLocking(const ShapeLocking& locks, LockingDelta& delta) {
  SerializeDrawnLocking(locks, delta);
  BREVANE_LOCK(no_text_edit);
}

void SerializeConnectorLocking(const ConnectorLocking& locks, LockingDelta& delta) {
  SerializeDrawnLocking(locks, delta);
}

void SerializePictureLocking(const PictureLocking& locks, LockingDelta& delta) {
  SerializeDrawnLocking(locks, delta);
  BREVANE_LOCK(no_crop);
}

// Sets no_rot itself instead of going through SerializeDrawnLocking, which would also require the
// point, handle, arrowhead and shape type flags on the group's locks.
void SerializeGroupShapeLocking(const GroupShapeLocking& locks, LockingDelta& delta) {
  BREVANE_LOCK(no_ungrp);
  BREVANE_LOCK(no_rot);
}

void SerializeGraphicObjectFrameLocking(const GraphicalObjectFrameLocking& locks,
                                        LockingDelta& delta) {
  BREVANE_LOCK(no_drilldown);
}

#undef BREVANE_LOCK

// A false flag and an unset optional both come out as an absent field, so a reader has to treat
// absence as the default.
void SerializeApplicationNonVisualProperties(const ApplicationNonVisualProps& props,
                                             NonVisualPropertiesDelta& delta) {
  if (props.is_photo) delta.mutable_is_photo()->set_value(true);
  if (props.user_drawn) delta.mutable_user_drawn()->set_value(true);
  if (props.ph) *delta.mutable_ph() = *props.ph;
  if (props.eg_media) *delta.mutable_eg_media() = *props.eg_media;
  if (props.attachment) *delta.mutable_attachment() = *props.attachment;
  if (props.addon) *delta.mutable_addon() = *props.addon;
}

// An empty title, description or name is left out, so the delta does not distinguish an empty
// string from one that was never set.
void SerializeDrawingNonVisualProperties(const DrawingNonVisualProps& props,
                                         NonVisualPropertiesDelta& delta) {
  if (props.hidden) delta.mutable_hidden()->set_value(true);
  if (!props.title.empty()) delta.mutable_title()->set_value(props.title);
  if (!props.descr.empty()) delta.mutable_descr()->set_value(props.descr);
  if (!props.name.empty()) delta.mutable_name()->set_value(props.name);
  if (props.hlink_click) *delta.mutable_hlink_click() = *props.hlink_click;
  if (props.hlink_hover) *delta.mutable_hlink_hover() = *props.hlink_hover;
}

void SerializeShapeNonVisualProperties(const ShapeNonVisualProps& props,
                                       NonVisualPropertiesDelta& delta) {
  SerializeNonVisualParts(props, delta, SerializeShapeLocking);
  // The nested shape message is created inside each condition, so a shape with neither flag set
  // does not gain an empty one.
  if (props.tx_box) delta.mutable_shape()->mutable_tx_box()->set_value(true);
  if (props.is_equation_shape) delta.mutable_shape()->mutable_is_equation_shape()->set_value(true);
}

void SerializeGroupShapeNonVisualProperties(const GroupShapeNonVisualProps& props,
                                            NonVisualPropertiesDelta& delta) {
  SerializeNonVisualParts(props, delta, SerializeGroupShapeLocking);
}

void SerializeConnectorNonVisualProperties(const ConnectorNonVisualProps& props,
                                           NonVisualPropertiesDelta& delta) {
  SerializeNonVisualParts(props, delta, SerializeConnectorLocking);
  // The two ends are independent: a connector attached only at its start writes st_cxn and leaves
  // end_cxn absent.
  if (props.st_cxn) *delta.mutable_connector()->mutable_st_cxn() = *props.st_cxn;
  if (props.end_cxn) *delta.mutable_connector()->mutable_end_cxn() = *props.end_cxn;
}

void SerializePictureNonVisualProperties(const PictureNonVisualProps& props,
                                         NonVisualPropertiesDelta& delta) {
  SerializeNonVisualParts(props, delta, SerializePictureLocking);
  // The test is inverted because true is the implied value here: true writes nothing, while false
  // is written explicitly. Dropping the explicit false would make the picture read as the default.
  if (!props.prefer_relative_resize) {
    delta.mutable_picture()->mutable_prefer_relative_resize()->set_value(false);
  }
}

void SerializeGraphicObjectFrameNonVisualProperties(const GraphicalObjectFrameNonVisualProps& props,
                                                    NonVisualPropertiesDelta& delta) {
  SerializeNonVisualParts(props, delta, SerializeGraphicObjectFrameLocking);
}

void SerializeShapeProperties(const Shape& shape, mutation::pb::ShapeDelta& delta) {
  SerializeSpPr(shape, delta);
  SerializeStyle(shape, delta);
  // nv_props() is dereferenced unchecked and must not be null. Calling mutable_nv_pr() creates the
  // block even when nothing ends up inside it; the other kinds that write this block do the same.
  SerializeShapeNonVisualProperties(*shape.nv_props(), *delta.mutable_nv_pr());
  // This shape message belongs to the ShapeDelta itself and is separate from the one inside nv_pr
  // that holds tx_box.
  if (shape.use_bg_fill()) delta.mutable_shape()->mutable_use_bg_fill()->set_value(true);
}

void SerializeGroupShapeProperties(const GroupShape& group, mutation::pb::ShapeDelta& delta) {
  SerializeSpPr(group, delta);
  SerializeGroupShapeNonVisualProperties(*group.nv_props(), *delta.mutable_nv_pr());
}

void SerializeConnectorProperties(const Connector& connector, mutation::pb::ShapeDelta& delta) {
  SerializeSpPr(connector, delta);
  SerializeStyle(connector, delta);
  SerializeConnectorNonVisualProperties(*connector.nv_props(), *delta.mutable_nv_pr());
}

void SerializePictureProperties(const Picture& picture, mutation::pb::ShapeDelta& delta) {
  SerializeSpPr(picture, delta);
  SerializeStyle(picture, delta);
  SerializePictureNonVisualProperties(*picture.nv_props(), *delta.mutable_nv_pr());
  if (picture.blip_fill() != nullptr) {
    *delta.mutable_picture()->mutable_blip_fill() = *picture.blip_fill();
  }
}

void SerializeTableProperties(const Table& table, mutation::pb::ShapeDelta& delta) {
  if (table.table_properties() != nullptr) *delta.mutable_table() = *table.table_properties();
  // With its frame's locks, which its applier sets and PowerPoint gives every table it places.
  SerializeGraphicObjectFrameNonVisualProperties(*table.nv_props(), *delta.mutable_nv_pr());
}

void SerializeGraphicObjectFrameProperties(const GraphicObjectFrame& frame,
                                           mutation::pb::ShapeDelta& delta) {
  SerializeGraphicObjectFrameNonVisualProperties(*frame.nv_props(), *delta.mutable_nv_pr());
}

// Ink, equations, OLE objects and 3D models each copy one payload and write no non-visual
// properties here. The payload pointer is dereferenced directly, so it must be set.
void SerializeInkProperties(const Ink& ink, mutation::pb::ShapeDelta& delta) {
  *delta.mutable_ink()->mutable_ink_data() = *ink.ink_data();
}

void SerializeEquationProperties(const Equation& equation, mutation::pb::ShapeDelta& delta) {
  *delta.mutable_equation()->mutable_math_data() = *equation.math_data();
}

void SerializeSmartArtProperties(const SmartArt& smart_art, mutation::pb::ShapeDelta& delta) {
  // All five parts are copied into this one nested message without null checks, so a SmartArt must
  // hold each of them before it is serialized.
  mutation::pb::SmartArtPropertiesDelta& parts = *delta.mutable_smart_art();
  *parts.mutable_data() = *smart_art.data();
  *parts.mutable_layout_def() = *smart_art.layout_def();
  *parts.mutable_color_def() = *smart_art.color_def();
  *parts.mutable_style_def() = *smart_art.style_def();
  *parts.mutable_drawing() = *smart_art.drawing();
}

void SerializeOleObjectProperties(const OleObject& ole_object, mutation::pb::ShapeDelta& delta) {
  *delta.mutable_ole_object()->mutable_object() = *ole_object.object();
}

void SerializeModel3DProperties(const Model3D& model_3d, mutation::pb::ShapeDelta& delta) {
  *delta.mutable_model_3d()->mutable_model_data() = *model_3d.model_data();
}

void SerializeShapeTransform(const std::string& page_id, const BaseShape& shape, Command& command) {
  // Without a transform no mutation is appended, so callers cannot count on one entry per shape.
  if (shape.transform() == nullptr) return;
  AppendTransform(page_id, shape, nullptr, command);
}

void SerializeGroupShapeTransform(const std::string& page_id, const GroupShape& group,
                                  Command& command) {
  // The group's own transform decides: when it is null, nothing is appended, even if a child
  // transform exists. When it is set, a null child transform is simply passed along.
  if (group.transform() == nullptr) return;
  AppendTransform(page_id, group, group.ch_xfrm(), command);
}

// Unlike the two functions above, this appends a mutation even when the tree has no transform,
// since that absence must itself be recorded. It is not reached through SerializeTransform, so a
// caller with the tree must call it directly.
void SerializeShapeTreeTransform(const std::string& page_id, const GroupShape& tree,
                                 Command& command) {
  mutation::pb::TransformShapeMutationData data;
  data.set_page_id(page_id);
  data.set_shape_id(tree.id());
  data.set_parent_id(tree.parent_id());
  data.set_shape_type(tree.type());
  // Written whole, as the patches that take any transform to the tree's: a field that the tree
  // lacks is written as its tag, which clears it again.
  if (tree.transform() == nullptr) {
    // Marks the transform as cleared, which an absent xfrm_delta alone would not express.
    data.set_clear_xfrm(true);
  } else {
    protoutil::FillRevertMessage(data.mutable_xfrm_delta(), *tree.transform(), *tree.transform());
  }
  // A missing child transform has no clear marker: the field just stays absent.
  if (tree.ch_xfrm() != nullptr) {
    protoutil::FillRevertMessage(data.mutable_ch_xfrm_delta(), *tree.ch_xfrm(), *tree.ch_xfrm());
  }
  // The data is moved into the mutation, so every field has to be filled before this point.
  command.mutations().push_back(std::make_shared<TransformShapeMutation>(std::move(data)));
}

void SerializeTransform(const std::string& page_id, const BaseShape& shape, Command& command) {
  // A SmartArt, a group of the shapes it draws, keeps its child transform as a group does.
  if (shape.type() == mutation::pb::SHAPE_TYPE_GROUP_SHAPE ||
      shape.type() == mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_SMARTART) {
    // The static_cast has no runtime check and relies on the type tag alone, so both tags tested
    // above must belong to classes derived from GroupShape. A new kind with a child transform has
    // to be added to that condition, or it takes the other branch and its child transform is left
    // out.
    SerializeGroupShapeTransform(page_id, static_cast<const GroupShape&>(shape), command);
  } else {
    SerializeShapeTransform(page_id, shape, command);
  }
}

}  // namespace brevane::docs::core::slide
