// The values of the border and outline shorthands, the border and outline widths, and the margin
// and padding lists with their logical forms.
#pragma once

#include <optional>
#include <string>

#include "collab/core/base/css/css_keywords.h"
#include "collab/core/base/css/css_property_names.h"
#include "collab/core/base/css/css_value.h"

namespace brevane::docs::core::css {

// One width: the first token that is a length (a zero may lack its unit) or a width keyword.
class CssBorderWidth : public CssPropertyValue {
 public:
  explicit CssBorderWidth(std::string_view name = kBorderWidth) : CssPropertyValue(name) {}

  std::string length;  // Empty when the width is a keyword.
  BorderWidthType keyword = BorderWidthType::kUnknown;

 protected:
  std::optional<std::string> OnParse(Tokens& tokens) override;
};

// A width kind that differs from CssBorderWidth only in its property's name.
template <const std::string_view& kName>
class CssNamedBorderWidth : public CssBorderWidth {
 public:
  CssNamedBorderWidth() : CssBorderWidth(kName) {}
};
using CssBorderTopWidth = CssNamedBorderWidth<kBorderTopWidth>;
using CssBorderLeftWidth = CssNamedBorderWidth<kBorderLeftWidth>;
using CssBorderBottomWidth = CssNamedBorderWidth<kBorderBottomWidth>;
using CssBorderRightWidth = CssNamedBorderWidth<kBorderRightWidth>;
using CssBorderInlineWidth = CssNamedBorderWidth<kBorderInlineWidth>;
using CssBorderInlineStartWidth = CssNamedBorderWidth<kBorderInlineStartWidth>;
using CssBorderInlineEndWidth = CssNamedBorderWidth<kBorderInlineEndWidth>;
using CssOutlineWidth = CssNamedBorderWidth<kOutlineWidth>;

// A shorthand of a width, a style keyword and a colour, found in any order and kept as
// sub-values under the names of its row. Valid when one part was found; the text stays as
// written.
template <typename Width, const std::string_view& kStyle, const std::string_view& kColor>
class CssBorderShorthand : public CssPropertyValue {
 public:
  using CssPropertyValue::CssPropertyValue;

 protected:
  std::optional<std::string> OnParse(Tokens& tokens) override {
    CheckAndParseCssProperty<Width>(tokens);
    CheckAndParseCssProperty<CssEnumTypeProperty<BorderStyleType>>(tokens, kStyle);
    CheckAndParseCssProperty<CssColorProperty>(tokens, kColor);
    if (sub_values.empty()) return std::nullopt;
    return value;
  }
};
using CssBorder = CssBorderShorthand<CssBorderWidth, kBorderStyle, kBorderColor>;
using CssBorderTop = CssBorderShorthand<CssBorderTopWidth, kBorderTopStyle, kBorderTopColor>;
using CssBorderLeft = CssBorderShorthand<CssBorderLeftWidth, kBorderLeftStyle, kBorderLeftColor>;
using CssBorderRight =
    CssBorderShorthand<CssBorderRightWidth, kBorderRightStyle, kBorderRightColor>;
using CssBorderBottom =
    CssBorderShorthand<CssBorderBottomWidth, kBorderBottomStyle, kBorderBottomColor>;
using CssBorderInline =
    CssBorderShorthand<CssBorderInlineWidth, kBorderInlineStyle, kBorderInlineColor>;
using CssOutline = CssBorderShorthand<CssOutlineWidth, kOutlineStyle, kOutlineColor>;

// One to four leading lengths (a zero may lack its unit) spread over the sides by the CSS rule;
// invalid unless the first token is one. Also the kind of "border-radius".
class CssMargin : public CssPropertyValue {
 public:
  using CssPropertyValue::CssPropertyValue;

  std::string top;
  std::string left;
  std::string bottom;
  std::string right;

 protected:
  std::optional<std::string> OnParse(Tokens& tokens) override;
};
class CssPadding : public CssMargin {
 public:
  using CssMargin::CssMargin;
};

// One or two leading lengths for the start and end sides; always valid.
class CssMarginInline : public CssPropertyValue {
 public:
  using CssPropertyValue::CssPropertyValue;

  std::string start;
  std::string end;

 protected:
  std::optional<std::string> OnParse(Tokens& tokens) override;
};
class CssMarginBlock : public CssMarginInline {
 public:
  using CssMarginInline::CssMarginInline;
};
class CssPaddingBlock : public CssMarginBlock {
 public:
  using CssMarginBlock::CssMarginBlock;
};
class CssPaddingInline : public CssMarginInline {
 public:
  using CssMarginInline::CssMarginInline;
};

}  // namespace brevane::docs::core::css
