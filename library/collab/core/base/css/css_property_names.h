// The names of the CSS properties that have a value kind of their own, one constant each.
#pragma once

#include <string_view>

namespace brevane::docs::core::css {

// These constants are the keys of the property table, which compares them exactly, so they must
// stay in lower case. Each views a string literal, which lives as long as the program, so the
// table can hold the views without copying. A new name has an effect only once it also gets a row
// there.
inline constexpr std::string_view kWidth = "width";
inline constexpr std::string_view kHeight = "height";
// The shorthand has a value class of its own in the table, apart from those of the longhands that
// follow.
inline constexpr std::string_view kBackground = "background";
inline constexpr std::string_view kBackgroundImage = "background-image";
inline constexpr std::string_view kBackgroundPosition = "background-position";
inline constexpr std::string_view kBackgroundSize = "background-size";
inline constexpr std::string_view kBackgroundColor = "background-color";
inline constexpr std::string_view kBackgroundRepeat = "background-repeat";
inline constexpr std::string_view kBackgroundAttachment = "background-attachment";
inline constexpr std::string_view kBackgroundClip = "background-clip";
// The shorthand for all four sides. Its width has a class of its own, while style and colour use
// the general keyword and colour properties.
inline constexpr std::string_view kBorder = "border";
inline constexpr std::string_view kBorderWidth = "border-width";
inline constexpr std::string_view kBorderStyle = "border-style";
inline constexpr std::string_view kBorderColor = "border-color";
inline constexpr std::string_view kBorderCollapse = "border-collapse";
// In the table this shares the value class of margin, not one of the border classes.
inline constexpr std::string_view kBorderRadius = "border-radius";
// Each physical side has the same four names: a shorthand, then width, style and colour. In the
// table the shorthand and the width have a class for each side, while styles share one keyword
// property and colours share one class. A change to one side usually belongs in the other three
// too.
inline constexpr std::string_view kBorderTop = "border-top";
inline constexpr std::string_view kBorderTopWidth = "border-top-width";
inline constexpr std::string_view kBorderTopStyle = "border-top-style";
inline constexpr std::string_view kBorderTopColor = "border-top-color";
inline constexpr std::string_view kBorderLeft = "border-left";
inline constexpr std::string_view kBorderLeftWidth = "border-left-width";
inline constexpr std::string_view kBorderLeftStyle = "border-left-style";
inline constexpr std::string_view kBorderLeftColor = "border-left-color";
inline constexpr std::string_view kBorderBottom = "border-bottom";
inline constexpr std::string_view kBorderBottomWidth = "border-bottom-width";
inline constexpr std::string_view kBorderBottomStyle = "border-bottom-style";
inline constexpr std::string_view kBorderBottomColor = "border-bottom-color";
inline constexpr std::string_view kBorderRight = "border-right";
inline constexpr std::string_view kBorderRightWidth = "border-right-width";
inline constexpr std::string_view kBorderRightStyle = "border-right-style";
inline constexpr std::string_view kBorderRightColor = "border-right-color";
// The sides along the text direction, with the same four parts as a physical side.
inline constexpr std::string_view kBorderInline = "border-inline";
inline constexpr std::string_view kBorderInlineWidth = "border-inline-width";
inline constexpr std::string_view kBorderInlineStyle = "border-inline-style";
inline constexpr std::string_view kBorderInlineColor = "border-inline-color";
// Start and end are told apart only for the width. A name such as "border-inline-start-color" has
// no constant or row and gets the common value.
inline constexpr std::string_view kBorderInlineStartWidth = "border-inline-start-width";
inline constexpr std::string_view kBorderInlineEndWidth = "border-inline-end-width";
// Built like a border, and its style is read with the border style keywords.
inline constexpr std::string_view kOutline = "outline";
inline constexpr std::string_view kOutlineWidth = "outline-width";
inline constexpr std::string_view kOutlineStyle = "outline-style";
inline constexpr std::string_view kOutlineColor = "outline-color";
// Margins are named as a whole and by axis. A single side such as "margin-left" has no row in the
// table and gets the common value; the same holds for padding below.
inline constexpr std::string_view kMargin = "margin";
inline constexpr std::string_view kMarginInline = "margin-inline";
inline constexpr std::string_view kMarginBlock = "margin-block";
inline constexpr std::string_view kPadding = "padding";
inline constexpr std::string_view kPaddingInline = "padding-inline";
inline constexpr std::string_view kPaddingBlock = "padding-block";
// The shorthand and its parts. Style and variant are plain keywords in the table, while size,
// weight and family have classes of their own, since they also take values that are not keywords.
inline constexpr std::string_view kFont = "font";
inline constexpr std::string_view kFontStyle = "font-style";
inline constexpr std::string_view kFontVariant = "font-variant";
inline constexpr std::string_view kFontSize = "font-size";
inline constexpr std::string_view kFontWeight = "font-weight";
inline constexpr std::string_view kFontFamily = "font-family";
inline constexpr std::string_view kListStyle = "list-style";
inline constexpr std::string_view kListStyleType = "list-style-type";
// Read as a url, unlike the type and position beside it, which are keywords.
inline constexpr std::string_view kListStyleImage = "list-style-image";
inline constexpr std::string_view kListStylePosition = "list-style-position";
// The shorthand and its four parts: line, colour, style and thickness.
inline constexpr std::string_view kTextDecoration = "text-decoration";
inline constexpr std::string_view kTextDecorationLine = "text-decoration-line";
inline constexpr std::string_view kTextDecorationColor = "text-decoration-color";
inline constexpr std::string_view kTextDecorationStyle = "text-decoration-style";
inline constexpr std::string_view kTextDecorationThickness = "text-decoration-thickness";
inline constexpr std::string_view kOverflow = "overflow";
inline constexpr std::string_view kOverflowAnchor = "overflow-anchor";
inline constexpr std::string_view kOverflowWrap = "overflow-wrap";
// Both axes are read with the same keywords as overflow itself.
inline constexpr std::string_view kOverflowX = "overflow-x";
inline constexpr std::string_view kOverflowY = "overflow-y";
// The older CSS name for overflow-wrap. It is kept as a property of its own with its own keywords,
// not mapped to the other name.
inline constexpr std::string_view kWordWrap = "word-wrap";
inline constexpr std::string_view kWhiteSpace = "white-space";
inline constexpr std::string_view kLetterSpacing = "letter-spacing";
inline constexpr std::string_view kVerticalAlign = "vertical-align";
inline constexpr std::string_view kTableLayout = "table-layout";
inline constexpr std::string_view kTextAlign = "text-align";
inline constexpr std::string_view kTextAlignLast = "text-align-last";
// Read as a single length, as width and height are.
inline constexpr std::string_view kTextIndent = "text-indent";
inline constexpr std::string_view kTextJustify = "text-justify";
inline constexpr std::string_view kColor = "color";
// Not a row of the property table: the line height of the font shorthand.
inline constexpr std::string_view kLineHeight = "line-height";

}  // namespace brevane::docs::core::css
