/*
 * Turns the CSS of an HTML element's text into Word run properties, and picks one font from a CSS
 * font stack. CollectRunStyles goes through kRunConversions in array order, and the setters write
 * into one shared rpr, so a longhand can overwrite what its shorthand wrote. Shorthand setters
 * parse the text again and pass parts of it to the longhand setters. WriteComplexScriptTwins then
 * copies bold, italic and size to their complex-script fields; it needs the final values and so
 * must come last.
 */
#include "collab/ooxml/io/html/document/css_run_properties.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "bedrock/limits/limits.h"
#include "bedrock/strings/ascii.h"
#include "collab/core/base/css/css_background.h"
#include "collab/core/base/css/css_color.h"
#include "collab/core/base/css/css_font.h"
#include "collab/core/base/css/css_keywords.h"
#include "collab/core/base/css/css_property_names.h"
#include "collab/core/base/measure/measure.h"
#include "collab/ooxml/io/html/document/html_css_border.h"
#include "collab/ooxml/io/html/document/html_node_query.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

namespace css = core::css;
using ValuePtr = std::shared_ptr<css::CssPropertyValue>;

// The array is walked from first to last and nothing sorts it, so a new row has to be put at its
// sorted place by hand.
struct RunRow {
  std::string_view property;
  RunSetter setter;
};

// In the order of application: the names sorted bytewise, so that every shorthand precedes its
// longhands.
constexpr RunRow kRunConversions[] = {
    {"background", SetBackground},
    {"background-color", SetBackgroundColor},
    {"color", SetColor},
    {"direction", SetDirection},
    {"font", SetFont},
    {"font-family", SetFontFamily},
    {"font-size", SetFontSize},
    {"font-style", SetFontStyle},
    {"font-weight", SetFontWeight},
    {"letter-spacing", SetLetterSpacing},
    {"text-decoration", SetTextDecoration},
    {"text-decoration-color", SetTextDecorationColor},
    {"text-decoration-line", SetTextDecorationLine},
    {"text-decoration-style", SetTextDecorationStyle},
    {"text-decoration-thickness", SetTextDecorationThickness},
    {"vertical-align", SetVerticalAlign},
};

// The value of kind T that `name`'s builder makes from `value`'s text.
template <typename T>
std::shared_ptr<T> Reparse(std::string_view name, const ValuePtr& value) {
  // The cast gives null when the builder makes a value of another kind, so callers check the
  // result before they use it.
  return std::dynamic_pointer_cast<T>(css::CreateCssPropertyValueBuilder(name)(value->value));
}

// `value` itself when it bears the name, else its part of that name; null when neither is of T.
template <typename T>
std::shared_ptr<T> OwnOrPart(const ValuePtr& value, std::string_view name) {
  // This lets one setter serve both its own longhand and the part that a shorthand hands it.
  if (value->property_name == name) return std::dynamic_pointer_cast<T>(value);
  return value->SubValue<T>(name);
}

// The fonts that readers have for the generic families of CSS, which name no font themselves.
struct GenericFamily {
  std::string_view keyword;
  std::string_view font;
};
// The keywords are in lower case because FontOfFamilies looks them up by the lowered name.
constexpr GenericFamily kGenericFamilies[] = {
    {"serif", "Times New Roman"},    {"sans-serif", "Arial"},    {"monospace", "Courier New"},
    {"cursive", "Comic Sans MS"},    {"fantasy", "Impact"},      {"system-ui", "Arial"},
    {"ui-serif", "Times New Roman"}, {"ui-sans-serif", "Arial"}, {"ui-monospace", "Courier New"},
    {"ui-rounded", "Arial"},         {"math", "Cambria Math"},   {"emoji", "Segoe UI Emoji"},
    {"fangsong", "FangSong"},
};

// Names of a stack that stand for a system's own font, which no word processor knows: a vendor's
// keyword ("-apple-system") or a browser's ("BlinkMacSystemFont").
bool IsVendorFamily(std::string_view lowered) {
  // The name must be lowered already: "BlinkMacSystemFont" in its usual spelling would not match.
  return lowered.starts_with('-') || lowered == "blinkmacsystemfont";
}

// These words ask for a value from elsewhere in the cascade and name no font, so FontOfFamilies
// passes over them when they are unquoted.
bool IsCssWideKeyword(std::string_view lowered) {
  return lowered == "inherit" || lowered == "initial" || lowered == "unset" ||
         lowered == "revert" || lowered == "revert-layer";
}

}  // namespace

// A named font wins over a generic family even when the generic one stands first; the first
// generic is kept in case no name turns up. The stack -apple-system, "Segoe UI", sans-serif gives
// Segoe UI, system-ui, serif gives Arial, and inherit alone gives nothing.
std::optional<std::string> FontOfFamilies(std::string_view families) {
  std::optional<std::string_view> generic;
  while (!families.empty()) {
    const size_t comma = families.find(',');
    std::string_view name = TrimAsciiWhitespace(families.substr(0, comma));
    // The last entry has to empty `families`: npos + 1 wraps to 0, and substr(0) would hand back
    // the same text without end.
    families = comma == std::string_view::npos ? std::string_view() : families.substr(comma + 1);
    // A quoted name is a font's, even one spelt as a keyword.
    bool quoted = false;
    while (!name.empty() && (name.front() == '\'' || name.front() == '"')) {
      name.remove_prefix(1);
      quoted = true;
    }
    while (!name.empty() && (name.back() == '\'' || name.back() == '"')) name.remove_suffix(1);
    // Trimmed a second time, since spaces may stand inside the quotes too.
    name = TrimAsciiWhitespace(name);
    if (name.empty()) continue;
    if (!quoted) {
      // Lowered for the comparisons alone; the name returned keeps its spelling.
      const std::string lowered = ToLowerAscii(name);
      if (IsCssWideKeyword(lowered) || IsVendorFamily(lowered)) continue;
      const auto found = std::ranges::find(kGenericFamilies, lowered, &GenericFamily::keyword);
      if (found != std::end(kGenericFamilies)) {
        if (!generic) generic = found->font;
        continue;
      }
    }
    return std::string(name);
  }
  if (generic) return std::string(*generic);
  return std::nullopt;
}

bool CollectRunStyles(model::CTRPrWml* rpr, CssPropertyMap properties) {
  if (rpr == nullptr) return false;
  int applied = 0;
  for (const RunRow& row : kRunConversions) {
    const auto found = properties.find(std::string(row.property));
    if (found == properties.end() || found->second == nullptr) continue;
    if (row.setter(rpr, found->second)) ++applied;
  }
  // The twins are copied even when no setter applied anything, from what `rpr` held before the
  // call.
  WriteComplexScriptTwins(*rpr);
  return applied > 0;
}

// Word takes bold, italic and size of complex scripts, such as Arabic and Hebrew, from fields of
// their own, so without the copy such text would not follow the CSS. A twin is written whenever
// its source is present, even one that says false, and replaces an older twin.
void WriteComplexScriptTwins(model::CTRPrWml& rpr) {
  if (rpr.has_b()) *rpr.mutable_b_cs() = rpr.b();
  if (rpr.has_i()) *rpr.mutable_i_cs() = rpr.i();
  if (rpr.has_sz()) *rpr.mutable_sz_cs() = rpr.sz();
}

// Each part goes to the setter that its longhand uses, and a part that the shorthand lacks leaves
// its field as it was. The setters' own results are dropped, so "font" counts as applied even when
// no part of it was written.
bool SetFont(model::CTRPrWml* rpr, ValuePtr value) {
  const auto font = Reparse<css::CssPropertyValue>(css::kFont, value);
  if (font == nullptr) return true;
  const std::pair<std::string_view, RunSetter> kParts[] = {
      {css::kFontFamily, SetFontFamily},
      {"font-size", SetFontSize},
      {css::kFontWeight, SetFontWeight},
      {"font-style", SetFontStyle},
  };
  for (const auto& [name, setter] : kParts) {
    if (const auto found = font->sub_values.find(name); found != font->sub_values.end()) {
      setter(rpr, found->second);
    }
  }
  return true;
}

bool SetFontFamily(model::CTRPrWml* rpr, ValuePtr value) {
  const auto family = OwnOrPart<css::CssFontFamily>(value, css::kFontFamily);
  if (family == nullptr || family->family.empty()) return false;
  const std::optional<std::string> name = FontOfFamilies(family->family);
  if (!name) return false;
  // The fonts are made once a name is known, so a stack without one adds no empty element. The
  // same name fills all four slots, so that Latin, complex-script and East Asian characters share
  // the font.
  model::CTFontsWml& fonts = *rpr->mutable_r_fonts();
  fonts.mutable_ascii()->set_value(*name);
  fonts.mutable_h_ansi()->set_value(*name);
  fonts.mutable_cs()->set_value(*name);
  fonts.mutable_east_asia()->set_value(*name);
  return true;
}

bool SetFontSize(model::CTRPrWml* rpr, ValuePtr value) {
  constexpr double kRemTwips = 210;
  // The size of a "font" shorthand's size and line height ("14px 20px") is its first part.
  const auto parsed = std::dynamic_pointer_cast<css::CssFontSize>(value);
  const std::string& text =
      parsed != nullptr && !parsed->size.empty() ? parsed->size : value->value;
  double twips = kRemTwips;
  if (text.find("rem") == std::string::npos) {
    const int64_t measured = core::measure::UniverseMeasureToTwips(text);
    // A size of zero or less writes nothing and leaves an earlier size in place. "12pt" measures
    // 240 and is written as that; a huge size is cut to the limit while still an integer.
    if (measured <= 0) return false;
    twips = static_cast<double>(std::min<int64_t>(measured, limits::kMaxHtmlLengthTwips));
  }
  rpr->mutable_sz()->mutable_val()->set_value(twips);
  return true;
}

// An oblique face is drawn slanted, as an italic one is: a document knows only the one slant.
bool SetFontStyle(model::CTRPrWml* rpr, ValuePtr value) {
  // Just the slanted styles write: "normal" counts as applied but leaves the italic field alone.
  const css::FontStyleType style = css::ParseType<css::FontStyleType>(value->value);
  if (style == css::FontStyleType::kItalic || style == css::FontStyleType::kOblique) {
    return SetItalic(rpr, true);
  }
  return true;
}

// The weight is written both ways, so "normal" stores an explicit false, and so does a text that
// is no valid weight. A numeric weight has no keyword and is compared with the threshold of 550:
// 500 is not bold, 600 is.
bool SetFontWeight(model::CTRPrWml* rpr, ValuePtr value) {
  constexpr int32_t kBoldWeight = 550;
  const auto weight = Reparse<css::CssFontWeight>(css::kFontWeight, value);
  // "bolder" steps up from the weight around it, normal or bold, to a bold one.
  const bool bold =
      weight != nullptr && weight->valid &&
      (weight->keyword == css::FontWeightType::kBold ||
       weight->keyword == css::FontWeightType::kBolder ||
       (weight->keyword == css::FontWeightType::kUnknown && weight->weight >= kBoldWeight));
  return SetBold(rpr, bold);
}

bool SetColor(model::CTRPrWml* rpr, ValuePtr value) {
  css::RGB rgb;
  rgb.Parse(value->value);
  // Checked before mutable_color, so a colour that does not read leaves the run's colour as it
  // was.
  if (rgb.invalid) return false;
  rpr->mutable_color()->mutable_val()->set_value(RGBToSTColor(rgb));
  return true;
}

// The word counts in any letter case. Any other word returns false and does not clear a direction
// set before.
bool SetDirection(model::CTRPrWml* rpr, ValuePtr value) {
  if (ToLowerAscii(value->value) != "rtl") return false;
  rpr->mutable_rtl()->mutable_val()->set_value(true);
  return true;
}

// The colour goes into the run's shading, which can hold any RGB value, where a highlight is
// limited to a fixed set of names.
bool SetBackgroundColor(model::CTRPrWml* rpr, ValuePtr value) {
  return SetShdColor(rpr->mutable_shd(), value->value);
}

// The colour is the one part of the shorthand that is used. Without it the result is false and no
// shading is made; with it, a "background-color" later in the table can still replace it.
bool SetBackground(model::CTRPrWml* rpr, ValuePtr value) {
  const auto background = Reparse<css::CssPropertyValue>(css::kBackground, value);
  if (background == nullptr) return false;
  const auto color = background->sub_values.find("background-color");
  if (color == background->sub_values.end()) return false;
  return SetBackgroundColor(rpr, color->second);
}

// Only the line part is passed on, so "underline dotted red" ends as a plain single underline. The
// result is true even when there is no such part.
bool SetTextDecoration(model::CTRPrWml* rpr, ValuePtr value) {
  const auto decoration = Reparse<css::CssPropertyValue>(css::kTextDecoration, value);
  if (decoration == nullptr) return true;
  const auto line = decoration->sub_values.find(css::kTextDecorationLine);
  if (line != decoration->sub_values.end()) SetTextDecorationLine(rpr, line->second);
  return true;
}

bool SetTextDecorationLine(model::CTRPrWml* rpr, ValuePtr value) {
  const auto lines = OwnOrPart<css::CssTextDecorationLine>(value, css::kTextDecorationLine);
  if (lines == nullptr) return true;
  // The two lines are looked up apart from each other, so "underline line-through" sets both the
  // underline and the strike. "single" is a key of the table in SetUnderLine.
  if (lines->lines.contains(css::TextDecorationLine::kUnderline)) {
    SetUnderLine(rpr, MakeCssPropertyValue("single"));
  }
  if (lines->lines.contains(css::TextDecorationLine::kLineThrough)) SetDel(rpr, true);
  return true;
}

// False keeps these three out of the count: an element that has no other property makes
// CollectRunStyles return false.
bool SetTextDecorationColor(model::CTRPrWml*, ValuePtr) { return false; }
bool SetTextDecorationStyle(model::CTRPrWml*, ValuePtr) { return false; }
bool SetTextDecorationThickness(model::CTRPrWml*, ValuePtr) { return false; }

// Any value but "sub" and "super", "middle" for one, is written as an explicit baseline.
bool SetVerticalAlign(model::CTRPrWml* rpr, ValuePtr value) {
  model::STVerticalAlignRun align = model::STVerticalAlignRun_baseline;
  if (value->value == "sub") align = model::STVerticalAlignRun_subscript;
  if (value->value == "super") align = model::STVerticalAlignRun_superscript;
  rpr->mutable_vert_align()->set_val(align);
  return true;
}

bool SetLetterSpacing(model::CTRPrWml* rpr, ValuePtr value) {
  const auto spacing = Reparse<css::CssLetterSpacing>(css::kLetterSpacing, value);
  // "normal", or a text that gives no letter spacing, writes this 0 and so replaces an earlier
  // spacing. Spacing may be negative, which draws letters together, so the limit holds on both
  // sides.
  int64_t twips = 0;
  if (spacing != nullptr && !spacing->normal) {
    twips = std::clamp<int64_t>(ToTwips(spacing->length), -limits::kMaxHtmlLengthTwips,
                                limits::kMaxHtmlLengthTwips);
  }
  rpr->mutable_spacing()->mutable_val()->set_value(static_cast<double>(twips));
  return true;
}

// The keys are Word's names for underlines, matched with their case, and not those of CSS: "wavy"
// is not among them and returns false before any underline is made.
bool SetUnderLine(model::CTRPrWml* rpr, ValuePtr value) {
  // Built on the first call and kept until the program ends; the keys view string literals, which
  // live as long.
  static const auto* kUnderlines = new std::unordered_map<std::string_view, model::STUnderline>{
      {"single", model::STUnderline_single},
      {"words", model::STUnderline_words},
      {"double", model::STUnderline_double},
      {"thick", model::STUnderline_thick},
      {"dotted", model::STUnderline_dotted},
      {"dottedHeavy", model::STUnderline_dottedHeavy},
      {"dash", model::STUnderline_dash},
      {"dashedHeavy", model::STUnderline_dashedHeavy},
      {"dashLong", model::STUnderline_dashLong},
      {"dashLongHeavy", model::STUnderline_dashLongHeavy},
      {"dotDash", model::STUnderline_dotDash},
      {"dashDotHeavy", model::STUnderline_dashDotHeavy},
      {"dotDotDash", model::STUnderline_dotDotDash},
      {"dashDotDotHeavy", model::STUnderline_dashDotDotHeavy},
      {"wave", model::STUnderline_wave},
      {"wavyHeavy", model::STUnderline_wavyHeavy},
      {"wavyDouble", model::STUnderline_wavyDouble},
      {"none", model::STUnderline_none},
  };
  const auto found = kUnderlines->find(value->value);
  if (found == kUnderlines->end()) return false;
  rpr->mutable_u()->set_val(found->second);
  return true;
}

// A false is stored as well, and differs from an absent field: in Word it turns off an italic that
// the run's style would give.
bool SetItalic(model::CTRPrWml* rpr, bool on) {
  rpr->mutable_i()->mutable_val()->set_value(on);
  return true;
}

// WriteComplexScriptTwins asks whether the field is present, not what it says, so an explicit
// false reaches the complex-script twin too.
bool SetBold(model::CTRPrWml* rpr, bool on) {
  rpr->mutable_b()->mutable_val()->set_value(on);
  return true;
}

// The strike has no complex-script twin, so this one field is all that a struck run needs.
bool SetDel(model::CTRPrWml* rpr, bool on) {
  rpr->mutable_strike()->mutable_val()->set_value(on);
  return true;
}

// No row of kRunConversions leads here, so a CSS background becomes shading and not a highlight.
// The result is true for any text.
bool SetHighlight(model::CTRPrWml* rpr, ValuePtr value) {
  rpr->mutable_highlight()->set_val(HtmlColorToHighlightColor(value->value));
  return true;
}

}  // namespace brevane::docs::ooxml::importer::doc
