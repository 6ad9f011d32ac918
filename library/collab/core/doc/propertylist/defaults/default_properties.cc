/*
 * Builds the properties of new pages, stories and tables, and patches that take formatting off. A
 * patch holds no values: for each property to clear it sets a boolean tag, named like the property
 * with `_i` added. The patches are plain lists of such tags over one helper, so a property missing
 * from a list survives the clearing.
 */
#include "collab/core/doc/propertylist/defaults/default_properties.h"

#include <initializer_list>

namespace brevane::docs::core::doc::propertylist {
namespace {

using model::CTPPr;
using model::CTRPrWml;

// Calls each listed setter with true on one empty message. T can't be deduced from a braced list
// of member pointers, so callers name it. Only setters that take a bool fit the parameter type, so
// listing a setter for a text or number field does not compile.
template <typename T>
T MakeClearingPatch(std::initializer_list<void (T::*)(bool)> tags) {
  T patch;
  for (const auto set_tag : tags) (patch.*set_tag)(true);
  return patch;
}

}  // namespace

// 11906 by 16838 twips is 210 by 297 millimetres, at 1440 twips to the inch. The side margins of
// 1800 are 1.25 inches and leave 8306 twips for text, the width on which the header and footer
// styles place their tabs.
model::CTSectPr DefaultSectPr() {
  model::CTSectPr section;  // In twips.
  section.mutable_pg_sz()->mutable_w()->set_value(11906);
  section.mutable_pg_sz()->mutable_h()->set_value(16838);
  model::CTPageMar& margins = *section.mutable_pg_mar();
  margins.mutable_top()->set_value(1440);
  margins.mutable_right()->set_value(1800);
  margins.mutable_bottom()->set_value(1440);
  margins.mutable_left()->set_value(1800);
  // Measured from the edge of the page, not from the text. Both distances are less than the 1440
  // of the top and bottom margins, which leaves 589 twips for a header and 448 for a footer before
  // they reach the body.
  margins.mutable_header()->set_value(851);
  margins.mutable_footer()->set_value(992);
  margins.mutable_gutter()->set_value(0);
  return section;
}

// Only the type is set. What belongs to one kind of story has messages of its own.
model::CTStoryPr DefaultStoryPr(model::STStoryType type) {
  model::CTStoryPr story;
  story.set_story_type(type);
  return story;
}

// Says only that the table begins here. Style and layout are on the end mark, so code that wants
// them must read that one.
model::CTTbl DefaultTblBegin() {
  model::CTTbl mark;
  mark.mutable_tbl_pr()->mutable_is_begin()->set_value(true);
  return mark;
}

model::CTTbl DefaultTblEnd(const model::CTStyleWml& style) {
  model::CTTbl mark;
  model::CTTblPr& properties = *mark.mutable_tbl_pr();
  // Set explicitly, so that an end mark differs from a message in which `is_begin` is absent, such
  // as a placeholder.
  properties.mutable_is_begin()->set_value(false);
  // Refers to the style by id, so the table finds it only if this same built style is in the
  // document.
  properties.mutable_tbl_style()->mutable_val()->set_value(style.style_id().value());
  // Fixed layout takes the column widths as given rather than fitting them to the content.
  properties.mutable_tbl_layout()->set_type(model::STTblLayoutType_fixed);
  return mark;
}

// The list goes beyond looks: it also takes off numbering, a section break held by the paragraph,
// the tracked change and, through the single `r_pr` tag, all the properties of the paragraph mark.
// A new paragraph property that counts as formatting needs its tag added here.
CTPPr CleanAllPropertiesPPr() {
  return MakeClearingPatch<CTPPr>({&CTPPr::set_p_style_i,
                                   &CTPPr::set_keep_next_i,
                                   &CTPPr::set_keep_lines_i,
                                   &CTPPr::set_page_break_before_i,
                                   &CTPPr::set_frame_pr_i,
                                   &CTPPr::set_widow_control_i,
                                   &CTPPr::set_num_pr_i,
                                   &CTPPr::set_suppress_line_numbers_i,
                                   &CTPPr::set_p_bdr_i,
                                   &CTPPr::set_shd_i,
                                   &CTPPr::set_tabs_i,
                                   &CTPPr::set_suppress_auto_hyphens_i,
                                   &CTPPr::set_kinsoku_i,
                                   &CTPPr::set_word_wrap_i,
                                   &CTPPr::set_overflow_punct_i,
                                   &CTPPr::set_top_line_punct_i,
                                   &CTPPr::set_auto_space_de_i,
                                   &CTPPr::set_auto_space_dn_i,
                                   &CTPPr::set_bidi_i,
                                   &CTPPr::set_adjust_right_ind_i,
                                   &CTPPr::set_snap_to_grid_i,
                                   &CTPPr::set_spacing_i,
                                   &CTPPr::set_ind_i,
                                   &CTPPr::set_contextual_spacing_i,
                                   &CTPPr::set_mirror_indents_i,
                                   &CTPPr::set_suppress_overlap_i,
                                   &CTPPr::set_jc_i,
                                   &CTPPr::set_text_direction_i,
                                   &CTPPr::set_text_alignment_i,
                                   &CTPPr::set_textbox_tight_wrap_i,
                                   &CTPPr::set_outline_lvl_i,
                                   &CTPPr::set_div_id_i,
                                   &CTPPr::set_cnf_style_i,
                                   &CTPPr::set_task_pr_i,
                                   &CTPPr::set_sect_pr_i,
                                   &CTPPr::set_p_pr_change_i,
                                   &CTPPr::set_hint_type_i,
                                   &CTPPr::set_is_placeholder_i,
                                   &CTPPr::set_r_pr_i});
}

// Unlike the patch for paragraphs, this one has no tag for `is_placeholder`, so a run entry that
// stands in for another list's character stays one after clearing. The tracked change and the
// author do go. Properties for complex scripts have tags of their own, such as `b_cs` beside `b`,
// and both must be listed for the pair to go together.
CTRPrWml CleanAllPropertiesRPr() {
  return MakeClearingPatch<CTRPrWml>({&CTRPrWml::set_r_style_i,
                                      &CTRPrWml::set_r_fonts_i,
                                      &CTRPrWml::set_b_i,
                                      &CTRPrWml::set_b_cs_i,
                                      &CTRPrWml::set_i_i,
                                      &CTRPrWml::set_i_cs_i,
                                      &CTRPrWml::set_caps_i,
                                      &CTRPrWml::set_small_caps_i,
                                      &CTRPrWml::set_strike_i,
                                      &CTRPrWml::set_dstrike_i,
                                      &CTRPrWml::set_outline_i,
                                      &CTRPrWml::set_shadow_i,
                                      &CTRPrWml::set_emboss_i,
                                      &CTRPrWml::set_imprint_i,
                                      &CTRPrWml::set_no_proof_i,
                                      &CTRPrWml::set_snap_to_grid_i,
                                      &CTRPrWml::set_vanish_i,
                                      &CTRPrWml::set_web_hidden_i,
                                      &CTRPrWml::set_color_i,
                                      &CTRPrWml::set_spacing_i,
                                      &CTRPrWml::set_w_i,
                                      &CTRPrWml::set_kern_i,
                                      &CTRPrWml::set_position_i,
                                      &CTRPrWml::set_sz_i,
                                      &CTRPrWml::set_sz_cs_i,
                                      &CTRPrWml::set_highlight_i,
                                      &CTRPrWml::set_u_i,
                                      &CTRPrWml::set_effect_i,
                                      &CTRPrWml::set_bdr_i,
                                      &CTRPrWml::set_shd_i,
                                      &CTRPrWml::set_fit_text_i,
                                      &CTRPrWml::set_vert_align_i,
                                      &CTRPrWml::set_rtl_i,
                                      &CTRPrWml::set_cs_i,
                                      &CTRPrWml::set_em_i,
                                      &CTRPrWml::set_lang_i,
                                      &CTRPrWml::set_east_asian_layout_i,
                                      &CTRPrWml::set_spec_vanish_i,
                                      &CTRPrWml::set_o_math_i,
                                      &CTRPrWml::set_r_pr_change_i,
                                      &CTRPrWml::set_author_i});
}

// Sets colour and underline on the run itself, with no reference to a character style, so the look
// does not depend on which styles the document has.
CTRPrWml GeneralHyperLinkRPr() {
  CTRPrWml run;
  run.mutable_color()->mutable_val()->set_value("175CEB");
  run.mutable_u()->set_val(model::STUnderline_single);
  return run;
}

// Covers both properties that GeneralHyperLinkRPr() sets, and a property added there needs its tag
// here. The tags don't tell where a value came from: a colour or underline that the user gave the
// link text is cleared as well.
CTRPrWml CleanHyperlinkRpr() {
  return MakeClearingPatch<CTRPrWml>(
      {&CTRPrWml::set_r_style_i, &CTRPrWml::set_color_i, &CTRPrWml::set_u_i});
}

}  // namespace brevane::docs::core::doc::propertylist
