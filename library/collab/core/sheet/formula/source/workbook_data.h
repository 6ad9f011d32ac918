// The formula engine's read-only window on a workbook: cell values with their types and number
// formats, styles, hyperlinks, hidden and filtered rows, sheets, defined names and the workbook's
// objects. Values calculated in the current run, held by the engine's value cache, override the
// stored ones. Rows are displayed rows: under a sorted filter view they are mapped to the stored
// rows first, except where an operation says otherwise. Nothing here changes the workbook.
#pragma once

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "collab/core/sheet/formula/calculate/calc_value_cache.h"
#include "collab/core/sheet/formula/calculate/result_calculator_container.h"
#include "collab/core/sheet/formula/source/supported_formula_data_source.h"
#include "collab/core/sheet/grid/id_grid.h"
#include "collab/core/sheet/object/dirty_range.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet::formula {

// A filter under evaluation: its range and the stored rows that it hides.
struct FilterOverride {
  std::shared_ptr<const WorkbookRange> range;
  std::unordered_set<int32_t> hidden_rows;
};

// The engine's collaborators of the formula services. None is owned; each may be null.
struct FormulaCollaborators {
  // Graph nodes whose range is here are not calculated.
  const absl::flat_hash_set<GridRange, GridRangeHash>* no_calculate_ranges = nullptr;
  const CustomNodeCalculatorContainer* custom_node_calculators = nullptr;
  // Needed whenever the workbook has pivot tables.
  const ObserverCalculatorContainer* observer_calculators = nullptr;
};

class WorkbookData final : public SupportedFormulaViewDataSource,
                           public SupportedArrayFormulaDataSource {
 public:
  // `cache` is required and outlives the data source; the workbook is only read.
  // The graph services answer from the workbook's formula support, as GetFormulaSupport builds it
  // beforehand; without one they find no graphs, no pivot anchors and no array formulas.
  WorkbookData(std::shared_ptr<const Workbook> workbook, CalcValueCache* cache,
               std::shared_ptr<const FilterOverride> filter_override = nullptr,
               FormulaCollaborators collaborators = {});

  // ---- Sheets and workbook objects ----

  // A sheet of any kind, or null.
  std::shared_ptr<Sheet> GetSheetById(const std::string& id) const;
  // Set only for a loaded grid sheet.
  std::shared_ptr<Worksheet> GetWorksheetById(const std::string& id) const override;
  bool IsSheetExist(const std::string& id) const override;
  bool IsSheetLoaded(const std::string& id) const override;
  std::optional<std::string> GetSheetIdBySheetIndex(int32_t index) const override;
  std::vector<std::string> GetSheetIdsAmongTwoSheets(const std::string& first,
                                                     const std::string& second) override;
  // Of every sheet, in sheet order.
  std::vector<std::string> GetSheetNames() override;
  // Grid sheets only.
  std::optional<std::string> GetSheetNameBySheetId(const std::string& id) override;
  // The first grid sheet of exactly that name, case included.
  std::optional<std::string> GetSheetIdBySheetName(const std::string& name) override;
  std::shared_ptr<const DefinedName> GetDefinedNameByName(const std::string& name) const override;
  // 0 for a sheet that is missing or not a grid sheet.
  int32_t GetRowCountBySheetId(const std::string& id) const override;
  int32_t GetColCountBySheetId(const std::string& id) const override;
  std::shared_ptr<const WorkbookRange> GetWorkbookRange(const std::string& id) const override;
  std::shared_ptr<const PivotTable> GetPivotTableItem(const std::string& id) const override;
  std::shared_ptr<const PivotCache> GetPivotTableCache(const std::string& id) const override;
  std::vector<std::shared_ptr<const ConditionalFormatting>> GetConditionFormatList(
      const GridRange& range) const override;
  std::shared_ptr<const ConditionalFormatting> GetConditionalFormatting(
      const std::string& sheet_id, const std::string& cf_id) const override;
  const DirtyRangeTrackers& GetDirtyRangeTrackers() const override;

  // ---- Array formulas, from the sheets' dependency managers (none before they are built) ----

  std::optional<GridRange> GetArrayFormulaResultRange(int32_t row, int32_t col,
                                                      const std::string& sheet_id) const override;
  std::vector<GridRange> GetNeedClearArrayFormulaRanges(const GridRange& range) const override;
  std::vector<GridRange> GetNeedClearDynamicDeps(const GridRange& range) const override;
  std::vector<GridRange> GetNeedClearGridStructureDeps(const GridRange& range) const override;

  // ---- Cells ----

  // Null without worksheet.
  ResultPtr GetCellValue(int32_t row, int32_t col, const std::string& sheet_id) const override;
  // The stored cell type (model::STCellType); 0 for a missing or cleared cell.
  int32_t GetCellType(int32_t row, int32_t col, const std::string& sheet_id) const override;
  // No value, the empty text, or cleared in this run.
  bool IsCellEmpty(int32_t row, int32_t col, const std::string& sheet_id) const override;
  // On the stored row: a conditional-format result that shows, or a formula's cached result.
  bool IsCellHasFormulaResult(int32_t row, int32_t col, const std::string& sheet_id,
                              CustomNodeType type) const override;
  CellNumberFormat GetCellNumberFormat(int32_t row, int32_t col,
                                       const std::string& sheet_id) const override;
  CellStyle GetCellStyle(int32_t row, int32_t col, const std::string& sheet_id) const override;
  // The cell's hyperlink, else the links of its rich text's runs.
  std::vector<std::string> GetCellHyperlinks(int32_t row, int32_t col,
                                             const std::string& sheet_id) const override;
  // Hidden by the user, row or column; a filter's rows do not count.
  bool IsCellHidden(int32_t row, int32_t col, const std::string& sheet_id) const override;
  bool IsCellFiltered(int32_t row, int32_t col, const std::string& sheet_id) const override;
  // On the stored row.
  const model::CTDataValidation* GetDataValidation(int32_t row, int32_t col,
                                                   const std::string& sheet_id) const override;
  // The range of the filter of the worksheet's active sorted view, header row included.
  std::optional<GridRange> GetActiveFilterViewRange(const std::string& sheet_id) const override;
  int32_t ConvertViewRowToDataRow(const std::string& sheet_id, int32_t row,
                                  int32_t col) const override;
  int32_t ConvertDataRowToViewRow(const std::string& sheet_id, int32_t row,
                                  int32_t col) const override;
  // Over the rectangle of the two cells on the sheet of `from`; null without worksheet.
  std::shared_ptr<CellValueIterator> GetCellValueIterator(const CellAddress& from,
                                                          const CellAddress& to) const override;

  // The value of a cell of a worksheet of this workbook, `row` a displayed row.
  ResultPtr GetCellValue(int32_t row, int32_t col, const Worksheet& worksheet) const;

  // ---- Formulas and graphs (rows are stored rows unless said otherwise) ----

  // The model behind a cell: a pivot table's anchor asks the pivot observer, a custom node its
  // kind's calculator (when one is registered), anything else the cell's own formula. Null
  // without worksheet or model.
  ConstFormulaModelPtr GetCellFormulaModel(
      int32_t row, int32_t col, const std::string& sheet_id,
      const std::optional<CustomNodeOption>& option) const override;
  // The graph's form of the same, for the node that `option` names. A model that a calculator
  // answers is kept as long as the data source lives; one of the workbook lives with it.
  const model::CTFormulaModel* GetCellFormulaModel(int64_t row, int64_t col,
                                                   const std::string& sheet_id,
                                                   const CustomNodeOption& option) override;
  // The model, text and anchor of the node at the range's first cell; `id` names a custom node.
  // A conditional format's text is anchored at the whole range, any other at its first cell as
  // displayed; with `is_view_row` the range's start row is a displayed row. Null without model.
  std::shared_ptr<FormulaData> GetFormulaData(const GridRange& range, CustomNodeType type,
                                              const std::optional<std::string>& id,
                                              bool is_view_row) const override;
  std::shared_ptr<FormulaData> GetFormulaData(const CellAddress& address, CustomNodeType type,
                                              const std::optional<std::string>& id,
                                              bool is_view_row) const override;
  // By sheet id, for each loaded grid sheet: the graphs of formulas of `type`, which is one of
  // kFormula, kDataValidation and kConditionalFormat (any other aborts).
  absl::flat_hash_map<std::string, GraphStoreData> GetGraphStoreDataMap(
      CustomNodeType type) const override;
  // The cells of formulas of `type` that read a range a structural change made dirty, each once;
  // empty for a type other than the three above.
  GridRangeSet GetStructureChangeDirtyRanges(CustomNodeType type) const override;
  bool IsNodeNeedCalculateHook(const SegmentNodePtr& node) const override;
  // True only for a conditional format of an existing rule whose type is not an expression.
  bool ShouldBatchCalculateSortedRange(CustomNodeType type, const GridRange& range,
                                       const NodeOptionInfo& info) override;
  // Records that the range reads the source, then answers the source's stored result when it
  // holds a block of values; an error result for a source that the workbook cannot hold. Safe to
  // call from several threads at once.
  std::optional<FormulaExternalDataResult> GetExternalData(
      const std::shared_ptr<FormulaExternalDataSource>& source, const GridRange& range) override;

 private:
  std::optional<std::string> GridSheetName(const std::string& id) const;

  std::shared_ptr<const Workbook> workbook_;
  std::shared_ptr<const FilterOverride> filter_override_;
  CalcValueCache* calc_value_cache_;
  FormulaCollaborators collaborators_;
  std::mutex external_data_mutex_;
  // The models of calculators that the graph's form handed out, by address.
  std::mutex held_models_mutex_;
  absl::flat_hash_map<const model::CTFormulaModel*, ConstFormulaModelPtr> held_models_;
};

// The pivot table graph's node anchored at the cell: the first node met there, when it starts at
// the cell. Null otherwise, and without formula support.
SegmentNodePtr CheckAndGetPivotTableAnchorNodeInfo(const std::shared_ptr<const Workbook>& workbook,
                                                   int32_t row, int32_t col,
                                                   const std::string& sheet_id);

// ---- Rows of a sorted filter view ----

// Whether the cell lies in the sort range of the worksheet's active view, below its header row.
bool IsRangeIntersectWithSortRange(const Worksheet& worksheet, int32_t row, int32_t col);
int32_t TransformViewRowToDataRow(const Worksheet& worksheet, int32_t row, int32_t col);
int32_t TransformDataRowToViewRow(const Worksheet& worksheet, int32_t row, int32_t col);

// The model::STCellValueType of a cell's value: text 1 (also for no cell), number 2, boolean 3,
// error 4; a formula cell by its cached result, 0 without one.
int32_t GetCellValueType(const CellView& cell);

}  // namespace brevane::docs::core::sheet::formula
