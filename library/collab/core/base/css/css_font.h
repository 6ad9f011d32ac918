// The values of the font, list and text properties: the "font", "list-style" and
// "text-decoration" shorthands and the longhands with kinds of their own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

#include "collab/core/base/css/css_keywords.h"
#include "collab/core/base/css/css_property_names.h"
#include "collab/core/base/css/css_value.h"

namespace brevane::docs::core::css {

// Style, variant, size, line height, weight and then either a system font keyword or the family.
// Valid when one part was found; the text stays as written.
class CssFont : public CssPropertyValue {
 public:
  using CssPropertyValue::CssPropertyValue;
  SpecificFontType system_font = SpecificFontType::kUnknown;

 protected:
  std::optional<std::string> OnParse(Tokens& tokens) override;
};

// A size keyword or length anywhere in the tokens, and after a "/" a line height (a length, a
// number or "normal"): "12px/30px" and "12px / 30px" give the text "12px 30px". Keywords are not
// turned into sizes.
class CssFontSize : public CssPropertyValue {
 public:
  CssFontSize() : CssPropertyValue(kFontSize) {}
  FontSizeType keyword = FontSizeType::kMedium;
  std::string size;
  std::string line_height;

 protected:
  std::optional<std::string> OnParse(Tokens& tokens) override;
};

// The first token: a weight keyword, or any number ("bold" leaves `weight` at 400).
class CssFontWeight : public CssPropertyValue {
 public:
  CssFontWeight() : CssPropertyValue(kFontWeight) {}
  FontWeightType keyword = FontWeightType::kUnknown;
  int32_t weight = 400;

 protected:
  std::optional<std::string> OnParse(Tokens& tokens) override;
};

// The family list, every token from the first on: the families joined by "," alone, the words of
// a family that is not quoted by single blanks, as CSS reads them: "Times New Roman, serif" is
// "Times New Roman,serif" (a name's first word alone named another font). Invalid when empty or
// when it ends with a ",". The tokens stay.
class CssFontFamily : public CssPropertyValue {
 public:
  CssFontFamily() : CssPropertyValue(kFontFamily) {}
  std::string family;

 protected:
  std::optional<std::string> OnParse(Tokens& tokens) override;
};

// Type, position and image, as sub-values.
class CssListStyle : public CssPropertyValue {
 public:
  using CssPropertyValue::CssPropertyValue;

 protected:
  std::optional<std::string> OnParse(Tokens& tokens) override;
};

// Line, colour, style and thickness, as sub-values.
class CssTextDecoration : public CssPropertyValue {
 public:
  using CssPropertyValue::CssPropertyValue;

 protected:
  std::optional<std::string> OnParse(Tokens& tokens) override;
};

// Every line keyword of the tokens; the text is each one after a blank.
class CssTextDecorationLine : public CssPropertyValue {
 public:
  CssTextDecorationLine() : CssPropertyValue(kTextDecorationLine) {}
  std::unordered_set<TextDecorationLine> lines;

 protected:
  std::optional<std::string> OnParse(Tokens& tokens) override;
};

// The first token: "auto" or a length.
class CssTextDecorationThickness : public CssPropertyValue {
 public:
  CssTextDecorationThickness() : CssPropertyValue(kTextDecorationThickness) {}
  bool automatic = false;
  std::string length;

 protected:
  std::optional<std::string> OnParse(Tokens& tokens) override;
};

// The first token that is "normal" or a length; always valid.
class CssLetterSpacing : public CssPropertyValue {
 public:
  using CssPropertyValue::CssPropertyValue;
  bool normal = false;
  std::string length;

 protected:
  std::optional<std::string> OnParse(Tokens& tokens) override;
};

// The first token that is an alignment keyword or a length; always valid.
class CssVerticalAlign : public CssPropertyValue {
 public:
  using CssPropertyValue::CssPropertyValue;
  VerticalAlignType keyword = VerticalAlignType::kUnknown;

 protected:
  std::optional<std::string> OnParse(Tokens& tokens) override;
};

}  // namespace brevane::docs::core::css
