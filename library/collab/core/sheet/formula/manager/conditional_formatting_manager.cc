/*
 * Turns conditional formatting rules into graph links from the blocks a rule formats to the ranges
 * it reads. The type of the rule picks a generator, which answers the blocks with their reads;
 * Update adds these as links, while TryUpdate adjusts the links a block already has. Nodes carry
 * the rule id as their key, and Remove and HasExistingRule match on it. CommitMutation takes dirty
 * nodes out and sends their blocks through Update again. Changes reach the graph at once, with no
 * batch to flush.
 */
#include "collab/core/sheet/formula/manager/conditional_formatting_manager.h"

#include <algorithm>

#include "collab/core/sheet/formula/change/offset_range.h"
#include "collab/core/sheet/formula/formula_model/formula_model_util.h"
#include "collab/core/sheet/formula/graph/grid_range_operations.h"
#include "collab/core/sheet/formula/tools/grid_range_tools.h"

namespace brevane::docs::core::sheet {
namespace {

using formula::DegreeType;
using formula::SegmentNodePtr;

// Exact equality: ranges that merely overlap count as different.
bool SameRange(const GridRange& a, const GridRange& b) {
  return a.sheet_id == b.sheet_id && a.rect == b.rect;
}

}  // namespace

std::vector<DependencyInfo> GenerateSingleCellDependencyInfos(
    const std::vector<GridRange>& ranges) {
  std::vector<DependencyInfo> infos;
  infos.reserve(ranges.size());
  // Each block reads itself alone: A1:A3 and C1:C3 give two entries with one read each.
  for (const GridRange& range : ranges) infos.push_back({range, {range}});
  return infos;
}

std::vector<DependencyInfo> GenerateMultiCellDependencyInfos(
    const std::vector<GridRange>& ranges, formula::SupportedGraphStoreDataSource*) {
  std::vector<DependencyInfo> infos;
  infos.reserve(ranges.size());
  // Every block reads all blocks, because a colour scale or data bar places a cell among the
  // values of the whole rule. The links grow with the square of the blocks: 3 blocks give 9.
  for (const GridRange& range : ranges) infos.push_back({range, ranges});
  return infos;
}

std::vector<DependencyInfo> GenerateOptimizedMultiCellDependencyInfos(
    const std::vector<GridRange>& ranges) {
  // One link replaces the square of links, at the price of precision: A1:A3 and C1:C3 become
  // A1:C3, so B2 counts as read too. The result has a single sheet id, so the ranges are expected
  // to share a sheet.
  const GridRange bounds = formula::GetMinimalBoundingRange(ranges);
  return {{bounds, {bounds}}};
}

std::vector<DependencyInfo> GenerateDependencyInfosFromFormula(
    const model::CTFormulaModel& model, const std::vector<GridRange>& ranges,
    formula::SupportedGraphStoreDataSource* source) {
  // These point into the model, which must outlive the loop below.
  const std::vector<const model::CTFormulaRangeInfo*> parts =
      formula_model::GetAllRangeInfoPtr(model);
  std::vector<DependencyInfo> infos;
  infos.reserve(ranges.size());
  for (const GridRange& range : ranges) {
    DependencyInfo info{range, {}};
    for (const model::CTFormulaRangeInfo* part : parts) {
      // Worked out anew for each block, since the range a reference reads depends on where the
      // formatted block lies.
      const Rect read = formula::GetDepOffsetRangeByRefOffsetRangeAndPart(*part, range.rect);
      // A reference can span several sheets; each of them gets the same rectangle as a read of its
      // own.
      for (std::string& sheet : formula::GetSheetIdsFromPart(source, *part, range.sheet_id)) {
        info.dep_ranges.emplace_back(std::move(sheet), read);
      }
    }
    // The block also reads itself, so even a formula without any reference yields a link, and with
    // it a node that can be found by rule id.
    info.dep_ranges.push_back(range);
    infos.push_back(std::move(info));
  }
  return infos;
}

std::vector<DependencyInfo> GenerateDependencyInfos(
    const std::shared_ptr<const model::CTCfRuleMsSml09>& rule, const std::vector<GridRange>& ranges,
    formula::SupportedGraphStoreDataSource* source) {
  switch (rule->type()) {
    case model::STCfType_colorScale:
    case model::STCfType_dataBar:
      return GenerateMultiCellDependencyInfos(ranges, source);
    case model::STCfType_uniqueValues:
    case model::STCfType_duplicateValues:
      return GenerateOptimizedMultiCellDependencyInfos(ranges);
    case model::STCfType_expression:
      // Without a formula there are no entries at all: Update then adds nothing, and TryUpdate
      // leaves the existing links untouched.
      if (rule->formula_model_size() == 0) return {};
      return GenerateDependencyInfosFromFormula(rule->formula_model(0), ranges, source);
    default:
      return GenerateSingleCellDependencyInfos(ranges);
  }
}

void ConditionalFormattingFormulaModelManager::Update(
    const std::string& rule_id, std::shared_ptr<const model::CTCfRuleMsSml09> rule,
    const std::vector<GridRange>& ranges) {
  const std::vector<GridRange> merged = formula::MergeNonIntersectGridRanges(ranges);
  for (const DependencyInfo& info : GenerateDependencyInfos(rule, merged, data_source_)) {
    // Each block gets its own node info, while the rule itself is shared.
    const formula::BaseFormulaNodeInfoPtr node_info =
        formula::MakeConditionalFormattingNodeInfo(rule_id, rule);
    for (const GridRange& read : info.dep_ranges) graph_.AddDependency(info.range, read, node_info);
  }
}

// Compares the links a block has with those the rule needs. If the node reads A and B and the rule
// now needs B and C, then B is struck from the list of needed reads, A becomes stale and is
// unlinked, and C, still on the list, is linked at the end.
void ConditionalFormattingFormulaModelManager::TryUpdate(
    const std::string& rule_id, std::shared_ptr<const model::CTCfRuleMsSml09> rule,
    const std::vector<GridRange>& ranges) {
  const std::vector<GridRange> merged = formula::MergeNonIntersectGridRanges(ranges);
  for (DependencyInfo& info : GenerateDependencyInfos(rule, merged, data_source_)) {
    // Ends the whole call, not just this block; blocks handled earlier keep their new links.
    if (info.range.IsInvalid()) return;
    const SegmentNodePtr node = graph_.GetOrCreateDegreeNode(
        info.range, formula::MakeConditionalFormattingNodeInfo(rule_id, rule),
        DegreeType::kInDegree);
    // Links that the rule still needs stay; those it no longer reads go.
    std::vector<SegmentNodePtr> stale;
    // Stale nodes are only collected here, because unlinking them would change the list being
    // walked.
    for (const auto& segment : node->relationship_segments()) {
      // Links hold their other node weakly, so it may already be gone.
      const SegmentNodePtr related = segment.related_node.lock();
      if (related == nullptr) continue;
      const auto kept = std::find_if(
          info.dep_ranges.begin(), info.dep_ranges.end(),
          [&](const GridRange& read) { return SameRange(read, related->grid_range()); });
      if (kept != info.dep_ranges.end()) {
        info.dep_ranges.erase(kept);
      } else {
        stale.push_back(related);
      }
    }
    for (const SegmentNodePtr& related : stale) {
      // A link is stored on both nodes and has to be taken off both. A read node that loses its
      // last link leaves the tree; one that other blocks still read stays.
      related->RemoveRelationShipSegment(node);
      node->RemoveRelationShipSegment(related);
      if (related->relationship_segments().empty()) {
        (void)graph_.RemoveNodeInTree(related, DegreeType::kOutDegree);
      }
    }
    bool met_invalid = false;
    for (const GridRange& read : info.dep_ranges) {
      if (read.IsInvalid()) {
        met_invalid = true;
        break;
      }
      // Read nodes are made without node info, as the rule belongs to the formatting side of the
      // link.
      formula::GraphStore::AddRelationship(
          node, graph_.GetOrCreateDegreeNode(read, nullptr, DegreeType::kOutDegree));
    }
    // An invalid read ends the call with the links made so far, before the check for an unlinked
    // node.
    if (met_invalid) return;
    if (node->relationship_segments().empty()) {
      (void)graph_.RemoveNodeInTree(node, DegreeType::kInDegree);
    }
  }
}

ErrorRef ConditionalFormattingFormulaModelManager::Remove(const std::string& rule_id,
                                                          const std::vector<GridRange>& ranges) {
  for (const GridRange& range : ranges) {
    std::vector<SegmentNodePtr> hits;
    graph_.SearchInTree(hits, range, DegreeType::kInDegree);
    for (const SegmentNodePtr& hit : hits) {
      // The hits were gathered before the first removal, so one of them may have left the graph
      // since. A matching node is removed as a whole, not cut down to the given range.
      if (hit->removed() || hit->key() != rule_id) continue;
      RETURN_IF_ERROR(graph_.RemoveNodeAndRelatedNodesInTree(hit, DegreeType::kInDegree));
    }
  }
  return {};
}

bool ConditionalFormattingFormulaModelManager::HasExistingRule(const std::vector<GridRange>& ranges,
                                                               const std::string& rule_id) const {
  for (const GridRange& range : ranges) {
    std::vector<SegmentNodePtr> hits;
    graph_.SearchInTree(hits, range, DegreeType::kInDegree);
    for (const SegmentNodePtr& hit : hits) {
      // One matching node is enough; the ranges need not be covered completely.
      if (hit->key() == rule_id) return true;
    }
  }
  return false;
}

ErrorRef ConditionalFormattingFormulaModelManager::CommitMutation(
    const formula::FormulaMutation& mutation) {
  ErrorOr<std::vector<SegmentNodePtr>> dirty =
      update_graph_.UpdateGraphAfterMutation(graph_, mutation);
  if (dirty.error.code() != 0) return std::move(dirty.error);
  for (const SegmentNodePtr& node : *dirty) {
    if (node->key().empty()) continue;
    // Info and range are copied before the node leaves the graph, because the block is added again
    // from them.
    const formula::BaseFormulaNodeInfoPtr info = node->node_info();
    const GridRange range = node->grid_range();
    RETURN_IF_ERROR(graph_.RemoveNodeAndRelatedNodesInTree(node, DegreeType::kInDegree));
    // The block comes back in one piece, as the graph updater left it; it is not split around
    // inserted cells as in the batch managers.
    if (!range.IsInvalid() && info->cf_rule != nullptr) Update(info->key, info->cf_rule, {range});
  }
  if (formula::GetMutationType(mutation) == formula::FormulaMutationType::kDeleteSheet) {
    RETURN_IF_ERROR(graph_.RemoveTree(formula::GetAffectedSheetId(mutation)));
  }
  return {};
}

}  // namespace brevane::docs::core::sheet
