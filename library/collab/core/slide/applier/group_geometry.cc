/*
 * Computes the box of a group from its children. Child frames are read from the shapes, mapped
 * through the group's old offset and scale into the space the group itself lies in, and enclosed
 * in one box; that box becomes the group's offset and extent, and its image under the inverse
 * mapping becomes the child box. Keeping the old scale is what leaves the children where they are
 * drawn. The overload for rotated groups runs the unrotated one first and then corrects the
 * offset.
 */
#include "collab/core/slide/applier/group_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace brevane::docs::core::slide {
namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kUnitsPerDegree = 60000.0;

// Toward zero, into the 32-bit range.
int32_t Trunc(double value) {
  // NaN passes through trunc and clamp unchanged, and converting it to an integer is undefined.
  if (std::isnan(value)) return 0;
  constexpr double kLow = std::numeric_limits<int32_t>::min();
  constexpr double kHigh = std::numeric_limits<int32_t>::max();
  // The clamp comes before the cast, as converting an out-of-range double is undefined too. So
  // -2.7 gives -2, and 3e9 gives 2147483647.
  return static_cast<int32_t>(std::clamp(std::trunc(value), kLow, kHigh));
}

// Fractions of a unit are dropped before the test, so 2699999.9 is still just under 45 degrees and
// counts as upright.
bool Sideways(double rot) { return !IsStandUp(Trunc(rot)); }

// The scale of a direction; 1 where either extent is 0, so that nothing is divided by 0.
double Scale(double extent, double child_extent) {
  if (extent == 0 || child_extent == 0) return 1.0;
  // An extent of 200 over a child extent of 100 gives 2: a child is drawn twice as large as its
  // own numbers say.
  return extent / child_extent;
}

void SetOffset(model::CTPoint2D& offset, double x, double y) {
  // Offsets are stored as doubles and extents as integers, but both are cut to whole 32-bit
  // numbers.
  offset.mutable_x()->set_value(static_cast<double>(Trunc(x)));
  offset.mutable_y()->set_value(static_cast<double>(Trunc(y)));
}

void SetExtent(model::CTPositiveSize2D& extent, double cx, double cy) {
  extent.mutable_cx()->set_value(Trunc(cx));
  extent.mutable_cy()->set_value(Trunc(cy));
}

}  // namespace

Point PointAfterRotate(Point point, Point centre, double angle) {
  const double a = angle / kUnitsPerDegree * kRadiansPerDegree;
  const double dx = point.x - centre.x;
  const double dy = point.y - centre.y;
  // As y grows downward, a positive angle turns clockwise on the slide: (100, 50) about (50, 50)
  // by 5400000, or 90 degrees, lands on (50, 100).
  return {.x = (std::cos(a) * dx - std::sin(a) * dy) + centre.x,
          .y = (std::sin(a) * dx + std::cos(a) * dy) + centre.y};
}

bool IsStandUp(int32_t rot) {
  const double degrees = rot / kUnitsPerDegree;
  // The lower bound belongs to the sideways range and the upper doesn't: 45 is sideways, 135
  // upright. Since nothing is reduced modulo 360, -90 and 450 degrees both count as upright.
  return !((degrees >= 45 && degrees < 135) || (degrees >= 225 && degrees < 315));
}

Frame GetFrameFromShape(const BaseShape& shape) {
  Frame frame;
  const std::shared_ptr<model::CTTransform2D>& xfrm = shape.transform();
  if (xfrm == nullptr) return frame;
  if (xfrm->has_off()) {
    if (xfrm->off().has_x()) frame.x = xfrm->off().x().value();
    if (xfrm->off().has_y()) frame.y = xfrm->off().y().value();
  }
  if (xfrm->has_ext()) {
    if (xfrm->ext().has_cx()) frame.cx = xfrm->ext().cx().value();
    if (xfrm->ext().has_cy()) frame.cy = xfrm->ext().cy().value();
  }
  if (xfrm->has_flip_h()) frame.flip_h = xfrm->flip_h().value();
  if (xfrm->has_flip_v()) frame.flip_v = xfrm->flip_v().value();
  if (xfrm->has_rot()) frame.rot = xfrm->rot().value();
  return frame;
}

std::vector<Frame> GetFrameFromShape(const std::vector<std::shared_ptr<BaseShape>>& shapes) {
  std::vector<Frame> frames;
  frames.reserve(shapes.size());
  for (const std::shared_ptr<BaseShape>& shape : shapes) {
    // A null shape still gets an entry, so frames keep the order and count of the shapes. Its zero
    // box at the origin takes part in the enclosing box.
    frames.push_back(shape != nullptr ? GetFrameFromShape(*shape) : Frame());
  }
  return frames;
}

GroupFrame GetGroupFrameFromShape(const GroupShape& group) {
  GroupFrame out{.frame = GetFrameFromShape(group)};
  // Set before the child transform is read, so each extent it lacks keeps its fallback. An extent
  // given explicitly as 0 does replace the fallback, and Scale then treats it as 1.
  const double fallback_cx = out.frame.cx != 0 ? out.frame.cx : 1.0;
  const double fallback_cy = out.frame.cy != 0 ? out.frame.cy : 1.0;
  out.ch_cx = fallback_cx;
  out.ch_cy = fallback_cy;
  const std::shared_ptr<mutation::pb::CTGroupChildTransform>& child = group.ch_xfrm();
  if (child == nullptr) return out;
  if (child->has_ch_off()) {
    if (child->ch_off().has_x()) out.ch_x = child->ch_off().x().value();
    if (child->ch_off().has_y()) out.ch_y = child->ch_off().y().value();
  }
  if (child->has_ch_ext()) {
    if (child->ch_ext().has_cx()) out.ch_cx = child->ch_ext().cx().value();
    if (child->ch_ext().has_cy()) out.ch_cy = child->ch_ext().cy().value();
  }
  return out;
}

Frame GetEffectiveFrame(const Frame& frame) {
  if (!Sideways(frame.rot)) return frame;
  // Width and height swap about a fixed centre. A 100 × 40 box at (0, 0) has half = 30 and becomes
  // 40 × 100 at (30, -30). The result has rotation 0, so passing it in again wouldn't turn it
  // twice.
  const double half = (frame.cx - frame.cy) * 0.5;
  return {.x = std::floor(frame.x + half),
          .y = std::ceil(frame.y - half),
          .cx = frame.cy,
          .cy = frame.cx};
}

Frame GetFramesEdge(const std::vector<Frame>& frames) {
  if (frames.empty()) return {};
  // Starting from infinities lets the first box set all four edges; starting from 0 would pull the
  // origin into every result.
  double left = std::numeric_limits<double>::infinity();
  double top = left;
  double right = -left;
  double bottom = -left;
  for (const Frame& frame : frames) {
    const Frame box = GetEffectiveFrame(frame);
    left = std::min(left, box.x);
    top = std::min(top, box.y);
    right = std::max(right, box.x + box.cx);
    bottom = std::max(bottom, box.y + box.cy);
  }
  return {.x = left, .y = top, .cx = right - left, .cy = bottom - top};
}

Frame GetActualFrameOfChild(const GroupFrame& group, const Frame& child) {
  const double sx = Scale(group.frame.cx, group.ch_cx);
  const double sy = Scale(group.frame.cy, group.ch_cy);
  const double px = (child.x - group.ch_x) * sx + group.frame.x;
  const double py = (child.y - group.ch_y) * sy + group.frame.y;
  // The copy carries rotation and flips along, and GetFramesEdge needs the rotation to swap a
  // sideways box.
  Frame out = child;
  if (Sideways(child.rot)) {
    // The child's width runs down the slide, so it takes the vertical scale, and its centre lands
    // where the scaled centre does.
    out.x = std::floor((sx - sy) * child.cx * 0.5 + px);
    // With sx = 2, sy = 1 and a sideways 100 × 40 child at the origin of both spaces, x is 50 and
    // cx is 100, centred on 100, which is twice the old 50. Here y is -20 and cy 80, centred on
    // 20, as before.
    out.y = std::floor((sy - sx) * child.cy * 0.5 + py);
    out.cx = std::floor(sy * child.cx);
    out.cy = std::floor(sx * child.cy);
  } else {
    out.x = std::floor(px);
    out.y = std::floor(py);
    out.cx = std::floor(child.cx * sx);
    out.cy = std::floor(child.cy * sy);
  }
  return out;
}

void UpdateGroupTransform(model::CTTransform2D& xfrm, mutation::pb::CTGroupChildTransform& chx,
                          const std::vector<std::shared_ptr<BaseShape>>& children) {
  const Frame edge = GetFramesEdge(GetFrameFromShape(children));
  SetOffset(*xfrm.mutable_off(), edge.x, edge.y);
  SetExtent(*xfrm.mutable_ext(), edge.cx, edge.cy);
  // Both boxes get the same numbers, so the new group has scale 1 and its children's coordinates
  // keep their meaning.
  SetOffset(*chx.mutable_ch_off(), edge.x, edge.y);
  SetExtent(*chx.mutable_ch_ext(), edge.cx, edge.cy);
}

void UpdateGroupTransform(model::CTTransform2D& xfrm, mutation::pb::CTGroupChildTransform& chx,
                          const std::vector<std::shared_ptr<BaseShape>>& children,
                          const GroupShape& group) {
  const std::vector<Frame> frames = GetFrameFromShape(children);
  // The child offset below is anchored on the first frame, so there must be one. Without children
  // both outputs stay as they came in.
  if (frames.empty()) return;
  const GroupFrame old = GetGroupFrameFromShape(group);
  const double sx = Scale(old.frame.cx, old.ch_cx);
  const double sy = Scale(old.frame.cy, old.ch_cy);
  std::vector<Frame> actual;
  actual.reserve(frames.size());
  for (const Frame& frame : frames) actual.push_back(GetActualFrameOfChild(old, frame));
  const Frame edge = GetFramesEdge(actual);
  // A flipped group mirrors its box about the old box's centre line.
  const double x =
      old.frame.flip_h ? old.frame.x - (edge.x + edge.cx - old.frame.x - old.frame.cx) : edge.x;
  // With flip_h, an old box from 1000 to 1100 and an edge from 1000 to 1150, x is 1000 - (1150 -
  // 1000 - 100) = 950: the growth on the right appears on the left. The vertical direction works
  // alike.
  const double y =
      old.frame.flip_v ? old.frame.y - (edge.y + edge.cy - old.frame.y - old.frame.cy) : edge.y;
  SetOffset(*xfrm.mutable_off(), x, y);
  SetExtent(*xfrm.mutable_ext(), edge.cx, edge.cy);
  // Undoes the scaling with the first child as anchor, whose position is known in both spaces.
  // With sx = 2, edge.x = 1000 and a first child at 150 drawn at 1300, it gives 500 + 150 - 650 =
  // 0.
  SetOffset(*chx.mutable_ch_off(), (edge.x / sx + frames[0].x) - actual[0].x / sx,
            (edge.y / sy + frames[0].y) - actual[0].y / sy);
  // Dividing by the old scale keeps the ratio of extent to child extent, apart from the cut to
  // whole numbers.
  SetExtent(*chx.mutable_ch_ext(), edge.cx / sx, edge.cy / sy);
}

void UpdateGroupTransform(model::CTTransform2D& xfrm, mutation::pb::CTGroupChildTransform& chx,
                          const std::vector<std::shared_ptr<BaseShape>>& children,
                          const GroupShape& group, double rot) {
  const GroupFrame old = GetGroupFrameFromShape(group);
  // Fills in extent, child box and flipped offset as if the group were upright. Only the offset is
  // corrected afterwards, since rotation moves the box but not the children inside it.
  UpdateGroupTransform(xfrm, chx, children, group);
  const Point offset{xfrm.off().x().value(), xfrm.off().y().value()};
  const Point size{static_cast<double>(xfrm.ext().cx().value()),
                   static_cast<double>(xfrm.ext().cy().value())};
  const Point old_centre{std::floor(old.frame.cx * 0.5 + old.frame.x),
                         std::floor(old.frame.cy * 0.5 + old.frame.y)};
  // Taken from the stored, already whole offset and size, so the correction fits the box that the
  // group really gets.
  const Point centre{std::floor(size.x * 0.5 + offset.x), std::floor(size.y * 0.5 + offset.y)};
  // The group turns about its centre; where a change of size moves the centre, the box shifts so
  // that the children stay where they were drawn.
  const Point turned = PointAfterRotate(centre, old_centre, rot);
  // An old 100 × 100 box at the origin that grows to 200 × 100 at 90 degrees moves its centre from
  // (50, 50) to (100, 50). That centre turns to (50, 100), so the offset shifts by (-50, 50).
  SetOffset(*xfrm.mutable_off(), offset.x + (turned.x - centre.x),
            offset.y + (turned.y - centre.y));
}

}  // namespace brevane::docs::core::slide
