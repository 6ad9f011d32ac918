// The formula managers of a workbook, kept beside it: per loaded worksheet its cell, validation,
// conditional-format, dynamic and whole-sheet managers over the worksheet's own sheet order, and
// for the workbook the managers of references over runs of sheets and of pivot tables.
//
// A worksheet's managers hold the formulas the worksheet supports: its own, and every formula on
// another sheet that reads it, directly or through a run of sheets. They are derived from the
// workbook's content: GetFormulaSupport builds them from it when the workbook has none (a new
// workbook, a copy, or one a failed command was rolled back into), and the appliers keep them
// current after that.
#pragma once

#include <absl/container/flat_hash_map.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "bedrock/error/error.h"
#include "collab/core/sheet/formula/graph/dependency_data.h"
#include "collab/core/sheet/formula/manager/cell_formula_manager.h"
#include "collab/core/sheet/formula/manager/conditional_formatting_manager.h"
#include "collab/core/sheet/formula/manager/dynamic_dependency_manager.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet {

// A grid sheet's own sheet order, read through the sheet manager on every call, so that it follows
// the sheet's copies. A sheet that is gone has an empty order.
class SheetDependencySource : public formula::SupportedGraphStoreDataSource,
                              public SheetNameAndIdCheckerApi {
 public:
  SheetDependencySource(const SheetManager* sheets, std::string sheet_id)
      : sheets_(sheets), sheet_id_(std::move(sheet_id)) {}

  const DependencyData& data() const;

  const model::CTFormulaModel* GetCellFormulaModel(
      int64_t, int64_t, const std::string&, const formula::CustomNodeOption& option) override {
    return FormulaModelOfNode(option);
  }
  std::vector<std::string> GetSheetIdsAmongTwoSheets(const std::string& first,
                                                     const std::string& last) override {
    return data().GetSheetIdsAmongTwoSheets(first, last);
  }
  bool IsSheetExist(const std::string& sheet_id) const override {
    return data().IsSheetExist(sheet_id);
  }
  std::optional<std::string> GetSheetIdBySheetIndex(int32_t index) const override;
  std::string GetSheetIdByIndex(int32_t index) const override {
    return data().GetSheetIdByIndex(index);
  }
  int32_t GetSheetIndexById(const std::string& sheet_id) const override {
    return static_cast<int32_t>(data().PositionOf(sheet_id));
  }

 private:
  const SheetManager* sheets_;
  std::string sheet_id_;
};

// For each sheet, the worksheets whose cell, validation, dynamic or whole-sheet managers hold a
// tree for it: the only worksheets besides its own whose managers a cell edit on it can concern,
// unless the edit brings a formula that may read them. Kept by the graphs as their trees come and
// go.
class SheetTreeHolders {
 public:
  // The holders of trees for `sheet_id`, each with its count of trees, in no particular order.
  using Holders = absl::flat_hash_map<std::string, int32_t>;

  const Holders& Of(const std::string& sheet_id) const;
  void Add(const std::string& sheet_id, const std::string& holder);
  void Remove(const std::string& sheet_id, const std::string& holder);
  void DropHolder(const std::string& holder);

 private:
  absl::flat_hash_map<std::string, Holders> holders_;
};

// The managers of one loaded worksheet. With `holders`, its cell, validation, dynamic and
// whole-sheet graphs report their trees there; `holders` outlives the managers.
struct WorksheetFormulaManagers {
  WorksheetFormulaManagers(const SheetManager* sheets, std::string id,
                           SheetTreeHolders* holders = nullptr);
  WorksheetFormulaManagers(const WorksheetFormulaManagers&) = delete;
  WorksheetFormulaManagers& operator=(const WorksheetFormulaManagers&) = delete;

  // In the order in which structural changes reach them.
  std::array<DimensionAwareManager*, 5> dimension_aware() {
    return {&cell, &data_validation, &conditional_formatting, &dynamic, &full_table};
  }

  std::string sheet_id;
  SheetDependencySource source;
  CellFormulaModelManager cell{&source};
  DynamicDependencyManager dynamic{&source};
  FullTableDependencyManager full_table{&source};
  DataValidationFormulaModelManager data_validation{&source};
  ConditionalFormattingFormulaModelManager conditional_formatting{&source};

 private:
  class TreesReport final : public formula::SheetTreesListener {
   public:
    TreesReport(SheetTreeHolders* holders, const std::string* holder)
        : holders_(holders), holder_(holder) {}
    void OnSheetTrees(const std::string& sheet_id, bool present) override {
      if (present) {
        holders_->Add(sheet_id, *holder_);
      } else {
        holders_->Remove(sheet_id, *holder_);
      }
    }

   private:
    SheetTreeHolders* holders_;
    const std::string* holder_;
  };
  std::optional<TreesReport> report_;
};

class FormulaSupport final : public WorkbookFormulaSupport {
 public:
  // `sheets` is the workbook's sheet manager, which outlives the support.
  explicit FormulaSupport(const SheetManager* sheets);

  ThreeDimensionFormulaModelManager& three_dimension() { return three_dimension_; }
  const ThreeDimensionFormulaModelManager& three_dimension() const { return three_dimension_; }
  PivotTableFormulaModelManager& pivot_table() { return pivot_table_; }
  // The managers of a loaded worksheet, made empty on first use; null for any other id.
  WorksheetFormulaManagers* ForSheet(const std::string& sheet_id);
  // The managers made so far, by sheet id, in no particular order.
  const absl::flat_hash_map<std::string, std::unique_ptr<WorksheetFormulaManagers>>& sheets()
      const {
    return sheets_;
  }
  void DropSheet(const std::string& sheet_id) {
    sheets_.erase(sheet_id);
    tree_holders_.DropHolder(sheet_id);
  }
  const SheetTreeHolders& tree_holders() const { return tree_holders_; }
  // Whether a cell manager met a formula kept as text that may read cells since the last
  // ForgetUnparsedFormulas: such a formula is in no graph until it is parsed and registered.
  bool MetUnparsedFormulas() const;
  void ForgetUnparsedFormulas();

 private:
  const SheetManager* sheet_manager_;
  ThreeDimensionFormulaModelManager three_dimension_;
  PivotTableFormulaModelManager pivot_table_;
  // Declared before the managers that report to it.
  SheetTreeHolders tree_holders_;
  // Every cell edit asks for the managers of each loaded worksheet.
  absl::flat_hash_map<std::string, std::unique_ptr<WorksheetFormulaManagers>> sheets_;
};

// The workbook's support, built from its content when it has none. A build whose graphs refuse the
// content answers that failure and leaves the workbook without support.
ErrorOr<FormulaSupport*> GetFormulaSupport(Workbook& workbook);

// The formula model of a stored formula cell, or null: a cell of another type, a formula without
// calculation data, or ids that name no stored record.
const model::CTFormulaModel* GetFormulaModel(const Worksheet& worksheet, int32_t row, int32_t col);

// ---- Reloading from loaded sheets ----

// Whether the worksheet `target` supports the formula held on `sheet_id`: its own, or one that
// reads it. False for a null model.
bool ShouldApplyInSupported(const model::CTFormulaModel* model, const std::string& sheet_id,
                            const Worksheet& target);
// Clears the three graphs of a loaded worksheet and fills them again from every loaded worksheet;
// success without work for any other sheet. Stops at the first failing step.
ErrorRef ReloadFormulaModelManagerBySheet(Workbook& workbook, FormulaSupport& support,
                                          const std::string& sheet_id);
ErrorRef ReloadFormulaSupported(Workbook& workbook, const Worksheet& target,
                                WorksheetFormulaManagers& managers);
ErrorRef ReloadDvSupported(Workbook& workbook, const Worksheet& target,
                           WorksheetFormulaManagers& managers);
void ReloadCfSupported(Workbook& workbook, const Worksheet& target,
                       WorksheetFormulaManagers& managers);

// ---- Pivot tables ----

// Records which ranges the stored pivot table reads: the range its cache's source names, and the
// top-left cell of its own area. Nothing for a table whose cache or source range is not stored.
void RecordPivotTableSources(const Workbook& workbook, PivotTableFormulaModelManager& manager,
                             const PivotTable& table);

// ---- Structural changes ----

// Each tells the workbook's cross-sheet manager, then every loaded worksheet its new sheet order
// and its five managers, stopping at the first failure. The sheet manager has already changed.
ErrorRef CommitSheetInserted(Workbook& workbook, const std::string& sheet_id, int32_t index);
ErrorRef CommitSheetMoved(Workbook& workbook, int32_t from, int32_t to);
// Called while the sheet is still in the sheet manager; once it has left, SetSheetOrders gives
// the remaining sheets their new order.
ErrorRef CommitSheetDeleted(Workbook& workbook, const std::string& sheet_id);
// Gives every grid sheet, loaded or not, the workbook's sheet order as its own.
void SetSheetOrders(Workbook& workbook);
// Rows or columns of one sheet, after the sheet's grids moved: every loaded worksheet's managers
// hear of it.
ErrorRef CommitDimensionChanged(Workbook& workbook, model::STDimensionType type,
                                const std::string& sheet_id, int32_t index, int32_t count,
                                bool insert);

}  // namespace brevane::docs::core::sheet
