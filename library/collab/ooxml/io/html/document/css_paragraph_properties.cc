/*
 * Turns the CSS of an HTML block into the paragraph properties of a Word document.
 * CollectParaStyles walks the table of ParaConversions in the order of PropertyCompare, looks each
 * name up in the block's properties and hands the value to its setter, which writes into the
 * shared ppr and returns whether it counts as applied. Several setters write the same field, so
 * the order decides which value stays. Lengths pass through PageLength before they are stored, and
 * after the walk the alignment is turned for right-to-left text.
 */
#include "collab/ooxml/io/html/document/css_paragraph_properties.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "bedrock/lexconv/number.h"
#include "bedrock/limits/limits.h"
#include "bedrock/strings/ascii.h"
#include "collab/core/base/css/css_box.h"
#include "collab/core/base/css/css_color.h"
#include "collab/core/base/css/css_keywords.h"
#include "collab/core/base/css/css_property_names.h"
#include "collab/ooxml/io/html/document/html_css_border.h"
#include "collab/ooxml/io/html/document/html_node_query.h"

namespace brevane::docs::ooxml::importer::doc {
namespace {

namespace css = core::css;
using ValuePtr = std::shared_ptr<css::CssPropertyValue>;

constexpr std::string_view kVendorPrefix = "mso-";

// The map sorts itself with PropertyCompare, so the place of an entry in this list has no effect
// on when it is applied. It is built on the first call and not destroyed, which keeps it usable
// while other statics are torn down at exit.
const std::map<std::string_view, ParaSetter, PropertyCompare>& ParaConversions() {
  static const auto* kConversions = new std::map<std::string_view, ParaSetter, PropertyCompare>{
      {"background", SetParaBackground},
      {"background-color", SetParaBackgroundColor},
      {"color", SetParaColor},
      {"direction", SetDirection},
      {"line-height", SetSpacingLine},
      {"margin", SetMargin},
      {"margin-bottom", SetMarginBottom},
      {"margin-left", SetMarginLeft},
      {"margin-right", SetMarginRight},
      {"margin-top", SetMarginTop},
      {"text-align", SetAlign},
      {"text-indent", SetTextIndent},
      {"mso-para-margin-bottom", SetMsoParaMarginBottom},
      {"mso-para-margin-left", SetMsoParaMarginLeft},
      {"mso-para-margin-right", SetMsoParaMarginRight},
      {"mso-para-margin-top", SetMsoParaMarginTop},
  };
  return *kConversions;
}

// A length of the page in twips: lengths of hostile pages are held to what a page can hold.
double PageLength(double twips) {
  // NaN has no place in an order, so clamp cannot handle it, and it becomes 0 here. An infinite
  // value becomes 0 as well and is not moved to the limit.
  if (!std::isfinite(twips)) return 0;
  constexpr double kLimit = limits::kMaxHtmlLengthTwips;
  return std::clamp(twips, -kLimit, kLimit);
}

// Text without a usable length, such as "auto" or "10%", comes out as 0, so a caller that must
// tell it from a real 0 has to look at the text itself.
double Measure(std::string_view text) {
  return PageLength(static_cast<double>(MeasureToTwips(text)));
}

// A unit left in the text makes the parse fail: "2em" gives nothing, not 2.
std::optional<double> ReadNumber(std::string_view text) {
  const ErrorOr<double> number = lexconv::ParseStrIntoFp<double>(text);
  if (!number.ok() || !std::isfinite(*number)) return std::nullopt;
  return *number;
}

// The match is case-sensitive, and `text` changes just when the result is true.
bool RemoveSuffixIfExist(std::string& text, std::string_view suffix) {
  if (!text.ends_with(suffix)) return false;
  text.resize(text.size() - suffix.size());
  return true;
}

// The number before "gd", in grid lines.
std::optional<double> GridLines(const ValuePtr& value) {
  std::string text = value->value;
  if (!RemoveSuffixIfExist(text, "gd")) return std::nullopt;
  return ReadNumber(text);
}

// One grid line counts 180, so 0.5 gives 90. The clamp comes before the cast because converting a
// double outside the range of int32_t is undefined.
int32_t Lines(double number) { return static_cast<int32_t>(std::clamp(number * 180, -1e6, 1e6)); }

// Writes the colour of the value into `field`, which is made when the colour reads.
bool SetShadingColor(const ValuePtr& value, google::protobuf::StringValue* field) {
  css::RGB rgb;
  rgb.Parse(value->value);
  if (rgb.invalid) return false;
  field->set_value(RGBToSTColor(rgb));
  return true;
}

}  // namespace

// This is a strict order, as std::map needs: equal names give false. When one name of the two is a
// vendor's, `lhs` goes first exactly if `rhs` is that one. Bytewise order alone would put the
// "mso-" names before "text-align" and "text-indent".
bool PropertyCompare::operator()(std::string_view lhs, std::string_view rhs) const {
  const bool lhs_vendor = lhs.starts_with(kVendorPrefix);
  const bool rhs_vendor = rhs.starts_with(kVendorPrefix);
  if (lhs_vendor != rhs_vendor) return rhs_vendor;
  return lhs < rhs;
}

// The alignment found at the end is turned on each call, not just a new one, so a second call on
// the same right-to-left `ppr` without a "text-align" would turn it back.
bool CollectParaStyles(model::CTPPrGeneral* ppr, CssPropertyMap properties) {
  if (ppr == nullptr) return false;
  int applied = 0;
  for (const auto& [name, setter] : ParaConversions()) {
    const auto found = properties.find(std::string(name));
    // The walk is over the table, so properties it does not list are ignored. Null values are
    // skipped here because the setters dereference theirs unchecked.
    if (found == properties.end() || found->second == nullptr) continue;
    if (setter(ppr, found->second)) ++applied;
  }
  // Read after the walk, so that the direction counts wherever it stands in the order, as does one
  // that `ppr` held before the call. Reading an unset bidi gives false and creates nothing.
  const bool right_to_left = ppr->bidi().val().value();
  if (ppr->has_jc()) ppr->mutable_jc()->set_val(WrittenJc(ppr->jc().val(), right_to_left));
  return applied > 0;
}

// Under "direction: rtl" a "text-align: right" is first stored as right by SetAlign and leaves
// here as left. Center and both have no side and pass through.
model::STJcWml WrittenJc(model::STJcWml jc, bool right_to_left) {
  if (!right_to_left) return jc;
  if (jc == model::STJcWml_left) return model::STJcWml_right;
  if (jc == model::STJcWml_right) return model::STJcWml_left;
  return jc;
}

// The value may be a "text-align" itself or a larger value that has one among its parts. The side
// is stored as the CSS names it; CollectParaStyles turns it later if need be.
bool SetAlign(model::CTPPrGeneral* ppr, ValuePtr value) {
  using AlignValue = css::CssEnumTypeProperty<css::AlignType>;
  std::shared_ptr<AlignValue> align = value->property_name == css::kTextAlign
                                          ? std::dynamic_pointer_cast<AlignValue>(value)
                                          : value->SubValue<AlignValue>(css::kTextAlign);
  if (align == nullptr) return false;
  // Left stands unless one of the three checks below matches, so "start" becomes left.
  model::STJcWml jc = model::STJcWml_left;
  if (align->enum_value == css::AlignType::kRight) jc = model::STJcWml_right;
  if (align->enum_value == css::AlignType::kCenter) jc = model::STJcWml_center;
  if (align->enum_value == css::AlignType::kJustify) jc = model::STJcWml_both;
  ppr->mutable_jc()->set_val(jc);
  return true;
}

bool SetTextIndent(model::CTPPrGeneral* ppr, ValuePtr value) {
  const double twips = Measure(value->value);
  // Leaving before mutable_ind keeps an empty ind out of the message.
  if (twips == 0) return false;
  model::CTInd& ind = *ppr->mutable_ind();
  if (twips > 0) {
    ind.mutable_first_line()->set_value(twips);
  } else {
    // A hanging indent is stored as a positive distance: "-24pt" measures -480 and becomes 480.
    ind.mutable_hanging()->set_value(-twips);
  }
  return true;
}

// One line is 240: "150%" gives 150 / 100 * 240 = 360, and a bare "1.5" gives the same. Heights in
// pt and px are fixed and take the exact rule: "12pt" gives 12 * 20 = 240, and "21px" gives 21 /
// 210 * 240 * 20 = 480. "2em" matches no suffix, fails the last read and returns false.
bool SetSpacingLine(model::CTPPrGeneral* ppr, ValuePtr value) {
  std::string text = value->value;
  if (text.empty()) return false;
  // The spacing is made in here, after a number has been read, so a failed read leaves `ppr`
  // unchanged. Without a rule, the line_rule that is already there stays.
  const auto write = [ppr](double line, std::optional<model::STLineSpacingRule> rule) {
    model::CTSpacing& spacing = *ppr->mutable_spacing();
    spacing.mutable_line()->set_value(std::trunc(PageLength(line)));
    if (rule) spacing.set_line_rule(*rule);
    return true;
  };
  if (RemoveSuffixIfExist(text, "%")) {
    if (const auto number = ReadNumber(text)) return write(*number / 100 * 240, std::nullopt);
  }
  if (RemoveSuffixIfExist(text, "pt")) {
    if (const auto number = ReadNumber(text)) {
      return write(*number * 20, model::STLineSpacingRule_exact);
    }
  }
  if (RemoveSuffixIfExist(text, "px")) {
    if (const auto number = ReadNumber(text)) {
      return write(*number / 210 * 240 * 20, model::STLineSpacingRule_exact);
    }
  }
  if (const auto number = ReadNumber(text)) return write(*number * 240, std::nullopt);
  return false;
}

// A paragraph's text colour is its runs' colour, which they carry already. As the colour of a
// shading's pattern it would be a shading without its required pattern, which readers refuse, and
// with a clear pattern it would show nothing: so the paragraph takes none.
bool SetParaColor(model::CTPPrGeneral*, ValuePtr) { return false; }

// A pattern that the shading already has is kept; just the unset default gives way to clear.
bool SetParaBackgroundColor(model::CTPPrGeneral* ppr, ValuePtr value) {
  model::CTShd& shading = *ppr->mutable_shd();
  if (!SetShadingColor(value, shading.mutable_fill())) return false;
  // A fill is a clear pattern over the colour; the pattern is required.
  if (shading.val() == model::STShd_PBDEFAULT) shading.set_val(model::STShd_clear);
  return true;
}

bool SetDirection(model::CTPPrGeneral* ppr, ValuePtr value) {
  if (ToLowerAscii(value->value) != "rtl") return false;
  ppr->mutable_bidi()->mutable_val()->set_value(true);
  return true;
}

// Parsing the text again as a background splits the shorthand into its parts, of which the colour
// alone is used: "url(a.png) no-repeat #00FF00" gives the fill "00ff00". A "background-color"
// comes later in the table and replaces it.
bool SetParaBackground(model::CTPPrGeneral* ppr, ValuePtr value) {
  const ValuePtr background = css::CreateCssPropertyValueBuilder(css::kBackground)(value->value);
  const auto color = background->sub_values.find("background-color");
  if (color == background->sub_values.end()) return false;
  return SetParaBackgroundColor(ppr, color->second);
}

// An empty side keeps the value its field had. "10px" sets all four sides to 150, and a
// "margin-top" of "20px", applied later, makes `before` 300. The result is true even when nothing
// is written, as for "auto".
bool SetMargin(model::CTPPrGeneral* ppr, ValuePtr value) {
  const auto margin = std::dynamic_pointer_cast<css::CssMargin>(
      css::CreateCssPropertyValueBuilder(css::kMargin)(value->value));
  if (margin == nullptr) return true;
  if (!margin->top.empty())
    ppr->mutable_spacing()->mutable_before()->set_value(Measure(margin->top));
  if (!margin->bottom.empty()) {
    ppr->mutable_spacing()->mutable_after()->set_value(Measure(margin->bottom));
  }
  if (!margin->left.empty()) ppr->mutable_ind()->mutable_left()->set_value(Measure(margin->left));
  if (!margin->right.empty())
    ppr->mutable_ind()->mutable_right()->set_value(Measure(margin->right));
  return true;
}

// Unlike the shorthand, a text without a length still writes here: "auto" stores 0 and replaces
// what "margin" gave.
bool SetMarginTop(model::CTPPrGeneral* ppr, ValuePtr value) {
  if (value->value.empty()) return false;
  ppr->mutable_spacing()->mutable_before()->set_value(Measure(value->value));
  return true;
}

bool SetMarginBottom(model::CTPPrGeneral* ppr, ValuePtr value) {
  if (value->value.empty()) return false;
  ppr->mutable_spacing()->mutable_after()->set_value(Measure(value->value));
  return true;
}

// Shares its field with SetMsoParaMarginLeft, which the table applies later.
bool SetMarginLeft(model::CTPPrGeneral* ppr, ValuePtr value) {
  if (value->value.empty()) return false;
  ppr->mutable_ind()->mutable_left()->set_value(Measure(value->value));
  return true;
}

bool SetMarginRight(model::CTPPrGeneral* ppr, ValuePtr value) {
  if (value->value.empty()) return false;
  ppr->mutable_ind()->mutable_right()->set_value(Measure(value->value));
  return true;
}

// The lines go into before_lines, a field apart from the `before` of SetMarginTop, so a paragraph
// can hold both. A value such as "6pt" lacks the "gd" and writes nothing.
bool SetMsoParaMarginTop(model::CTPPrGeneral* ppr, ValuePtr value) {
  const auto lines = GridLines(value);
  if (!lines) return false;
  ppr->mutable_spacing()->mutable_before_lines()->set_value(Lines(*lines));
  return true;
}

bool SetMsoParaMarginBottom(model::CTPPrGeneral* ppr, ValuePtr value) {
  const auto lines = GridLines(value);
  if (!lines) return false;
  ppr->mutable_spacing()->mutable_after_lines()->set_value(Lines(*lines));
  return true;
}

// On the sides, grid lines become a length in the same field as the plain margin: "1in" writes
// 1440, and "2gd" then replaces it with 2 * 180 = 360.
bool SetMsoParaMarginLeft(model::CTPPrGeneral* ppr, ValuePtr value) {
  const auto lines = GridLines(value);
  if (!lines) return false;
  ppr->mutable_ind()->mutable_left()->set_value(PageLength(*lines * 180));
  return true;
}

bool SetMsoParaMarginRight(model::CTPPrGeneral* ppr, ValuePtr value) {
  const auto lines = GridLines(value);
  if (!lines) return false;
  ppr->mutable_ind()->mutable_right()->set_value(PageLength(*lines * 180));
  return true;
}

// The text must be a bare number, which is taken as twips; one with a unit fails the read.
bool SetBlockQuote(model::CTPPrGeneral* ppr, ValuePtr value) {
  const auto number = ReadNumber(value->value);
  if (!number) return false;
  ppr->mutable_ind()->mutable_left()->set_value(PageLength(*number));
  return true;
}

// True comes back for any value, though "char" is the one that writes something.
bool SetLayoutGridMode(model::CTPPrGeneral* ppr, ValuePtr value) {
  if (value->value == "char") ppr->mutable_snap_to_grid()->mutable_val()->set_value(false);
  return true;
}

bool SetMsoCharIndentCount(model::CTPPrGeneral* ppr, ValuePtr value) {
  const auto number = ReadNumber(value->value);
  if (!number) return false;
  // Characters are counted in hundredths, so 2 gives 200; the clamp keeps the cast within int32_t.
  const auto chars = static_cast<int32_t>(std::clamp(*number * 100, -1e6, 1e6));
  if (*number > 0) {
    ppr->mutable_ind()->mutable_first_line_chars()->set_value(chars);
  } else {
    ppr->mutable_ind()->mutable_hanging_chars()->set_value(chars);
  }
  return true;
}

// Sets the rule alone and leaves the line height as it is. Any word but "exactly" means auto.
bool SetMsoLineHeightRule(model::CTPPrGeneral* ppr, ValuePtr value) {
  ppr->mutable_spacing()->set_line_rule(value->value == "exactly" ? model::STLineSpacingRule_exact
                                                                  : model::STLineSpacingRule_auto);
  return true;
}

bool SetMsoLevelNumberFormat(model::CTPPrGeneral*, ValuePtr) { return true; }
bool SetMsoLevelNumberPosition(model::CTPPrGeneral*, ValuePtr) { return true; }
bool SetMsoLevelText(model::CTPPrGeneral*, ValuePtr) { return true; }
bool SetMsoLevelTabStop(model::CTPPrGeneral*, ValuePtr) { return true; }

}  // namespace brevane::docs::ooxml::importer::doc
