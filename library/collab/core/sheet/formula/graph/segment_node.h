// The nodes of a formula dependency graph. A node is a block of one sheet: an in-degree node holds
// formula cells that share the formula read at its top-left cell, an out-degree node cells that
// such formulas read. A link joins an in-degree and an out-degree node and is recorded on both,
// with the indices of the formula parts that cause it; the nodes at either end refer to each other
// weakly, so links never keep a node alive.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collab/core/sheet/grid/location.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet::formula {

enum class DegreeType : int32_t {
  kInDegree = 0,   // blocks that hold formulas
  kOutDegree = 1,  // blocks that formulas read
};

// The kind of formula object behind the nodes of one graph.
enum class CustomNodeType : int32_t {
  kFormula = 1,
  kDataValidation = 2,
  kConditionalFormat = 3,
  kPivotTable = 4,
  kThreeDimension = 5,
};

// The kinds of dependency a formula cell holds: the numbers of the mutation schema's
// DynamicDependencyType.
enum class FormulaDependencyType : int32_t {
  kRange = 0,
  kGridStructure = 1,
  kArrayRoot = 2,
  kArrayBounds = 3,
  kCfToRange = 4,
  kDvToRange = 5,
  kCfToGridStructure = 6,
  kDvToGridStructure = 7,
  kFormulaToDocumentStructure = 8,
  kCfToDocumentStructure = 9,
  kDvToDocumentStructure = 10,
};

// The formula part that causes a link (-1 for none) and the kind of dependency.
struct RelationInfo {
  int32_t part_index = -1;
  FormulaDependencyType dependency_type = FormulaDependencyType::kRange;
  bool operator==(const RelationInfo&) const = default;
};

// The formula object behind an in-degree node. `key` names it (a rule id, a pivot table id); it is
// empty for cell formulas.
struct BaseFormulaNodeInfo {
  enum class Kind : int32_t {
    kBase = -1,
    kFormula = 0,
    kDataValidation = 1,
    kConditionalFormat = 2
  };

  std::string key;
  Kind info_type = Kind::kBase;
  // The formula of a cell formula; the rule of a validation, whose first formula stands for it.
  model::CTFormulaModel formula_model;
  model::CTDataValidation data_validation;
  // The rule of a conditional format, shared with its owner.
  std::shared_ptr<const model::CTCfRuleMsSml09> cf_rule;
};
using FormulaNodeInfo = BaseFormulaNodeInfo;
using BaseFormulaNodeInfoPtr = std::shared_ptr<const BaseFormulaNodeInfo>;

std::shared_ptr<BaseFormulaNodeInfo> MakeFormulaNodeInfo(model::CTFormulaModel model);
std::shared_ptr<BaseFormulaNodeInfo> MakeDataValidationNodeInfo(model::CTDataValidation rule);
std::shared_ptr<BaseFormulaNodeInfo> MakeConditionalFormattingNodeInfo(
    std::string rule_id, std::shared_ptr<const model::CTCfRuleMsSml09> rule);

class SegmentNode;
using SegmentNodePtr = std::shared_ptr<SegmentNode>;

class SegmentNode {
 public:
  struct RelationshipSegment {
    std::vector<RelationInfo> relation_infos;  // unique
    std::weak_ptr<SegmentNode> related_node;
  };

  explicit SegmentNode(GridRange range, BaseFormulaNodeInfoPtr info = nullptr)
      : node_info_(std::move(info)), grid_range_(std::move(range)) {}

  const GridRange& grid_range() const { return grid_range_; }
  // Moves the node; the tree that holds it must take it out first and put it back after.
  void SetGridRange(GridRange range) { grid_range_ = std::move(range); }
  const BaseFormulaNodeInfoPtr& node_info() const { return node_info_; }
  // The node info's key, empty without one.
  const std::string& key() const;
  bool removed() const { return removed_; }
  void set_removed(bool removed) { removed_ = removed; }
  const std::vector<RelationshipSegment>& relationship_segments() const { return segments_; }

  // A new segment for `other` holding (-1, kRange), whatever segments exist. Always true.
  bool AddRelationshipSegmentWithOutPartIdx(const SegmentNodePtr& other);
  // Adds (part_index, kRange), or (-1, type), to the segment for `other`, making one when there is
  // none. True when the entry is new.
  bool AddRelationShipSegment(const SegmentNodePtr& other, int32_t part_index);
  bool AddRelationShipSegment(const SegmentNodePtr& other, FormulaDependencyType type);
  // Whether a live segment for `other` exists; the part index is not consulted.
  bool hasRelationship(const SegmentNodePtr& other, int32_t part_index) const;
  // Erases the first live segment for `other`; false when there is none.
  bool RemoveRelationShipSegment(const SegmentNodePtr& other);
  void ClearRelationShipSegments() { segments_.clear(); }
  // Calls fn(part index, related node) for every entry of every segment in order; an expired
  // segment gives a null node.
  void IteratePartIndex(const std::function<void(int32_t, const SegmentNodePtr&)>& fn) const;

 private:
  std::vector<RelationshipSegment>::iterator Find(const SegmentNode* other);
  bool AddEntry(const SegmentNodePtr& other, RelationInfo info);

  BaseFormulaNodeInfoPtr node_info_;
  GridRange grid_range_;
  std::vector<RelationshipSegment> segments_;
  bool removed_ = false;
};

}  // namespace brevane::docs::core::sheet::formula
