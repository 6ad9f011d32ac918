/*
 * Writes cell validation rules to a worksheet and turns some in-cell kinds, such as checkboxes,
 * into cell content. ExportDataValidations writes the whole-column rules first, then joins the
 * remaining cells into vertical runs and the runs into rectangles, with at most one entry for each
 * cell rule. Cell rules are told apart by address, so equal rules held as separate objects get
 * separate entries. ConvertZuDocDvToCTCell works on one cell at a time, independently of that; for
 * a progress cell it adds a data bar to the worksheet, as two linked rules.
 */
#include "collab/ooxml/io/spreadsheet/exporter/worksheet/validations.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bedrock/lexconv/utf.h"
#include "bedrock/logging/log.h"
#include "bedrock/text/format.h"
#include "collab/core/sheet/grid/location.h"
#include "collab/ooxml/io/spreadsheet/exporter/naming/references.h"
#include "collab/ooxml/io/spreadsheet/exporter/worksheet/conditional_formats.h"
#include "collab/ooxml/io/spreadsheet/exporter/worksheet/stored_ranges.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

// Counted in UTF-16 units with one comma per option, the quotes left out: a single option of 254
// units makes 255 and passes, one of 255 makes 256 and is refused.
constexpr size_t kMaxListUnits = 256;

// A range test over the enum, so a kind inserted between none and progress counts as exported
// without a change here.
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
      // Without options of its own the list keeps the formula that the rule already has.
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
        // Each option brings its comma, the last one too: A and B give "A,B,".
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

bool IsSameCellDv(const model::CTDataValidation& a, const model::CTDataValidation& b) {
  // Compares values and not presence, so an absent field equals one set to its default. The sqref
  // and select_config are not compared: a converted list with options already carries them in
  // formula1.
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
                           const std::vector<CellValidation>& cells, const DvRuleAtCell& at,
                           core::sheet::Location sheet_end, model::CTWorksheet& worksheet) {
  // The list is created by the first append, so a worksheet for which no rule is written gains no
  // empty element. The sqref copied with the rule is replaced.
  const auto append = [&](const model::CTDataValidation& rule, const std::string& ref) {
    model::CTDataValidation& written = *worksheet.mutable_data_validations()->add_data_validation();
    written = rule;
    written.mutable_sqref()->set_value(ref);
  };
  for (const auto& [column, rule] : column_rules) {
    // Column rules are appended as given, with no conversion, while cells are matched against them
    // in converted form.
    append(rule, RectToRef(0, column, kSheetEnd, column));
  }
  struct Run {
    int64_t column;
    int64_t first_row;
    int64_t last_row;
    const model::CTDataValidation* rule;
  };
  std::vector<Run> runs;
  // Each rule as written, or nothing where it is not: it is converted once.
  std::unordered_map<const model::CTDataValidation*, std::optional<model::CTDataValidation>>
      converted;
  for (const CellValidation& cell : cells) {
    if (cell.rule == nullptr) continue;
    auto [known, fresh] = converted.try_emplace(cell.rule);
    if (fresh) known->second = ConvertZuDocDvToOOXmlDv(*cell.rule);
    if (!known->second) continue;
    // A cell of a column with a rule of its own is covered by the column's rule only where the two
    // agree; one that differs keeps its own entry beside it. Folding the first such cell into the
    // column's rule, and passing over the column's later cells, would give the whole column that
    // one cell's rule and drop the rules of the others.
    const auto whole_column = column_rules.find(cell.column);
    if (whole_column != column_rules.end() && IsSameCellDv(whole_column->second, *known->second)) {
      continue;
    }
    // Only the last run can grow, so cells are joined when they come column by column with rising
    // rows; another order yields more ranges over the same cells. Rows 1, 2 and 4 of a column make
    // the runs 1 to 2 and 4 to 4.
    if (!runs.empty() && runs.back().rule == cell.rule && runs.back().column == cell.column &&
        runs.back().last_row + 1 == cell.row) {
      runs.back().last_row = cell.row;
      continue;
    }
    runs.push_back({cell.column, cell.row, cell.row, cell.rule});
  }

  // The ranges of each rule, in the order of their first cells; runs of neighbouring columns over
  // the same rows make one range.
  struct Entry {
    const model::CTDataValidation* rule;
    std::vector<core::sheet::Rect> ranges;
  };
  std::vector<Entry> entries;
  std::unordered_map<const model::CTDataValidation*, size_t> entry_of;
  // The range that a run of the next column over the same rows extends: (entry, range), by rule
  // and rows.
  std::map<std::tuple<const model::CTDataValidation*, int64_t, int64_t>, std::pair<size_t, size_t>>
      open;
  for (const Run& run : runs) {
    const auto [found, added] = entry_of.try_emplace(run.rule, entries.size());
    if (added) entries.push_back({run.rule, {}});
    std::vector<core::sheet::Rect>& ranges = entries[found->second].ranges;
    const auto key = std::make_tuple(run.rule, run.first_row, run.last_row);
    const auto extended = open.find(key);
    // Columns 0 and 1 over rows 1 to 3 become one rectangle, A2:B4; a run in column 3 then fails
    // this test and takes over the key with a range of its own.
    if (extended != open.end() && ranges[extended->second.second].end.col + 1 == run.column) {
      ranges[extended->second.second].end.col = run.column;
      continue;
    }
    open[key] = {found->second, ranges.size()};
    ranges.push_back({{run.first_row, run.column}, {run.last_row, run.column}});
  }
  for (Entry& entry : entries) {
    const std::string sqref =
        SqrefReachingStoredEnds(entry.rule->sqref().value(), sheet_end, entry.ranges);
    // A first range exists because the run that creates an entry finds nothing open for its rule
    // and so adds one. The call above moves only the ends of ranges, so this start is still that
    // of the first run.
    const core::sheet::Location& first = entry.ranges.front().start;
    // Converted afresh from what the callback returns for that cell; the earlier conversion served
    // to filter the cells. If this one yields nothing, the entry is not written.
    const std::optional<model::CTDataValidation> rule =
        ConvertZuDocDvToOOXmlDv(at(*entry.rule, first.row, first.col));
    if (rule) append(*rule, sqref);
  }
}

namespace {

// The third built-in cell format: the symbol font, centred.
constexpr int32_t kSymbolXf = 2;
constexpr int kMaxStars = 5;
// The bar of a progress cell runs from 0 to 1 in this colour.
constexpr std::string_view kProgressRgb = "FF00C29C";

void WriteInlineText(std::string_view text, int64_t row, int64_t column, model::CTCell& cell) {
  cell.mutable_r()->set_value(RectToRef(row, column, row, column));
  cell.clear_v();
  cell.clear_f();
  cell.set_t(model::STCellType_richString);
  cell.mutable_is()->mutable_t()->set_value(std::string(text));
  cell.mutable_s()->set_value(kSymbolXf);
}

// Serves both bar rules, whose bounds are different message types: the accessor passed in picks
// the field that holds the bound, `val` in one and `f` in the other.
template <typename Cfvo>
void AddBounds(google::protobuf::RepeatedPtrField<Cfvo>& cfvos, auto type, auto value) {
  for (const char* bound : {"0", "1"}) {
    Cfvo& cfvo = *cfvos.Add();
    cfvo.set_type(type);
    ((cfvo).*value)()->set_value(bound);
  }
}

// Adds the bar twice, as a plain rule and as an extension twin joined to it by a new id. The twin
// carries what the plain rule does not set here: a solid fill, and negative bars in the colour of
// positive ones.
void AddProgressBar(const std::string& ref, model::CTWorksheet& worksheet) {
  const std::string id = NewRuleId();
  model::CTConditionalFormatting& formatting = *worksheet.add_conditional_formatting();
  formatting.mutable_sqref()->set_value(ref);
  model::CTCfRule& rule = *formatting.add_cf_rule();
  rule.set_type(model::STCfType_dataBar);
  rule.mutable_priority()->set_value(1);
  AddBounds(*rule.mutable_data_bar()->mutable_cfvo(), model::STCfvoType_num,
            &model::CTCfvo::mutable_val);
  rule.mutable_data_bar()->mutable_color()->mutable_rgb()->set_value(std::string(kProgressRgb));
  model::CTExtensionSml& link = *rule.mutable_ext_lst()->mutable_eg_extension_list_sml()->add_ext();
  link.mutable_uri()->set_value(std::string(kCfRuleTwinUri));
  link.mutable_id()->set_value(id);

  auto& extensions = *worksheet.mutable_ext_lst()->mutable_eg_extension_list_sml()->mutable_ext();
  model::CTExtensionSml* extension = nullptr;
  // An extension with this uri may already be there, for instance from an earlier progress cell;
  // it is then reused and gains one more twin.
  for (model::CTExtensionSml& candidate : extensions) {
    if (candidate.uri().value() == kConditionalFormatsExtUri) {
      extension = &candidate;
      break;
    }
  }
  if (extension == nullptr) extension = extensions.Add();
  extension->mutable_uri()->set_value(std::string(kConditionalFormatsExtUri));
  model::CTConditionalFormattingMsSml09& twin =
      *extension->mutable_conditional_formattings()->add_conditional_formatting();
  twin.mutable_sqref()->mutable_character_data()->set_value(ref);
  model::CTCfRuleMsSml09& twin_rule = *twin.add_cf_rule();
  twin_rule.set_type(model::STCfType_dataBar);
  twin_rule.mutable_id()->set_value(id);
  model::CTDataBarMsSml09& bar = *twin_rule.mutable_data_bar();
  bar.mutable_gradient()->set_value(false);
  bar.mutable_negative_bar_color_same_as_positive()->set_value(true);
  AddBounds(*bar.mutable_cfvo(), model::STCfvoTypeMsSml09_num, &model::CTCfvoMsSml09::mutable_f);
}

}  // namespace

const std::vector<std::string>* DvCheckboxStrings() {
  // Index 0 is the ticked box and 1 the empty one. The vector is not destroyed at exit, so the
  // returned pointer stays valid.
  static const auto* const kTexts = new std::vector<std::string>{"\u2611", "\u2610"};
  return kTexts;
}

std::vector<std::string> DvStarStrings() {
  static const auto* const kTexts = [] {
    auto* texts = new std::vector<std::string>;
    // The index equals the number of full stars: entry 3 has three full and two empty ones, and
    // there are six entries, from 0 to 5.
    for (int full = 0; full <= kMaxStars; ++full) {
      std::string text;
      for (int i = 0; i < kMaxStars; ++i) text += i < full ? "\u2605" : "\u2606";
      texts->push_back(std::move(text));
    }
    return texts;
  }();
  return *kTexts;
}

// True means that the cell has been written here; false leaves its content to the caller, and that
// includes a progress cell, which gets its bar but not its number from this call.
bool ConvertZuDocDvToCTCell(const InCellValue& value, int64_t row, int64_t column,
                            model::CTCell& cell, model::CTWorksheet& worksheet) {
  if (value.type == model::STCellType_PBDEFAULT ||
      (value.type == model::STCellType_string && value.value_id == 0)) {
    return false;
  }
  switch (value.kind) {
    case model::STDataValidationTypeExt_checkbox:
      if (value.type != model::STCellType_bool) return false;
      WriteInlineText((*DvCheckboxStrings())[value.value_id == 1 ? 0 : 1], row, column, cell);
      return true;
    case model::STDataValidationTypeExt_star: {
      if (value.type != model::STCellType_number || std::isnan(value.number)) return false;
      // Clamped before the cast, which is undefined for numbers that size_t cannot hold; NaN is
      // turned away above because clamping would let it through. 3.7 gives 3 stars, -2 gives 0 and
      // 9 gives 5.
      const double stars = std::clamp(std::trunc(value.number), 0.0, double{kMaxStars});
      WriteInlineText(DvStarStrings()[static_cast<size_t>(stars)], row, column, cell);
      return true;
    }
    case model::STDataValidationTypeExt_progress:
      if (value.type == model::STCellType_number) {
        AddProgressBar(RectToRef(row, column, row, column), worksheet);
      }
      return false;
    default:
      return false;
  }
}

}  // namespace brevane::docs::ooxml::exporter::sheet
