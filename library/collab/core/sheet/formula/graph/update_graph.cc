#include "collab/core/sheet/formula/graph/update_graph.h"

#include <absl/container/flat_hash_set.h>

#include <algorithm>
#include <limits>

#include "bedrock/intrinsic/check.h"
#include "bedrock/logging/log.h"
#include "collab/core/sheet/formula/change/model_rewrite.h"
#include "collab/core/sheet/formula/formula_model/formula_model_util.h"

namespace brevane::docs::core::sheet::formula {
namespace {

constexpr Logger kLog{"GraphUpdate"};
constexpr int64_t kFar = std::numeric_limits<int64_t>::max();

// Nodes collected once each, in the order met.
class NodeSet {
 public:
  void Add(const SegmentNodePtr& node) {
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
    return std::move(nodes_);
  }

 private:
  absl::flat_hash_set<const SegmentNode*> seen_;
  std::vector<SegmentNodePtr> nodes_;
};

struct Change {
  bool insert;
  int64_t index;
  int64_t count;
  DimensionKind dimension;

  model::STDimensionType Type() const {
    return dimension == DimensionKind::kRows ? model::STDimensionType_row
                                             : model::STDimensionType_col;
  }
  // Whole columns ignore row changes, whole rows column changes.
  bool Spans(const GridRange& range) const {
    return dimension == DimensionKind::kRows ? !range.IsCol() : !range.IsRow();
  }
  std::pair<int64_t, int64_t> Span(const GridRange& range) const {
    return dimension == DimensionKind::kRows
               ? std::make_pair(range.rect.start.row, range.rect.end.row)
               : std::make_pair(range.rect.start.col, range.rect.end.col);
  }
  // The change cuts into the range.
  bool Rebuilds(const GridRange& range) const {
    if (!Spans(range)) return false;
    const auto [start, end] = Span(range);
    if (insert) return start < index && index <= end;
    return start <= index + count - 1 && end >= index;
  }
  // The range lies wholly after the change.
  bool Moves(const GridRange& range) const {
    if (!Spans(range)) return false;
    const int64_t start = Span(range).first;
    return insert ? start >= index : start > index + count - 1;
  }
  GridRange Apply(GridRange range) const {
    if (insert) {
      range.Insert(index, count, Type());
    } else {
      range.Delete(index, count, Type());
    }
    return range;
  }
  // Every block the change can touch on `sheet`: from the first changed row or column on.
  GridRange Reach(const std::string& sheet) const {
    return dimension == DimensionKind::kRows ? GridRange(sheet, {index, -kFar}, {kFar, kFar})
                                             : GridRange(sheet, {-kFar, index}, {kFar, kFar});
  }
};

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
  return UpdateAfterMoveSheet(store, std::get<MoveSheetMutationData>(mutation).index);
}

ErrorOr<std::vector<SegmentNodePtr>> UpdateGraph::UpdateAfterInsertDeleteDimension(
    GraphStore& store, const DimensionMutationData& record, bool insert) {
  const Change change{insert, record.index, record.count, record.dimension};
  const std::string& sheet = record.sheet_id;
  NodeSet dirty;
  // Formulas whose cells were deleted leave; blocks that were read and are gone leave their
  // formulas dirty, without the link.
  if (!insert) {
    for (const DegreeType degree : {DegreeType::kInDegree, DegreeType::kOutDegree}) {
      std::vector<SegmentNodePtr> hits;
      store.SearchInTree(hits, change.Reach(sheet), degree);
      for (const SegmentNodePtr& node : hits) {
        if (!change.Rebuilds(node->grid_range()) ||
            !change.Apply(node->grid_range()).rect.IsInvalid()) {
          continue;
        }
        if (degree == DegreeType::kOutDegree) {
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
    store.SearchInTree(hits, change.Reach(sheet), degree);
    for (const SegmentNodePtr& node : hits) {
      const bool rebuilt = change.Rebuilds(node->grid_range());
      if (!rebuilt && !change.Moves(node->grid_range())) continue;
      if (rebuilt) {
        if (degree == DegreeType::kInDegree) {
          dirty.Add(node);
        } else {
          dirty.AddRelated(*node);
        }
      }
      if (!update_node_range_) continue;
      GridRange moved = change.Apply(node->grid_range());
      if (moved.rect.IsInvalid()) {
        kLog.E("invalid range. {}", node->grid_range().ToString());
        last_error =
            kInvalidGridRangeError("UpdateLeafNodeAfterInsertDeleteDimension invalid range. {}",
                                   node->grid_range().ToString());
        continue;
      }
      store.MoveNode(node, std::move(moved), degree);
    }
    if (last_error) return last_error;
  }
  return dirty.Take();
}

std::vector<SegmentNodePtr> UpdateGraph::UpdateAfterMapRange(GraphStore& store,
                                                             const MapRangeMutationData& record) {
  const bool rows = record.dest_row != -1;
  const GridRange band =
      rows ? MakeRowOfGridRange(record.sheet_id, record.src_start_row, record.src_end_row)
           : MakeColOfGridRange(record.sheet_id, record.src_start_col, record.src_end_col);
  const int64_t shift =
      rows ? record.dest_row - record.src_start_row : record.dest_col - record.src_start_col;
  std::vector<SegmentNodePtr> hits;
  store.SearchInTree(hits, band, DegreeType::kInDegree);
  std::vector<SegmentNodePtr> landed;
  for (const SegmentNodePtr& hit : hits) {
    GridRange part = GetIntersects(hit->grid_range(), band);
    if (part.rect.IsInvalid()) continue;
    if (rows) {
      part.rect.start.row += shift;
      part.rect.end.row += shift;
    } else {
      part.rect.start.col += shift;
      part.rect.end.col += shift;
    }
    landed.push_back(std::make_shared<SegmentNode>(std::move(part), hit->node_info()));
  }
  return landed;
}

std::vector<SegmentNodePtr> UpdateGraph::UpdateAfterInsertSheet(
    GraphStore& store, const std::optional<std::string>& sheet_id, int32_t index) {
  CHECK_NOT_NULL(source_, "Uninitialized supported graph data source!");
  if (!sheet_id || index < 1) return {};
  const std::optional<std::string> before = source_->GetSheetIdBySheetIndex(index - 1);
  if (!before) return {};
  std::vector<SegmentNodePtr> nodes;
  store.GetAllNodesBySheetIdAndDegreeType(*before, DegreeType::kOutDegree, nodes);
  NodeSet dirty;
  for (const SegmentNodePtr& node : nodes) {
    if (node->relationship_segments().empty()) continue;
    const SegmentNode::RelationshipSegment& segment = node->relationship_segments().front();
    const SegmentNodePtr related = segment.related_node.lock();
    if (related == nullptr || segment.relation_infos.empty()) continue;
    const model::CTFormulaRangeInfo* part = store.GetPartByOutDegreeRelationship(
        *related, segment.relation_infos.front().part_index, store.GetCustomType());
    if (part == nullptr) continue;
    const std::string& first = part->start_sheet_id().value();
    const std::string& last = part->end_sheet_id().value();
    if (first == last || first.empty()) continue;
    const std::vector<std::string> run = source_->GetSheetIdsAmongTwoSheets(first, last);
    if (std::find(run.begin(), run.end(), *sheet_id) != run.end()) dirty.Add(related);
  }
  return dirty.Take();
}

ErrorOr<std::vector<SegmentNodePtr>> UpdateGraph::UpdateAfterDeleteSheet(
    GraphStore& store, const std::string& sheet_id) {
  if (sheet_id.empty()) return std::vector<SegmentNodePtr>();
  std::vector<SegmentNodePtr> nodes = UpdateAfterMoveDeleteSheet(store, sheet_id);
  std::vector<SegmentNodePtr> rest;
  for (const SegmentNodePtr& node : nodes) {
    if (node->grid_range().sheet_id != sheet_id) {
      rest.push_back(node);
      continue;
    }
    if (ErrorRef error = store.RemoveNodeAndRelatedNodesInTree(node, DegreeType::kInDegree)) {
      return error;
    }
  }
  return rest;
}

std::vector<SegmentNodePtr> UpdateGraph::UpdateAfterMoveSheet(GraphStore& store, int32_t index) {
  CHECK_NOT_NULL(source_, "Uninitialized supported graph data source!");
  const std::optional<std::string> moved = source_->GetSheetIdBySheetIndex(index);
  std::vector<SegmentNodePtr> nodes = UpdateAfterInsertSheet(store, moved, index);
  if (moved) {
    for (SegmentNodePtr& node : UpdateAfterMoveDeleteSheet(store, *moved)) {
      nodes.push_back(std::move(node));
    }
  }
  return nodes;
}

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
