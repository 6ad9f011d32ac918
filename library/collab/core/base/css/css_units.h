// Lengths of CSS: tests that tell a number, a length or a url apart, and conversions of em and px
// lengths to twips and EMU. 1 em = 12 pt = 240 twips, 1 pt = 20 twips, 1 px = 15 twips = 9525 EMU,
// 1 twip = 635 EMU. Conversions truncate toward zero. Units are matched exactly and in lower case;
// nothing here trims its argument.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brevane::docs::core::css {

// One of cm, mm, in, px, pt, pc, em, ex, ch, rem, vw, vh, vmin, vmax and %.
bool IsCssUnits(std::string_view text);
// A run of the number characters "-", "." and digits, then a unit: "12px", "-.5em", "50%".
bool IsCssLength(std::string_view text);
bool IsPxNumber(std::string_view text);
// Non-empty and made of number characters only; "--.." counts, "1e3" does not.
bool IsNumber(std::string_view text);
// Starts with a number character and ends with "%".
bool IsPercentNumber(std::string_view text);
// Starts with "url" or "uri".
bool IsUrl(std::string_view text);

// The twips of an "em" or "px" length, 0 for any other text. The number may have blanks around
// it, a "+" and an exponent; "2pxem" reads as 2px. Results beyond 64 bits are held to them.
int64_t EmOrPxToTwips(std::string_view text);
// The EMU of an "em" or "px" length, `fallback` for any other text. An em length goes through
// whole twips first.
int64_t EmOrPxToEMU(std::string_view text, int64_t fallback);
// The em length of `twips` with six significant digits, such as "1.5em".
std::string TwipsToEm(int64_t twips);

// Converts a length in any CSS unit to points or pixels. Whoever makes one fills every field.
struct CssLengthConverter {
  std::string length;
  int32_t resolution = 96;  // Device pixels per inch.
  double viewport_width = 0;
  double viewport_height = 0;
  double ch_size = 0;
  double ex_size = 0;
  double font_size = 0;  // One em and one rem; also scales the viewport units.

  // 0 for a text without a number or with an unknown unit. "%" counts its number as points.
  double ToPt() const;
  double ToPx() const { return ToPt() * resolution / 72; }
};

}  // namespace brevane::docs::core::css
