// The rules of data validations under structural changes (rule_formula_upkeep.h).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "collab/core/sheet/applier/rule_formula_upkeep.h"
#include "collab/core/sheet/formula/change/model_rewrite.h"
#include "collab/core/sheet/formula/manager/formula_support.h"
#include "collab/core/sheet/workbook/workbook.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet {
namespace {

// Rewrites the data validation rules of one worksheet when rows or columns change or when a sheet
// is deleted or renamed. Each entry point groups the holder's cells by rule id, asks a formula
// helper for each rule's new form, and collects only the rules for which it returns one. A shared
// last step then stores those rules, moves their cells to the resulting ids and, where asked,
// reports the cells to the validation manager. Collecting ends before storing begins, so no rule
// is read from the store while the loop over the old ids is still running.
bool IsLinked(const model::CTDataValidation& rule) {
  return rule.has_formula_model1() && !IsStaticFormulaModel(rule.formula_model1());
}

// Stores the rules of `rewritten` (by the id they replace) and points their cells at them. When
// `tell` the worksheet's validation manager hears of every changed cell.
ErrorRef StoreRewrittenRules(Workbook& workbook, Worksheet& holder,
                             const std::map<int32_t, std::vector<Location>>& cells,
                             std::vector<std::pair<int32_t, model::CTDataValidation>> rewritten,
                             bool tell) {
  if (rewritten.empty()) return nullptr;
  WorksheetFormulaManagers* managers = nullptr;
  if (tell) {
    // Fetched before the first write, so a failure here leaves the worksheet's rules and cells as
    // they were.
    ASSIGN_OR_RETURN(FormulaSupport * support, GetFormulaSupport(workbook));
    managers = support->ForSheet(holder.id());
  }
  for (auto& [old_id, rule] : rewritten) {
    // Read under the old id, which the cells are about to leave; the old rule is not removed here.
    const bool was_linked = IsLinked(holder.value_store().data_validations.Get(old_id));
    const bool linked = IsLinked(rule);
    const int32_t id = holder.mutable_value_store().data_validations.Set(rule);
    for (const Location& at : cells.at(old_id)) {
      const auto row = static_cast<int32_t>(at.row);
      const auto col = static_cast<int32_t>(at.col);
      const auto held = holder.GetDataValidation(row, col);
      if (held == nullptr) continue;
      // Copying the held record keeps its other fields; only the rule id changes.
      DataValidation next = *held;
      next.data_validation_id = id;
      holder.SetDataValidation(row, col, next);
      if (managers == nullptr) continue;
      // The manager follows linked rules alone: a rule that stays or becomes linked is updated,
      // one that goes from linked to static is removed, and one that was static and stays so is
      // not reported.
      if (linked) {
        RETURN_IF_ERROR(managers->data_validation.Update(holder.id(), row, col, rule));
      } else if (was_linked) {
        RETURN_IF_ERROR(managers->data_validation.Remove(holder.id(), row, col));
      }
    }
  }
  // One flush covers all the cells reported above; an error in the loop returns before it.
  return managers == nullptr ? nullptr : managers->data_validation.Flush();
}

}  // namespace

ErrorRef FollowDimensionChangeInDvRules(Workbook& workbook, Worksheet& holder,
                                        const formula::RuleDimensionChange& change) {
  const formula::WorkbookRuleFormulaNames names(workbook);
  const std::map<int32_t, std::vector<Location>> cells = formula::DvRuleCells(holder);
  std::vector<std::pair<int32_t, model::CTDataValidation>> rewritten;
  for (const auto& [id, at] : cells) {
    std::optional<model::CTDataValidation> rule = formula::DvRuleAfterDimensionChange(
        holder.value_store().data_validations.Get(id), holder.id(), change, names.names());
    if (rule) rewritten.emplace_back(id, std::move(*rule));
  }
  // The manager is told only when the holder is the changed sheet. If rows move on sheet A, a
  // rewritten rule held by sheet B is stored and its cells repointed, but not reported.
  return StoreRewrittenRules(workbook, holder, cells, std::move(rewritten),
                             holder.id() == change.changed);
}

ErrorRef FollowSheetDeletionInDvRules(Workbook& workbook, Worksheet& holder,
                                      const std::string& deleted, int64_t index) {
  const formula::SheetDeletionRuleFormulaNames deletion(workbook, deleted, index);
  const std::map<int32_t, std::vector<Location>> cells = formula::DvRuleCells(holder);
  std::vector<std::pair<int32_t, model::CTDataValidation>> rewritten;
  for (const auto& [id, at] : cells) {
    const model::CTDataValidation& rule = holder.value_store().data_validations.Get(id);
    const std::vector<GridRange> ranges = formula::DvRuleRanges(rule, holder.id());
    // The anchor below is taken from these ranges, so a rule without any is left unchanged.
    if (ranges.empty()) continue;
    std::optional<model::CTDataValidation> next =
        formula::DvRuleAfterSheetDeletion(rule, holder.id(), formula::DvRuleAnchor(ranges), deleted,
                                          deletion.sheet_order(), deletion.names());
    if (next) rewritten.emplace_back(id, std::move(*next));
  }
  // Unlike a dimension change, a deletion reports the rewritten cells whichever sheet holds them.
  return StoreRewrittenRules(workbook, holder, cells, std::move(rewritten), true);
}

ErrorRef FollowSheetRenameInDvRules(Workbook& workbook, Worksheet& holder,
                                    const std::string& renamed) {
  const formula::WorkbookRuleFormulaNames names(workbook);
  const std::map<int32_t, std::vector<Location>> cells = formula::DvRuleCells(holder);
  std::vector<std::pair<int32_t, model::CTDataValidation>> rewritten;
  for (const auto& [id, at] : cells) {
    std::optional<model::CTDataValidation> rule = formula::DvRuleAfterSheetRename(
        holder.value_store().data_validations.Get(id), holder.id(), renamed, names.names());
    if (rule) rewritten.emplace_back(id, std::move(*rule));
  }
  // The models name sheets by id and stay as they are.
  return StoreRewrittenRules(workbook, holder, cells, std::move(rewritten), false);
}

}  // namespace brevane::docs::core::sheet
