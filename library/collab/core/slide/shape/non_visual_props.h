#pragma once

#include <string>

#include "collab/core/base/container/heap_optional.h"
#include "collab/core/base/protoutil/merge.h"
#include "collab/core/slide/mutation/pb/shape_mutation_data.pb.h"
#include "collab/ooxml/pb/slide.pb.h"

namespace brevane::docs::core::slide {

// The locking flags of one shape kind; false means not locked. The names are those of the fields
// of mutation::pb::LockingDelta.
struct CommonLocking {
  virtual ~CommonLocking() = default;
  // Clears every flag.
  virtual void Reset() = 0;

  bool no_grp = false;
  bool no_move = false;
  bool no_change_aspect = false;
  bool no_resize = false;
  bool no_select = false;
};

template <typename Self>
struct LockingOf : CommonLocking {
  void Reset() override { static_cast<Self&>(*this) = Self(); }
};

struct ShapeLocking : LockingOf<ShapeLocking> {
  bool no_rot = false;
  bool no_edit_points = false;
  bool no_adjust_handles = false;
  bool no_change_arrowheads = false;
  bool no_change_shape_type = false;
  bool no_text_edit = false;
};

struct GroupShapeLocking : LockingOf<GroupShapeLocking> {
  bool no_ungrp = false;
  bool no_rot = false;
};

struct GraphicalObjectFrameLocking : LockingOf<GraphicalObjectFrameLocking> {
  bool no_drilldown = false;
};

struct ConnectorLocking : LockingOf<ConnectorLocking> {
  bool no_rot = false;
  bool no_edit_points = false;
  bool no_adjust_handles = false;
  bool no_change_arrowheads = false;
  bool no_change_shape_type = false;
};

struct PictureLocking : LockingOf<PictureLocking> {
  bool no_rot = false;
  bool no_edit_points = false;
  bool no_adjust_handles = false;
  bool no_change_arrowheads = false;
  bool no_change_shape_type = false;
  bool no_crop = false;
};

// Merges `patch` into an optional member, which is made first when absent, so that it is present
// afterwards. The stored message keeps none of the patch's clear flags.
template <typename T>
void MergeOptional(HeapOptional<T>& member, const T& patch) {
  if (!member) member.emplace();
  static_cast<void>(protoutil::Merge(&*member, patch));
}

struct NonVisualProps {
  virtual ~NonVisualProps() = default;
};

// The drawing properties of the element cNvPr.
struct DrawingNonVisualProps {
  virtual ~DrawingNonVisualProps() = default;

  void MergeHlinkClick(const model::CTHyperlinkDmlA& link) { MergeOptional(hlink_click, link); }
  void MergeHlinkHover(const model::CTHyperlinkDmlA& link) { MergeOptional(hlink_hover, link); }

  bool hidden = false;
  HeapOptional<model::CTHyperlinkDmlA> hlink_click;
  HeapOptional<model::CTHyperlinkDmlA> hlink_hover;
  std::string name;
  std::string descr;
  std::string title;
};

// The application properties of the element nvPr.
struct ApplicationNonVisualProps {
  virtual ~ApplicationNonVisualProps() = default;

  void MergePh(const model::CTPlaceholderPml& ph_patch) { MergeOptional(ph, ph_patch); }
  void MergeEGMedia(const model::EGMedia& media) { MergeOptional(eg_media, media); }

  HeapOptional<model::CTPlaceholderPml> ph;
  HeapOptional<model::EGMedia> eg_media;
  HeapOptional<mutation::pb::AttachmentInfo> attachment;
  HeapOptional<mutation::pb::Addon> addon;
  bool is_photo = false;
  bool user_drawn = false;
};

// The non-visual record of one shape kind. Copies are deep.
template <typename Locking>
struct NonVisualPropsOf : NonVisualProps, DrawingNonVisualProps, ApplicationNonVisualProps {
  Locking locking;
};

struct ShapeNonVisualProps : NonVisualPropsOf<ShapeLocking> {
  bool tx_box = false;
  bool is_equation_shape = false;
};

struct GroupShapeNonVisualProps : NonVisualPropsOf<GroupShapeLocking> {};

struct ConnectorNonVisualProps : NonVisualPropsOf<ConnectorLocking> {
  void MergeStCxn(const model::CTConnectionDmlA& connection) { MergeOptional(st_cxn, connection); }
  void MergeEndCxn(const model::CTConnectionDmlA& connection) {
    MergeOptional(end_cxn, connection);
  }

  HeapOptional<model::CTConnectionDmlA> st_cxn;
  HeapOptional<model::CTConnectionDmlA> end_cxn;
};

struct PictureNonVisualProps : NonVisualPropsOf<PictureLocking> {
  bool prefer_relative_resize = true;
};

struct GraphicalObjectFrameNonVisualProps : NonVisualPropsOf<GraphicalObjectFrameLocking> {};

}  // namespace brevane::docs::core::slide
