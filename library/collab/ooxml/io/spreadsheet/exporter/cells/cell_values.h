// The cell elements of a worksheet part: reference, style, type, value and formula of one stored
// cell, read from a plain description that the worksheet visitor takes from the cell's view.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "bedrock/error/error.h"
#include "collab/core/sheet/store/calc_data_store.h"
#include "collab/ooxml/io/spreadsheet/exporter/cells/shared_strings.h"
#include "collab/ooxml/io/spreadsheet/exporter/naming/references.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::exporter::sheet {

// A cell as its view gives it.
struct CellSource {
  bool has_value = false;  // Without value data only the reference and a string type are written.
  model::STCellType type = model::STCellType_PBDEFAULT;
  int32_t value_id = 0;
  int32_t xf_id = 0;
  double number = 0;      // The number, or the number result of a formula.
  bool picture = false;   // The cell's text data is an in-cell picture.
  std::string_view text;  // The text of a string or rich string, or a formula's text result.
  model::STCellValueType result_type = model::STCellValueType_PBDEFAULT;  // Of a formula.
  int32_t result_value_id = 0;
  std::optional<core::sheet::FormulaCalcDataRef> calc_data;  // Of a formula; may be none.
  // The reference of the array formula that the cell anchors, or empty.
  std::string_view array_ref;
};

// Puts in `text`, replacing what it held, the formula text of a cell's calculation data as
// written, without its future-function prefixes; "=" for an empty formula.
using FormulaTextOf = std::function<void(const core::sheet::FormulaCalcDataRef& data, int64_t row,
                                         int64_t column, std::string& text)>;

// What the element of one stored cell holds, so that it can be written without a message. One
// element serves cell after cell, and keeps the room of its texts.
struct CellElement {
  // Zero-based, named as CellToRef names them.
  int64_t row = 0;
  int64_t column = 0;
  // The number of `row` in the cell's reference: cells come row by row, and it is written anew
  // only for the first cell of a row.
  int64_t numbered_row = -1;
  std::array<char, kMaxRowRefSize> row_number{};
  size_t row_number_size = 0;
  std::optional<int32_t> style;
  model::STCellType type = model::STCellType_PBDEFAULT;
  // The value, when `has_value`: a number, a name of the schema's or an error text, which need no
  // escapes, or else, when `value_is_text`, a formula's text result.
  bool has_value = false;
  bool value_is_text = false;
  std::string value;
  // The formula, when the cell has one: the stored one, or none, under the type, the reference
  // (none when empty) and, when `has_formula_text`, the text (else the stored one) written over it.
  bool has_formula = false;
  const model::CTCellFormula* stored_formula = nullptr;
  model::STCellFormulaType formula_type = model::STCellFormulaType_PBDEFAULT;
  std::string formula_ref;
  bool has_formula_text = false;
  std::string formula_text;
};

// Describes in `element` the zero-based cell at `row` and `column`. A number that is not finite
// becomes the error #NUM!. Fails with 15021 for a text that the shared strings do not hold.
ErrorRef DescribeCell(const CellSource& source, int64_t row, int64_t column,
                      const SharedStringsCache& shared_strings, const FormulaTextOf& formula_text,
                      CellElement& element);

// Fills `cell` with what DescribeCell gives; fails as it does.
ErrorRef ConvertCellToCTCell(const CellSource& source, int64_t row, int64_t column,
                             const SharedStringsCache& shared_strings,
                             const FormulaTextOf& formula_text, model::CTCell& cell);

// Records the kinds of error to ignore at the cell `ref`, nothing for no kinds: one ignored-error
// entry for each set of kinds, with a flag per kind, lists the cells of that set in blocks. Cells
// are given in the order of the sheet data.
void ExportCellIgnoreError(const std::set<model::STIgnoredErrorType>& kinds, const std::string& ref,
                           model::CTWorksheet& worksheet);

}  // namespace brevane::docs::ooxml::exporter::sheet
