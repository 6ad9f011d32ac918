// The data sources of the graphs: a worksheet's own copy of the sheet order (DependencyData), which
// its appliers keep current as sheets are inserted, deleted and moved; a source over the workbook's
// live sheets
// for references over runs of sheets; and the empty source of pivot tables. The formula model of
// a node is read from the node's own information record.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collab/core/sheet/formula/graph/graph_data_source.h"
#include "collab/core/sheet/object/formula_data.h"
#include "collab/core/sheet/worksheet/sheet_manager.h"

namespace brevane::docs::core::sheet {

// The two position lookups that the formula managers use.
class SheetNameAndIdCheckerApi {
 public:
  virtual ~SheetNameAndIdCheckerApi() = default;
  // Empty for an index that names no sheet.
  virtual std::string GetSheetIdByIndex(int32_t index) const = 0;
  // -1 for an id that names no sheet.
  virtual int32_t GetSheetIndexById(const std::string& sheet_id) const = 0;
};

// The model a node's record holds for the graph's kind: a cell formula, a validation's first
// formula (the empty model when it has none), a conditional-format rule's first formula. Null for
// a node without a record or another kind.
const model::CTFormulaModel* FormulaModelOfNode(const formula::CustomNodeOption& option);

// A worksheet's sheet order (its DependencyData, not owned) as the source of its graphs.
class DependencyDataSource : public formula::SupportedGraphStoreDataSource,
                             public SheetNameAndIdCheckerApi {
 public:
  explicit DependencyDataSource(const DependencyData* data) : data_(data) {}

  const model::CTFormulaModel* GetCellFormulaModel(
      int64_t, int64_t, const std::string&, const formula::CustomNodeOption& option) override {
    return FormulaModelOfNode(option);
  }
  std::optional<std::string> GetSheetIdBySheetIndex(int32_t index) const override {
    std::string id = data_->GetSheetIdByIndex(index);
    if (id.empty()) return std::nullopt;
    return id;
  }
  std::vector<std::string> GetSheetIdsAmongTwoSheets(const std::string& first,
                                                     const std::string& last) override {
    return data_->GetSheetIdsAmongTwoSheets(first, last);
  }
  bool IsSheetExist(const std::string& sheet_id) const override {
    return data_->IsSheetExist(sheet_id);
  }
  std::string GetSheetIdByIndex(int32_t index) const override {
    return data_->GetSheetIdByIndex(index);
  }
  int32_t GetSheetIndexById(const std::string& sheet_id) const override {
    return static_cast<int32_t>(data_->PositionOf(sheet_id));
  }

 private:
  const DependencyData* data_;
};

// Answers from the workbook's sheets; models come from the nodes' cell-formula records.
class ThreeDimensionDependencyData : public formula::SupportedGraphStoreDataSource,
                                     public SheetNameAndIdCheckerApi {
 public:
  explicit ThreeDimensionDependencyData(std::shared_ptr<const SheetManager> sheets)
      : sheets_(std::move(sheets)) {}

  const model::CTFormulaModel* GetCellFormulaModel(
      int64_t row, int64_t col, const std::string& sheet_id,
      const formula::CustomNodeOption& option) override;
  std::optional<std::string> GetSheetIdBySheetIndex(int32_t index) const override;
  std::vector<std::string> GetSheetIdsAmongTwoSheets(const std::string& first,
                                                     const std::string& last) override {
    return sheets_->GetSheetIdsAmongTwoSheets(first, last);
  }
  bool IsSheetExist(const std::string& sheet_id) const override {
    return sheets_->GetSheetById(sheet_id) != nullptr;
  }
  std::string GetSheetIdByIndex(int32_t index) const override;
  int32_t GetSheetIndexById(const std::string& sheet_id) const override;

 private:
  std::shared_ptr<const SheetManager> sheets_;
};

// The source of the pivot-table graph, which reads no formulas: every sheet exists, none has an id
// by position, and no run holds a sheet.
class PivotTableDependencyData : public formula::SupportedGraphStoreDataSource {
 public:
  const model::CTFormulaModel* GetCellFormulaModel(int64_t, int64_t, const std::string&,
                                                   const formula::CustomNodeOption&) override {
    return nullptr;
  }
  std::optional<std::string> GetSheetIdBySheetIndex(int32_t) const override { return std::nullopt; }
  std::vector<std::string> GetSheetIdsAmongTwoSheets(const std::string&,
                                                     const std::string&) override {
    return {};
  }
  bool IsSheetExist(const std::string&) const override { return true; }
};

}  // namespace brevane::docs::core::sheet
