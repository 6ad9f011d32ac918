// The hooks through which a calculation run writes its results back into the workbook as it goes,
// so that later nodes read the new values, and keeps what it applied so that the whole run can be
// handed to the host as at most two sheet commands. It also gathers the ranges to evaluate again
// later (the dirty ranges), by evaluation kind and range type.
//
// A mutation that fails to apply is left out of the commands, and the workbook is restored to what
// it was before that mutation; the failures are kept for the host to read.
//
// One synchronizer serves one calculation run, on the run's thread; nothing is locked.
#pragma once

#include <absl/container/flat_hash_map.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bedrock/error/error.h"
#include "collab/core/sheet/command/base/sheet_command.h"
#include "collab/core/sheet/formula/calculate/calc_value_cache.h"
#include "collab/core/sheet/formula/calculate/result_calculator_container.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet::formula {

class CalculateResultSynchronizer final : public FormulaCalculateHooks {
 public:
  using ProgressCallback = std::function<void(int32_t, int32_t)>;
  // The mutation that failed, and why.
  struct Failure {
    std::shared_ptr<core::Mutation> mutation;
    ErrorRef error;
  };
  using SheetCommandPtr = std::shared_ptr<SheetCommand>;

  // `cache` is the run's value cache and is required; the containers may be null, but the
  // observer container must be set whenever the workbook has pivot tables, and the custom-node
  // container for passes of kinds other than formulas. None is owned; all outlive the hooks.
  CalculateResultSynchronizer(std::shared_ptr<Workbook> workbook, CalcValueCache* cache,
                              const CustomNodeCalculatorContainer* custom_nodes,
                              const ObserverCalculatorContainer* observers,
                              ProgressCallback progress = nullptr);

  // A formula cell's result goes into the value cache, unless the cell anchors a pivot table,
  // whose observer's mutations are applied at once and not kept. Then the custom-node calculator
  // of the kind hears of the node.
  void AfterCalculateSingleNode(ArrayFormulaResult& result, std::shared_ptr<FormulaData> node,
                                const NodeOptionInfo& info, CustomNodeType type) override;
  void AddMissingExternalData(std::shared_ptr<FormulaExternalDataSource> source,
                              const GridRange& range) override;
  void OnProgressUpdated(int32_t done, int32_t total) override;

  // All nodes of one kind are calculated: for formulas the value cache becomes mutations (results,
  // external data, volatile and subtotal cells), which are applied, and the pivot observer adds
  // its own; for another kind, its calculator's mutations are applied. All are kept.
  void CalculateDone(CustomNodeType type);
  // One set-dirty-ranges mutation per evaluation kind, in kind order, clearing the always-cleared
  // range types and setting those gathered; applied and kept. Empties the gathered ranges.
  void GenerateClearDirtyRangesMut();
  // The kept mutations as a command, and the observers' second list as another; either is null
  // when it would be empty. Runs GenerateClearDirtyRangesMut first, so the first is never null.
  // Empties both lists.
  std::pair<SheetCommandPtr, SheetCommandPtr> GenerateFormulaResultCommandAndClear();
  // Applies each mutation without its check, in order, and answers those that applied; a failing
  // one leaves the workbook as it was before it and is recorded in failures().
  MutationList ApplyMutationInSheet(const MutationList& mutations);

  const std::vector<Failure>& failures() const { return failures_; }
  // The external data that the run found no result for, by source.
  const CalcValueCache::ExternalSources& missing_external_data() const { return missing_; }

 private:
  using DirtyRanges = std::map<int32_t, std::map<std::string, std::vector<GridRange>>>;

  void GatherFormulaDirtyCells();

  std::shared_ptr<Workbook> workbook_;
  CalcValueCache* calc_value_cache_;
  const CustomNodeCalculatorContainer* custom_nodes_;
  const ObserverCalculatorContainer* observers_;
  CalcValueCache::ExternalSources missing_;
  MutationList mutations_;
  MutationList observer_mutations_;
  DirtyRanges dirty_ranges_;  // by evaluation type, then range type
  ProgressCallback progress_;
  std::vector<Failure> failures_;
};

}  // namespace brevane::docs::core::sheet::formula
