/*
 * Builds the built-in styles as protobuf messages, in layers. NewStyle gives type, id and name,
 * the other New... helpers add what a family of styles shares, and the public functions supply a
 * name, a row of constants or the last details. Styles are tied together by id alone, so the
 * message passed as a base must be the very one that the document keeps, not a second build of it.
 * Nothing is shared between calls but the constants.
 */
#include "collab/core/doc/propertylist/defaults/builtin_styles.h"

#include <cstdint>

#include "collab/core/base/uniqueid/unique_id.h"

namespace brevane::docs::core::doc::propertylist {
namespace {

using model::CTStyleWml;

// One row of the data from which NewHeadingStyle builds a style. The outline level counts from
// zero, so "heading 1" has level 0, and a size of 480 twips is 24 points, at 20 twips to the
// point.
struct Heading {
  const char* name;
  int32_t outline_level;
  bool bold;
  const char* color;
  double size;  // In twips.
};

constexpr Heading kTitle{"Title", 0, true, "1A1A1A", 480};
constexpr Heading kSubtitle{"Subtitle", 1, true, "5C5C5C", 360};
// Goes through NewHeadingStyle like the headings, so it too has an outline level and stays with
// the next paragraph.
constexpr Heading kComments{"Comments", 0, false, "7E7E7E", 210};
// Indexed by heading number less one. From "heading 5" on, the rows differ only in name and level.
constexpr Heading kHeadings[] = {
    {"heading 1", 0, true, "1A1A1A", 360}, {"heading 2", 1, true, "1A1A1A", 320},
    {"heading 3", 2, true, "1A1A1A", 280}, {"heading 4", 3, true, "1A1A1A", 240},
    {"heading 5", 4, true, "1A1A1A", 220}, {"heading 6", 5, true, "1A1A1A", 220},
    {"heading 7", 6, true, "1A1A1A", 220}, {"heading 8", 7, true, "1A1A1A", 220},
    {"heading 9", 8, true, "1A1A1A", 220},
};

constexpr int32_t kHeadingPriority = 9;
constexpr int32_t kTableGridPriority = 39;
// The largest number is the lowest priority, as styles are sorted by ascending value.
constexpr int32_t kLowestPriority = 99;

// 408 / 240 gives 1.7 lines.
constexpr double kHeadingLineSpacing = 408;  // In 240ths of a line.
// The page width less both side margins: 11906 - 1800 - 1800 = 8306. It must change along with
// DefaultSectPr(), or the right tab of headers and footers no longer meets the margin.
constexpr double kTextWidth = 8306;          // Between the margins of DefaultSectPr(), in twips.
constexpr double kHeaderFontSize = 180;      // In twips.
constexpr double kCellSideMargin = 108;      // In twips.
// 6 / 8 gives a line of 0.75 points.
constexpr int32_t kBorderWidth = 6;          // In eighths of a point.

// Sets the value of one of the many messages that hold a single wrapped `val`.
void SetVal(auto* element, const auto& value) { element->mutable_val()->set_value(value); }

// Sets the size for complex scripts too, which WordprocessingML keeps apart. With `sz` alone,
// Arabic or Hebrew text would keep the size it inherits.
void SetFontSize(CTStyleWml& style, double twips) {
  SetVal(style.mutable_r_pr()->mutable_sz(), twips);
  SetVal(style.mutable_r_pr()->mutable_sz_cs(), twips);
}

// The space between border and content is in points, unlike the width. The colour is six hex
// digits or the name of an enumerator.
void SetBorder(model::CTBorderWml* border, int32_t space, const char* color) {
  border->set_val(model::STBorder_single);
  border->mutable_sz()->set_value(kBorderWidth);
  border->mutable_space()->set_value(space);
  border->mutable_color()->set_value(color);
}

// Number and unit go together: `dxa` says that the number is in twips.
void SetWidth(model::CTTblWidth* width, double twips) {
  width->mutable_w()->set_value(twips);
  width->set_type(model::STTblWidth_dxa);
}

// Appends, so the tabs stand in the order of the calls.
void AddTab(model::CTTabs& tabs, model::STTabJc alignment, double twips) {
  model::CTTabStop& tab = *tabs.add_tab();
  tab.set_val(alignment);
  tab.mutable_pos()->set_value(twips);
}

// The id is what other styles and tables refer to. It differs from build to build, so code that
// looks for a built-in style across documents can't rely on it.
CTStyleWml NewStyle(model::STStyleType type, const char* name) {
  CTStyleWml style;
  style.set_type(type);
  style.mutable_style_id()->set_value(uniqueid::GenerateRandomId());
  SetVal(style.mutable_name(), name);
  return style;
}

// A style that lists show last, and only once it is used.
CTStyleWml NewMinorStyle(model::STStyleType type, const char* name) {
  CTStyleWml style = NewStyle(type, name);
  SetVal(style.mutable_ui_priority(), kLowestPriority);
  SetVal(style.mutable_unhide_when_used(), true);
  return style;
}

// A style that applies where content of its type names none. It is kept out of style lists until
// it is used, by `semi_hidden` here and `unhide_when_used` from NewMinorStyle.
CTStyleWml NewHiddenDefaultStyle(model::STStyleType type, const char* name) {
  CTStyleWml style = NewMinorStyle(type, name);
  SetVal(style.mutable_semi_hidden(), true);
  style.mutable_default_keyword()->set_value(true);
  return style;
}

CTStyleWml NewHeadingStyle(const Heading& heading, const CTStyleWml& base) {
  CTStyleWml style = NewStyle(model::STStyleType_paragraph, heading.name);
  SetVal(style.mutable_based_on(), base.style_id().value());
  // The paragraph typed after a heading goes back to the base style.
  SetVal(style.mutable_next(), base.style_id().value());
  SetVal(style.mutable_ui_priority(), kHeadingPriority);
  SetVal(style.mutable_q_format(), true);

  model::CTPPrGeneral& paragraph = *style.mutable_p_pr();
  SetVal(paragraph.mutable_keep_next(), true);
  SetVal(paragraph.mutable_keep_lines(), true);
  SetVal(paragraph.mutable_outline_lvl(), heading.outline_level);
  model::CTSpacing& spacing = *paragraph.mutable_spacing();
  // The zeros are written out so that they override any spacing that the base has. Left unset,
  // they would be inherited.
  spacing.mutable_before()->set_value(0);
  spacing.mutable_after()->set_value(0);
  spacing.mutable_line()->set_value(kHeadingLineSpacing);
  // With the `auto` rule the line value counts in 240ths of a line. Another rule would read the
  // same 408 as twips.
  spacing.set_line_rule(model::STLineSpacingRule_auto);

  // Set even when false, as for "Comments", so that a bold base does not show through.
  SetVal(style.mutable_r_pr()->mutable_b(), heading.bold);
  SetVal(style.mutable_r_pr()->mutable_b_cs(), heading.bold);
  SetVal(style.mutable_r_pr()->mutable_color(), heading.color);
  SetFontSize(style, heading.size);
  return style;
}

// Takes the style by value and returns it, so it can wrap any builder. It replaces an alignment
// set earlier.
CTStyleWml Centered(CTStyleWml style) {
  style.mutable_p_pr()->mutable_jc()->set_val(model::STJcWml_center);
  return style;
}

// What headers and footers share. The centre tab falls at 8306 / 2 = 4153 twips and the right one
// at 8306, so two tab characters split a line into left, middle and right parts.
CTStyleWml NewMarginStyle(const char* name, const CTStyleWml& base) {
  CTStyleWml style = Centered(NewMinorStyle(model::STStyleType_paragraph, name));
  SetVal(style.mutable_based_on(), base.style_id().value());
  model::CTTabs& tabs = *style.mutable_p_pr()->mutable_tabs();
  AddTab(tabs, model::STTabJc_center, kTextWidth / 2);
  AddTab(tabs, model::STTabJc_right, kTextWidth);
  tabs.mutable_tab_op()->set_op_type(model::custom::Set);
  // Keeps the small lines from being stretched to the pitch of a document grid.
  SetVal(style.mutable_p_pr()->mutable_snap_to_grid(), false);
  SetFontSize(style, kHeaderFontSize);
  return style;
}

}  // namespace

CTStyleWml DefaultNormalStyle() {
  CTStyleWml style = NewStyle(model::STStyleType_paragraph, "Normal");
  style.mutable_default_keyword()->set_value(true);
  // Written out because WordprocessingML takes widow control as on where nothing sets it.
  SetVal(style.mutable_p_pr()->mutable_widow_control(), false);
  style.mutable_p_pr()->mutable_jc()->set_val(model::STJcWml_left);
  return style;
}

CTStyleWml DefaultTitleStyle(const CTStyleWml& base) {
  return Centered(NewHeadingStyle(kTitle, base));
}

CTStyleWml DefaultSubtitleStyle(const CTStyleWml& base) {
  return Centered(NewHeadingStyle(kSubtitle, base));
}

CTStyleWml DefaultHeading1Style(const CTStyleWml& base) {
  return NewHeadingStyle(kHeadings[0], base);
}
CTStyleWml DefaultHeading2Style(const CTStyleWml& base) {
  return NewHeadingStyle(kHeadings[1], base);
}
CTStyleWml DefaultHeading3Style(const CTStyleWml& base) {
  return NewHeadingStyle(kHeadings[2], base);
}
CTStyleWml DefaultHeading4Style(const CTStyleWml& base) {
  return NewHeadingStyle(kHeadings[3], base);
}
CTStyleWml DefaultHeading5Style(const CTStyleWml& base) {
  return NewHeadingStyle(kHeadings[4], base);
}
CTStyleWml DefaultHeading6Style(const CTStyleWml& base) {
  return NewHeadingStyle(kHeadings[5], base);
}
CTStyleWml DefaultHeading7Style(const CTStyleWml& base) {
  return NewHeadingStyle(kHeadings[6], base);
}
CTStyleWml DefaultHeading8Style(const CTStyleWml& base) {
  return NewHeadingStyle(kHeadings[7], base);
}
CTStyleWml DefaultHeading9Style(const CTStyleWml& base) {
  return NewHeadingStyle(kHeadings[8], base);
}

CTStyleWml DefaultCommentsStyle(const CTStyleWml& base) { return NewHeadingStyle(kComments, base); }

CTStyleWml DefaultHeaderStyle(const CTStyleWml& base) {
  // The rule under the text, one point below it, is all that sets this style apart from the
  // footer's.
  CTStyleWml style = NewMarginStyle("header", base);
  // The model holds a colour that is no number as the name of its enumerator.
  SetBorder(style.mutable_p_pr()->mutable_p_bdr()->mutable_bottom(), 1, "STHexColorAuto_auto");
  return style;
}

CTStyleWml DefaultFooterStyle(const CTStyleWml& base) { return NewMarginStyle("footer", base); }

CTStyleWml DefaultNormalTableStyle() {
  CTStyleWml style = NewHiddenDefaultStyle(model::STStyleType_table, "Normal Table");
  SetWidth(style.mutable_tbl_pr()->mutable_tbl_ind(), 0);
  model::CTTblCellMar& margins = *style.mutable_tbl_pr()->mutable_tbl_cell_mar();
  SetWidth(margins.mutable_top(), 0);
  // 108 twips is 5.4 points on either side, while top and bottom get none.
  SetWidth(margins.mutable_left(), kCellSideMargin);
  SetWidth(margins.mutable_bottom(), 0);
  SetWidth(margins.mutable_right(), kCellSideMargin);
  style.mutable_tc_pr()->mutable_v_align()->set_val(model::STVerticalJc_center);
  return style;
}

// The base should be a table style, as a style inherits only from one of its own type. The inside
// borders draw the lines between cells, so all six are needed for a full grid.
CTStyleWml DefaultTableGridStyle(const CTStyleWml& base) {
  CTStyleWml style = NewStyle(model::STStyleType_table, "Table Grid");
  SetVal(style.mutable_based_on(), base.style_id().value());
  SetVal(style.mutable_ui_priority(), kTableGridPriority);
  model::CTTblBorders& borders = *style.mutable_tbl_pr()->mutable_tbl_borders();
  for (model::CTBorderWml* border :
       {borders.mutable_top(), borders.mutable_left(), borders.mutable_bottom(),
        borders.mutable_right(), borders.mutable_inside_h(), borders.mutable_inside_v()}) {
    SetBorder(border, 0, "CBCDD1");
  }
  return style;
}

CTStyleWml DefaultHyperLinkStyle() {
  CTStyleWml style = NewMinorStyle(model::STStyleType_character, "Hyperlink");
  model::CTRPrWml& run = *style.mutable_r_pr();
  SetVal(run.mutable_color(), "1E6FFF");
  // The theme colour takes precedence over the literal one, which serves where the theme can't be
  // resolved.
  run.mutable_color()->set_theme_color(model::STThemeColor_hyperlink);
  run.mutable_u()->set_val(model::STUnderline_single);
  return style;
}

CTStyleWml DefaultParagraphFontStyle() {
  return NewHiddenDefaultStyle(model::STStyleType_character, "Default Paragraph Font");
}

}  // namespace brevane::docs::core::doc::propertylist
