#include "collab/core/base/css/css_box.h"

#include "bedrock/lexconv/number.h"
#include "collab/core/base/css/css_units.h"

namespace brevane::docs::core::css {
namespace {

// A length with its unit, or a zero, which CSS writes without one ("0", "-0", "0.0"). A bare zero
// counted as no length: it ended a side list, so "margin: 1pt 0 0 36pt" set 1pt on every side,
// and made "border: 0" no value, so the element kept the borders that its other rules give.
bool IsLengthOrZero(std::string_view token) {
  if (IsCssLength(token)) return true;
  if (!IsNumber(token)) return false;
  const ErrorOr<double> number = lexconv::ParseStrIntoFp<double>(token);
  return number.ok() && number.val && *number.val == 0;
}

// The number of side lengths at the start of `tokens`, at most `limit`.
size_t LeadingLengths(const CssPropertyValue::Tokens& tokens, size_t limit) {
  size_t count = 0;
  while (count < tokens.size() && count < limit && IsLengthOrZero(tokens[count])) ++count;
  return count;
}

}  // namespace

std::optional<std::string> CssBorderWidth::OnParse(Tokens& tokens) {
  for (auto token = tokens.begin(); token != tokens.end(); ++token) {
    if (IsLengthOrZero(*token)) {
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
