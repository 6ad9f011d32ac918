// Colours of SpreadsheetML styles as 32-bit ARGB values and as hexadecimal texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collab/ooxml/pb/sml.pb.h"

namespace brevane::docs::core::sheet {

// Alpha in bits 24-31, then red, green and blue; alpha FF is opaque.
using Color = uint32_t;

// The twelve colours of a theme's scheme, indexed by `SheetThemeColorVal`. It belongs to the
// workbook being imported: a workbook without a theme part has an empty scheme, never another
// workbook's.
using ColorScheme = std::vector<Color>;

// 0 lt1, 1 dk1, 2 lt2, 3 dk2, 4-9 accent1 to accent6, 10 hlink, 11 folHlink: the numbering of a
// SpreadsheetML colour's `theme` attribute.
using SheetThemeColorVal = int;

inline constexpr Color kDefaultColor = 0xFFFFFFFF;

class ColorUtil {
 public:
  // Eight hexadecimal digits AARRGGBB, six RRGGBB (opaque) or "#RRGGBB", read as strtoul does.
  static std::optional<Color> HexStringToColor(std::string_view text);
  static std::optional<Color> GetIndexedColor(int index);
  // The scheme's colour at `index`, lightened (tint above 0) or darkened (below 0) on its RGB
  // channels.
  static std::optional<Color> GetThemeColor(const ColorScheme& scheme, int index, double tint);
  // The colour that `color` names: rgb, indexed, theme with tint, auto; else `fallback`.
  static Color ConvertColor(const model::CTColorSml& color, Color fallback,
                            const ColorScheme& scheme);
  static std::optional<Color> ConvertByColorName(std::string_view name);
  // AARRGGBB in upper case; always present.
  static std::optional<std::string> ColorToHexString(Color color);
  // No text when a component lies outside 0-255.
  static std::optional<std::string> ArgbToHexString(int alpha, int red, int green, int blue);
};

// The colour of a cell's fill or font as 8 lower-case hexadecimal digits aarrggbb: 00000000 for
// no fill, ff000000 for a font without a colour.
std::string GetFillColor(const model::CTFillSml& fill, const ColorScheme& scheme);
std::string GetFontColor(const model::CTFontSml& font, const ColorScheme& scheme);

}  // namespace brevane::docs::core::sheet
