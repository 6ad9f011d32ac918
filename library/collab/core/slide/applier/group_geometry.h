// The frame of a group recomputed from its direct children, so that the group's box again encloses
// them while they stay where they are drawn. Lengths are EMU, rotations 60000ths of a degree
// clockwise; the computation is in doubles and stores whole numbers.
#pragma once

#include <memory>
#include <vector>

#include "collab/core/slide/shape/shapes.h"

namespace brevane::docs::core::slide {

struct Point {
  double x = 0;
  double y = 0;
};

// The box of one shape.
struct Frame {
  double x = 0;
  double y = 0;
  double cx = 0;
  double cy = 0;
  double rot = 0;
  bool flip_h = false;
  bool flip_v = false;
};

// The box of a group and the box that its children's coordinates are given in.
struct GroupFrame {
  Frame frame;
  double ch_x = 0;
  double ch_y = 0;
  double ch_cx = 0;
  double ch_cy = 0;
};

// `point` turned clockwise about `centre` by `angle`.
Point PointAfterRotate(Point point, Point centre, double angle);
// False for a shape turned sideways: from 45 up to 135 degrees, and from 225 up to 315. The angle
// is not normalised.
bool IsStandUp(int32_t rot);

// Absent values read as 0 and false.
Frame GetFrameFromShape(const BaseShape& shape);
std::vector<Frame> GetFrameFromShape(const std::vector<std::shared_ptr<BaseShape>>& shapes);
// Without a child transform the children are read at scale 1 from the group's offset; a missing
// child extent is the group's own, or 1 where that is 0.
GroupFrame GetGroupFrameFromShape(const GroupShape& group);
// The axis-aligned box that the frame occupies: a sideways frame turned about its centre.
Frame GetEffectiveFrame(const Frame& frame);
// The box around the effective boxes of `frames`; a zero box for none.
Frame GetFramesEdge(const std::vector<Frame>& frames);
// A child's frame, given in the group's child space, in the group's own space. A direction in
// which the group's extent or child extent is 0 has scale 1.
Frame GetActualFrameOfChild(const GroupFrame& group, const Frame& child);

// Fill the offset and extent of `xfrm` and the child box of `chx` from `children`: for a group
// without a transform, for one with an unrotated transform, and for one rotated by `rot`, which
// turns about its centre. Rotation and flips of `xfrm` are the caller's.
void UpdateGroupTransform(model::CTTransform2D& xfrm, mutation::pb::CTGroupChildTransform& chx,
                          const std::vector<std::shared_ptr<BaseShape>>& children);
void UpdateGroupTransform(model::CTTransform2D& xfrm, mutation::pb::CTGroupChildTransform& chx,
                          const std::vector<std::shared_ptr<BaseShape>>& children,
                          const GroupShape& group);
void UpdateGroupTransform(model::CTTransform2D& xfrm, mutation::pb::CTGroupChildTransform& chx,
                          const std::vector<std::shared_ptr<BaseShape>>& children,
                          const GroupShape& group, double rot);

}  // namespace brevane::docs::core::slide
