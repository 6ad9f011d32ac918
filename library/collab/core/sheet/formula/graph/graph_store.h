// One dependency graph of one kind of formula object over all sheets of a workbook: per sheet an
// in-degree tree of formula blocks and an out-degree tree of the blocks they read. The store finds
// or creates nodes, links them, removes them with their links, and answers which formula cells
// read given cells and which cells given formula cells read, refined part by part.
//
// Trees own their nodes; links are weak both ways. The store is used by one thread at a time.
#pragma once

#include <absl/container/flat_hash_map.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bedrock/error/error.h"
#include "collab/core/sheet/formula/graph/graph_data_source.h"
#include "collab/core/sheet/formula/graph/segment_node.h"
#include "collab/core/sheet/grid/range_rtree.h"

namespace brevane::docs::core::sheet::formula {

inline constexpr ErrorConst kRelatedNodeCannotBeNull{12067, "related node cannot be null"};

// The spatial index of one sheet's nodes of one degree, each node under its block.
class SegmentTree : public RangeRTree<SegmentNodePtr> {
 public:
  // Appends the nodes whose blocks overlap `range` (closed bounds), in search order.
  void SearchNodes(std::vector<SegmentNodePtr>& out, const Rect& range) const;
  // Appends every node, depth first in slot order.
  void GetAllNodes(std::vector<SegmentNodePtr>& out) const;
  std::vector<SegmentNodePtr> GetAllNodes() const;
  // Aborts when the blocks of two nodes intersect, whatever their sheets.
  void CheckIntersectedNodes() const;
  // Aborts when a box of the tree leaves the box above it, those of its top level `parent`, or
  // has a coordinate below 0.
  void CheckBranch(const Box& parent) const;
};

// Called with a block, the node at the other end of a link, and the formula part that links them
// (null when the link names none or the whole node is reported).
using FindNodeCallback = std::function<void(GridRange& range, const SegmentNodePtr& node,
                                            const model::CTFormulaRangeInfo* part)>;

// Rows 0 to 1048576 and columns 0 to 16384 of the sheet: the whole table of a formula.
GridRange GetFullTableGridRange(const std::string& sheet_id);
// "B3, 2,1" for one cell, "A1:C2, 0,0,1,2, s1" for a block.
std::string GetGridRangeString(const GridRange& range);

// Hears when a store first holds a tree for a sheet, of either degree, and when it holds none for
// it any more. The store calls it after the change; it must not change the store.
class SheetTreesListener {
 public:
  virtual ~SheetTreesListener() = default;
  virtual void OnSheetTrees(const std::string& sheet_id, bool present) = 0;
};

class GraphStore {
 public:
  // `source` is not owned and may be null; the part lookups then abort.
  GraphStore(CustomNodeType type, SupportedGraphStoreDataSource* source)
      : custom_type_(type), source_(source) {}
  virtual ~GraphStore() = default;

  CustomNodeType GetCustomType() const { return custom_type_; }
  SupportedGraphStoreDataSource* data_source() const { return source_; }

  // ---- Trees ----
  void CreateTree(const std::string& sheet_id);
  // Removes every node of the sheet's trees with its links; fails with kRelatedNodeCannotBeNull
  // on a broken link, leaving the nodes not yet removed.
  ErrorRef RemoveTree(const std::string& sheet_id);
  ErrorRef RemoveTreeBySheetIdAndDegreeType(const std::string& sheet_id, DegreeType degree);
  void LoadNodesInTree(const std::string& sheet_id, const std::vector<SegmentNodePtr>& nodes,
                       DegreeType degree);
  // Appends the nodes whose blocks overlap `range` (closed bounds) on its sheet, in search order.
  void SearchInTree(std::vector<SegmentNodePtr>& out, const GridRange& range,
                    DegreeType degree) const;
  const SegmentTree* GetTreeBySheetIdAndDegreeType(const std::string& sheet_id,
                                                   DegreeType degree) const;
  void GetAllNodesBySheetIdAndDegreeType(const std::string& sheet_id, DegreeType degree,
                                         std::vector<SegmentNodePtr>& out) const;
  // The sheet ids that have trees, sorted.
  std::vector<std::string> GetSheetIds() const;
  void ClearAll();
  // Not owned; null for none. It outlives the store or is reset before it goes.
  void set_trees_listener(SheetTreesListener* listener) { listener_ = listener; }

  // ---- Nodes and links ----
  // Takes the node out of its tree, clears its links and marks it removed; false for a null node or
  // a sheet without trees.
  bool RemoveNode(const SegmentNodePtr& node, DegreeType degree);
  // Unlinks the node from every related node, removing related nodes left without links when
  // `remove_unlinked`, then removes the node.
  ErrorRef RemoveNodeAndRelatedNodesInTree(const SegmentNodePtr& node, DegreeType degree,
                                           bool remove_unlinked = true);
  ErrorRef RemoveNodeInTree(const SegmentNodePtr& node, DegreeType degree) {
    return RemoveNodeAndRelatedNodesInTree(node, degree, false);
  }
  // The node of `range`: with a keyed info, an overlapping node of the same key; otherwise one of
  // exactly this range; else a new one.
  SegmentNodePtr GetOrCreateDegreeNode(const GridRange& range, const BaseFormulaNodeInfoPtr& info,
                                       DegreeType degree);
  SegmentNodePtr AddSingleDegreeNode(const GridRange& range, const BaseFormulaNodeInfoPtr& info,
                                     DegreeType degree);
  // Links the node of a formula block with the node of a block it reads; invalid ranges add
  // nothing.
  void AddDependency(const GridRange& formula_range, const GridRange& referenced_range,
                     const BaseFormulaNodeInfoPtr& formula_info,
                     const BaseFormulaNodeInfoPtr& referenced_info = nullptr);
  void AddDependency(const SegmentNodePtr& in_degree_node, const GridRange& referenced_range);
  // Gives a node of the tree of `degree` a new block, keeping its links.
  void MoveNode(const SegmentNodePtr& node, GridRange range, DegreeType degree);
  // One segment without a part on each node for the other.
  static void AddRelationship(const SegmentNodePtr& a, const SegmentNodePtr& b);

  // ---- Queries ----
  // The formula cells that read `range`: per link, the cells of the in-degree node whose part
  // reads the overlap, or the whole node with `whole_nodes` or for a link without a part.
  void GetRefRangeByDepRange(const GridRange& range, bool whole_nodes,
                             const FindNodeCallback& callback) const;
  void GetRefRangeByDepRange(const GridRange& range, const FindNodeCallback& callback) const {
    GetRefRangeByDepRange(range, false, callback);
  }
  // The cells that the formulas of `range` read, per link.
  void GetDepRangeByRefRange(const GridRange& range, bool whole_nodes,
                             const FindNodeCallback& callback) const;
  void GetDepRangeByRefRange(const GridRange& range, const FindNodeCallback& callback) const {
    GetDepRangeByRefRange(range, false, callback);
  }
  // The reference part `part_index` of the formula at the node's top-left cell, or null.
  const model::CTFormulaRangeInfo* GetPartByOutDegreeRelationship(const SegmentNode& node,
                                                                  int32_t part_index,
                                                                  CustomNodeType type) const;

  // ---- Diagnostics ----
  // Aborts when two in-degree nodes of a sheet overlap (conditional formats excepted) or a tree's
  // rectangles do not nest.
  void CheckDegreeTree() const;
  std::string GetCustomTypeString() const;
  std::string GetInDegreeNodesDebugString(const std::string& sheet_id) const;
  std::string GetInDegreeNodesRelationshipDebugString(const std::string& sheet_id) const;
  void PrintInDegreeNodes(const std::string& sheet_id) const;
  void PrintInDegreeNodesRelationship(const std::string& sheet_id) const;

 protected:
  // The formula model behind a node or a piece of it, read at (row, col).
  const model::CTFormulaModel* ModelAt(int64_t row, int64_t col, const std::string& sheet_id,
                                       const SegmentNode* node) const;

 private:
  using TreeMap = absl::flat_hash_map<std::string, std::unique_ptr<SegmentTree>>;
  TreeMap& Map(DegreeType degree) { return trees_[degree == DegreeType::kInDegree ? 0 : 1]; }
  const TreeMap& Map(DegreeType degree) const {
    return trees_[degree == DegreeType::kInDegree ? 0 : 1];
  }
  SegmentTree* Tree(const std::string& sheet_id, DegreeType degree);

  CustomNodeType custom_type_;
  SupportedGraphStoreDataSource* source_;
  bool HasTrees(const std::string& sheet_id) const {
    return trees_[0].contains(sheet_id) || trees_[1].contains(sheet_id);
  }

  TreeMap trees_[2];  // in-degree, out-degree
  SheetTreesListener* listener_ = nullptr;
};

}  // namespace brevane::docs::core::sheet::formula
