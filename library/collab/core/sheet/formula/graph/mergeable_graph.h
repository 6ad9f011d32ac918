// The graph that every formula model manager owns: a graph store that takes batches of changed
// formula cells and keeps the in-degree side as few blocks as possible. Cells of a sheet whose
// formula models are equal (the same formula relative to the cell, as a formula filled down or
// across) share one node per block, so the graph grows with the number of formula blocks, not of
// cells: a column of a million filled-down formulas is one in-degree node with one out-degree node
// per reference. A batch touches only the nodes that its cells overlap and their neighbours of the
// same model.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/sheet/formula/graph/graph_store.h"

namespace brevane::docs::core::sheet::formula {

// A cell whose formula was set, changed or cleared; `formula_model` is null for a cell that no
// longer holds one. The model must stay valid until the call returns.
struct ChangedNode {
  int32_t row = 0;
  int32_t col = 0;
  const model::CTFormulaModel* formula_model = nullptr;
  std::string sheet_id;
  BaseFormulaNodeInfoPtr node_info;
};

// A block of cells that hold one formula model.
struct ChangedRange {
  GridRange range;
  const model::CTFormulaModel* formula_model = nullptr;
  BaseFormulaNodeInfoPtr node_info;
};

// The in-degree nodes a batch took out of the graph and put into it, each ordered by sheet and
// position.
struct DependencyDelta {
  CustomNodeType custom_node_type = CustomNodeType::kFormula;
  std::vector<SegmentNodePtr> deleted_nodes;
  std::vector<SegmentNodePtr> added_nodes;
};

class MergeableGraph : public GraphStore {
 public:
  using GraphStore::GraphStore;

  // Cuts the changed cells out of their nodes, then adds the cells that hold a formula, joined with
  // neighbouring blocks of the same model. The delta is that of the adding step. Fails only on a
  // broken link (kRelatedNodeCannotBeNull), with the graph as far as it got.
  ErrorOr<DependencyDelta> AddNodes(const std::vector<ChangedNode>& nodes);
  ErrorOr<DependencyDelta> AddNodes(const std::vector<ChangedRange>& ranges);
  // Takes the cells of `ranges` out of the in-degree nodes, keeping the rest of each node.
  ErrorRef DeleteNodesInGraph(const std::vector<GridRange>& ranges);

 private:
  class Groups;
  // Logs that blocks cannot be joined or split without a data source, when there is none.
  void WarnWithoutSource() const;
  ErrorOr<DependencyDelta> Rebuild(Groups& groups, const std::vector<GridRange>& cut);
  void GenerateOutDegreeNode(const model::CTFormulaModel& model, const SegmentNodePtr& in,
                             absl::flat_hash_map<std::string, SegmentNodePtr>& out_nodes,
                             std::vector<SegmentNodePtr>& new_out);
};

}  // namespace brevane::docs::core::sheet::formula
