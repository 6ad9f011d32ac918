#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "collab/ooxml/io/presentation/exporter/shape/shape_packers.h"

namespace brevane::docs::ooxml::exporter::slide {
namespace {

// A SmartArt that holds its parts becomes the frame that names them by its key; one that lacks
// them, the group of its drawn shapes.
TEST(SmartArtPackTest, AFrameOfItsPartsOrTheGroupOfItsShapes) {
  auto art = std::make_shared<core::slide::SmartArt>("art");
  art->AddShape(std::make_shared<core::slide::Shape>("drawn"));
  const PackContext context{.page_id = "p"};
  model::CTGroupShapePml bare;
  ASSERT_TRUE(PackShapesToGroupShape({art}, bare, context).ok());
  ASSERT_EQ(bare.eg_group_shape_pml_size(), 1);
  EXPECT_EQ(bare.eg_group_shape_pml(0).grp_sp().eg_group_shape_pml_size(), 1);

  art->data()->mutable_pt_lst()->add_pt();
  art->layout_def()->mutable_unique_id()->set_value("lay");
  art->style_def()->mutable_unique_id()->set_value("sty");
  art->color_def()->mutable_unique_id()->set_value("col");
  model::CTTransform2D xfrm;
  xfrm.mutable_off()->mutable_x()->set_value(5);
  art->SetTransform(xfrm);
  model::CTGroupShapePml framed;
  ASSERT_TRUE(PackShapesToGroupShape({art}, framed, context).ok());
  ASSERT_EQ(framed.eg_group_shape_pml_size(), 1);
  const model::CTGraphicalObjectFramePml& frame = framed.eg_group_shape_pml(0).graphic_frame();
  EXPECT_EQ(frame.nv_graphic_frame_pr().c_nv_pr().id().value(), "art");
  EXPECT_EQ(frame.xfrm().off().x().value(), 5);
  const model::CTRelIds& ids = frame.graphic().graphic_data().rel_ids();
  EXPECT_EQ(ids.dm().value(), "p:art");
  EXPECT_EQ(ids.cs().value(), "p:art");
}

model::CTTextParagraph Paragraph(const std::string& text, const std::string& lang) {
  model::CTTextParagraph paragraph;
  model::CTRegularTextRun& run = *paragraph.add_eg_text_run()->mutable_r();
  run.mutable_t()->set_value(text);
  run.mutable_r_pr()->mutable_lang()->set_value(lang);
  return paragraph;
}

std::vector<std::string> Texts(const model::CTTextBody& body) {
  std::vector<std::string> texts;
  for (const model::CTTextParagraph& p : body.p()) {
    std::string text;
    for (const model::EGTextRun& run : p.eg_text_run()) text += run.r().t().value();
    texts.push_back(text);
  }
  return texts;
}

// A diagram of two drawn shapes: "one" shows the point a, "list" the points b and c, a paragraph
// each. Its members hold the text the model holds.
std::shared_ptr<core::slide::SmartArt> Diagram(const std::u16string& first,
                                               const std::u16string& second) {
  auto art = std::make_shared<core::slide::SmartArt>("art");
  model::CTDataModel& data = *art->data();
  for (const char* id : {"a", "b", "c"}) {
    model::CTPt& point = *data.mutable_pt_lst()->add_pt();
    point.mutable_model_id()->set_value(id);
    *point.mutable_t()->add_p() = Paragraph(std::string("old ") + id, "data-look");
  }
  const std::pair<const char*, const char*> shows[] = {{"a", "one"}, {"c", "list"}, {"b", "list"}};
  int order = 1;
  for (const auto& [source, drawn] : shows) {
    model::CTCxn& cxn = *data.mutable_cxn_lst()->add_cxn();
    cxn.set_type(model::STCxnType_presOf);
    cxn.mutable_src_id()->set_value(source);
    cxn.mutable_dest_id()->set_value(drawn);
    cxn.mutable_src_ord()->set_value(order--);
  }
  model::CTGroupShapeMsDsp& tree = *art->drawing()->mutable_sp_tree();
  model::CTShapeMsDsp& one = *tree.add_eg_group_shape_ms_dsp()->mutable_sp();
  one.mutable_model_id()->set_value("one");
  *one.mutable_tx_body()->add_p() = Paragraph("old a", "drawn-look");
  model::CTShapeMsDsp& list = *tree.add_eg_group_shape_ms_dsp()
                                   ->mutable_grp_sp()
                                   ->add_eg_group_shape_ms_dsp()
                                   ->mutable_sp();
  list.mutable_model_id()->set_value("list");
  *list.mutable_tx_body()->add_p() = Paragraph("old b", "drawn-look");
  *list.mutable_tx_body()->add_p() = Paragraph("old c", "drawn-look");
  for (const auto& [id, text] : {std::pair{"m1", first}, std::pair{"m2", second}}) {
    auto member = std::make_shared<core::slide::Shape>(id);
    member->SetText(text);
    auto look = std::make_shared<model::CTTextCharacterProperties>();
    look->mutable_lang()->set_value("drawn-look");
    member->SetRunProperties(0, static_cast<int>(text.size()), look);
    if (std::string(id) == "m1") {
      art->AddShape(member);
    } else {
      auto inner = std::make_shared<core::slide::GroupShape>("inner");
      inner->AddShape(member);
      art->AddShape(inner);
    }
  }
  art->layout_def()->mutable_unique_id()->set_value("lay");
  art->style_def()->mutable_unique_id()->set_value("sty");
  art->color_def()->mutable_unique_id()->set_value("col");
  return art;
}

// Each drawn shape shows its member's text, look and place; the points that it shows take what an
// edit changed of its text, in their own look, and the points of a shape that shows what it
// showed stay as they were.
TEST(SmartArtPackTest, TheDrawingAndItsDataShowTheTextOfTheMembers) {
  const DiagramText edited = WriteMembersText(*Diagram(u"new a", u"old b\rold c"));
  EXPECT_EQ(Texts(edited.drawing.sp_tree().eg_group_shape_ms_dsp(0).sp().tx_body()),
            std::vector<std::string>{"new a"});
  const model::CTPtList& points = edited.data.pt_lst();
  EXPECT_EQ(Texts(points.pt(0).t()), std::vector<std::string>{"new a"});
  EXPECT_EQ(points.pt(0).t().p(0).eg_text_run(0).r().r_pr().lang().value(), "data-look");
  EXPECT_EQ(Texts(points.pt(1).t()), std::vector<std::string>{"old b"});

  // Each drawn shape is drawn as its member: its properties and place.
  const std::shared_ptr<core::slide::SmartArt> moved = Diagram(u"old a", u"old b\rold c");
  auto& member = static_cast<core::slide::Shape&>(*moved->GetAllShapes()[0]);
  auto properties = std::make_shared<model::CTShapeProperties>();
  properties->mutable_solid_fill();
  member.set_sp_pr(properties);
  model::CTTransform2D at;
  at.mutable_off()->mutable_x()->set_value(7);
  member.SetTransform(at);
  const model::CTShapeMsDsp& drawn =
      WriteMembersText(*moved).drawing.sp_tree().eg_group_shape_ms_dsp(0).sp();
  EXPECT_TRUE(drawn.sp_pr().has_solid_fill());
  EXPECT_EQ(drawn.sp_pr().xfrm().off().x().value(), 7);

  // A shape that shows two points, a paragraph each, in the order of their connections.
  const DiagramText listed = WriteMembersText(*Diagram(u"old a", u"new b\rnew c"));
  EXPECT_EQ(Texts(listed.data.pt_lst().pt(0).t()), std::vector<std::string>{"old a"});
  EXPECT_EQ(Texts(listed.data.pt_lst().pt(1).t()), std::vector<std::string>{"new b"});
  EXPECT_EQ(Texts(listed.data.pt_lst().pt(2).t()), std::vector<std::string>{"new c"});
  // Three paragraphs in a shape of two points cannot be told apart: its points stay.
  const DiagramText third = WriteMembersText(*Diagram(u"old a", u"x\ry\rz"));
  EXPECT_EQ(Texts(third.data.pt_lst().pt(1).t()), std::vector<std::string>{"old b"});
  EXPECT_EQ(third.drawing.sp_tree()
                .eg_group_shape_ms_dsp(1)
                .grp_sp()
                .eg_group_shape_ms_dsp(0)
                .sp()
                .tx_body()
                .p_size(),
            3);
}

// A diagram whose members are no longer its drawn shapes one for one is the group it holds.
TEST(SmartArtPackTest, ADiagramWhoseDrawingIsNotItsMembersIsTheirGroup) {
  const std::shared_ptr<core::slide::SmartArt> art = Diagram(u"a", u"b");
  EXPECT_TRUE(HoldsDiagramParts(*art));
  art->AddShape(std::make_shared<core::slide::Shape>("added"));
  EXPECT_FALSE(HoldsDiagramParts(*art));
  model::CTGroupShapePml out;
  ASSERT_TRUE(PackShapesToGroupShape({art}, out, PackContext{.page_id = "p"}).ok());
  ASSERT_EQ(out.eg_group_shape_pml_size(), 1);
  EXPECT_TRUE(out.eg_group_shape_pml(0).has_grp_sp());
}

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::slide
