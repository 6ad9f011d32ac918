// Brings a dependency graph up to date after a structural change and names the dirty in-degree
// nodes: those whose formula must be added again because their own block changed shape, a block
// they read changed shape or vanished, or a run of sheets they read gained or lost a sheet. Nodes
// that only move are shifted and are not dirty; formulas whose cells were deleted leave the graph.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bedrock/error/error_or.h"
#include "collab/core/sheet/formula/change/formula_mutation.h"
#include "collab/core/sheet/formula/graph/graph_store.h"

namespace brevane::docs::core::sheet::formula {

class UpdateGraph {
 public:
  // `source` is not owned; sheet insertions and moves need it.
  explicit UpdateGraph(SupportedGraphStoreDataSource* source) : source_(source) {}

  // With false, rows and columns inserted or deleted delete vanished nodes and name dirty ones but
  // leave every other node where it was.
  void set_update_node_range(bool update) { update_node_range_ = update; }
  bool update_node_range() const { return update_node_range_; }

  // The dirty nodes, each once, ordered by sheet and position. A band move changes nothing and
  // answers new nodes, in no tree, over the places the band's formulas land. Fails with
  // kInvalidGridRangeError or the store's kRelatedNodeCannotBeNull.
  ErrorOr<std::vector<SegmentNodePtr>> UpdateGraphAfterMutation(GraphStore& store,
                                                                const FormulaMutation& mutation);

 private:
  ErrorOr<std::vector<SegmentNodePtr>> UpdateAfterInsertDeleteDimension(
      GraphStore& store, const DimensionMutationData& record, bool insert);
  std::vector<SegmentNodePtr> UpdateAfterMapRange(GraphStore& store,
                                                  const MapRangeMutationData& record);
  std::vector<SegmentNodePtr> UpdateAfterInsertSheet(GraphStore& store,
                                                     const std::optional<std::string>& sheet_id,
                                                     int32_t index);
  ErrorOr<std::vector<SegmentNodePtr>> UpdateAfterDeleteSheet(GraphStore& store,
                                                              const std::string& sheet_id);
  std::vector<SegmentNodePtr> UpdateAfterMoveSheet(GraphStore& store, int32_t index);
  // Formulas that read the sheet through a reference naming sheets.
  std::vector<SegmentNodePtr> UpdateAfterMoveDeleteSheet(GraphStore& store,
                                                         const std::string& sheet_id);

  SupportedGraphStoreDataSource* source_;
  bool update_node_range_ = true;
};

}  // namespace brevane::docs::core::sheet::formula
