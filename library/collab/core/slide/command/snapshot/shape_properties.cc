#include <memory>

#include "collab/core/slide/command/snapshot/serializers.h"

namespace brevane::docs::core::slide {
namespace {

using mutation::pb::LockingDelta;
using mutation::pb::NonVisualPropertiesDelta;

// A lock flag that is set, written as true; the others stay absent.
#define BREVANE_LOCK(field) \
  if (locks.field) delta.mutable_##field()->set_value(true)

void SerializeCommonLocking(const CommonLocking& locks, LockingDelta& delta) {
  BREVANE_LOCK(no_grp);
  BREVANE_LOCK(no_move);
  BREVANE_LOCK(no_change_aspect);
  BREVANE_LOCK(no_resize);
  BREVANE_LOCK(no_select);
}

// The flags of the kinds that can be rotated and edited point by point.
template <typename Locks>
void SerializeDrawnLocking(const Locks& locks, LockingDelta& delta) {
  BREVANE_LOCK(no_rot);
  BREVANE_LOCK(no_edit_points);
  BREVANE_LOCK(no_adjust_handles);
  BREVANE_LOCK(no_change_arrowheads);
  BREVANE_LOCK(no_change_shape_type);
}

void SerializeLocking(const ShapeLocking& locks, LockingDelta& delta) {
  SerializeDrawnLocking(locks, delta);
  BREVANE_LOCK(no_text_edit);
}
void SerializeLocking(const ConnectorLocking& locks, LockingDelta& delta) {
  SerializeDrawnLocking(locks, delta);
}
void SerializeLocking(const PictureLocking& locks, LockingDelta& delta) {
  SerializeDrawnLocking(locks, delta);
  BREVANE_LOCK(no_crop);
}
void SerializeLocking(const GroupShapeLocking& locks, LockingDelta& delta) {
  BREVANE_LOCK(no_ungrp);
  BREVANE_LOCK(no_rot);
}
void SerializeLocking(const GraphicalObjectFrameLocking& locks, LockingDelta& delta) {
  BREVANE_LOCK(no_drilldown);
}

#undef BREVANE_LOCK

void SerializeApplicationNonVisualProperties(const ApplicationNonVisualProps& props,
                                             NonVisualPropertiesDelta& delta) {
  if (props.is_photo) delta.mutable_is_photo()->set_value(true);
  if (props.user_drawn) delta.mutable_user_drawn()->set_value(true);
  if (props.ph) *delta.mutable_ph() = *props.ph;
  if (props.eg_media) *delta.mutable_eg_media() = *props.eg_media;
  if (props.attachment) *delta.mutable_attachment() = *props.attachment;
  if (props.addon) *delta.mutable_addon() = *props.addon;
}

void SerializeDrawingNonVisualProperties(const DrawingNonVisualProps& props,
                                         NonVisualPropertiesDelta& delta) {
  if (props.hidden) delta.mutable_hidden()->set_value(true);
  if (!props.title.empty()) delta.mutable_title()->set_value(props.title);
  if (!props.descr.empty()) delta.mutable_descr()->set_value(props.descr);
  if (!props.name.empty()) delta.mutable_name()->set_value(props.name);
  if (props.hlink_click) *delta.mutable_hlink_click() = *props.hlink_click;
  if (props.hlink_hover) *delta.mutable_hlink_hover() = *props.hlink_hover;
}

// The application part, the drawing part and, when any flag is set, the lock block. The lock block
// is written only when it holds a flag.
template <typename Props>
void SerializeNonVisualProperties(const Props& props, NonVisualPropertiesDelta& delta,
                                  bool with_locks = true) {
  SerializeApplicationNonVisualProperties(props, delta);
  SerializeDrawingNonVisualProperties(props, delta);
  if (!with_locks) return;
  LockingDelta locks;
  SerializeCommonLocking(props.locking, locks);
  SerializeLocking(props.locking, locks);
  if (locks.ByteSizeLong() != 0) *delta.mutable_locking() = std::move(locks);
}

template <typename S>
void SerializeSpPr(const S& shape, mutation::pb::ShapeDelta& delta) {
  if (shape.sp_pr() != nullptr) *delta.mutable_sp_pr() = *shape.sp_pr();
}

void SerializeStyle(const StyledShape& shape, mutation::pb::ShapeDelta& delta) {
  if (shape.style() != nullptr) *delta.mutable_style() = *shape.style();
}

}  // namespace

void SerializeShapeProperties(const Shape& shape, mutation::pb::ShapeDelta& delta) {
  SerializeSpPr(shape, delta);
  SerializeStyle(shape, delta);
  const ShapeNonVisualProps& props = *shape.nv_props();
  NonVisualPropertiesDelta& nv = *delta.mutable_nv_pr();
  SerializeNonVisualProperties(props, nv);
  if (props.tx_box) nv.mutable_shape()->mutable_tx_box()->set_value(true);
  if (props.is_equation_shape) nv.mutable_shape()->mutable_is_equation_shape()->set_value(true);
  if (shape.use_bg_fill()) delta.mutable_shape()->mutable_use_bg_fill()->set_value(true);
}

void SerializeGroupShapeProperties(const GroupShape& group, mutation::pb::ShapeDelta& delta) {
  SerializeSpPr(group, delta);
  SerializeNonVisualProperties(*group.nv_props(), *delta.mutable_nv_pr());
}

void SerializeConnectorProperties(const Connector& connector, mutation::pb::ShapeDelta& delta) {
  SerializeSpPr(connector, delta);
  SerializeStyle(connector, delta);
  const ConnectorNonVisualProps& props = *connector.nv_props();
  NonVisualPropertiesDelta& nv = *delta.mutable_nv_pr();
  SerializeNonVisualProperties(props, nv);
  if (props.st_cxn) *nv.mutable_connector()->mutable_st_cxn() = *props.st_cxn;
  if (props.end_cxn) *nv.mutable_connector()->mutable_end_cxn() = *props.end_cxn;
}

void SerializePictureProperties(const Picture& picture, mutation::pb::ShapeDelta& delta) {
  SerializeSpPr(picture, delta);
  SerializeStyle(picture, delta);
  const PictureNonVisualProps& props = *picture.nv_props();
  NonVisualPropertiesDelta& nv = *delta.mutable_nv_pr();
  SerializeNonVisualProperties(props, nv);
  if (!props.prefer_relative_resize) {
    nv.mutable_picture()->mutable_prefer_relative_resize()->set_value(false);
  }
  if (picture.blip_fill() != nullptr) {
    *delta.mutable_picture()->mutable_blip_fill() = *picture.blip_fill();
  }
}

void SerializeTableProperties(const Table& table, mutation::pb::ShapeDelta& delta) {
  if (table.table_properties() != nullptr) *delta.mutable_table() = *table.table_properties();
  SerializeNonVisualProperties(*table.nv_props(), *delta.mutable_nv_pr(), /*with_locks=*/false);
}

// A frame's locks are written, unlike a table's.
void SerializeGraphicObjectFrameProperties(const GraphicObjectFrame& frame,
                                           mutation::pb::ShapeDelta& delta) {
  SerializeNonVisualProperties(*frame.nv_props(), *delta.mutable_nv_pr());
}

void SerializeTransform(const std::string& page_id, const BaseShape& shape, Command& command) {
  if (shape.transform() == nullptr) return;
  std::shared_ptr<mutation::pb::CTGroupChildTransform> child;
  if (shape.type() == mutation::pb::SHAPE_TYPE_GROUP_SHAPE ||
      shape.type() == mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_SMARTART) {
    child = static_cast<const GroupShape&>(shape).ch_xfrm();
  }
  command.mutations().push_back(std::make_shared<TransformShapeMutation>(
      page_id, shape.id(), shape.parent_id(), shape.type(), shape.transform(), child));
}

}  // namespace brevane::docs::core::slide
