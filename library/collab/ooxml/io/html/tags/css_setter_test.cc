/*
 * Checks the CSS setters by tables of declarations and the protobuf they should produce. The style
 * tests build the attributes from a case, apply a row table or the line and alignment setters to a
 * fresh style, and compare it with the expected message parsed from text. The border and list
 * tests compare printed messages instead, so their expectations follow the printer's field order
 * and blanks.
 */
#include "collab/ooxml/io/html/tags/css_setter.h"

#include <google/protobuf/text_format.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brevane::docs::ooxml::importer::html {
namespace {

// The css pairs are listed in the order a reader would write them, but that order has no effect on
// the result: precedence comes from the row tables.
struct Case {
  std::vector<std::pair<std::string, std::string>> css;
  std::string expected;  // The style, as protobuf text.
};

core::css::CssAttr Css(const Case& test) {
  core::css::CssAttr css;
  // Assignment by key means that a name given twice in one case keeps only its last value.
  for (const auto& [name, value] : test.css) css.attrs[name] = value;
  return css;
}

std::string Describe(const Case& test) {
  std::string text;
  for (const auto& [name, value] : test.css) text += name + ":" + value + "; ";
  return text;
}

model::CTStyleWml Parsed(const std::string& text) {
  model::CTStyleWml style;
  // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot stand in a
  // function that returns a style. A text that does not parse is reported together with the text
  // itself.
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &style)) << text;
  return style;
}

void ExpectStyle(const model::CTStyleWml& style, const Case& test) {
  // Equals tells a message that is present but empty from one that is absent. That is why the
  // callers clear r_pr or p_pr for cases that expect an empty style: a setter that found nothing
  // to write may already have created it.
  EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(style, Parsed(test.expected)))
      << Describe(test) << "\n got: " << style.ShortDebugString();
}

TEST(CssSetterTest, RunRows) {
  // Sizes are in twips: 12 points and 16 pixels are both 240, and "1.5em" is 360 at 240 to the em.
  // The huge pixel size shows the upper limit, 31680. The two sizes in one case check the order of
  // the rows, since "10pt" has to replace the heading's 320.
  const Case kCases[] = {
      {{{"font-weight", "700"}}, "r_pr { b { val { value: true } } }"},
      {{{"font-weight", "600"}}, "r_pr { b { val { value: true } } }"},
      {{{"font-weight", "550"}}, "r_pr { b { val { value: true } } }"},
      {{{"font-weight", "bolder"}}, "r_pr { b { val { value: true } } }"},
      {{{"font-weight", "bold"}}, "r_pr { b { val { value: true } } }"},
      // A weight that is no whole number, or below 550, writes nothing: no explicit "not bold".
      {{{"font-weight", "700.5"}}, ""},
      {{{"font-weight", "549"}}, ""},
      {{{"font-weight", "normal"}}, ""},
      {{{"font-weight", ""}}, ""},
      {{{"font-size", "12pt"}}, "r_pr { sz { val { value: 240 } } }"},
      {{{"font-size", "16px"}}, "r_pr { sz { val { value: 240 } } }"},
      {{{"font-size", "1.5em"}}, "r_pr { sz { val { value: 360 } } }"},
      {{{"font-size", "1.2rem"}}, "r_pr { sz { val { value: 210 } } }"},
      {{{"font-size", "medium"}}, ""},
      {{{"font-size", "1e30px"}}, "r_pr { sz { val { value: 31680 } } }"},
      {{{"font-style", "italic"}}, "r_pr { i { val { value: true } } }"},
      {{{"font-style", "oblique"}}, "r_pr { i { val { value: true } } }"},
      {{{"font-style", "oblique 10deg"}}, "r_pr { i { val { value: true } } }"},
      {{{"font-style", "Italic"}}, ""},
      {{{"vertical-align", "super"}},
       "r_pr { vert_align { val: STVerticalAlignRun_superscript } }"},
      {{{"vertical-align", "sub"}}, "r_pr { vert_align { val: STVerticalAlignRun_subscript } }"},
      {{{"vertical-align", "10px"}}, "r_pr { vert_align { val: STVerticalAlignRun_baseline } }"},
      {{{"color", "red"}}, "r_pr { color { val { value: 'ff0000' } } }"},
      {{{"color", "transparent"}}, "r_pr { color { val { value: 'auto' } } }"},
      {{{"color", "inherit"}}, "r_pr { color { val { value: 'auto' } } }"},
      {{{"text-decoration", "underline line-through"}},
       "r_pr { u { val: STUnderline_single } strike { val { value: true } } }"},
      {{{"text-decoration", "none"}}, ""},
      {{{"underline", "dashLongHeavy"}}, "r_pr { u { val: STUnderline_dashLongHeavy } }"},
      {{{"underline", "Single"}}, ""},
      // A bare number is twips; a length that reads as none gives 0, and the 0 is written.
      {{{"letter-spacing", "2px"}}, "r_pr { spacing { val { value: 30 } } }"},
      {{{"letter-spacing", "40"}}, "r_pr { spacing { val { value: 40 } } }"},
      {{{"letter-spacing", "normal"}}, "r_pr { spacing { val { value: 0 } } }"},
      {{{"header-sz", "320"}, {"header-kern", "x"}}, "r_pr { sz { val { value: 320 } } }"},
      // The later row wins: "font-size" comes after a heading's own size.
      {{{"header-sz", "320"}, {"font-size", "10pt"}}, "r_pr { sz { val { value: 200 } } }"},
      {{{"bold", ""}, {"del", ""}, {"header-b-cs", ""}},
       "r_pr { b { val { value: true } } b_cs { val { value: true } } strike { val { value: true } "
       "} }"},
  };
  for (const Case& test : kCases) {
    model::CTStyleWml style;
    // True is expected even where the style stays empty: a row that applies on presence counts as
    // soon as its name is there. In the case with "header-kern" of "x" it is "header-sz" that
    // makes the result true.
    const bool applied = ApplyStyleRows(RunRows(), Css(test), style);
    EXPECT_TRUE(applied) << Describe(test);
    if (test.expected.empty()) style.clear_r_pr();  // Made, but left empty.
    ExpectStyle(style, test);
  }
  model::CTStyleWml style;
  // The counterpart to the loop: the only declaration belongs to a row that demands a number, so
  // the row is passed over and nothing counts as applied. The empty text merely fills the second
  // member of Case.
  EXPECT_FALSE(ApplyStyleRows(RunRows(), Css({{{"header-kern", "x"}}, ""}), style));
}

TEST(CssSetterTest, ParagraphRows) {
  // The cases set the two ways of handling a bad value side by side: a plain margin of "auto" or
  // "5%" stores 0, while a grid margin of "12pt" stores nothing. A zero differs as well:
  // "text-indent" of "0" writes nothing, "mso-char-indent-count" of "0" writes a hanging 0.
  // "1.255gd" gives 125 because the hundredths are truncated.
  const Case kCases[] = {
      {{{"margin-top", "10pt"}}, "p_pr { spacing { before { value: 200 } } }"},
      {{{"margin-left", "16px"}}, "p_pr { ind { left { value: 240 } } }"},
      {{{"margin-top", "auto"}}, "p_pr { spacing { before { value: 0 } } }"},
      {{{"margin-bottom", "5%"}}, "p_pr { spacing { after { value: 0 } } }"},
      {{{"margin-right", "1e30in"}}, "p_pr { ind { right { value: 31680 } } }"},
      {{{"text-indent", "-2em"}}, "p_pr { ind { hanging { value: 480 } } }"},
      {{{"text-indent", "2em"}}, "p_pr { ind { first_line { value: 480 } } }"},
      {{{"text-indent", "0"}}, ""},
      {{{"mso-para-margin-top", "0.5gd"}}, "p_pr { spacing { before_lines { value: 50 } } }"},
      {{{"mso-para-margin-bottom", "2gd"}}, "p_pr { spacing { after_lines { value: 200 } } }"},
      {{{"mso-para-margin-left", "1gd"}}, "p_pr { ind { left_chars { value: 100 } } }"},
      {{{"mso-para-margin-right", "1.255gd"}}, "p_pr { ind { right_chars { value: 125 } } }"},
      {{{"mso-para-margin-top", "12pt"}}, ""},
      {{{"mso-char-indent-count", "2"}}, "p_pr { ind { first_line_chars { value: 200 } } }"},
      {{{"mso-char-indent-count", "-2"}}, "p_pr { ind { hanging_chars { value: 200 } } }"},
      {{{"mso-char-indent-count", "0"}}, "p_pr { ind { hanging_chars { value: 0 } } }"},
      {{{"mso-char-indent-count", ""}}, ""},
      {{{"mso-line-height-rule", "exactly"}},
       "p_pr { spacing { line_rule: STLineSpacingRule_exact } }"},
      {{{"mso-line-height-rule", "at-least"}},
       "p_pr { spacing { line_rule: STLineSpacingRule_auto } }"},
      {{{"layout-grid-mode", "char"}}, "p_pr { snap_to_grid { val { value: false } } }"},
      {{{"layout-grid-mode", "both"}}, ""},
      {{{"mso-border-bottom-alt", "solid windowtext .5pt"}},
       "p_pr { p_bdr { bottom { val: STBorder_thick color { value: '000000' } sz { value: 4 } } "
       "} }"},
      // Word's grid margins come first, so the margin of the same side wins over them.
      {{{"mso-para-margin-top", "1gd"}, {"margin-top", "6pt"}},
       "p_pr { spacing { before { value: 120 } before_lines { value: 100 } } }"},
  };
  for (const Case& test : kCases) {
    model::CTStyleWml style;
    // The result says that a row was found, not that it wrote: "layout-grid-mode" of "both"
    // returns true and expects an empty style.
    EXPECT_TRUE(ApplyStyleRows(ParagraphRows(), Css(test), style)) << Describe(test);
    if (test.expected.empty()) style.clear_p_pr();
    ExpectStyle(style, test);
  }
}

TEST(CssSetterTest, LineHeightAndAlignment) {
  // "150%", "1.5" and "18pt" all store 360, but only the last in twips, so the line rule is what
  // separates them. The size "abcpx" cannot be read and must give the same result as no size at
  // all. In the alignment cases an empty "text-align" yields to "align", while a filled one wins
  // over it.
  const Case kCases[] = {
      {{{"line-height", "150%"}}, "p_pr { spacing { line { value: 360 } } }"},
      {{{"line-height", "1.5"}}, "p_pr { spacing { line { value: 360 } } }"},
      // A length in twips is exact, or it would read as 240ths of a line.
      {{{"line-height", "18pt"}},
       "p_pr { spacing { line { value: 360 } line_rule: STLineSpacingRule_exact } }"},
      {{{"line-height", "10.5pt"}},
       "p_pr { spacing { line { value: 210 } line_rule: STLineSpacingRule_exact } }"},
      {{{"line-height", "21px"}, {"font-size", "14px"}},
       "p_pr { spacing { line { value: 480 } line_rule: STLineSpacingRule_exact } }"},
      {{{"line-height", "21px"}},
       "p_pr { spacing { line { value: 480 } line_rule: STLineSpacingRule_exact } }"},
      {{{"line-height", "24px"}, {"font-size", "12pt"}},
       "p_pr { spacing { line { value: 480 } line_rule: STLineSpacingRule_exact } }"},
      {{{"line-height", "21px"}, {"font-size", "abcpx"}},
       "p_pr { spacing { line { value: 480 } line_rule: STLineSpacingRule_exact } }"},
      {{{"line-height", "normal"}}, ""},
      {{{"line-height", "abc%"}}, ""},
      {{{"text-align", "center"}}, "p_pr { jc { val: STJcWml_center } }"},
      {{{"align", "right"}}, "p_pr { jc { val: STJcWml_right } }"},
      {{{"align", "right"}, {"text-align", "left"}}, "p_pr { jc { val: STJcWml_left } }"},
      {{{"align", "right"}, {"text-align", ""}}, "p_pr { jc { val: STJcWml_right } }"},
      {{{"text-align", "justify"}, {"text-justify", "distribute-all-lines"}},
       "p_pr { jc { val: STJcWml_distribute } }"},
      {{{"text-align", "start"}}, "p_pr { jc { val: STJcWml_left } }"},
  };
  for (const Case& test : kCases) {
    model::CTStyleWml style;
    const core::css::CssAttr css = Css(test);
    const bool line = SetParaSpacingLine(css, style);
    // The call stands to the left of the || so that it runs in every case. With `line` first, a
    // true value would skip the alignment setter.
    const bool applied = SetParaAlign(css, style) || line;
    // Here the result does say whether something was written: both setters touch the paragraph
    // properties only once they hold a usable value, so "normal" and "abc%" return false.
    EXPECT_EQ(applied, !test.expected.empty()) << Describe(test);
    if (test.expected.empty()) style.clear_p_pr();
    ExpectStyle(style, test);
  }
  // A rule the page set stays.
  model::CTStyleWml style;
  // An automatic rule that was set explicitly is not the same as the unset default, and only the
  // latter is replaced by the exact rule when a length in points arrives.
  style.mutable_p_pr()->mutable_spacing()->set_line_rule(model::STLineSpacingRule_auto);
  EXPECT_TRUE(SetParaSpacingLine(Css({{{"line-height", "18pt"}}, ""}), style));
  EXPECT_EQ(style.p_pr().spacing().line_rule(), model::STLineSpacingRule_auto);
}

TEST(CssSetterTest, CellBorders) {
  // Prints the message, which lists the sides by field number: top, left, bottom, right. The
  // expected texts follow that order and not the one in which the sides are filled.
  const auto borders = [](const Case& test) {
    model::CTTcBorders borders;
    HandleZudocsTableBorder(Css(test), &borders);
    return borders.ShortDebugString();
  };
  // Border widths are in eighths of a point: one pixel is 0.75 points, hence 6. "solid" is
  // expected as a thick line.
  const std::string kBlack = "val: STBorder_thick color { value: \"000000\" } sz { value: 6 }";
  // A single "border" has to reach all four sides, as none of them has a declaration of its own.
  // The Word pass that follows finds no value and leaves them as they are.
  EXPECT_EQ(borders({{{"border", "1px solid #000"}}, ""}), "top { " + kBlack + " } left { " +
                                                               kBlack + " } bottom { " + kBlack +
                                                               " } right { " + kBlack + " }");
  // "none" clears a side; a side with no value at all is there and empty.
  EXPECT_EQ(borders({{{"border-top", "none"}, {"border-left", "2px dashed #00f"}}, ""}),
            "top { val: STBorder_nil } left { val: STBorder_dashed color { value: \"0000ff\" } sz "
            "{ value: 12 } } bottom { } right { }");
  // Without any declaration the four sides still exist, because SetOneBorder creates a side before
  // it looks at the value.
  EXPECT_EQ(borders({{}, ""}), "top { } left { } bottom { } right { }");
  // Word's own declarations come last and win; a bare number is twips, not points.
  const std::string kAlt = "val: STBorder_thick color { value: \"000000\" } sz { value: 4 }";
  // For the top, "1px dotted red" is written first and "double 40" over it. The second value
  // replaces the style and the width, 40 twips being 2 points or 16 eighths, but names no colour,
  // so the red stays. The other three sides have no Word declaration of their own and take
  // "mso-border-alt", whose colour replaces the red.
  EXPECT_EQ(borders({{{"border", "1px dotted red"},
                      {"mso-border-alt", "solid windowtext .5pt"},
                      {"mso-border-top-alt", "double 40"}},
                     ""}),
            "top { val: STBorder_double color { value: \"ff0000\" } sz { value: 16 } } left { " +
                kAlt + " } bottom { " + kAlt + " } right { " + kAlt + " }");
}

TEST(CssSetterTest, BorderShorthands) {
  // The words may come in any order, and of two styles the last one counts, as "dotted blue
  // dashed" shows. "100" is read as a colour with each digit doubled, 110000, which leaves the
  // border without a width, so it gets one point, or 8. The upper limit of 12 points is 96.
  const std::pair<std::string, std::string> kCases[] = {
      {"1px solid red", "val: STBorder_thick color { value: \"ff0000\" } sz { value: 6 }"},
      {"2px dashed #00f", "val: STBorder_dashed color { value: \"0000ff\" } sz { value: 12 }"},
      {"1pt", "val: STBorder_thick sz { value: 8 }"},
      {"0.5pt double", "val: STBorder_double sz { value: 4 }"},
      // Without a width, or with a word that is no length, one point.
      {"solid", "val: STBorder_thick sz { value: 8 }"},
      {"thin", "val: STBorder_thick sz { value: 8 }"},
      // A bare number of three, four, six or eight digits is a colour.
      {"100 solid", "val: STBorder_thick color { value: \"110000\" } sz { value: 8 }"},
      {"dotted blue dashed", "val: STBorder_dashed color { value: \"0000ff\" } sz { value: 8 }"},
      {"solid windowtext .5pt", "val: STBorder_thick color { value: \"000000\" } sz { value: 4 }"},
      // A doubled or trailing blank is no width; "none", "hidden" and zero draw nothing; a width
      // is held to 12 points.
      {"1px  solid", "val: STBorder_thick sz { value: 6 }"},
      {"1px solid ", "val: STBorder_thick sz { value: 6 }"},
      {"1px none", "val: STBorder_none sz { }"},
      {"hidden", "val: STBorder_none sz { }"},
      {"0 solid", "val: STBorder_none sz { }"},
      {"1e30px solid", "val: STBorder_thick sz { value: 96 }"},
  };
  for (const auto& [value, expected] : kCases) {
    // A new border for each value, since SetBorder leaves in place what the shorthand does not
    // name and an earlier case would show through.
    model::CTBorderWml border;
    SetBorder(value, &border);
    EXPECT_EQ(border.ShortDebugString(), expected) << value;
  }
}

TEST(CssSetterTest, WordListValues) {
  // Hides the outer Case within this test; these rows hold one value and the two texts read from
  // it.
  struct Case {
    std::string value, name, level;
  };
  // Only the exact prefix "level" is cut off: "lvl2" comes back whole and "level" alone leaves
  // nothing. In "l0  level1" the second word is the empty text between the two blanks, so the name
  // is found but the level is not. A single word gives neither.
  const Case kCases[] = {
      {"l0 level1 lfo1", "l0", "1"},
      {"l2 level3", "l2", "3"},
      {"l0 lvl2", "l0", "lvl2"},
      {"l0 level", "l0", ""},
      {"l0  level1", "l0", ""},
      {"l2", "", ""},
      {"", "", ""},
  };
  for (const Case& test : kCases) {
    EXPECT_EQ(GetListName(test.value), test.name) << test.value;
    EXPECT_EQ(GetListLevel(test.value), test.level) << test.value;
  }
  auto num = std::make_shared<model::CTNum>();
  num->mutable_num_id()->set_value("7");
  // "3" becomes 2 because ilvl counts from 0, and "12" is first held to 9 and becomes 8. "x" keeps
  // the numbering id without a level, and an empty level leaves the paragraph properties
  // untouched, so the printed text is empty.
  const std::pair<std::string, std::string> kLevels[] = {
      {"3", "num_pr { ilvl { val { value: 2 } } num_id { val { value: \"7\" } } }"},
      {"x", "num_pr { num_id { val { value: \"7\" } } }"},
      {"12", "num_pr { ilvl { val { value: 8 } } num_id { val { value: \"7\" } } }"},
      {"", ""},
  };
  for (const auto& [level, expected] : kLevels) {
    model::CTPPr p_pr;
    SetMsoList(level, p_pr, num);
    std::string text;
    google::protobuf::TextFormat::Printer printer;
    printer.SetSingleLineMode(true);
    printer.PrintToString(p_pr, &text);
    // Single-line mode ends its output with a blank, which the expected texts do not carry. The
    // test for an empty text comes first because back() on an empty string is undefined.
    if (!text.empty() && text.back() == ' ') text.pop_back();
    EXPECT_EQ(text, expected) << level;
  }
}

}  // namespace
}  // namespace brevane::docs::ooxml::importer::html
