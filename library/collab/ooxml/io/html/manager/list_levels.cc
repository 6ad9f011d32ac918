#include "collab/ooxml/io/html/manager/list_levels.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

#include "bedrock/lexconv/utf.h"
#include "bedrock/logging/log.h"

namespace brevane::docs::ooxml::importer::html {
namespace {

constexpr Logger kLog{"Numbering"};

constexpr int kLevelTexts = 9;
constexpr double kIndentStep = 420;
constexpr std::string_view kBulletFont = "Wingdings";

// Characters of the symbol font Wingdings.
constexpr std::array<std::u16string_view, kLevelTexts> kDefaultUlLvlTexts = {
    u"\uF06C", u"\u00A1", u"\uF06E", u"\uF075", u"\uF0B2",
    u"\uF0FC", u"\uF0D8", u"\uF06F", u"\uF0FE"};
constexpr std::array<std::u16string_view, kLevelTexts> kDefaultOlLvlTexts = {
    u"%1.", u"%2)", u"%3.", u"%4.", u"%5)", u"%6.", u"%7.", u"%8.", u"%9."};

constexpr std::u16string_view kCjkText = u"%1\u3001";

using Styles = std::unordered_map<std::string_view, ListStyle>;

const Styles& ListStyles() {
  using model::STNumberFormat_bullet;
  using model::STNumberFormat_chineseCountingThousand;
  using model::STNumberFormat_decimal;
  using model::STNumberFormat_lowerLetter;
  using model::STNumberFormat_lowerRoman;
  using model::STNumberFormat_upperLetter;
  using model::STNumberFormat_upperRoman;
  static const auto* kStyles = new Styles{
      {"", {STNumberFormat_decimal, u"%1."}},
      {"1", {STNumberFormat_decimal, u"%1."}},
      {"i", {STNumberFormat_lowerRoman, u"%1."}},
      {"I", {STNumberFormat_upperRoman, u"%1."}},
      {"A", {STNumberFormat_upperLetter, u"%1."}},
      {"a", {STNumberFormat_lowerLetter, u"%1."}},
      {"disc", {STNumberFormat_bullet, u"\uF06C"}},
      {"circle", {STNumberFormat_bullet, u"\u00A1"}},
      {"square", {STNumberFormat_bullet, u"\uF06E"}},
      {"decimal", {STNumberFormat_decimal, u"%1."}},
      {"cjk-decimal", {STNumberFormat_chineseCountingThousand, kCjkText}},
      {"cjk-ideographic", {STNumberFormat_chineseCountingThousand, kCjkText}},
      {"simp-chinese-informal", {STNumberFormat_chineseCountingThousand, kCjkText}},
      {"simp-chinese-formal", {STNumberFormat_chineseCountingThousand, kCjkText}},
      {"trad-chinese-informal", {STNumberFormat_chineseCountingThousand, kCjkText}},
      {"trad-chinese-formal", {STNumberFormat_chineseCountingThousand, kCjkText}},
      {"decimal-leading-zero", {STNumberFormat_decimal, u"%1."}},
      {"lower-roman", {STNumberFormat_lowerRoman, u"%1."}},
      {"upper-roman", {STNumberFormat_upperRoman, u"%1."}},
      {"lower-alpha", {STNumberFormat_lowerLetter, u"%1."}},
      {"lower-latin", {STNumberFormat_lowerLetter, u"%1."}},
      {"upper-alpha", {STNumberFormat_upperLetter, u"%1."}},
      {"upper-latin", {STNumberFormat_upperLetter, u"%1."}},
  };
  return *kStyles;
}

// `text` with its counter of the first level made the counter of `level`, so that a nested list
// numbers by its own level and not by the outermost one.
std::u16string OwnCounter(std::u16string_view text, int level) {
  std::u16string own(text);
  if (own.starts_with(u"%1")) {
    own.replace(0, 2, lexconv::ToU16String("%" + std::to_string(level + 1)));
  }
  return own;
}

void SetText(const LvlPtr& lvl, std::u16string_view text) {
  lvl->mutable_lvl_text()->mutable_val()->set_value(lexconv::ToU8String(text));
}

// The level's text and format. The bullets are characters of the symbol font, so a bullet level
// is set in that font and a numbered one is not: a bullet in the text font shows as "¡" or a box,
// and a number in the symbol font as its symbols.
void SetFormat(const LvlPtr& lvl, std::u16string_view text, model::STNumberFormat format) {
  SetText(lvl, text);
  lvl->mutable_num_fmt()->set_val(format);
  if (format == model::STNumberFormat_bullet) {
    model::CTFontsWml* fonts = lvl->mutable_r_pr()->mutable_r_fonts();
    fonts->mutable_ascii()->set_value(std::string(kBulletFont));
    fonts->mutable_h_ansi()->set_value(std::string(kBulletFont));
    fonts->set_hint(model::STHint_default);
  } else if (lvl->has_r_pr()) {
    lvl->mutable_r_pr()->clear_r_fonts();
  }
}

}  // namespace

std::optional<ListStyle> FindListStyle(std::string_view type) {
  const auto found = ListStyles().find(type);
  if (found == ListStyles().end()) return std::nullopt;
  return found->second;
}

double LevelTextIndent(int level) {
  constexpr int kLastLevel = 8;
  return kIndentStep * (std::clamp(level, 0, kLastLevel) + 1);
}

void IndentNumberedParagraph(int level, double further, model::CTInd& ind) {
  ind.mutable_left()->set_value(LevelTextIndent(level) + further);
  ind.mutable_hanging()->set_value(kIndentStep);
}

void CreateDefaultLvl(const LvlPtr& lvl, int level) {
  lvl->mutable_start()->mutable_val()->set_value(1);
  lvl->mutable_lvl_jc()->set_val(model::STJcWml_left);
  model::CTInd* ind = lvl->mutable_p_pr()->mutable_ind();
  ind->mutable_left()->set_value(kIndentStep * (level + 1));
  ind->mutable_hanging()->set_value(kIndentStep);
}

void CreateOlLvl(const LvlPtr& lvl, std::u16string_view text, int level,
                 model::STNumberFormat format) {
  CreateDefaultLvl(lvl, level);
  SetFormat(lvl, text, format);
}

void CreateDefaultOlLvl(const LvlPtr& lvl, int level) {
  CreateOlLvl(lvl, kDefaultOlLvlTexts[level % kLevelTexts], level, model::STNumberFormat_decimal);
}

void CreateTypedOlLvl(const LvlPtr& lvl, int level, std::string_view type) {
  std::u16string text(kDefaultOlLvlTexts[level % kLevelTexts]);
  model::STNumberFormat format = model::STNumberFormat_decimal;
  if (!type.empty()) {
    if (const auto style = FindListStyle(type)) {
      text = OwnCounter(style->text, level);
      format = style->format;
    }
  }
  CreateOlLvl(lvl, text, level, format);
}

void CreateUlLvl(const LvlPtr& lvl, int level, std::string_view type) {
  kLog.D("CreateUlLvl level:{}, list_style_type:{}", level, type);
  std::u16string text(kDefaultUlLvlTexts[level % kLevelTexts]);
  model::STNumberFormat format = model::STNumberFormat_bullet;
  CreateDefaultLvl(lvl, level);
  if (!type.empty()) {
    if (const auto style = FindListStyle(type)) {
      text = OwnCounter(style->text, level);
      format = style->format;
      kLog.D("CreateUlLvl map find, lv_text:{}", lexconv::ToU8String(text));
    }
  }
  SetFormat(lvl, text, format);
}

model::STJcWml CssAlignConvertToDocxJc(std::string_view text) {
  if (text == "right") return model::STJcWml_right;
  if (text == "center") return model::STJcWml_center;
  if (text == "justify") return model::STJcWml_both;
  return model::STJcWml_left;
}

void UpdateLvlListType(const LvlPtr& lvl, std::string_view type) {
  const auto style = FindListStyle(type);
  if (!style) return;
  const int level = lvl->has_ilvl() ? lvl->ilvl().value() : 0;
  const std::u16string text = OwnCounter(style->text, level);
  kLog.D("UpdateLvlListType map find, lv_text:{}", lexconv::ToU8String(text));
  SetFormat(lvl, text, style->format);
}

}  // namespace brevane::docs::ooxml::importer::html
