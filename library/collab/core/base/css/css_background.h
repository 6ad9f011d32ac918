// The values of "background", "background-position" and "background-size".
#pragma once

#include <optional>
#include <string>

#include "collab/core/base/css/css_keywords.h"
#include "collab/core/base/css/css_value.h"

namespace brevane::docs::core::css {

// The shorthand: its parts are sub-values, taken in the order position, size, colour, image,
// repeat, attachment and clip. Valid when one part was found; the text stays as written.
class CssBackground : public CssPropertyValue {
 public:
  using CssPropertyValue::CssPropertyValue;

 protected:
  std::optional<std::string> OnParse(Tokens& tokens) override;
};

// Two parts, each a keyword or a length; "center" alone stands for both. The value text is the
// parts' texts with nothing between them.
class CssBackgroundPosition : public CssPropertyValue {
 public:
  CssBackgroundPosition();

  BackgroundPosition first_keyword = BackgroundPosition::kUnknown;
  BackgroundPosition second_keyword = BackgroundPosition::kUnknown;
  std::string first_length;
  std::string second_length;
  bool first_taken = false;
  std::string position;

  // Takes one part at `at`, which it moves. A token holding "/" is cut there.
  bool OnParseOne(Tokens& tokens, size_t& at);

 protected:
  std::optional<std::string> OnParse(Tokens& tokens) override;
};

// A keyword, or two lengths.
class CssBackgroundSize : public CssPropertyValue {
 public:
  CssBackgroundSize();

  std::string width;
  std::string height;
  BackgroundSize keyword = BackgroundSize::kUnknown;

 protected:
  std::optional<std::string> OnParse(Tokens& tokens) override;
};

}  // namespace brevane::docs::core::css
