#include "collab/core/common/style/doc_default_style.h"

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

namespace brevane::docs::core::style {
namespace {

// The defaults as they were first written down, in protobuf's text format.
constexpr char kWritten[] = R"(
paragraph {
  hint_font_size_twips { value: 220 }
  hint_text_color { value: "BBBBBB" }
  hint_button_color { value: "3A6FF6" }
}
sign {
  signbar_height_px { value: 96 }
  signbar_table_cell_padding_pt { value: 12 }
  signbar_title_text { value: "点击签名" }
  signbar_body_text { value: "签名不保证具有法律效力，不能避免被复制" }
}
codeblock {
  line_height_normal { value: 14 }
  color_normal { value: "00000033" }
  line_height_dark { value: 14 }
  color_dark { value: "808080FF" }
  frame_color { value: "E1E1E1" }
}
field {
  mention_color { value: "3A6FF6" }
  hyperlink_color { value: "175CEB" }
  hyperlink_stroke_size_px { value: 1 }
}
remark {
  search_remark_style { bg_color { value: 0xFFF7F18F } override_bg_color { value: 0xFFF7F18F } }
  focus_find_remark_style { bg_color { value: 0xFFBDB76B } override_bg_color { value: 0xFFBDB76B } }
  comment_remark_style { bg_color { value: 0xFFE0FBFE } override_bg_color { value: 0xFF94EEFB } }
  mention_remark_style { bg_color { value: 0xFFF7F18F } override_bg_color { value: 0xFFF7F18F } }
}
selection {
  cursor {
    color_normal { value: "0x1E6FFF" }
    color_drag { value: "0xFF888888" }
    width_px { value: 2 }
    height_px { value: 10 }
    ball_radius_px { value: 6 }
  }
  waterdrop {
    opacity_fully_opaque { value: 1 }
    opacity_fully_transparent { value: 0 }
    width_px { value: 40 }
    height_px { value: 40 }
  }
  object_selection {
    range_bg_color { value: 0x291E6FFF }
    override_range_bg_color { value: 0x291E6FFF }
    paragraph_placeholder_color { value: 0x291E6FFF }
  }
  pic_selection {
    anchor_color { value: 0xFF1E6FFF }
    anchor_radius_px { value: 8 }
    anchor_shadow_color { value: 0x3E000000 }
    anchor_stroke_color { value: 0xFFFFFFFF }
    anchor_stroke_radius_px { value: 12 }
    outline_color { value: 0xFF1E6FFF }
    outline_stroke_width_px { value: 1 }
  }
}
table {
  border_color { value: "auto" }
  border_size { value: 4 }
}
content_block {}
image {
  load_failed_text { value: "图片加载失败，请稍后再试。" }
  unsupported_text { value: "不支持该图片格式" }
}
)";

TEST(DocDefaultStyleTest, TellsEmptyFromAbsent) {
  const auto style = CreateDocDefaultStyle();
  EXPECT_FALSE(style->has_sheet());
  EXPECT_TRUE(style->doc().has_content_block());
  EXPECT_FALSE(style->doc().remark().has_numbering_remark_style());
  EXPECT_TRUE(style->doc().selection().waterdrop().has_opacity_fully_transparent());
  EXPECT_EQ(style->doc().sign().signbar_body_text().value().size(), 57u);
}

TEST(DocDefaultStyleTest, HoldsTheWrittenDefaults) {
  DefaultStyle written;
  ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(kWritten, written.mutable_doc()));
  EXPECT_EQ(CreateDocDefaultStyle()->SerializeAsString(), written.SerializeAsString());
}

}  // namespace
}  // namespace brevane::docs::core::style
