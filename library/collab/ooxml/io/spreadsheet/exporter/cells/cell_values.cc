#include "collab/ooxml/io/spreadsheet/exporter/cells/cell_values.h"

#include <optional>
#include <string>

#include "collab/core/sheet/numberformat/number_text.h"
#include "collab/ooxml/io/spreadsheet/exporter/naming/formula_prefix.h"
#include "collab/ooxml/io/spreadsheet/exporter/naming/references.h"
#include "collab/ooxml/io/spreadsheet/exporter/workbook/default_formats.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

constexpr ErrorConst kMissingString{15021, "invalid shared string cache: {} {} missing"};
// The error that a number which no file can hold becomes.
constexpr int32_t kNumError = 7;

void WriteFormula(const CellSource& source, int64_t row, int64_t column,
                  const FormulaTextOf& formula_text, CellElement& element) {
  const model::CTFormulaCalcData& data = *source.calc_data;
  element.has_formula = true;
  element.stored_formula = data.has_formula_pr() ? &data.formula_pr() : nullptr;
  std::string text = formula_text ? formula_text(data, row, column) : std::string("=");
  element.formula_type = source.array_ref.empty() ? model::STCellFormulaType_PBDEFAULT
                                                  : model::STCellFormulaType_array;
  element.formula_ref = source.array_ref;
  if (text == "=") return;
  // A file keeps a formula without the sign that starts it in the model.
  if (text.starts_with('=')) text.erase(0, 1);
  InsertPrefixForFormula(text);
  element.formula_text = std::move(text);
}

// Writes the value of `type`: the cell's own, or a formula's cached result.
ErrorRef FillCellValue(const CellSource& source, model::STCellType type, int32_t value,
                       const SharedStringsCache& shared_strings, CellElement& element) {
  switch (type) {
    case model::STCellType_bool:
      element.value = value == 1 ? "1" : "0";
      return {};
    case model::STCellType_number:
      element.type = model::STCellType_PBDEFAULT;
      if (std::optional<std::string> text =
              core::sheet::numberformat::ShortestNumberText(source.number)) {
        element.value = std::move(*text);
      } else {
        element.type = model::STCellType_error;
        element.value = ZuDocsSheetErrorToString(kNumError);
      }
      return {};
    case model::STCellType_error:
      element.value = ZuDocsSheetErrorToString(value);
      return {};
    case model::STCellType_string: {
      const std::optional<int32_t> id = shared_strings.GetStringId(value);
      if (!id) return kMissingString("invalid shared string cache: {} {} missing", "string", value);
      if (*id >= 0) element.value = std::to_string(*id);
      return {};
    }
    case model::STCellType_richString: {
      element.type = model::STCellType_string;
      const std::optional<int32_t> id = shared_strings.GetRichStringId(value);
      if (!id) {
        return kMissingString("invalid shared string cache: {} {} missing", "rich string", value);
      }
      element.value = std::to_string(*id);
      return {};
    }
    default:
      return {};
  }
}

}  // namespace

ErrorRef DescribeCell(const CellSource& source, int64_t row, int64_t column,
                      const SharedStringsCache& shared_strings, const FormulaTextOf& formula_text,
                      CellElement& element) {
  element.ref = CellToRef(row, column);
  element.style.reset();
  element.value.reset();
  element.has_formula = false;
  element.stored_formula = nullptr;
  element.formula_type = model::STCellFormulaType_PBDEFAULT;
  element.formula_ref.clear();
  element.formula_text.reset();
  if (!source.has_value) {
    element.type = model::STCellType_string;
    return {};
  }
  const model::STCellType type =
      source.type == model::STCellType_PBDEFAULT ? model::STCellType_number : source.type;
  element.type = type;
  if (source.xf_id > 0) element.style = source.xf_id + kDefaultXfCount;
  if (type == model::STCellType_string && source.value_id == 0) return {};
  if (source.picture && type == model::STCellType_string && source.text == " ") return {};
  if (type != model::STCellType_formula) {
    return FillCellValue(source, type, source.value_id, shared_strings, element);
  }
  const model::STCellType result = ConvertToSTCellType(source.result_type);
  if (result == model::STCellType_string) {
    // A formula's text result is the cell's own text ("str"); a shared string is no result.
    if (!shared_strings.GetStringId(source.result_value_id)) {
      return kMissingString("invalid shared string cache: {} {} missing", "string",
                            source.result_value_id);
    }
    element.type = model::STCellType_formula;
    element.value = std::string(source.text);
  } else {
    element.type = result;
    RETURN_IF_ERROR(FillCellValue(source, result, source.result_value_id, shared_strings, element));
  }
  if (source.calc_data != nullptr) WriteFormula(source, row, column, formula_text, element);
  return {};
}

ErrorRef ConvertCellToCTCell(const CellSource& source, int64_t row, int64_t column,
                             const SharedStringsCache& shared_strings,
                             const FormulaTextOf& formula_text, model::CTCell& cell) {
  CellElement element;
  RETURN_IF_ERROR(DescribeCell(source, row, column, shared_strings, formula_text, element));
  cell.mutable_r()->set_value(std::move(element.ref));
  cell.set_t(element.type);
  if (element.style) cell.mutable_s()->set_value(*element.style);
  if (element.value) cell.mutable_v()->set_value(std::move(*element.value));
  if (!element.has_formula) return {};
  model::CTCellFormula& formula = *cell.mutable_f();
  if (element.stored_formula != nullptr) formula = *element.stored_formula;
  formula.set_t(element.formula_type);
  if (element.formula_ref.empty()) {
    formula.clear_ref();
  } else {
    formula.mutable_ref()->set_value(std::move(element.formula_ref));
  }
  if (element.formula_text)
    formula.mutable_character_data()->set_value(std::move(*element.formula_text));
  return {};
}

void ExportCellIgnoreError(const std::set<model::STIgnoredErrorType>& kinds, const std::string& ref,
                           model::CTWorksheet& worksheet) {
  if (kinds.empty()) return;
  model::CTIgnoredError& entry = *worksheet.mutable_ignored_errors()->add_ignored_error();
  entry.mutable_sqref()->set_value(ref);
  using Flag = google::protobuf::BoolValue* (model::CTIgnoredError::*)();
  // By the kinds' numbers, 1 to 9.
  static constexpr Flag kFlags[] = {
      &model::CTIgnoredError::mutable_eval_error,
      &model::CTIgnoredError::mutable_two_digit_text_year,
      &model::CTIgnoredError::mutable_number_stored_as_text,
      &model::CTIgnoredError::mutable_formula,
      &model::CTIgnoredError::mutable_formula_range,
      &model::CTIgnoredError::mutable_unlocked_formula,
      &model::CTIgnoredError::mutable_empty_cell_reference,
      &model::CTIgnoredError::mutable_list_data_validation,
      &model::CTIgnoredError::mutable_calculated_column,
  };
  for (const model::STIgnoredErrorType kind : kinds) {
    const auto index = static_cast<size_t>(kind) - 1;
    if (index < std::size(kFlags)) (entry.*kFlags[index])()->set_value(true);
  }
}

}  // namespace brevane::docs::ooxml::exporter::sheet
