/*
 * Turns CSS declarations into run, paragraph, border and numbering properties of protobuf
 * messages. ApplyStyleRows walks one of the two constant tables, looks each name up in the
 * attributes and hands the value to the row's setter, which writes through Run or Para into the
 * style. Line height and alignment stand outside the tables because they weigh several
 * declarations at once, and they report whether they wrote. Cell borders and "mso-list" values
 * have entry points of their own. Nothing is kept between calls, so the order of the rows and of
 * the calls alone decides which of two writes to the same field stays.
 */
#include "collab/ooxml/io/html/tags/css_setter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "bedrock/lexconv/number.h"
#include "bedrock/limits/limits.h"
#include "bedrock/logging/log.h"
#include "collab/core/base/css/css_color.h"
#include "collab/core/base/css/css_value.h"
#include "collab/core/base/measure/measure.h"
#include "collab/ooxml/io/html/document/css_paragraph_properties.h"
#include "collab/ooxml/io/html/document/css_run_properties.h"
#include "collab/ooxml/io/html/document/html_css_border.h"
#include "collab/ooxml/io/html/tags/html_context.h"

namespace brevane::docs::ooxml::importer::html {
namespace {

using When = StyleRow::When;

constexpr Logger kLog{"CssSetter"};

// The first two words of an "mso-list" value, split at single blanks; none for fewer than two.
std::optional<std::pair<std::string_view, std::string_view>> ListWords(std::string_view value) {
  // The views returned point into `value`, so they may be used only while its text lives. A
  // doubled blank makes the second word empty: "l0  level1" gives "l0" and "", since the rest then
  // starts with a blank.
  const size_t blank = value.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  std::string_view level = value.substr(blank + 1);
  return std::pair{value.substr(0, blank), level.substr(0, level.find(' '))};
}

// Null means that the name is absent, while a name with an empty value gives a pointer to an empty
// text; callers that treat the two alike test both. The pointer leads into `css` and holds while
// its entries stay unchanged.
const std::string* Find(const core::css::CssAttr& css, std::string_view name) {
  const auto found = css.attrs.find(std::string(name));
  return found == css.attrs.end() ? nullptr : &found->second;
}

// Infinities and NaN count as no number, so the arithmetic of the callers starts from a finite
// value.
std::optional<double> ReadNumber(std::string_view text) {
  const ErrorOr<double> number = lexconv::ParseStrIntoFp<double>(text);
  if (!number.ok() || !std::isfinite(*number)) return std::nullopt;
  return *number;
}

// A length of the page in twips, held to what a page can hold.
double PageTwips(double twips) {
  // The finite test comes first because std::clamp hands a NaN back unchanged; such a length
  // becomes 0. A finite one is cut at the limit on either side, so "1e30in" ends as the limit
  // itself.
  constexpr double kLimit = limits::kMaxHtmlLengthTwips;
  return std::isfinite(twips) ? std::clamp(twips, -kLimit, kLimit) : 0;
}

// There is no way to report an unreadable length from here: "auto" and "normal" come out as 0, and
// the setters that call this write that 0.
double LengthTwips(std::string_view text) {
  return PageTwips(static_cast<double>(core::measure::UniverseMeasureToTwips(text)));
}

// Hundredths of `number`, truncated and held to a million.
int32_t Hundredths(double number) {
  // The clamp must come before the cast, as converting a double outside the range of int32_t is
  // undefined. Truncation drops the rest: 1.255 gives 125, not 126.
  return static_cast<int32_t>(std::clamp(std::trunc(number * 100), -1e6, 1e6));
}

// The number in front of a final "gd", in hundredths.
std::optional<int32_t> GridHundredths(std::string_view text) {
  // The suffix test also guarantees the two characters that the next line cuts off. "0.5gd" gives
  // 50, and "12pt" gives nothing, so that its setter leaves the style's values as they were.
  if (!text.ends_with("gd")) return std::nullopt;
  const std::optional<double> number = ReadNumber(text.substr(0, text.size() - 2));
  if (!number) return std::nullopt;
  return Hundredths(*number);
}

// Both accessors create the message when it is missing. A setter that calls one and then writes
// nothing still leaves an empty r_pr or p_pr behind, which a presence check on the style will see.
model::CTRPrWml& Run(model::CTStyleWml& style) { return *style.mutable_r_pr(); }
model::CTPPrGeneral& Para(model::CTStyleWml& style) { return *style.mutable_p_pr(); }

// A row that reads its value as a number.
template <void (*kSetter)(double, model::CTStyleWml&)>
void WithNumber(const std::string& value, model::CTStyleWml& style) {
  // A row of kind kNumber has had its value read once in ApplyStyleRows; it is read again here
  // because the setter needs the number and the row passes on only the text.
  if (const std::optional<double> number = ReadNumber(value)) kSetter(*number, style);
}

// A row of a marker, whose value does not matter.
template <void (*kSetter)(model::CTStyleWml&)>
void Marker(const std::string&, model::CTStyleWml& style) {
  // The presence of the name is the whole message: an empty value sets the property just as "true"
  // or "false" would.
  kSetter(style);
}

// Order matters where rows share a field. "header-sz" and "font-size" both write the size, so a
// size from CSS replaces the heading's; "text-decoration" follows "underline" and replaces its
// line style with a single one when it holds "underline". Bold and italic have two rows each, but
// no setter here turns either off, so "font-weight: normal" does not undo "bold".
constexpr StyleRow kRunRows[] = {
    {"bold", When::kPresent, Marker<SetBold>},
    {"color", When::kPresent, SetFontColor},
    {"italic", When::kPresent, Marker<SetItalic>},
    {"underline", When::kPresent, SetUnderLine},
    {"text-decoration", When::kPresent, SetTextDecoration},
    {"del", When::kPresent, Marker<SetDel>},
    {"header-b-cs", When::kPresent, Marker<SetBoldCs>},
    {"header-sz", When::kNumber, WithNumber<SetSz>},
    {"header-sz-cs", When::kNumber, WithNumber<SetFontSzCs>},
    {"header-kern", When::kNumber, WithNumber<SetFontKern>},
    {"font-size", When::kPresent, SetFontSize},
    {"font-weight", When::kPresent, SetFontWeight},
    {"font-style", When::kPresent, SetFontStyle},
    {"vertical-align", When::kPresent, SetVerticalAlign},
    {"letter-spacing", When::kPresent, SetLetterSpacing},
    {"font-family", When::kPresent, SetFontFamily},
};

// The grid margins and the plain margins fill different fields, such as before_lines and before,
// so both are kept when both are given. "mso-line-height-rule" belongs in this table, which has to
// be applied before SetParaSpacingLine: that function picks a rule itself if it finds none.
constexpr StyleRow kParagraphRows[] = {
    {"mso-para-margin-top", When::kPresent, SetMsoParaMarginTop},
    {"mso-para-margin-bottom", When::kPresent, SetMsoParaMarginBottom},
    {"margin-top", When::kPresent, SetParaMarginTop},
    {"margin-bottom", When::kPresent, SetParaMarginBottom},
    {"margin-left", When::kPresent, SetParaMarginLeft},
    {"margin-right", When::kPresent, SetParaMarginRight},
    {"mso-border-bottom-alt", When::kPresent, SetParaBottomBolder},
    {"mso-line-height-rule", When::kPresent, SetParaLineHeightRule},
    {"layout-grid-mode", When::kPresent, SetLayoutGridMode},
    {"mso-para-margin-left", When::kPresent, SetMsoParaMarginLeft},
    {"mso-para-margin-right", When::kPresent, SetMsoParaMarginRight},
    {"mso-char-indent-count", When::kPresent, SetMsoCharIndentCount},
    {"text-indent", When::kPresent, SetTextIndent},
};

}  // namespace

// The loop runs over the table and not over the attributes, so precedence follows the table,
// whatever order the page declared things in. A new row must therefore be placed with regard to
// the rows that write the same field.
bool ApplyStyleRows(std::span<const StyleRow> rows, const core::css::CssAttr& css,
                    model::CTStyleWml& style) {
  bool applied = false;
  for (const StyleRow& row : rows) {
    const std::string* value = Find(css, row.name);
    if (value == nullptr) continue;
    // Skipping here, and not in the setter, keeps an unreadable number from counting as applied:
    // "header-kern" with "x" as the only declaration returns false.
    if (row.when == When::kNumber && !ReadNumber(*value)) continue;
    row.apply(*value, style);
    applied = true;
  }
  return applied;
}

// The spans refer to constants with static storage, so callers may keep them.
std::span<const StyleRow> RunRows() { return kRunRows; }
std::span<const StyleRow> ParagraphRows() { return kParagraphRows; }

void SetBold(model::CTStyleWml& style) { doc::SetBold(&Run(style), true); }
void SetBoldCs(model::CTStyleWml& style) {
  Run(style).mutable_b_cs()->mutable_val()->set_value(true);
}
void SetItalic(model::CTStyleWml& style) { doc::SetItalic(&Run(style), true); }
void SetDel(model::CTStyleWml& style) { doc::SetDel(&Run(style), true); }

void SetHighLight(model::STHighlightColor color, model::CTStyleWml& style) {
  Run(style).mutable_highlight()->set_val(color);
}

// This and the next two setters write the number as it stands, with no unit conversion:
// "header-sz" of "320" stores 320, the same field that a "font-size" of "16pt" fills.
void SetSz(double twips, model::CTStyleWml& style) {
  Run(style).mutable_sz()->mutable_val()->set_value(twips);
}
void SetFontSzCs(double twips, model::CTStyleWml& style) {
  Run(style).mutable_sz_cs()->mutable_val()->set_value(twips);
}
void SetFontKern(double twips, model::CTStyleWml& style) {
  Run(style).mutable_kern()->mutable_val()->set_value(twips);
}

void SetFontColor(const std::string& value, model::CTStyleWml& style) {
  core::css::RGB rgb;
  // The outcome of the parse is not looked at, and the colour is written in either case. "inherit"
  // and "transparent" thus end as "auto" and replace a colour that the style had before.
  rgb.Parse(value);
  Run(style).mutable_color()->mutable_val()->set_value(doc::RGBToSTColor(rgb));
}

// An oblique face is drawn slanted, as an italic one is.
void SetFontStyle(const std::string& value, model::CTStyleWml& style) {
  // The blank after "oblique" admits an angle, as in "oblique 10deg", without taking in longer
  // words that merely start alike. The comparison is by case, so "Italic" writes nothing.
  if (value == "italic" || value == "oblique" || value.starts_with("oblique ")) SetItalic(style);
}

void SetFontWeight(const std::string& value, model::CTStyleWml& style) {
  constexpr int32_t kBoldWeight = 550;
  // The text has to read as a whole number: "700.5" fails and leaves the style's weight alone, as
  // do "549" and "normal".
  const ErrorOr<int32_t> weight = lexconv::FromBasicString<int32_t>(value);
  if (value == "bold" || value == "bolder" || (weight.ok() && *weight >= kBoldWeight)) {
    SetBold(style);
  }
}

void SetFontSize(const std::string& value, model::CTStyleWml& style) {
  // A size of 0 would hide the text, so that writes nothing, as the file road does.
  doc::SetFontSize(&Run(style), doc::MakeCssPropertyValue("font-size", value));
}

void SetLetterSpacing(const std::string& value, model::CTStyleWml& style) {
  // The value is written even when it is no length: "normal" stores a spacing of 0, while "2px"
  // stores 30, at 15 twips to the pixel.
  Run(style).mutable_spacing()->mutable_val()->set_value(LengthTwips(value));
}

void SetFontFamily(const std::string& value, model::CTStyleWml& style) {
  doc::SetFontFamily(&Run(style), core::css::CreateCssPropertyValueBuilder("font-family")(value));
}

void SetVerticalAlign(const std::string& value, model::CTStyleWml& style) {
  doc::SetVerticalAlign(&Run(style), doc::MakeCssPropertyValue(value));
}

void SetTextDecoration(const std::string& value, model::CTStyleWml& style) {
  // The two searches are independent, so "underline line-through" sets both. "none" matches
  // neither and leaves an earlier underline or strike in place.
  if (value.find("underline") != std::string::npos) SetUnderLine("single", style);
  if (value.find("line-through") != std::string::npos) SetDel(style);
}

void SetUnderLine(const std::string& value, model::CTStyleWml& style) {
  doc::SetUnderLine(&Run(style), doc::MakeCssPropertyValue(value));
}

void SetParaMarginTop(const std::string& value, model::CTStyleWml& style) {
  // The four plain margins write whatever LengthTwips returns. "10pt" gives 200, and "auto" or
  // "5%" gives an explicit 0, which is not the same as a margin left unset.
  Para(style).mutable_spacing()->mutable_before()->set_value(LengthTwips(value));
}
void SetParaMarginBottom(const std::string& value, model::CTStyleWml& style) {
  Para(style).mutable_spacing()->mutable_after()->set_value(LengthTwips(value));
}
void SetParaMarginLeft(const std::string& value, model::CTStyleWml& style) {
  Para(style).mutable_ind()->mutable_left()->set_value(LengthTwips(value));
}
void SetParaMarginRight(const std::string& value, model::CTStyleWml& style) {
  Para(style).mutable_ind()->mutable_right()->set_value(LengthTwips(value));
}

void SetMsoParaMarginTop(const std::string& value, model::CTStyleWml& style) {
  // For the four grid margins a value without a readable "gd" number leaves the field unset, in
  // contrast to the plain margins, which then store 0.
  if (const auto lines = GridHundredths(value)) {
    Para(style).mutable_spacing()->mutable_before_lines()->set_value(*lines);
  }
}
void SetMsoParaMarginBottom(const std::string& value, model::CTStyleWml& style) {
  if (const auto lines = GridHundredths(value)) {
    Para(style).mutable_spacing()->mutable_after_lines()->set_value(*lines);
  }
}
void SetMsoParaMarginLeft(const std::string& value, model::CTStyleWml& style) {
  if (const auto chars = GridHundredths(value)) {
    Para(style).mutable_ind()->mutable_left_chars()->set_value(*chars);
  }
}
void SetMsoParaMarginRight(const std::string& value, model::CTStyleWml& style) {
  if (const auto chars = GridHundredths(value)) {
    Para(style).mutable_ind()->mutable_right_chars()->set_value(*chars);
  }
}

void SetMsoCharIndentCount(const std::string& value, model::CTStyleWml& style) {
  const std::optional<double> count = ReadNumber(value);
  if (!count) return;
  // Taken only once the count is known to be readable, so that a bad value creates no indent. The
  // sign selects the field and the magnitude fills it: "-2" stores 200 as hanging_chars, "2"
  // stores 200 as first_line_chars, and "0" stores 0 as hanging_chars.
  model::CTInd& ind = *Para(style).mutable_ind();
  (*count > 0 ? ind.mutable_first_line_chars() : ind.mutable_hanging_chars())
      ->set_value(Hundredths(std::abs(*count)));
}

void SetTextIndent(const std::string& value, model::CTStyleWml& style) {
  doc::SetTextIndent(&Para(style), doc::MakeCssPropertyValue(value));
}

void SetParaLineHeightRule(const std::string& value, model::CTStyleWml& style) {
  doc::SetMsoLineHeightRule(&Para(style), doc::MakeCssPropertyValue(value));
}

void SetLayoutGridMode(const std::string& value, model::CTStyleWml& style) {
  doc::SetLayoutGridMode(&Para(style), doc::MakeCssPropertyValue(value));
}

bool SetParaAlign(const core::css::CssAttr& css, model::CTStyleWml& style) {
  const std::string* align = Find(css, "text-align");
  // An empty "text-align" counts as absent, so the older "align" attribute still gets its say.
  if (align == nullptr || align->empty()) align = Find(css, "align");
  if (align == nullptr || align->empty()) return false;
  const std::string* justify = Find(css, "text-justify");
  Para(style).mutable_jc()->set_val(CssTextAlignConvertToDocxJc(*align, justify ? *justify : ""));
  return true;
}

bool SetParaSpacingLine(const core::css::CssAttr& css, model::CTStyleWml& style) {
  const std::string* line_height = Find(css, "line-height");
  if (line_height == nullptr || line_height->empty()) return false;
  std::string_view text = *line_height;
  // Stores the line and returns true, so that each branch can return its result. `in_twips` tells
  // the two units of the field apart: "1.5" gives 1.5 * 240 = 360 as 240ths of a line, and "18pt"
  // gives 18 * 20 = 360 as twips, which needs the exact rule. A rule that is already set is kept.
  const auto write = [&style](double line, bool in_twips) {
    model::CTSpacing& spacing = *Para(style).mutable_spacing();
    spacing.mutable_line()->set_value(PageTwips(line));
    // A length in twips under the automatic rule would read as 240ths of a line.
    if (in_twips && spacing.line_rule() == model::STLineSpacingRule_PBDEFAULT) {
      spacing.set_line_rule(model::STLineSpacingRule_exact);
    }
    return true;
  };
  // Shortens `text` itself when the suffix matches, so the branches below read only what stands
  // before the unit. If that is no number, control moves on with the shortened text: "abc%"
  // becomes "abc", fails the other readings too and returns false.
  const auto strip = [&text](std::string_view suffix) {
    if (!text.ends_with(suffix)) return false;
    text.remove_suffix(suffix.size());
    return true;
  };
  if (strip("%")) {
    if (const auto number = ReadNumber(text)) return write(*number / 100 * 240, false);
  }
  if (strip("pt")) {
    if (const auto number = ReadNumber(text)) return write(std::trunc(*number * 20), true);
  }
  if (strip("px")) {
    if (const auto number = ReadNumber(text)) {
      // The base is the paragraph's font size in twips, 10.5 points when it has none.
      constexpr double kDefaultBase = 210;
      double base = kDefaultBase;
      if (const std::string* size = Find(css, "font-size")) {
        std::string_view size_text = *size;
        double per_unit = 0;
        // The two tests exclude each other, as a text has one ending. With another unit the factor
        // stays 0 and the default base is kept.
        if (size_text.ends_with("px")) per_unit = 15;
        if (size_text.ends_with("pt")) per_unit = 20;
        if (per_unit != 0) {
          const auto size_number = ReadNumber(size_text.substr(0, size_text.size() - 2));
          base = std::trunc(size_number.value_or(0) * per_unit);
        }
      }
      // Written as a negation so that a NaN is caught too. A size such as "abcpx" reads as 0 and
      // would otherwise be the divisor of the next line.
      if (!(base > 0) || !std::isfinite(base)) base = kDefaultBase;
      return write(std::trunc(*number / base * 240 * 20), true);
    }
  }
  if (const auto number = ReadNumber(text)) return write(*number * 240, false);
  return false;
}

// The reading of the page road in the tag handlers' own dialect. Where the tag handlers' own rules
// would draw what CSS does not, they are not followed: a blank doubled in the value does not stand
// for a missing width, "none", "hidden" and a width of zero draw no border rather than a thick one
// of a point, and a width is held to the 12 points that Word draws at most.
void SetBorder(const std::string& value, model::CTBorderWml* border) {
  doc::SetBorder(border, value, doc::BorderReading::kTagged);
}

void SetParaBottomBolder(const std::string& value, model::CTStyleWml& style) {
  SetBorder(value, Para(style).mutable_p_bdr()->mutable_bottom());
}

void SetOneBorder(const core::css::CssAttr& css, model::CTTcBorders* borders, std::string_view name,
                  std::string_view fallback) {
  const std::string* value = Find(css, name);
  const std::string* all = Find(css, fallback);
  kLog.D("border:{}, all_border:{}", value != nullptr ? *value : "", all != nullptr ? *all : "");
  // The declaration of one side goes before the shorthand, and an empty one counts as missing.
  if (value == nullptr || value->empty()) value = all;
  // Stays null for a name outside the eight below, and the function then returns without a change.
  // For a known name mutable_*() creates the side at once, before it is clear that there is a
  // value for it.
  model::CTBorderWml* side = nullptr;
  if (name == "border-top" || name == "mso-border-top-alt") side = borders->mutable_top();
  if (name == "border-left" || name == "mso-border-left-alt") side = borders->mutable_left();
  if (name == "border-right" || name == "mso-border-right-alt") side = borders->mutable_right();
  if (name == "border-bottom" || name == "mso-border-bottom-alt") side = borders->mutable_bottom();
  if (side == nullptr || value == nullptr || value->empty()) return;
  // Only this exact word takes the shortcut to nil. A longer value that contains "none", such as
  // "1px none", goes through SetBorder.
  if (*value == "none") {
    side->set_val(model::STBorder_nil);
    return;
  }
  SetBorder(*value, side);
}

void HandleZudocsTableBorder(const core::css::CssAttr& css, model::CTTcBorders* borders) {
  // The Word declarations have to come after the plain ones, as both passes write the same four
  // sides and the later one wins. A side is not cleared in between, so what the second value does
  // not name, such as a colour, stays from the first.
  constexpr std::pair<std::string_view, std::string_view> kSides[] = {
      {"border-top", "border"},
      {"border-left", "border"},
      {"border-right", "border"},
      {"border-bottom", "border"},
      {"mso-border-bottom-alt", "mso-border-alt"},
      {"mso-border-top-alt", "mso-border-alt"},
      {"mso-border-left-alt", "mso-border-alt"},
      {"mso-border-right-alt", "mso-border-alt"},
  };
  for (const auto& [name, fallback] : kSides) SetOneBorder(css, borders, name, fallback);
}

std::string GetListName(const std::string& value) {
  const auto words = ListWords(value);
  return words ? std::string(words->first) : std::string();
}

std::string GetListLevel(const std::string& value) {
  const auto words = ListWords(value);
  if (!words) return {};
  std::string_view level = words->second;
  // Cuts the five letters of "level": "level3" gives "3", a bare "level" gives an empty text, and
  // "lvl2" is returned whole. SetMsoList does nothing for the empty one.
  if (level.size() > 4 && level.starts_with("level")) level.remove_prefix(5);
  return std::string(level);
}

void SetMsoList(const std::string& level, model::CTPPr& p_pr,
                const std::shared_ptr<model::CTNum>& num) {
  if (level.empty()) return;
  model::CTNumPr& number = *p_pr.mutable_num_pr();
  // The id is written before the level is read, so a level such as "x" still attaches the
  // paragraph to the list, just without ilvl.
  number.mutable_num_id()->mutable_val()->set_value(num != nullptr ? num->num_id().value() : "");
  const ErrorOr<int32_t> read = lexconv::FromBasicString<int32_t>(level);
  // Numbering has nine levels: a level outside them names the nearest, where its own would be
  // one that no numbering defines.
  if (read.ok()) number.mutable_ilvl()->mutable_val()->set_value(std::clamp(*read, 1, 9) - 1);
}

}  // namespace brevane::docs::ooxml::importer::html
