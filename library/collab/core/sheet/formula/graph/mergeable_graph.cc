/*
 * Turns batches of changed formula cells into blocks of the dependency graph, with few in-degree
 * nodes. Both forms of AddNodes gather the new cells into groups of equal models, cut the changed
 * cells out of the nodes already in the tree, and then run Rebuild on the groups. Rebuild takes
 * the touched nodes apart, returns what is left of them to the groups, merges each group and
 * replaces only the nodes whose block changed. The models of cells already in the graph come from
 * the data source, so joining and splitting depend on it.
 */
#include "collab/core/sheet/formula/graph/mergeable_graph.h"

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include <algorithm>

#include "bedrock/logging/log.h"
#include "collab/core/sheet/formula/change/offset_range.h"
#include "collab/core/sheet/formula/formula_model/formula_model_util.h"
#include "collab/core/sheet/formula/graph/grid_range_operations.h"

namespace brevane::docs::core::sheet::formula {
namespace {

constexpr Logger kLog{"MergeableGraph"};

// The delta is collected in the order in which the tree and the batch yield nodes; sorting with
// this makes its order depend on the ranges alone.
bool ByPosition(const SegmentNodePtr& a, const SegmentNodePtr& b) {
  const GridRange& x = a->grid_range();
  const GridRange& y = b->grid_range();
  return std::forward_as_tuple(x.sheet_id, x.rect.start.row, x.rect.start.col, x.rect.end.row,
                               x.rect.end.col) <
         std::forward_as_tuple(y.sheet_id, y.rect.start.row, y.rect.start.col, y.rect.end.row,
                               y.rect.end.col);
}

// Widens a block by one cell on each side, so that a tree search also returns nodes that merely
// touch it: B2 at (1,1) becomes rows 0 to 2 and columns 0 to 2. At the sheet's edge the start
// becomes -1, which serves only as a search bound.
GridRange Grown(const GridRange& range) {
  return {range.sheet_id,
          {range.rect.start.row - 1, range.rect.start.col - 1},
          {range.rect.end.row + 1, range.rect.end.col + 1}};
}

}  // namespace

// Blocks to be made nodes, grouped by formula model content, in the order first met.
class MergeableGraph::Groups {
 public:
  // `model` and `info` are those of the first range added. Later ranges of equal content bring
  // only their cells, so every node made from the group carries the first info.
  struct Group {
    const model::CTFormulaModel* model;
    BaseFormulaNodeInfoPtr info;
    std::vector<GridRange> ranges;
    std::string key;  // The model's content, serialised once for the group.
  };

  // Returns the group that `range` joined. The models stay put while the groups live, so one
  // object holds one content throughout.
  const Group& Add(const model::CTFormulaModel* model, const BaseFormulaNodeInfoPtr& info,
                   const GridRange& range) {
    // Cells of one batch mostly share a few model objects (those of the formulas filled down each
    // column, met in turn row by row): each object's group is known without its key.
    auto [known, met] = by_object_.try_emplace(model, 0);
    // The entry was created with the placeholder 0, so a model object met for the first time must
    // get its real group index before it is used.
    if (met) {
      std::string key = formula_model::SerializeFormulaModel(model);
      auto [it, added] = index_.try_emplace(key, groups_.size());
      if (added) groups_.push_back({model, info, {}, std::move(key)});
      known->second = it->second;
    }
    // Points into the vector, so it holds only until the next Add, which may grow `groups_` and
    // move its elements.
    Group& group = groups_[known->second];
    group.ranges.push_back(range);
    return group;
  }
  std::vector<Group>& groups() { return groups_; }

 private:
  std::vector<Group> groups_;
  absl::flat_hash_map<std::string, size_t> index_;
  absl::flat_hash_map<const model::CTFormulaModel*, size_t> by_object_;
};

void MergeableGraph::WarnWithoutSource() const {
  if (data_source() != nullptr) return;
  kLog.W(
      "未初始化supported_graph_store_data_source_就添加节点，会导致节点无法合并拆分，且无法"
      "完整生成三维引用节点");
}

ErrorOr<DependencyDelta> MergeableGraph::AddNodes(const std::vector<ChangedNode>& nodes) {
  WarnWithoutSource();
  if (nodes.empty()) return DependencyDelta{.custom_node_type = GetCustomType()};
  Groups groups;
  std::vector<GridRange> cleared;
  for (const ChangedNode& node : nodes) {
    const GridRange cell(node.sheet_id, {node.row, node.col}, {node.row, node.col});
    if (node.formula_model != nullptr) {
      groups.Add(node.formula_model, node.node_info, cell);
    } else {
      cleared.push_back(cell);
    }
  }
  // The cells to cut are those of every group and the cleared ones, each set merged once.
  std::vector<GridRange> cut = MergeNonIntersectGridRanges(std::move(cleared));
  for (Groups::Group& group : groups.groups()) {
    group.ranges = MergeNonIntersectGridRanges(std::move(group.ranges));
    cut.insert(cut.end(), group.ranges.begin(), group.ranges.end());
  }
  // The cut comes before the new blocks: otherwise an old node would still cover cells that a new
  // node also answers for.
  if (ErrorRef error = DeleteNodesInGraph(cut)) return error;
  return Rebuild(groups, {});
}

ErrorOr<DependencyDelta> MergeableGraph::AddNodes(const std::vector<ChangedRange>& ranges) {
  WarnWithoutSource();
  if (ranges.empty()) return DependencyDelta{.custom_node_type = GetCustomType()};
  std::vector<GridRange> cut;
  Groups groups;
  for (const ChangedRange& changed : ranges) {
    cut.push_back(changed.range);
    if (changed.formula_model != nullptr) {
      groups.Add(changed.formula_model, changed.node_info, changed.range);
    }
  }
  // Ranges of one batch may overlap, so the cut needs the general merge. The groups' own ranges
  // are merged later, in Rebuild.
  if (ErrorRef error = DeleteNodesInGraph(MergeGridRanges(std::move(cut)))) return error;
  return Rebuild(groups, {});
}

// With no groups, Rebuild only cuts and puts back the remains. Its delta is dropped, so clearing
// B2 in B1:B3 leaves nodes B1 and B3, yet AddNodes reports neither.
ErrorRef MergeableGraph::DeleteNodesInGraph(const std::vector<GridRange>& ranges) {
  Groups none;
  ErrorOr<DependencyDelta> delta = Rebuild(none, ranges);
  if (!delta.ok()) return std::move(delta.error);
  return {};
}

// Old nodes are removed before new ones are loaded, so the two never cover the same cells in the
// tree. An error during removal returns at once, with the earlier removals already done.
ErrorOr<DependencyDelta> MergeableGraph::Rebuild(Groups& groups,
                                                 const std::vector<GridRange>& cut) {
  // The nodes to take out: those the cut overlaps, and neighbours of the same model as a new
  // block, which may join it.
  std::vector<SegmentNodePtr> touched;
  // Raw pointers suffice as identity because `touched` keeps the nodes alive. Several ranges may
  // hit one node, which must be taken apart only once.
  absl::flat_hash_set<const SegmentNode*> seen;
  auto touch = [&](const SegmentNodePtr& node) {
    if (seen.insert(node.get()).second) touched.push_back(node);
  };
  for (const GridRange& range : cut) {
    std::vector<SegmentNodePtr> hits;
    SearchInTree(hits, range, DegreeType::kInDegree);
    for (const SegmentNodePtr& hit : hits) touch(hit);
  }
  if (data_source() != nullptr) {
    for (Groups::Group& group : groups.groups()) {
      const std::string& key = group.key;
      for (const GridRange& range : group.ranges) {
        std::vector<SegmentNodePtr> hits;
        SearchInTree(hits, Grown(range), DegreeType::kInDegree);
        for (const SegmentNodePtr& hit : hits) {
          if (seen.contains(hit.get())) continue;
          const Rect& start = hit->grid_range().rect;
          // One cell stands for the whole node, since all its cells share one model. The pointer
          // comparison below comes first to spare a serialisation.
          const model::CTFormulaModel* model =
              ModelAt(start.start.row, start.start.col, hit->grid_range().sheet_id, hit.get());
          if (model != nullptr &&
              (model == group.model || formula_model::SerializeFormulaModel(model) == key)) {
            touch(hit);
          }
        }
      }
    }
  }

  // What stays of each touched node joins the group of its model.
  std::vector<std::string> kept_keys(touched.size());
  for (size_t i = 0; i < touched.size(); ++i) {
    const SegmentNodePtr& node = touched[i];
    // Each cut range is subtracted from what the earlier ones left: B1:B3 less B2 gives B1 and B3,
    // and a node that is covered entirely ends with no pieces.
    std::vector<GridRange> pieces = {node->grid_range()};
    for (const GridRange& range : cut) {
      if (!range.Intersects(node->grid_range())) continue;
      std::vector<GridRange> next;
      for (const GridRange& piece : pieces) {
        for (GridRange& part : Subtract(piece, range)) next.push_back(std::move(part));
      }
      pieces = std::move(next);
    }
    for (const GridRange& piece : pieces) {
      if (data_source() == nullptr) break;
      const model::CTFormulaModel* model =
          ModelAt(piece.rect.start.row, piece.rect.start.col, piece.sheet_id, node.get());
      if (model == nullptr) continue;
      const Groups::Group& group = groups.Add(model, node->node_info(), piece);
      // Only an uncut node gets a key; an empty one means that the node cannot stay. The key is
      // copied because `group` may dangle after the next Add.
      if (piece == node->grid_range()) kept_keys[i] = group.key;
    }
  }
  for (Groups::Group& group : groups.groups()) {
    group.ranges = MergeGridRanges(std::move(group.ranges));
  }

  // A touched node that comes out as it was stays in the graph with its links.
  absl::flat_hash_map<std::string, size_t> unchanged;
  for (size_t i = 0; i < touched.size(); ++i) {
    if (!kept_keys[i].empty()) {
      unchanged.emplace(kept_keys[i] + GenerateGridRangeKey(touched[i]->grid_range()), i);
    }
  }
  std::vector<bool> keep(touched.size(), false);
  for (Groups::Group& group : groups.groups()) {
    const std::string& key = group.key;
    // A merged range equal to an uncut node of the same model needs no new node. When B3 joins
    // B1:B2, the merged B1:B3 matches nothing, so B1:B2 is removed and B1:B3 added.
    std::erase_if(group.ranges, [&](const GridRange& range) {
      const auto it = unchanged.find(key + GenerateGridRangeKey(range));
      if (it == unchanged.end()) return false;
      keep[it->second] = true;
      return true;
    });
  }

  DependencyDelta delta{.custom_node_type = GetCustomType()};
  for (size_t i = 0; i < touched.size(); ++i) {
    if (keep[i]) continue;
    if (ErrorRef error = RemoveNodeAndRelatedNodesInTree(touched[i], DegreeType::kInDegree)) {
      return error;
    }
    delta.deleted_nodes.push_back(touched[i]);
  }

  // Lets the new blocks of this call that read the same range share one out-degree node. It starts
  // empty and is not filled from the tree.
  absl::flat_hash_map<std::string, SegmentNodePtr> out_nodes;
  std::vector<SegmentNodePtr> new_out;
  for (const Groups::Group& group : groups.groups()) {
    for (const GridRange& range : group.ranges) {
      if (group.model == nullptr) {
        kLog.E("入度节点有问题");
        continue;
      }
      auto node = std::make_shared<SegmentNode>(range, group.info);
      GenerateOutDegreeNode(*group.model, node, out_nodes, new_out);
      delta.added_nodes.push_back(std::move(node));
    }
  }
  for (const SegmentNodePtr& node : delta.added_nodes) {
    LoadNodesInTree(node->grid_range().sheet_id, {node}, DegreeType::kInDegree);
  }
  for (const SegmentNodePtr& node : new_out) {
    LoadNodesInTree(node->grid_range().sheet_id, {node}, DegreeType::kOutDegree);
  }
  std::sort(delta.deleted_nodes.begin(), delta.deleted_nodes.end(), ByPosition);
  std::sort(delta.added_nodes.begin(), delta.added_nodes.end(), ByPosition);
  return delta;
}

// Links `in` to one out-degree node per reference and sheet read. `new_out` lists each created
// node once, for Rebuild to load. The index `i` also counts skipped items, so a link's index is
// the position of its reference in the model's list.
void MergeableGraph::GenerateOutDegreeNode(
    const model::CTFormulaModel& model, const SegmentNodePtr& in,
    absl::flat_hash_map<std::string, SegmentNodePtr>& out_nodes,
    std::vector<SegmentNodePtr>& new_out) {
  const GridRange& range = in->grid_range();
  for (int32_t i = 0; i < model.formula_part_list_size(); ++i) {
    const model::CTFormulaItem& item = model.formula_part_list(i);
    if (!item.has_range_info()) continue;
    const model::CTFormulaRangeInfo& part = item.range_info();
    if (part.is_invalid_cell_range_reference().value()) continue;
    const std::string& first = part.start_sheet_id().value();
    const std::string& last = part.end_sheet_id().value();
    if (!formula_model::IsSheetIDReferenceCorrect(first, last)) continue;
    if (formula_model::IsCrossSheetReference(first, last) && data_source() != nullptr &&
        (!data_source()->IsSheetExist(first) || !data_source()->IsSheetExist(last))) {
      continue;
    }
    Rect read = GetDepOffsetRangeByRefOffsetRangeAndPart(part, range.rect);
    // Rows -1 to 2 are cut to 0 to 2, but rows -3 to -1 hold no cell of the sheet: such a range
    // stays invalid and is skipped.
    const bool rows_off = read.start.row < 0 && read.end.row < 0;
    const bool cols_off = read.start.col < 0 && read.end.col < 0;
    if (read.IsInvalid() && !rows_off && !cols_off) {
      // A reference that reaches above the first row or left of the first column is cut there.
      read.start.row = std::max<int64_t>(read.start.row, 0);
      read.start.col = std::max<int64_t>(read.start.col, 0);
    }
    if (read.IsInvalid()) continue;
    for (const std::string& sheet : GetSheetIdsFromPart(data_source(), part, range.sheet_id)) {
      const GridRange target(sheet, read);
      auto [it, added] = out_nodes.try_emplace(GenerateGridRangeKey(target));
      if (added) {
        it->second = std::make_shared<SegmentNode>(target);
        new_out.push_back(it->second);
      }
      it->second->AddRelationShipSegment(in, i);
      in->AddRelationShipSegment(it->second, i);
    }
  }
}

}  // namespace brevane::docs::core::sheet::formula
