#include "collab/core/slide/applier/group_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collab/core/slide/applier/appliers.h"
#include "collab/core/slide/page/page_kinds.h"

namespace brevane::docs::core::slide {
namespace {

model::CTTransform2D Transform(double x, double y, int cx, int cy, std::optional<int> rot = {},
                               bool flip_h = false) {
  model::CTTransform2D xfrm;
  xfrm.mutable_off()->mutable_x()->set_value(x);
  xfrm.mutable_off()->mutable_y()->set_value(y);
  xfrm.mutable_ext()->mutable_cx()->set_value(cx);
  xfrm.mutable_ext()->mutable_cy()->set_value(cy);
  if (rot) xfrm.mutable_rot()->set_value(*rot);
  if (flip_h) xfrm.mutable_flip_h()->set_value(true);
  return xfrm;
}

std::shared_ptr<BaseShape> Child(double x, double y, int cx, int cy, std::optional<int> rot = {}) {
  auto shape = std::make_shared<Shape>("s" + std::to_string(x) + std::to_string(cx));
  shape->SetTransform(Transform(x, y, cx, cy, rot));
  return shape;
}

// A group with a transform and the child box (0, 0, 100 × 100), or none when `with_box` is false.
GroupShape Group(const model::CTTransform2D& xfrm, bool with_box = true) {
  GroupShape group("g");
  group.SetTransform(xfrm);
  if (with_box) {
    auto box = std::make_shared<mutation::pb::CTGroupChildTransform>();
    box->mutable_ch_off()->mutable_x()->set_value(0);
    box->mutable_ch_off()->mutable_y()->set_value(0);
    box->mutable_ch_ext()->mutable_cx()->set_value(100);
    box->mutable_ch_ext()->mutable_cy()->set_value(100);
    group.set_ch_xfrm(box);
  }
  return group;
}

// Offset, extent, child offset, child extent.
std::vector<double> Result(const model::CTTransform2D& xfrm,
                           const mutation::pb::CTGroupChildTransform& chx) {
  return {xfrm.off().x().value(),
          xfrm.off().y().value(),
          double(xfrm.ext().cx().value()),
          double(xfrm.ext().cy().value()),
          chx.ch_off().x().value(),
          chx.ch_off().y().value(),
          double(chx.ch_ext().cx().value()),
          double(chx.ch_ext().cy().value())};
}

TEST(GroupGeometryTest, SidewaysRotationsAreThoseBetween45And135And225And315Degrees) {
  const struct {
    int32_t rot;
    bool stands;
  } cases[] = {{0, true},          {2'699'999, true},  {2'700'000, false},
               {8'099'999, false}, {8'100'000, true},  {13'500'000, false},
               {18'900'000, true}, {-5'400'000, true}, {27'000'000, true}};
  for (const auto& row : cases) EXPECT_EQ(IsStandUp(row.rot), row.stands) << row.rot;
}

TEST(GroupGeometryTest, ASidewaysBoxTurnsAboutItsCentre) {
  const Frame turned = GetEffectiveFrame({.cx = 100, .cy = 40, .rot = 5'400'000});
  EXPECT_EQ((std::vector<double>{turned.x, turned.y, turned.cx, turned.cy}),
            (std::vector<double>{30, -30, 40, 100}));
  const Frame odd = GetEffectiveFrame({.cx = 101, .cy = 40, .rot = 5'400'000});
  EXPECT_EQ((std::vector<double>{odd.x, odd.y, odd.cx, odd.cy}),
            (std::vector<double>{30, -30, 40, 101}));
}

TEST(GroupGeometryTest, WorkedExamples) {
  const auto unframed = [](std::vector<std::shared_ptr<BaseShape>> children) {
    model::CTTransform2D xfrm;
    mutation::pb::CTGroupChildTransform chx;
    UpdateGroupTransform(xfrm, chx, children);
    return Result(xfrm, chx);
  };
  const auto framed = [](const GroupShape& group, std::vector<std::shared_ptr<BaseShape>> children,
                         std::optional<double> rot = {}) {
    model::CTTransform2D xfrm;
    mutation::pb::CTGroupChildTransform chx;
    if (rot) {
      UpdateGroupTransform(xfrm, chx, children, group, *rot);
    } else {
      UpdateGroupTransform(xfrm, chx, children, group);
    }
    return Result(xfrm, chx);
  };
  using V = std::vector<double>;
  // One child, no transform: the child's box, and a child box equal to it.
  EXPECT_EQ(unframed({Child(10, 20, 30, 40)}), (V{10, 20, 30, 40, 10, 20, 30, 40}));
  // A child without a transform pulls the box out to the origin.
  EXPECT_EQ(unframed({Child(10, 20, 30, 40), std::make_shared<Shape>("bare")}),
            (V{0, 0, 40, 60, 0, 0, 40, 60}));
  // No child box: the children are read at scale 1 from the group's offset.
  EXPECT_EQ(framed(Group(Transform(1000, 500, 200, 100), false), {Child(10, 20, 30, 40)}),
            (V{1010, 520, 30, 40, 10, 20, 30, 40}));
  // Scaling by 2 across.
  EXPECT_EQ(
      framed(Group(Transform(1000, 500, 200, 100)), {Child(0, 0, 100, 100), Child(150, 0, 50, 50)}),
      (V{1000, 500, 400, 100, 0, 0, 200, 100}));
  // A flipped group mirrors its box about its old centre line.
  EXPECT_EQ(framed(Group(Transform(1000, 1000, 100, 100, {}, true)), {Child(0, 0, 150, 100)}),
            (V{950, 1000, 150, 100, 0, 0, 150, 100}));
  EXPECT_EQ(framed(Group(Transform(1000, 1000, 100, 100, {}, true)), {Child(20, 0, 100, 100)}),
            (V{980, 1000, 100, 100, 20, 0, 100, 100}));
  // A rotated group turns about its centre.
  EXPECT_EQ(framed(Group(Transform(0, 0, 100, 100, 5'400'000)), {Child(0, 0, 200, 100)}, 5'400'000),
            (V{-50, 50, 200, 100, 0, 0, 200, 100}));
  // A rotation of 0 is none.
  EXPECT_EQ(framed(Group(Transform(1000, 500, 200, 100, 0)), {Child(0, 0, 100, 100)}, 0),
            framed(Group(Transform(1000, 500, 200, 100)), {Child(0, 0, 100, 100)}));
}

// A group or child extent of 0 scales by 1 in that direction rather than by 0 or without bound.
TEST(GroupGeometryTest, ZeroExtentsScaleByOne) {
  GroupShape group = Group(Transform(1000, 500, 0, 0));
  auto box = std::make_shared<mutation::pb::CTGroupChildTransform>();
  box->mutable_ch_ext()->mutable_cx()->set_value(0);
  box->mutable_ch_ext()->mutable_cy()->set_value(0);
  group.set_ch_xfrm(box);
  model::CTTransform2D xfrm;
  mutation::pb::CTGroupChildTransform chx;
  UpdateGroupTransform(xfrm, chx, {Child(10, 20, 30, 40)}, group);
  EXPECT_EQ(Result(xfrm, chx), (std::vector<double>{1010, 520, 30, 40, 10, 20, 30, 40}));
}

// The applier recomputes the frame and keeps the group's rotation and flips.
TEST(GroupGeometryTest, RecomputingKeepsRotationAndFlips) {
  Slide page("p", "tree");
  ASSERT_TRUE(page.InsertShapeIntoGroupShape("a", mutation::pb::SHAPE_TYPE_SHAPE, "tree", 0).ok());
  page.GetShapeById("a")->SetTransform(Transform(0, 0, 150, 100));
  page.GroupShapes(page.shape_tree(), "g", {"a"});
  const std::shared_ptr<BaseShape> group = page.GetShapeById("g");
  ASSERT_NE(group, nullptr);
  group->SetTransform(Transform(1000, 1000, 100, 100, {}, true));
  std::static_pointer_cast<GroupShape>(group)->set_ch_xfrm(
      std::make_shared<mutation::pb::CTGroupChildTransform>());
  const ComputeGroupTransformMutation compute("p", "g", "", {});
  ComputeGroupTransformApplier().ApplyInPage(page, compute);
  const model::CTTransform2D& xfrm = *page.GetShapeById("g")->transform();
  EXPECT_TRUE(xfrm.flip_h().value());
  EXPECT_FALSE(xfrm.has_rot());
  EXPECT_EQ(xfrm.off().x().value(), 950);
  EXPECT_EQ(xfrm.ext().cx().value(), 150);
}

}  // namespace
}  // namespace brevane::docs::core::slide
