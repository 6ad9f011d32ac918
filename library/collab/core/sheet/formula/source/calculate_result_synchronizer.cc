/*
 * Turns the results of a calculation run into workbook mutations, applies them, and hands them
 * over as commands. Single results first collect in the value cache; the end of a formula pass
 * turns the cache into mutations, empties it and then lets the observers add theirs. The end of a
 * pass of another kind applies what its calculator returns. Each pass appends to the same lists,
 * so the commands keep the order of the passes. The hand-over closes the first list with the
 * dirty-range mutations and empties both lists, while the failures and the missing external data
 * stay.
 */
#include "collab/core/sheet/formula/source/calculate_result_synchronizer.h"

#include <algorithm>
#include <utility>

#include "bedrock/logging/log.h"
#include "collab/core/sheet/applier/apply_mutation.h"
#include "collab/core/sheet/formula/manager/formula_support.h"
#include "collab/core/sheet/formula/source/formula_result_utils.h"
#include "collab/core/sheet/formula/source/workbook_data.h"
#include "collab/core/sheet/mutation/object/dirty_ranges_mutation.h"
#include "collab/core/sheet/mutation/object/external_data_mutations.h"

namespace brevane::docs::core::sheet::formula {
namespace {

constexpr Logger kLog{"CalculateResultSynchronizer"};
constexpr char kVolatileRanges[] = "VOLATILE";
constexpr char kSubtotalRanges[] = "SUBTOTAL";
// This order is also the order of the dirty-range mutations at the end of a command.
constexpr int32_t kEvaluationTypes[] = {
    mutation::pb::EvaluationType_formula, mutation::pb::EvaluationType_conditional_format,
    mutation::pb::EvaluationType_data_validation, mutation::pb::EvaluationType_pivot_table};

// The elements of a hash set in a fixed order, so that one run gives the same commands.
template <typename Set>
std::vector<GridRange> Sorted(const Set& ranges) {
  return SortedRanges(std::vector<GridRange>(ranges.begin(), ranges.end()));
}

// Sorts by sheet, row and column, because the set has no fixed order, and writes each cell as a
// range whose two corners are equal. It appends, so what `out` already holds stays in front.
void AppendCells(const CalcValueCache::CellSet& cells, std::vector<GridRange>& out) {
  std::vector<CellAddress> sorted(cells.begin(), cells.end());
  std::sort(sorted.begin(), sorted.end(), [](const CellAddress& a, const CellAddress& b) {
    return std::tie(a.sheet_id, a.row, a.col) < std::tie(b.sheet_id, b.row, b.col);
  });
  for (const CellAddress& cell : sorted) {
    out.emplace_back(cell.sheet_id, Location{cell.row, cell.col}, Location{cell.row, cell.col});
  }
}

void Append(MutationList& to, const MutationList& from) {
  to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

CalculateResultSynchronizer::CalculateResultSynchronizer(
    std::shared_ptr<Workbook> workbook, CalcValueCache* cache,
    const CustomNodeCalculatorContainer* custom_nodes, const ObserverCalculatorContainer* observers,
    ProgressCallback progress)
    : workbook_(std::move(workbook)),
      calc_value_cache_(cache),
      custom_nodes_(custom_nodes),
      observers_(observers),
      progress_(std::move(progress)) {}

MutationList CalculateResultSynchronizer::ApplyMutationInSheet(const MutationList& mutations) {
  const ExecuteOptions options{.rollback_enabled = true, .check_mutations = false};
  MutationList applied;
  applied.reserve(mutations.size());
  for (const std::shared_ptr<core::Mutation>& mutation : mutations) {
    // Null entries are dropped without a failure record, so the answer can be shorter than the
    // input even when nothing failed.
    if (mutation == nullptr) continue;
    // A copy shares all storage, so keeping one costs a few pointers.
    const Workbook before = *workbook_;
    // The shared workbook is changed in place, so each mutation sees the effect of those before
    // it. A restore also assigns into the same object, so other holders of the pointer see the
    // restored content.
    ErrorRef error = ApplyMutation(*workbook_, *mutation, options);
    if (error) {
      kLog.E("a calculated mutation failed and is left out: {}", error->ToString());
      *workbook_ = before;
      // The assignment drops the formula support, which the pivot-anchor checks read; build it
      // again from the restored content.
      if (ErrorOr<FormulaSupport*> support = GetFormulaSupport(*workbook_); !support.ok()) {
        kLog.E("the formula support could not be built again: {}", support.ToString());
      }
      failures_.push_back({.mutation = mutation, .error = std::move(error)});
      continue;
    }
    applied.push_back(mutation);
  }
  return applied;
}

// For a formula cell that anchors a pivot table the early return skips both the value cache and
// the custom-node calculators; without observers its result goes nowhere. The mutations of the
// observer are applied here, and the list of those that succeeded is dropped, which keeps them out
// of the commands.
void CalculateResultSynchronizer::AfterCalculateSingleNode(ArrayFormulaResult& result,
                                                           std::shared_ptr<FormulaData> node,
                                                           const NodeOptionInfo& info,
                                                           CustomNodeType type) {
  if (type == CustomNodeType::kFormula) {
    // This reference points into the node, so the node may be moved away only after the last use
    // of `cell`.
    const CellAddress& cell = node->address;
    if (const SegmentNodePtr anchor =
            CheckAndGetPivotTableAnchorNodeInfo(workbook_, cell.row, cell.col, cell.sheet_id)) {
      if (observers_ != nullptr) {
        ApplyMutationInSheet(observers_->NotifyResultCalculatorAfterSingleNodeCalculated(
            ObserverNodeType::kPivotTable, result, node, anchor->node_info()));
      }
      return;
    }
    calc_value_cache_->SetResult(cell.row, cell.col, cell.sheet_id, result);
  }
  if (custom_nodes_ != nullptr) {
    custom_nodes_->NotifyResultCalculatorAfterSingleNodeCalculated(type, result, std::move(node),
                                                                   info);
  }
}

void CalculateResultSynchronizer::AddMissingExternalData(
    std::shared_ptr<FormulaExternalDataSource> source, const GridRange& range) {
  // Ranges are grouped by source, and asking twice for the same range of one source leaves one
  // entry.
  missing_[std::move(source)].insert(range);
}

void CalculateResultSynchronizer::OnProgressUpdated(int32_t done, int32_t total) {
  if (progress_) progress_(done, total);
}

void CalculateResultSynchronizer::GatherFormulaDirtyCells() {
  auto& formula = dirty_ranges_[mutation::pb::EvaluationType_formula];
  // Volatile and iterating cells share one range type, the volatile ones first. The lookup creates
  // an entry even for an empty set, which is why empty entries are erased at the end.
  AppendCells(calc_value_cache_->volatile_cells_, formula[kVolatileRanges]);
  AppendCells(calc_value_cache_->iterate_cells_, formula[kVolatileRanges]);
  AppendCells(calc_value_cache_->subtotal_cells_, formula[kSubtotalRanges]);
  // Only the range types gathered are written.
  std::erase_if(formula, [](const auto& entry) { return entry.second.empty(); });
}

void CalculateResultSynchronizer::CalculateDone(CustomNodeType type) {
  MutationList pass;
  MutationList observer_pass;
  if (type == CustomNodeType::kFormula) {
    // The mutations are all built before any is applied, so the ids looked up below are those the
    // workbook held before this pass.
    MutationList made = GenerateSetRangeMutation(calc_value_cache_->GetAll());
    // The external data held before in the ranges that asked for it again gives way to the new.
    const ExternalDataManager& external = workbook_->external_data_manager();
    for (const GridRange& range : Sorted(calc_value_cache_->external_data_ranges_)) {
      for (const std::string& id : external.GetExternalDataIdsByRange(range)) {
        made.push_back(std::make_shared<DeleteExternalDataSourceForCellMutation>(id, range));
      }
    }
    // The additions come after the deletions, so that a deletion cannot take away data that was
    // just added for the same range.
    Append(made, GenerateAddExternalDataForCellMutation(calc_value_cache_->external_data_sources_));
    // This must run before the cache is cleared, since the volatile, iterating and subtotal cells
    // are read from it.
    GatherFormulaDirtyCells();
    calc_value_cache_->Clear();
    pass = ApplyMutationInSheet(made);
    if (observers_ != nullptr) {
      // The observers are asked after the results are in the workbook. Both of their lists are
      // kept as returned and are not applied here.
      auto [joined, separate] = observers_->NotifyResultCalculatorAfterAllNodesCalculated();
      Append(pass, joined);
      observer_pass = std::move(separate);
      const auto& pivot = workbook_->dirty_range_trackers().pivot_table_tracker.dirty_ranges();
      // Ranges changed by the user on sheets that are not loaded are carried into the next
      // hand-over. The entry is created even when all the sheets are loaded, and then sets this
      // range type to an empty list.
      if (const auto found = pivot.find(kDirtyRangeForUserModify); found != pivot.end()) {
        std::vector<GridRange>& unloaded =
            dirty_ranges_[mutation::pb::EvaluationType_pivot_table][kDirtyRangeForUserModify];
        for (const GridRange& range : Sorted(found->second)) {
          if (!workbook_->sheet_manager().HasLoaded(range.sheet_id)) unloaded.push_back(range);
        }
      }
    }
  } else if (custom_nodes_ != nullptr) {
    pass = ApplyMutationInSheet(custom_nodes_->NotifyResultCalculatorAfterAllNodesCalculated(type));
  }
  Append(mutations_, pass);
  Append(observer_mutations_, observer_pass);
}

void CalculateResultSynchronizer::GenerateClearDirtyRangesMut() {
  MutationList made;
  for (const int32_t evaluation_type : kEvaluationTypes) {
    auto mutation = std::make_shared<SetDirtyRangesMutation>(
        static_cast<mutation::pb::EvaluationType>(evaluation_type));
    // Clearing comes first, so that a gathered range type that is also on this list ends up with
    // its ranges.
    for (const char* range_type : must_clear_dirty_types) mutation->SetDirtyRanges(range_type, {});
    if (const auto found = dirty_ranges_.find(evaluation_type); found != dirty_ranges_.end()) {
      for (const auto& [range_type, ranges] : found->second) {
        mutation->SetDirtyRanges(range_type, ranges);
      }
    }
    made.push_back(std::move(mutation));
  }
  // Without this, a second hand-over would set the same ranges again.
  dirty_ranges_.clear();
  Append(mutations_, ApplyMutationInSheet(made));
}

std::pair<CalculateResultSynchronizer::SheetCommandPtr,
          CalculateResultSynchronizer::SheetCommandPtr>
CalculateResultSynchronizer::GenerateFormulaResultCommandAndClear() {
  // This adds to `mutations_`, so it must run before the first command is made.
  GenerateClearDirtyRangesMut();
  const auto command_of = [](MutationList& mutations) -> SheetCommandPtr {
    if (mutations.empty()) return nullptr;
    auto command = std::make_shared<SheetCommand>();
    // The exchange leaves the list empty, ready for the next hand-over.
    command->set_mutations(std::exchange(mutations, {}));
    return command;
  };
  SheetCommandPtr first = command_of(mutations_);
  SheetCommandPtr second = command_of(observer_mutations_);
  return {std::move(first), std::move(second)};
}

}  // namespace brevane::docs::core::sheet::formula
