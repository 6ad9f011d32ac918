// The undo of what structural changes do to the rules of data validations: their formulas and
// ranges are rewritten in place, so the undo sets the cells' rules back as they stand now.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "collab/core/sheet/formula/rule/rule_formula_rewrite.h"
#include "collab/core/sheet/mutation/cell/cell_delta_builder.h"
#include "collab/core/sheet/mutation/cell/cell_mutations.h"
#include "collab/core/sheet/mutation/reverse/reverse_mutation.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

std::shared_ptr<Mutation> SetRule(const GridRange& range, const model::CTDataValidation& rule) {
  CellDeltaBuilder cell(std::make_shared<ValueStore>(), std::make_shared<XfStore>());
  cell.SetDvRule(rule);
  return std::make_shared<SetCellMutation>(range, cell.GenerateCellDelta(), cell.GenerateXfDelta(),
                                           cell.GenerateValueDelta());
}

}  // namespace

Mutations GenerateRestoreValidationMutations(
    const Workbook& workbook,
    const std::function<bool(const std::string& sheet_id, const model::CTDataValidation& rule)>&
        rewritten) {
  Mutations mutations;
  for (const std::string& id : workbook.sheet_manager().sheet_ids()) {
    const std::shared_ptr<Worksheet> holder = workbook.sheet_manager().GetWorksheetById(id);
    if (holder == nullptr) continue;
    for (const auto& [rule_id, cells] : formula::DvRuleCells(*holder)) {
      const model::CTDataValidation& rule = holder->value_store().data_validations.Get(rule_id);
      if (!rewritten(id, rule)) continue;
      // The cells come column by column, each column from the top.
      for (size_t first = 0; first < cells.size();) {
        size_t last = first;
        while (last + 1 < cells.size() && cells[last + 1].col == cells[first].col &&
               cells[last + 1].row == cells[last].row + 1) {
          ++last;
        }
        mutations.push_back(SetRule(GridRange(id, Rect{cells[first], cells[last]}), rule));
        first = last + 1;
      }
    }
  }
  return mutations;
}

}  // namespace brevane::docs::core::sheet
