#include "collab/core/sheet/color/color_util.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "google/protobuf/text_format.h"

namespace brevane::docs::core::sheet {
namespace {

template <typename T>
T Parse(const std::string& text) {
  T message;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message)) << text;
  return message;
}

const ColorScheme kScheme = {0xFFFFFFFF, 0xFF000000, 0xFFE7E6E6, 0xFF44546A,
                             0xFF4472C4, 0xFFED7D31, 0xFFA5A5A5, 0xFFFFC000,
                             0xFF5B9BD5, 0xFF70AD47, 0x804472C4, 0xFF954F72};

TEST(ColorUtilTest, HexTexts) {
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

}  // namespace
}  // namespace brevane::docs::core::sheet
