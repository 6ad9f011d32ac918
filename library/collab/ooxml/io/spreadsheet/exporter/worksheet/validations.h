// The data validations of a worksheet part: the rules of whole columns, then runs of vertically
// adjacent cells that share a rule, each as a sheet-level rule with its ranges.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "collab/core/sheet/grid/location.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::exporter::sheet {

// The rule as the file writes it: the model's own kinds mapped to the file's (a multiple-choice
// list to a list, progress and must-float to decimal), a list's options as its literal formula.
// Nothing for a kind that the file has no sheet-level form for, and for options of 256 UTF-16
// units or more with their separators.
std::optional<model::CTDataValidation> ConvertZuDocDvToOOXmlDv(const model::CTDataValidation& rule);

// Whether two converted rules may share one range.
bool IsSameCellDv(const model::CTDataValidation& a, const model::CTDataValidation& b);

// A cell's rule, zero-based: a rule of the worksheet's store, so that the cells of one rule hold
// one pointer.
struct CellValidation {
  int64_t row = 0;
  int64_t column = 0;
  const model::CTDataValidation* rule = nullptr;
};

// The rule with its formulas written for the cell (row, column), the first cell of its written
// ranges.
using DvRuleAtCell = std::function<model::CTDataValidation(const model::CTDataValidation& rule,
                                                           int64_t row, int64_t column)>;

// Writes the column rules, then the cells' rules, `cells` in column-first order. The cells of one
// rule make one entry, in the order of their first cells: runs of a column (a run ends where a
// cell holds another rule or none), runs of neighbouring columns over the same rows joined into
// one range, its formulas written for the first cell of its first range. A cell whose rule equals
// its column's is covered by the column's. A range that reaches `sheet_end`, the sheet's last row
// or column, goes on as far as the range of the rule's stored `sqref` that holds it; where the
// ranges are then the stored ones, the stored `sqref` is written as it stands.
void ExportDataValidations(const std::map<int64_t, model::CTDataValidation>& column_rules,
                           const std::vector<CellValidation>& cells, const DvRuleAtCell& at,
                           core::sheet::Location sheet_end, model::CTWorksheet& worksheet);

// What a cell holds, for the validations that the cell itself shows.
struct InCellValue {
  model::STDataValidationTypeExt kind = model::STDataValidationTypeExt_PBDEFAULT;
  model::STCellType type = model::STCellType_PBDEFAULT;
  int32_t value_id = 0;
  double number = 0;
};

// A checkbox on a boolean becomes a ticked or an empty box, a rating on a number its row of five
// stars (ratings outside 0 to 5 at the nearest end), both inline text in the symbol format: true
// then, as the cell is complete. A progress bar on a number gets a data bar of its own in both
// forms of conditional format, tied by a new id, and the cell's number is written as usual: false.
// Anything else is written as usual.
bool ConvertZuDocDvToCTCell(const InCellValue& value, int64_t row, int64_t column,
                            model::CTCell& cell, model::CTWorksheet& worksheet);

// "☑" for true, then "☐".
const std::vector<std::string>* DvCheckboxStrings();
// Text k holds k full stars and 5 - k empty ones.
std::vector<std::string> DvStarStrings();

}  // namespace brevane::docs::ooxml::exporter::sheet
