/*
 * Turns CSS colour texts into the four components of an RGB and writes them back as text. Parse
 * trims and lower-cases its input, then sends it down one of two paths: ParseRGBColor for texts
 * that begin with "rgb", or ParseHexColor for digits, which also takes the hexadecimal value that
 * a colour name stands for in the table. Failures are reported through `invalid` alone, and the
 * writing methods look at that flag to choose between the components and the caller's fallback.
 * Reading takes hexadecimal alpha last, while ToHexColor writes it first, so the two are not
 * mirror images.
 */
#include "collab/core/base/css/css_color.h"

#include <algorithm>
#include <array>
#include <utility>

#include "absl/container/flat_hash_map.h"
#include "bedrock/lexconv/number.h"
#include "bedrock/strings/ascii.h"
#include "bedrock/strings/split.h"
#include "bedrock/text/format.h"

namespace brevane::docs::core::css {
namespace {

// Keys must be in lower case, because Parse lower-cases a text before looking it up and the lookup
// is exact. Values need the leading "#", which ParseHexColor drops unseen, and with six digits
// they come out opaque.
constexpr std::pair<std::string_view, std::string_view> kHtmlColors[] = {
    {"aliceblue", "#f0f8ff"},
    {"antiquewhite", "#faebd7"},
    {"aqua", "#00ffff"},
    {"aquamarine", "#7fffd4"},
    {"azure", "#f0ffff"},
    {"beige", "#f5f5dc"},
    {"bisque", "#ffe4c4"},
    {"black", "#000000"},
    {"blanchedalmond", "#ffebcd"},
    {"blue", "#0000ff"},
    {"blueviolet", "#8a2be2"},
    {"brown", "#a52a2a"},
    {"burlywood", "#deb887"},
    {"cadetblue", "#5f9ea0"},
    {"chartreuse", "#7fff00"},
    {"chocolate", "#d2691e"},
    {"coral", "#ff7f50"},
    {"cornflowerblue", "#6495ed"},
    {"cornsilk", "#fff8dc"},
    {"crimson", "#dc143c"},
    {"cyan", "#00ffff"},
    {"darkblue", "#00008b"},
    {"darkcyan", "#008b8b"},
    {"darkgoldenrod", "#b8860b"},
    {"darkgray", "#a9a9a9"},
    {"darkgreen", "#006400"},
    {"darkkhaki", "#bdb76b"},
    {"darkmagenta", "#8b008b"},
    {"darkolivegreen", "#556b2f"},
    {"darkorange", "#ff8c00"},
    {"darkorchid", "#9932cc"},
    {"darkred", "#8b0000"},
    {"darksalmon", "#e9967a"},
    {"darkseagreen", "#8fbc8f"},
    {"darkslateblue", "#483d8b"},
    {"darkslategray", "#2f4f4f"},
    {"darkturquoise", "#00ced1"},
    {"darkviolet", "#9400d3"},
    {"deeppink", "#ff1493"},
    {"deepskyblue", "#00bfff"},
    {"dimgray", "#696969"},
    {"dodgerblue", "#1e90ff"},
    {"firebrick", "#b22222"},
    {"floralwhite", "#fffaf0"},
    {"forestgreen", "#228b22"},
    {"fuchsia", "#ff00ff"},
    {"gainsboro", "#dcdcdc"},
    {"ghostwhite", "#f8f8ff"},
    {"gold", "#ffd700"},
    {"goldenrod", "#daa520"},
    {"gray", "#808080"},
    {"green", "#008000"},
    {"greenyellow", "#adff2f"},
    {"honeydew", "#f0fff0"},
    {"hotpink", "#ff69b4"},
    {"indianred", "#cd5c5c"},
    {"indigo", "#4b0082"},
    {"ivory", "#fffff0"},
    {"khaki", "#f0e68c"},
    {"lavender", "#e6e6fa"},
    {"lavenderblush", "#fff0f5"},
    {"lawngreen", "#7cfc00"},
    {"lemonchiffon", "#fffacd"},
    {"lightblue", "#add8e6"},
    {"lightcoral", "#f08080"},
    {"lightcyan", "#e0ffff"},
    {"lightgoldenrodyellow", "#fafad2"},
    {"lightgray", "#d3d3d3"},
    {"lightgrey", "#d3d3d3"},
    {"lightgreen", "#90ee90"},
    {"lightpink", "#ffb6c1"},
    {"lightsalmon", "#ffa07a"},
    {"lightseagreen", "#20b2aa"},
    {"lightskyblue", "#87cefa"},
    {"lightslategray", "#778899"},
    {"lightsteelblue", "#b0c4de"},
    {"lightyellow", "#ffffe0"},
    {"lime", "#00ff00"},
    {"limegreen", "#32cd32"},
    {"linen", "#faf0e6"},
    {"magenta", "#ff00ff"},
    {"maroon", "#800000"},
    {"mediumaquamarine", "#66cdaa"},
    {"mediumblue", "#0000cd"},
    {"mediumorchid", "#ba55d3"},
    {"mediumpurple", "#9370db"},
    {"mediumseagreen", "#3cb371"},
    {"mediumslateblue", "#7b68ee"},
    {"mediumspringgreen", "#00fa9a"},
    {"mediumturquoise", "#48d1cc"},
    {"mediumvioletred", "#c71585"},
    {"midnightblue", "#191970"},
    {"mintcream", "#f5fffa"},
    {"mistyrose", "#ffe4e1"},
    {"moccasin", "#ffe4b5"},
    {"navajowhite", "#ffdead"},
    {"navy", "#000080"},
    {"oldlace", "#fdf5e6"},
    {"olive", "#808000"},
    {"olivedrab", "#6b8e23"},
    {"orange", "#ffa500"},
    {"orangered", "#ff4500"},
    {"orchid", "#da70d6"},
    {"palegoldenrod", "#eee8aa"},
    {"palegreen", "#98fb98"},
    {"paleturquoise", "#afeeee"},
    {"palevioletred", "#db7093"},
    {"papayawhip", "#ffefd5"},
    {"peachpuff", "#ffdab9"},
    {"peru", "#cd853f"},
    {"pink", "#ffc0cb"},
    {"plum", "#dda0dd"},
    {"powderblue", "#b0e0e6"},
    {"purple", "#800080"},
    {"red", "#ff0000"},
    {"rosybrown", "#bc8f8f"},
    {"royalblue", "#4169e1"},
    {"saddlebrown", "#8b4513"},
    {"salmon", "#fa8072"},
    {"sandybrown", "#f4a460"},
    {"seagreen", "#2e8b57"},
    {"seashell", "#fff5ee"},
    {"sienna", "#a0522d"},
    {"silver", "#c0c0c0"},
    {"skyblue", "#87ceeb"},
    {"slateblue", "#6a5acd"},
    {"slategray", "#708090"},
    {"snow", "#fffafa"},
    {"springgreen", "#00ff7f"},
    {"steelblue", "#4682b4"},
    {"tan", "#d2b48c"},
    {"teal", "#008080"},
    {"thistle", "#d8bfd8"},
    {"tomato", "#ff6347"},
    {"turquoise", "#40e0d0"},
    {"violet", "#ee82ee"},
    {"wheat", "#f5deb3"},
    {"white", "#ffffff"},
    {"whitesmoke", "#f5f5f5"},
    {"yellow", "#ffff00"},
    {"yellowgreen", "#9acd32"},
    {"windowtext", "#000000"},
};

// The map is built on the first call and never deleted, so it stays usable while other static
// objects are destroyed. Its views point into string literals, so what FindHtmlColor returns stays
// valid for the whole run.
const absl::flat_hash_map<std::string_view, std::string_view>& HtmlColorsMap() {
  static const auto* const map = new absl::flat_hash_map<std::string_view, std::string_view>(
      std::begin(kHtmlColors), std::end(kHtmlColors));
  return *map;
}

// Returns -1 for any other character, which the format checks use as their test; the value may
// enter arithmetic only after such a check.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Components are held to 0 to 255, as CSS clamps them: an "rgb(300,-5,0)" read as it stands would
// write a negative component as eight hexadecimal digits, a colour that no reader takes.
int32_t Clamp(double value) {
  // Written as a negated comparison because every comparison with NaN is false; `value <= 0` would
  // let NaN through to the cast. Both bounds are handled before the cast, since converting a
  // double that does not fit an int32_t is undefined. The cast drops the fraction: 127.5 becomes
  // 127.
  if (!(value > 0)) return 0;  // Also NaN.
  if (value >= 255) return 255;
  return static_cast<int32_t>(value);
}

// A failed parse and a parse without a value both give nothing, so each caller picks its own
// default: 0 for a colour component, 1 for alpha.
std::optional<double> ReadNumber(std::string_view text) {
  const ErrorOr<double> number = lexconv::ParseStrIntoFp<double>(text);
  if (!number.ok() || !number.val) return std::nullopt;
  return *number.val;
}

// Gives exactly two digits only for 0 to 255, the range that Clamp and the digit pairs of
// ParseHexColor keep to; 5 becomes "05".
std::string Hex2(int32_t value) {
  return lexconv::ToBasicString(static_cast<uint32_t>(value), {.radix = 16, .min_digits = 2});
}

}  // namespace

std::optional<std::string_view> FindHtmlColor(std::string_view name) {
  const auto& map = HtmlColorsMap();
  const auto found = map.find(name);
  if (found == map.end()) return std::nullopt;
  return found->second;
}

bool RGB::IsHexFormat(std::string_view text) {
  // The test for "#" comes first and guards `begin() + 1` against an empty text. For "#" alone the
  // range is empty and all_of is true, so the digit count is left to ParseHexColor.
  return text.starts_with('#') &&
         std::all_of(text.begin() + 1, text.end(), [](char c) { return HexDigit(c) >= 0; });
}

bool RGB::IsNamedColorFormat(std::string_view text) { return FindHtmlColor(text).has_value(); }

void RGB::Parse(std::string_view text) {
  std::string lower = ToLowerAscii(TrimAsciiWhitespace(text));
  // The prefix alone decides: a text that begins with "rgb" is never tried as a name or as digits,
  // even when its parentheses turn out to be missing.
  if (IsRGBFormat(lower)) return ParseRGBColor(lower);
  if (const std::optional<std::string_view> hex = FindHtmlColor(lower)) return ParseHexColor(*hex);
  if (lower == "transparent") {
    red = green = blue = alpha = 0;
    return;
  }
  const size_t size = lower.size();
  // The sizes count digits without "#", but "#fff" is four characters long too, so the second test
  // keeps it from becoming "##fff". "bad" becomes "#bad" and is read as 187, 170, 221; "12345"
  // gets no "#" and ends up invalid.
  if ((size == 3 || size == 4 || size == 6 || size == 8) && !lower.starts_with('#')) {
    lower.insert(lower.begin(), '#');
  }
  if (!lower.empty() && IsHexFormat(lower)) return ParseHexColor(lower);
  invalid = true;
}

void RGB::ParseHexColor(std::string_view text) {
  // Drops the first character without looking at it, so a caller that passes bare digits would
  // lose one of them.
  if (!text.empty()) text.remove_prefix(1);
  std::string digits;
  if (text.size() == 3 || text.size() == 4) {
    // Each digit of a short form stands for a pair: "0f08" becomes "00ff0088", whose alpha is 136.
    for (const char c : text) digits.append(2, c);
  } else {
    digits = text;
  }
  // Alpha comes last, as CSS writes it ("#rrggbbaa", "#rgba"): read first, "#ff000080" would be
  // an opaque blue where the page shows a half-transparent red.
  if (digits.size() == 6) digits += "ff";
  // Both checks must pass before any pair is read: the length keeps the indexes within `digits`,
  // and the digit test keeps HexDigit's -1 out of the sums. On failure the components stay as they
  // were.
  if (digits.size() != 8 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return HexDigit(c) >= 0; })) {
    invalid = true;
    return;
  }
  // Two digits make one component: "80" is 8 * 16 + 0 = 128.
  const auto pair = [&](size_t at) { return HexDigit(digits[at]) * 16 + HexDigit(digits[at + 1]); };
  red = pair(0);
  green = pair(2);
  blue = pair(4);
  alpha = pair(6);
}

void RGB::ParseRGBColor(std::string_view text) {
  const size_t open = text.find('(');
  const size_t close = text.find(')');
  // With ")" before "(" the length passed to substr below would wrap around to a huge value.
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
    invalid = true;
    return;
  }
  // The three separators count alike, so "0 0 0 / 50%" and "0,0,0,0.5" both come out as four
  // pieces.
  std::vector<std::string> pieces =
      stringutil::Split(text.substr(open + 1, close - open - 1), " ,/");
  if (pieces.size() != 3 && pieces.size() != 4) {
    invalid = true;
    return;
  }
  // Only the three colour components have to agree on percentages; alpha may differ from them, as
  // in "rgb(0 0 0 / 50%)". The size check above makes `begin() + 3` valid.
  const size_t percentages = std::count_if(pieces.begin(), pieces.begin() + 3, [](const auto& p) {
    return p.find('%') != std::string::npos;
  });
  if (percentages != 0 && percentages != 3) {
    invalid = true;
    return;
  }
  // A missing alpha is filled in as text so that it takes the same path as a written one; 255 is
  // above 1 and is therefore taken as it stands, which is opaque.
  if (pieces.size() == 3) pieces.emplace_back("255");
  red = GetRGBValue(pieces[0]);
  green = GetRGBValue(pieces[1]);
  blue = GetRGBValue(pieces[2]);

  std::string_view alpha_text = pieces[3];
  const bool percent = alpha_text.ends_with('%');
  if (percent) alpha_text.remove_suffix(1);
  // An alpha that is no number counts as 1, so the colour becomes opaque rather than invalid.
  const double number = ReadNumber(alpha_text).value_or(1);
  if (number <= 1) {
    alpha = Clamp(number * 255);
  } else {
    // A plain number above 1 is already on the 0 to 255 scale, which is how ToRGBColor writes
    // alpha: 2 stays 2 and 300 is held to 255. For "50%" the result is 50 * 255 / 100 = 127.5, cut
    // to 127.
    alpha = Clamp(percent ? number * 255 / 100 : number);
  }
}

// An unreadable component does not make the colour invalid; it just becomes 0, so "rgb(300,-5,a)"
// is read as 255, 0, 0.
int32_t GetRGBValue(std::string_view text) {
  const bool percent = text.ends_with('%');
  if (percent) text.remove_suffix(1);
  const std::optional<double> number = ReadNumber(text);
  if (!number) return 0;
  return Clamp(percent ? *number * 255 / 100 : *number);
}

std::string RGB::ToHexColor(bool with_hash, const std::string& fallback) const {
  // With an empty fallback even an invalid colour is written out from its components, which are
  // opaque black if nothing was read into a fresh value.
  if (invalid && !fallback.empty()) return fallback;
  // Because alpha leads, opaque red is "#ffff0000"; Parse would read that text as yellow with
  // alpha 0.
  return (with_hash ? "#" : "") + Hex2(alpha) + Hex2(red) + Hex2(green) + Hex2(blue);
}

std::string RGB::ToHexColorWithOutAlpha(bool with_hash, const std::string& fallback) const {
  if (invalid && !fallback.empty()) return fallback;
  return (with_hash ? "#" : "") + Hex2(red) + Hex2(green) + Hex2(blue);
}

std::string RGB::ToRGBColor(const std::string& fallback) const {
  if (invalid && !fallback.empty()) return fallback;
  // The name is "rgb" even with four values, and Parse accepts that.
  return Format("rgb({},{},{},{})", red, green, blue, alpha);
}

}  // namespace brevane::docs::core::css
