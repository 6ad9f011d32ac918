// The property table: the kind of each property's value, one row per property.
#include <iterator>
#include <utility>

#include "absl/container/flat_hash_map.h"
#include "collab/core/base/css/css_background.h"
#include "collab/core/base/css/css_box.h"
#include "collab/core/base/css/css_font.h"
#include "collab/core/base/css/css_keywords.h"
#include "collab/core/base/css/css_property_names.h"
#include "collab/core/base/css/css_value.h"

namespace brevane::docs::core::css {
namespace {

// Pairs a property name with the function that makes the builder for its values. Holding a plain
// function pointer keeps a row a simple constant; the builder itself is made only when the lookup
// table is filled.
struct PropertyRow {
  std::string_view name;
  CssPropertyValueBuilder (*build)(std::string_view name);
};

// Naming the function for T instantiates it here, which is why this source includes the headers of
// all the value classes.
template <typename T>
constexpr PropertyRow Row(std::string_view name) {
  return {name, &BuildCssPropertyValue<T>};
}
// Shortens the rows of properties that hold one keyword: Keyword<OverflowType>(kOverflow) is
// Row<CssEnumTypeProperty<OverflowType>>(kOverflow).
template <typename T>
constexpr PropertyRow Keyword(std::string_view name) {
  return Row<CssEnumTypeProperty<T>>(name);
}

// The order of the rows does not affect a lookup, but each name may appear only once, since a
// second row of the same name would be ignored. Several properties can share a value class, as
// border-radius does with margin and the overflow properties do with one keyword type. The row's
// name is handed to the builder, so a shared class still gets the right property name.
const PropertyRow kPropertyTable[] = {
    Row<CssOneLengthProperty>(kWidth),
    Row<CssOneLengthProperty>(kHeight),
    Row<CssBackground>(kBackground),
    Row<CssBackgroundImage>(kBackgroundImage),
    Row<CssBackgroundPosition>(kBackgroundPosition),
    Row<CssBackgroundSize>(kBackgroundSize),
    Row<CssColorProperty>(kBackgroundColor),
    Keyword<BackgroundRepeatedType>(kBackgroundRepeat),
    Keyword<BackgroundAttachment>(kBackgroundAttachment),
    Keyword<BackgroundClip>(kBackgroundClip),
    Row<CssBorder>(kBorder),
    Row<CssBorderWidth>(kBorderWidth),
    Keyword<BorderStyleType>(kBorderStyle),
    Row<CssColorProperty>(kBorderColor),
    Keyword<BorderCollapseType>(kBorderCollapse),
    Row<CssMargin>(kBorderRadius),
    Row<CssBorderTop>(kBorderTop),
    Row<CssBorderTopWidth>(kBorderTopWidth),
    Keyword<BorderStyleType>(kBorderTopStyle),
    Row<CssColorProperty>(kBorderTopColor),
    Row<CssBorderLeft>(kBorderLeft),
    Row<CssBorderLeftWidth>(kBorderLeftWidth),
    Keyword<BorderStyleType>(kBorderLeftStyle),
    Row<CssColorProperty>(kBorderLeftColor),
    Row<CssBorderBottom>(kBorderBottom),
    Row<CssBorderBottomWidth>(kBorderBottomWidth),
    Keyword<BorderStyleType>(kBorderBottomStyle),
    Row<CssColorProperty>(kBorderBottomColor),
    Row<CssBorderRight>(kBorderRight),
    Row<CssBorderRightWidth>(kBorderRightWidth),
    Keyword<BorderStyleType>(kBorderRightStyle),
    Row<CssColorProperty>(kBorderRightColor),
    Row<CssBorderInline>(kBorderInline),
    Row<CssBorderInlineWidth>(kBorderInlineWidth),
    Keyword<BorderStyleType>(kBorderInlineStyle),
    Row<CssColorProperty>(kBorderInlineColor),
    Row<CssBorderInlineStartWidth>(kBorderInlineStartWidth),
    Row<CssBorderInlineEndWidth>(kBorderInlineEndWidth),
    Row<CssOutline>(kOutline),
    Row<CssOutlineWidth>(kOutlineWidth),
    Keyword<BorderStyleType>(kOutlineStyle),
    Row<CssColorProperty>(kOutlineColor),
    Row<CssMargin>(kMargin),
    Row<CssMarginInline>(kMarginInline),
    Row<CssMarginBlock>(kMarginBlock),
    Row<CssPadding>(kPadding),
    Row<CssPaddingInline>(kPaddingInline),
    Row<CssPaddingBlock>(kPaddingBlock),
    Row<CssFont>(kFont),
    Keyword<FontStyleType>(kFontStyle),
    Keyword<FontVariantType>(kFontVariant),
    Row<CssFontSize>(kFontSize),
    Row<CssFontWeight>(kFontWeight),
    Row<CssFontFamily>(kFontFamily),
    Row<CssListStyle>(kListStyle),
    Keyword<ListStyleType>(kListStyleType),
    Row<CssUrlProperty>(kListStyleImage),
    Keyword<ListStylePosition>(kListStylePosition),
    Row<CssTextDecoration>(kTextDecoration),
    Row<CssTextDecorationLine>(kTextDecorationLine),
    Row<CssColorProperty>(kTextDecorationColor),
    Keyword<TextDecorationStyle>(kTextDecorationStyle),
    Row<CssTextDecorationThickness>(kTextDecorationThickness),
    Keyword<OverflowType>(kOverflow),
    Keyword<OverflowAnchorType>(kOverflowAnchor),
    Keyword<OverflowWrapType>(kOverflowWrap),
    Keyword<OverflowType>(kOverflowX),
    Keyword<OverflowType>(kOverflowY),
    Keyword<WordWrapType>(kWordWrap),
    Keyword<WhiteSpaceType>(kWhiteSpace),
    Row<CssLetterSpacing>(kLetterSpacing),
    Row<CssVerticalAlign>(kVerticalAlign),
    Keyword<TableLayoutType>(kTableLayout),
    Keyword<AlignType>(kTextAlign),
    Keyword<TextAlignLastType>(kTextAlignLast),
    Row<CssOneLengthProperty>(kTextIndent),
    Keyword<TextJustifyType>(kTextJustify),
    Row<CssColorProperty>(kColor),
};

using PropertyTable = absl::flat_hash_map<std::string_view, CssPropertyValueBuilder>;

// Builds the lookup table on the first call; the language makes the initialisation of a local
// static happen once even when threads race for it. The table is never deleted, so it can still be
// used while other static objects are destroyed at exit.
const PropertyTable& GetPropertyTable() {
  static const PropertyTable* const table = [] {
    auto* table = new PropertyTable();
    // The keys are views of the name constants and are not copied, so a row must not be given a
    // name from a temporary string. emplace keeps the entry that is already there when a name
    // repeats.
    for (const PropertyRow& row : kPropertyTable) table->emplace(row.name, row.build(row.name));
    return table;
  }();
  return *table;
}

}  // namespace

// Returns the builder for a property's values, for any name. "color" finds its row; "margin-left",
// "line-height" or "COLOR" have none and get the common builder, so a caller need not test for an
// unknown property.
CssPropertyValueBuilder CreateCssPropertyValueBuilder(std::string_view name) {
  const PropertyTable& table = GetPropertyTable();
  if (const auto found = table.find(name); found != table.end()) return found->second;
  return BuildCommonCssPropertyValue(name);
}

}  // namespace brevane::docs::core::css
