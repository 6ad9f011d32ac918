/*
 * Checks value parsing from text to finished object, and the parsing of whole declaration lists.
 * The value tests go through Build or BuildAs, which look a property up in the builder table, so
 * they cover the choice of kind as well as splitting, flags and the kind's own parse step.
 * Shorthand tests then read the recorded parts with SubValue, where null means that no part of
 * that name and kind was recorded. The last test uses ParseAttr and CssAttr directly.
 */
#include "collab/core/base/css/css_value.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "collab/core/base/css/css_attr.h"
#include "collab/core/base/css/css_background.h"
#include "collab/core/base/css/css_box.h"
#include "collab/core/base/css/css_font.h"
#include "collab/core/base/css/css_keywords.h"

namespace brevane::docs::core::css {
namespace {

// The temporary builder may go at once, since the value keeps its own copies of name and text. An
// invalid value is returned like a valid one; callers check `valid`.
std::shared_ptr<CssPropertyValue> Build(std::string_view name, std::string_view text) {
  return CreateCssPropertyValueBuilder(name)(text);
}

template <typename T>
std::shared_ptr<T> BuildAs(std::string_view name, std::string_view text) {
  auto value = std::dynamic_pointer_cast<T>(Build(name, text));
  // ASSERT_NE is no option in a function that returns a value, so a wrong kind is reported here
  // and the null goes on to the caller.
  EXPECT_NE(value, nullptr) << name;
  return value;
}

TEST(CssValueTest, SplitsAsThePatternDid) {
  using Tokens = CssPropertyValue::Tokens;
  // A closed quote ends its token at once, which makes the comma after 'Times New Roman' a token
  // of its own, while the plain run "Arial," keeps its comma. Blanks inside a function form stay
  // in the token.
  const std::pair<std::string_view, Tokens> cases[] = {
      {"1px solid red", {"1px", "solid", "red"}},
      {"rgb(0, 0, 0) url('a b.png')", {"rgb(0, 0, 0)", "url('a b.png')"}},
      {"'Times New Roman', serif", {"'Times New Roman'", ",", "serif"}},
      {"Arial, sans-serif", {"Arial,", "sans-serif"}},
      {"calc(1px + (2px))", {"calc(1px + (2px)", ")"}},
      {"-webkit-gradient(a, b)", {"-webkit-gradient(a,", "b)"}},
      {"'abc def", {"'abc", "def"}},
      {"", {}},
      {" \t\n", {}},
  };
  for (const auto& [text, tokens] : cases) {
    EXPECT_EQ(CssPropertyValue::SplitCssValue(text), tokens) << text;
  }
  EXPECT_EQ(CssPropertyValue::SplitCssValue("-x(a b) c"), (Tokens{"-x(a b)", "c"}));
}

TEST(CssValueTest, FlagsAndTheCommonKind) {
  auto red = BuildAs<CssColorProperty>("color", "red !important");
  EXPECT_TRUE(red->valid && red->important);
  EXPECT_EQ(red->value, "red");
  // Without a blank "red!important" is one token, which is neither the flag nor a colour.
  EXPECT_FALSE(Build("color", "red!important")->valid);
  // The flag is matched in lower case only. "!IMPORTANT" stays a token, and the colour kind takes
  // "red" and passes it over.
  EXPECT_EQ(Build("color", "red !IMPORTANT")->value, "red");

  auto inherit = Build("color", "inherit");
  EXPECT_TRUE(inherit->inherit);
  // Taking the flag leaves the colour kind no token, so the value is invalid although `inherit` is
  // set. The common kind below joins zero tokens into an empty text and is valid.
  EXPECT_FALSE(inherit->valid);
  auto common = Build("line-height", "inherit");
  EXPECT_TRUE(common->inherit && common->valid);
  EXPECT_EQ(common->value, "");

  auto both = Build("line-height", "inherit !important");
  EXPECT_TRUE(both->inherit && both->important);
  // Parse looks for "!important" once, on the last token, which here is "inherit".
  auto reversed = Build("line-height", "!important inherit");
  EXPECT_TRUE(reversed->inherit && !reversed->important);

  EXPECT_EQ(Build("display", "1.5   em")->value, "1.5 em");
  EXPECT_EQ(Build("display", "Arial , serif")->value, "Arial , serif");
  EXPECT_FALSE(Build("display", "  ")->valid);
}

TEST(CssValueTest, TableChoosesTheKind) {
  // Applied to a reference to a polymorphic object, typeid gives the dynamic type; on the
  // shared_ptr it would name the pointer type. The returned type_info outlives the value, as it
  // lives until the program ends.
  const auto kind = [](std::string_view name, std::string_view text) -> const std::type_info& {
    const std::shared_ptr<CssPropertyValue> value = Build(name, text);
    const CssPropertyValue& object = *value;
    return typeid(object);
  };
  // Names match by exact case, so "Width" is missing from the table and gets the common kind.
  EXPECT_EQ(kind("Width", "1px"), typeid(CssPropertyValue));
  EXPECT_EQ(kind("border-radius", "1px"), typeid(CssMargin));
  EXPECT_EQ(Build("border-radius", "1px")->property_name, "border-radius");
  EXPECT_EQ(kind("background-image", "url(a)"), typeid(CssBackgroundImage));
  EXPECT_EQ(kind("overflow-y", "auto"), typeid(CssEnumTypeProperty<OverflowType>));
  for (const std::string_view name : {"color", "font-size", "text-decoration"}) {
    EXPECT_FALSE(IsCssPropertyNotInheritable(name)) << name;
  }
  for (const std::string_view name : {"width", "background-color", "margin-top", "Color"}) {
    EXPECT_TRUE(IsCssPropertyNotInheritable(name)) << name;
  }
}

TEST(CssValueTest, SmallKinds) {
  // The length kind stays valid without a length, while the colour kind below fails without a
  // colour.
  auto width = BuildAs<CssOneLengthProperty>("width", "auto");
  EXPECT_TRUE(width->valid);
  EXPECT_EQ(width->length, "");
  EXPECT_EQ(BuildAs<CssOneLengthProperty>("width", "10px 20px")->length, "10px");

  auto border_color = BuildAs<CssColorProperty>("border-color", "foo");
  EXPECT_FALSE(border_color->valid);
  EXPECT_TRUE(border_color->color->invalid);
  // The token "foo" is tried and rejected, then "red" is taken; only the taken token becomes the
  // value.
  auto two = BuildAs<CssColorProperty>("border-color", "foo red");
  EXPECT_EQ(two->value, "red");
  EXPECT_EQ(two->color->red, 255);
  EXPECT_EQ(Build("color", "#FF0000")->value, "#FF0000");

  EXPECT_FALSE(Build("list-style-image", "none")->valid);
  EXPECT_EQ(Build("list-style-image", "url(a.png) x")->value, "url(a.png)");
}

TEST(CssValueTest, Keywords) {
  // Keywords match the whole text exactly: another case or a trailing blank gives kUnknown.
  EXPECT_EQ(ParseType<AlignType>("center"), AlignType::kCenter);
  EXPECT_EQ(ParseType<AlignType>("Center"), AlignType::kUnknown);
  EXPECT_EQ(ParseType<AlignType>("center "), AlignType::kUnknown);
  // The casts pin the number behind a keyword, so renumbering the enum fails here.
  EXPECT_EQ(ParseType<ListStyleType>("lower-roman"), static_cast<ListStyleType>(16));
  EXPECT_EQ(ParseType<WhiteSpaceType>("pre-wrap"), static_cast<WhiteSpaceType>(5));
  // CSS's own spellings.
  EXPECT_EQ(ParseType<WhiteSpaceType>("nowrap"), WhiteSpaceType::kNoWrap);
  EXPECT_EQ(ParseType<BackgroundRepeatedType>("repeat-y"), BackgroundRepeatedType::kRepeatY);
  EXPECT_TRUE(Build("background-repeat", "repeat")->valid);
  EXPECT_EQ(ParseType<DisplayType>("inline-block"), DisplayType::kInlineBlock);
  // "bold" is no font style and is passed over, as the first token that fits is the one taken.
  auto style = BuildAs<CssEnumTypeProperty<FontStyleType>>("font-style", "bold italic");
  EXPECT_EQ(style->enum_value, FontStyleType::kItalic);
  EXPECT_EQ(style->value, "italic");
  EXPECT_FALSE(Build("font-style", "inherit")->valid);
  EXPECT_FALSE(Build("table-layout", "FIXED")->valid);
  EXPECT_EQ(BuildAs<CssEnumTypeProperty<TableLayoutType>>("table-layout", "fixed")->enum_value,
            TableLayoutType::kFixed);
}

TEST(CssValueTest, Background) {
  // Each part takes its own tokens out of the list. The position takes two of them and joins them
  // without a blank, hence "centertop".
  auto background = Build("background", "url(a.png) no-repeat center top #fff");
  ASSERT_TRUE(background->valid);
  auto position = background->SubValue<CssBackgroundPosition>("background-position");
  ASSERT_NE(position, nullptr);
  EXPECT_EQ(position->value, "centertop");
  EXPECT_EQ(background->SubValue<CssColorProperty>("background-color")->value, "#fff");
  EXPECT_EQ(background->SubValue<CssUrlProperty>("background-image")->value, "url(a.png)");
  EXPECT_NE(background->SubValue<CssPropertyValue>("background-repeat"), nullptr);

  // "left" needs a second keyword or length and "no-repeat" is neither, so no position is
  // recorded, but the repeat part still is.
  auto lost = Build("background", "red left no-repeat");
  EXPECT_EQ(lost->SubValue<CssPropertyValue>("background-position"), nullptr);
  EXPECT_NE(lost->SubValue<CssPropertyValue>("background-repeat"), nullptr);
  EXPECT_FALSE(Build("background", "10px")->valid);
  EXPECT_FALSE(Build("background", "none")->valid);

  // The values before the slash are the position and the one after it is the size.
  auto cover = Build("background", "#fff 50% 50% / cover");
  EXPECT_EQ(cover->SubValue<CssBackgroundPosition>("background-position")->value, "50%50%");
  EXPECT_EQ(cover->SubValue<CssBackgroundSize>("background-size")->keyword, BackgroundSize::kCover);
  // With no blanks "center/cover" arrives as one token and is still divided at the slash. The
  // missing second position becomes center.
  auto slash = Build("background", "center/cover");
  EXPECT_EQ(slash->SubValue<CssBackgroundPosition>("background-position")->second_keyword,
            BackgroundPosition::kCenter);
  // A slash inside url(...) does not divide the token.
  auto path = Build("background", "url(img/a.png) left top");
  EXPECT_EQ(path->SubValue<CssUrlProperty>("background-image")->value, "url(img/a.png)");

  // "center" may stand before a word that is no position, whereas "left" may not.
  EXPECT_TRUE(Build("background-position", "center foo")->valid);
  EXPECT_FALSE(Build("background-position", "left")->valid);
  EXPECT_FALSE(Build("background-position", "left foo")->valid);
  EXPECT_TRUE(Build("background-position", "10px center")->valid);
  EXPECT_EQ(Build("background-size", "100px 50px")->value, "100px 50px");
  EXPECT_FALSE(Build("background-size", "50% auto")->valid);
}

TEST(CssValueTest, Box) {
  // The parts may come in any order, because each one searches the tokens for its own kind.
  auto border = Build("border", "red dashed thick");
  ASSERT_TRUE(border->valid);
  EXPECT_EQ(border->SubValue<CssBorderWidth>("border-width")->keyword, BorderWidthType::kThick);
  EXPECT_EQ(border->SubValue<CssPropertyValue>("border-style")->value, "dashed");
  EXPECT_EQ(border->SubValue<CssColorProperty>("border-color")->value, "red");
  EXPECT_FALSE(Build("border", "foo bar")->valid);
  auto top = Build("border-top", "1px solid rgb(0, 0, 0) !important");
  EXPECT_TRUE(top->important);
  EXPECT_EQ(top->SubValue<CssColorProperty>("border-top-color")->value, "rgb(0, 0, 0)");
  // The shorthand's Parse takes "!important" before the parts see the tokens, so the flag is set
  // on the shorthand alone.
  EXPECT_FALSE(top->SubValue<CssBorderWidth>("border-top-width")->important);
  EXPECT_EQ(BuildAs<CssBorderWidth>("border-width", "3px !important")->length, "3px");
  // A zero needs no unit.
  EXPECT_EQ(BuildAs<CssBorderWidth>("border-width", "0")->length, "0");
  // The part is shared, so it outlives the temporary shorthand it came from.
  const auto zero = Build("border", "0")->SubValue<CssBorderWidth>("border-width");
  EXPECT_TRUE(zero != nullptr && zero->length == "0");
  EXPECT_FALSE(Build("border-width", "1")->valid);

  // Gives the sides as "top,right,bottom,left", so one comparison covers all four, or "invalid".
  const auto sides = [](std::string_view text) {
    auto margin = BuildAs<CssMargin>("margin", text);
    return margin->valid
               ? margin->top + "," + margin->right + "," + margin->bottom + "," + margin->left
               : "invalid";
  };
  // A zero needs no unit.
  EXPECT_EQ(sides("0"), "0,0,0,0");
  EXPECT_EQ(sides("1pt 0 0 36pt"), "1pt,0,0,36pt");
  // Zeros keep their spelling. Other numbers without a unit are refused, as the next two rows
  // show.
  EXPECT_EQ(sides("0 -0.0 0.0 0"), "0,-0.0,0.0,0");
  EXPECT_EQ(sides("01"), "invalid");
  EXPECT_EQ(sides("0.5"), "invalid");
  // Only the 1pt ahead of the "-" counts, and a single value fills all four sides.
  EXPECT_EQ(sides("1pt - 2pt"), "1pt,1pt,1pt,1pt");
  EXPECT_EQ(sides("1pt . 2pt"), "1pt,1pt,1pt,1pt");
  EXPECT_EQ(sides("0px"), "0px,0px,0px,0px");
  EXPECT_EQ(sides("10px 20px"), "10px,20px,10px,20px");
  // With three values left copies right: 1px top, 2px right, 3px bottom, 2px left. A fifth value
  // is ignored.
  EXPECT_EQ(sides("1px 2px 3px"), "1px,2px,3px,2px");
  EXPECT_EQ(sides("1px 2px 3px 4px 5px"), "1px,2px,3px,4px");
  EXPECT_EQ(sides("1px auto"), "1px,1px,1px,1px");
  EXPECT_EQ(sides("auto 1px"), "invalid");
  // The block kind has two ends, so the third value is ignored.
  auto block = BuildAs<CssMarginBlock>("margin-block", "1px 2px 3px");
  EXPECT_EQ(block->start + "," + block->end, "1px,2px");
  EXPECT_TRUE(Build("margin-inline", "inherit")->valid);
}

TEST(CssValueTest, Font) {
  // The token "12px/30px" feeds two parts: "font-size" keeps both numbers and "line-height" is
  // recorded on its own. The family drops the blank after its comma, while the shorthand's own
  // value stays as written.
  auto font = Build("font", "italic bold 12px/30px Georgia, serif");
  ASSERT_TRUE(font->valid);
  EXPECT_EQ(font->SubValue<CssPropertyValue>("font-style")->value, "italic");
  auto size = font->SubValue<CssFontSize>("font-size");
  EXPECT_EQ(size->value, "12px 30px");
  EXPECT_EQ(size->line_height, "30px");
  EXPECT_EQ(font->SubValue<CssOneLengthProperty>("line-height")->length, "30px");
  EXPECT_EQ(font->SubValue<CssFontWeight>("font-weight")->keyword, FontWeightType::kBold);
  EXPECT_EQ(font->SubValue<CssFontFamily>("font-family")->family, "Georgia,serif");
  EXPECT_EQ(font->value, "italic bold 12px/30px Georgia, serif");

  // A system font name stands for the whole shorthand, so no parts are recorded.
  auto caption = BuildAs<CssFont>("font", "caption");
  EXPECT_TRUE(caption->valid && caption->sub_values.empty());
  EXPECT_EQ(caption->system_font, SpecificFontType::kCaption);
  EXPECT_FALSE(Build("font", "inherit")->valid);
  EXPECT_EQ(BuildAs<CssFontSize>("font-size", "12px/1.5")->line_height, "1.5");
  EXPECT_FALSE(Build("font-size", "12px/foo")->valid);
  // The slash may have blanks on either side or both; in each form the line height must not end up
  // in the family.
  for (const std::string_view text :
       {"12px / 30px Arial", "12px /30px Arial", "12px/ 30px Arial"}) {
    auto spaced = Build("font", text);
    EXPECT_EQ(spaced->SubValue<CssFontSize>("font-size")->line_height, "30px") << text;
    EXPECT_EQ(spaced->SubValue<CssFontFamily>("font-family")->family, "Arial") << text;
  }
  auto unitless = Build("font", "bold 14px/normal Arial");
  EXPECT_EQ(unitless->SubValue<CssFontSize>("font-size")->size, "14px");
  EXPECT_EQ(unitless->SubValue<CssFontFamily>("font-family")->family, "Arial");
  EXPECT_EQ(Build("font-size", "foo 12px")->value, "12px");
  EXPECT_EQ(BuildAs<CssFontWeight>("font-weight", "700")->weight, 700);
  // The weight is read as a number with an exponent, 7 * 10^2 = 700, but a unit as in "400px" is
  // refused.
  EXPECT_EQ(BuildAs<CssFontWeight>("font-weight", "7e2")->weight, 700);
  EXPECT_FALSE(Build("font-weight", "400px")->valid);
  EXPECT_FALSE(Build("font-family", "Arial,")->valid);
  // Blanks within an unquoted name are kept, those around a comma are dropped.
  for (const auto& [text, family] : std::vector<std::pair<std::string_view, std::string>>{
           {"Times New Roman", "Times New Roman"},
           {"Arial Black, Arial , sans-serif", "Arial Black,Arial,sans-serif"},
           {"'Segoe UI' , serif", "'Segoe UI',serif"},
       }) {
    EXPECT_EQ(BuildAs<CssFontFamily>("font-family", text)->family, family) << text;
  }
  EXPECT_EQ(Build("font", "12pt Comic Sans MS")->SubValue<CssFontFamily>("font-family")->family,
            "Comic Sans MS");

  auto decoration = Build("text-decoration", "underline red wavy");
  auto line = decoration->SubValue<CssTextDecorationLine>("text-decoration-line");
  // The value carries a blank ahead of the line keyword.
  EXPECT_EQ(line->value, " underline");
  EXPECT_EQ(decoration->SubValue<CssPropertyValue>("text-decoration-style")->value, "wavy");
  EXPECT_EQ(decoration->SubValue<CssPropertyValue>("text-decoration-thickness"), nullptr);
  // Parse takes the trailing "initial" as a flag, so one line keyword remains.
  auto initial = BuildAs<CssTextDecorationLine>("text-decoration-line", "underline initial");
  EXPECT_TRUE(initial->initial);
  EXPECT_EQ(initial->lines.size(), 1u);
  EXPECT_FALSE(Build("text-decoration-thickness", "thin")->valid);
  EXPECT_TRUE(Build("letter-spacing", "abc")->valid);
  EXPECT_EQ(Build("vertical-align", "10%")->value, "10%");
}

TEST(CssAttrTest, ParsesDeclarations) {
  // The return type is deduced as a value, so the map is copied out before the parsed object goes.
  const auto parse = [](std::string_view text) { return ParseAttr(text)->attrs; };
  using Map = std::unordered_map<std::string, std::string>;
  EXPECT_EQ(parse("color: red; font-size: 12px"), (Map{{"color", "red"}, {"font-size", "12px"}}));
  EXPECT_EQ(parse("color:red;color:blue"), (Map{{"color", "blue"}}));
  // A name without a colon still counts as a declaration and replaces the earlier "red" with an
  // empty value.
  EXPECT_EQ(parse("color:red;color"), (Map{{"color", ""}}));
  EXPECT_EQ(parse("color: red !important"), (Map{{"color", "red"}}));
  // Only a separate lower-case "!important" is cut from the value; glued on or in capitals it
  // stays.
  EXPECT_EQ(parse("color:red!IMPORTANT"), (Map{{"color", "red!IMPORTANT"}}));
  // The first colon ends the name, so the one inside the url belongs to the value. Semicolons
  // within quotes or brackets do not end a declaration either.
  EXPECT_EQ(parse("background-image:url(c:/img.png)"),
            (Map{{"background-image", "url(c:/img.png)"}}));
  EXPECT_EQ(parse("font-family: 'a;b'; x: url(a;b)"),
            (Map{{"font-family", "'a;b'"}, {"x", "url(a;b)"}}));
  EXPECT_EQ(parse("COLOR: Red"), (Map{{"COLOR", "Red"}}));
  EXPECT_EQ(parse(""), Map{});
  EXPECT_EQ(parse(";;"), Map{});
  EXPECT_EQ(parse("::"), Map{});

  CssAttr attr;
  attr.attrs["color"] = "red";
  // Emplace keeps the value already there, while in a parsed text the later declaration wins.
  attr.Emplace("color", "blue");
  EXPECT_EQ(attr.ToString(), "color:red;");
  EXPECT_EQ(CssAttr().ToString(), "");
}

}  // namespace
}  // namespace brevane::docs::core::css
