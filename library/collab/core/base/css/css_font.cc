/*
 * Parses font, list and text property values by picking recognised tokens out of a shared list.
 * Each OnParse stores what it found in its fields, usually erases the tokens it used, and returns
 * the text of the value, or nothing when the value is not valid. The shorthands pass one list
 * through several sub-properties in turn, so the order of those calls decides which part gets a
 * token.
 */
#include "collab/core/base/css/css_font.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "bedrock/lexconv/number.h"
#include "collab/core/base/css/css_units.h"

namespace brevane::docs::core::css {

std::optional<std::string> CssFont::OnParse(Tokens& tokens) {
  CheckAndParseCssProperty<CssEnumTypeProperty<FontStyleType>>(tokens, kFontStyle);
  CheckAndParseCssProperty<CssEnumTypeProperty<FontVariantType>>(tokens, kFontVariant);
  CheckAndParseCssProperty<CssFontSize>(tokens);
  // The size parser also picks up the line height of "14px/1.5"; here it becomes a sub-value under
  // its own name, unless one is already present.
  if (const auto size = SubValue<CssFontSize>(kFontSize);
      size != nullptr && !size->line_height.empty() && !sub_values.contains(kLineHeight)) {
    std::shared_ptr<CssPropertyValue> line_height =
        BuildCssPropertyValue<CssOneLengthProperty>(kLineHeight)(size->line_height);
    sub_values.emplace(line_height->property_name, line_height);
  }
  // CssFontWeight looks at the front token only, so it runs after the parts that may stand before
  // it: in "italic bold 12px Arial" the "italic" has to go first.
  CheckAndParseCssProperty<CssFontWeight>(tokens);
  // A system font keyword takes the place of the family, so the method returns here, even when no
  // sub-value was found.
  if (!tokens.empty() &&
      ParseType<SpecificFontType>(tokens.front()) != SpecificFontType::kUnknown) {
    system_font = ParseType<SpecificFontType>(tokens.front());
    std::string text(tokens.front());
    tokens.erase(tokens.begin());
    return text;
  }
  system_font = SpecificFontType::kUnknown;
  // Must come last, since the family takes every token that is left, whatever it is.
  CheckAndParseCssProperty<CssFontFamily>(tokens);
  if (sub_values.empty()) return std::nullopt;
  return value;
}

std::optional<std::string> CssFontSize::OnParse(Tokens& tokens) {
  bool slash = false;
  bool found = false;
  std::string text;
  for (size_t at = 0; at < tokens.size();) {
    const std::string_view token = tokens[at];
    // Splits "12px/30px" in place into "12px" and "30px" and visits the same index again, now
    // holding the part before the slash. A lone "/" leaves two empty tokens, which the loop steps
    // over.
    if (const size_t cut = token.find('/'); cut != std::string_view::npos) {
      tokens[at] = token.substr(cut + 1);
      tokens.insert(tokens.begin() + at, token.substr(0, cut));
      slash = true;
      continue;
    }
    if (!found) {
      keyword = ParseType<FontSizeType>(token);
      // Tokens before the size, such as a weight keyword, are skipped and stay in the list for the
      // other parts.
      if (keyword == FontSizeType::kUnknown && !IsCssLength(token)) {
        ++at;
        continue;
      }
      if (keyword == FontSizeType::kUnknown) size = token;
      text += token;
      tokens.erase(tokens.begin() + at);
      found = true;
      // The "/" of a line height may stand apart from the size, as in "12px / 1.5".
      if (!slash && (at == tokens.size() || !tokens[at].starts_with('/'))) return text;
      // The index stays, because after the erase it already points at the token that followed the
      // size.
      continue;
    }
    // A line height may be a length, a number ("1.5") or "normal": taking lengths alone made the
    // size of "font: 14px/1.5 Arial" no value, and its family "1.5 Arial".
    if (slash && (IsCssLength(token) || IsNumber(token) || token == "normal")) {
      line_height = token;
      text.append(" ").append(token);
      tokens.erase(tokens.begin() + at);
      return text;
    }
    ++at;
  }
  // Also reached when a "/" was seen but no line height could be read after it: the whole is then
  // no value, even if a size was found.
  return std::nullopt;
}

std::optional<std::string> CssFontWeight::OnParse(Tokens& tokens) {
  if (tokens.empty()) return std::nullopt;
  const std::string_view token = tokens.front();
  keyword = ParseType<FontWeightType>(token);
  if (keyword == FontWeightType::kUnknown) {
    const ErrorOr<double> number = lexconv::ParseStrIntoFp<double>(token);
    // Infinity and NaN are turned away here, because neither clamps to a meaningful weight and
    // converting NaN to an integer is undefined.
    if (!number.ok() || !number.val || !std::isfinite(*number.val)) return std::nullopt;
    // A weight beyond the range of the field is clamped to it.
    constexpr double kLimit = std::numeric_limits<int32_t>::max();
    // A double holds the int32_t maximum exactly, so the clamped value always fits: "1e10" gives
    // 2147483647. Fractions are dropped.
    weight = static_cast<int32_t>(std::clamp(*number.val, -kLimit, kLimit));
  }
  std::string text(token);
  tokens.erase(tokens.begin());
  return text;
}

std::optional<std::string> CssFontFamily::OnParse(Tokens& tokens) {
  for (const std::string_view token : tokens) {
    // A word after a word belongs to the same name.
    if (!family.empty() && family.back() != ',' && !token.starts_with(',')) family += ' ';
    family += token;
  }
  if (family.empty() || family.back() == ',') return std::nullopt;
  return family;
}

std::optional<std::string> CssListStyle::OnParse(Tokens& tokens) {
  CheckAndParseCssProperty<CssEnumTypeProperty<ListStyleType>>(tokens, kListStyleType);
  CheckAndParseCssProperty<CssEnumTypeProperty<ListStylePosition>>(tokens, kListStylePosition);
  CheckAndParseCssProperty<CssUrlProperty>(tokens, kListStyleImage);
  // One recognised part is enough for a valid value; the others may be missing.
  if (sub_values.empty()) return std::nullopt;
  return value;
}

std::optional<std::string> CssTextDecoration::OnParse(Tokens& tokens) {
  CheckAndParseCssProperty<CssTextDecorationLine>(tokens);
  CheckAndParseCssProperty<CssColorProperty>(tokens, kTextDecorationColor);
  CheckAndParseCssProperty<CssEnumTypeProperty<TextDecorationStyle>>(tokens, kTextDecorationStyle);
  // Thickness reads the front token only, so it follows the parts that may be written ahead of it,
  // as in "underline red 2px".
  CheckAndParseCssProperty<CssTextDecorationThickness>(tokens);
  if (sub_values.empty()) return std::nullopt;
  return value;
}

std::optional<std::string> CssTextDecorationLine::OnParse(Tokens& tokens) {
  std::string text;
  for (size_t at = 0; at < tokens.size();) {
    const TextDecorationLine line = ParseType<TextDecorationLine>(tokens[at]);
    if (line == TextDecorationLine::kUnknown) {
      ++at;
      continue;
    }
    // A repeated keyword is held once in the set but appears twice in the text.
    lines.insert(line);
    text.append(" ").append(tokens[at]);
    // The index is not advanced, since the next token moves into this place. "underline red
    // overline" gives " underline overline" and leaves "red" for the colour.
    tokens.erase(tokens.begin() + at);
  }
  if (lines.empty()) return std::nullopt;
  return text;
}

std::optional<std::string> CssTextDecorationThickness::OnParse(Tokens& tokens) {
  if (tokens.empty()) return std::nullopt;
  const std::string_view token = tokens.front();
  if (token == "auto") {
    automatic = true;
  } else if (IsCssLength(token)) {
    length = token;
  } else {
    // The token stays in the list when it is neither form.
    return std::nullopt;
  }
  std::string text(token);
  tokens.erase(tokens.begin());
  return text;
}

std::optional<std::string> CssLetterSpacing::OnParse(Tokens& tokens) {
  for (auto token = tokens.begin(); token != tokens.end(); ++token) {
    if (*token == "normal") {
      normal = true;
    } else if (IsCssLength(*token)) {
      length = *token;
    } else {
      continue;
    }
    std::string text(*token);
    // The erase invalidates the iterator, so the method has to return without another step of the
    // loop.
    tokens.erase(token);
    return text;
  }
  // Empty text rather than nothing keeps the value valid; `normal` being false and `length` being
  // empty show that no token matched.
  return std::string();
}

std::optional<std::string> CssVerticalAlign::OnParse(Tokens& tokens) {
  for (auto token = tokens.begin(); token != tokens.end(); ++token) {
    keyword = ParseType<VerticalAlignType>(*token);
    // For a length the keyword remains kUnknown and the length survives only in the returned text,
    // as the class has no field for it.
    if (keyword == VerticalAlignType::kUnknown && !IsCssLength(*token)) continue;
    std::string text(*token);
    tokens.erase(token);
    return text;
  }
  keyword = VerticalAlignType::kUnknown;
  return std::string();
}

}  // namespace brevane::docs::core::css
