// The bases of the formula model managers. Every kind of formula a workbook holds (cell formulas,
// validation and conditional-format rules, pivot-table sources, references over runs of sheets)
// lives in one manager, which owns one dependency graph and brings it up to date when rows,
// columns or sheets are inserted, deleted or moved.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "bedrock/error/error.h"
#include "collab/core/sheet/formula/change/formula_mutation.h"
#include "collab/core/sheet/formula/graph/mergeable_graph.h"
#include "collab/core/sheet/formula/graph/update_graph.h"
#include "collab/ooxml/pb/sheet.pb.h"

namespace brevane::docs::core::sheet {

// What follows structural changes. Each entry point builds one change record and passes it to
// CommitMutation, which must not keep it.
class DimensionAwareManager {
 public:
  virtual ~DimensionAwareManager() = default;

  virtual ErrorRef CommitMutation(const formula::FormulaMutation& mutation) = 0;

  // Rows for STDimensionType_row, columns for any other type. Index and count beyond 32 bits are
  // held at the largest 32-bit value.
  ErrorRef InsertDimension(model::STDimensionType type, const std::string& sheet_id, uint64_t index,
                           uint64_t count);
  ErrorRef DeleteDimension(model::STDimensionType type, const std::string& sheet_id, uint64_t index,
                           uint64_t count);
  ErrorRef MoveSheet(int32_t index);
  ErrorRef DeleteSheet(const std::string& sheet_id);
  ErrorRef InsertSheet(const std::string& sheet_id, int32_t index);
};

// Passes one change to every manager in turn and answers the first failure, after which the
// remaining managers are not told.
ErrorRef CommitMutationToManagers(std::span<DimensionAwareManager* const> managers,
                                  const formula::FormulaMutation& mutation);

// One reference of a formula over a run of sheets, and the node of that formula.
struct ThreeDimensionReferenceInfo {
  std::string start_sheet_id;
  std::string end_sheet_id;
  formula::SegmentNodePtr node;
};

class FormulaModelManager : public DimensionAwareManager {
 public:
  // `source` is not owned and must outlive the manager.
  FormulaModelManager(formula::CustomNodeType type, formula::SupportedGraphStoreDataSource* source)
      : custom_node_type_(type),
        graph_(type, source),
        update_graph_(source),
        data_source_(source) {}
  FormulaModelManager(const FormulaModelManager&) = delete;
  FormulaModelManager& operator=(const FormulaModelManager&) = delete;

  formula::CustomNodeType custom_node_type() const { return custom_node_type_; }
  formula::MergeableGraph& graph() { return graph_; }
  const formula::MergeableGraph& graph() const { return graph_; }

  // Whether the graph has read blocks, or formula blocks, on the sheet.
  bool IsReferringTo(const std::string& sheet_id) const;
  bool IsReferredBy(const std::string& sheet_id) const;
  std::vector<formula::SegmentNodePtr> GetInDegreeNodes(const std::string& sheet_id) const;
  std::vector<formula::SegmentNodePtr> GetOutDegreeNodes(const std::string& sheet_id) const;
  // The in-degree nodes of the sheet, then its out-degree nodes.
  std::vector<formula::SegmentNodePtr> GetAllNodes(const std::string& sheet_id) const;
  // Every in-degree node, sheet by sheet in the order of their ids.
  std::vector<formula::SegmentNodePtr> GetAllRelatedInDegreeNodes() const;
  // Every reference over a run of sheets, per formula node in the order above, per part in order.
  std::vector<ThreeDimensionReferenceInfo> GetAllRelatedThreeDimensionDependencies() const;
  void PrintInDegreeNodes(const std::string& sheet_id) const {
    graph_.PrintInDegreeNodes(sheet_id);
  }
  void PrintInDegreeNodesRelationship(const std::string& sheet_id) const {
    graph_.PrintInDegreeNodesRelationship(sheet_id);
  }

 protected:
  formula::CustomNodeType custom_node_type_;
  formula::MergeableGraph graph_;
  formula::UpdateGraph update_graph_;
  formula::SupportedGraphStoreDataSource* data_source_;
};

}  // namespace brevane::docs::core::sheet
