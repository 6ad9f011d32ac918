/*
 * Passes calculated nodes to the calculator registered for their kind and hands back the mutations
 * it produces. Results go in one node at a time, and the closing call then collects what the
 * calculators have gathered.
 */
#include "collab/core/sheet/formula/calculate/result_calculator_container.h"

#include <iterator>

namespace brevane::docs::core::sheet::formula {

void CustomNodeCalculatorContainer::NotifyResultCalculatorAfterSingleNodeCalculated(
    CustomNodeType kind, const ArrayFormulaResult& result, std::shared_ptr<FormulaData> data,
    const NodeOptionInfo& option) const {
  // The lookup returns a shared pointer by value, which keeps the calculator alive for the length
  // of the call.
  if (const CalculatorPtr calculator = GetResultCalculator(kind)) {
    calculator->AfterSingleNodeCalculated(result, std::move(data), option);
  }
}

MutationList CustomNodeCalculatorContainer::NotifyResultCalculatorAfterAllNodesCalculated(
    CustomNodeType kind) const {
  const CalculatorPtr calculator = GetResultCalculator(kind);
  return calculator == nullptr ? MutationList() : calculator->AfterAllNodesCalculated();
}

MutationList ObserverCalculatorContainer::NotifyResultCalculatorAfterSingleNodeCalculated(
    ObserverNodeType kind, const ArrayFormulaResult& result, std::shared_ptr<FormulaData> data,
    BaseFormulaNodeInfoPtr info) const {
  const CalculatorPtr calculator = GetResultCalculator(kind);
  if (calculator == nullptr) return {};
  return calculator->AfterSingleNodeCalculated(result, std::move(data), std::move(info));
}

std::pair<MutationList, MutationList>
ObserverCalculatorContainer::NotifyResultCalculatorAfterAllNodesCalculated() const {
  std::pair<MutationList, MutationList> gathered;
  // The visits run before Traverse returns, so capturing the local result by reference is sound.
  // The order of a flat_hash_map is unspecified, so nothing may depend on which calculator's
  // mutations come first.
  TraverseResultCalculator([&gathered](const CalculatorPtr& calculator) {
    // Null registrations are visited too and have to be skipped here.
    if (calculator == nullptr) return;
    auto [first, second] = calculator->AfterAllNodesCalculated();
    gathered.first.insert(gathered.first.end(), std::make_move_iterator(first.begin()),
                          std::make_move_iterator(first.end()));
    gathered.second.insert(gathered.second.end(), std::make_move_iterator(second.begin()),
                           std::make_move_iterator(second.end()));
  });
  return gathered;
}

}  // namespace brevane::docs::core::sheet::formula
