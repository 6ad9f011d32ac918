/*
 * Finds the formula model behind a graph node and translates between sheet ids and positions for
 * the source over live sheets. The lookups turn SheetManager's optional answers into the forms
 * that the two interfaces promise: nothing, an empty string or -1.
 */
#include "collab/core/sheet/formula/graph/dependency_data.h"

namespace brevane::docs::core::sheet {

const model::CTFormulaModel* FormulaModelOfNode(const formula::CustomNodeOption& option) {
  if (option.node == nullptr || option.node->node_info() == nullptr) return nullptr;
  const formula::BaseFormulaNodeInfo& info = *option.node->node_info();
  switch (option.type) {
    case formula::CustomNodeType::kFormula:
      return &info.formula_model;
    case formula::CustomNodeType::kDataValidation:
      return &info.data_validation.formula_model1();
    case formula::CustomNodeType::kConditionalFormat:
      // A rule without formulas has no element 0 to point at, so it gives null.
      if (info.cf_rule == nullptr || info.cf_rule->formula_model_size() == 0) return nullptr;
      return &info.cf_rule->formula_model(0);
    default:
      return nullptr;
  }
}

const model::CTFormulaModel* ThreeDimensionDependencyData::GetCellFormulaModel(
    int64_t, int64_t, const std::string&, const formula::CustomNodeOption& option) {
  // A copy with the kind forced to kFormula makes every graph kind read the cell-formula record.
  formula::CustomNodeOption cell = option;
  cell.type = formula::CustomNodeType::kFormula;
  return FormulaModelOfNode(cell);
}

std::optional<std::string> ThreeDimensionDependencyData::GetSheetIdBySheetIndex(
    int32_t index) const {
  // Cast to size_t, a negative index would become a huge position.
  if (index < 0) return std::nullopt;
  return sheets_->GetSheetIdByIndex(static_cast<size_t>(index));
}

std::string ThreeDimensionDependencyData::GetSheetIdByIndex(int32_t index) const {
  if (index < 0) return {};
  return sheets_->GetSheetIdByIndex(static_cast<size_t>(index)).value_or(std::string());
}

int32_t ThreeDimensionDependencyData::GetSheetIndexById(const std::string& sheet_id) const {
  const std::optional<size_t> index = sheets_->GetIndexBySheetId(sheet_id);
  return index ? static_cast<int32_t>(*index) : -1;
}

}  // namespace brevane::docs::core::sheet
