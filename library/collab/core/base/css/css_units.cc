/*
 * Tells CSS numbers, lengths and urls apart and converts lengths to twips, EMU, em and points. The
 * tests look only at the characters and never parse the number, so a text can pass IsCssLength and
 * still convert to 0. The twips and EMU conversions cut a known unit off the end and parse what is
 * left, while ToPt splits the text after its leading number characters.
 */
#include "collab/core/base/css/css_units.h"

#include <algorithm>
#include <array>
#include <optional>

#include "bedrock/lexconv/number.h"

namespace brevane::docs::core::css {
namespace {

// The array size must match the list: with too few units the rest would be empty views, and a bare
// number such as "12" would then count as a length.
constexpr std::array<std::string_view, 15> kUnits = {
    "cm", "mm", "in", "px", "pt", "pc", "em", "ex", "ch", "rem", "vw", "vh", "vmin", "vmax", "%"};

constexpr double kTwipsPerEm = 12 * 20;
constexpr double kTwipsPerPx = 15;
constexpr double kEmuPerPx = 9525;
constexpr int64_t kEmuPerTwip = 635;
constexpr double kPtPerIn = 72;

// "+" and "e" are left out, so "1e3px" splits into "1" and the unknown unit "e3px".
constexpr bool IsNumberChar(char c) { return c == '-' || c == '.' || (c >= '0' && c <= '9'); }

size_t NumericPrefixLength(std::string_view text) {
  size_t length = 0;
  while (length < text.size() && IsNumberChar(text[length])) ++length;
  return length;
}

// The unit part of a text that starts with a number, or nothing when it does not.
std::optional<std::string_view> UnitAfterNumber(std::string_view text) {
  const size_t prefix = NumericPrefixLength(text);
  if (prefix == 0) return std::nullopt;
  return text.substr(prefix);
}

// Truncates toward zero, holding the result to the range of the type; NaN gives 0.
int64_t Truncate(double value) {
  // Just under the largest 64-bit integer, about 9.22e18, so the cast is always in range.
  constexpr double kLimit = 9.2e18;
  // Only NaN differs from itself. It has to be caught here, as clamp would let it through to a
  // cast that is undefined for it.
  if (!(value == value)) return 0;
  return static_cast<int64_t>(std::clamp(value, -kLimit, kLimit));
}

std::optional<double> ReadNumber(std::string_view text) {
  const ErrorOr<double> number = lexconv::ParseStrIntoFp<double>(text);
  if (!number.ok() || !number.val) return std::nullopt;
  return *number.val;
}

// The number before the unit `unit` at the end of `text`, which loses the unit either way.
std::optional<double> TakeUnit(std::string_view& text, std::string_view unit) {
  // "1.5em" becomes "1.5" and gives 1.5. When the unit does not match, the text is left as it was.
  if (!text.ends_with(unit)) return std::nullopt;
  text.remove_suffix(unit.size());
  return ReadNumber(text);
}

}  // namespace

bool IsCssUnits(std::string_view text) {
  return std::find(kUnits.begin(), kUnits.end(), text) != kUnits.end();
}

bool IsCssLength(std::string_view text) {
  const std::optional<std::string_view> unit = UnitAfterNumber(text);
  return unit && IsCssUnits(*unit);
}

bool IsPxNumber(std::string_view text) {
  const std::optional<std::string_view> unit = UnitAfterNumber(text);
  return unit && *unit == "px";
}

bool IsNumber(std::string_view text) {
  return !text.empty() && NumericPrefixLength(text) == text.size();
}

bool IsPercentNumber(std::string_view text) {
  return UnitAfterNumber(text).has_value() && text.ends_with('%');
}

bool IsUrl(std::string_view text) { return text.starts_with("url") || text.starts_with("uri"); }

int64_t EmOrPxToTwips(std::string_view text) {
  // "1.5em" gives 1.5 * 240 = 360. If the number before "em" cannot be read, the text has still
  // lost its "em", and the px test below sees the shortened text.
  if (const std::optional<double> em = TakeUnit(text, "em")) {
    return Truncate(*em * kTwipsPerEm);
  }
  if (const std::optional<double> px = TakeUnit(text, "px")) {
    return Truncate(*px * kTwipsPerPx);
  }
  return 0;
}

int64_t EmOrPxToEMU(std::string_view text, int64_t fallback) {
  std::string_view rest = text;
  // Works on a copy, because EmOrPxToTwips needs the text with its unit. "1.5em" gives 360 twips
  // and then 360 * 635 = 228600 EMU.
  if (TakeUnit(rest, "em")) {
    return Truncate(static_cast<double>(EmOrPxToTwips(text)) * kEmuPerTwip);
  }
  if (const std::optional<double> px = TakeUnit(rest, "px")) {
    return Truncate(*px * kEmuPerPx);
  }
  return fallback;
}

std::string TwipsToEm(int64_t twips) {
  // Twips to points, then points to em: 360 / 20 / 12 = 1.5.
  const double em = static_cast<double>(twips) / 20.0 / 12.0;
  return lexconv::ToBasicString(em, {.format = lexconv::FpNotation::kGeneral, .precision = 6}) +
         "em";
}

double CssLengthConverter::ToPt() const {
  const std::string_view text = length;
  const size_t prefix = NumericPrefixLength(text);
  const std::string_view unit = text.substr(prefix);
  // A prefix that is missing or does not parse, such as "--", counts as 0, and so does the result.
  const double n = ReadNumber(text.substr(0, prefix)).value_or(0);
  const double r = resolution;
  // Applied only to the viewport units: with a font size of 12 and a viewport width of 800, "50vw"
  // gives 0.12 * 400 = 48.
  const double f = font_size / 100;
  // An inch is 72 points whatever the resolution: scaling the absolute units by the device's
  // pixels per inch would give pixels, 96 "points" to the inch at 96 dpi.
  if (unit == "%" || unit == "pt") return n;
  if (unit == "cm") return n * kPtPerIn / 2.54;
  if (unit == "mm") return n * kPtPerIn / 25.4;
  if (unit == "in") return n * kPtPerIn;
  // At 96 pixels per inch "16px" gives 16 / 96 * 72 = 12. The resolution must not be 0.
  if (unit == "px") return n / r * 72;
  if (unit == "pc") return n * 12;
  if (unit == "em" || unit == "rem") return n * font_size;
  if (unit == "ex") return n * ex_size;
  if (unit == "ch") return n * ch_size;
  if (unit == "vw") return f * (viewport_width / 100 * n);
  if (unit == "vh") return f * (viewport_height / 100 * n);
  if (unit == "vmin") return f * (std::min(viewport_width, viewport_height) / 100 * n);
  if (unit == "vmax") return f * (std::max(viewport_width, viewport_height) / 100 * n);
  // Reached for unknown units and also for a bare number such as "12", whose unit is empty.
  return 0;
}

}  // namespace brevane::docs::core::css
