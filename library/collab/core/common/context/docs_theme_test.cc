#include "collab/core/common/context/docs_theme.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace brevane::docs::core {
namespace {

ZuDocsTheme DarkTheme(ZuDocsThemeMode mode) {
  return {
      .mode = mode,
      .theme_name = "dark",
      .palettes = {{"light", {{"text", "FF000000"}, {"paper", "0xffffffff"}, {"ink", "ff000000"}}},
                   {"dark",
                    {{"text", "0xFFEEEEEE"},
                     {"paper", " FF202020 "},
                     {"ink", "FF111111"},
                     {"accent", "#FF0000FF"},
                     {"cell4278190335", "FF00FF00"}}}}};
}

TEST(DocsThemeTest, PalettesAndLightCounterparts) {
  const auto theme = std::make_shared<DocsTheme>();
  EXPECT_EQ(theme->GetColor("text", 7u), 7u);  // nothing installed yet
  EXPECT_EQ(theme->GetColor(0xFF000000u), 0xFF000000u);

  theme->Setup(DarkTheme(ZuDocsThemeMode::kPlain));
  EXPECT_EQ(theme->GetColor("text", 7u), 0xFFEEEEEEu);
  EXPECT_EQ(theme->GetColor("paper", 7u), 0xFF202020u);  // white space around the digits
  EXPECT_EQ(theme->GetColor("accent", 7u), 7u);          // "#" is not a number
  EXPECT_EQ(theme->GetColor("", 7u), 7u);
  EXPECT_EQ(theme->GetColor("missing", 7u), 7u);
  // Black is named "ink" and "text" in the light palette; "text" comes later and wins.
  EXPECT_EQ(theme->GetColor(0xFF000000u), 0xFFEEEEEEu);
  EXPECT_EQ(theme->GetColor(0xFFFFFFFFu), 0xFF202020u);
  EXPECT_EQ(theme->GetColor(0xFF123456u), 0xFF123456u);  // no counterpart, mode 0: unchanged
}

TEST(DocsThemeTest, AdaptationAgainstTheBackground) {
  const auto theme = std::make_shared<DocsTheme>();
  theme->Setup(DarkTheme(ZuDocsThemeMode::kAdaptive));
  // With luminance 0 only colours of luminance 0 fail to stand out.
  EXPECT_EQ(theme->GetColor(0xFF000001u, ZuDocsThemeMode::kAdaptive), 0xFF000001u);
  EXPECT_EQ(theme->GetColor(0x00FFFFFFu, ZuDocsThemeMode::kAdaptive), 0x00000000u);

  theme->SetupBackgroundLuminance(0xFFFFFFFFu);  // about 65,025: nothing stands out
  EXPECT_NEAR(DocsTheme::Luminance(0xFFFFFFFFu), 65025.0f, 1.0f);
  EXPECT_EQ(theme->GetColor(0xFF123456u), 0xFFEDCBA9u);
  EXPECT_EQ(theme->GetColor(0xFF123456u, ZuDocsThemeMode::kPlain), 0xFF123456u);

  theme->SetupBackgroundLuminance(0xFF202020u);  // 8,160: up to about 21,216 is inverted
  EXPECT_NEAR(DocsTheme::Luminance(0xFF202020u), 8160.0f, 1.0f);
  EXPECT_FALSE(theme->IsColorContrastWithBackground(0xFF535353u));  // 21,165
  EXPECT_TRUE(theme->IsColorContrastWithBackground(0xFF545454u));   // 21,420
  EXPECT_EQ(theme->GetColor(0xFF545454u, ZuDocsThemeMode::kAdaptive), 0xFF545454u);
  EXPECT_EQ(DocsTheme::InvertColor(0x80FF0000u), 0x8000FFFFu);
}

TEST(DocsThemeTest, KeyedColoursAreCachedUnlessModeIsPlain) {
  const auto theme = std::make_shared<DocsTheme>();
  theme->Setup(DarkTheme(ZuDocsThemeMode::kAdaptive));
  EXPECT_EQ(theme->GetColor(0xFF0000FFu, "cell"), 0xFF00FF00u);  // "cell4278190335"
  EXPECT_EQ(theme->GetColor(0xFF0000FFu, ""), 0xFF0000FFu);
  theme->SetupBackgroundLuminance(0xFFFFFFFFu);
  EXPECT_EQ(theme->GetColor(0xFF101010u, "fill"), 0xFFEFEFEFu);
  theme->SetupBackgroundLuminance(0);
  EXPECT_EQ(theme->GetColor(0xFF101010u, "fill"), 0xFFEFEFEFu);  // the cached answer

  theme->Setup(DarkTheme(ZuDocsThemeMode::kPlain));
  EXPECT_EQ(theme->GetColor(0xFF101010u, "fill"), 0xFF101010u);
  theme->Setup(DarkTheme(ZuDocsThemeMode::kAdaptive));
  theme->SetupBackgroundLuminance(0xFFFFFFFFu);
  EXPECT_EQ(theme->GetColor(0xFF101010u, "fill"), 0xFFEFEFEFu);  // Setup emptied the cache
  theme->Setup(DarkTheme(static_cast<ZuDocsThemeMode>(2)));
  theme->SetupBackgroundLuminance(0xFFFFFFFFu);
  EXPECT_EQ(theme->GetColor(0xFF101010u, "fill"), 0xFF101010u);  // cached, not adapted
}

TEST(DocsThemeTest, Listeners) {
  const auto theme = std::make_shared<DocsTheme>();
  std::vector<int> calls;
  const uint32_t first = theme->AddListener([&](const std::shared_ptr<DocsTheme>& t) {
    EXPECT_EQ(t, theme);
    calls.push_back(1);
  });
  EXPECT_TRUE(calls.empty());  // an empty theme calls a new listener at the next Setup
  theme->Setup(DarkTheme(ZuDocsThemeMode::kPlain));
  EXPECT_EQ(calls, (std::vector<int>{1}));

  uint32_t second = 0;
  second = theme->AddListener([&](const std::shared_ptr<DocsTheme>&) {
    calls.push_back(2);
    theme->RemoveListener(second);  // a listener may change the list while being called
  });
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  EXPECT_GT(second, first);
  theme->RemoveListener(0);
  theme->RemoveListener(first);
  theme->RemoveListener(first);
  theme->Setup(DarkTheme(ZuDocsThemeMode::kPlain));
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
  theme->Notify();
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
}

}  // namespace
}  // namespace brevane::docs::core
