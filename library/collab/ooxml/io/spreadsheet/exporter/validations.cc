/*
 * Turns the model's validation rules into the sheet-level rules of a worksheet. Column rules are
 * written first, just as they come. Each cell rule is then converted, dropped when it has no
 * written form or matches its column's rule, and otherwise either lengthens the latest run or
 * starts a new one. A cell's rule is compared in its converted form, so a column rule has to
 * arrive in that same form to match. Runs are written once all cells have been read.
 */
#include "collab/ooxml/io/spreadsheet/exporter/validations.h"

#include <optional>
#include <string>

#include "bedrock/lexconv/utf.h"
#include "bedrock/logging/log.h"
#include "collab/ooxml/io/spreadsheet/exporter/naming/references.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

// Exclusive limit: each option counts with its comma, so a total of 255 still passes. The two
// enclosing quotes are not counted.
constexpr size_t kMaxListUnits = 256;

// The range test depends on the enum's order: a kind numbered between none and progress is let
// through without being named here.
bool Exported(model::STDataValidationTypeExt type) {
  return (type >= model::STDataValidationTypeExt_none &&
          type <= model::STDataValidationTypeExt_progress) ||
         type == model::STDataValidationTypeExt_mustFloat;
}

}  // namespace

std::optional<model::CTDataValidation> ConvertZuDocDvToOOXmlDv(
    const model::CTDataValidation& rule) {
  if (!Exported(rule.type())) return std::nullopt;
  model::CTDataValidation copy = rule;
  switch (rule.type()) {
    case model::STDataValidationTypeExt_multipleList:
    case model::STDataValidationTypeExt_list: {
      copy.set_type(model::STDataValidationTypeExt_list);
      // A list without options keeps the formula1 it came with.
      if (rule.select_config().empty()) break;
      std::string formula = "\"";
      size_t units = 0;
      for (const model::CTSelectOption& option : rule.select_config()) {
        const std::string& text = option.text().value();
        units += lexconv::UtfConv<char16_t>(text).value_or(u"").size() + 1;
        if (units >= kMaxListUnits) {
          LogPrint(LogLevel::kWarning, "Dv Exporter",
                   "Validation Ext Type has exceed 255 characters in total!!!");
          return std::nullopt;
        }
        formula += text + ",";
      }
      copy.mutable_formula1()->set_value(formula + "\"");
      break;
    }
    case model::STDataValidationTypeExt_progress:
    case model::STDataValidationTypeExt_mustFloat:
      copy.set_type(model::STDataValidationTypeExt_decimal);
      break;
    default:
      break;
  }
  return copy;
}

// Neither sqref nor the select options are compared; options count through the formula1 that
// conversion builds from them. An unset wrapper field reads as its default, so an unset
// allow_blank equals an explicit false.
bool IsSameCellDv(const model::CTDataValidation& a, const model::CTDataValidation& b) {
  return a.formula1().value() == b.formula1().value() &&
         a.formula2().value() == b.formula2().value() && a.type() == b.type() &&
         a.error_style() == b.error_style() && a.ime_mode() == b.ime_mode() &&
         a.operator_keyword() == b.operator_keyword() &&
         a.allow_blank().value() == b.allow_blank().value() &&
         a.show_drop_down().value() == b.show_drop_down().value() &&
         a.show_input_message().value() == b.show_input_message().value() &&
         a.show_error_message().value() == b.show_error_message().value() &&
         a.error_title().value() == b.error_title().value() &&
         a.error().value() == b.error().value() &&
         a.prompt_title().value() == b.prompt_title().value() &&
         a.prompt().value() == b.prompt().value();
}

void ExportDataValidations(const std::map<int64_t, model::CTDataValidation>& column_rules,
                           const std::vector<CellValidation>& cells,
                           model::CTWorksheet& worksheet) {
  // The data_validations element comes into being with the first rule appended, so a sheet without
  // rules gets none. The copy's own sqref is overwritten by the new range.
  const auto append = [&](const model::CTDataValidation& rule, const std::string& ref) {
    model::CTDataValidation& written = *worksheet.mutable_data_validations()->add_data_validation();
    written = rule;
    written.mutable_sqref()->set_value(ref);
  };
  for (const auto& [column, rule] : column_rules) {
    append(rule, RectToRef(0, column, kSheetEnd, column));
  }
  struct Run {
    int64_t column;
    int64_t first_row;
    int64_t last_row;
    model::CTDataValidation rule;
  };
  std::vector<Run> runs;
  for (const CellValidation& cell : cells) {
    if (cell.rule == nullptr) continue;
    std::optional<model::CTDataValidation> rule = ConvertZuDocDvToOOXmlDv(*cell.rule);
    if (!rule) continue;
    const auto whole_column = column_rules.find(cell.column);
    if (whole_column != column_rules.end() && IsSameCellDv(whole_column->second, *rule)) continue;
    // Looking at the last run alone is enough because cells arrive column by column with rows
    // ascending. Any cell skipped above leaves a gap in the rows: after row 4, row 6 fails 4 + 1
    // == 6 and starts a new run.
    if (!runs.empty() && runs.back().column == cell.column &&
        runs.back().last_row + 1 == cell.row && IsSameCellDv(runs.back().rule, *rule)) {
      runs.back().last_row = cell.row;
      continue;
    }
    runs.push_back({cell.column, cell.row, cell.row, std::move(*rule)});
  }
  for (const Run& run : runs) {
    append(run.rule, RectToRef(run.first_row, run.column, run.last_row, run.column));
  }
}

}  // namespace brevane::docs::ooxml::exporter::sheet
