#include "collab/core/base/css/css_box.h"

#include "collab/core/base/css/css_units.h"

namespace brevane::docs::core::css {
namespace {

// A side's length: a length with its unit, or a zero, which CSS writes without one. Counting a
// zero as no length ended the list there, so "margin: 1pt 0 0 36pt" set 1pt on every side and
// "margin: 0 0 0 36pt" set none.
bool IsSideLength(std::string_view token) {
  return IsCssLength(token) ||
         (IsNumber(token) && token.find_first_not_of("+-0.") == std::string_view::npos);
}

// The number of side lengths at the start of `tokens`, at most `limit`.
size_t LeadingLengths(const CssPropertyValue::Tokens& tokens, size_t limit) {
  size_t count = 0;
  while (count < tokens.size() && count < limit && IsSideLength(tokens[count])) ++count;
  return count;
}

}  // namespace

std::optional<std::string> CssBorderWidth::OnParse(Tokens& tokens) {
  for (auto token = tokens.begin(); token != tokens.end(); ++token) {
    if (IsCssLength(*token)) {
      length = *token;
    } else {
      keyword = ParseType<BorderWidthType>(*token);
      if (keyword == BorderWidthType::kUnknown) continue;
    }
    std::string text(*token);
    tokens.erase(token);
    return text;
  }
  return std::nullopt;
}

std::optional<std::string> CssMargin::OnParse(Tokens& tokens) {
  const size_t count = LeadingLengths(tokens, 4);
  if (count == 0) return std::nullopt;
  const auto side = [&](size_t index) { return std::string(tokens[index]); };
  top = side(0);
  right = count >= 2 ? side(1) : top;
  bottom = count >= 3 ? side(2) : top;
  left = count >= 4 ? side(3) : right;
  return value;
}

std::optional<std::string> CssMarginInline::OnParse(Tokens& tokens) {
  const size_t count = LeadingLengths(tokens, 2);
  if (count >= 1) {
    start = tokens[0];
    end = tokens[count - 1];
  }
  return value;
}

}  // namespace brevane::docs::core::css
