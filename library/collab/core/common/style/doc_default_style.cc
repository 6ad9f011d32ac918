/*
 * Builds the default style of a document as a tree of protobuf messages. CreateDocDefaultStyle
 * fills the sections in turn, leaving the nested selection styles to SetSelection and the colour
 * pairs to SetRemark. Each value goes through Set into a wrapper message, and the mutable_
 * accessors create these messages on first use, so an untouched field stays absent rather than
 * zero. No state is shared between calls.
 */
#include "collab/core/common/style/doc_default_style.h"

namespace brevane::docs::core::style {
namespace {

// The wrappers' setters, so that each default below reads as one line. Written by the generated
// setters rather than parsed from text: parsing builds the descriptors of the whole style family,
// which every word import paid before its first line of work.
template <typename Wrapper, typename Value>
void Set(Wrapper* wrapper, Value value) {
  wrapper->set_value(value);
}

// Both colours are always written, even when equal, so a reader of either one finds it set.
void SetRemark(RemarkColor* remark, uint32_t background, uint32_t override_background) {
  Set(remark->mutable_bg_color(), background);
  Set(remark->mutable_override_bg_color(), override_background);
}

void SetSelection(SelectionStyle& selection) {
  CursorStyle& cursor = *selection.mutable_cursor();
  // The cursor's colours are texts, while the selection colours below are numbers. The digits
  // 1E6FFF recur in both forms, so a change of that colour has to be made in each place.
  Set(cursor.mutable_color_normal(), "0x1E6FFF");
  Set(cursor.mutable_color_drag(), "0xFF888888");
  Set(cursor.mutable_width_px(), 2);
  Set(cursor.mutable_height_px(), 10);
  Set(cursor.mutable_ball_radius_px(), 6);

  WaterdropStyle& waterdrop = *selection.mutable_waterdrop();
  Set(waterdrop.mutable_opacity_fully_opaque(), 1.0);
  Set(waterdrop.mutable_opacity_fully_transparent(), 0.0);
  Set(waterdrop.mutable_width_px(), 40);
  Set(waterdrop.mutable_height_px(), 40);

  ObjectSelectionStyle& object = *selection.mutable_object_selection();
  Set(object.mutable_range_bg_color(), 0x291E6FFFu);
  Set(object.mutable_override_range_bg_color(), 0x291E6FFFu);
  Set(object.mutable_paragraph_placeholder_color(), 0x291E6FFFu);

  PictureSelectionStyle& picture = *selection.mutable_pic_selection();
  Set(picture.mutable_anchor_color(), 0xFF1E6FFFu);
  Set(picture.mutable_anchor_radius_px(), 8u);
  Set(picture.mutable_anchor_shadow_color(), 0x3E000000u);
  Set(picture.mutable_anchor_stroke_color(), 0xFFFFFFFFu);
  Set(picture.mutable_anchor_stroke_radius_px(), 12);
  Set(picture.mutable_outline_color(), 0xFF1E6FFFu);
  Set(picture.mutable_outline_stroke_width_px(), 1);
}

}  // namespace

// Each call returns a new object, so a caller may change its copy without affecting others.
std::shared_ptr<DefaultStyle> CreateDocDefaultStyle() {
  auto style = std::make_shared<DefaultStyle>();
  DocDefaultStyle& doc = *style->mutable_doc();

  ParagraphDefaultStyle& paragraph = *doc.mutable_paragraph();
  // A twip is a twentieth of a point, so 220 twips are 11 points.
  Set(paragraph.mutable_hint_font_size_twips(), 220.0);
  Set(paragraph.mutable_hint_text_color(), "BBBBBB");
  Set(paragraph.mutable_hint_button_color(), "3A6FF6");

  SignDefaultStyle& sign = *doc.mutable_sign();
  Set(sign.mutable_signbar_height_px(), 96);
  Set(sign.mutable_signbar_table_cell_padding_pt(), 12);
  // Protobuf strings must be valid UTF-8, so this source has to keep that encoding for the Chinese
  // texts here and below.
  Set(sign.mutable_signbar_title_text(), "点击签名");
  Set(sign.mutable_signbar_body_text(), "签名不保证具有法律效力，不能避免被复制");

  CodeBlockDefaultStyle& codeblock = *doc.mutable_codeblock();
  Set(codeblock.mutable_line_height_normal(), 14.0);
  // The code block's normal and dark colours are written with eight digits, its frame colour with
  // six, and none has the 0x prefix of the cursor's colours. Keep each field's form when changing
  // a value.
  Set(codeblock.mutable_color_normal(), "00000033");
  Set(codeblock.mutable_line_height_dark(), 14.0);
  Set(codeblock.mutable_color_dark(), "808080FF");
  Set(codeblock.mutable_frame_color(), "E1E1E1");

  FieldDefaultStyle& field = *doc.mutable_field();
  Set(field.mutable_mention_color(), "3A6FF6");
  Set(field.mutable_hyperlink_color(), "175CEB");
  Set(field.mutable_hyperlink_stroke_size_px(), 1);

  RemarkStyle& remark = *doc.mutable_remark();
  SetRemark(remark.mutable_search_remark_style(), 0xFFF7F18F, 0xFFF7F18F);
  SetRemark(remark.mutable_focus_find_remark_style(), 0xFFBDB76B, 0xFFBDB76B);
  // The only remark style here whose two colours differ.
  SetRemark(remark.mutable_comment_remark_style(), 0xFFE0FBFE, 0xFF94EEFB);
  SetRemark(remark.mutable_mention_remark_style(), 0xFFF7F18F, 0xFFF7F18F);

  SetSelection(*doc.mutable_selection());

  TableDefaultStyle& table = *doc.mutable_table();
  Set(table.mutable_border_color(), "auto");
  Set(table.mutable_border_size(), 4);

  // Not a leftover: the call alone creates the message, so the section counts as present although
  // it holds no values.
  doc.mutable_content_block();

  ImageDefaultStyle& image = *doc.mutable_image();
  Set(image.mutable_load_failed_text(), "图片加载失败，请稍后再试。");
  Set(image.mutable_unsupported_text(), "不支持该图片格式");
  return style;
}

}  // namespace brevane::docs::core::style
