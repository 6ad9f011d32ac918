// The keyword vocabularies of CSS properties: 28 enumerations whose keywords are numbered from 1
// in the order CSS lists them, 0 standing for a text that is none of them. Keywords are matched
// exactly: no trimming, no case folding.
#pragma once

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "collab/core/base/css/css_value.h"

namespace brevane::docs::core::css {

// The keywords of T, as `kWords[value - 1]`. One specialisation per enumeration below.
template <typename T>
struct CssKeywords;

// Enumerators and words are tied by position alone, here and in the pairs below: "left" is word 0
// and so value 1. A keyword added in the middle of one list must go to the same place in the
// other, or every later keyword gets a wrong value.
enum class AlignType : int32_t {
  kUnknown = 0,
  kLeft = 1,
  kRight = 2,
  kCenter = 3,
  kJustify = 4,
};
template <>
struct CssKeywords<AlignType> {
  static constexpr std::string_view kWords[] = {"left", "right", "center", "justify"};
};

// Has the four keywords of AlignType under other numbers, since "auto" comes first: kLeft is 2
// here and 1 there. Convert between the two by name, not by a cast.
enum class TextAlignLastType : int32_t {
  kUnknown = 0,
  kAuto = 1,
  kLeft = 2,
  kRight = 3,
  kCenter = 4,
  kJustify = 5,
  kStart = 6,
  kEnd = 7,
};
template <>
struct CssKeywords<TextAlignLastType> {
  static constexpr std::string_view kWords[] = {"auto",    "left",  "right", "center",
                                                "justify", "start", "end"};
};

// "none" is a keyword with the value 4 and is not the same as kUnknown, which means that no
// keyword was read.
enum class TextJustifyType : int32_t {
  kUnknown = 0,
  kAuto = 1,
  kInterWord = 2,
  kInterCharacter = 3,
  kNone = 4,
};
template <>
struct CssKeywords<TextJustifyType> {
  static constexpr std::string_view kWords[] = {"auto", "inter-word", "inter-character", "none"};
};

// Only these three are told apart. Other display values of CSS, such as "none" or "flex", give
// kUnknown, so kUnknown does not mean that the text is invalid CSS.
enum class DisplayType : int32_t {
  kUnknown = 0,
  kBlock = 1,
  kInlineBlock = 2,
  kInline = 3,
};
template <>
struct CssKeywords<DisplayType> {
  static constexpr std::string_view kWords[] = {"block", "inline-block", "inline"};
};

enum class BackgroundRepeatedType : int32_t {
  kUnknown = 0,
  kRepeat = 1,
  kRepeatX = 2,
  kRepeatY = 3,
  kNoRepeat = 4,
  kSpace = 5,
  kRound = 6,
};
// The keywords as CSS spells them ("repeat", not "repeated"), so that a page's own values are read.
template <>
struct CssKeywords<BackgroundRepeatedType> {
  // Words are compared whole, so "repeat" standing before "repeat-x" does not hide it.
  static constexpr std::string_view kWords[] = {"repeat",    "repeat-x", "repeat-y",
                                                "no-repeat", "space",    "round"};
};

// Horizontal and vertical keywords share one list, and "center" can belong to either axis, so the
// value alone does not tell which axis is meant.
enum class BackgroundPosition : int32_t {
  kUnknown = 0,
  kLeft = 1,
  kRight = 2,
  kCenter = 3,
  kTop = 4,
  kBottom = 5,
};
template <>
struct CssKeywords<BackgroundPosition> {
  static constexpr std::string_view kWords[] = {"left", "right", "center", "top", "bottom"};
};

enum class BackgroundAttachment : int32_t {
  kUnknown = 0,
  kScroll = 1,
  kFixed = 2,
  kLocal = 3,
};
template <>
struct CssKeywords<BackgroundAttachment> {
  static constexpr std::string_view kWords[] = {"scroll", "fixed", "local"};
};

// The numbers follow the list, with kPaddingBox first, and not the nesting of the boxes.
enum class BackgroundClip : int32_t {
  kUnknown = 0,
  kPaddingBox = 1,
  kBorderBox = 2,
  kContentBox = 3,
};
template <>
struct CssKeywords<BackgroundClip> {
  static constexpr std::string_view kWords[] = {"padding-box", "border-box", "content-box"};
};

// Covers the keywords only. A size given as a length, such as "50%", is kUnknown here; the
// property table gives background-size a value class of its own instead of the plain keyword
// property.
enum class BackgroundSize : int32_t {
  kUnknown = 0,
  kAuto = 1,
  kCover = 2,
  kContain = 3,
};
template <>
struct CssKeywords<BackgroundSize> {
  static constexpr std::string_view kWords[] = {"auto", "cover", "contain"};
};

// The system font keywords, which CSS allows in place of a whole font shorthand. No row of the
// property table uses this enumeration directly.
enum class SpecificFontType : int32_t {
  kUnknown = 0,
  kCaption = 1,
  kIcon = 2,
  kMenu = 3,
  kMessageBox = 4,
  kSmallCaption = 5,
  kStatusBar = 6,
};
template <>
struct CssKeywords<SpecificFontType> {
  static constexpr std::string_view kWords[] = {"caption",     "icon",          "menu",
                                                "message-box", "small-caption", "status-bar"};
};

enum class FontStyleType : int32_t {
  kUnknown = 0,
  kNormal = 1,
  kItalic = 2,
  kOblique = 3,
};
template <>
struct CssKeywords<FontStyleType> {
  static constexpr std::string_view kWords[] = {"normal", "italic", "oblique"};
};

// Small capitals are the only variant known here; other variant keywords of CSS give kUnknown.
enum class FontVariantType : int32_t {
  kUnknown = 0,
  kNormal = 1,
  kSmallCaps = 2,
};
template <>
struct CssKeywords<FontVariantType> {
  static constexpr std::string_view kWords[] = {"normal", "small-caps"};
};

// Numeric weights are not keywords: "700" gives kUnknown. The property table therefore has a
// separate value class for font-weight.
enum class FontWeightType : int32_t {
  kUnknown = 0,
  kNormal = 1,
  kBold = 2,
  kBolder = 3,
  kLighter = 4,
};
template <>
struct CssKeywords<FontWeightType> {
  static constexpr std::string_view kWords[] = {"normal", "bold", "bolder", "lighter"};
};

// The numbers are not in order of size: kMedium is 1 and kXxSmall is 2, so values must not be
// compared to find the larger font. The last two, kSmaller and kLarger, are relative to the
// parent's size and have no size of their own.
enum class FontSizeType : int32_t {
  kUnknown = 0,
  kMedium = 1,
  kXxSmall = 2,
  kXSmall = 3,
  kSmall = 4,
  kLarge = 5,
  kXLarge = 6,
  kXxLarge = 7,
  kSmaller = 8,
  kLarger = 9,
};
template <>
struct CssKeywords<FontSizeType> {
  static constexpr std::string_view kWords[] = {"medium",  "xx-small", "x-small", "small", "large",
                                                "x-large", "xx-large", "smaller", "larger"};
};

// Stored in one byte, as are the border width and text decoration enumerations. The property table
// uses it for the border styles, for each side as well as the whole, and for the outline style.
enum class BorderStyleType : uint8_t {
  kUnknown = 0,
  kNone = 1,
  kHidden = 2,
  kDotted = 3,
  kDashed = 4,
  kSolid = 5,
  kDouble = 6,
  kGroove = 7,
  kRidge = 8,
  kInset = 9,
  kOutset = 10,
};
template <>
struct CssKeywords<BorderStyleType> {
  static constexpr std::string_view kWords[] = {"none",   "hidden", "dotted", "dashed", "solid",
                                                "double", "groove", "ridge",  "inset",  "outset"};
};

// kMedium comes before kThin, so the numbers do not rise with the thickness.
enum class BorderWidthType : uint8_t {
  kUnknown = 0,
  kMedium = 1,
  kThin = 2,
  kThick = 3,
};
template <>
struct CssKeywords<BorderWidthType> {
  static constexpr std::string_view kWords[] = {"medium", "thin", "thick"};
};

// The only vocabulary here that takes "initial" as a keyword; with the others that text gives
// kUnknown.
enum class TextDecorationLine : uint8_t {
  kUnknown = 0,
  kNone = 1,
  kUnderline = 2,
  kOverline = 3,
  kLineThrough = 4,
  kInitial = 5,
};
template <>
struct CssKeywords<TextDecorationLine> {
  static constexpr std::string_view kWords[] = {"none", "underline", "overline", "line-through",
                                                "initial"};
};

// Shares several words with BorderStyleType under other numbers: "solid" is 1 here and 5 there.
enum class TextDecorationStyle : uint8_t {
  kUnknown = 0,
  kSolid = 1,
  kDouble = 2,
  kDotted = 3,
  kDashed = 4,
  kWavy = 5,
};
template <>
struct CssKeywords<TextDecorationStyle> {
  static constexpr std::string_view kWords[] = {"solid", "double", "dotted", "dashed", "wavy"};
};

// "lower-alpha" and "lower-latin" number alike in CSS but are separate values here, as are their
// upper case forms; code that picks a numbering has to handle both. A list without markers is
// kNone, 17, not 0.
enum class ListStyleType : int32_t {
  kUnknown = 0,
  kDisc = 1,
  kArmenian = 2,
  kCircle = 3,
  kCjkIdeographic = 4,
  kDecimal = 5,
  kDecimalLeadingZero = 6,
  kGeorgian = 7,
  kHebrew = 8,
  kHiragana = 9,
  kHiraganaIroha = 10,
  kKatakana = 11,
  kKatakanaIroha = 12,
  kLowerAlpha = 13,
  kLowerGreek = 14,
  kLowerLatin = 15,
  kLowerRoman = 16,
  kNone = 17,
  kSquare = 18,
  kUpperAlpha = 19,
  kUpperGreek = 20,
  kUpperLatin = 21,
  kUpperRoman = 22,
};
template <>
struct CssKeywords<ListStyleType> {
  static constexpr std::string_view kWords[] = {"disc",        "armenian",
                                                "circle",      "cjk-ideographic",
                                                "decimal",     "decimal-leading-zero",
                                                "georgian",    "hebrew",
                                                "hiragana",    "hiragana-iroha",
                                                "katakana",    "katakana-iroha",
                                                "lower-alpha", "lower-greek",
                                                "lower-latin", "lower-roman",
                                                "none",        "square",
                                                "upper-alpha", "upper-greek",
                                                "upper-latin", "upper-roman"};
};

enum class ListStylePosition : int32_t {
  kUnknown = 0,
  kInside = 1,
  kOutside = 2,
};
template <>
struct CssKeywords<ListStylePosition> {
  static constexpr std::string_view kWords[] = {"inside", "outside"};
};

// One vocabulary for overflow, overflow-x and overflow-y, so the values of the three can be
// compared directly.
enum class OverflowType : int32_t {
  kUnknown = 0,
  kVisible = 1,
  kHidden = 2,
  kClip = 3,
  kScroll = 4,
  kAuto = 5,
};
template <>
struct CssKeywords<OverflowType> {
  static constexpr std::string_view kWords[] = {"visible", "hidden", "clip", "scroll", "auto"};
};

enum class OverflowAnchorType : int32_t {
  kUnknown = 0,
  kAuto = 1,
  kNone = 2,
};
template <>
struct CssKeywords<OverflowAnchorType> {
  static constexpr std::string_view kWords[] = {"auto", "none"};
};

// "break-word" is 3 here and 2 in WordWrapType, because "anywhere" stands between. The two
// properties mean the same in CSS, but their numbers cannot be exchanged.
enum class OverflowWrapType : int32_t {
  kUnknown = 0,
  kNormal = 1,
  kAnywhere = 2,
  kBreakWord = 3,
};
template <>
struct CssKeywords<OverflowWrapType> {
  static constexpr std::string_view kWords[] = {"normal", "anywhere", "break-word"};
};

enum class BorderCollapseType : int32_t {
  kUnknown = 0,
  kSeparate = 1,
  kCollapse = 2,
};
template <>
struct CssKeywords<BorderCollapseType> {
  static constexpr std::string_view kWords[] = {"separate", "collapse"};
};

enum class WordWrapType : int32_t {
  kUnknown = 0,
  kNormal = 1,
  kBreakWord = 2,
};
template <>
struct CssKeywords<WordWrapType> {
  static constexpr std::string_view kWords[] = {"normal", "break-word"};
};

// Other white-space values of CSS, such as "break-spaces", give kUnknown.
enum class WhiteSpaceType : int32_t {
  kUnknown = 0,
  kNormal = 1,
  kNoWrap = 2,
  kPre = 3,
  kPreLine = 4,
  kPreWrap = 5,
};
// "nowrap" as CSS spells it: a page's "nowrap" collapses white space as "normal" does, also
// inside a "pre" whose white space it would otherwise keep.
template <>
struct CssKeywords<WhiteSpaceType> {
  static constexpr std::string_view kWords[] = {"normal", "nowrap", "pre", "pre-line", "pre-wrap"};
};

// Keywords only: a shift given as a length, such as "2px", is kUnknown here, and the property
// table uses a separate value class for vertical-align.
enum class VerticalAlignType : int32_t {
  kUnknown = 0,
  kBaseline = 1,
  kSub = 2,
  kSuper = 3,
  kTop = 4,
  kTextTop = 5,
  kMiddle = 6,
  kBottom = 7,
};
template <>
struct CssKeywords<VerticalAlignType> {
  static constexpr std::string_view kWords[] = {"baseline", "sub",    "super", "top",
                                                "text-top", "middle", "bottom"};
};

enum class TableLayoutType : int32_t {
  kUnknown = 0,
  kAuto = 1,
  kFixed = 2,
};
template <>
struct CssKeywords<TableLayoutType> {
  static constexpr std::string_view kWords[] = {"auto", "fixed"};
};

// The value of the keyword `text` in T, or T::kUnknown.
template <typename T>
T ParseType(std::string_view text) {
  // Scans the words in order and turns the index of the match into the value: "center" in
  // AlignType is at index 2 and gives 3, kCenter. An empty text equals no word and gives kUnknown.
  // The cast is not checked, so a word list longer than its enumeration would yield values without
  // a name.
  const auto& words = CssKeywords<T>::kWords;
  for (size_t i = 0; i < std::size(words); ++i) {
    if (words[i] == text) return static_cast<T>(i + 1);
  }
  return T::kUnknown;
}

// A property that holds one keyword of T. The first token anywhere in the value that is a keyword
// is taken; the value is invalid when none is.
template <typename T>
class CssEnumTypeProperty : public CssPropertyValue {
 public:
  using CssPropertyValue::CssPropertyValue;

  // Stays kUnknown until a parse finds a keyword.
  T enum_value = T::kUnknown;

 protected:
  // Takes one keyword out of the tokens and returns its text, leaving the rest for whoever parses
  // them next. From "2px", "solid", "red" a BorderStyleType property skips "2px", stores kSolid,
  // returns "solid" and leaves "2px" and "red".
  std::optional<std::string> OnParse(Tokens& tokens) override {
    for (auto token = tokens.begin(); token != tokens.end(); ++token) {
      // Assigned for each token tried, so after a search that finds nothing the member is kUnknown
      // and not a value from an earlier parse. With no tokens at all it is left as it was.
      enum_value = ParseType<T>(*token);
      if (enum_value == T::kUnknown) continue;
      // The text is copied before the erase, which ends the life of the token. Returning at once
      // also matters, because the erase may invalidate the iterator that the loop would advance.
      std::string text(*token);
      tokens.erase(token);
      return text;
    }
    // No keyword was found, and the tokens are untouched.
    return std::nullopt;
  }
};

}  // namespace brevane::docs::core::css
