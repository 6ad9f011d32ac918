/*
 * Gathers the results and dependency changes of a calculation pass, one record per cell. An array
 * result first clears the formula's old spill, then is either spread over its area or replaced by
 * a spill error at the anchor; the single records then go through SetResultInternal, which merges
 * them into what the cell already holds. Writers reach a cell through Slot, which creates it, and
 * readers through lookups that do not. The worksheet is only read here, so values cleared in this
 * pass still stand in it, and the removal marks in the cache tell that they no longer count.
 */
#include "collab/core/sheet/formula/calculate/calc_value_cache.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "bedrock/intrinsic/check.h"
#include "bedrock/logging/log.h"
#include "collab/core/sheet/formula/tools/grid_range_tools.h"
#include "collab/core/sheet/worksheet/worksheet.h"

namespace brevane::docs::core::sheet::formula {
namespace {

// The error value of a circular reference, which iterative calculation resolves.
constexpr FormulaError kCircularError{16};
constexpr Logger kLog{"CalcValueCache"};

GridRange CellRange(const std::string& sheet_id, int64_t row, int64_t col) {
  return GridRange(sheet_id, {row, col}, {row, col});
}

// A stored formula value without calculation data: a value spilled from an array formula.
bool IsSpilledValue(const Worksheet& worksheet, const CellData& cell) {
  if (cell.type != model::STCellType_formula) return false;
  const auto& formulas = worksheet.value_store().formulas;
  // An id unknown to the store makes the cell ordinary content, which blocks a spill.
  if (!formulas.Exists(cell.value_id)) return false;
  const model::CTCellFormulaZuds& formula = formulas.Get(cell.value_id);
  return formula.has_formula_result() && !formula.has_formula_calc_data_id();
}

// Calls visit(row, col, cell) for the stored cells of the range in the worksheet, row by row,
// until it returns false.
template <typename Visit>
void ForEachStoredCell(const Worksheet& worksheet, const GridRange& range, Visit&& visit) {
  const GridView<int32_t> view =
      worksheet.cell_data_grid().NewCellDataGridView(DimensionFirst::kRow, range.rect);
  for (const CellIterator<int32_t>& at : view) {
    // Positions outside the rectangle are skipped, so a visitor can rely on the range; the cell
    // pointer may still be null and is the visitor's to test.
    if (!range.rect.ContainsLocation({at.row(), at.col()})) continue;
    const CellData* cell = worksheet.GetCellDataPtrOrNull(static_cast<int32_t>(at.row()),
                                                          static_cast<int32_t>(at.col()));
    if (!visit(static_cast<int32_t>(at.row()), static_cast<int32_t>(at.col()), cell)) return;
  }
}

}  // namespace

size_t FormulaDynamicDependencyHash::operator()(const FormulaDynamicDependency& dependency) const {
  // The parts are joined without a separator; two dependencies that share a text cost only a
  // comparison, as equality decides.
  return std::hash<std::string>()(std::to_string(dependency.is_set ? 1 : 0) +
                                  std::to_string(static_cast<int32_t>(dependency.type)) +
                                  GridRangeToId(dependency.range));
}

void SetFormulaDependency(CellAndCustomNodeValueResult& record, bool is_set,
                          FormulaDependencyType type, const GridRange& range) {
  // The copy is made before the erase, so `range` may refer into the record's own list. Since
  // is_set is part of equality, a removal does not cancel a set: set A, remove A, set A leaves
  // remove A, set A, and the order tells which came last.
  FormulaDynamicDependency dependency{.is_set = is_set, .type = type, .range = range};
  std::erase(record.dependencies, dependency);
  record.dependencies.push_back(std::move(dependency));
}

// ---- Slots ----

CellResultPtr& CalcValueCache::Slot(int32_t row, int32_t col, const std::string& sheet_id) {
  // Creates the missing levels and may leave a null pointer in the slot. The caller must fill it
  // at once, because IsRangeEmptyInCache dereferences each stored slot without a test.
  return cell_results_[sheet_id][row][col];
}

const CellAndCustomNodeValueResult* CalcValueCache::Find(int32_t row, int32_t col,
                                                         const std::string& sheet_id) const {
  const auto sheet = cell_results_.find(sheet_id);
  if (sheet == cell_results_.end()) return nullptr;
  const auto line = sheet->second.find(row);
  if (line == sheet->second.end()) return nullptr;
  const auto cell = line->second.find(col);
  return cell == line->second.end() ? nullptr : cell->second.get();
}

// ---- Storing results ----

void CalcValueCache::SetResult(int32_t row, int32_t col, const std::string& sheet_id,
                               const ArrayFormulaResult& result) {
  // 64 bits keep the product exact: 70000 x 70000 is 4.9 billion, beyond int32_t.
  const int64_t rows = result.row_count;
  const int64_t cols = result.col_count;
  const int64_t cells = std::max<int64_t>(rows, 0) * std::max<int64_t>(cols, 0);
  if (rows < 1 || cols < 1 || static_cast<int64_t>(result.results.size()) != cells) {
    kLog.E("an array result of {}x{} holds {} records; nothing stored", rows, cols,
           result.results.size());
    return;
  }
  // Must come before the checks for free space: a formula that spilled over three rows and now
  // needs two would otherwise be blocked by its own old values. It comes after the count check, so
  // a malformed result leaves the old spill as it was.
  const std::optional<GridRange> previous = ClearLastArrayFormulaResult({row, col, sheet_id});
  if (rows == 1 && cols == 1) {
    SetResult(row, col, sheet_id, result.results.front());
    return;
  }
  const GridRange target(sheet_id, {row, col}, {row + rows - 1, col + cols - 1});
  if (IsRangeEmptyInCache(row, col, static_cast<int32_t>(target.rect.end.row),
                          static_cast<int32_t>(target.rect.end.col), sheet_id) &&
      IsRangeEmptyInSheet(target, previous)) {
    array_formula_dirty_ranges_.insert(target);
    for (int64_t r = 0; r < rows; ++r) {
      for (int64_t c = 0; c < cols; ++c) {
        // Row-major index: in a 2x3 result, r = 1 and c = 2 give 1 * 3 + 2 = 5, the last record.
        CellAndCustomNodeValueResult record = result.results[r * cols + c];
        if (r == 0 && c == 0) {
          // The anchor alone carries the array's dependencies: the root covers the whole target,
          // the bounds cover the target without the anchor.
          SetFormulaDependency(record, true, FormulaDependencyType::kArrayRoot, target);
          for (const GridRange& part : Subtract(target, CellRange(sheet_id, row, col))) {
            SetFormulaDependency(record, true, FormulaDependencyType::kArrayBounds, part);
          }
        }
        // The anchor may already hold the removals from the clearing above, and merging puts these
        // sets after them. Storing also lifts the removal mark; cells of a larger old spill that
        // lie outside the new target keep theirs and are cleared.
        SetResult(static_cast<int32_t>(row + r), static_cast<int32_t>(col + c), sheet_id, record);
      }
    }
    return;
  }
  CellAndCustomNodeValueResult blocked;
  blocked.result = std::make_shared<ErrorResult>(kSpillError, std::vector<std::string>());
  // A blocked formula still records the full area it wanted as its root, but no bounds, and the
  // area does not join the dirty ranges.
  SetDependencyInternal({row, col, sheet_id}, target, FormulaDependencyType::kArrayRoot, true);
  SetResult(row, col, sheet_id, blocked);
}

void CalcValueCache::SetResult(int32_t row, int32_t col, const std::string& sheet_id,
                               const CellAndCustomNodeValueResult& record) {
  // An empty slot adopts the record and later merges change it in place, so each cell needs its
  // own copy; the result object inside stays shared.
  SetResultInternal(row, col, sheet_id, std::make_shared<CellAndCustomNodeValueResult>(record));
}

void CalcValueCache::SetResultInternal(int32_t row, int32_t col, const std::string& sheet_id,
                                       CellResultPtr record) {
  const CellAddress cell{row, col, sheet_id};
  if (record->result != nullptr && record->result->type() == CalculateResultType::kResultError &&
      static_cast<const ErrorResult&>(*record->result).error == kCircularError) {
    // The cell stays in the set after it receives a number, which lets later numbers be compared.
    iterate_cells_.insert(cell);
  }
  CellResultPtr& slot = Slot(row, col, sheet_id);
  if (slot == nullptr) {
    slot = std::move(record);
    return;
  }
  CellAndCustomNodeValueResult& held = *slot;
  // A record without a result leaves the held value and its removal mark alone, so dependencies
  // can be added without losing the value.
  if (record->result != nullptr) {
    // Must run before the held result is replaced. After the circular error, a first 5 sets no
    // delta, as the held value is no number; a following 5.25 sets 0.25. There is one delta for
    // the whole cache, so it tells of the last such cell written.
    if (held.result != nullptr && ShouldUpdateIterateDelta(cell) &&
        held.result->type() == CalculateResultType::kResultNumber &&
        record->result->type() == CalculateResultType::kResultNumber) {
      iterate_delta_ = std::fabs(static_cast<const NumberResult&>(*record->result).value -
                                 static_cast<const NumberResult&>(*held.result).value);
    }
    held.result = record->result;
    held.content_removed = false;
  }
  held.dependencies.reserve(held.dependencies.size() + record->dependencies.size());
  // Adding one by one keeps the list free of duplicates and moves repeated entries to the end.
  for (const FormulaDynamicDependency& dependency : record->dependencies) {
    SetFormulaDependency(held, dependency.is_set, dependency.type, dependency.range);
  }
}

void CalcValueCache::RemoveCellContent(int32_t row, int32_t col, const std::string& sheet_id) {
  CellResultPtr& slot = Slot(row, col, sheet_id);
  if (slot == nullptr) slot = std::make_shared<CellAndCustomNodeValueResult>();
  slot->result = nullptr;
  slot->content_removed = true;
}

// ---- Dependencies ----

void CalcValueCache::SetDependencyInternal(const CellAddress& cell, const GridRange& range,
                                           FormulaDependencyType type, bool is_set) {
  // A cell that only gains a dependency gets a record with no result, so whoever walks the cache
  // must expect a null result.
  CellResultPtr& slot = Slot(cell.row, cell.col, cell.sheet_id);
  if (slot == nullptr) slot = std::make_shared<CellAndCustomNodeValueResult>();
  SetFormulaDependency(*slot, is_set, type, range);
}

bool CalcValueCache::AddDynamicDependency(const CellAddress& cell, const GridRange& range) {
  SetDependencyInternal(cell, range, FormulaDependencyType::kRange, true);
  return true;
}

bool CalcValueCache::AddGridStructureDependency(const CellAddress& cell,
                                                const std::string& sheet_id) {
  SetDependencyInternal(cell, MakeAllOfGridRange(sheet_id), FormulaDependencyType::kGridStructure,
                        true);
  return true;
}

void CalcValueCache::RemoveDynamicAndGridStructureDependency(const GridRange& range) {
  // Without a data source there is nothing to look up, and the call does nothing.
  if (array_formula_data_source_ == nullptr) return;
  const auto remove = [this](const std::vector<GridRange>& ranges, FormulaDependencyType type) {
    for (const GridRange& cells : ranges) {
      // Ranges of whole rows or columns visit no cell.
      (void)TraverseGridRange({.range = cells}, [&](int32_t row, int32_t col) {
        // Each removal names the dependent cell itself as a one-cell range, not the range it used
        // to refer to.
        SetDependencyInternal({row, col, cells.sheet_id}, CellRange(cells.sheet_id, row, col), type,
                              false);
        return true;
      });
    }
  };
  remove(array_formula_data_source_->GetNeedClearDynamicDeps(range), FormulaDependencyType::kRange);
  remove(array_formula_data_source_->GetNeedClearGridStructureDeps(range),
         FormulaDependencyType::kGridStructure);
}

bool CalcValueCache::ShouldUpdateIterateDelta(const CellAddress& cell) const {
  return iteration_enabled_ && iterate_cells_.contains(cell);
}

// ---- Array formulas ----

std::optional<GridRange> CalcValueCache::ClearLastArrayFormulaResult(const CellAddress& cell) {
  std::vector<GridRange> cleared =
      ClearLastArrayFormulaResult(CellRange(cell.sheet_id, cell.row, cell.col));
  if (cleared.empty()) return std::nullopt;
  return std::move(cleared.front());
}

std::vector<GridRange> CalcValueCache::ClearLastArrayFormulaResult(const GridRange& range) {
  if (array_formula_data_source_ == nullptr) return {};
  std::vector<GridRange> spills = array_formula_data_source_->GetNeedClearArrayFormulaRanges(range);
  if (spills.empty()) return spills;
  const std::shared_ptr<Worksheet> worksheet =
      array_formula_data_source_->GetWorksheetById(range.sheet_id);
  // Returning no spills tells the caller that nothing was marked, so no old area is treated as
  // free.
  if (worksheet == nullptr) return {};
  for (const GridRange& spill : spills) {
    ForEachStoredCell(*worksheet, spill, [&](int32_t row, int32_t col, const CellData* cell) {
      // Ordinary content inside the old area is not a spilled value; it stays and can block the
      // next spill.
      if (cell != nullptr && IsSpilledValue(*worksheet, *cell)) {
        RemoveCellContent(row, col, spill.sheet_id);
      }
      return true;
    });
    const Location& anchor = spill.rect.start;
    // Carries no result, so a value already cached for the anchor survives the merge.
    auto record = std::make_shared<CellAndCustomNodeValueResult>();
    // The root's removal names just the anchor cell, whereas the bounds' removal names the whole
    // spill, anchor included.
    SetFormulaDependency(*record, false, FormulaDependencyType::kArrayRoot,
                         CellRange(range.sheet_id, anchor.row, anchor.col));
    SetFormulaDependency(*record, false, FormulaDependencyType::kArrayBounds, spill);
    SetResultInternal(static_cast<int32_t>(anchor.row), static_cast<int32_t>(anchor.col),
                      range.sheet_id, std::move(record));
  }
  // The abandoned areas count as dirty as well as the new target that SetResult adds.
  array_formula_dirty_ranges_.insert(spills.begin(), spills.end());
  return spills;
}

bool CalcValueCache::IsRangeEmptyInCache(int32_t first_row, int32_t first_col, int32_t last_row,
                                         int32_t last_col, const std::string& sheet_id) const {
  const auto sheet = cell_results_.find(sheet_id);
  if (sheet == cell_results_.end()) return true;
  // Only stored slots can hold a result: walk those of the rectangle.
  for (auto line = sheet->second.lower_bound(first_row);
       line != sheet->second.end() && line->first <= last_row; ++line) {
    for (auto cell = line->second.lower_bound(first_col);
         cell != line->second.end() && cell->first <= last_col; ++cell) {
      // The first cell holds the array formula itself and cannot block it.
      if (line->first == first_row && cell->first == first_col) continue;
      const CellAndCustomNodeValueResult& record = *cell->second;
      if (record.result != nullptr && !record.content_removed) return false;
    }
  }
  return true;
}

bool CalcValueCache::IsRangeEmptyInSheet(const GridRange& range,
                                         const std::optional<GridRange>& previous_spill) const {
  if (array_formula_data_source_ == nullptr) return true;
  const std::shared_ptr<Worksheet> worksheet =
      array_formula_data_source_->GetWorksheetById(range.sheet_id);
  // The worksheet must be loaded by now; the clearing step, by contrast, quietly returns when it
  // is not.
  CHECK_NOT_FALSE(!!worksheet);
  // A merge that touches the range blocks the spill even if it covers only the anchor, which the
  // cell walk below skips.
  if (!worksheet->merge_manager().GetIntersections(range).empty()) return false;
  const Location& anchor = range.rect.start;
  bool free = true;
  ForEachStoredCell(*worksheet, range, [&](int32_t row, int32_t col, const CellData* cell) {
    if (row == anchor.row && col == anchor.col) return true;
    if (cell == nullptr) return true;
    // Such a cell is stored but counts as unoccupied, like a null one.
    if (cell->type == model::STCellType_string && cell->value_id == 0) return true;
    // A spilled value is free in three cases: it is marked for clearing in this pass, no array
    // formula owns it, or its owner's range is the spill just cleared. With a previous spill over
    // rows 0 to 2, a value owned by that range passes, and one owned by another array formula
    // blocks.
    if (IsSpilledValue(*worksheet, *cell)) {
      const CellAndCustomNodeValueResult* held = Find(row, col, worksheet->id());
      if (held != nullptr && held->content_removed) return true;
      const std::optional<GridRange> owner =
          array_formula_data_source_->GetArrayFormulaResultRange(row, col, worksheet->id());
      if (!owner || (previous_spill && *owner == *previous_spill)) return true;
    }
    // One occupied cell settles the answer, so the walk stops here.
    free = false;
    return false;
  });
  return free;
}

CalcValueCache::RangeSet CalcValueCache::StealArrayFormulaDirtyRanges() {
  RangeSet stolen;
  // The swap leaves the member empty, so a range is handed out once. Clear does not touch this
  // set: ranges not taken stay past it.
  stolen.swap(array_formula_dirty_ranges_);
  return stolen;
}

// ---- External data ----

void CalcValueCache::AddExternalDataSource(const std::shared_ptr<FormulaExternalDataSource>& source,
                                           const GridRange& range) {
  // Sources equal under the map's own Compare share one entry, and a range added twice is kept
  // once.
  external_data_sources_[source].insert(range);
}

// ---- Reading ----

CellResultPtr CalcValueCache::GetResult(int32_t row, int32_t col,
                                        const std::string& sheet_id) const {
  const auto sheet = cell_results_.find(sheet_id);
  if (sheet == cell_results_.end()) return nullptr;
  const auto line = sheet->second.find(row);
  if (line == sheet->second.end()) return nullptr;
  const auto cell = line->second.find(col);
  // Hands out the live record, not a copy: later merges into the cell show through the pointer,
  // which also keeps the record alive after Clear.
  return cell == line->second.end() ? nullptr : cell->second;
}

std::shared_ptr<CalculateResultBase> CalcValueCache::GetCalculateResult(
    int32_t row, int32_t col, const std::string& sheet_id) const {
  const CellAndCustomNodeValueResult* record = Find(row, col, sheet_id);
  // Null means either no record or one without a result, such as a removal; GetResult tells them
  // apart.
  return record == nullptr ? nullptr : record->result;
}

void CalcValueCache::WalkEach(
    const std::function<bool(const CellAddress&, const CellResultPtr&)>& visitor) const {
  // The visitor must not store into the cache: a new sheet can rehash the outer map and break the
  // iteration. The address is a temporary, so a visitor that keeps it must copy it.
  for (const auto& [sheet_id, lines] : cell_results_) {
    for (const auto& [row, cells] : lines) {
      for (const auto& [col, record] : cells) {
        if (!visitor({row, col, sheet_id}, record)) return;
      }
    }
  }
}

void CalcValueCache::Clear() {
  // With clearing disabled, results and iterate_cells_ last into the next round, where
  // SetResultInternal can compare new numbers with the held ones.
  if (clear_disabled_) return;
  cell_results_.clear();
  external_data_sources_.clear();
  external_data_ranges_.clear();
  volatile_cells_.clear();
  subtotal_cells_.clear();
  iterate_cells_.clear();
}

}  // namespace brevane::docs::core::sheet::formula
