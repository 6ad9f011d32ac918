// For tests: grid sheets and formula cells made the way commands make them, so that the workbook's
// formula support follows them.
#pragma once

#include <string>

#include "bedrock/error/error.h"
#include "collab/core/sheet/applier/apply_mutation.h"
#include "collab/core/sheet/formula/formula_model/formula_model_util.h"
#include "collab/core/sheet/mutation/base/grid_ranges.h"
#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/mutation/layout/sheet_mutations.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet {

// Applies, checked, the insertion of a grid sheet of that size at `index`.
inline ErrorRef InsertGridSheet(Workbook& workbook, const std::string& id, int index,
                                const std::string& name, int rows, int cols) {
  mutation::pb::InsertSheetMutationData data;
  data.mutable_id()->set_value(id);
  data.mutable_index()->set_value(index);
  data.mutable_name()->set_value(name);
  data.set_sheet_type(model::STSheetType_grid);
  data.mutable_row_count()->set_value(rows);
  data.mutable_col_count()->set_value(cols);
  return ApplyMutation(workbook, InsertSheetMutation(data),
                       ExecuteOptions{.check_mutations = true});
}

// The model of a cell formula at (row, col) of the sheet, names read from the workbook.
inline model::CTFormulaModel ParseCellFormula(const Workbook& workbook, const std::string& text,
                                              int row, int col, const std::string& sheet) {
  auto parse = workbook.defined_name_parse_data_source();
  formula::ParseDataSourceOf source(parse);
  return formula_model::String2FormulaModel(text, row, col, sheet, &source,
                                            formula::ParseType::kCell);
}

// The data of the set-range mutation that puts a formula of `calc` into the cell.
inline mutation::pb::SetRangeMutationData FormulaCellData(const std::string& sheet, int row,
                                                          int col, model::CTFormulaCalcData calc) {
  mutation::pb::SetRangeMutationData data;
  ToGridRangeData(GridRange(sheet, {row, col}, {row, col}), data.mutable_grid_range_data());
  auto* entry = data.add_cell_delta_at_positions();
  entry->set_row_index(row);
  entry->set_col_index(col);
  entry->mutable_cell_delta()->set_type(model::STCellType_formula);
  entry->mutable_cell_delta()->mutable_value_id()->set_value(0);
  ValueDelta& values = *data.mutable_value_delta();
  values.add_formulas()->mutable_formula_calc_data_id()->set_value(0);
  *values.add_formula_calc_datas() = std::move(calc);
  return data;
}

// Applies, checked, the set-range mutation that puts a formula of `calc` into the cell.
inline ErrorRef SetFormulaCell(Workbook& workbook, const std::string& sheet, int row, int col,
                               model::CTFormulaCalcData calc) {
  return ApplyMutation(workbook,
                       SetRangeMutation(FormulaCellData(sheet, row, col, std::move(calc))),
                       ExecuteOptions{.check_mutations = true});
}

// Puts the formula `text` into the cell, parsed.
inline ErrorRef SetFormulaCell(Workbook& workbook, const std::string& sheet, int row, int col,
                               const std::string& text) {
  model::CTFormulaCalcData calc;
  *calc.mutable_formula_model() = ParseCellFormula(workbook, text, row, col, sheet);
  return SetFormulaCell(workbook, sheet, row, col, std::move(calc));
}

// Puts the formula `text` ("=" first) into the cell as an import of a file does: the model holds
// the text alone, and the formula properties the text as the file wrote it.
inline ErrorRef SetImportedFormulaCell(Workbook& workbook, const std::string& sheet, int row,
                                       int col, const std::string& text) {
  model::CTFormulaCalcData calc;
  calc.mutable_formula_model()->add_formula_part_list()->mutable_part_str()->set_value(text);
  calc.mutable_formula_pr()->mutable_character_data()->set_value(text.substr(1));
  return SetFormulaCell(workbook, sheet, row, col, std::move(calc));
}

}  // namespace brevane::docs::core::sheet
