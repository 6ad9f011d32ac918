// The calculators that take the results of graph nodes other than cell formulas: custom nodes by
// their CustomNodeType, and observer nodes such as pivot-table anchors by their ObserverNodeType.
// Each turns its nodes' results into mutations of its own. A container holds at most one
// calculator per kind, the first registered; a registered pointer may be null, which counts as
// none. Containers only grow. No lock: they are used from the thread that runs the calculation.
#pragma once

#include <absl/container/flat_hash_map.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "collab/core/base/command/mutation.h"
#include "collab/core/sheet/formula/calculate/calc_value_cache.h"
#include "collab/core/sheet/formula/graph/graph_data_source.h"
#include "collab/core/sheet/formula/graph/segment_node.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet::formula {

// The kind of an observer node.
enum class ObserverNodeType : int32_t {
  kPivotTable = 1,
};

using ConstFormulaModelPtr = std::shared_ptr<const model::CTFormulaModel>;
using MutationList = std::vector<std::shared_ptr<core::Mutation>>;

// The formula data of a calculated graph node: its cell and its formula.
struct FormulaData {
  CellAddress cell;
  ConstFormulaModelPtr formula_model;
};

// The options of a calculated node.
struct NodeOptionInfo {
  CustomNodeOption option;
};

class BaseCustomNodeResultCalculator {
 public:
  virtual ~BaseCustomNodeResultCalculator() = default;
  virtual void AfterSingleNodeCalculated(const ArrayFormulaResult& result,
                                         std::shared_ptr<FormulaData> data,
                                         const NodeOptionInfo& option) = 0;
  // The calculator's mutations for the pass.
  virtual MutationList AfterAllNodesCalculated() = 0;
  virtual ConstFormulaModelPtr GetNodeFormulaModel(
      int32_t row, int32_t col, const std::string& sheet_id,
      const std::optional<CustomNodeOption>& option) = 0;
};

class BaseObserverNodeResultCalculator {
 public:
  virtual ~BaseObserverNodeResultCalculator() = default;
  // Mutations that the caller applies at once.
  virtual MutationList AfterSingleNodeCalculated(const ArrayFormulaResult& result,
                                                 std::shared_ptr<FormulaData> data,
                                                 BaseFormulaNodeInfoPtr info) = 0;
  // The mutations that join the pass's result command, and those of a separate command.
  virtual std::pair<MutationList, MutationList> AfterAllNodesCalculated() = 0;
  virtual ConstFormulaModelPtr GetNodeFormulaModel(const BaseFormulaNodeInfo& info) = 0;
};

// Registration and lookup by kind, shared by both containers.
template <typename Kind, typename Calculator>
class CalculatorRegistry {
 public:
  using CalculatorPtr = std::shared_ptr<Calculator>;

  // The first registration of a kind stays; a later one is dropped.
  void AddResultCalculator(Kind kind, CalculatorPtr calculator) {
    calculators_.try_emplace(kind, std::move(calculator));
  }
  CalculatorPtr GetResultCalculator(Kind kind) const {
    const auto found = calculators_.find(kind);
    return found == calculators_.end() ? nullptr : found->second;
  }
  // Every registration, null ones included, in the map's order.
  void Traverse(const std::function<void(CalculatorPtr)>& visit) const {
    for (const auto& [kind, calculator] : calculators_) visit(calculator);
  }

 private:
  absl::flat_hash_map<Kind, CalculatorPtr> calculators_;
};

class CustomNodeCalculatorContainer
    : public CalculatorRegistry<CustomNodeType, BaseCustomNodeResultCalculator> {
 public:
  void TraverseCalculator(const std::function<void(CalculatorPtr)>& visit) const {
    Traverse(visit);
  }
  // Nothing without a calculator for the kind.
  void NotifyResultCalculatorAfterSingleNodeCalculated(CustomNodeType kind,
                                                       const ArrayFormulaResult& result,
                                                       std::shared_ptr<FormulaData> data,
                                                       const NodeOptionInfo& option) const;
  // Empty without a calculator for the kind.
  MutationList NotifyResultCalculatorAfterAllNodesCalculated(CustomNodeType kind) const;
};

class ObserverCalculatorContainer
    : public CalculatorRegistry<ObserverNodeType, BaseObserverNodeResultCalculator> {
 public:
  void TraverseResultCalculator(const std::function<void(CalculatorPtr)>& visit) const {
    Traverse(visit);
  }
  // Empty without a calculator for the kind.
  MutationList NotifyResultCalculatorAfterSingleNodeCalculated(ObserverNodeType kind,
                                                               const ArrayFormulaResult& result,
                                                               std::shared_ptr<FormulaData> data,
                                                               BaseFormulaNodeInfoPtr info) const;
  // Both lists of every calculator, each appended in the map's order.
  std::pair<MutationList, MutationList> NotifyResultCalculatorAfterAllNodesCalculated() const;
};

}  // namespace brevane::docs::core::sheet::formula
