/*
 * Gives the id of a formula record whose texts are shifted by a number of rows and columns,
 * storing a new record when needed. Results are remembered per id and offset, so repeated requests
 * for the same move skip the shifting and storing.
 */
#include "collab/core/sheet/applier/moved_formulas.h"

#include <string>

#include "collab/core/sheet/formula/formula_text_shift.h"

namespace brevane::docs::core::sheet {

int32_t MovedFormulas::Get(int32_t id, int64_t rows, int64_t cols) {
  ValueStore& values = sheet_.mutable_value_store();
  if ((rows == 0 && cols == 0) || !values.formulas.Exists(id)) return id;
  // The entry starts out as the unchanged id, so the early return below leaves a valid answer for
  // later calls.
  const auto [known, fresh] = moved_.try_emplace(Key{id, rows, cols}, id);
  if (!fresh) return known->second;
  model::CTCellFormulaZuds record = values.formulas.Get(id);
  const int32_t calc_id = record.formula_calc_data_id().value();
  if (!record.has_formula_calc_data_id() || !values.formula_calc_datas.Exists(calc_id)) {
    return id;
  }
  model::CTFormulaCalcData calc = values.formula_calc_datas.Get(calc_id).Copy();
  if (calc.formula_pr().has_character_data()) {
    std::string& text = *calc.mutable_formula_pr()->mutable_character_data()->mutable_value();
    text = formula::ShiftFormulaText(text, rows, cols);
  }
  // The model is left absent where it was, so that a formula moved back finds its own record.
  if (calc.has_formula_model()) {
    for (model::CTFormulaItem& part : *calc.mutable_formula_model()->mutable_formula_part_list()) {
      if (!part.has_part_str()) continue;
      std::string& text = *part.mutable_part_str()->mutable_value();
      text = formula::ShiftFormulaText(text, rows, cols);
    }
  }
  // The calc data is stored first because the formula record must carry its new id before being
  // stored itself.
  record.mutable_formula_calc_data_id()->set_value(values.formula_calc_datas.Set(calc));
  known->second = values.formulas.Set(record);
  return known->second;
}

}  // namespace brevane::docs::core::sheet
