/*
 * Keeps a dependency graph as two sets of per-sheet segment trees: in-degree nodes are the ranges
 * that hold formulas, out-degree nodes the ranges they refer to. AddDependency finds or creates a
 * node on each side and links them in both directions. Queries search one tree for overlapping
 * nodes, follow their links to the other side and use the formula's part, read through the data
 * source, to narrow the result to cells. The links do not own their nodes, so removal has to
 * unlink the neighbours before a node goes. A listener, when set, hears when a sheet gains its
 * first tree or loses its last.
 */
#include "collab/core/sheet/formula/graph/graph_store.h"

#include <algorithm>
#include <iostream>
#include <limits>

#include "bedrock/intrinsic/check.h"
#include "bedrock/logging/log.h"
#include "bedrock/text/format.h"
#include "collab/core/base/watcher/watcher.h"
#include "collab/core/sheet/formula/change/offset_range.h"
#include "collab/core/sheet/formula/tools/grid_range_tools.h"

namespace brevane::docs::core::sheet::formula {
namespace {

constexpr Logger kLog{"GraphStore"};
// The box that CheckDegreeTree holds every node to.
constexpr int64_t kCheckBound = 10000000;
constexpr SegmentTree::Box kCheckBox{{-kCheckBound, -kCheckBound}, {kCheckBound, kCheckBound}};

// A link joins nodes of opposite degree, so the neighbour of a node is found in the tree of the
// other degree.
DegreeType Opposite(DegreeType degree) {
  return degree == DegreeType::kInDegree ? DegreeType::kOutDegree : DegreeType::kInDegree;
}

}  // namespace

// Hits are appended to `out`; what it already holds stays. A null node in the tree is a broken
// invariant and fails the check.
void SegmentTree::SearchNodes(std::vector<SegmentNodePtr>& out, const Rect& range) const {
  for (SegmentNodePtr& node : SearchData(range)) {
    CHECK_NOT_NULL(node, "SearchNodes: node_ptr is nullptr");
    out.push_back(std::move(node));
  }
}

void SegmentTree::GetAllNodes(std::vector<SegmentNodePtr>& out) const {
  // The rectangle spans the full int64 range, so no node can lie outside the search.
  const Rect all({std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::min()},
                 {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max()});
  for (SegmentNodePtr& node : SearchData(all)) {
    CHECK_NOT_NULL(node, "GetAllNodes: node_ptr is nullptr");
    out.push_back(std::move(node));
  }
}

std::vector<SegmentNodePtr> SegmentTree::GetAllNodes() const {
  std::vector<SegmentNodePtr> nodes;
  GetAllNodes(nodes);
  return nodes;
}

// Compares every node with every other, so the cost grows with the square of the node count. Nodes
// are told apart by pointer: two separate nodes on the same range count as intersecting and fail.
void SegmentTree::CheckIntersectedNodes() const {
  const std::vector<SegmentNodePtr> nodes = GetAllNodes();
  for (const SegmentNodePtr& node : nodes) {
    for (const SegmentNodePtr& other : nodes) {
      if (node == other) continue;
      const Rect cross_rect = Intersect(node->grid_range().rect, other->grid_range().rect);
      CHECK_NOT_FALSE(cross_rect.IsInvalid());
    }
  }
}

void SegmentTree::CheckBranch(const Box& parent) const {
  // The two negations cancel out: the check passes exactly when the tree nests in `parent`.
  const bool flag = !tree().Nests(parent);
  CHECK_NOT_FALSE(!flag);
}

GridRange GetFullTableGridRange(const std::string& sheet_id) {
  return {sheet_id, {0, 0}, {kSheetRows, kSheetCols}};
}

// Rows are stored from 0 and passed to GetCellName plus 1, while columns are passed as stored.
// When both corners give the same name, the text has just that name and its row and column,
// without the sheet id.
std::string GetGridRangeString(const GridRange& range) {
  const Rect& rect = range.rect;
  const std::string a = GetCellName(rect.start.row + 1, rect.start.col);
  const std::string b = GetCellName(rect.end.row + 1, rect.end.col);
  if (a == b) return Format("{}, {},{}", a, rect.start.row, rect.start.col);
  return Format("{}:{}, {},{},{},{}, {}", a, b, rect.start.row, rect.start.col, rect.end.row,
                rect.end.col, range.sheet_id);
}

SegmentTree* GraphStore::Tree(const std::string& sheet_id, DegreeType degree) {
  const auto it = Map(degree).find(sheet_id);
  return it == Map(degree).end() ? nullptr : it->second.get();
}

const SegmentTree* GraphStore::GetTreeBySheetIdAndDegreeType(const std::string& sheet_id,
                                                             DegreeType degree) const {
  const auto it = Map(degree).find(sheet_id);
  return it == Map(degree).end() ? nullptr : it->second.get();
}

void GraphStore::CreateTree(const std::string& sheet_id) {
  // Read before the maps are filled, since afterwards the sheet has trees in any case and the
  // listener could not be told that they are new.
  const bool had = listener_ != nullptr && HasTrees(sheet_id);
  // Both degrees get a tree together. A tree that exists is kept with its nodes, so a repeated
  // call is harmless to the graph.
  for (TreeMap& map : trees_) {
    if (!map.contains(sheet_id)) map.emplace(sheet_id, std::make_unique<SegmentTree>());
  }
  if (listener_ != nullptr && !had) listener_->OnSheetTrees(sheet_id, true);
}

void GraphStore::ClearAll() {
  std::vector<std::string> held;
  // The ids are collected before the maps are cleared, and the listener is called only once both
  // are empty. Without a listener `held` stays empty, so the last loop never touches the null
  // pointer.
  if (listener_ != nullptr) held = GetSheetIds();
  trees_[0].clear();
  trees_[1].clear();
  for (const std::string& sheet_id : held) listener_->OnSheetTrees(sheet_id, false);
}

// The in-degree tree goes first. If that fails, the error is returned and the out-degree tree is
// not touched.
ErrorRef GraphStore::RemoveTree(const std::string& sheet_id) {
  if (ErrorRef error = RemoveTreeBySheetIdAndDegreeType(sheet_id, DegreeType::kInDegree)) {
    return error;
  }
  return RemoveTreeBySheetIdAndDegreeType(sheet_id, DegreeType::kOutDegree);
}

ErrorRef GraphStore::RemoveTreeBySheetIdAndDegreeType(const std::string& sheet_id,
                                                      DegreeType degree) {
  if (Tree(sheet_id, degree) == nullptr) {
    // Ordinary: a sheet's managers have trees only for the sheets their formulas touch.
    kLog.D("RemoveTreeBySheetIdAndDegreeType: tree_ptr is nullptr, sheet_id={}, degree_type={}",
           sheet_id, static_cast<int32_t>(degree));
    return {};
  }
  // Works on a separate list of the nodes, because each removal changes the tree being emptied.
  std::vector<SegmentNodePtr> nodes;
  GetAllNodesBySheetIdAndDegreeType(sheet_id, degree, nodes);
  for (const SegmentNodePtr& node : nodes) {
    // An error ends the removal part way: nodes already taken out stay out, and the tree itself
    // remains in the map.
    if (ErrorRef error = RemoveNodeAndRelatedNodesInTree(node, degree)) return error;
  }
  Map(degree).erase(sheet_id);
  // While the tree of the other degree still exists, the sheet still counts as held and the
  // listener hears nothing.
  if (listener_ != nullptr && !HasTrees(sheet_id)) listener_->OnSheetTrees(sheet_id, false);
  return {};
}

// Creates the sheet's trees on demand, for both degrees even when one is needed. Null entries are
// skipped. Nodes already in the tree are not looked for, so callers must not load the same node
// twice.
void GraphStore::LoadNodesInTree(const std::string& sheet_id,
                                 const std::vector<SegmentNodePtr>& nodes, DegreeType degree) {
  SegmentTree* tree = Tree(sheet_id, degree);
  if (tree == nullptr) {
    CreateTree(sheet_id);
    tree = Tree(sheet_id, degree);
  }
  for (const SegmentNodePtr& node : nodes) {
    if (node != nullptr) tree->Insert(node->grid_range().rect, node);
  }
}

// A sheet without a tree gives no hits and leaves `out` as it was.
void GraphStore::SearchInTree(std::vector<SegmentNodePtr>& out, const GridRange& range,
                              DegreeType degree) const {
  const SegmentTree* tree = GetTreeBySheetIdAndDegreeType(range.sheet_id, degree);
  if (tree != nullptr) tree->SearchNodes(out, range.rect);
}

void GraphStore::GetAllNodesBySheetIdAndDegreeType(const std::string& sheet_id, DegreeType degree,
                                                   std::vector<SegmentNodePtr>& out) const {
  const SegmentTree* tree = GetTreeBySheetIdAndDegreeType(sheet_id, degree);
  if (tree != nullptr) tree->GetAllNodes(out);
}

std::vector<std::string> GraphStore::GetSheetIds() const {
  std::vector<std::string> ids;
  for (const auto& [id, tree] : trees_[0]) ids.push_back(id);
  // A sheet may have a tree of one degree only, after RemoveTreeBySheetIdAndDegreeType. Ids found
  // in both maps are added once, and sorting makes the order independent of the maps.
  for (const auto& [id, tree] : trees_[1]) {
    if (!trees_[0].contains(id)) ids.push_back(id);
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Takes the node out of its tree and drops its own links, but not the links its neighbours hold to
// it; RemoveNodeAndRelatedNodesInTree clears those first. True means that the tree exists, not
// that the node was found in it.
bool GraphStore::RemoveNode(const SegmentNodePtr& node, DegreeType degree) {
  if (node == nullptr) {
    kLog.E("RemoveNode: node_ptr is nullptr");
    return false;
  }
  SegmentTree* tree = Tree(node->grid_range().sheet_id, degree);
  if (tree == nullptr) {
    kLog.E("RemoveNode: tree was not created, sheet_id={}, degree_type={}",
           node->grid_range().sheet_id, static_cast<int32_t>(degree));
    return false;
  }
  (void)tree->Remove(node->grid_range().rect, node);
  node->ClearRelationShipSegments();
  // Code that still holds the pointer can tell by this mark that the node has left the graph.
  node->set_removed(true);
  return true;
}

ErrorRef GraphStore::RemoveNodeAndRelatedNodesInTree(const SegmentNodePtr& node, DegreeType degree,
                                                     bool remove_unlinked) {
  // A null node is logged but counts as success, so a caller sees no error.
  if (node == nullptr) {
    kLog.E("RemoveNodeAndRelatedNodesInTree: node_ptr is nullptr");
    return {};
  }
  for (const SegmentNode::RelationshipSegment& segment : node->relationship_segments()) {
    const SegmentNodePtr related = segment.related_node.lock();
    // A link whose node is gone is reported and stops the removal here. Neighbours already visited
    // stay unlinked, and `node` stays in its tree.
    if (related == nullptr) {
      const std::string message = Format("related_node_ptr should not be null. {} {}",
                                         node->grid_range().ToString(), node->key());
      GetWatcherContext().report.AddCounter("Error.RelatedNodeCannotBeNull", 1);
      kLog.E("{}", message);
      return kRelatedNodeCannotBeNull(message);
    }
    related->RemoveRelationShipSegment(node);
    // A neighbour left without links serves no dependency. If two formulas refer to one range, its
    // node stays when the first formula is removed and goes with the second.
    if (remove_unlinked && related->relationship_segments().empty()) {
      RemoveNode(related, Opposite(degree));
    }
  }
  // This has to follow the loop: RemoveNode clears the list of links that the loop walks.
  RemoveNode(node, degree);
  return {};
}

SegmentNodePtr GraphStore::AddSingleDegreeNode(const GridRange& range,
                                               const BaseFormulaNodeInfoPtr& info,
                                               DegreeType degree) {
  auto node = std::make_shared<SegmentNode>(range, info);
  LoadNodesInTree(range.sheet_id, {node}, degree);
  return node;
}

// With a key in `info`, a hit is reused when its key matches, even if its range differs; without
// one, only when its range is equal. So a request for A1:B2 without a key does not reuse a node on
// A1:C3 that overlaps it. A reused node keeps its own information record, and `info` is then not
// stored. A keyed node that the search of `range` does not reach is not found, and a second one is
// created.
SegmentNodePtr GraphStore::GetOrCreateDegreeNode(const GridRange& range,
                                                 const BaseFormulaNodeInfoPtr& info,
                                                 DegreeType degree) {
  std::vector<SegmentNodePtr> hits;
  SearchInTree(hits, range, degree);
  const bool keyed = info != nullptr && !info->key.empty();
  for (const SegmentNodePtr& hit : hits) {
    if (keyed ? hit->key() == info->key : hit->grid_range() == range) return hit;
  }
  return AddSingleDegreeNode(range, info, degree);
}

// The tree finds an entry by its rectangle, so the node must be removed under the old range before
// the new one is set. The new range may be on another sheet, whose trees are created if needed.
// Links are left alone.
void GraphStore::MoveNode(const SegmentNodePtr& node, GridRange range, DegreeType degree) {
  SegmentTree* tree = Tree(node->grid_range().sheet_id, degree);
  if (tree != nullptr) (void)tree->Remove(node->grid_range().rect, node);
  node->SetGridRange(std::move(range));
  LoadNodesInTree(node->grid_range().sheet_id, {node}, degree);
}

// Both sides record the link, because GetRefRangeByDepRange walks it from the referenced range and
// GetDepRangeByRefRange from the formula.
void GraphStore::AddRelationship(const SegmentNodePtr& a, const SegmentNodePtr& b) {
  a->AddRelationshipSegmentWithOutPartIdx(b);
  b->AddRelationshipSegmentWithOutPartIdx(a);
}

void GraphStore::AddDependency(const GridRange& formula_range, const GridRange& referenced_range,
                               const BaseFormulaNodeInfoPtr& formula_info,
                               const BaseFormulaNodeInfoPtr& referenced_info) {
  // Tested before either node is made, so an invalid range leaves no node without a link behind.
  if (formula_range.IsInvalid() || referenced_range.IsInvalid()) return;
  const SegmentNodePtr in =
      GetOrCreateDegreeNode(formula_range, formula_info, DegreeType::kInDegree);
  const SegmentNodePtr out =
      GetOrCreateDegreeNode(referenced_range, referenced_info, DegreeType::kOutDegree);
  AddRelationship(in, out);
}

void GraphStore::AddDependency(const SegmentNodePtr& in_degree_node,
                               const GridRange& referenced_range) {
  if (referenced_range.IsInvalid()) return;
  // The referenced range has no record here, so its node is matched by exact range and shared by
  // all formulas that refer to that range this way.
  AddRelationship(in_degree_node,
                  GetOrCreateDegreeNode(referenced_range, nullptr, DegreeType::kOutDegree));
}

const model::CTFormulaModel* GraphStore::ModelAt(int64_t row, int64_t col,
                                                 const std::string& sheet_id,
                                                 const SegmentNode* node) const {
  // A data source must be set before any call that needs a model; without one the check fails.
  CHECK_NOT_NULL(source_, "Uninitialized supported graph data source!");
  const CustomNodeOption option{
      .id = node != nullptr ? node->key() : std::string(), .type = custom_type_, .node = node};
  return source_->GetCellFormulaModel(row, col, sheet_id, option);
}

// Null means that the link cannot be narrowed to cells: a negative or too large index, no model,
// or a part without range information. Callers then report the whole node. The model is asked for
// at the top-left cell of the node's range.
const model::CTFormulaRangeInfo* GraphStore::GetPartByOutDegreeRelationship(
    const SegmentNode& node, int32_t part_index, CustomNodeType type) const {
  CHECK_NOT_NULL(source_, "Uninitialized supported graph data source!");
  if (part_index < 0) return nullptr;
  const GridRange& range = node.grid_range();
  const CustomNodeOption option{.id = node.key(), .type = type, .node = &node};
  const model::CTFormulaModel* model = source_->GetCellFormulaModel(
      range.rect.start.row, range.rect.start.col, range.sheet_id, option);
  if (model == nullptr) {
    kLog.E("GetPartByOutDegreeRelationship: formula_model_ptr is nullptr");
    return nullptr;
  }
  if (part_index >= model->formula_part_list_size()) return nullptr;
  const model::CTFormulaItem& part = model->formula_part_list(part_index);
  return part.has_range_info() ? &part.range_info() : nullptr;
}

// Answers which formulas are affected when `range` changes. The callback runs once per link and
// part, so one formula can be reported several times.
void GraphStore::GetRefRangeByDepRange(const GridRange& range, bool whole_nodes,
                                       const FindNodeCallback& callback) const {
  std::vector<SegmentNodePtr> hits;
  SearchInTree(hits, range, DegreeType::kOutDegree);
  for (const SegmentNodePtr& out : hits) {
    if (out->grid_range().sheet_id != range.sheet_id) continue;
    // Only the shared cells matter further on: for a node on A1:A10 and a query of A5:C20 the
    // overlap is A5:A10.
    const Rect overlap = Intersect(out->grid_range().rect, range.rect);
    if (overlap.IsInvalid()) continue;
    out->IteratePartIndex([&](int32_t part_index, const SegmentNodePtr& in) {
      CHECK_NOT_NULL(in, "GetRefRangeByDepRange: in_degree_segment_node_ptr is nullptr");
      // A copy, so the callback is handed this range and not the one stored in the node, under
      // which the tree files it.
      GridRange reported = in->grid_range();
      if (whole_nodes) {
        callback(reported, in, nullptr);
        return;
      }
      const model::CTFormulaRangeInfo* part =
          GetPartByOutDegreeRelationship(*in, part_index, custom_type_);
      if (part == nullptr) {
        callback(reported, in, nullptr);
        return;
      }
      GridRange cells = GetRefOffsetRangeByDepOffsetRangeAndPart(in->grid_range(), overlap, part);
      // An invalid result means that no formula cell reaches the overlap through this part, so
      // nothing is reported.
      if (!cells.IsInvalid()) callback(cells, in, part);
    });
  }
}

// The opposite walk to GetRefRangeByDepRange: it starts from the formulas inside `range` and
// reports what they refer to.
void GraphStore::GetDepRangeByRefRange(const GridRange& range, bool whole_nodes,
                                       const FindNodeCallback& callback) const {
  std::vector<SegmentNodePtr> hits;
  SearchInTree(hits, range, DegreeType::kInDegree);
  for (const SegmentNodePtr& in : hits) {
    if (in->grid_range().sheet_id != range.sheet_id) continue;
    const Rect overlap = Intersect(in->grid_range().rect, range.rect);
    if (overlap.IsInvalid()) continue;
    in->IteratePartIndex([&](int32_t part_index, const SegmentNodePtr& out) {
      CHECK_NOT_NULL(out, "GetDepRangeByRefRange: out_degree_segment_node_ptr is nullptr");
      GridRange whole = out->grid_range();
      if (whole_nodes) callback(whole, out, nullptr);
      // The part is read from `in` on this walk too, as the formula model belongs to the formula's
      // node and not to the range it refers to.
      const model::CTFormulaRangeInfo* part =
          GetPartByOutDegreeRelationship(*in, part_index, custom_type_);
      if (part == nullptr) {
        GridRange again = out->grid_range();
        callback(again, out, nullptr);
        return;
      }
      // The computed rectangle has no sheet of its own; it lies on the sheet of the referenced
      // node, which may differ from the formula's.
      GridRange cells(out->grid_range().sheet_id,
                      GetDepOffsetRangeByRefOffsetRangeAndPart(*part, overlap));
      if (!cells.IsInvalid()) callback(cells, out, part);
    });
  }
}

void GraphStore::CheckDegreeTree() const {
  for (const DegreeType degree : {DegreeType::kInDegree, DegreeType::kOutDegree}) {
    for (const auto& [sheet_id, tree] : Map(degree)) {
      tree->CheckBranch(kCheckBox);
      // Formula ranges must not overlap, except those of conditional formats. Referenced ranges
      // may overlap freely, since formulas can refer to A1:A10 and A5:A20 at once.
      if (degree == DegreeType::kInDegree && custom_type_ != CustomNodeType::kConditionalFormat) {
        tree->CheckIntersectedNodes();
      }
    }
  }
}

std::string GraphStore::GetCustomTypeString() const {
  switch (custom_type_) {
    case CustomNodeType::kFormula:
      return "kFormula";
    case CustomNodeType::kDataValidation:
      return "kDataValidation";
    case CustomNodeType::kConditionalFormat:
      return "kConditionalFormat";
    default:
      return "UNKNOW";
  }
}

std::string GraphStore::GetInDegreeNodesDebugString(const std::string& sheet_id) const {
  std::string text =
      GetCustomTypeString() + "-------------------graph store----------------------\n";
  std::vector<SegmentNodePtr> nodes;
  GetAllNodesBySheetIdAndDegreeType(sheet_id, DegreeType::kInDegree, nodes);
  for (const SegmentNodePtr& node : nodes) text += GetGridRangeString(node->grid_range()) + "\n";
  return text;
}

std::string GraphStore::GetInDegreeNodesRelationshipDebugString(const std::string& sheet_id) const {
  std::string text = GetCustomTypeString() +
                     "-------------------graph service releationship----------------------\n";
  std::vector<SegmentNodePtr> nodes;
  GetAllNodesBySheetIdAndDegreeType(sheet_id, DegreeType::kInDegree, nodes);
  for (const SegmentNodePtr& node : nodes) {
    text += GetGridRangeString(node->grid_range()) + "  ->  [";
    for (const SegmentNode::RelationshipSegment& segment : node->relationship_segments()) {
      // Unlike removal, this only prints "null" for a link whose node is gone, so a damaged graph
      // can still be dumped.
      const SegmentNodePtr related = segment.related_node.lock();
      text += (related != nullptr ? GetGridRangeString(related->grid_range()) : "null") + " , ";
    }
    text += "]\n";
  }
  return text;
}

void GraphStore::PrintInDegreeNodes(const std::string& sheet_id) const {
  std::cout << GetInDegreeNodesDebugString(sheet_id) << std::endl;
}

void GraphStore::PrintInDegreeNodesRelationship(const std::string& sheet_id) const {
  std::cout << GetInDegreeNodesRelationshipDebugString(sheet_id) << std::endl;
}

}  // namespace brevane::docs::core::sheet::formula
