/*
 * Keeps range-to-range links in a graph whose nodes carry no formula record, and takes them out
 * again when results or the sheet layout change. The adding methods tie an in-degree node to an
 * out-degree node; the queries mostly start from the in-degree nodes over a range and pick links
 * by their kind. A link points weakly at its other node, so readers that need that node lock the
 * pointer and pass over it when it has gone. Structural changes go through the updater first, and
 * nodes whose range came out invalid are then removed.
 */
#include "collab/core/sheet/formula/manager/dynamic_dependency_manager.h"

#include <algorithm>

namespace brevane::docs::core::sheet {
namespace {

using formula::DegreeType;
using formula::FormulaDependencyType;
using formula::SegmentNode;
using formula::SegmentNodePtr;

// A segment can carry several relation infos, so kinds do not exclude each other: one matching
// info is enough, and the same segment may answer true for two kinds.
bool Holds(const SegmentNode::RelationshipSegment& segment, FormulaDependencyType type) {
  return std::any_of(
      segment.relation_infos.begin(), segment.relation_infos.end(),
      [type](const formula::RelationInfo& info) { return info.dependency_type == type; });
}

// Links of `type` on both nodes, the in-degree node first.
void Link(const SegmentNodePtr& in, const SegmentNodePtr& out, FormulaDependencyType type) {
  // Each node stores its own side of a link, so both calls are needed: GetArrayRoots reads the
  // link from the in-degree node, GetArrayFormulaRange from the out-degree node.
  in->AddRelationShipSegment(out, type);
  out->AddRelationShipSegment(in, type);
}

}  // namespace

bool DependencyGraphManager::IsReferringTo(const std::string& sheet_id) const {
  return graph_.GetTreeBySheetIdAndDegreeType(sheet_id, DegreeType::kOutDegree) != nullptr;
}

bool DependencyGraphManager::IsReferredBy(const std::string& sheet_id) const {
  return graph_.GetTreeBySheetIdAndDegreeType(sheet_id, DegreeType::kInDegree) != nullptr;
}

std::vector<SegmentNodePtr> DependencyGraphManager::GetInDegreeNodes(
    const std::string& sheet_id) const {
  std::vector<SegmentNodePtr> nodes;
  graph_.GetAllNodesBySheetIdAndDegreeType(sheet_id, DegreeType::kInDegree, nodes);
  return nodes;
}

std::vector<SegmentNodePtr> DependencyGraphManager::Hits(const GridRange& range) const {
  std::vector<SegmentNodePtr> hits;
  graph_.SearchInTree(hits, range, DegreeType::kInDegree);
  return hits;
}

ErrorRef DependencyGraphManager::RemoveDependency(const GridRange& range) {
  for (const SegmentNodePtr& hit : Hits(range)) {
    // The hits were collected before the first removal, so a node may already have left the graph
    // when its turn comes.
    if (hit->removed()) continue;
    RETURN_IF_ERROR(graph_.RemoveNodeAndRelatedNodesInTree(hit, DegreeType::kInDegree));
  }
  return {};
}

ErrorRef DependencyGraphManager::CommitMutation(const formula::FormulaMutation& mutation) {
  // The updater has to run first, because the loop below picks the nodes to remove by the invalid
  // range it leaves on them.
  ErrorOr<std::vector<SegmentNodePtr>> dirty =
      update_graph_.UpdateGraphAfterMutation(graph_, mutation);
  if (dirty.error.code() != 0) return std::move(dirty.error);
  for (const SegmentNodePtr& node : *dirty) {
    if (!node->grid_range().IsInvalid()) continue;
    RETURN_IF_ERROR(graph_.RemoveNodeAndRelatedNodesInTree(node, DegreeType::kInDegree));
  }
  // A deleted sheet's tree is dropped last, after the nodes with invalid ranges have been unlinked
  // one by one.
  if (formula::GetMutationType(mutation) == formula::FormulaMutationType::kDeleteSheet) {
    RETURN_IF_ERROR(graph_.RemoveTree(formula::GetAffectedSheetId(mutation)));
  }
  return {};
}

// ---- Dynamic dependencies ----

void DynamicDependencyManager::AddDynamicDependency(const GridRange& range,
                                                    const GridRange& dep_range) {
  // No link kind is named here; the two array methods below fetch their nodes themselves in order
  // to name one.
  graph_.AddDependency(range, dep_range, nullptr);
}

void DynamicDependencyManager::AddArrayRootDependency(const GridRange& range,
                                                      const GridRange& dep_range) {
  // For a formula in A1 that spills into A1:A3, A1 becomes the in-degree node and A1:A3 the
  // out-degree node, so a search among out-degree nodes for A2 finds the array.
  const SegmentNodePtr in = graph_.GetOrCreateDegreeNode(range, nullptr, DegreeType::kInDegree);
  const SegmentNodePtr out =
      graph_.GetOrCreateDegreeNode(dep_range, nullptr, DegreeType::kOutDegree);
  Link(in, out, FormulaDependencyType::kArrayRoot);
}

void DynamicDependencyManager::AddArrayBoundsDependency(const GridRange& range,
                                                        const GridRange& dep_range) {
  // The sides are the reverse of AddArrayRootDependency: the result is what depends. With a
  // formula in A1 and the result A1:A3, A1:A3 is the in-degree node and A1 the out-degree node,
  // which is why RemoveBoundsDependency searches by `dep_range`.
  const SegmentNodePtr in = graph_.GetOrCreateDegreeNode(dep_range, nullptr, DegreeType::kInDegree);
  const SegmentNodePtr out = graph_.GetOrCreateDegreeNode(range, nullptr, DegreeType::kOutDegree);
  Link(in, out, FormulaDependencyType::kArrayBounds);
}

ErrorRef DynamicDependencyManager::RemoveBoundsDependency(const GridRange& range,
                                                          const GridRange& dep_range) {
  for (const SegmentNodePtr& hit : Hits(dep_range)) {
    for (const auto& segment : hit->relationship_segments()) {
      if (!Holds(segment, FormulaDependencyType::kArrayBounds)) continue;
      const SegmentNodePtr bound = segment.related_node.lock();
      // The bound must match in sheet and in rectangle; overlap is not enough. A node bound to A1
      // stays when `range` is A1:A2.
      if (bound == nullptr || bound->grid_range().sheet_id != range.sheet_id ||
          bound->grid_range().rect != range.rect) {
        continue;
      }
      (void)graph_.RemoveNodeAndRelatedNodesInTree(hit, DegreeType::kInDegree);
      // The removal may alter the segments being walked, so the walk has to end here. One matching
      // link is enough to remove the node.
      break;
    }
  }
  return {};
}

DynamicDependencyManager::ArrayRoots DynamicDependencyManager::GetArrayRoots(
    const std::string& sheet_id) const {
  ArrayRoots roots;
  for (const SegmentNodePtr& node : GetInDegreeNodes(sheet_id)) {
    const auto& segments = node->relationship_segments();
    const auto root = std::find_if(segments.begin(), segments.end(), [](const auto& segment) {
      return Holds(segment, FormulaDependencyType::kArrayRoot);
    });
    if (root == segments.end()) continue;
    if (const SegmentNodePtr array = root->related_node.lock()) {
      const Location& at = node->grid_range().rect.start;
      // The key is the first cell of the root's range. If two nodes start at the same cell,
      // try_emplace keeps the range met first.
      roots.try_emplace(std::pair(at.row, at.col), array->grid_range());
    }
  }
  return roots;
}

std::optional<GridRange> DynamicDependencyManager::GetArrayFormulaRange(
    int32_t row, int32_t col, const std::string& sheet_id) const {
  std::vector<SegmentNodePtr> hits;
  // The spilled range is the out-degree side of an array link. Ranges that formulas merely read
  // lie on that side too, so a hit counts only when one of its links is of the array-root kind.
  graph_.SearchInTree(hits, GridRange(sheet_id, {row, col}, {row, col}), DegreeType::kOutDegree);
  for (const SegmentNodePtr& hit : hits) {
    for (const auto& segment : hit->relationship_segments()) {
      if (Holds(segment, FormulaDependencyType::kArrayRoot)) return hit->grid_range();
    }
  }
  return std::nullopt;
}

std::vector<GridRange> DynamicDependencyManager::GetNeedClearArrayFormulaRanges(
    const GridRange& range) const {
  std::vector<GridRange> ranges;
  for (const SegmentNodePtr& hit : Hits(range)) {
    // A node without links has no result range to follow, so its own range is answered instead.
    if (hit->relationship_segments().empty()) ranges.push_back(hit->grid_range());
    for (const auto& segment : hit->relationship_segments()) {
      if (!Holds(segment, FormulaDependencyType::kArrayRoot)) continue;
      if (const SegmentNodePtr result = segment.related_node.lock()) {
        ranges.push_back(result->grid_range());
      }
    }
  }
  return ranges;
}

std::vector<GridRange> DynamicDependencyManager::GetNeedClearDynamicDeps(
    const GridRange& range) const {
  std::vector<GridRange> ranges;
  for (const SegmentNodePtr& hit : Hits(range)) {
    if (hit->relationship_segments().empty()) ranges.push_back(hit->grid_range());
    for (const auto& segment : hit->relationship_segments()) {
      // A formula in B1 with two links of this kind puts B1 in the answer twice; duplicates are
      // not merged here.
      if (Holds(segment, FormulaDependencyType::kRange)) ranges.push_back(hit->grid_range());
    }
  }
  return ranges;
}

// ---- Whole-sheet dependencies ----

void FullTableDependencyManager::AddFullTableDependency(const GridRange& range,
                                                        const std::string& sheet_id) {
  graph_.AddDependency(range, formula::GetFullTableGridRange(sheet_id), nullptr);
}

std::vector<GridRange> FullTableDependencyManager::GetNeedClearGridStructureDeps(
    const GridRange& range) const {
  std::vector<GridRange> ranges;
  for (const SegmentNodePtr& hit : Hits(range)) {
    for (const auto& segment : hit->relationship_segments()) {
      // Unlike in the two queries above, a formula without links adds nothing.
      if (Holds(segment, FormulaDependencyType::kGridStructure)) {
        ranges.push_back(hit->grid_range());
      }
    }
  }
  return ranges;
}

}  // namespace brevane::docs::core::sheet
