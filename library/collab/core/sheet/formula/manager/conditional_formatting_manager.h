// The conditional-format rules of a worksheet in its dependency graph: the ranges a rule applies to
// are in-degree nodes carrying the rule, the cells the rule reads out-degree nodes. Unlike the cell
// managers it writes to its graph at once.
//
// What a rule reads follows its kind: a formula rule what its formula refers to from the cells of
// its ranges, and those ranges; each range of a colour scale or data bar all ranges of the rule; a
// unique- or duplicate-values rule the block around its ranges, as one node; any other rule each
// range itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bedrock/error/error.h"
#include "collab/core/sheet/formula/manager/formula_model_manager.h"

namespace brevane::docs::core::sheet {

// One range a rule applies to, with the ranges it reads for it.
struct DependencyInfo {
  GridRange range;
  std::vector<GridRange> dep_ranges;
};

std::vector<DependencyInfo> GenerateSingleCellDependencyInfos(const std::vector<GridRange>& ranges);
std::vector<DependencyInfo> GenerateMultiCellDependencyInfos(
    const std::vector<GridRange>& ranges, formula::SupportedGraphStoreDataSource* source);
std::vector<DependencyInfo> GenerateOptimizedMultiCellDependencyInfos(
    const std::vector<GridRange>& ranges);
// For each range: the blocks each reference of the formula reads from its cells, on every sheet the
// reference names (the range's own without one), then the range itself.
std::vector<DependencyInfo> GenerateDependencyInfosFromFormula(
    const model::CTFormulaModel& model, const std::vector<GridRange>& ranges,
    formula::SupportedGraphStoreDataSource* source);
// The choice by the rule's kind.
std::vector<DependencyInfo> GenerateDependencyInfos(
    const std::shared_ptr<const model::CTCfRuleMsSml09>& rule, const std::vector<GridRange>& ranges,
    formula::SupportedGraphStoreDataSource* source);

class ConditionalFormattingFormulaModelManager : public FormulaModelManager {
 public:
  explicit ConditionalFormattingFormulaModelManager(formula::SupportedGraphStoreDataSource* source)
      : FormulaModelManager(formula::CustomNodeType::kConditionalFormat, source) {}

  // Adds the rule's links over its ranges, merged first. Invalid ranges add nothing.
  void Update(const std::string& rule_id, std::shared_ptr<const model::CTCfRuleMsSml09> rule,
              const std::vector<GridRange>& ranges);
  // Brings the rule's links in line with the rule and ranges, keeping those still right. Stops at
  // the first invalid range it meets: what came before it stays.
  void TryUpdate(const std::string& rule_id, std::shared_ptr<const model::CTCfRuleMsSml09> rule,
                 const std::vector<GridRange>& ranges);
  // Removes the rule's nodes over the ranges, with the read nodes left without links.
  ErrorRef Remove(const std::string& rule_id, const std::vector<GridRange>& ranges);
  bool HasExistingRule(const std::vector<GridRange>& ranges, const std::string& rule_id) const;
  // A dirty rule comes back over its node's own new range.
  ErrorRef CommitMutation(const formula::FormulaMutation& mutation) override;
};

}  // namespace brevane::docs::core::sheet
