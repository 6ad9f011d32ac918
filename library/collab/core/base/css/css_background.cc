/*
 * Picks the parts of a background value out of a list of tokens that may stand in any order among
 * other parts. Position and size erase the tokens they take from the list they are given, so what
 * remains is open to the parts tried later. The position is read in two steps by OnParseOne, which
 * keeps its progress in the object's fields and in the caller's index; an object is therefore good
 * for one parse.
 */
#include "collab/core/base/css/css_background.h"

#include "collab/core/base/css/css_property_names.h"
#include "collab/core/base/css/css_units.h"

namespace brevane::docs::core::css {

std::optional<std::string> CssBackground::OnParse(Tokens& tokens) {
  // A length fits both position and size, so the order of these two matters: in "10px 20px" the
  // position takes both lengths.
  CheckAndParseCssProperty<CssBackgroundPosition>(tokens);
  CheckAndParseCssProperty<CssBackgroundSize>(tokens);
  CheckAndParseCssProperty<CssColorProperty>(tokens, kBackgroundColor);
  CheckAndParseCssProperty<CssUrlProperty>(tokens, kBackgroundImage);
  CheckAndParseCssProperty<CssEnumTypeProperty<BackgroundRepeatedType>>(tokens, kBackgroundRepeat);
  CheckAndParseCssProperty<CssEnumTypeProperty<BackgroundAttachment>>(tokens,
                                                                      kBackgroundAttachment);
  CheckAndParseCssProperty<CssEnumTypeProperty<BackgroundClip>>(tokens, kBackgroundClip);
  if (sub_values.empty()) return std::nullopt;
  return value;
}

CssBackgroundPosition::CssBackgroundPosition() : CssPropertyValue(kBackgroundPosition) {}

// A url keeps its slashes: it is passed over like any token that is no position word.
bool CssBackgroundPosition::OnParseOne(Tokens& tokens, size_t& at) {
  // The first part may stand anywhere, so the list is searched for it. Erasing it leaves `at` on
  // the token that followed, and the second call looks at that one only: in "red left top", `at`
  // stops at 1, "left" goes, and "top" is then at 1.
  if (!first_taken) {
    for (; at < tokens.size(); ++at) {
      const std::string_view token = tokens[at];
      const size_t slash = token.find('/');
      if (slash != std::string_view::npos && !IsUrl(token)) {
        // Of "center/cover" the list keeps "cover" for the size to look at. Moving `at` to the end
        // makes the next call find no token, so that "center" stands for both parts.
        tokens[at] = token.substr(slash + 1);
        at = tokens.size();
        if (token.substr(0, slash) != "center") return false;
        first_keyword = BackgroundPosition::kCenter;
        first_taken = true;
        return true;
      }
      const BackgroundPosition keyword = ParseType<BackgroundPosition>(token);
      if (keyword != BackgroundPosition::kUnknown) {
        first_keyword = keyword;
      } else if (IsCssLength(token)) {
        first_length = token;
      } else {
        continue;
      }
      position += token;
      tokens.erase(tokens.begin() + at);
      first_taken = true;
      return true;
    }
    return false;
  }

  const bool center = first_keyword == BackgroundPosition::kCenter;
  // With no token left, the position is complete only if the first part was "center"; after "left"
  // or a length it fails.
  if (at >= tokens.size()) {
    if (center) second_keyword = BackgroundPosition::kCenter;
    return center;
  }
  std::string_view token = tokens[at];
  const size_t slash = token.find('/');
  if (slash != std::string_view::npos && !IsUrl(token)) {
    // Makes two tokens of one: "top/cover" becomes "cover", and "top" is inserted before it. The
    // erase at the end then removes only "top", and "cover" stays in the list.
    tokens[at] = token.substr(slash + 1);
    token = token.substr(0, slash);
    tokens.insert(tokens.begin() + at, token);
  }
  const BackgroundPosition keyword = ParseType<BackgroundPosition>(token);
  if (keyword != BackgroundPosition::kUnknown) {
    second_keyword = keyword;
  } else if (IsCssLength(token)) {
    second_length = token;
  } else {
    // The token belongs to some other part, as "red" does in "center red", and stays in the list.
    if (center) second_keyword = BackgroundPosition::kCenter;
    return center;
  }
  position += token;
  tokens.erase(tokens.begin() + at);
  return true;
}

std::optional<std::string> CssBackgroundPosition::OnParse(Tokens& tokens) {
  size_t at = 0;
  // The calls must run in this order, as `at` and the fields carry the first one's result to the
  // second; || skips the second when the first fails.
  if (!OnParseOne(tokens, at) || !OnParseOne(tokens, at)) return std::nullopt;
  return position;
}

CssBackgroundSize::CssBackgroundSize() : CssPropertyValue(kBackgroundSize) {}

std::optional<std::string> CssBackgroundSize::OnParse(Tokens& tokens) {
  for (size_t at = 0; at < tokens.size(); ++at) {
    // Set anew for each token, so it is kUnknown again whenever two lengths make the value.
    keyword = ParseType<BackgroundSize>(tokens[at]);
    if (keyword != BackgroundSize::kUnknown) {
      // Copied before the erase, after which this index means the next token.
      std::string text(tokens[at]);
      tokens.erase(tokens.begin() + at);
      return text;
    }
    if (!IsCssLength(tokens[at])) continue;
    if (at + 1 < tokens.size() && IsCssLength(tokens[at + 1])) {
      width = tokens[at];
      height = tokens[at + 1];
      tokens.erase(tokens.begin() + at, tokens.begin() + at + 2);
      return width + " " + height;
    }
    tokens.erase(tokens.begin() + at);
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace brevane::docs::core::css
