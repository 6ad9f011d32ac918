// Colours of SpreadsheetML styles and of DrawingML (with their transforms) as 32-bit ARGB values
// and as hexadecimal texts, and the colour scheme of a theme.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collab/ooxml/pb/dmlmain.pb.h"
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

// A DrawingML colour while its transforms are applied: either `color` or the three HSL fields are
// current, as `mode` says. A colour starts as its base colour in RGB form.
struct CombinedColor {
  enum Mode : int32_t { kRgb = 0, kHsl = 1 };

  // Make the RGB form, or the HSL form, current; nothing when it already is. Returns *this.
  CombinedColor& ToRGB();
  CombinedColor& ToHSL();

  Color color = 0;
  float hue = 0;          // degrees
  float saturation = 0;   // percent
  float luminance = 100;  // percent
  int32_t mode = kRgb;
};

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

  // A DrawingML colour choice: the first of scrgbClr, srgbClr, hslClr, sysClr, schemeClr and
  // prstClr that gives a colour, with its transforms applied; else `placeholder`, which is also
  // the base of a schemeClr phClr.
  static Color ConvertColor(const model::EGColorChoice& color, Color placeholder,
                            const ColorScheme& scheme);
  static Color ConvertColor(const model::CTColorDmlA& color, Color placeholder,
                            const ColorScheme& scheme);
  // One colour choice with its transforms; nothing when its base colour cannot be read.
  static std::optional<Color> ParseScRGBColor(const model::CTScRgbColor& color);
  static std::optional<Color> ParseSRGBColor(const model::CTSRgbColor& color);
  static std::optional<Color> ParseHSLColor(const model::CTHslColor& color);
  // By its last computed value; the system colour's name is not looked up.
  static std::optional<Color> ParseSystemColor(const model::CTSystemColor& color);
  // Nothing for a scheme slot that `scheme` does not hold.
  static std::optional<Color> ParseSchemeColor(const model::CTSchemeColor& color, Color placeholder,
                                               const ColorScheme& scheme);
  static std::optional<Color> ParsePresetColor(const model::CTPresetColor& color);
  // The preset's colour without transforms; nothing outside the enumeration.
  static std::optional<Color> GetPresetColor(model::STPresetColorVal preset);

  // The twelve colours of a theme's scheme; a slot that the scheme leaves out is opaque white. A
  // schemeClr inside it reads the slots filled before it (dk1, lt1, dk2, lt2, accents, links).
  static ColorScheme ParseColorScheme(const model::CTColorScheme& scheme);

  // Applies the first transform that `transform` holds of alpha, tint, shade, hueOff, hueMod,
  // satOff, satMod, lumOff and lumMod; the other kinds change nothing.
  static void ApplyTransform(CombinedColor& color, const model::EGColorTransform& transform);
  // One transform with its value in the file's units (1000ths of a percent, 60000ths of a
  // degree). RGB ones work on the RGB form, HSL ones on the HSL form, converting first.
  static void ApplyAlpha(CombinedColor& color, int value);
  static void ApplyTint(CombinedColor& color, int value);
  static void ApplyShade(CombinedColor& color, int value);
  static void ApplyHueOff(CombinedColor& color, int value);
  static void ApplyHueMod(CombinedColor& color, int value);
  static void ApplySatOff(CombinedColor& color, int value);
  static void ApplySatMod(CombinedColor& color, int value);
  static void ApplyLumOff(CombinedColor& color, int value);
  static void ApplyLumMod(CombinedColor& color, int value);

  // Sets red, green and blue of `color` from hue (degrees, any value), saturation and luminance
  // (percent, clamped through the channels); keeps its alpha.
  static void HSLToRGB(float hue, float saturation, float luminance, Color& color);
  // One channel, 0 to 1 for saturation and luminance within range, before it is clamped.
  static float GetRGBValue(float p, float q, float t);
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
