/*
 * Turns CSS texts into the border, shading, width and colour messages of WordprocessingML. A
 * border shorthand is split into words, each sorted as colour, style or width, and BorderSize then
 * converts the width according to the road it came from. Colours pass through core::css::RGB,
 * whose invalid flag and alpha decide between a hexadecimal text, "auto" and no write. Highlights
 * go both ways through one table, whose order also settles ties. The functions share no changing
 * state; they write only to the message they are given.
 */
#include "collab/ooxml/io/html/document/html_css_border.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <unordered_map>

#include "bedrock/lexconv/number.h"
#include "bedrock/strings/ascii.h"
#include "collab/core/base/css/css_color.h"
#include "collab/core/base/measure/measure.h"
#include "collab/ooxml/io/html/document/html_node_query.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

// The border styles of CSS and of Word-saved HTML; "none" and "hidden" draw nothing.
const std::unordered_map<std::string_view, model::STBorder>& BorderTypes() {
  // Built once on first use and never destroyed, so the reference stays good even while other
  // static objects are torn down. The keys are views of string literals, which live as long.
  static const auto* kTypes = new std::unordered_map<std::string_view, model::STBorder>{
      {"none", model::STBorder_none},
      {"hidden", model::STBorder_none},
      {"solid", model::STBorder_single},
      {"dotted", model::STBorder_dotted},
      {"dashed", model::STBorder_dashed},
      {"double", model::STBorder_double},
      {"triple", model::STBorder_triple},
      {"dot-dash", model::STBorder_dotDash},
      {"dot-dot-dash", model::STBorder_dotDotDash},
      {"dash-small-gap", model::STBorder_dashSmallGap},
      {"dash-dot-stroked", model::STBorder_dashDotStroked},
      {"thin-thick-small-gap", model::STBorder_thinThickSmallGap},
      {"thick-thin-small-gap", model::STBorder_thickThinSmallGap},
      {"thin-thick-thin-small-gap", model::STBorder_thinThickThinSmallGap},
      {"thin-thick-medium-gap", model::STBorder_thinThickMediumGap},
      {"thick-thin-medium-gap", model::STBorder_thickThinMediumGap},
      {"thin-thick-thin-medium-gap", model::STBorder_thinThickThinMediumGap},
      {"thin-thick-large-gap", model::STBorder_thinThickLargeGap},
      {"thick-thin-large-gap", model::STBorder_thickThinLargeGap},
      {"thin-thick-thin-large-gap", model::STBorder_thinThickThinLargeGap},
      {"wave", model::STBorder_wave},
      {"double-wave", model::STBorder_doubleWave},
      {"three-d-emboss", model::STBorder_threeDEmboss},
      {"three-d-engrave", model::STBorder_threeDEngrave},
      {"outset", model::STBorder_outset},
      {"inset", model::STBorder_inset},
  };
  return *kTypes;
}

// The widths that CSS names, in pixels.
std::optional<double> NamedWidthInPx(std::string_view word) {
  // BorderSize takes three quarters of a point for a pixel, so these become 6, 18 and 30 eighths
  // of a point.
  if (word == "thin") return 1;
  if (word == "medium") return 3;
  if (word == "thick") return 5;
  return std::nullopt;
}

// Any text that RGB can parse counts, so named colours such as "red" and "windowtext" pass as well
// as "#ccc".
bool IsColor(std::string_view word) {
  core::css::RGB rgb;
  rgb.Parse(word);
  return !rgb.invalid;
}

// Whether the width is a length of zero ("0", "0px"): such a border draws nothing.
bool IsZeroWidth(std::string_view width) {
  while (!width.empty() && IsAsciiAlpha(width.back())) width.remove_suffix(1);
  // With its unit cut off, "0px" leaves "0". A word of letters alone, such as "wide", leaves
  // nothing and is not zero, and neither is an absent width; both get the default size later.
  const ErrorOr<double> number = lexconv::ParseStrIntoFp<double>(width);
  return !width.empty() && number.ok() && *number == 0;
}

// A border's width in eighths of a point, one point when it has none, held to the 96 that Word
// draws at most.
int32_t BorderSize(std::string_view width, BorderReading reading) {
  // Eighths of a point: 96 of them are 12 points.
  constexpr double kMaxEighths = 96;
  const bool page = reading == BorderReading::kPage;
  double points = 0;
  if (const std::optional<double> px = NamedWidthInPx(width); px && page) {
    points = *px * 0.75;
  } else if (const ErrorOr<double> number = lexconv::ParseStrIntoFp<double>(width);
             number.ok() && !width.empty() && page) {
    // On pages a bare "2" is two points, hence 16 eighths.
    points = *number;
  } else {
    // Lengths with a unit come here on both roads, and on the tagged road bare numbers too. 1px is
    // 15 twips, so 0.75 points and 6 eighths; a tagged "40" is 40 twips, so 2 points and 16
    // eighths.
    points = static_cast<double>(core::measure::UniverseMeasureToTwips(width)) / 20;
  }
  // Negative, infinite and unreadable widths fall back to one point. Both this check and the upper
  // bound must precede the cast, since converting a double that does not fit int32_t is undefined.
  if (!std::isfinite(points) || points <= 0) return 8;
  return static_cast<int32_t>(std::min(points * 8, kMaxEighths));
}

// Channels run from 0 to 255 and are signed, so differences between them can be negative.
struct Highlight {
  model::STHighlightColor color;
  int32_t red, green, blue;
};

// Word's highlight colours, in the order of their values.
constexpr Highlight kHighlights[] = {
    {model::STHighlightColor_black, 0, 0, 0},
    {model::STHighlightColor_blue, 0, 0, 255},
    {model::STHighlightColor_cyan, 0, 255, 255},
    {model::STHighlightColor_green, 0, 128, 0},
    {model::STHighlightColor_magenta, 255, 0, 255},
    {model::STHighlightColor_red, 255, 0, 0},
    {model::STHighlightColor_yellow, 255, 255, 0},
    {model::STHighlightColor_white, 255, 255, 255},
    {model::STHighlightColor_darkBlue, 0, 0, 139},
    {model::STHighlightColor_darkCyan, 0, 139, 139},
    {model::STHighlightColor_darkGreen, 0, 100, 0},
    {model::STHighlightColor_darkMagenta, 139, 0, 139},
    {model::STHighlightColor_darkRed, 139, 0, 0},
    {model::STHighlightColor_darkYellow, 246, 190, 0},
    {model::STHighlightColor_darkGray, 169, 169, 169},
    {model::STHighlightColor_lightGray, 211, 211, 211},
};

}  // namespace

model::STHighlightColor HtmlColorToHighlightColor(std::string_view text) {
  core::css::RGB rgb;
  rgb.Parse(text);
  // Must come before the search, which looks at the channels only and would give a transparent
  // colour some visible highlight.
  if (rgb.alpha == 0) return model::STHighlightColor_none;
  double best = 2147483647.0;
  model::STHighlightColor nearest = model::STHighlightColor_none;
  // Walking backwards with a strict comparison below lets the later row win a tie. "#007200" has
  // green 114, which is 14 from both green (128) and dark green (100); dark green stands later and
  // is kept.
  for (auto row = std::rbegin(kHighlights); row != std::rend(kHighlights); ++row) {
    // The average red level moves weight between red and blue, while green has a fixed weight of
    // 4. For "#ffa500" against dark yellow (246, 190, 0) it is 250, and the distance about 52;
    // yellow is 180 away.
    const double mean = (rgb.red + row->red) / 2;
    const double dr = row->red - rgb.red;
    const double dg = row->green - rgb.green;
    const double db = row->blue - rgb.blue;
    const double distance =
        std::sqrt((2 + mean / 256) * dr * dr + 4 * dg * dg + (2 + (255 - mean) / 256) * db * db);
    if (distance < best) {
      best = distance;
      nearest = row->color;
    }
  }
  return nearest;
}

core::css::RGB HighlightColorToRGB(model::STHighlightColor color) {
  for (const Highlight& row : kHighlights) {
    // Alpha is not named here and so keeps its default, which shows as 255 in the text form.
    if (row.color == color) return {.red = row.red, .green = row.green, .blue = row.blue};
  }
  return {.alpha = 0};  // "transparent".
}

std::string HighlightColorToHtmlColor(model::STHighlightColor color) {
  return HighlightColorToRGB(color).ToRGBColor("");
}

std::string RGBToSTColor(const core::css::RGB& rgb) {
  if (rgb.invalid || rgb.alpha == 0) return "auto";
  return rgb.ToHexColorWithOutAlpha(false, "auto");
}

bool SetBorder(model::CTBorderWml* border, std::string_view text, BorderReading reading) {
  std::string_view color;
  std::string_view style;
  std::string_view width;
  // An empty text still enters once, finds an empty word and stops, as start then lies past the
  // end. Repeated spaces give empty words, which are skipped.
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    start = end + 1;
    if (word.empty()) continue;
    if (IsColor(word)) {
      color = word;
    } else if (BorderTypes().contains(word)) {
      style = word;
    } else {
      // Whatever is neither colour nor style lands here, even an unknown word; BorderSize gives
      // that one point.
      width = word;
    }
  }
  // at() cannot throw, because style is set only to words found in the table.
  model::STBorder type = style.empty() ? model::STBorder_single : BorderTypes().at(style);
  if (type == model::STBorder_single && reading == BorderReading::kTagged) {
    type = model::STBorder_thick;
  }
  border->set_val(type);
  // Returns before the colour is written, so "hidden 3px red" leaves the border's colour as it
  // was. The size is set to 0 explicitly, replacing one the border may already hold.
  if (type == model::STBorder_none || IsZeroWidth(width)) {
    border->set_val(model::STBorder_none);
    border->mutable_sz()->set_value(0);
    return true;
  }
  if (!color.empty()) {
    core::css::RGB rgb;
    rgb.Parse(color);
    border->mutable_color()->set_value(RGBToSTColor(rgb));
  }
  border->mutable_sz()->set_value(BorderSize(width, reading));
  return true;
}

bool TryToSetBorder(model::CTBorderWml* border, const CssPropertyMap& properties,
                    std::initializer_list<std::string_view> names) {
  for (const std::string_view name : names) {
    const auto found = properties.find(std::string(name));
    if (found == properties.end()) continue;
    // A name that is present with a null value ends the search; later names are not tried.
    if (border == nullptr || found->second == nullptr) return false;
    return SetBorder(border, found->second->value);
  }
  return false;
}

bool SetMsoBottomBorder(model::CTPPr& properties,
                        const std::shared_ptr<core::css::CssPropertyValue>& value) {
  // A null value reads as an empty text, which gives a single line one point wide.
  return SetBorder(properties.mutable_p_bdr()->mutable_bottom(), value ? value->value : "");
}

bool SetShdColor(model::CTShd* shading, std::string color) {
  core::css::RGB rgb;
  rgb.Parse(color);
  // Checked before the first write, so a failed call leaves the shading untouched. A transparent
  // colour is valid and fills with "auto".
  if (rgb.invalid) return false;
  shading->set_val(model::STShd_clear);
  shading->mutable_fill()->set_value(RGBToSTColor(rgb));
  return true;
}

void SetTblWidth(model::CTTblWidth* width, std::string_view text) {
  // A plain "100" is 100 pixels, hence 1500 twips.
  SetTblWidth(width, static_cast<double>(ToTwips(text)), model::STTblWidth_dxa);
}

void SetTblWidth(model::CTTblWidth* width, double value, model::STTblWidth type) {
  // The number is stored unchanged, so the caller must give it in the unit that the type names.
  width->mutable_w()->set_value(value);
  width->set_type(type);
}

std::shared_ptr<core::css::CssPropertyValue> MakeCssPropertyValue(std::string_view name,
                                                                  std::string_view text) {
  auto value = std::make_shared<core::css::CssPropertyValue>(name);
  // The raw text has to be in place before Parse runs: for "12px !important" the value ends as
  // "12px" with the important flag set, and a later assignment would bring the flag's text back.
  value->value = std::string(text);
  const std::string written(text);
  core::css::CssPropertyValue::Tokens tokens = core::css::CssPropertyValue::SplitCssValue(written);
  value->valid = value->Parse(tokens);
  return value;
}

}  // namespace brevane::docs::ooxml::importer::doc
