// The data validations of a worksheet part: the rules of whole columns, then runs of vertically
// adjacent cells that share a rule, each as a sheet-level rule with its ranges.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::ooxml::exporter::sheet {

// The rule as the file writes it: the model's own kinds mapped to the file's (a multiple-choice
// list to a list, progress and must-float to decimal), a list's options as its literal formula.
// Nothing for a kind that the file has no sheet-level form for, and for options of 256 UTF-16
// units or more with their separators.
std::optional<model::CTDataValidation> ConvertZuDocDvToOOXmlDv(const model::CTDataValidation& rule);

// Whether two converted rules may share one range.
bool IsSameCellDv(const model::CTDataValidation& a, const model::CTDataValidation& b);

// A cell's rule, zero-based.
struct CellValidation {
  int64_t row = 0;
  int64_t column = 0;
  const model::CTDataValidation* rule = nullptr;
};

// Writes the column rules, then the cells' rules, `cells` in column-first order. A run ends where
// a cell holds no rule; a cell whose rule equals its column's is covered by the column's.
void ExportDataValidations(const std::map<int64_t, model::CTDataValidation>& column_rules,
                           const std::vector<CellValidation>& cells, model::CTWorksheet& worksheet);

}  // namespace brevane::docs::ooxml::exporter::sheet
