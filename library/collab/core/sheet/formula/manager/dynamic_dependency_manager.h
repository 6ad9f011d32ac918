// Dependencies that formula text does not show, which calculation results bring in their cell
// deltas: ranges a formula found as it ran, the range an array formula spills into, the bounds of
// an array result (DynamicDependencyManager), and formulas that depend on the structure of a whole
// sheet (FullTableDependencyManager). Their nodes carry no record: an in-degree node is the range
// that depends, an out-degree node the range it depends on, and a link's kind says how.
#pragma once

#include <absl/container/flat_hash_map.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bedrock/error/error.h"
#include "collab/core/sheet/formula/graph/graph_store.h"
#include "collab/core/sheet/formula/graph/update_graph.h"
#include "collab/core/sheet/formula/manager/formula_model_manager.h"

namespace brevane::docs::core::sheet {

// The graph, its updater and its source, shared by both managers. Under a structural change the
// updater moves node ranges in place; nodes whose range vanished leave with their links.
class DependencyGraphManager : public DimensionAwareManager {
 public:
  // `source` is not owned and must outlive the manager.
  explicit DependencyGraphManager(formula::SupportedGraphStoreDataSource* source)
      : graph_(formula::CustomNodeType::kFormula, source), update_graph_(source) {}
  DependencyGraphManager(const DependencyGraphManager&) = delete;
  DependencyGraphManager& operator=(const DependencyGraphManager&) = delete;

  bool IsReferringTo(const std::string& sheet_id) const;
  bool IsReferredBy(const std::string& sheet_id) const;
  formula::GraphStore& graph() { return graph_; }
  const formula::GraphStore& graph() const { return graph_; }
  std::vector<formula::SegmentNodePtr> GetInDegreeNodes(const std::string& sheet_id) const;

  // Removes every in-degree node over `range` with its links; the first failure is answered.
  ErrorRef RemoveDependency(const GridRange& range);
  ErrorRef CommitMutation(const formula::FormulaMutation& mutation) override;

 protected:
  // The in-degree nodes over the range, in search order.
  std::vector<formula::SegmentNodePtr> Hits(const GridRange& range) const;

  formula::GraphStore graph_;
  formula::UpdateGraph update_graph_;
};

class DynamicDependencyManager : public DependencyGraphManager {
 public:
  // Ranges by the (row, column) of a cell.
  using ArrayRoots = absl::flat_hash_map<std::pair<int64_t, int64_t>, GridRange>;

  using DependencyGraphManager::DependencyGraphManager;

  // `range` read `dep_range` when it was calculated. Invalid ranges add nothing.
  void AddDynamicDependency(const GridRange& range, const GridRange& dep_range);
  // The array formula at `range` spills into `dep_range`. Both must be valid.
  void AddArrayRootDependency(const GridRange& range, const GridRange& dep_range);
  // The array result `dep_range` is bounded by the formula at `range`. Both must be valid.
  void AddArrayBoundsDependency(const GridRange& range, const GridRange& dep_range);
  // Removes the bounds node of `dep_range` bound to exactly `range`. Always succeeds.
  ErrorRef RemoveBoundsDependency(const GridRange& range, const GridRange& dep_range);

  void GetRefRangeByDepRange(const GridRange& range,
                             const formula::FindNodeCallback& callback) const {
    graph_.GetRefRangeByDepRange(range, true, callback);
  }
  void GetDepRangeByRefRange(const GridRange& range,
                             const formula::FindNodeCallback& callback) const {
    graph_.GetDepRangeByRefRange(range, true, callback);
  }

  // The array formulas rooted on `sheet_id`, by root cell: the range each one spills into. A root
  // whose array went is none.
  ArrayRoots GetArrayRoots(const std::string& sheet_id) const;
  // The whole result range of the array formula that spills over the cell, if any.
  std::optional<GridRange> GetArrayFormulaRange(int32_t row, int32_t col,
                                                const std::string& sheet_id) const;
  // The array result ranges of the formulas over `range`, and formulas without links themselves.
  std::vector<GridRange> GetNeedClearArrayFormulaRanges(const GridRange& range) const;
  // The formulas over `range` with dynamic links: one entry per link, and one for a formula
  // without links.
  std::vector<GridRange> GetNeedClearDynamicDeps(const GridRange& range) const;
};

class FullTableDependencyManager : public DependencyGraphManager {
 public:
  using DependencyGraphManager::DependencyGraphManager;

  // `range` depends on the structure of the whole sheet `sheet_id`.
  void AddFullTableDependency(const GridRange& range, const std::string& sheet_id);
  // The formulas over `range` whose links are of the grid-structure kind, one entry per link.
  std::vector<GridRange> GetNeedClearGridStructureDeps(const GridRange& range) const;
};

}  // namespace brevane::docs::core::sheet
