// The managers of formulas that live in cells: a worksheet's cell formulas, its validated cells,
// and the workbook's formulas whose references span runs of sheets; and the pivot-table record of
// which ranges each pivot table reads.
//
// The first three keep one pending change per cell and hand a batch to the graph on Flush, which
// merges cells of equal formula models into blocks. A structural change reaches them through
// CommitMutation: the nodes it made dirty leave the graph and come back over their new blocks,
// less inserted cells; nodes whose range vanished stay out. A formula that holds a broken reference
// comes back with the references it still reads.
#pragma once

#include <absl/container/flat_hash_map.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bedrock/error/error.h"
#include "collab/core/sheet/formula/graph/dependency_data.h"
#include "collab/core/sheet/formula/manager/formula_model_manager.h"

namespace brevane::docs::core::sheet {

// "s1-3-12" for the sheet s1, row 3 and column 12. Callers pass cells of a sheet.
std::string GetKey(const std::string& sheet_id, int32_t row, int32_t col);

namespace formula_model {

// A listed formula cell. Valid until the next change of the graph it came from.
class Node {
 public:
  virtual ~Node() = default;
  virtual const model::CTFormulaModel& formula_model() const = 0;
};

class FormulaNode : public Node {
 public:
  FormulaNode(int32_t row, int32_t col, std::string sheet_id, const model::CTFormulaModel* model)
      : row(row), col(col), sheet_id(std::move(sheet_id)), model(model) {}
  const model::CTFormulaModel& formula_model() const override { return *model; }

  int32_t row;
  int32_t col;
  std::string sheet_id;
  const model::CTFormulaModel* model;  // not owned
};

// A block of cells that share one formula model.
struct FormulaRangeNode {
  const model::CTFormulaModel* formula_model;  // not owned
  GridRange range;
};

class DataValidationNode : public Node {
 public:
  DataValidationNode(int32_t row, int32_t col, std::string sheet_id,
                     const model::CTDataValidation* rule)
      : row(row), col(col), sheet_id(std::move(sheet_id)), rule(rule) {}
  // The rule's first formula; the empty model for a rule without one.
  const model::CTFormulaModel& formula_model() const override;

  int32_t row;
  int32_t col;
  std::string sheet_id;
  const model::CTDataValidation* rule;  // not owned
};

}  // namespace formula_model

// The pending-change protocol shared by the cell, validation and cross-sheet managers. Update and
// Remove record a change per cell, a later one replacing an earlier one of the same cell; they
// refuse a negative row or column with 12002 and record nothing then. A formula that reads no
// cell (text, numbers, broken references) is recorded as a removal: nothing depends on it, so
// the graph and its listings leave it out. Flush hands the batch to
// the graph in sheet, row and column order and clears it only on success.
class CellBatchManager : public FormulaModelManager {
 public:
  using FormulaModelManager::FormulaModelManager;

  ErrorRef Flush();
  size_t pending_changes() const;
  // Whether a change of a cell of `cells` on `sheet_id` waits for the next flush: the graph does
  // not know of it yet.
  bool HasPendingChange(const std::string& sheet_id, const Rect& cells) const;
  // Whether a formula kept as text that may read cells was recorded since the last Forget: the
  // graph holds no links for it until it is parsed and recorded again.
  bool met_unparsed_formulas() const { return met_unparsed_formulas_; }
  void ForgetUnparsedFormulas() { met_unparsed_formulas_ = false; }
  ErrorRef CommitMutation(const formula::FormulaMutation& mutation) override;

 protected:
  ErrorRef Record(int32_t row, int32_t col, const std::string& sheet_id,
                  formula::BaseFormulaNodeInfoPtr info, const model::CTFormulaModel* model);
  // The model that stands for the cells of a node: the formula, or the rule's first formula.
  virtual const model::CTFormulaModel* ModelOf(const formula::BaseFormulaNodeInfo& info) const;
  // The in-degree nodes of every sheet, sheet by sheet in the order of their ids.
  std::vector<formula::SegmentNodePtr> AllInDegreeNodes() const {
    return GetAllRelatedInDegreeNodes();
  }

 private:
  struct Pending {
    const model::CTFormulaModel* model;
    formula::BaseFormulaNodeInfoPtr info;
  };
  // Rows above columns, so that the keys sort as the cells do.
  static uint64_t CellKey(int32_t row, int32_t col) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(row)) << 32) | static_cast<uint32_t>(col);
  }

  // By sheet id, then by cell. The text key of a cell is GetKey's; these keys order the same.
  std::map<std::string, absl::flat_hash_map<uint64_t, Pending>> changed_nodes_;
  absl::flat_hash_map<uint64_t, Pending>* pending_sheet_ = nullptr;
  std::string pending_sheet_id_;
  // Changes recorded since the last flush; replacements count again, so 0 means none.
  size_t pending_count_ = 0;
  bool met_unparsed_formulas_ = false;
};

// The formulas of a worksheet's cells (and of cells on other sheets that read it).
class CellFormulaModelManager : public CellBatchManager {
 public:
  explicit CellFormulaModelManager(formula::SupportedGraphStoreDataSource* source,
                                   formula::CustomNodeType type = formula::CustomNodeType::kFormula)
      : CellBatchManager(type, source) {}

  ErrorRef Update(int32_t row, int32_t col, formula::BaseFormulaNodeInfoPtr info,
                  const std::string& sheet_id);
  ErrorRef Update(int32_t row, int32_t col, const model::CTFormulaModel& model,
                  const std::string& sheet_id);
  // Every cell of `rect` shares one copy of the model. A rectangle with an end before its start
  // records nothing.
  ErrorRef Update(const Rect& rect, const model::CTFormulaModel& model,
                  const std::string& sheet_id);
  ErrorRef Remove(int32_t row, int32_t col, const std::string& sheet_id);
  ErrorRef Remove(const Rect& rect, const std::string& sheet_id);

  // One entry per cell of every in-degree node, rows before columns.
  std::vector<formula_model::FormulaNode> GetInDegreeCellFormulaNodes() const;
  // One entry per in-degree node.
  std::vector<formula_model::FormulaRangeNode> GetInDegreeCellFormulaRangeNodes() const;
};

// The workbook's formulas whose references span a run of sheets. Its graph updater leaves node
// ranges where they were under row and column changes; the dirty cells come back over the
// shifted pieces that CommitMutation computes.
class ThreeDimensionFormulaModelManager : public CellFormulaModelManager {
 public:
  explicit ThreeDimensionFormulaModelManager(std::shared_ptr<const SheetManager> sheets);

 private:
  ThreeDimensionDependencyData dependency_data_;
};

// The rules of a worksheet's validated cells; a rule's first formula stands for it in the graph.
class DataValidationFormulaModelManager : public CellBatchManager {
 public:
  explicit DataValidationFormulaModelManager(formula::SupportedGraphStoreDataSource* source)
      : CellBatchManager(formula::CustomNodeType::kDataValidation, source) {}

  // Each refuses a rule without a first formula with 12002.
  ErrorRef Update(const std::string& sheet_id, int32_t row, int32_t col,
                  formula::BaseFormulaNodeInfoPtr info);
  ErrorRef Update(const std::string& sheet_id, const model::CTDataValidation& rule,
                  const GridRange& range);
  ErrorRef Update(const std::string& sheet_id, int32_t row, int32_t col,
                  const model::CTDataValidation& rule);
  // Uses the range's bounds only; the cells are those of `sheet_id`.
  ErrorRef Remove(const std::string& sheet_id, const GridRange& range);
  ErrorRef Remove(const std::string& sheet_id, int32_t row, int32_t col);

  std::vector<formula_model::DataValidationNode> GetInDegreeDvFormulaNodes() const;

 protected:
  const model::CTFormulaModel* ModelOf(const formula::BaseFormulaNodeInfo& info) const override;
};

// Which ranges each pivot table reads. Structural changes leave it alone.
class PivotTableFormulaModelManager : public FormulaModelManager {
 public:
  PivotTableFormulaModelManager()
      : FormulaModelManager(formula::CustomNodeType::kPivotTable, &source_) {}

  // Nothing is recorded when either range is invalid.
  void Update(const std::string& pivot_table_id, const GridRange& range, const GridRange& source);
  // Removes the table's nodes of the sheet with the read nodes left without links.
  void Remove(const std::string& pivot_table_id, const std::string& sheet_id);
  ErrorRef CommitMutation(const formula::FormulaMutation&) override { return {}; }

 private:
  PivotTableDependencyData source_;
};

}  // namespace brevane::docs::core::sheet
