#include "collab/core/sheet/color/color_util.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "bedrock/strings/ascii.h"
#include "bedrock/text/format.h"

namespace brevane::docs::core::sheet {
namespace {

constexpr Color kOpaque = 0xFF000000;
constexpr Color kBlack = 0xFF000000;
constexpr Color kNoColor = 0x00000000;

// The default indexed colours of SpreadsheetML, then the system foreground and background.
constexpr std::array<Color, 66> kIndexedColorPalette = {
    0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFFFF00FF, 0xFF00FFFF,
    0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFFFF00FF, 0xFF00FFFF,
    0xFF800000, 0xFF008000, 0xFF000080, 0xFF808000, 0xFF800080, 0xFF008080, 0xFFC0C0C0, 0xFF808080,
    0xFF9999FF, 0xFF993366, 0xFFFFFFCC, 0xFFCCFFFF, 0xFF660066, 0xFFFF8080, 0xFF0066CC, 0xFFCCCCFF,
    0xFF000080, 0xFFFF00FF, 0xFFFFFF00, 0xFF00FFFF, 0xFF800080, 0xFF800000, 0xFF008080, 0xFF0000FF,
    0xFF00CCFF, 0xFFCCFFFF, 0xFFCCFFCC, 0xFFFFFF99, 0xFF99CCFF, 0xFFFF99CC, 0xFFCC99FF, 0xFFFFCC99,
    0xFF3366FF, 0xFF33CCCC, 0xFF99CC00, 0xFFFFCC00, 0xFFFF9900, 0xFFFF6600, 0xFF666699, 0xFF969696,
    0xFF003366, 0xFF339966, 0xFF003300, 0xFF333300, 0xFF993300, 0xFF993366, 0xFF333399, 0xFF333333,
    0xFF000000, 0xFFFFFFFF,
};

constexpr std::array<std::pair<std::string_view, Color>, 8> kColorNamePalette = {{
    {"Black", 0xFF000000},
    {"White", 0xFFFFFFFF},
    {"Red", 0xFFFF0000},
    {"Green", 0xFF00FF00},
    {"Blue", 0xFF0000FF},
    {"Yellow", 0xFFFFFF00},
    {"Magenta", 0xFFFF00FF},
    {"Cyan", 0xFF00FFFF},
}};

// Reads `digits` as strtoul does in base 16; nothing when no digit can be read.
std::optional<unsigned long> ReadHex(std::string_view digits) {
  const std::string text(digits);
  char* end = nullptr;
  const unsigned long value = std::strtoul(text.c_str(), &end, 16);
  if (end == text.c_str()) return std::nullopt;
  return value;
}

uint32_t Channel(Color color, int shift) { return (color >> shift) & 0xFF; }

std::string LowerHex(Color color) {
  return Format("{:02x}{:02x}{:02x}{:02x}", Channel(color, 24), Channel(color, 16),
                Channel(color, 8), Channel(color, 0));
}

// Rules 2 to 4 of a SpreadsheetML colour: rgb, indexed, theme with tint.
std::optional<Color> ExplicitColor(const model::CTColorSml& color, const ColorScheme& scheme) {
  if (color.has_rgb()) {
    if (std::optional<Color> rgb = ColorUtil::HexStringToColor(color.rgb().value())) return rgb;
  }
  if (color.has_indexed()) {
    if (std::optional<Color> indexed = ColorUtil::GetIndexedColor(color.indexed().value())) {
      return indexed;
    }
  }
  if (color.has_theme()) {
    const double tint = color.has_tint() ? color.tint().value() : 0.0;
    return ColorUtil::GetThemeColor(scheme, color.theme().value(), tint);
  }
  return std::nullopt;
}

}  // namespace

std::optional<Color> ColorUtil::HexStringToColor(std::string_view text) {
  if (text.size() == 7 && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  const std::optional<unsigned long> value = ReadHex(text);
  if (!value) return std::nullopt;
  const auto bits = static_cast<Color>(*value);
  return text.size() == 8 ? bits : kOpaque | (bits & 0x00FFFFFF);
}

std::optional<Color> ColorUtil::GetIndexedColor(int index) {
  if (index < 0 || index >= static_cast<int>(kIndexedColorPalette.size())) return std::nullopt;
  return kIndexedColorPalette[index];
}

std::optional<Color> ColorUtil::GetThemeColor(const ColorScheme& scheme, int index, double tint) {
  if (index < 0 || static_cast<size_t>(index) >= scheme.size()) return std::nullopt;
  const Color color = scheme[index];
  if (!(tint > 0 && tint <= 1) && !(tint >= -1 && tint < 0)) return color;
  const auto tinted = [tint](uint32_t channel) {
    if (tint > 0) {
      const double keep = 1 - tint;
      return static_cast<uint32_t>(std::round(channel * keep + (255 - keep * 255))) & 0xFF;
    }
    return static_cast<uint32_t>(std::round(channel * (tint + 1))) & 0xFF;
  };
  return kOpaque | tinted(Channel(color, 16)) << 16 | tinted(Channel(color, 8)) << 8 |
         tinted(Channel(color, 0));
}

Color ColorUtil::ConvertColor(const model::CTColorSml& color, Color fallback,
                              const ColorScheme& scheme) {
  if (std::optional<Color> found = ExplicitColor(color, scheme)) return *found;
  if (color.has_auto_keyword() && color.auto_keyword().value()) return kBlack;
  return fallback;
}

std::optional<Color> ColorUtil::ConvertByColorName(std::string_view name) {
  for (const auto& [known, color] : kColorNamePalette) {
    if (known == name) return color;
  }
  return std::nullopt;
}

std::optional<std::string> ColorUtil::ColorToHexString(Color color) {
  return ToUpperAscii(LowerHex(color));
}

std::optional<std::string> ColorUtil::ArgbToHexString(int alpha, int red, int green, int blue) {
  for (const int component : {alpha, red, green, blue}) {
    if (component < 0 || component > 255) return std::nullopt;
  }
  return ColorToHexString(static_cast<Color>(alpha) << 24 | static_cast<Color>(red) << 16 |
                          static_cast<Color>(green) << 8 | static_cast<Color>(blue));
}

std::string GetFillColor(const model::CTFillSml& fill, const ColorScheme& scheme) {
  if (!fill.has_pattern_fill()) return LowerHex(kNoColor);
  const model::CTPatternFill& pattern = fill.pattern_fill();
  const model::CTColorSml* chosen = nullptr;
  switch (pattern.pattern_type()) {
    case model::STPatternType_none:
      return LowerHex(kNoColor);
    case model::STPatternType_solid:
      if (pattern.has_fg_color()) {
        chosen = &pattern.fg_color();
      } else if (pattern.has_bg_color()) {
        chosen = &pattern.bg_color();
      }
      break;
    default:
      if (pattern.has_bg_color()) chosen = &pattern.bg_color();
      break;
  }
  if (chosen == nullptr) return LowerHex(kNoColor);
  return LowerHex(ColorUtil::ConvertColor(*chosen, kNoColor, scheme));
}

std::string GetFontColor(const model::CTFontSml& font, const ColorScheme& scheme) {
  if (!font.has_color()) return LowerHex(kBlack);
  return LowerHex(ExplicitColor(font.color(), scheme).value_or(kBlack));
}

}  // namespace brevane::docs::core::sheet
