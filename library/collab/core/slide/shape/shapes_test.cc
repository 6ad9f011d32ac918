/*
 * Exercises the in-memory shape tree: reordering, adding, removing and moving children of groups,
 * merging transforms, copying shapes down to their base kind, creating shapes by kind and editing
 * a chart's subcharts. The group tests build a small group with known ids, apply an operation and
 * compare the resulting id order, which checks membership and z-order at once. Operations change
 * their object in place, so the table-driven tests build a fresh group for each case. The copy
 * tests rely on members being shared by pointer: a change made in place shows through both shapes,
 * a replaced member does not.
 */
#include "collab/core/slide/shape/shapes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace brevane::docs::core::slide {
namespace {

std::vector<std::string> Ids(const GroupShape& group) {
  std::vector<std::string> ids;
  for (const auto& child : group.GetAllShapes()) ids.push_back(child->id());
  return ids;
}

std::unique_ptr<GroupShape> Abc() {
  auto group = std::make_unique<GroupShape>("g");
  for (const char* id : {"A", "B", "C"}) group->AddShape(std::make_shared<Shape>(id));
  return group;
}

TEST(GroupShapeTest, ReordersWithinTheGroup) {
  struct Case {
    int from, to;
    std::vector<std::string> after;
  };
  // Both positions wrap modulo the three children: -3 becomes 0, so A goes last, and 4 becomes 1,
  // so B moves onto its own place. The target is the position the child has afterwards, hence 0 to
  // 2 gives B, C, A.
  const std::vector<Case> cases = {{0, 2, {"B", "C", "A"}},  {2, 0, {"C", "A", "B"}},
                                   {-1, 0, {"C", "A", "B"}}, {-3, 2, {"B", "C", "A"}},
                                   {4, 1, {"A", "B", "C"}},  {1, 1, {"A", "B", "C"}}};
  for (const Case& test : cases) {
    const auto group = Abc();
    group->MoveShape(test.from, test.to);
    EXPECT_EQ(Ids(*group), test.after) << test.from << " to " << test.to;
  }
  struct Step {
    std::string id;
    int op;
    std::vector<std::string> after;
  };
  // Op 0 takes C straight to the first place, while op 2 moves A by one. The other rows must leave
  // the order alone: op 1 on the first child, op 3 on the last, an op value of 7 and an id the
  // group does not hold.
  const std::vector<Step> steps = {{"C", 0, {"C", "A", "B"}}, {"A", 2, {"B", "A", "C"}},
                                   {"A", 1, {"A", "B", "C"}}, {"C", 3, {"A", "B", "C"}},
                                   {"B", 7, {"A", "B", "C"}}, {"X", 3, {"A", "B", "C"}}};
  for (const Step& step : steps) {
    const auto group = Abc();
    group->MoveShape(step.id, static_cast<mutation::pb::ReorderOpType>(step.op));
    EXPECT_EQ(Ids(*group), step.after) << step.id << " " << step.op;
  }
}

TEST(GroupShapeTest, AppendAndLookups) {
  const auto group = Abc();
  // With three children the accepted positions are 0 to 3, so 4 and -1 are refused and 3 appends.
  // The five ids compared below also show that neither refused call left a D behind.
  EXPECT_EQ(group->Append({std::make_shared<Shape>("D")}, 4).code(), 22);
  EXPECT_EQ(group->Append({std::make_shared<Shape>("D")}, -1).error->message,
            "index is nagetive or out of range");
  ASSERT_TRUE(group->Append({std::make_shared<Shape>("D"), std::make_shared<Shape>("E")}, 3).ok());
  EXPECT_EQ(Ids(*group), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  EXPECT_EQ(group->GetShapeByIndex(5), nullptr);
  EXPECT_EQ(*group->GetIndexById("D"), 3);
  EXPECT_EQ(group->GetChildById("Z"), nullptr);
  EXPECT_EQ(group->GetShapeByIndex(3)->parent_id(), "g");
  EXPECT_TRUE(GroupShape("empty").GetAllShapes().empty());
}

TEST(GroupShapeTest, RemovalDescendsPlainGroupsOnly) {
  const auto group = Abc();
  auto inner = std::make_shared<GroupShape>("inner");
  inner->AddShape(std::make_shared<Shape>("I"));
  auto art = std::make_shared<SmartArt>("art");
  art->AddShape(std::make_shared<Shape>("S"));
  group->AddShape(inner);
  group->AddShape(art);
  EXPECT_EQ(group->GetIndexById("I").code(), 34);
  // A SmartArt is a GroupShape by inheritance, yet the descent must stop at it, so S stays
  // although the group holds `art`.
  group->RemoveDescendantById("S");
  EXPECT_EQ(Ids(*art), (std::vector<std::string>{"S"}));
  group->RemoveDescendantById("I");
  EXPECT_TRUE(inner->GetAllShapes().empty());
  group->RemoveDescendantById("nowhere");
  EXPECT_EQ(Ids(*group), (std::vector<std::string>{"A", "B", "C", "inner", "art"}));
}

TEST(GroupShapeTest, MoveShapeToClampsIntoTheDestination) {
  struct Case {
    int from, to;
    std::vector<std::string> source, destination;
  };
  // The source position wraps, so -1 picks C. The expected orders have a negative target count
  // back from the destination's two children before clamping: -1 gives 1, just before Y, while -9
  // gives -7 and clamps to 0. 9 clamps to 2, the end.
  const std::vector<Case> cases = {
      {0, 9, {"B", "C"}, {"X", "Y", "A"}},
      {0, -1, {"B", "C"}, {"X", "A", "Y"}},
      {-1, 0, {"A", "B"}, {"C", "X", "Y"}},
      {1, -9, {"A", "C"}, {"B", "X", "Y"}},
  };
  for (const Case& test : cases) {
    const auto source = Abc();
    GroupShape destination("d");
    destination.AddShape(std::make_shared<Shape>("X"));
    destination.AddShape(std::make_shared<Shape>("Y"));
    source->MoveShapeTo(test.from, destination, test.to);
    EXPECT_EQ(Ids(*source), test.source) << test.from << " to " << test.to;
    EXPECT_EQ(Ids(destination), test.destination) << test.from << " to " << test.to;
    // The moved child arrives with parent id "g", which the destination must overwrite.
    for (const auto& child : destination.GetAllShapes()) EXPECT_EQ(child->parent_id(), "d");
  }
}

TEST(ShapeTest, NewShapesAndTransforms) {
  Picture picture("p");
  EXPECT_EQ(picture.transform(), nullptr);
  EXPECT_TRUE(picture.parent_id().empty());
  EXPECT_EQ(picture.sp_pr()->ByteSizeLong(), 0u);
  EXPECT_TRUE(picture.nv_props()->prefer_relative_resize);
  EXPECT_FALSE(picture.nv_props()->locking.no_crop || picture.nv_props()->hlink_click);

  model::CTTransform2D moved;
  moved.mutable_off()->mutable_x()->set_value(5);
  moved.set_flip_h_i(true);
  // No transform is held yet, so the patch is copied whole and its flag survives.
  picture.MergeTransform(moved);
  EXPECT_TRUE(picture.transform()->flip_h_i());
  model::CTTransform2D rotated;
  rotated.mutable_rot()->set_value(90);
  // This merge goes into the held object: the rotation is added and the offset of 5 stays.
  picture.MergeTransform(rotated);
  EXPECT_EQ(picture.transform()->off().x().value(), 5);
  EXPECT_EQ(picture.transform()->rot().value(), 90);

  // The copy shares the transform object, so an in-place merge keeps both pointers equal, whereas
  // SetTransform gives `picture` a new object and leaves the copy with the old one.
  const Picture copy(picture);
  picture.MergeTransform(rotated);
  EXPECT_EQ(copy.transform(), picture.transform());
  picture.SetTransform(moved);
  EXPECT_NE(copy.transform(), picture.transform());
  picture.ClearTransform();
  picture.ClearTransform();
  EXPECT_EQ(picture.transform(), nullptr);
}

TEST(ShapeTest, NonVisualRecordsMergeAndReset) {
  Connector connector("c");
  // Merging an empty message still makes the link present; presence is separate from content.
  connector.nv_props()->MergeHlinkClick(model::CTHyperlinkDmlA());
  EXPECT_TRUE(connector.nv_props()->hlink_click.has_value());
  model::CTConnectionDmlA start;
  start.set_id_i(true);
  connector.nv_props()->MergeStCxn(start);
  // Unlike the first transform merge above, a first merge here does not keep the flag.
  EXPECT_FALSE(connector.nv_props()->st_cxn->id_i());

  PictureLocking locking;
  locking.no_crop = locking.no_rot = locking.no_grp = true;
  // Reset is called through the base reference and must still clear the flags of the whole picture
  // locking.
  CommonLocking& common = locking;
  common.Reset();
  EXPECT_FALSE(locking.no_crop || locking.no_rot || locking.no_grp);
}

TEST(ShapeTest, NamesAndKindsOfCopies) {
  OleObject ole("o");
  ole.nv_props()->name = "picture";
  ole.frame_nv_props()->name = "frame";
  EXPECT_EQ(ole.name(), "frame");
  // Copying to Picture drops the frame record, so name() goes back to the picture's own non-visual
  // record.
  EXPECT_EQ(Picture(ole).type(), mutation::pb::SHAPE_TYPE_PICTURE);
  EXPECT_EQ(Picture(ole).name(), "picture");
  Equation equation("e");
  equation.nv_props()->name = "math";
  EXPECT_EQ(equation.name(), "math");
  EXPECT_EQ(Shape(equation).type(), mutation::pb::SHAPE_TYPE_SHAPE);
  SmartArt art("s");
  art.AddShape(std::make_shared<Shape>("child"));
  // The plain group keeps the id "s" along with the children, so their parent id still matches.
  const GroupShape group(art);
  EXPECT_EQ(group.type(), mutation::pb::SHAPE_TYPE_GROUP_SHAPE);
  EXPECT_EQ(Ids(group), (std::vector<std::string>{"child"}));
}

TEST(ShapeTest, CreateShapeMakesThePlainKindsOnly) {
  for (const ShapeType kind : {Shape::kType, GroupShape::kType, Connector::kType, Picture::kType}) {
    const std::unique_ptr<BaseShape> shape = CreateShape("new", kind);
    ASSERT_NE(shape, nullptr) << kind;
    EXPECT_EQ(shape->type(), kind);
    EXPECT_EQ(shape->id(), "new");
    EXPECT_EQ(shape->transform(), nullptr);
  }
  // Kinds derived from Shape, Picture or GroupShape are refused too, so a caller must be ready for
  // null.
  for (const ShapeType kind :
       {mutation::pb::SHAPE_TYPE_GRAPHICAL_OBJECT_FRAME_TABLE, Chart::kType,
        GraphicObjectFrame::kType, Ink::kType, Equation::kType, SmartArt::kType, OleObject::kType,
        Model3D::kType, mutation::pb::SHAPE_TYPE_UNKNOWN}) {
    EXPECT_EQ(CreateShape("new", kind), nullptr) << kind;
  }
}

TEST(ChartTest, SubChartsAreAddedRemovedAndExchanged) {
  Chart chart("c");
  const std::shared_ptr<PlotArea> plot = chart.chart_space()->chart->plot_area;
  EXPECT_EQ(plot->FindSubChartByIndex(0), nullptr);
  chart.AddSubChart(0, mutation::pb::SUB_CHART_TYPE_BAR_CHART);
  chart.AddSubChart(1, mutation::pb::SUB_CHART_TYPE_LINE_CHART);
  chart.AddSubChart(0, mutation::pb::SUB_CHART_TYPE_PIE_CHART);
  // Index 7 lies past the end and adds nothing, so four calls leave three subcharts.
  chart.AddSubChart(7, mutation::pb::SUB_CHART_TYPE_AREA_CHART);
  const auto types = [&plot] {
    std::vector<int> all;
    for (const auto& subchart : plot->subcharts()) all.push_back(subchart->type);
    return all;
  };
  EXPECT_EQ(types(), (std::vector<int>{8, 11, 3}));
  // The two entries swap and the middle one stays; shifting, as a group's MoveShape does, would
  // give 11, 3, 8.
  chart.MoveSubChart(0, 2);
  EXPECT_EQ(types(), (std::vector<int>{3, 11, 8}));
  // Equal or out-of-range positions change nothing, so only the removal at 1 takes effect and 11
  // goes.
  chart.MoveSubChart(1, 1);
  chart.MoveSubChart(1, 5);
  chart.RemoveSubChart(1);
  chart.RemoveSubChart(-1);
  EXPECT_EQ(types(), (std::vector<int>{3, 8}));
  // A subchart nobody has filled in has axes index -1 and an empty plot message.
  EXPECT_EQ(plot->FindSubChartByIndex(0)->axes_index, -1);
  EXPECT_EQ(plot->FindSubChartByIndex(0)->plot->ByteSizeLong(), 0u);
  EXPECT_EQ(plot->FindSubChartByIndex(-1), nullptr);
  EXPECT_EQ(plot->FindSubChartByIndex(2), nullptr);
}

}  // namespace
}  // namespace brevane::docs::core::slide
