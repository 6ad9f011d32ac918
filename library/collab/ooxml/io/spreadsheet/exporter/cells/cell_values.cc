/*
 * Describes one model cell as a CellElement and, where a message is wanted, copies that into a
 * CTCell. DescribeCell settles type and style, FillCellValue writes the value or a formula's
 * cached result, and WriteFormula adds the formula. An element can be used again for the next
 * cell, so its strings count only while their has_ flags are set. Apart from that,
 * ExportCellIgnoreError gathers cells with the same ignored errors into shared worksheet entries.
 */
#include "collab/ooxml/io/spreadsheet/exporter/cells/cell_values.h"

#include <charconv>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

#include "collab/core/sheet/numberformat/number_text.h"
#include "collab/ooxml/io/spreadsheet/common/sheet_reference.h"
#include "collab/ooxml/io/spreadsheet/exporter/naming/formula_prefix.h"
#include "collab/ooxml/io/spreadsheet/exporter/naming/references.h"
#include "collab/ooxml/io/spreadsheet/exporter/workbook/default_formats.h"

namespace brevane::docs::ooxml::exporter::sheet {
namespace {

constexpr ErrorConst kMissingString{15021, "invalid shared string cache: {} {} missing"};
// The error that a number which no file can hold becomes.
constexpr int32_t kNumError = 7;

// The caller must have checked that the source has calc_data, as it is dereferenced at once.
void WriteFormula(const CellSource& source, int64_t row, int64_t column,
                  const FormulaTextOf& formula_text, CellElement& element) {
  const core::sheet::FormulaCalcDataRef& data = *source.calc_data;
  element.has_formula = true;
  // This is a borrowed pointer, so the formula data behind the source must live until the element
  // has been read.
  element.stored_formula = data.has_formula_pr() ? &data.formula_pr() : nullptr;
  // A non-empty array_ref is what makes the formula an array formula, and it is passed on as the
  // formula's range.
  element.formula_type = source.array_ref.empty() ? model::STCellFormulaType_PBDEFAULT
                                                  : model::STCellFormulaType_array;
  element.formula_ref = source.array_ref;
  // Without the callback the cell is still marked as a formula, but has no text of its own.
  if (!formula_text) return;
  std::string& text = element.formula_text;
  formula_text(data, row, column, text);
  // A bare "=" stands for no formula text. The string keeps it, which is why readers must go by
  // has_formula_text.
  if (text == "=") return;
  // A file keeps a formula without the sign that starts it in the model.
  if (text.starts_with('=')) text.erase(0, 1);
  InsertPrefixForFormula(text);
  element.has_formula_text = true;
}

void AssignNumber(int32_t number, CellElement& element) {
  // The longest int32_t, -2147483648, takes 11 characters, so the conversion cannot run out of
  // room and its error code needs no test.
  char digits[16];
  element.has_value = true;
  element.value.assign(digits, std::to_chars(digits, std::end(digits), number).ptr);
}

// Writes the value of `type`: the cell's own, or a formula's cached result.
ErrorRef FillCellValue(const CellSource& source, model::STCellType type, int32_t value,
                       const SharedStringsCache& shared_strings, CellElement& element) {
  switch (type) {
    case model::STCellType_bool:
      element.has_value = true;
      element.value = value == 1 ? "1" : "0";
      return {};
    case model::STCellType_number:
      // The number comes from source.number, not from `value`, and is written under the default
      // type. If it has no text form, the type set here is replaced by the error type.
      element.type = model::STCellType_PBDEFAULT;
      element.has_value = true;
      if (!core::sheet::numberformat::AssignShortestNumberText(source.number, element.value)) {
        element.type = model::STCellType_error;
        element.value = SheetErrorText(kNumError);
      }
      return {};
    case model::STCellType_error:
      element.has_value = true;
      element.value = SheetErrorText(value);
      return {};
    case model::STCellType_string: {
      const std::optional<int32_t> id = shared_strings.GetStringId(value);
      if (!id) return kMissingString("invalid shared string cache: {} {} missing", "string", value);
      // A negative id is not a failure: the cell stays a string without a value. A missing id is
      // an error and ends the cell.
      if (*id >= 0) AssignNumber(*id, element);
      return {};
    }
    case model::STCellType_richString: {
      // Rich strings have their own lookup but are written under the same type as plain ones, with
      // the id as the value.
      element.type = model::STCellType_string;
      const std::optional<int32_t> id = shared_strings.GetRichStringId(value);
      if (!id) {
        return kMissingString("invalid shared string cache: {} {} missing", "rich string", value);
      }
      AssignNumber(*id, element);
      return {};
    }
    default:
      // Any other type leaves the element without a value and reports no error.
      return {};
  }
}

// The flags of the ignored-error kinds, by the kinds' numbers, 1 to 9.
struct IgnoredFlag {
  const google::protobuf::BoolValue& (model::CTIgnoredError::*get)() const;
  google::protobuf::BoolValue* (model::CTIgnoredError::*set)();
};
// The position in this table is also the bit in the flag masks: kind 4, formula, is index 3 and
// bit 8. FlagsOf and ExportCellIgnoreError both rely on it, so the rows must stay in the order of
// the kinds' numbers.
constexpr IgnoredFlag kIgnoredFlags[] = {
    {&model::CTIgnoredError::eval_error, &model::CTIgnoredError::mutable_eval_error},
    {&model::CTIgnoredError::two_digit_text_year,
     &model::CTIgnoredError::mutable_two_digit_text_year},
    {&model::CTIgnoredError::number_stored_as_text,
     &model::CTIgnoredError::mutable_number_stored_as_text},
    {&model::CTIgnoredError::formula, &model::CTIgnoredError::mutable_formula},
    {&model::CTIgnoredError::formula_range, &model::CTIgnoredError::mutable_formula_range},
    {&model::CTIgnoredError::unlocked_formula, &model::CTIgnoredError::mutable_unlocked_formula},
    {&model::CTIgnoredError::empty_cell_reference,
     &model::CTIgnoredError::mutable_empty_cell_reference},
    {&model::CTIgnoredError::list_data_validation,
     &model::CTIgnoredError::mutable_list_data_validation},
    {&model::CTIgnoredError::calculated_column, &model::CTIgnoredError::mutable_calculated_column},
};

// An entry with eval_error and formula set gives 1 + 8 = 9. A flag that is absent and one stored
// as false count alike.
uint32_t FlagsOf(const model::CTIgnoredError& entry) {
  uint32_t flags = 0;
  for (size_t index = 0; index < std::size(kIgnoredFlags); ++index) {
    if ((entry.*kIgnoredFlags[index].get)().value()) flags |= 1u << index;
  }
  return flags;
}

// Adds the cell `ref` to `sqref`: the last block there grows by it where the cell lies just right
// of a block of one row or just below a block of one column, as cells come row by row from the top
// and from the left in each row; otherwise the cell follows as a block of its own.
void JoinCell(std::string& sqref, const std::string& ref) {
  // Blocks are separated by spaces, and just the last one is a candidate for growth; with no space
  // the whole text is that block.
  const size_t space = sqref.rfind(' ');
  const size_t start = space == std::string::npos ? 0 : space + 1;
  SheetReference last;
  SheetReference cell;
  // If either text cannot be read as a block, the cell is simply appended.
  if (last.ParseRef(std::string_view(sqref).substr(start)) && cell.ParseRef(ref)) {
    const core::sheet::Rect& block = last.rect();
    const core::sheet::Location& at = cell.rect().start;
    // A single cell has one row and one column, so it can grow either way. A1:C1 takes D1 and
    // becomes A1:D1, but it cannot then take D2, as it spans several columns.
    const bool right =
        block.start.row == block.end.row && block.end.row == at.row && block.end.col + 1 == at.col;
    const bool below =
        block.start.col == block.end.col && block.end.col == at.col && block.end.row + 1 == at.row;
    if (right || below) {
      // Replacing from `start` to the end of the text leaves the earlier blocks as they were.
      sqref.replace(start, std::string::npos,
                    RectToRef(block.start.row, block.start.col, at.row, at.col));
      return;
    }
  }
  sqref += ' ';
  sqref += ref;
}

}  // namespace

// Fills `element` from scratch for one cell, whatever cell it described before. After an error it
// may be half filled and should not be written.
ErrorRef DescribeCell(const CellSource& source, int64_t row, int64_t column,
                      const SharedStringsCache& shared_strings, const FormulaTextOf& formula_text,
                      CellElement& element) {
  element.row = row;
  element.column = column;
  // The row's digits are kept from cell to cell and made anew when the row changes, so
  // numbered_row must not be cleared with the fields below.
  if (row != element.numbered_row) {
    element.numbered_row = row;
    element.row_number_size = static_cast<size_t>(WriteRowRef(row, element.row_number.data()) -
                                                  element.row_number.data());
  }
  // The texts of the value and the formula are not emptied here; clearing their flags is what puts
  // them out of use.
  element.style.reset();
  element.has_value = false;
  element.value_is_text = false;
  element.has_formula = false;
  element.stored_formula = nullptr;
  element.formula_type = model::STCellFormulaType_PBDEFAULT;
  element.formula_ref.clear();
  element.has_formula_text = false;
  // A cell without a value returns before its style is looked at, so it is described as a string
  // with neither value nor style.
  if (!source.has_value) {
    element.type = model::STCellType_string;
    return {};
  }
  const model::STCellType type =
      source.type == model::STCellType_PBDEFAULT ? model::STCellType_number : source.type;
  element.type = type;
  // Ids above 0 are moved up by kDefaultXfCount; 0 gives no style. This has to precede the early
  // returns below, or blank and picture cells would lose their style.
  if (source.xf_id > 0) element.style = source.xf_id + kDefaultXfCount;
  // The empty text is what a blank cell holds: a cell with a style alone, written without a type.
  if (type == model::STCellType_string && source.value_id == 0) {
    element.type = model::STCellType_PBDEFAULT;
    return {};
  }
  // A picture cell whose text is a single space keeps its string type and style, but the space is
  // not written.
  if (source.picture && type == model::STCellType_string && source.text == " ") return {};
  // From here on a plain cell uses value_id, whereas a formula uses the type and id of its cached
  // result.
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
    element.has_value = true;
    element.value_is_text = true;
    element.value.assign(source.text);
  } else {
    // The type is set first because FillCellValue may change it: a number result ends with the
    // default type, a rich string with the string type.
    element.type = result;
    RETURN_IF_ERROR(FillCellValue(source, result, source.result_value_id, shared_strings, element));
  }
  // A formula cell without calc_data is written as its cached result alone.
  if (source.calc_data.has_value()) WriteFormula(source, row, column, formula_text, element);
  return {};
}

ErrorRef ConvertCellToCTCell(const CellSource& source, int64_t row, int64_t column,
                             const SharedStringsCache& shared_strings,
                             const FormulaTextOf& formula_text, model::CTCell& cell) {
  CellElement element;
  RETURN_IF_ERROR(DescribeCell(source, row, column, shared_strings, formula_text, element));
  cell.mutable_r()->set_value(CellToRef(row, column));
  cell.set_t(element.type);
  if (element.style) cell.mutable_s()->set_value(*element.style);
  if (element.has_value) cell.mutable_v()->set_value(std::move(element.value));
  if (!element.has_formula) return {};
  model::CTCellFormula& formula = *cell.mutable_f();
  // The stored formula must be copied first, since the assignment replaces the whole message.
  // Type, range and text then go over it, and without a new text the stored one remains.
  if (element.stored_formula != nullptr) formula = *element.stored_formula;
  formula.set_t(element.formula_type);
  if (element.formula_ref.empty()) {
    // The stored formula may have brought a range along, which must go when this cell has no
    // array_ref.
    formula.clear_ref();
  } else {
    formula.mutable_ref()->set_value(std::move(element.formula_ref));
  }
  if (element.has_formula_text) {
    formula.mutable_character_data()->set_value(std::move(element.formula_text));
  }
  return {};
}

void ExportCellIgnoreError(const std::set<model::STIgnoredErrorType>& kinds, const std::string& ref,
                           model::CTWorksheet& worksheet) {
  uint32_t flags = 0;
  for (const model::STIgnoredErrorType kind : kinds) {
    // A kind numbered 0 wraps round to the largest size_t, so the one bounds test drops it along
    // with kinds above 9.
    const auto index = static_cast<size_t>(kind) - 1;
    if (index < std::size(kIgnoredFlags)) flags |= 1u << index;
  }
  // Returning before mutable_ignored_errors() is called keeps an empty element out of the
  // worksheet.
  if (flags == 0) return;
  // One entry for each set of kinds, which lists its cells: Office's schema allows a worksheet nine
  // entries, and a column of cells with a flag each came back as an entry per cell.
  auto& entries = *worksheet.mutable_ignored_errors()->mutable_ignored_error();
  for (model::CTIgnoredError& entry : entries) {
    // The sets must match exactly: cells with kind 1 and cells with kinds 1 and 4 have masks 1 and
    // 9 and go to separate entries.
    if (FlagsOf(entry) == flags) return JoinCell(*entry.mutable_sqref()->mutable_value(), ref);
  }
  model::CTIgnoredError& entry = *entries.Add();
  entry.mutable_sqref()->set_value(ref);
  // Just the flags in the mask are created, so the new entry gives the same mask back through
  // FlagsOf when the next cell looks for it.
  for (size_t index = 0; index < std::size(kIgnoredFlags); ++index) {
    if ((flags & (1u << index)) != 0) (entry.*kIgnoredFlags[index].set)()->set_value(true);
  }
}

}  // namespace brevane::docs::ooxml::exporter::sheet
