/*
 * Turns stored rules into conditional formats of the worksheet, one formatting at a time.
 * ExportConditionFormatting settles the rects and their sqref text, then picks a route by
 * IsExtensionIconSet. On the usual route ConvertRule builds the 2006 rule, ExportFormulas adds its
 * formulas and, for a data bar, DataBarTwin rewrites the rule's extension list and returns the
 * 2009 counterpart. On the other route IconSetAlone returns the 2009 form and no 2006 rule is
 * written. The 2009 forms gather in one local message, which goes into the worksheet's extension
 * list after the loop.
 */
#include "collab/ooxml/io/spreadsheet/exporter/worksheet/conditional_formats.h"

#include <string>
#include <vector>

#include "bedrock/text/format.h"
#include "collab/core/base/uniqueid/unique_id.h"
#include "collab/core/sheet/formula/rule/conditional_formatting_formula_generator.h"
#include "collab/ooxml/io/spreadsheet/exporter/worksheet/stored_ranges.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

// The negative bar of a data bar that names no colour for it.
constexpr std::string_view kNegativeFillRgb = "FFBED4FA";

using core::sheet::formula::ShouldCfExportWithTimePeriod;

// The generated formula of a rule that is written with one, then each of its own formulas but one
// equal to the generated (a leading "=" aside).
void ExportFormulas(const model::CTCfRuleMsSml09& rule,
                    const std::vector<core::sheet::GridRange>& ranges, model::CTCfRule& converted) {
  std::string generated;
  // Kept apart from the text because the generated formula can be empty: then none is added for
  // it, and an own formula that is empty counts as equal and is skipped as well.
  bool has_generated = false;
  if (core::sheet::formula::ShouldCfExportWithFormula(rule)) {
    generated = core::sheet::formula::GenerateCfFormulaString(rule, ranges, true);
    has_generated = true;
    if (!generated.empty()) converted.add_formula()->set_value(generated);
  }
  for (const google::protobuf::StringValue& formula : rule.f()) {
    std::string_view text = formula.value();
    // Only the comparison drops the "=": "=A1>3" equals a generated "A1>3" and is skipped, while a
    // formula that differs is written with the "=" it came with.
    if (text.starts_with('=')) text.remove_prefix(1);
    if (has_generated && text == generated) continue;
    *converted.add_formula() = formula;
  }
}

// A template because colour scales, data bars and icon sets are separate message types that each
// hold a list of value objects. The converted ones are appended in the order of the source, so the
// target's list has to start empty.
template <typename Target, typename Source>
void ConvertCfvos(const Source& source, Target& target) {
  for (const model::CTCfvoMsSml09& cfvo : source.cfvo()) *target.add_cfvo() = CfvoMsSml09To06(cfvo);
}

// Copies a field only when it is set, so that one absent from the rule stays absent instead of
// being written with a default value.
#define BREVANE_COPY_IF(from, to, field) \
  if ((from).has_##field()) *(to).mutable_##field() = (from).field()

// Builds the 2006 rule without its formulas, which need the ranges and are added by
// ExportFormulas. The colour scale, data bar and icon set are tested one by one, by their presence
// and not by the rule's type.
model::CTCfRule ConvertRule(const model::CTCfRuleMsSml09& rule, const WorkbookExtra& extra) {
  model::CTCfRule converted;
  if (rule.has_color_scale()) {
    model::CTColorScale& scale = *converted.mutable_color_scale();
    ConvertCfvos(rule.color_scale(), scale);
    *scale.mutable_color() = rule.color_scale().color();
  }
  if (rule.has_data_bar()) {
    const model::CTDataBarMsSml09& bar = rule.data_bar();
    model::CTDataBar& target = *converted.mutable_data_bar();
    ConvertCfvos(bar, target);
    // The 2006 bar gets one colour: the fill if there is one, else the border's, else the
    // automatic colour. A bar with a red border and no fill is therefore written red.
    if (bar.has_fill_color()) {
      *target.mutable_color() = bar.fill_color();
    } else if (bar.has_border_color()) {
      *target.mutable_color() = bar.border_color();
    } else {
      target.mutable_color()->mutable_auto_keyword()->set_value(true);
    }
    BREVANE_COPY_IF(bar, target, min_length);
    BREVANE_COPY_IF(bar, target, max_length);
    BREVANE_COPY_IF(bar, target, show_value);
  }
  if (rule.has_icon_set()) {
    const model::CTIconSetMsSml09& icons = rule.icon_set();
    model::CTIconSet& target = *converted.mutable_icon_set();
    ConvertCfvos(icons, target);
    // The cast needs both enums to number their icon sets alike up to 5Quarters. Sets above that
    // do not get here, since IsExtensionIconSet has sent them to the extension.
    target.set_icon_set(static_cast<model::STIconSetType>(icons.icon_set()));
    BREVANE_COPY_IF(icons, target, show_value);
    BREVANE_COPY_IF(icons, target, percent);
    BREVANE_COPY_IF(icons, target, reverse);
  }
  converted.set_type(rule.type());
  converted.set_operator_keyword(rule.operator_keyword());
  if (ShouldCfExportWithTimePeriod(rule)) converted.set_time_period(rule.time_period());
  // Stored priorities count from 0 and written ones from 1, so 0 becomes 1. A rule without a
  // priority gets none.
  if (rule.has_priority()) converted.mutable_priority()->set_value(rule.priority().value() + 1);
  if (rule.has_dxf()) {
    if (const std::optional<int32_t> index = extra.GetDxfId(rule.dxf())) {
      converted.mutable_dxf_id()->set_value(*index);
    }
  }
  // For a data bar this copy does not last: DataBarTwin empties the list and puts its link there.
  BREVANE_COPY_IF(rule, converted, ext_lst);
  BREVANE_COPY_IF(rule, converted, stop_if_true);
  BREVANE_COPY_IF(rule, converted, above_average);
  BREVANE_COPY_IF(rule, converted, percent);
  BREVANE_COPY_IF(rule, converted, bottom);
  BREVANE_COPY_IF(rule, converted, equal_average);
  BREVANE_COPY_IF(rule, converted, text);
  BREVANE_COPY_IF(rule, converted, rank);
  BREVANE_COPY_IF(rule, converted, std_dev);
  return converted;
}

#undef BREVANE_COPY_IF

// The 2009 form of a data bar, tied to its 2006 rule by a new id.
model::CTConditionalFormattingMsSml09 DataBarTwin(const model::CTCfRuleMsSml09& rule,
                                                  const std::string& sqref,
                                                  model::CTCfRule& converted) {
  // Changes both sides of the pair: it returns the 2009 rule and also edits `converted`, which
  // must already hold the result of ConvertRule.
  model::CTConditionalFormattingMsSml09 formatting;
  formatting.mutable_sqref()->mutable_character_data()->set_value(sqref);
  model::CTCfRuleMsSml09& twin = *formatting.add_cf_rule();
  twin = rule;
  // The twin starts as a full copy, so a time period that is not to be exported has to be reset
  // here, whereas ConvertRule just leaves it unset.
  if (!ShouldCfExportWithTimePeriod(rule)) twin.set_time_period(model::STTimePeriod_PBDEFAULT);
  // The bar's fill is the 2006 rule's colour.
  twin.mutable_data_bar()->clear_fill_color();
  // The priority stays with the 2006 rule, which has it counted from 1; the copy here would still
  // count from 0.
  twin.clear_priority();
  twin.clear_ext_lst();
  // One id for both places: the twin's own id and the link in the 2006 rule's extension. Drawing a
  // second one would break the tie.
  const std::string id = NewRuleId();
  twin.mutable_id()->set_value(id);
  if (!twin.data_bar().has_negative_fill_color()) {
    twin.mutable_data_bar()->mutable_negative_fill_color()->mutable_rgb()->set_value(
        std::string(kNegativeFillRgb));
  }
  auto& extensions = *converted.mutable_ext_lst()->mutable_eg_extension_list_sml()->mutable_ext();
  // Drops what ConvertRule copied from the stored rule, so that the new link is the only extension
  // and no entry with an earlier id stands beside it.
  extensions.Clear();
  model::CTExtensionSml& link = *extensions.Add();
  link.mutable_uri()->set_value(std::string(kCfRuleTwinUri));
  link.mutable_id()->set_value(id);
  return formatting;
}

// Whether an icon set goes in the 2009 form alone: its icons, or icons chosen one by one, are
// none that the 2006 form can name.
bool IsExtensionIconSet(const model::CTCfRuleMsSml09& rule) {
  if (!rule.has_icon_set()) return false;
  const model::CTIconSetMsSml09& icons = rule.icon_set();
  // The comparison relies on the order of the enum: each set numbered after 5Quarters counts as
  // one for the extension. An absent `custom` reads as false.
  return icons.icon_set() > model::STIconSetTypeMsSml09_5Quarters || icons.custom().value() ||
         !icons.cf_icon().empty();
}

// The 2009 form of such an icon set, with its priority from 1.
model::CTConditionalFormattingMsSml09 IconSetAlone(const model::CTCfRuleMsSml09& rule,
                                                   const std::string& sqref) {
  model::CTConditionalFormattingMsSml09 formatting;
  formatting.mutable_sqref()->mutable_character_data()->set_value(sqref);
  model::CTCfRuleMsSml09& written = *formatting.add_cf_rule();
  written = rule;
  written.clear_ext_lst();
  // Unlike a data bar's twin, this rule has no 2006 counterpart to hold its priority, so it
  // carries its own, moved up by one in the same way.
  if (rule.has_priority()) written.mutable_priority()->set_value(rule.priority().value() + 1);
  written.mutable_id()->set_value(NewRuleId());
  return formatting;
}

}  // namespace

// Doubled braces in the format stand for literal ones, so an id X comes out as {X}.
std::string NewRuleId() { return Format("{{{}}}", core::uniqueid::GenerateUuid()); }

// The formula of the 2009 object becomes the plain value of the 2006 one. Formula, extensions and
// the `gte` flag are carried over only when set.
model::CTCfvo CfvoMsSml09To06(const model::CTCfvoMsSml09& cfvo) {
  model::CTCfvo converted;
  if (cfvo.has_f()) *converted.mutable_val() = cfvo.f();
  switch (cfvo.type()) {
    case model::STCfvoTypeMsSml09_autoMin:
      converted.set_type(model::STCfvoType_min);
      break;
    case model::STCfvoTypeMsSml09_autoMax:
      converted.set_type(model::STCfvoType_max);
      break;
    default:
      // The remaining types are cast by number, so the two enums have to agree on them.
      converted.set_type(static_cast<model::STCfvoType>(cfvo.type()));
  }
  if (cfvo.has_ext_lst()) *converted.mutable_ext_lst() = cfvo.ext_lst();
  if (cfvo.has_gte()) *converted.mutable_gte() = cfvo.gte();
  return converted;
}

void ExportConditionFormatting(
    const std::vector<core::sheet::ConditionalFormattingManager::Formatting>& formattings,
    const WorkbookExtra& extra, core::sheet::Location sheet_end, model::CTWorksheet& worksheet) {
  model::CTConditionalFormattings twins;
  for (const auto& formatting : formattings) {
    if (formatting == nullptr || formatting->ranges.empty() || formatting->rule == nullptr) {
      continue;
    }
    const model::CTCfRuleMsSml09& rule = *formatting->rule;
    std::vector<core::sheet::Rect> rects;
    // The rects are passed on and then read back by index into a copy of the ranges, so they must
    // stay one for one with the ranges and in the same order.
    for (const core::sheet::GridRange& range : formatting->ranges) rects.push_back(range.rect);
    const std::string sqref = SqrefReachingStoredEnds(rule.sqref().value(), sheet_end, rects);
    // The rule's formula covers the ranges written.
    std::vector<core::sheet::GridRange> ranges = formatting->ranges;
    for (size_t i = 0; i < ranges.size(); ++i) ranges[i].rect = rects[i];
    if (IsExtensionIconSet(rule)) {
      *twins.add_conditional_formatting() = IconSetAlone(rule, sqref);
      continue;
    }
    model::CTConditionalFormatting& written = *worksheet.add_conditional_formatting();
    written.mutable_sqref()->set_value(sqref);
    model::CTCfRule& converted = *written.add_cf_rule();
    converted = ConvertRule(rule, extra);
    // Has to follow the assignment above, which replaces the whole message and would wipe formulas
    // added earlier.
    ExportFormulas(rule, ranges, converted);
    if (rule.type() == model::STCfType_dataBar) {
      *twins.add_conditional_formatting() = DataBarTwin(rule, sqref, converted);
    }
  }
  // Leaves before the extension list is touched, since asking for the mutable list would create an
  // empty one in a worksheet that needs none.
  if (twins.conditional_formatting().empty()) return;
  model::CTExtensionSml& extension =
      *worksheet.mutable_ext_lst()->mutable_eg_extension_list_sml()->add_ext();
  extension.mutable_uri()->set_value(std::string(kConditionalFormatsExtUri));
  *extension.mutable_conditional_formattings() = std::move(twins);
}

}  // namespace brevane::docs::ooxml::exporter::sheet
