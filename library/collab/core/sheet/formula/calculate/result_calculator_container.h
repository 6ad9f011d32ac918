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

// The record of a calculated graph node that the result calculators receive.
struct FormulaData {
  // The node's formula model; valid while the workbook is not changed.
  ConstFormulaModelPtr formula_model;
  // Its text, as the data source prints it for the node.
  std::string formula;
  // The node's anchor cell, its stored row; -1, -1 until set.
  CellAddress address{.row = -1, .col = -1};
  // For the result calculators' own use; the data source leaves it empty.
  std::shared_ptr<const void> extra;
};

// The options of a calculated node.
struct NodeOptionInfo {
  // The rule of a conditional-format or validation node.
  std::optional<std::string> rule_id;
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

// What a calculation run tells its host: every calculated node, the external data it found no
// result for, and its progress. The run calls them on its own thread.
class FormulaCalculateHooks {
 public:
  virtual ~FormulaCalculateHooks() = default;
  virtual void AfterCalculateSingleNode(ArrayFormulaResult& result,
                                        std::shared_ptr<FormulaData> node,
                                        const NodeOptionInfo& info, CustomNodeType type) = 0;
  virtual void AddMissingExternalData(std::shared_ptr<FormulaExternalDataSource> source,
                                      const GridRange& range) = 0;
  virtual void OnProgressUpdated(int32_t done, int32_t total) = 0;
};

}  // namespace brevane::docs::core::sheet::formula
