// Style sheets, style attributes and property values come from pages: no text may crash their
// readers or make them recurse.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bedrock/intrinsic/check.h"
#include "collab/core/base/css/css_attr.h"
#include "collab/core/base/css/css_color.h"
#include "collab/core/base/css/css_global_parser.h"
#include "collab/core/base/css/css_property_names.h"
#include "collab/core/base/css/css_units.h"
#include "collab/core/base/css/css_value.h"
#include "collab/core/base/css/selector/css_selector_parser.h"

using namespace brevane::docs::core::css;

namespace {

// Each input is tried as the value of every name here, so one text reaches all these builders
// without having to spell a property name itself.
constexpr std::string_view kNames[] = {kBackground,     kBackgroundPosition,
                                       kBackgroundSize, kBorder,
                                       kBorderWidth,    kBorderTop,
                                       kMargin,         kMarginBlock,
                                       kPadding,        kFont,
                                       kFontSize,       kFontWeight,
                                       kFontFamily,     kListStyle,
                                       kTextDecoration, kTextDecorationLine,
                                       kLetterSpacing,  kVerticalAlign,
                                       kColor,          kWidth,
                                       kTextAlign,      "display"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The view carries its own length, as the input has no closing zero and may hold zero bytes or
  // be empty.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::string_view token : CssPropertyValue::SplitCssValue(text)) {
    // A token must be a slice of the input. One that pointed into a temporary or ran past the end
    // might be read without a crash, so its bounds are checked explicitly.
    CHECK_NOT_FALSE(token.data() >= text.data() && token.data() + token.size() <= text.end());
  }
  // The builder is called at once, so the lookup must return something callable for each name.
  for (const std::string_view name : kNames)
    std::ignore = CreateCssPropertyValueBuilder(name)(text);
  std::ignore = ParseAttr(text);
  std::ignore = EmOrPxToTwips(text);
  std::ignore = EmOrPxToEMU(text, 0);
  CssLengthConverter converter{.length = std::string(text), .font_size = 12};
  std::ignore = converter.ToPx();
  RGB color;
  color.Parse(text);
  // The outcome of Parse is not consulted, so the conversion also runs on a colour whose text was
  // rejected.
  std::ignore = color.ToHexColor(true, "");

  CssGlobalParser global;
  global.ParseGlobalStyle(text);
  selector::CSSParser parser;
  parser.parseByString(text);
  // Describing each rule walks the selectors that were built, beyond merely parsing them.
  for (const auto& rule : parser.getSelectors()) std::ignore = rule->description();
  return 0;
}
