// CSS colours: the hexadecimal forms, rgb() and rgba() with numbers or percentages, "transparent"
// and the named colours, read into an RGB and written back as text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brevane::docs::core::css {

// A colour with components of 0 to 255. A fresh value is opaque black; `invalid` is set when a
// text was not read as a colour, and the fields that the failed read did not reach keep their
// values.
struct RGB {
  int32_t red = 0;
  int32_t green = 0;
  int32_t blue = 0;
  int32_t alpha = 255;  // 0 is fully transparent.
  bool invalid = false;

  // Reads a colour, ignoring blanks around it and letter case. "#rgb", "#rgba", "#rrggbb" and
  // "#rrggbbaa" (the "#" may be missing), rgb() and rgba() with components clamped to 0 to 255,
  // the names and "transparent".
  void Parse(std::string_view text);
  // The numbers between the parentheses of "rgb(...)" or "rgba(...)", separated by blanks, commas
  // or slashes. Sets `invalid` when the parentheses are missing or hold other than 3 or 4 numbers.
  void ParseRGBColor(std::string_view text);
  // "#" and 3, 4, 6 or 8 hexadecimal digits, alpha last.
  void ParseHexColor(std::string_view text);

  static bool IsRGBFormat(std::string_view text) { return text.starts_with("rgb"); }
  // "#" and hexadecimal digits only; "#" alone counts.
  static bool IsHexFormat(std::string_view text);
  // A colour name of the table, exactly.
  static bool IsNamedColorFormat(std::string_view text);

  // "#" when asked, then alpha, red, green and blue as two lower-case hexadecimal digits each;
  // `fallback` for an invalid value when it is not empty.
  std::string ToHexColor(bool with_hash, const std::string& fallback) const;
  // The same without alpha: "#ff0000".
  std::string ToHexColorWithOutAlpha(bool with_hash, const std::string& fallback) const;
  // "rgb(r,g,b,a)" with alpha on the 0 to 255 scale; `fallback` as above.
  std::string ToRGBColor(const std::string& fallback) const;
};

// The "#rrggbb" value of a colour name (the colour keywords of CSS without the six spellings with
// "grey" other than "lightgrey", and "windowtext"), or nothing.
std::optional<std::string_view> FindHtmlColor(std::string_view name);

// One component of rgb(): a number, or a percentage of 255, truncated toward zero and clamped to
// 0 to 255; 0 for a text that is no number.
int32_t GetRGBValue(std::string_view text);

}  // namespace brevane::docs::core::css
