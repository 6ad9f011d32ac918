#include "collab/core/common/vml/watermark.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "collab/ooxml/pb/word.pb.h"

namespace brevane::docs::core::vml {
namespace {

model::CTPictureWml PictureOf(std::initializer_list<const char*> shape_ids) {
  model::CTPictureWml picture;
  for (const char* id : shape_ids) picture.add_shape()->mutable_id_same()->set_value(id);
  return picture;
}

TEST(Watermark, IsToldByTheIdOfTheFirstShape) {
  EXPECT_TRUE(IsWaterMark(PictureOf({"PowerPlusWaterMarkObject357"})));
  EXPECT_TRUE(IsWaterMark(PictureOf({"_WordPictureWatermark1", "other"})));
  EXPECT_FALSE(IsWaterMark(PictureOf({"other", "WordPictureWatermark1"})));
  EXPECT_FALSE(IsWaterMark(PictureOf({"wordpicturewatermark"})));
  EXPECT_FALSE(IsWaterMark(PictureOf({})));
}

}  // namespace
}  // namespace brevane::docs::core::vml
