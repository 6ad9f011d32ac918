#include "collab/core/sheet/formula/rule/rule_formula_rewrite.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "collab/core/sheet/formula/change/model_rewrite.h"
#include "collab/core/sheet/formula/rule/conditional_formatting_formula_generator.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet::formula {
namespace {

bool HasRelativeReference(const model::CTFormulaModel& model) {
  for (const model::CTFormulaItem& part : model.formula_part_list()) {
    if (!part.has_range_info()) continue;
    const model::CTFormulaRangeInfo& range = part.range_info();
    if (range.is_start_row_relative().value() || range.is_end_row_relative().value() ||
        range.is_start_col_relative().value() || range.is_end_col_relative().value()) {
      return true;
    }
  }
  return false;
}

// Rewrites one formula text in place; false when it stays as it is.
bool RewriteText(google::protobuf::StringValue& text, const RuleFormulaPlace& place,
                 const RuleFormulaNames& names, const RuleModelRewrite& rewrite) {
  if (text.value().empty()) return false;
  std::optional<model::CTFormulaModel> model = formula_model::String2FormulaModelWithCheck(
      text.value(), place.parsed_at.row, place.parsed_at.col, place.sheet_id, names.parse,
      ParseType::kOther);
  if (!model) return false;
  // A text whose anchor moves is written again where it reads relative cells, even when the
  // change leaves its model as it is.
  const bool rewritten = rewrite(place.formula_at, *model);
  if (!rewritten && (place.printed_at == place.parsed_at || !HasRelativeReference(*model))) {
    return false;
  }
  std::string printed = formula_model::FormulaModel2String(
      *model, place.printed_at.row, place.printed_at.col, names.sheet_name_of,
      names.defined_name_of, formula_model::FormulaSerializeType::kModel);
  if (printed == text.value()) return false;
  text.set_value(std::move(printed));
  return true;
}

bool RewriteCfvoTexts(google::protobuf::RepeatedPtrField<model::CTCfvoMsSml09>& cfvos,
                      const RuleFormulaPlace& place, const RuleFormulaNames& names,
                      const RuleModelRewrite& rewrite) {
  bool changed = false;
  for (model::CTCfvoMsSml09& cfvo : cfvos) {
    if (cfvo.has_f()) changed |= RewriteText(*cfvo.mutable_f(), place, names, rewrite);
  }
  return changed;
}

Location AnchorOf(const std::vector<GridRange>& ranges) {
  const auto [row, col] = GetCfFormulaModelAnchorLocation(ranges);
  return {row, col};
}

}  // namespace

WorkbookRuleFormulaNames::WorkbookRuleFormulaNames(const Workbook& workbook)
    : source_(workbook.defined_name_parse_data_source()),
      parse_(source_),
      names_{.parse = &parse_,
             .sheet_name_of =
                 [this](const std::string& id) { return source_.GetSheetNameBySheetId(id); },
             .defined_name_of =
                 [&workbook](const std::string& id) {
                   return workbook.defined_name_manager().GetById(id);
                 }} {}

std::vector<std::string> SheetDeletionParseSource::GetSheetIdsAmongTwoSheets(
    const std::string& first_id, const std::string& second_id) {
  const auto first = std::find(order_.begin(), order_.end(), first_id);
  const auto second = std::find(order_.begin(), order_.end(), second_id);
  if (first == order_.end() || second == order_.end()) return {};
  const auto [from, to] = std::minmax(first, second);
  return std::vector<std::string>(from, to + 1);
}

std::optional<std::string> SheetDeletionParseSource::GetSheetIdBySheetName(
    const std::string& name) {
  std::optional<std::string> id = names_.GetSheetIdBySheetName(name);
  return id ? id : deleted_;
}

std::optional<model::CTCfRuleMsSml09> RewriteCfRuleFormulas(const model::CTCfRuleMsSml09& rule,
                                                            const RuleFormulaPlace& place,
                                                            const RuleFormulaNames& names,
                                                            const RuleModelRewrite& rewrite) {
  model::CTCfRuleMsSml09 rewritten = rule;
  bool changed = false;
  for (google::protobuf::StringValue& text : *rewritten.mutable_f()) {
    changed |= RewriteText(text, place, names, rewrite);
  }
  if (rewritten.has_color_scale()) {
    changed |=
        RewriteCfvoTexts(*rewritten.mutable_color_scale()->mutable_cfvo(), place, names, rewrite);
  }
  if (rewritten.has_data_bar()) {
    changed |=
        RewriteCfvoTexts(*rewritten.mutable_data_bar()->mutable_cfvo(), place, names, rewrite);
  }
  if (rewritten.has_icon_set()) {
    changed |=
        RewriteCfvoTexts(*rewritten.mutable_icon_set()->mutable_cfvo(), place, names, rewrite);
  }
  // The calculation models are stored at the anchor already, so they need no parse.
  for (model::CTFormulaModel& model : *rewritten.mutable_formula_model()) {
    changed |= rewrite(place.formula_at, model);
  }
  if (!changed) return std::nullopt;
  return rewritten;
}

std::optional<model::CTCfRuleMsSml09> CfRuleAfterDimensionChange(
    const model::CTCfRuleMsSml09& rule, const std::string& sheet_id,
    const std::vector<GridRange>& before, const std::vector<GridRange>& after,
    const RuleDimensionChange& change, const RuleFormulaNames& names) {
  if (before.empty() || after.empty()) return std::nullopt;
  const Location printed_at = AnchorOf(after);
  const Location formula_at =
      sheet_id == change.changed
          ? PlaceBeforeDimensionChange(printed_at, change.insert,
                                       change.dimension == DimensionKind::kRows, change.index,
                                       change.count)
          : printed_at;
  const RuleFormulaPlace place{.sheet_id = sheet_id,
                               .parsed_at = AnchorOf(before),
                               .formula_at = formula_at,
                               .printed_at = printed_at};
  return RewriteCfRuleFormulas(
      rule, place, names, [&](const Location& at, model::CTFormulaModel& model) {
        if (change.insert) {
          if (!ShouldUpdateFormulaModelByInsertDimension(sheet_id, at.row, at.col, change.changed,
                                                         change.index, change.count,
                                                         change.dimension, model)) {
            return false;
          }
          UpdatedFormulaModelByInsertDimension(sheet_id, at.row, at.col, change.changed,
                                               change.index, change.count, change.dimension, model);
          return true;
        }
        if (!ShouldUpdateFormulaModelByDeleteDimension(sheet_id, at.row, at.col, change.changed,
                                                       change.index, change.count, change.dimension,
                                                       model)) {
          return false;
        }
        UpdatedFormulaModelByDeleteDimension(sheet_id, at.row, at.col, change.changed, change.index,
                                             change.count, change.dimension, model);
        return true;
      });
}

std::optional<model::CTCfRuleMsSml09> CfRuleAfterSheetDeletion(
    const model::CTCfRuleMsSml09& rule, const std::string& sheet_id,
    const std::vector<GridRange>& ranges, const std::string& deleted,
    std::span<const std::string> sheet_order, const RuleFormulaNames& names) {
  if (ranges.empty()) return std::nullopt;
  const Location anchor = AnchorOf(ranges);
  const RuleFormulaPlace place{
      .sheet_id = sheet_id, .parsed_at = anchor, .formula_at = anchor, .printed_at = anchor};
  return RewriteCfRuleFormulas(rule, place, names,
                               [&](const Location&, model::CTFormulaModel& model) {
                                 if (!ShouldUpdateFormulaModelByDeleteSheet(model, deleted)) {
                                   return false;
                                 }
                                 UpdatedFormulaModelByDeleteSheet(deleted, sheet_order, model);
                                 return true;
                               });
}

Location PlaceBeforeDimensionChange(const Location& after, bool insert, bool rows, int64_t index,
                                    int64_t count) {
  Location before = after;
  int64_t& value = rows ? before.row : before.col;
  if (value < index) return before;
  if (insert) {
    // A place inside the inserted band had no place before; the band's first line stands for it.
    value = value < index + count ? index : value - count;
  } else {
    value += count;
  }
  return before;
}

}  // namespace brevane::docs::core::sheet::formula
