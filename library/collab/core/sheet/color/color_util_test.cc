/*
 * Checks the colour helpers with tables of inputs and expected ARGB values, from single
 * hexadecimal texts up to a whole theme scheme. Style and drawing inputs are written as protobuf
 * text, which Parse turns into the messages that the helpers take. Theme lookups share kScheme,
 * and 0x12345678 serves as fallback or placeholder, so that a result which fell through is
 * recognisable.
 */
#include "collab/core/sheet/color/color_util.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "google/protobuf/text_format.h"

namespace brevane::docs::core::sheet {
namespace {

// The check has to be an EXPECT, as gtest's ASSERT macros return without a value. After a text
// that does not parse, the test is marked as failed but goes on with whatever was read.
template <typename T>
T Parse(const std::string& text) {
  T message;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message)) << text;
  return message;
}

// Slot 10 repeats the red, green and blue of slot 4 with alpha 80, so comparing the two shows what
// an operation does to alpha.
const ColorScheme kScheme = {0xFFFFFFFF, 0xFF000000, 0xFFE7E6E6, 0xFF44546A,
                             0xFF4472C4, 0xFFED7D31, 0xFFA5A5A5, 0xFFFFC000,
                             0xFF5B9BD5, 0xFF70AD47, 0x804472C4, 0xFF954F72};

TEST(ColorUtilTest, HexTexts) {
  // A seven-character text needs its '#', so "x4472C4" yields nothing. The rest follows strtoul:
  // "12ZZZZ" stops at the first Z and gives 000012, "ZZZZZZ" has no digit to read, and "0x12ab" is
  // six characters long with 0x taken as a prefix, leaving 0012AB.
  const struct {
    std::string text;
    std::optional<Color> color;
  } cases[] = {
      {"#4472C4", 0xFF4472C4},   {"4472C4", 0xFF4472C4},  {"804472C4", 0x804472C4},
      {"", std::nullopt},        {"4472C", std::nullopt}, {"804472C40", std::nullopt},
      {"x4472C4", std::nullopt}, {"12ZZZZ", 0xFF000012},  {"ZZZZZZ", std::nullopt},
      {"0x12ab", 0xFF0012AB},
  };
  for (const auto& c : cases) EXPECT_EQ(ColorUtil::HexStringToColor(c.text), c.color) << c.text;
}

TEST(ColorUtilTest, LookupsAndTexts) {
  EXPECT_EQ(ColorUtil::GetIndexedColor(2), 0xFFFF0000);
  EXPECT_EQ(ColorUtil::GetIndexedColor(63), 0xFF333333);
  EXPECT_EQ(ColorUtil::GetIndexedColor(64), 0xFF000000);
  EXPECT_EQ(ColorUtil::GetIndexedColor(65), 0xFFFFFFFF);
  EXPECT_EQ(ColorUtil::GetIndexedColor(66), std::nullopt);
  EXPECT_EQ(ColorUtil::GetIndexedColor(-1), std::nullopt);
  EXPECT_EQ(ColorUtil::ConvertByColorName("Red"), 0xFFFF0000);
  EXPECT_EQ(ColorUtil::ConvertByColorName("red"), std::nullopt);
  EXPECT_EQ(ColorUtil::ConvertByColorName("RED"), std::nullopt);
  EXPECT_EQ(ColorUtil::ColorToHexString(0x804472C4), "804472C4");
  EXPECT_EQ(ColorUtil::ArgbToHexString(255, 68, 114, 196), "FF4472C4");
  EXPECT_EQ(ColorUtil::ArgbToHexString(256, 0, 0, 0), std::nullopt);
  EXPECT_EQ(ColorUtil::ArgbToHexString(255, -1, 0, 0), std::nullopt);
}

TEST(ColorUtilTest, ThemeTints) {
  // A positive tint moves each channel towards 255 and rounds: red 68 + (255 - 68) * 0.5 = 161.5
  // gives 162, or A2. A negative one scales towards 0: green 114 * 0.75 = 85.5 gives 86, or 56. In
  // slot 10 an applied tint makes the colour opaque, while 0 and the out-of-range 1.5 return the
  // stored value with its alpha 80.
  const struct {
    int index;
    double tint;
    std::optional<Color> color;
  } cases[] = {
      {4, 0.5, 0xFFA2B9E2},  {4, -0.25, 0xFF335693}, {4, 0, 0xFF4472C4},    {10, 0, 0x804472C4},
      {10, 0.5, 0xFFA2B9E2}, {10, 1.5, 0x804472C4},  {12, 0, std::nullopt}, {-1, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColorUtil::GetThemeColor(kScheme, c.index, c.tint), c.color)
        << c.index << " " << c.tint;
  }
  EXPECT_EQ(ColorUtil::GetThemeColor({}, 0, 0), std::nullopt);
}

TEST(ColorUtilTest, SpreadsheetColors) {
  // The rows walk the order of precedence: rgb, indexed, theme, auto, fallback. A source that
  // gives no colour, such as the rgb text 'abc' or index 66, passes on to the next. The auto flag
  // counts only when true.
  const struct {
    std::string text;
    Color color;
  } cases[] = {
      {"", 0x12345678},
      {"rgb { value: 'FF00FF00' } theme { value: 4 }", 0xFF00FF00},
      {"rgb { value: 'abc' } indexed { value: 2 }", 0xFFFF0000},
      {"indexed { value: 66 } theme { value: 4 } tint { value: 0.5 }", 0xFFA2B9E2},
      {"indexed { value: 66 } theme { value: 12 } auto_keyword { value: true }", 0xFF000000},
      {"auto_keyword { value: false }", 0x12345678},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColorUtil::ConvertColor(Parse<model::CTColorSml>(c.text), 0x12345678, kScheme),
              c.color)
        << c.text;
  }
  // Without a scheme a theme colour resolves to nothing.
  EXPECT_EQ(ColorUtil::ConvertColor(Parse<model::CTColorSml>("theme { value: 4 }"), 7, {}), 7u);
}

TEST(ColorUtilTest, FillAndFontTexts) {
  // A solid pattern shows its foreground, or its background when it has no foreground. gray125
  // takes the background although a foreground is set, and a pattern without a type ignores its
  // foreground.
  const struct {
    std::string fill;
    std::string text;
  } fills[] = {
      {"pattern_fill { pattern_type: STPatternType_solid fg_color { rgb { value: 'FFFF0000' } } }",
       "ffff0000"},
      {"pattern_fill { pattern_type: STPatternType_solid bg_color { indexed { value: 64 } } }",
       "ff000000"},
      {"pattern_fill { pattern_type: STPatternType_none fg_color { rgb { value: 'FFFF0000' } } }",
       "00000000"},
      {"pattern_fill { pattern_type: STPatternType_gray125 fg_color { rgb { value: 'FFFF0000' } }"
       " bg_color { theme { value: 4 } } }",
       "ff4472c4"},
      {"pattern_fill { fg_color { rgb { value: 'FFFF0000' } } }", "00000000"},
      {"pattern_fill { bg_color { auto_keyword { value: true } } }", "ff000000"},
      {"gradient_fill { }", "00000000"},
      {"", "00000000"},
  };
  for (const auto& c : fills) {
    EXPECT_EQ(GetFillColor(Parse<model::CTFillSml>(c.fill), kScheme), c.text) << c.fill;
  }
  const struct {
    std::string font;
    std::string text;
  } fonts[] = {
      {"color { auto_keyword { value: true } }", "ff000000"},
      {"", "ff000000"},
      {"color { rgb { value: '804472C4' } }", "804472c4"},
      {"color { theme { value: 1 } tint { value: 0.5 } }", "ff808080"},
  };
  for (const auto& c : fonts) {
    EXPECT_EQ(GetFontColor(Parse<model::CTFontSml>(c.font), kScheme), c.text) << c.font;
  }
}

TEST(ColorUtilTest, DrawingColors) {
  // Fractions are cut off here, not rounded as for theme tints: a tint of 50000 takes red 68 to
  // 161.5, stored as 161, or A1. Transform entries apply in order: tx1 reads the black dk1 slot,
  // so its luminance becomes 0 * 0.5 + 50 = 50 percent, which is 127.5 per channel, stored as 7F.
  const struct {
    std::string text;
    Color color;
  } cases[] = {
      {"", 0x12345678},
      {"scheme_clr { val: STSchemeColorVal_accent1 "
       "eg_color_transform { lum_mod { val { value: 75000 } } } }",
       0xFF2F5596},
      {"scheme_clr { val: STSchemeColorVal_tx1 "
       "eg_color_transform { lum_mod { val { value: 50000 } } } "
       "eg_color_transform { lum_off { val { value: 50000 } } } }",
       0xFF7F7F7F},
      {"srgb_clr { val { value: '4472C4' } eg_color_transform { alpha { val { value: 50000 } } } }",
       0x7F4472C4},
      {"srgb_clr { val { value: '4472C4' } eg_color_transform { tint { val { value: 50000 } } } }",
       0xFFA1B8E1},
      {"srgb_clr { val { value: '4472C4' } eg_color_transform { shade { val { value: 50000 } } } }",
       0xFF223962},
      // Neither kind is applied, nor anything after the first kind an entry holds.
      {"srgb_clr { val { value: '4472C4' } eg_color_transform { comp { value: true } } "
       "eg_color_transform { gray { value: true } } eg_color_transform { } }",
       0xFF4472C4},
      {"srgb_clr { val { value: '4472C4' } eg_color_transform { alpha { val { value: 0 } } "
       "shade { val { value: 0 } } } }",
       0x004472C4},
      {"hsl_clr { hue { value: 0 } sat { value: 100000 } lum { value: 50000 } }", 0xFFFF0000},
      {"hsl_clr { }", 0xFFFFFFFF},
      {"scrgb_clr { r { value: 100000 } g { value: 50000 } }", 0xFFFF7F00},
      {"sys_clr { val: STSystemColorVal_windowText last_clr { value: '000000' } }", 0xFF000000},
      {"sys_clr { val: STSystemColorVal_windowText }", 0x12345678},
      {"scheme_clr { val: STSchemeColorVal_phClr }", 0x12345678},
      {"scheme_clr { val: STSchemeColorVal_bg1 }", 0xFFFFFFFF},
      {"scheme_clr { val: STSchemeColorVal_lt1 }", 0xFFFFFFFF},
      {"scheme_clr { val: STSchemeColorVal_folHlink }", 0xFF954F72},
      {"prst_clr { val: STPresetColorVal_brown }", 0xFF964B00},
      {"prst_clr { val: 191 }", 0x12345678},
      {"prst_clr { val: -1 }", 0x12345678},
      // An unreadable choice gives way to the next.
      {"srgb_clr { val { value: 'xyz' } } prst_clr { val: STPresetColorVal_aliceBlue }",
       0xFFF0F8FF},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColorUtil::ConvertColor(Parse<model::CTColorDmlA>(c.text), 0x12345678, kScheme),
              c.color)
        << c.text;
    EXPECT_EQ(ColorUtil::ConvertColor(Parse<model::EGColorChoice>(c.text), 0x12345678, kScheme),
              c.color)
        << c.text;
  }
  // Without a scheme, scheme colours give way to the placeholder.
  EXPECT_EQ(ColorUtil::ConvertColor(
                Parse<model::CTColorDmlA>("scheme_clr { val: STSchemeColorVal_accent1 }"), 7, {}),
            7u);
}

TEST(ColorUtilTest, HslTransforms) {
  CombinedColor color{.color = 0xFF4472C4};
  // The conversion is done on a copy, so `color` is still in RGB form and ApplyHueOff has to
  // convert it.
  const float hue = CombinedColor(color).ToHSL().hue;
  ColorUtil::ApplyHueOff(color, 60000);
  EXPECT_EQ(color.mode, CombinedColor::kHsl);
  EXPECT_FLOAT_EQ(color.hue, hue + 1);
  // Consecutive HSL transforms share one conversion; the RGB one after them converts back.
  ColorUtil::ApplyLumMod(color, 100000);
  EXPECT_FLOAT_EQ(color.hue, hue + 1);
  // A shade of 100000 leaves the channels as they are, so the difference from 4472C4 checked below
  // shows the hue shift surviving the way back to RGB.
  ColorUtil::ApplyShade(color, 100000);
  EXPECT_EQ(color.mode, CombinedColor::kRgb);
  EXPECT_NE(color.color, 0xFF4472C4);
  EXPECT_EQ(color.color >> 24, 0xFFu);

  // Hues are read as whole degrees modulo 360.
  Color a = 0x80000000;
  Color b = 0;
  // -30.5 loses its fraction and wraps from -30 to 330, the hue of the next call. `a` starts with
  // alpha 80 and `b` with alpha 0, so the comparison also shows that alpha is kept.
  ColorUtil::HSLToRGB(-30.5f, 100, 50, a);
  ColorUtil::HSLToRGB(330, 100, 50, b);
  EXPECT_EQ(a, 0x80000000 | (b & 0xFFFFFF));
  // Out-of-range saturation and luminance are clamped through the channels.
  ColorUtil::HSLToRGB(0, 100, 250, b);
  EXPECT_EQ(b, 0xFFFFFFu);
  ColorUtil::HSLToRGB(0, 100, -20, b);
  EXPECT_EQ(b, 0u);
  EXPECT_FLOAT_EQ(ColorUtil::GetRGBValue(0, 1, 0.5f), 1);
  // -0.9 is raised by one turn to 0.1, on the rising stretch of the curve: 0 + (1 - 0) * 6 * 0.1 =
  // 0.6.
  EXPECT_FLOAT_EQ(ColorUtil::GetRGBValue(0, 1, -0.9f), 0.6f);
}

TEST(ColorUtilTest, PresetPalette) {
  // Short and long names, such as medBlue and mediumBlue, must agree. Brown and violet are pinned
  // to 964B00 and 8F00FF, which are not the CSS colours of those names.
  const struct {
    model::STPresetColorVal preset;
    Color color;
  } cases[] = {
      {model::STPresetColorVal_PBDEFAULT, 0xFFFFFFFF},
      {model::STPresetColorVal_aliceBlue, 0xFFF0F8FF},
      {model::STPresetColorVal_dkSlateGray, 0xFF2F4F4F},
      {model::STPresetColorVal_dkSlateGrey, 0xFF2F4F4F},
      {model::STPresetColorVal_ltCoral, 0xFFF08080},
      {model::STPresetColorVal_medBlue, 0xFF0000CD},
      {model::STPresetColorVal_mediumBlue, 0xFF0000CD},
      {model::STPresetColorVal_grey, 0xFF808080},
      {model::STPresetColorVal_ltGoldenrodYellow, 0xFFFAFAD2},
      {model::STPresetColorVal_brown, 0xFF964B00},
      {model::STPresetColorVal_violet, 0xFF8F00FF},
      {model::STPresetColorVal_yellowGreen, 0xFF9ACD32},
  };
  for (const auto& c : cases) EXPECT_EQ(ColorUtil::GetPresetColor(c.preset), c.color) << c.preset;
  // Every row is an opaque colour taken from its name.
  for (int value = 1; value < model::STPresetColorVal_ARRAYSIZE; ++value) {
    const std::optional<Color> color =
        ColorUtil::GetPresetColor(static_cast<model::STPresetColorVal>(value));
    ASSERT_TRUE(color.has_value()) << value;
    EXPECT_EQ(*color >> 24, 0xFFu) << value;
    // Black is the one name allowed to give 0xFF000000, so another row that ends up black is
    // caught.
    if (value != model::STPresetColorVal_black) EXPECT_NE(*color, 0xFF000000) << value;
  }
  EXPECT_EQ(ColorUtil::GetPresetColor(static_cast<model::STPresetColorVal>(191)), std::nullopt);
}

TEST(ColorUtilTest, ColorSchemes) {
  // Two entries depend on the order in which slots are filled. lt2 refers to dk2, already filled,
  // and gets 44546A; accent2 refers to accent3, not yet filled, and gets 00000000.
  const ColorScheme scheme = ColorUtil::ParseColorScheme(Parse<model::CTColorScheme>(R"(
      dk1 { sys_clr { val: STSystemColorVal_windowText last_clr { value: '000000' } } }
      lt1 { sys_clr { val: STSystemColorVal_window last_clr { value: 'FFFFFF' } } }
      dk2 { srgb_clr { val { value: '44546A' } } }
      lt2 { scheme_clr { val: STSchemeColorVal_dk2 } }
      accent1 { srgb_clr { val { value: '4472C4' } } }
      accent2 { scheme_clr { val: STSchemeColorVal_accent3 } }
      accent3 { scheme_clr { val: STSchemeColorVal_phClr } }
      accent5 { prst_clr { val: STPresetColorVal_red } }
      hlink { srgb_clr { val { value: '0563C1' } } })"));
  // accent3 is white because phClr resolves to the default colour here; accent4, accent6 and
  // folHlink are white because the scheme leaves them out.
  const ColorScheme expected = {0xFFFFFFFF, 0xFF000000, 0xFF44546A, 0xFF44546A,
                                0xFF4472C4, 0x00000000, 0xFFFFFFFF, 0xFFFFFFFF,
                                0xFFFF0000, 0xFFFFFFFF, 0xFF0563C1, 0xFFFFFFFF};
  EXPECT_EQ(scheme, expected);
  EXPECT_EQ(ColorUtil::ParseColorScheme({}), ColorScheme(12, kDefaultColor));
}

}  // namespace
}  // namespace brevane::docs::core::sheet
