// The formula engine's questions to a workbook, as interfaces that hold no data: what the graphs
// ask (the sheets and the formula model behind a node, and the graphs of every sheet), what the
// parser and a calculation read (cells, sheets, names, links, hidden and filtered rows, formula
// data and dirty ranges), and the view of the workbook's objects (rows of a sorted view,
// conditional formats, validations, pivot tables, workbook ranges). WorkbookData answers them all
// from a read-only workbook; a caller that only needs a part takes that interface.
#pragma once

#include <absl/container/flat_hash_map.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collab/core/sheet/formula/calculate/calc_value_cache.h"
#include "collab/core/sheet/formula/calculate/calculate_result.h"
#include "collab/core/sheet/formula/calculate/result_calculator_container.h"
#include "collab/core/sheet/formula/graph/graph_data_source.h"
#include "collab/core/sheet/formula/graph/graph_store.h"
#include "collab/core/sheet/formula/parser.h"
#include "collab/core/sheet/object/dirty_range.h"
#include "collab/core/sheet/workbook/workbook.h"

namespace brevane::docs::core::sheet::formula {

// The width of a cell's column; 101 when the column or the cell has none.
struct CellStyle {
  double width = 101;
};

struct CellNumberFormat {
  FormulaNumberFormatType type = FormulaNumberFormatType::kFormatGeneral;
  std::string pattern;  // the full number-format code
};

using ResultPtr = std::shared_ptr<CalculateResultBase>;

// The dirty-range types that the result synchronizer clears whenever a calculation is done.
inline constexpr std::array<const char*, 4> must_clear_dirty_types = {
    kDirtyRangeForUserModify, kDirtyRangeForStructuralChange, kDirtyRangeForTransitiveExploration,
    kDirtyRangeForClear};

// The graphs that the calculation of one sheet's formulas of one kind walks; not owned, valid
// while the workbook's formula support is.
struct GraphStoreData {
  const GraphStore* graph_store = nullptr;  // the sheet's manager of that kind
  const GraphStore* dynamic_graph_store = nullptr;
  const GraphStore* pivot_table_graph_store = nullptr;
  const GraphStore* three_dimension_graph_store = nullptr;
};

// The occupied cells of a rectangle of one worksheet, read as GetCellValue reads them: forward in
// the view's order, or backward. The forward and the reverse walk are independent; the data source
// must outlive the iterator, which is meant for use inside one calculation.
class CellValueIterator {
 public:
  virtual ~CellValueIterator() = default;
  // Restarts the forward walk; null when the rectangle holds no occupied cell.
  virtual ResultPtr GetFirst() = 0;
  // Steps forward; null at the end, and on every call after it.
  virtual ResultPtr GetNext() = 0;
  virtual bool IsEnd() const = 0;
  // The same moves, answering the cell's address; row -1, column -1 and no sheet at the end.
  virtual CellAddress GetFirstPosition() = 0;
  virtual CellAddress GetNextPosition() = 0;
  // The value of the last occupied cell before the reverse position, which stays; null when
  // there is none. The reverse walk starts after the last occupied cell and is never restarted.
  virtual ResultPtr GetReverseFirst() = 0;
  // Moves the reverse position to that cell, then answers as GetReverseFirst.
  virtual ResultPtr GetReverseNext() = 0;
  virtual bool IsReverseEnd() const = 0;
  // The forward position.
  virtual CellAddress GetCellAddress() const = 0;
  virtual int32_t GetRow() const = 0;
  virtual int32_t GetCol() const = 0;
};

// ---- What a calculation reads ----
//
// The formula functions' questions to a workbook, in three groups. Rows are displayed rows unless
// an operation of WorkbookData says otherwise; WorkbookData answers them all.

// Cells' values, types, number formats and styles, and the sheets by name.
class CalculationBasicDataGetterApi {
 public:
  virtual ~CalculationBasicDataGetterApi() = default;
  virtual bool IsCellEmpty(int32_t row, int32_t col, const std::string& sheet_id) const = 0;
  virtual ResultPtr GetCellValue(int32_t row, int32_t col, const std::string& sheet_id) const = 0;
  virtual std::shared_ptr<CellValueIterator> GetCellValueIterator(const CellAddress& from,
                                                                  const CellAddress& to) const = 0;
  virtual CellNumberFormat GetCellNumberFormat(int32_t row, int32_t col,
                                               const std::string& sheet_id) const = 0;
  virtual int32_t GetCellType(int32_t row, int32_t col, const std::string& sheet_id) const = 0;
  virtual CellStyle GetCellStyle(int32_t row, int32_t col, const std::string& sheet_id) const = 0;
  virtual std::optional<std::string> GetSheetNameBySheetId(const std::string& id) = 0;
  virtual std::optional<std::string> GetSheetIdBySheetName(const std::string& name) = 0;
  virtual int32_t GetRowCountBySheetId(const std::string& id) const = 0;
  virtual int32_t GetColCountBySheetId(const std::string& id) const = 0;
};

// Links, array formula ranges, external data, and hidden and filtered cells.
class CalculationEnhancedDataGetterApi {
 public:
  virtual ~CalculationEnhancedDataGetterApi() = default;
  virtual std::vector<std::string> GetCellHyperlinks(int32_t row, int32_t col,
                                                     const std::string& sheet_id) const = 0;
  virtual std::optional<GridRange> GetArrayFormulaResultRange(
      int32_t row, int32_t col, const std::string& sheet_id) const = 0;
  virtual std::optional<FormulaExternalDataResult> GetExternalData(
      const std::shared_ptr<FormulaExternalDataSource>& source, const GridRange& range) = 0;
  virtual bool IsCellHidden(int32_t row, int32_t col, const std::string& sheet_id) const = 0;
  virtual bool IsCellFiltered(int32_t row, int32_t col, const std::string& sheet_id) const = 0;
};

// Formulas: their models and data, results, sorted views and dirty ranges.
class CalculationFormulaDataGetterApi {
 public:
  virtual ~CalculationFormulaDataGetterApi() = default;
  virtual int32_t ConvertDataRowToViewRow(const std::string& sheet_id, int32_t row,
                                          int32_t col) const = 0;
  virtual ConstFormulaModelPtr GetCellFormulaModel(
      int32_t row, int32_t col, const std::string& sheet_id,
      const std::optional<CustomNodeOption>& option) const = 0;
  virtual bool IsCellHasFormulaResult(int32_t row, int32_t col, const std::string& sheet_id,
                                      CustomNodeType type) const = 0;
  virtual std::shared_ptr<FormulaData> GetFormulaData(const CellAddress& address,
                                                      CustomNodeType type,
                                                      const std::optional<std::string>& id,
                                                      bool is_view_row) const = 0;
  virtual std::shared_ptr<FormulaData> GetFormulaData(const GridRange& range, CustomNodeType type,
                                                      const std::optional<std::string>& id,
                                                      bool is_view_row) const = 0;
  virtual std::optional<GridRange> GetActiveFilterViewRange(const std::string& sheet_id) const = 0;
  virtual bool ShouldBatchCalculateSortedRange(CustomNodeType type, const GridRange& range,
                                               const NodeOptionInfo& info) = 0;
  virtual const DirtyRangeTrackers& GetDirtyRangeTrackers() const = 0;
  virtual GridRangeSet GetStructureChangeDirtyRanges(CustomNodeType type) const = 0;
};

// Everything a calculation reads: what the parser reads and the three groups above.
class SupportedCalculateDataSource : public SupportedParseDataSource,
                                     public CalculationBasicDataGetterApi,
                                     public CalculationEnhancedDataGetterApi,
                                     public CalculationFormulaDataGetterApi {
 public:
  // The parser and the basic group ask the same.
  using SupportedParseDataSource::GetSheetIdBySheetName;
  using SupportedParseDataSource::GetSheetNameBySheetId;
};

// ---- What the graphs read, and the graphs themselves ----

// The graph store's questions (the sheets, and the model behind a node) and the graphs of every
// loaded grid sheet for one kind of formula.
class SupportedGraphDataSource : public SupportedGraphStoreDataSource {
 public:
  // Whether the node is to be calculated: false for a node whose range the engine set aside.
  virtual bool IsNodeNeedCalculateHook(const SegmentNodePtr& node) const = 0;
  // By sheet id, for each loaded grid sheet: the graphs of formulas of `type`, which is one of
  // kFormula, kDataValidation and kConditionalFormat (any other aborts). The graphs are not owned
  // and stay valid while the workbook's formula support does.
  virtual absl::flat_hash_map<std::string, GraphStoreData> GetGraphStoreDataMap(
      CustomNodeType type) const = 0;
};

// Everything a calculation over the graphs reads. The graphs and the parser ask for the same runs
// of sheets, and get one answer.
class SupportedFormulaDataSource : public SupportedGraphDataSource,
                                   public SupportedCalculateDataSource {
 public:
  std::vector<std::string> GetSheetIdsAmongTwoSheets(const std::string& first,
                                                     const std::string& second) override = 0;
  // The graph's form (a node's model, valid while the data source lives) and the engine's form
  // (shared, for a cell or a custom node).
  using SupportedCalculateDataSource::GetCellFormulaModel;
  using SupportedGraphDataSource::GetCellFormulaModel;
};

// The same, with the workbook's objects as the calculation of a sheet's view sees them.
class SupportedFormulaViewDataSource : public SupportedFormulaDataSource {
 public:
  // The stored row shown at a displayed row of the worksheet's active sorted view; the row itself
  // outside the view's sort range, on its header row and without worksheet.
  virtual int32_t ConvertViewRowToDataRow(const std::string& sheet_id, int32_t row,
                                          int32_t col) const = 0;
  // The conditional formats of the range's worksheet that meet the range; empty without worksheet.
  virtual std::vector<std::shared_ptr<const ConditionalFormatting>> GetConditionFormatList(
      const GridRange& range) const = 0;
  virtual std::shared_ptr<const ConditionalFormatting> GetConditionalFormatting(
      const std::string& sheet_id, const std::string& cf_id) const = 0;
  // The validation of a cell, on the stored row; null without one. Valid while the workbook is.
  virtual const model::CTDataValidation* GetDataValidation(int32_t row, int32_t col,
                                                           const std::string& sheet_id) const = 0;
  virtual std::shared_ptr<const PivotTable> GetPivotTableItem(const std::string& id) const = 0;
  // The cache of the pivot table of that id; null when the table or its cache is missing.
  virtual std::shared_ptr<const PivotCache> GetPivotTableCache(const std::string& id) const = 0;
  virtual std::shared_ptr<const WorkbookRange> GetWorkbookRange(const std::string& id) const = 0;
  virtual bool IsSheetLoaded(const std::string& id) const = 0;
};

}  // namespace brevane::docs::core::sheet::formula
