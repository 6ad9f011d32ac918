// The value cache of one calculation pass: what the formula engine must write back into the
// sheets. Every calculated formula cell's result, the dependency changes that go with it (dynamic
// references, whole-sheet structure references, the spill areas of array formulas), the cells to
// calculate again next time and the external data that cells asked for. At the end of the pass
// the owner reads it whole, turns it into mutations and clears it.
//
// An array result spills over the cells to the right of and below its anchor when the area is
// free in the cache and in the sheet; otherwise the anchor alone holds "#SPILL!".
//
// No lock: the cache is used from the thread that runs the calculation.
#pragma once

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collab/core/sheet/formula/calculate/calculate_result.h"
#include "collab/core/sheet/formula/calculate/external_data_converter.h"
#include "collab/core/sheet/formula/graph/segment_node.h"
#include "collab/core/sheet/grid/location.h"

namespace brevane::docs::core::sheet {
class Worksheet;
}  // namespace brevane::docs::core::sheet

namespace brevane::docs::core::sheet::formula {

// One cell of a sheet.
struct CellAddress {
  int32_t row = 0;
  int32_t col = 0;
  std::string sheet_id;

  bool operator==(const CellAddress&) const = default;
  template <typename H>
  friend H AbslHashValue(H hash, const CellAddress& cell) {
    return H::combine(std::move(hash), cell.row, cell.col, cell.sheet_id);
  }
};
struct CellAddressHash {
  size_t operator()(const CellAddress& cell) const { return absl::HashOf(cell); }
};

// One dependency to set (`is_set`) or to remove.
struct FormulaDynamicDependency {
  bool is_set = false;
  FormulaDependencyType type = FormulaDependencyType::kRange;
  GridRange range;

  bool operator==(const FormulaDynamicDependency& other) const {
    return is_set == other.is_set && type == other.type && range == other.range;
  }
};
// The string hash of the digits of `is_set` and `type` followed by the range's id text.
struct FormulaDynamicDependencyHash {
  size_t operator()(const FormulaDynamicDependency& dependency) const;
};

// The cached record of one formula cell.
struct CellAndCustomNodeValueResult {
  // Empty when the record carries only dependencies or a removal. Shared, never changed.
  std::shared_ptr<CalculateResultBase> result;
  // Without duplicates, in the order in which each was last recorded.
  std::vector<FormulaDynamicDependency> dependencies;
  // The cell's content is to be cleared; the owner writes a cleared value instead of the result.
  bool content_removed = false;
};
using CellResultPtr = std::shared_ptr<CellAndCustomNodeValueResult>;

// The result of one formula node: row_count × col_count records in row-major order; 1 × 1 is an
// ordinary value.
struct ArrayFormulaResult {
  int32_t row_count = 1;
  int32_t col_count = 1;
  std::vector<CellAndCustomNodeValueResult> results;
};

// Appends the dependency to the record, first taking out an equal one: a dependency recorded
// again moves to the end.
void SetFormulaDependency(CellAndCustomNodeValueResult& record, bool is_set,
                          FormulaDependencyType type, const GridRange& range);

// What the cache reads of the workbook.
class SupportedArrayFormulaDataSource {
 public:
  // The loaded worksheet of the id, or null.
  virtual std::shared_ptr<Worksheet> GetWorksheetById(const std::string& sheet_id) const = 0;
  // The spill ranges of the array formulas that the sheet's graph records for the range.
  virtual std::vector<GridRange> GetNeedClearArrayFormulaRanges(const GridRange& range) const = 0;
  // The ranges of the cells whose range dependencies must be removed.
  virtual std::vector<GridRange> GetNeedClearDynamicDeps(const GridRange& range) const = 0;
  // The ranges of the cells whose whole-sheet structure dependencies must be removed.
  virtual std::vector<GridRange> GetNeedClearGridStructureDeps(const GridRange& range) const = 0;
  // The spill range of the array formula whose root covers the cell, from the sheet's dynamic
  // dependencies; none when the cell belongs to no array formula.
  virtual std::optional<GridRange> GetArrayFormulaResultRange(
      int32_t row, int32_t col, const std::string& sheet_id) const = 0;

 protected:
  ~SupportedArrayFormulaDataSource() = default;
};

// How the formula functions report volatile and subtotal cells.
class SupportedVolatileCalculator {
 public:
  virtual ~SupportedVolatileCalculator() = default;
  virtual void AddVolatileCell(const CellAddress& cell) = 0;
  virtual void AddSubtotalCell(const CellAddress& cell) = 0;
};

// How the formula functions report the dependencies they find while they run.
class SupportedDynamicCalculator {
 public:
  virtual ~SupportedDynamicCalculator() = default;
  virtual bool AddDynamicDependency(const CellAddress& cell, const GridRange& range) = 0;
  virtual bool AddGridStructureDependency(const CellAddress& cell, const std::string& sheet_id) = 0;
};

class FuncExtraFeatureSupporterApi : public SupportedVolatileCalculator,
                                     public SupportedDynamicCalculator {};

class CalcValueCache final : public FuncExtraFeatureSupporterApi {
 public:
  using CellSet = absl::flat_hash_set<CellAddress, CellAddressHash>;
  using RangeSet = absl::flat_hash_set<GridRange, GridRangeHash>;
  using ExternalSources = absl::flat_hash_map<std::shared_ptr<FormulaExternalDataSource>, RangeSet,
                                              FormulaExternalDataSourcePtr::Hash,
                                              FormulaExternalDataSourcePtr::Compare>;
  // By sheet id, then row, then column, rows and columns ascending.
  using Results =
      absl::flat_hash_map<std::string, std::map<int32_t, std::map<int32_t, CellResultPtr>>>;

  CalcValueCache() = default;
  CalcValueCache(const CalcValueCache&) = delete;
  CalcValueCache& operator=(const CalcValueCache&) = delete;
  ~CalcValueCache() override = default;

  // ---- Storing results ----

  // The result of the formula anchored at the cell. Clears the cells of the formula's previous
  // spill first, so the data source must be set. A result whose record count is not
  // row_count × col_count breaks the caller's contract: it is logged and nothing is stored.
  void SetResult(int32_t row, int32_t col, const std::string& sheet_id,
                 const ArrayFormulaResult& result);
  // A copy of one record, merged into the cell's record when it has one: a result replaces the
  // held one and clears the removal mark, dependencies are added after the held ones.
  void SetResult(int32_t row, int32_t col, const std::string& sheet_id,
                 const CellAndCustomNodeValueResult& record);
  // Marks the cell's content for clearing; its dependencies stay.
  void RemoveCellContent(int32_t row, int32_t col, const std::string& sheet_id);

  // ---- Dependencies ----

  bool AddDynamicDependency(const CellAddress& cell, const GridRange& range) override;
  // Sets the dependency on the whole sheet.
  bool AddGridStructureDependency(const CellAddress& cell, const std::string& sheet_id) override;
  // Records, for every cell that the data source names for the range, the removal of its range
  // and structure dependencies. Needs the data source.
  void RemoveDynamicAndGridStructureDependency(const GridRange& range);

  // ---- Volatile, subtotal and iteration cells ----

  void AddVolatileCell(const CellAddress& cell) override { volatile_cells_.insert(cell); }
  void AddSubtotalCell(const CellAddress& cell) override { subtotal_cells_.insert(cell); }
  // Iteration is on and the cell once received the error value 16.
  bool ShouldUpdateIterateDelta(const CellAddress& cell) const;

  // ---- Array formulas ----

  // Clears the previous spill areas of the cell and returns the first, if any.
  std::optional<GridRange> ClearLastArrayFormulaResult(const CellAddress& cell);
  // Clears the spill areas that the data source records for the range and returns them; nothing
  // when their sheet is not a loaded worksheet.
  std::vector<GridRange> ClearLastArrayFormulaResult(const GridRange& range);
  // No cell of the rectangle but its first holds a result not marked for clearing.
  bool IsRangeEmptyInCache(int32_t first_row, int32_t first_col, int32_t last_row, int32_t last_col,
                           const std::string& sheet_id) const;
  // No cell of the range but its first holds content in the sheet, nor does a merge meet it; a
  // value spilled by the previous spill, or marked for clearing here, counts as free. True
  // without a data source.
  bool IsRangeEmptyInSheet(const GridRange& range,
                           const std::optional<GridRange>& previous_spill) const;
  RangeSet StealArrayFormulaDirtyRanges();

  // ---- External data ----

  void AddExternalDataSource(const std::shared_ptr<FormulaExternalDataSource>& source,
                             const GridRange& range);

  // ---- Reading ----

  CellResultPtr GetResult(int32_t row, int32_t col, const std::string& sheet_id) const;
  std::shared_ptr<CalculateResultBase> GetCalculateResult(int32_t row, int32_t col,
                                                          const std::string& sheet_id) const;
  const Results& GetAll() const { return cell_results_; }
  // Sheets in any order, rows and columns ascending; stops at the first false.
  void WalkEach(const std::function<bool(const CellAddress&, const CellResultPtr&)>& visitor) const;

  // Empties the pass's results, sets of cells and external data, unless clearing is disabled.
  // Keeps the array-formula dirty ranges, the iteration settings and the data source.
  void Clear();

  // Set by the owner.
  bool iteration_enabled_ = false;
  double iterate_delta_ = -1.0;
  bool clear_disabled_ = false;
  const SupportedArrayFormulaDataSource* array_formula_data_source_ = nullptr;

  RangeSet array_formula_dirty_ranges_;
  CellSet volatile_cells_;
  CellSet subtotal_cells_;
  CellSet iterate_cells_;
  // Filled by the workbook's formula data source.
  RangeSet external_data_ranges_;
  ExternalSources external_data_sources_;

 private:
  void SetResultInternal(int32_t row, int32_t col, const std::string& sheet_id,
                         CellResultPtr record);
  void SetDependencyInternal(const CellAddress& cell, const GridRange& range,
                             FormulaDependencyType type, bool is_set);
  CellResultPtr& Slot(int32_t row, int32_t col, const std::string& sheet_id);
  const CellAndCustomNodeValueResult* Find(int32_t row, int32_t col,
                                           const std::string& sheet_id) const;

  Results cell_results_;
};

}  // namespace brevane::docs::core::sheet::formula
