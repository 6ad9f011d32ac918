/*
 * Brings the dependency graph in line with a structural change and returns the in-degree nodes
 * whose formulas need rebuilding. UpdateGraphAfterMutation picks one handler by mutation kind. Row
 * and column changes remove and move nodes in the store, and deleting a sheet removes nodes; the
 * other handlers only read the store. The sheet handlers start at the out-degree nodes of one
 * sheet and follow their links back to the formulas that read them.
 */
#include "collab/core/sheet/formula/graph/update_graph.h"

#include <absl/container/flat_hash_set.h>

#include <algorithm>
#include <limits>

#include "bedrock/intrinsic/check.h"
#include "bedrock/logging/log.h"
#include "collab/core/base/watcher/watcher.h"
#include "collab/core/sheet/formula/change/model_rewrite.h"
#include "collab/core/sheet/formula/formula_model/formula_model_util.h"
#include "collab/core/sheet/formula/graph/grid_range_operations.h"

namespace brevane::docs::core::sheet::formula {
namespace {

constexpr Logger kLog{"GraphUpdate"};
// Its negation is also a valid int64_t, which would not hold for the type's minimum.
constexpr int64_t kFar = std::numeric_limits<int64_t>::max();

// Nodes collected once each, in the order met.
class NodeSet {
 public:
  void Add(const SegmentNodePtr& node) {
    // Drops null, which an expired link yields. `nodes_` owns what it collects, so an address in
    // `seen_` cannot be reused by another node meanwhile.
    if (node != nullptr && seen_.insert(node.get()).second) nodes_.push_back(node);
  }
  void AddRelated(const SegmentNode& node) {
    for (const SegmentNode::RelationshipSegment& segment : node.relationship_segments()) {
      Add(segment.related_node.lock());
    }
  }
  // Ordered by sheet and position, so that callers rebuild in a fixed order.
  std::vector<SegmentNodePtr> Take() {
    std::sort(nodes_.begin(), nodes_.end(), [](const SegmentNodePtr& a, const SegmentNodePtr& b) {
      return GridRangeToId(a->grid_range()) < GridRangeToId(b->grid_range());
    });
    // Empties the list but not `seen_`, so a set is good for one Take only.
    return std::move(nodes_);
  }

 private:
  absl::flat_hash_set<const SegmentNode*> seen_;
  std::vector<SegmentNodePtr> nodes_;
};

// Every block the change can touch on its sheet: from the first changed row or column on.
GridRange Reach(const DimensionMutationData& record) {
  // A row change at index 5 gives the area from row 5 down across all columns, so blocks wholly
  // above it are never visited.
  return record.dimension == DimensionKind::kRows
             ? GridRange(record.sheet_id, {record.index, -kFar}, {kFar, kFar})
             : GridRange(record.sheet_id, {-kFar, record.index}, {kFar, kFar});
}

// Works on its own copy, so the node keeps its range. The call's result is dropped because callers
// test the returned rect for being invalid instead.
GridRange Applied(const DimensionMutationData& record, bool insert, GridRange range) {
  (void)ApplyMutationToGridRange(record, insert, range);
  return range;
}

}  // namespace

ErrorOr<std::vector<SegmentNodePtr>> UpdateGraph::UpdateGraphAfterMutation(
    GraphStore& store, const FormulaMutation& mutation) {
  if (const auto* insert = std::get_if<InsertDimensionMutationData>(&mutation)) {
    return UpdateAfterInsertDeleteDimension(store, *insert, true);
  }
  if (const auto* remove = std::get_if<DeleteDimensionMutationData>(&mutation)) {
    return UpdateAfterInsertDeleteDimension(store, *remove, false);
  }
  if (const auto* map = std::get_if<MapRangeMutationData>(&mutation)) {
    return UpdateAfterMapRange(store, *map);
  }
  if (const auto* insert = std::get_if<InsertSheetMutationData>(&mutation)) {
    return UpdateAfterInsertSheet(store, insert->sheet_id, insert->index);
  }
  if (const auto* remove = std::get_if<DeleteSheetMutationData>(&mutation)) {
    return UpdateAfterDeleteSheet(store, remove->sheet_id);
  }
  // Whatever is left must be a sheet move; std::get throws on any other alternative, so a new
  // mutation kind needs its own branch above.
  return UpdateAfterMoveSheet(store, std::get<MoveSheetMutationData>(mutation).index);
}

// A deletion first takes out the blocks that vanish, then a second pass handles the survivors. The
// order matters: the second pass treats an invalid range as an error, so vanished blocks must be
// gone by then.
ErrorOr<std::vector<SegmentNodePtr>> UpdateGraph::UpdateAfterInsertDeleteDimension(
    GraphStore& store, const DimensionMutationData& record, bool insert) {
  NodeSet dirty;
  // Formulas whose cells were deleted leave; blocks that were read and are gone leave their
  // formulas dirty, without the link.
  if (!insert) {
    for (const DegreeType degree : {DegreeType::kInDegree, DegreeType::kOutDegree}) {
      std::vector<SegmentNodePtr> hits;
      store.SearchInTree(hits, Reach(record), degree);
      for (const SegmentNodePtr& node : hits) {
        // Only a block that both needs a rebuild and ends up with an invalid rect is removed here;
        // a partly deleted one is left to the second pass.
        if (!ShouldRebuildAfterInsertDeleteDimension(record, insert, node->grid_range()) ||
            !Applied(record, insert, node->grid_range()).rect.IsInvalid()) {
          continue;
        }
        if (degree == DegreeType::kOutDegree) {
          // The readers are collected from the node's links before it leaves the tree.
          dirty.AddRelated(*node);
          if (ErrorRef error = store.RemoveNodeInTree(node, degree)) return error;
        } else if (ErrorRef error = store.RemoveNodeAndRelatedNodesInTree(node, degree)) {
          return error;
        }
      }
    }
  }
  ErrorRef last_error;
  for (const DegreeType degree : {DegreeType::kInDegree, DegreeType::kOutDegree}) {
    std::vector<SegmentNodePtr> hits;
    // The hits are copied into a vector first, so moving nodes below does not disturb the loop.
    store.SearchInTree(hits, Reach(record), degree);
    for (const SegmentNodePtr& node : hits) {
      const bool rebuilt =
          ShouldRebuildAfterInsertDeleteDimension(record, insert, node->grid_range());
      if (!rebuilt && !ShouldUpdateAfterInsertDeleteDimension(record, insert, node->grid_range())) {
        continue;
      }
      if (rebuilt) {
        // An in-degree node is itself the formula block to rebuild, while an out-degree node is
        // only read, so the formulas linked to it are the dirty ones.
        if (degree == DegreeType::kInDegree) {
          dirty.Add(node);
        } else {
          dirty.AddRelated(*node);
        }
      }
      // With the flag off, this pass only reports dirty nodes and leaves positions alone; the
      // removals above happen either way.
      if (!update_node_range_) continue;
      GridRange moved = Applied(record, insert, node->grid_range());
      if (moved.rect.IsInvalid()) {
        GetWatcherContext().report.AddCounter("Error.UpdateGraphInvalidRange", 1);
        kLog.E("invalid range. {}", node->grid_range().ToString());
        // The loop goes on to the remaining nodes of this degree, and only the latest error is
        // kept.
        last_error =
            kInvalidGridRangeError("UpdateLeafNodeAfterInsertDeleteDimension invalid range. {}",
                                   node->grid_range().ToString());
        continue;
      }
      // Goes through the store because changing the range on the node alone would leave the tree
      // holding it at its old place.
      store.MoveNode(node, std::move(moved), degree);
    }
    // An error among in-degree nodes stops before the out-degree ones. Nodes already moved stay
    // moved.
    if (last_error) return last_error;
  }
  // Sorting happens here, after the moves, so the order follows the new positions.
  return dirty.Take();
}

std::vector<SegmentNodePtr> UpdateGraph::UpdateAfterMapRange(GraphStore& store,
                                                             const MapRangeMutationData& record) {
  std::vector<SegmentNodePtr> hits;
  store.SearchInTree(hits, GetMovedGridRangeAfterMapRange(record), DegreeType::kInDegree);
  std::vector<SegmentNodePtr> landed;
  for (const SegmentNodePtr& hit : hits) {
    GridRange part = GetDividedGridRangeAfterMapRange(record, hit->grid_range());
    if (!part.rect.IsInvalid()) {
      // A fresh node for the part, sharing the hit's info. It has no links and is not put in the
      // store here; the hit itself is unchanged.
      landed.push_back(std::make_shared<SegmentNode>(std::move(part), hit->node_info()));
    }
  }
  return landed;
}

std::vector<SegmentNodePtr> UpdateGraph::UpdateAfterInsertSheet(
    GraphStore& store, const std::optional<std::string>& sheet_id, int32_t index) {
  CHECK_NOT_NULL(source_, "Uninitialized supported graph data source!");
  // At index 0 no sheet comes before the new one, so no range can have it strictly inside.
  if (!sheet_id || index < 1) return {};
  // A range that spans the new sheet also covers the one before it, so that sheet's nodes lead to
  // the candidates. `source_` must already show the new order. With sheets A, B, C and X inserted
  // at index 2, the search starts at B, and a formula reading A to C is dirty because the run now
  // holds X.
  const std::optional<std::string> before = source_->GetSheetIdBySheetIndex(index - 1);
  if (!before) return {};
  std::vector<SegmentNodePtr> nodes;
  store.GetAllNodesBySheetIdAndDegreeType(*before, DegreeType::kOutDegree, nodes);
  NodeSet dirty;
  // Every formula that reads the sheet before the new one, not only the first: a block that
  // several formulas read is one node.
  for (const SegmentNodePtr& node : nodes) {
    node->IteratePartIndex([&](int32_t part_index, const SegmentNodePtr& related) {
      if (related == nullptr) return;
      const model::CTFormulaRangeInfo* part =
          store.GetPartByOutDegreeRelationship(*related, part_index, store.GetCustomType());
      if (part == nullptr) return;
      const std::string& first = part->start_sheet_id().value();
      const std::string& last = part->end_sheet_id().value();
      // A reference to one sheet, or with no start sheet, cannot gain a sheet in between.
      if (first == last || first.empty()) return;
      const std::vector<std::string> run = source_->GetSheetIdsAmongTwoSheets(first, last);
      if (std::find(run.begin(), run.end(), *sheet_id) != run.end()) dirty.Add(related);
    });
  }
  return dirty.Take();
}

ErrorOr<std::vector<SegmentNodePtr>> UpdateGraph::UpdateAfterDeleteSheet(
    GraphStore& store, const std::string& sheet_id) {
  if (sheet_id.empty()) return std::vector<SegmentNodePtr>();
  // Readers are gathered before anything is removed, because they are found through the links of
  // the deleted sheet's nodes. This path does not use `source_`.
  std::vector<SegmentNodePtr> nodes = UpdateAfterMoveDeleteSheet(store, sheet_id);
  std::vector<SegmentNodePtr> rest;
  for (const SegmentNodePtr& node : nodes) {
    if (node->grid_range().sheet_id != sheet_id) {
      rest.push_back(node);
      continue;
    }
    // A formula that itself lay on the deleted sheet is removed rather than returned for
    // rebuilding.
    if (ErrorRef error = store.RemoveNodeAndRelatedNodesInTree(node, DegreeType::kInDegree)) {
      return error;
    }
  }
  return rest;
}

std::vector<SegmentNodePtr> UpdateGraph::UpdateAfterMoveSheet(GraphStore& store, int32_t index) {
  CHECK_NOT_NULL(source_, "Uninitialized supported graph data source!");
  const std::optional<std::string> moved = source_->GetSheetIdBySheetIndex(index);
  // `index` is the position after the move. This half finds ranges that now span the sheet; the
  // next finds formulas already linked to it.
  std::vector<SegmentNodePtr> nodes = UpdateAfterInsertSheet(store, moved, index);
  if (moved) {
    for (SegmentNodePtr& node : UpdateAfterMoveDeleteSheet(store, *moved)) {
      // Duplicates are dropped only within each half. Moving B to index 2 in A, B, C, D lists a
      // reader of A to D twice, as the range spans B before and after.
      nodes.push_back(std::move(node));
    }
  }
  return nodes;
}

// Relies on the recorded links and the sheet ids in each formula part, not on the current sheet
// order, so it still finds formulas whose range the sheet has left.
std::vector<SegmentNodePtr> UpdateGraph::UpdateAfterMoveDeleteSheet(GraphStore& store,
                                                                    const std::string& sheet_id) {
  std::vector<SegmentNodePtr> nodes;
  store.GetAllNodesBySheetIdAndDegreeType(sheet_id, DegreeType::kOutDegree, nodes);
  NodeSet found;
  for (const SegmentNodePtr& node : nodes) {
    node->IteratePartIndex([&](int32_t part_index, const SegmentNodePtr& related) {
      if (related == nullptr) return;
      const model::CTFormulaRangeInfo* part =
          store.GetPartByOutDegreeRelationship(*related, part_index, store.GetCustomType());
      if (part != nullptr && formula_model::IsCrossSheetReference(part->start_sheet_id().value(),
                                                                  part->end_sheet_id().value())) {
        found.Add(related);
      }
    });
  }
  return found.Take();
}

}  // namespace brevane::docs::core::sheet::formula
