/*
 * Turns the colour forms of SpreadsheetML and DrawingML into 32-bit ARGB values and writes such
 * values as hex text. A spreadsheet colour is tried as rgb, index and theme slot in turn; a
 * drawing colour is parsed to a base value, and its transforms then run one after another on a
 * CombinedColor. CombinedColor carries RGB and HSL side by side, and its mode says which of the
 * two is current, so a step converts before it reads. The theme palette has to be built by
 * ParseColorScheme before colours that refer to it can be resolved. A parser that finds no colour
 * returns nothing, which lets its caller try the next form or a fallback.
 */
#include "collab/core/sheet/color/color_util.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "bedrock/strings/ascii.h"
#include "bedrock/text/format.h"
#include "collab/core/base/css/css_color.h"

namespace brevane::docs::core::sheet {
namespace {

// Used as a mask that sets full alpha. It has the same bits as kBlack, because opaque black has no
// colour bits set.
constexpr Color kOpaque = 0xFF000000;
constexpr Color kBlack = 0xFF000000;
// Zero alpha keeps "no colour" apart from black: the two are written as 00000000 and ff000000.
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

// Names are matched exactly, letter case included. Green here is the full 00FF00, unlike the CSS
// colour of that name.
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

// The palette slot of each scheme colour value, by its number; phClr (13) has none of its own.
constexpr std::array<SheetThemeColorVal, 18> kSchemeColorMapping = {
    0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 0, 3, 2,
};

// The preset colours whose values are not those of the CSS colour of the same name.
constexpr std::pair<model::STPresetColorVal, Color> kPresetColorExceptions[] = {
    {model::STPresetColorVal_brown, 0xFF964B00},
    {model::STPresetColorVal_darkMagenta, 0xFF800080},
    {model::STPresetColorVal_dkMagenta, 0xFF800080},
    {model::STPresetColorVal_dodgerBlue, 0xFF005A9C},
    {model::STPresetColorVal_green, 0xFF00FF00},
    {model::STPresetColorVal_indianRed, 0xFFFF6A6A},
    {model::STPresetColorVal_lavenderBlush, 0xFFFFF05F},
    {model::STPresetColorVal_lime, 0xFFBFFF00},
    {model::STPresetColorVal_linen, 0xFFE9DCC9},
    {model::STPresetColorVal_medAquamarine, 0xFF66DDAA},
    {model::STPresetColorVal_mediumAquamarine, 0xFF66DDAA},
    {model::STPresetColorVal_medVioletRed, 0xFFC71586},
    {model::STPresetColorVal_mediumVioletRed, 0xFFC71586},
    {model::STPresetColorVal_peachPuff, 0xFFFFDBA9},
    {model::STPresetColorVal_plum, 0xFF673147},
    {model::STPresetColorVal_powderBlue, 0xFFB6D0E2},
    {model::STPresetColorVal_turquoise, 0xFF30D5C8},
    {model::STPresetColorVal_violet, 0xFF8F00FF},
};

// The CSS name of a preset colour: dk, lt and med stand for dark, light and medium, and CSS knows
// the grey spellings as gray.
std::string CssColorName(std::string_view preset) {
  // Lowercasing comes first because the prefixes below are lower case: dkMagenta becomes
  // dkmagenta, then darkmagenta.
  std::string name = ToLowerAscii(preset);
  const auto expand = [&name](std::string_view prefix, std::string_view full) {
    // The second test keeps names that are already spelled out: without it mediumorchid, which
    // also starts with med, would become mediumiumorchid.
    if (name.starts_with(prefix) && !name.starts_with(full)) name.replace(0, prefix.size(), full);
  };
  expand("dk", "dark");
  expand("lt", "light");
  expand("med", "medium");
  // Offset 2 is the e of grey, so slategrey becomes slategray.
  if (const size_t grey = name.find("grey"); grey != std::string::npos) name[grey + 2] = 'a';
  return name;
}

// Every value of the preset enumeration, from its CSS colour or its exception; PBDEFAULT is white.
using PresetColorPalette = std::array<Color, model::STPresetColorVal_ARRAYSIZE>;
PresetColorPalette BuildPresetColorPalette() {
  // Zero-filled, so a preset left without a colour reads as transparent black and not as garbage.
  PresetColorPalette palette{};
  palette[model::STPresetColorVal_PBDEFAULT] = kDefaultColor;
  constexpr std::string_view kPrefix = "STPresetColorVal_";
  // The enumeration must have no gaps: protobuf gives an empty name for an unknown number, and
  // cutting the prefix off an empty name throws.
  for (int value = 1; value < model::STPresetColorVal_ARRAYSIZE; ++value) {
    const std::string_view name =
        model::STPresetColorVal_Name(static_cast<model::STPresetColorVal>(value));
    const std::optional<std::string_view> css =
        css::FindHtmlColor(CssColorName(name.substr(kPrefix.size())));
    // Every preset name has a CSS colour; the table's test holds that.
    if (css) palette[value] = ColorUtil::HexStringToColor(*css).value_or(0);
  }
  // Has to follow the loop, since it overwrites CSS values already stored: green goes from the CSS
  // 008000 to 00FF00.
  for (const auto& [preset, color] : kPresetColorExceptions) palette[preset] = color;
  return palette;
}

const PresetColorPalette& PresetColors() {
  // Built on the first call and kept for the life of the process; C++ makes this initialisation
  // run once even when threads race to it.
  static const PresetColorPalette palette = BuildPresetColorPalette();
  return palette;
}

// The low 8 bits of a channel computed in single precision, truncated toward zero. The values of
// the transforms stay far inside 64 bits, and a value that is not a number counts as 0.
uint32_t LowByte(float value) {
  // Converting an infinity or a NaN to an integer is undefined behaviour, so both are caught
  // before the cast.
  if (!std::isfinite(value)) return 0;
  // The signed 64-bit step gives negative values a defined result. Out-of-range values wrap and
  // are not clamped: 300.7 gives 44 and -1 gives 255.
  return static_cast<uint32_t>(static_cast<int64_t>(value)) & 0xFF;
}

// The three channels must already lie in 0-255; they are not masked here, so a larger one would
// spill into its neighbour.
Color WithChannels(Color alpha_from, uint32_t red, uint32_t green, uint32_t blue) {
  return (alpha_from & 0xFF000000) | red << 16 | green << 8 | blue;
}

// The HSL transforms, unclamped: an offset adds value / unit (60000ths of a degree, 1000ths of a
// percent), a modulation multiplies by value / 100000.
void ShiftHsl(CombinedColor& color, float CombinedColor::* field, int value, float unit) {
  // While RGB is current the HSL fields are stale, so the conversion must come before the field is
  // read.
  color.ToHSL();
  // A hue offset of 1800000 with unit 60000 adds 30 degrees; a luminance offset of 20000 with unit
  // 1000 adds 20 points.
  color.*field = static_cast<float>(value) / unit + color.*field;
}
void ScaleHsl(CombinedColor& color, float CombinedColor::* field, int value) {
  color.ToHSL();
  // 120000 stands for 120 percent, so a saturation of 50 becomes 60.
  color.*field = static_cast<float>(value) / 100000 * color.*field;
}

// A channel of HSLToRGB on the 0-255 scale.
uint32_t ScaleChannel(float value) {
  // Written as a negation so that a NaN, which fails every comparison, also ends up as 0.
  if (!(value >= 0)) return 0;
  if (value > 1) return 255;
  // Truncates and does not round: 0.5 gives 127.
  return LowByte(value * 255);
}

// Reads `digits` as strtoul does in base 16; nothing when no digit can be read.
std::optional<unsigned long> ReadHex(std::string_view digits) {
  // strtoul needs a terminating null, which a string_view does not promise, hence the copy.
  const std::string text(digits);
  char* end = nullptr;
  const unsigned long value = std::strtoul(text.c_str(), &end, 16);
  // strtoul leaves end at the start when it read no digit; this tells unreadable text from a real
  // zero.
  if (end == text.c_str()) return std::nullopt;
  return value;
}

// Shift 24 selects alpha, 16 red, 8 green and 0 blue.
uint32_t Channel(Color color, int shift) { return (color >> shift) & 0xFF; }

std::string LowerHex(Color color) {
  return Format("{:02x}{:02x}{:02x}{:02x}", Channel(color, 24), Channel(color, 16),
                Channel(color, 8), Channel(color, 0));
}

// Rules 2 to 4 of a SpreadsheetML colour: rgb, indexed, theme with tint.
std::optional<Color> ExplicitColor(const model::CTColorSml& color, const ColorScheme& scheme) {
  if (color.has_rgb()) {
    // Text that cannot be read does not end the search; the indexed and theme forms still get
    // their turn.
    if (std::optional<Color> rgb = ColorUtil::HexStringToColor(color.rgb().value())) return rgb;
  }
  if (color.has_indexed()) {
    if (std::optional<Color> indexed = ColorUtil::GetIndexedColor(color.indexed().value())) {
      return indexed;
    }
  }
  if (color.has_theme()) {
    const double tint = color.has_tint() ? color.tint().value() : 0.0;
    // The tint takes effect here alone: beside an rgb or indexed colour that was found it is
    // ignored. A slot outside the scheme gives nothing.
    return ColorUtil::GetThemeColor(scheme, color.theme().value(), tint);
  }
  return std::nullopt;
}

// The base colour that a choice gives, with its transforms applied.
template <typename Message>
std::optional<Color> Transformed(std::optional<Color> base, const Message& color) {
  // An empty base passes straight through, so the parsers can hand over a failed lookup without
  // checking it.
  if (!base) return std::nullopt;
  CombinedColor combined{.color = *base};
  // Transforms run in stored order, and the order changes the result: luminance 40 with a
  // modulation of 50 percent and then an offset of 50 gives 70, the other way round 45.
  for (const model::EGColorTransform& transform : color.eg_color_transform()) {
    ColorUtil::ApplyTransform(combined, transform);
  }
  // The last transform may have left HSL current, in which case the color field is out of date
  // until this conversion.
  return combined.ToRGB().color;
}

// EGColorChoice and CTColorDmlA hold the same choices.
template <typename Choice>
Color ConvertChoice(const Choice& color, Color placeholder, const ColorScheme& scheme) {
  // The first choice that yields a colour wins; one that is present but unreadable lets the next
  // be tried. The placeholder has two roles: it is the value of phClr, and the result, without
  // transforms, when nothing is found.
  std::optional<Color> found;
  if (color.has_scrgb_clr()) found = ColorUtil::ParseScRGBColor(color.scrgb_clr());
  if (!found && color.has_srgb_clr()) found = ColorUtil::ParseSRGBColor(color.srgb_clr());
  if (!found && color.has_hsl_clr()) found = ColorUtil::ParseHSLColor(color.hsl_clr());
  if (!found && color.has_sys_clr()) found = ColorUtil::ParseSystemColor(color.sys_clr());
  if (!found && color.has_scheme_clr()) {
    found = ColorUtil::ParseSchemeColor(color.scheme_clr(), placeholder, scheme);
  }
  if (!found && color.has_prst_clr()) found = ColorUtil::ParsePresetColor(color.prst_clr());
  return found.value_or(placeholder);
}

}  // namespace

CombinedColor& CombinedColor::ToRGB() {
  if (mode == kRgb) return *this;
  // HSLToRGB replaces the three colour channels but keeps the alpha in color, so an alpha set
  // earlier survives a trip through HSL.
  ColorUtil::HSLToRGB(hue, saturation, luminance, color);
  mode = kRgb;
  return *this;
}

CombinedColor& CombinedColor::ToHSL() {
  if (mode == kHsl) return *this;
  const float r = static_cast<float>(Channel(color, 16)) / 255;
  const float g = static_cast<float>(Channel(color, 8)) / 255;
  const float b = static_cast<float>(Channel(color, 0)) / 255;
  const float max = std::max({r, g, b});
  const float min = std::min({r, g, b});
  const float l = (max + min) * 0.5f;
  // For a grey, where max equals min, hue and saturation stay 0; this also avoids dividing by a
  // zero difference.
  float h = 0;
  float s = 0;
  if (max != min) {
    const float d = max - min;
    if (max == r) {
      // With red highest the raw angle runs from -60 to 60. Adding 360 before the remainder keeps
      // it from going negative: -30 becomes 330. The integer remainder drops the fraction of a
      // degree.
      h = static_cast<float>(static_cast<int>((g - b) * 60 / d + 360) % 360);
    } else if (max == g) {
      h = (b - r) * 60 / d + 120;
    } else {
      h = (r - g) * 60 / d + 240;
    }
    // Neither divisor can be zero here: that would need both extremes at 0 or both at 1, and then
    // max would equal min.
    s = l <= 0.5f ? d / (max + min) : d / ((2 - max) - min);
  }
  hue = h;
  // Saturation and luminance are held as percentages, the scale that the offsets and HSLToRGB
  // expect. Pure red gives hue 0, saturation 100, luminance 50.
  saturation = s * 100;
  luminance = l * 100;
  mode = kHsl;
  return *this;
}

std::optional<Color> ColorUtil::HexStringToColor(std::string_view text) {
  // The hash is dropped from seven-character text alone, so a hash followed by eight digits fails
  // the length test below.
  if (text.size() == 7 && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  const std::optional<unsigned long> value = ReadHex(text);
  if (!value) return std::nullopt;
  const auto bits = static_cast<Color>(*value);
  // Eight digits bring their own alpha, even a zero one; six get full alpha, so FF8000 becomes
  // 0xFFFF8000.
  return text.size() == 8 ? bits : kOpaque | (bits & 0x00FFFFFF);
}

std::optional<Color> ColorUtil::GetIndexedColor(int index) {
  // The last valid index is 65, the system background; the caller decides what stands in for
  // anything else.
  if (index < 0 || index >= static_cast<int>(kIndexedColorPalette.size())) return std::nullopt;
  return kIndexedColorPalette[index];
}

std::optional<Color> ColorUtil::GetThemeColor(const ColorScheme& scheme, int index, double tint) {
  if (index < 0 || static_cast<size_t>(index) >= scheme.size()) return std::nullopt;
  const Color color = scheme[index];
  // A tint of zero, a NaN or one outside -1 to 1 leaves the slot's colour as it is, its alpha
  // included.
  if (!(tint > 0 && tint <= 1) && !(tint >= -1 && tint < 0)) return color;
  const auto tinted = [tint](uint32_t channel) {
    if (tint > 0) {
      const double keep = 1 - tint;
      // A positive tint mixes the channel with white: 100 at tint 0.4 gives 60 + 102 = 162.
      return static_cast<uint32_t>(std::round(channel * keep + (255 - keep * 255))) & 0xFF;
    }
    // A negative tint scales toward black: 100 at tint -0.25 gives 75.
    return static_cast<uint32_t>(std::round(channel * (tint + 1))) & 0xFF;
  };
  // A tinted colour comes out opaque whatever alpha the slot had.
  return kOpaque | tinted(Channel(color, 16)) << 16 | tinted(Channel(color, 8)) << 8 |
         tinted(Channel(color, 0));
}

Color ColorUtil::ConvertColor(const model::CTColorSml& color, Color fallback,
                              const ColorScheme& scheme) {
  if (std::optional<Color> found = ExplicitColor(color, scheme)) return *found;
  // The automatic flag is looked at after the explicit forms, so it counts when none of them gave
  // a colour; a flag stored as false leads to the fallback.
  if (color.has_auto_keyword() && color.auto_keyword().value()) return kBlack;
  return fallback;
}

std::optional<Color> ColorUtil::ConvertByColorName(std::string_view name) {
  for (const auto& [known, color] : kColorNamePalette) {
    if (known == name) return color;
  }
  return std::nullopt;
}

Color ColorUtil::ConvertColor(const model::EGColorChoice& color, Color placeholder,
                              const ColorScheme& scheme) {
  return ConvertChoice(color, placeholder, scheme);
}

Color ColorUtil::ConvertColor(const model::CTColorDmlA& color, Color placeholder,
                              const ColorScheme& scheme) {
  return ConvertChoice(color, placeholder, scheme);
}

std::optional<Color> ColorUtil::ParseScRGBColor(const model::CTScRgbColor& color) {
  // Components are in 1000ths of a percent and scale linearly: 100000 gives 255 and 50000 gives
  // 127.
  const auto channel = [](int value) { return LowByte(static_cast<float>(value) * 255 / 100000); };
  return Transformed(kOpaque | channel(color.r().value()) << 16 | channel(color.g().value()) << 8 |
                         channel(color.b().value()),
                     color);
}

std::optional<Color> ColorUtil::ParseSRGBColor(const model::CTSRgbColor& color) {
  return Transformed(HexStringToColor(color.val().value()), color);
}

std::optional<Color> ColorUtil::ParseHSLColor(const model::CTHslColor& color) {
  Color base = 0;
  // A missing luminance counts as 100 percent, which makes the base white whatever the hue and
  // saturation.
  const float luminance = color.has_lum() ? static_cast<float>(color.lum().value()) / 1000 : 100;
  HSLToRGB(static_cast<float>(color.hue().value()) / 60000,
           static_cast<float>(color.sat().value()) / 1000, luminance, base);
  // base began as zero and HSLToRGB keeps the alpha it is given, so opacity has to be added here,
  // before an alpha transform can change it.
  return Transformed(base | kOpaque, color);
}

std::optional<Color> ColorUtil::ParseSystemColor(const model::CTSystemColor& color) {
  // The stored last colour is the sole source; the system colour's own name is not looked up, so
  // without it the next choice is tried.
  if (!color.has_last_clr()) return std::nullopt;
  return Transformed(HexStringToColor(color.last_clr().value()), color);
}

std::optional<Color> ColorUtil::ParseSchemeColor(const model::CTSchemeColor& color,
                                                 Color placeholder, const ColorScheme& scheme) {
  // Must precede the table lookup, where phClr would map to slot 0 instead of the caller's
  // placeholder.
  if (color.val() == model::STSchemeColorVal_phClr) return Transformed(placeholder, color);
  const size_t value = color.val();
  // A value past the end of the table falls back to slot 0.
  const size_t slot = value < kSchemeColorMapping.size() ? kSchemeColorMapping[value] : 0;
  // The scheme may be shorter than the table assumes, for instance empty; then there is no colour
  // to give.
  if (slot >= scheme.size()) return std::nullopt;
  return Transformed(scheme[slot], color);
}

std::optional<Color> ColorUtil::ParsePresetColor(const model::CTPresetColor& color) {
  return Transformed(GetPresetColor(color.val()), color);
}

std::optional<Color> ColorUtil::GetPresetColor(model::STPresetColorVal preset) {
  if (preset < 0 || preset >= model::STPresetColorVal_ARRAYSIZE) return std::nullopt;
  return PresetColors()[preset];
}

ColorScheme ColorUtil::ParseColorScheme(const model::CTColorScheme& scheme) {
  using Slot = const model::CTColorDmlA& (model::CTColorScheme::*)() const;
  using Has = bool (model::CTColorScheme::*)() const;
  // Ties a palette slot to the test for its presence and to its getter, so one loop can fill the
  // whole palette.
  struct Entry {
    SheetThemeColorVal slot;
    Has has;
    Slot color;
  };
  // The light colour of each pair takes the lower slot: lt1 is 0 and dk1 is 1, lt2 is 2 and dk2 is
  // 3. kSchemeColorMapping and theme indexes rely on this numbering.
  static constexpr Entry kSlots[] = {
      {1, &model::CTColorScheme::has_dk1, &model::CTColorScheme::dk1},
      {0, &model::CTColorScheme::has_lt1, &model::CTColorScheme::lt1},
      {3, &model::CTColorScheme::has_dk2, &model::CTColorScheme::dk2},
      {2, &model::CTColorScheme::has_lt2, &model::CTColorScheme::lt2},
      {4, &model::CTColorScheme::has_accent1, &model::CTColorScheme::accent1},
      {5, &model::CTColorScheme::has_accent2, &model::CTColorScheme::accent2},
      {6, &model::CTColorScheme::has_accent3, &model::CTColorScheme::accent3},
      {7, &model::CTColorScheme::has_accent4, &model::CTColorScheme::accent4},
      {8, &model::CTColorScheme::has_accent5, &model::CTColorScheme::accent5},
      {9, &model::CTColorScheme::has_accent6, &model::CTColorScheme::accent6},
      {10, &model::CTColorScheme::has_hlink, &model::CTColorScheme::hlink},
      {11, &model::CTColorScheme::has_fol_hlink, &model::CTColorScheme::fol_hlink},
  };
  // Sized by the number of entries, so the slots must be exactly 0 to 11, each used once; a new
  // entry needs the next free number.
  ColorScheme palette(std::size(kSlots), 0);
  for (const Entry& entry : kSlots) {
    // The palette being filled also serves as the scheme, so an entry that refers to another slot
    // sees its colour if that entry came earlier, and 0 otherwise. The order of kSlots therefore
    // matters.
    palette[entry.slot] = (scheme.*entry.has)()
                              ? ConvertColor((scheme.*entry.color)(), kDefaultColor, palette)
                              : kDefaultColor;
  }
  return palette;
}

// Changes the colour in place; a transform of a kind not tested here has no effect.
void ColorUtil::ApplyTransform(CombinedColor& color, const model::EGColorTransform& transform) {
  // Looked at in this order; only the first present one applies.
  if (transform.has_alpha()) return ApplyAlpha(color, transform.alpha().val().value());
  if (transform.has_tint()) return ApplyTint(color, transform.tint().val().value());
  if (transform.has_shade()) return ApplyShade(color, transform.shade().val().value());
  if (transform.has_hue_off()) return ApplyHueOff(color, transform.hue_off().val().value());
  if (transform.has_hue_mod()) return ApplyHueMod(color, transform.hue_mod().val().value());
  if (transform.has_sat_off()) return ApplySatOff(color, transform.sat_off().val().value());
  if (transform.has_sat_mod()) return ApplySatMod(color, transform.sat_mod().val().value());
  if (transform.has_lum_off()) return ApplyLumOff(color, transform.lum_off().val().value());
  if (transform.has_lum_mod()) return ApplyLumMod(color, transform.lum_mod().val().value());
}

void ColorUtil::ApplyAlpha(CombinedColor& color, int value) {
  color.ToRGB();
  // Widened to 64 bits because value * 255 can overflow an int. The result replaces the old alpha
  // and is not multiplied with it: 50000 gives 127.
  const uint32_t alpha = static_cast<uint32_t>(int64_t{value} * 255 / 100000) & 0xFF;
  color.color = (color.color & 0x00FFFFFF) | alpha << 24;
}

void ColorUtil::ApplyTint(CombinedColor& color, int value) {
  // The channels in color are stale while HSL is current, so they must be recomputed before being
  // read.
  color.ToRGB();
  const float f = static_cast<float>(value) / 100000;
  const auto tint = [f](uint32_t c) {
    const auto channel = static_cast<float>(c);
    // Moves the channel toward white by the fraction f: 100 at 50000 gives 177.5, stored as 177. A
    // value of 0 changes nothing and 100000 gives white.
    return LowByte((255 - channel) * f + channel);
  };
  color.color = WithChannels(color.color, tint(Channel(color.color, 16)),
                             tint(Channel(color.color, 8)), tint(Channel(color.color, 0)));
}

void ColorUtil::ApplyShade(CombinedColor& color, int value) {
  color.ToRGB();
  const float f = static_cast<float>(value) / 100000;
  // Scales toward black, so 100000 leaves the channel alone and 50000 turns 255 into 127.
  const auto shade = [f](uint32_t c) { return LowByte(static_cast<float>(c) * f); };
  color.color = WithChannels(color.color, shade(Channel(color.color, 16)),
                             shade(Channel(color.color, 8)), shade(Channel(color.color, 0)));
}

void ColorUtil::ApplyHueOff(CombinedColor& color, int value) {
  ShiftHsl(color, &CombinedColor::hue, value, 60000);
}
void ColorUtil::ApplyHueMod(CombinedColor& color, int value) {
  ScaleHsl(color, &CombinedColor::hue, value);
}
void ColorUtil::ApplySatOff(CombinedColor& color, int value) {
  ShiftHsl(color, &CombinedColor::saturation, value, 1000);
}
void ColorUtil::ApplySatMod(CombinedColor& color, int value) {
  ScaleHsl(color, &CombinedColor::saturation, value);
}
// The sum may pass 100 and is carried on as it is: luminance 80 plus 40 is 120, and a later
// modulation of 50 percent gives 60, not 50.
void ColorUtil::ApplyLumOff(CombinedColor& color, int value) {
  ShiftHsl(color, &CombinedColor::luminance, value, 1000);
}
void ColorUtil::ApplyLumMod(CombinedColor& color, int value) {
  ScaleHsl(color, &CombinedColor::luminance, value);
}

void ColorUtil::HSLToRGB(float hue, float saturation, float luminance, Color& color) {
  // Whole degrees, reduced into 0-359: -30.5 counts as 330.
  float degrees = std::fmod(std::trunc(hue), 360.0f);
  // fmod keeps the sign of its first argument, so a negative hue needs one more turn.
  if (degrees < 0) degrees += 360;
  const float h = degrees / 360;
  const float s = saturation / 100;
  const float l = luminance / 100;
  // q and p are the highest and lowest channel levels for this saturation and luminance; at 100
  // and 50 percent they are 1 and 0.
  const float q = l < 0.5f ? (s + 1) * l : (s + l) - s * l;
  const float p = 2 * l - q;
  constexpr float kThird = 1.0f / 3;
  // Alpha is read from the incoming color, so the caller must have set it. Red and blue sit a
  // third of a turn to either side of green; hue 120 at full saturation and half luminance gives
  // 00FF00.
  color =
      WithChannels(color, ScaleChannel(GetRGBValue(p, q, h + kThird)),
                   ScaleChannel(GetRGBValue(p, q, h)), ScaleChannel(GetRGBValue(p, q, h - kThird)));
}

float ColorUtil::GetRGBValue(float p, float q, float t) {
  constexpr float kTwoThirds = 2.0f / 3;
  // One step of wrapping is enough, because h lies in 0 to 1 and is shifted by a third at most.
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  // The level climbs from p to q over the first sixth of the turn, stays at q until the half,
  // falls back by two thirds and then rests at p. With p 0 and q 1, t = 1/12 gives 0.5.
  if (6 * t < 1) return p + (q - p) * 6 * t;
  if (2 * t < 1) return q;
  if (3 * t < 2) return p + (q - p) * 6 * (kTwoThirds - t);
  return p;
}

std::optional<std::string> ColorUtil::ColorToHexString(Color color) {
  return ToUpperAscii(LowerHex(color));
}

std::optional<std::string> ColorUtil::ArgbToHexString(int alpha, int red, int green, int blue) {
  for (const int component : {alpha, red, green, blue}) {
    // Checked before packing, since a component outside 0-255 would overwrite the bits of its
    // neighbours.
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
      // In a solid fill the foreground is the colour that covers the cell; the background stands
      // in when it is missing.
      if (pattern.has_fg_color()) {
        chosen = &pattern.fg_color();
      } else if (pattern.has_bg_color()) {
        chosen = &pattern.bg_color();
      }
      break;
    default:
      // Any other pattern is reduced to its background colour, and its foreground is ignored.
      if (pattern.has_bg_color()) chosen = &pattern.bg_color();
      break;
  }
  if (chosen == nullptr) return LowerHex(kNoColor);
  // A chosen colour that cannot be resolved is written like no fill, while an automatic one
  // becomes opaque black.
  return LowerHex(ColorUtil::ConvertColor(*chosen, kNoColor, scheme));
}

std::string GetFontColor(const model::CTFontSml& font, const ColorScheme& scheme) {
  if (!font.has_color()) return LowerHex(kBlack);
  // The automatic flag needs no test here, because its colour, black, is also the fallback.
  return LowerHex(ExplicitColor(font.color(), scheme).value_or(kBlack));
}

}  // namespace brevane::docs::core::sheet
