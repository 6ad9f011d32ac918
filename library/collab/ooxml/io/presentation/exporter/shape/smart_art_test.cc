#include <gtest/gtest.h>

#include <memory>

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

}  // namespace
}  // namespace brevane::docs::ooxml::exporter::slide
