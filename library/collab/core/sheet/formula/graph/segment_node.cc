/*
 * Builds the info records behind nodes and keeps one node's list of links. Each segment pairs a
 * weakly held neighbour with the entries that explain the link, and most methods reach it through
 * Find. A call changes this node only, so the caller must record or erase the link at the other
 * end too.
 */
#include "collab/core/sheet/formula/graph/segment_node.h"

#include <algorithm>

namespace brevane::docs::core::sheet::formula {

std::shared_ptr<BaseFormulaNodeInfo> MakeFormulaNodeInfo(model::CTFormulaModel model) {
  auto info = std::make_shared<BaseFormulaNodeInfo>();
  info->info_type = BaseFormulaNodeInfo::Kind::kFormula;
  info->formula_model = std::move(model);
  return info;
}

std::shared_ptr<BaseFormulaNodeInfo> MakeDataValidationNodeInfo(model::CTDataValidation rule) {
  auto info = std::make_shared<BaseFormulaNodeInfo>();
  info->info_type = BaseFormulaNodeInfo::Kind::kDataValidation;
  info->data_validation = std::move(rule);
  return info;
}

std::shared_ptr<BaseFormulaNodeInfo> MakeConditionalFormattingNodeInfo(
    std::string rule_id, std::shared_ptr<const model::CTCfRuleMsSml09> rule) {
  auto info = std::make_shared<BaseFormulaNodeInfo>();
  info->key = std::move(rule_id);
  info->info_type = BaseFormulaNodeInfo::Kind::kConditionalFormat;
  info->cf_rule = std::move(rule);
  return info;
}

const std::string& SegmentNode::key() const {
  // Gives the returned reference something that outlives the call when the node has no info.
  static const std::string kNone;
  return node_info_ != nullptr ? node_info_->key : kNone;
}

// Matches by address among neighbours still alive. An expired segment never matches, not even a
// null `other`, so it stays in the list until the segments are cleared.
std::vector<SegmentNode::RelationshipSegment>::iterator SegmentNode::Find(
    const SegmentNode* other) {
  return std::find_if(segments_.begin(), segments_.end(), [other](const RelationshipSegment& s) {
    const SegmentNodePtr node = s.related_node.lock();
    return node != nullptr && node.get() == other;
  });
}

bool SegmentNode::AddRelationshipSegmentWithOutPartIdx(const SegmentNodePtr& other) {
  // Skips Find on purpose, so a second call for the same node adds a second segment. Later lookups
  // meet only the first.
  segments_.push_back({{RelationInfo{}}, other});
  return true;
}

bool SegmentNode::AddEntry(const SegmentNodePtr& other, RelationInfo info) {
  const auto segment = Find(other.get());
  if (segment == segments_.end()) {
    segments_.push_back({{info}, other});
    return true;
  }
  // Adding part 0, then part 2, leaves one segment with two entries; adding part 0 again changes
  // nothing and returns false.
  std::vector<RelationInfo>& infos = segment->relation_infos;
  if (std::find(infos.begin(), infos.end(), info) != infos.end()) return false;
  infos.push_back(info);
  return true;
}

bool SegmentNode::AddRelationShipSegment(const SegmentNodePtr& other, int32_t part_index) {
  return AddEntry(other, {part_index, FormulaDependencyType::kRange});
}

bool SegmentNode::AddRelationShipSegment(const SegmentNodePtr& other, FormulaDependencyType type) {
  return AddEntry(other, {-1, type});
}

bool SegmentNode::hasRelationship(const SegmentNodePtr& other, int32_t /*part_index*/) const {
  // The cast only reaches the non-const Find; the iterator is compared and nothing is written.
  return const_cast<SegmentNode*>(this)->Find(other.get()) != segments_.end();
}

bool SegmentNode::RemoveRelationShipSegment(const SegmentNodePtr& other) {
  const auto segment = Find(other.get());
  if (segment == segments_.end()) return false;
  segments_.erase(segment);
  return true;
}

void SegmentNode::IteratePartIndex(
    const std::function<void(int32_t, const SegmentNodePtr&)>& fn) const {
  for (const RelationshipSegment& segment : segments_) {
    // The lock holds the neighbour alive through the calls for its entries. `fn` must not add or
    // erase entries on this node, since that can invalidate both loops.
    const SegmentNodePtr node = segment.related_node.lock();
    for (const RelationInfo& info : segment.relation_infos) fn(info.part_index, node);
  }
}

}  // namespace brevane::docs::core::sheet::formula
