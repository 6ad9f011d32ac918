/*
 * Tests the group geometry in three ways: small cases with results worked out by hand, 500 random
 * groups compared with a separate Python version of the formulas, and one run through
 * ComputeGroupTransformApplier on a real page. The helpers build transforms, children and groups,
 * and Result flattens the two outputs into eight numbers that the expectations and the script list
 * in the same order. The random test writes its cases and the script to a temporary folder, so it
 * needs popen and a Python 3 at /usr/bin/python3.
 */
#include "collab/core/slide/applier/group_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bedrock/nio/local/temporary_directory.h"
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
  // Written only when given, so a test can tell a group without a rotation from one whose rotation
  // is 0; the applier picks its overload by that difference.
  if (rot) xfrm.mutable_rot()->set_value(*rot);
  if (flip_h) xfrm.mutable_flip_h()->set_value(true);
  return xfrm;
}

std::shared_ptr<BaseShape> Child(double x, double y, int cx, int cy, std::optional<int> rot = {}) {
  // The id is made from x and cx only, so children that agree in both share an id. That does no
  // harm here, as these shapes are handed over in a vector and not looked up on a page.
  auto shape = std::make_shared<Shape>("s" + std::to_string(x) + std::to_string(cx));
  shape->SetTransform(Transform(x, y, cx, cy, rot));
  return shape;
}

// A group with a transform and the child box (0, 0, 100 × 100), or none when `with_box` is false.
GroupShape Group(const model::CTTransform2D& xfrm, bool with_box = true) {
  GroupShape group("g");
  group.SetTransform(xfrm);
  // Without a box the group has a null child transform, which sends GetGroupFrameFromShape down
  // its early return with scale 1.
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
  // The order is fixed by the reference script's output line and by the literal vectors in the
  // tests; changing it here means changing both.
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
  // The rows sit on the edges of the ranges: 2700000 is 45 degrees, 8100000 is 135, 13500000 is
  // 225 and 18900000 is 315, with one unit below the first two. The last two, -90 and 450 degrees,
  // would be sideways if the angle were normalised.
  const struct {
    int32_t rot;
    bool stands;
  } cases[] = {{0, true},          {2'699'999, true},  {2'700'000, false},
               {8'099'999, false}, {8'100'000, true},  {13'500'000, false},
               {18'900'000, true}, {-5'400'000, true}, {27'000'000, true}};
  for (const auto& row : cases) EXPECT_EQ(IsStandUp(row.rot), row.stands) << row.rot;
}

TEST(GroupGeometryTest, ASidewaysBoxTurnsAboutItsCentre) {
  // Half the difference of the sides is (100 - 40) / 2 = 30, so the box moves 30 right and 30 up
  // while its sides swap.
  const Frame turned = GetEffectiveFrame({.cx = 100, .cy = 40, .rot = 5'400'000});
  EXPECT_EQ((std::vector<double>{turned.x, turned.y, turned.cx, turned.cy}),
            (std::vector<double>{30, -30, 40, 100}));
  // An odd difference shows the rounding: half is 30.5, x is floored from 30.5 to 30 and y is
  // raised from -30.5 to -30. With floor on both, y would be -31.
  const Frame odd = GetEffectiveFrame({.cx = 101, .cy = 40, .rot = 5'400'000});
  EXPECT_EQ((std::vector<double>{odd.x, odd.y, odd.cx, odd.cy}),
            (std::vector<double>{30, -30, 40, 101}));
}

TEST(GroupGeometryTest, WorkedExamples) {
  // Runs the overload for a group that has no transform yet, starting from empty outputs.
  const auto unframed = [](std::vector<std::shared_ptr<BaseShape>> children) {
    model::CTTransform2D xfrm;
    mutation::pb::CTGroupChildTransform chx;
    UpdateGroupTransform(xfrm, chx, children);
    return Result(xfrm, chx);
  };
  // Runs one of the overloads for a group with a transform. The rotated one is chosen by rot
  // alone, so a rotated group must have its angle passed here as well as set in its transform.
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
  // The child spans 1020 to 1120 in an old box from 1000 to 1100, so the mirrored x is 1000 -
  // (1120 - 1000 - 100) = 980. The child box still starts at 20, since flips don't touch it.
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
  // The group's own extent is 0 in both directions, which would give a scale of 0 if it were
  // divided by a child extent.
  GroupShape group = Group(Transform(1000, 500, 0, 0));
  auto box = std::make_shared<mutation::pb::CTGroupChildTransform>();
  // The zeros are set explicitly. Left out, the child extents would fall back to 1 and the case of
  // a child extent of 0 wouldn't be reached.
  box->mutable_ch_ext()->mutable_cx()->set_value(0);
  box->mutable_ch_ext()->mutable_cy()->set_value(0);
  group.set_ch_xfrm(box);
  model::CTTransform2D xfrm;
  mutation::pb::CTGroupChildTransform chx;
  UpdateGroupTransform(xfrm, chx, {Child(10, 20, 30, 40)}, group);
  // At scale 1 the child at (10, 20) lands at (1010, 520) with its size unchanged, and the child
  // box is simply the child's own box.
  EXPECT_EQ(Result(xfrm, chx), (std::vector<double>{1010, 520, 30, 40, 10, 20, 30, 40}));
}

// The frame formulas as plain arithmetic, written apart from the code: one case a line ("kind gx gy
// gcx gcy grot flip_h flip_v has_box bx by bcx bcy n", then "has x y cx cy rot" per child; kind 0
// is a group without a transform, 1 unrotated, 2 rotated), one line of eight results out.
constexpr const char* kReference = R"(import math, sys
def t(v): return float(max(-2**31, min(2**31 - 1, math.trunc(v))))
def sideways(rot):
    d = t(rot) / 60000.0
    return 45 <= d < 135 or 225 <= d < 315
def effective(f):
    x, y, cx, cy, rot = f
    if not sideways(rot): return f
    h = (cx - cy) * 0.5
    return (math.floor(x + h), math.ceil(y - h), cy, cx, 0)
def edge(frames):
    boxes = [effective(f) for f in frames]
    l = min(b[0] for b in boxes); tp = min(b[1] for b in boxes)
    r = max(b[0] + b[2] for b in boxes); b_ = max(b[1] + b[3] for b in boxes)
    return (l, tp, r - l, b_ - tp)
def scale(e, c): return 1.0 if e == 0 or c == 0 else e / c
def actual(g, c):
    gx, gy, gcx, gcy, bx, by, bcx, bcy = g
    sx, sy = scale(gcx, bcx), scale(gcy, bcy)
    px = (c[0] - bx) * sx + gx; py = (c[1] - by) * sy + gy
    if sideways(c[4]):
        return (math.floor((sx - sy) * c[2] * 0.5 + px), math.floor((sy - sx) * c[3] * 0.5 + py),
                math.floor(sy * c[2]), math.floor(sx * c[3]), c[4])
    return (math.floor(px), math.floor(py), math.floor(c[2] * sx), math.floor(c[3] * sy), c[4])
for line in open(sys.argv[1]):
    v = [float(n) for n in line.split()]
    kind, gx, gy, gcx, gcy, grot, fh, fv, has_box, bx, by, bcx, bcy, n = v[:14]
    kids = [v[14 + 6 * i:20 + 6 * i] for i in range(int(n))]
    frames = [tuple(k[1:6]) if k[0] else (0, 0, 0, 0, 0) for k in kids]
    if kind == 0:
        e = edge(frames)
        out = [t(e[0]), t(e[1]), t(e[2]), t(e[3])] * 2
    else:
        dcx = gcx if gcx else 1.0; dcy = gcy if gcy else 1.0
        box = (bx, by, bcx, bcy) if has_box else (0, 0, dcx, dcy)
        g = (gx, gy, gcx, gcy) + box
        sx, sy = scale(gcx, box[2]), scale(gcy, box[3])
        a = [actual(g, f) for f in frames]
        e = edge(a)
        nx = gx - (e[0] + e[2] - gx - gcx) if fh else e[0]
        ny = gy - (e[1] + e[3] - gy - gcy) if fv else e[1]
        out = [t(nx), t(ny), t(e[2]), t(e[3]),
               t((e[0] / sx + frames[0][0]) - a[0][0] / sx),
               t((e[1] / sy + frames[0][1]) - a[0][1] / sy), t(e[2] / sx), t(e[3] / sy)]
        if kind == 2:
            c0 = (math.floor(gcx * 0.5 + gx), math.floor(gcy * 0.5 + gy))
            c1 = (math.floor(out[2] * 0.5 + out[0]), math.floor(out[3] * 0.5 + out[1]))
            r = grot / 60000 * 0.017453292519943295
            d = (c1[0] - c0[0], c1[1] - c0[1])
            rx = (math.cos(r) * d[0] - math.sin(r) * d[1]) + c0[0]
            ry = c0[1] + (math.sin(r) * d[0] + math.cos(r) * d[1])
            out[0], out[1] = t(out[0] + (rx - c1[0])), t(out[1] + (ry - c1[1]))
    print(" ".join(repr(x) for x in out))
)";

// Random groups of up to four children, rotated, sideways, flipped, without a transform or a
// child box, and with extents of 0, against the reference above: every result within one unit.
TEST(GroupGeometryTest, RandomFramesMatchAReferenceOfTheFormulas) {
  // A fixed seed repeats the same cases from run to run with the same standard library, so a
  // failure can be reproduced.
  std::mt19937 random(48122);
  const auto pick = [&](int low, int high) {
    // Both bounds are inclusive, so pick(0, 9) == 0 holds for about one draw in ten.
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const auto rotation = [&] {
    // The angles at which the sideways test changes its answer, plus 0 and two outside the range
    // from 0 to 360 degrees. Even draws over the whole range would hardly ever hit them.
    constexpr int kEdges[] = {0,          2'700'000,  8'100'000, 13'500'000,
                              18'900'000, -5'400'000, 27'000'000};
    // Half of the draws take one of the edge angles, the other half an angle between -360 and 360
    // degrees.
    return pick(0, 1) == 0 ? kEdges[pick(0, 6)] : pick(-21'600'000, 21'600'000);
  };
  std::ostringstream cases;
  std::vector<std::vector<double>> results;
  for (int round = 0; round < 500; ++round) {
    const int kind = pick(0, 2);
    const double gx = pick(-5000, 5000), gy = pick(-5000, 5000);
    // An extent of 0 is drawn on purpose about one time in ten for each direction, so that the
    // rule of scale 1 meets the other formulas too.
    const int gcx = pick(0, 9) == 0 ? 0 : pick(1, 5000), gcy = pick(0, 9) == 0 ? 0 : pick(1, 5000);
    // Only kind 2 has a rotation; the 0 written for the others keeps the number of fields on the
    // line constant.
    const int grot = kind == 2 ? rotation() : 0;
    const bool flip_h = pick(0, 1) == 1, flip_v = pick(0, 1) == 1;
    // About a quarter of the groups get no child box. Its numbers are drawn and written all the
    // same, and the script ignores them when the flag is 0.
    const bool has_box = pick(0, 3) != 0;
    const double bx = pick(-3000, 3000), by = pick(-3000, 3000);
    const int bcx = pick(0, 9) == 0 ? 0 : pick(1, 5000), bcy = pick(0, 9) == 0 ? 0 : pick(1, 5000);
    const int count = pick(1, 4);
    // The script takes the first 14 numbers by position, so this order must match its unpacking.
    // Flags print as 0 or 1, and the whole numbers used here are small enough for the stream's
    // default six digits to print them exactly.
    cases << kind << ' ' << gx << ' ' << gy << ' ' << gcx << ' ' << gcy << ' ' << grot << ' '
          << flip_h << ' ' << flip_v << ' ' << has_box << ' ' << bx << ' ' << by << ' ' << bcx
          << ' ' << bcy << ' ' << count;
    std::vector<std::shared_ptr<BaseShape>> children;
    for (int i = 0; i < count; ++i) {
      auto child = std::make_shared<Shape>("c" + std::to_string(i));
      // About one child in eight gets no transform and must be read as a zero box at the origin.
      const bool framed = pick(0, 7) != 0;
      const double x = pick(-4000, 4000), y = pick(-4000, 4000);
      const int cx = pick(0, 4000), cy = pick(0, 4000), rot = rotation();
      if (framed) child->SetTransform(Transform(x, y, cx, cy, rot));
      // Six numbers follow for each child even when it has no transform, because the script finds
      // child i at position 14 + 6 * i.
      cases << ' ' << framed << ' ' << x << ' ' << y << ' ' << cx << ' ' << cy << ' ' << rot;
      children.push_back(child);
    }
    cases << '\n';
    model::CTTransform2D xfrm;
    mutation::pb::CTGroupChildTransform chx;
    if (kind == 0) {
      // No group is built for kind 0, so the group numbers drawn above play no part in the result.
      UpdateGroupTransform(xfrm, chx, children);
    } else {
      // Kind 1 passes no rotation at all instead of 0. The helper's fixed 100 × 100 child box is
      // turned off, as a random one may be set below.
      GroupShape group =
          Group(Transform(gx, gy, gcx, gcy, kind == 2 ? std::optional(grot) : std::nullopt, flip_h),
                false);
      // The Transform helper takes only the horizontal flip, so the vertical one is set on the
      // group's own transform afterwards.
      if (flip_v) group.transform()->mutable_flip_v()->set_value(true);
      if (has_box) {
        auto box = std::make_shared<mutation::pb::CTGroupChildTransform>();
        box->mutable_ch_off()->mutable_x()->set_value(bx);
        box->mutable_ch_off()->mutable_y()->set_value(by);
        box->mutable_ch_ext()->mutable_cx()->set_value(bcx);
        box->mutable_ch_ext()->mutable_cy()->set_value(bcy);
        group.set_ch_xfrm(box);
      }
      if (kind == 2) {
        // The angle is passed separately, because this overload turns by its argument and doesn't
        // read the one in the group's transform.
        UpdateGroupTransform(xfrm, chx, children, group, grot);
      } else {
        UpdateGroupTransform(xfrm, chx, children, group);
      }
    }
    // One result is kept for each case line, in the same order, so the comparison below can pair
    // them by position.
    results.push_back(Result(xfrm, chx));
  }

  // Must stay alive until the script has finished, since both files lie in this folder.
  const nio::TemporaryDirectory folder = nio::TemporaryDirectory::Create().Take();
  const std::string script = folder.path().text() + "/reference.py";
  const std::string input = folder.path().text() + "/cases";
  // The stream is a temporary, destroyed at the end of the statement, which flushes and closes the
  // file before Python opens it. A named stream still open at that point could leave the script
  // with only part of the text.
  std::ofstream(script) << kReference;
  std::ofstream(input) << cases.str();
  std::string output;
  // If the pipe can't be opened, output stays empty and the first getline assertion below fails,
  // so the test can't pass without the reference.
  if (FILE* pipe = popen(("/usr/bin/python3 " + script + " " + input).c_str(), "r")) {
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    // pclose waits for the script and returns its exit status, so an exception in Python, or a
    // missing interpreter, fails here and not as a puzzling mismatch of numbers.
    ASSERT_EQ(pclose(pipe), 0);
  }
  std::istringstream lines(output);
  std::istringstream inputs(cases.str());
  for (const std::vector<double>& got : results) {
    std::string line, given;
    // Running out of lines stops the test, as there is nothing left to compare the remaining
    // results with.
    ASSERT_TRUE(std::getline(lines, line));
    // The input line is read in step only to be printed with a failure, so that the failing case
    // can be traced by hand.
    std::getline(inputs, given);
    std::istringstream numbers(line);
    for (size_t i = 0; i < got.size(); ++i) {
      double expected = 0;
      ASSERT_TRUE(numbers >> expected);
      // One unit is allowed because results are cut to whole numbers: a tiny floating-point
      // difference, say 99.9999 against 100, becomes a full unit after the cut.
      EXPECT_LE(std::abs(got[i] - expected), 1.0) << "result " << i << " of " << given;
    }
  }
  // An extra line would mean that cases and results had got out of step. The string output is only
  // reused here as a place to read into.
  EXPECT_FALSE(std::getline(lines, output));
}

// The applier recomputes the frame and keeps the group's rotation and flips.
TEST(GroupGeometryTest, RecomputingKeepsRotationAndFlips) {
  Slide page("p", "tree");
  // The shape goes in directly under the page's shape tree, whose id is the second constructor
  // argument.
  ASSERT_TRUE(page.InsertShapeIntoGroupShape("a", mutation::pb::SHAPE_TYPE_SHAPE, "tree", 0).ok());
  // Wider than the 100 that the group is given below, so that recomputing has to enlarge the box
  // and a lost flip would show in the offset.
  page.GetShapeById("a")->SetTransform(Transform(0, 0, 150, 100));
  page.GroupShapes(page.shape_tree(), "g", {"a"});
  const std::shared_ptr<BaseShape> group = page.GetShapeById("g");
  ASSERT_NE(group, nullptr);
  // Flipped horizontally but without a rotation, so the applier takes the overload for unrotated
  // groups.
  group->SetTransform(Transform(1000, 1000, 100, 100, {}, true));
  // Present but empty: the child offset reads as 0 and the child extents fall back to the group's
  // 100, which gives scale 1.
  std::static_pointer_cast<GroupShape>(group)->set_ch_xfrm(
      std::make_shared<mutation::pb::CTGroupChildTransform>());
  const ComputeGroupTransformMutation compute("p", "g", "", {});
  // Called on the page directly, without Check before it, so this covers the apply step alone.
  ComputeGroupTransformApplier().ApplyInPage(page, compute);
  const model::CTTransform2D& xfrm = *page.GetShapeById("g")->transform();
  EXPECT_TRUE(xfrm.flip_h().value());
  // The field has to stay absent, and not merely be 0, because ComputeTransform copies only the
  // fields that the old transform has.
  EXPECT_FALSE(xfrm.has_rot());
  // The child reaches from 1000 to 1150, 50 beyond the old right edge at 1100, and the flip moves
  // that growth to the left: 1000 - 50 = 950. An unflipped group would stay at 1000.
  EXPECT_EQ(xfrm.off().x().value(), 950);
  EXPECT_EQ(xfrm.ext().cx().value(), 150);
}

}  // namespace
}  // namespace brevane::docs::core::slide
